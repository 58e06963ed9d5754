/*
 * Drives NanoVGVectorScopeComponent through its public state: tab and group changes and the
 * display flags they set, texture decoding from embedded pictures, knob binding to parameters, and
 * the state copied into the vector-scope and oscilloscope renderers. It also covers the
 * control-point getter and setter, hit tests and background input. Each test builds a fresh view,
 * sets fields directly where no setter is used, calls one entry point and reads the fields back.
 * Flags bundles the five booleans that setActiveTab and setSelectedGroup change together.
 */
#include "gridview/NanoVGVectorScopeComponent.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
using P = juce::Point<float>;

struct Flags
{
    bool useTargetColor, showControlPoint, showGroupNodes, showBlendPoint, hueShiftEnabled;
};

Flags flagsOf (const NanoVGVectorScopeComponent& view)
{
    return { view.useTargetColor, view.showControlPoint, view.showGroupNodes, view.showBlendPoint, view.hueShiftEnabled };
}

// Putting all five flags into one string lets a mismatch print every flag of both sides in a
// single failure message.
std::string describe (const Flags& f)
{
    return "target " + std::to_string (f.useTargetColor) + " xy " + std::to_string (f.showControlPoint) + " nodes "
           + std::to_string (f.showGroupNodes) + " diamond " + std::to_string (f.showBlendPoint) + " hue shift "
           + std::to_string (f.hueShiftEnabled);
}

void expectFlags (const NanoVGVectorScopeComponent& view, const Flags& expected, const std::string& when)
{
    EXPECT_EQ (describe (flagsOf (view)), describe (expected)) << when;
}

// Opaque colour stored as blendColor; the tests compare vectorscopeColor with it to see whether
// the scope took the cursor colour.
const juce::Colour cursorColour { 0xffd04080 };
} // namespace

// The groups tab shows the XY point and drops target colouring. Every non-GRID tab other than
// groups turns on target colouring and hue shift, hides the XY point and gives the scope the
// cursor colour. Group nodes and the diamond are shown on every tab listed.
TEST (GridViewState, ActiveTabDecidesWhatIsShownAndHowItIsColoured)
{
    struct Case
    {
        int tab;
        bool startTarget, startXY;
        Flags expected;
        bool scopeTakesCursorColour;
    };
    // GRID keeps the target-colour and XY-point flags the GRID page's group selection set.
    const Case cases[] = {
        { TabManager::groupsTab, true, false, { false, true, true, true, false }, false },
        { TabManager::gridTab, false, false, { false, false, true, true, false }, false },
        { TabManager::gridTab, true, true, { true, true, true, true, false }, false },
        { TabManager::globalTab, false, true, { true, false, true, true, true }, true },
        { TabManager::modTab, false, true, { true, false, true, true, true }, true },
        { TabManager::presetsTab, true, true, { true, false, true, true, true }, true },
    };
    for (const auto& c : cases)
    {
        NanoVGVectorScopeComponent view;
        view.blendColor = cursorColour;
        view.useTargetColor = c.startTarget;
        view.showControlPoint = c.startXY;
        // setActiveTab both stores the tab and rewrites the flags; the GRID rows show the starting
        // flags surviving.
        view.setActiveTab (c.tab);

        const auto when = "tab " + std::to_string (c.tab) + " from target " + std::to_string (c.startTarget) + ", xy " + std::to_string (c.startXY);
        EXPECT_EQ (view.activeTab, c.tab) << when;
        expectFlags (view, c.expected, when);
        EXPECT_EQ (view.vectorscopeColor == cursorColour, c.scopeTakesCursorColour) << when;
    }
}

// On GRID, groups 0 to 3 show the XY point without target colouring, and group 4 swaps the two.
// Every case turns hue shift on, and the scope takes the cursor colour only for group 4.
TEST (GridViewState, SelectedGroupSwitchesBetweenOneGroupAndTheGrid)
{
    struct Case
    {
        int activeTab, group;
        Flags expected;
    };
    // Starting from all flags off: off GRID only the colouring follows the group.
    const Case cases[] = {
        { TabManager::gridTab, 0, { false, true, true, true, true } },
        { TabManager::gridTab, 3, { false, true, true, true, true } },
        { TabManager::gridTab, 4, { true, false, true, true, true } },
        { TabManager::modTab, 2, { false, false, false, false, true } },
        { TabManager::modTab, 4, { true, false, false, false, true } },
        { TabManager::groupsTab, 4, { true, false, false, false, true } },
    };
    for (const auto& c : cases)
    {
        NanoVGVectorScopeComponent view;
        view.blendColor = cursorColour;
        // activeTab is set directly, so setSelectedGroup alone decides the flags, without the tab
        // switch's own changes.
        view.activeTab = c.activeTab;
        view.setSelectedGroup (c.group);

        const auto when = "tab " + std::to_string (c.activeTab) + ", group " + std::to_string (c.group);
        expectFlags (view, c.expected, when);
        EXPECT_EQ (view.vectorscopeColor == cursorColour, c.group > 3) << when;
    }

    // The XY point that one group showed goes away when the grid view is chosen again.
    NanoVGVectorScopeComponent view;
    view.setActiveTab (TabManager::gridTab);
    view.setSelectedGroup (1);
    EXPECT_TRUE (view.showControlPoint);
    view.setSelectedGroup (4);
    EXPECT_FALSE (view.showControlPoint);
    EXPECT_TRUE (view.useTargetColor);
    view.setActiveTab (TabManager::gridTab);
    EXPECT_FALSE (view.showControlPoint) << "GRID keeps it hidden";
    EXPECT_TRUE (view.useTargetColor);
}

// addTexture returns the new slot index. It returns -1 for a null pointer, a zero size or bytes
// that do not decode, leaving textureSlots untouched in those cases.
TEST (GridViewState, TexturesAreDecodedInCallOrderAndBadDataIsRefused)
{
    static const char notAPicture[] = "this is not a picture at all, only some text";

    NanoVGVectorScopeComponent view;
    EXPECT_EQ (view.addTexture (nullptr, 100, 185, 185, "TL"), -1);
    EXPECT_EQ (view.addTexture (BinaryData::Slider_TL_png, 0, 185, 185, "TL"), -1);
    EXPECT_EQ (view.addTexture (notAPicture, sizeof (notAPicture), 185, 185, "TL"), -1);
    EXPECT_TRUE (view.textureSlots.empty());

    EXPECT_EQ (view.addTexture (BinaryData::Slider_TL_png, (size_t) BinaryData::Slider_TL_pngSize, 185, 185, "TL"), 0);
    EXPECT_EQ (view.addTexture (BinaryData::Slider_BL_png, (size_t) BinaryData::Slider_BL_pngSize, 185, 185, "BL"), 1);
    EXPECT_EQ (view.addTexture (BinaryData::Slider_ML_png, (size_t) BinaryData::Slider_ML_pngSize, 340, 340, "ML"), 2);
    ASSERT_EQ (view.textureSlots.size(), 3u);

    const auto& strip = view.textureSlots[2];
    EXPECT_EQ (strip.name, "ML");
    EXPECT_EQ (strip.textureId, 0u) << "uploaded by the GL thread";
    EXPECT_EQ (strip.frameWidth, 340);
    EXPECT_EQ (strip.frameHeight, 340);
    // A 4080 x 3060 image of 340-pixel frames has 12 x 9 = 108 cells, yet frameCount is 101, so it
    // is not the cell count.
    EXPECT_EQ (strip.frameCount, 101);
    EXPECT_EQ (strip.imageWidth, 4080);
    EXPECT_EQ (strip.imageHeight, 3060);
    EXPECT_EQ (strip.image.getBounds(), juce::Rectangle<int> (0, 0, 4080, 3060));
    EXPECT_EQ (view.textureSlots[0].imageWidth, 2035);
    EXPECT_EQ (view.textureSlots[0].imageHeight, 1850);
}

// Parameters are built in place; attachKnob copies the ID, the pointer, the range and the current
// value into one knob slot.
TEST (GridViewState, AttachKnobTakesRangeAndValueOfItsParameter)
{
    juce::AudioParameterFloat bias { juce::ParameterID { "group1Bias", 1 }, "Bias", juce::NormalisableRange<float> (-2.5f, 2.5f), 1.0f };
    juce::AudioParameterFloat pan { juce::ParameterID { "group1Pan", 1 }, "Pan", juce::NormalisableRange<float> (-1.0f, 1.0f), -0.25f };

    NanoVGVectorScopeComponent view;
    view.attachKnob (2, "group1Bias", &bias);
    // knob is a reference into view.knobs, so it reflects every later attachKnob on index 2.
    const auto& knob = view.knobs[2];
    EXPECT_EQ (knob.parameterID, "group1Bias");
    EXPECT_EQ (knob.parameter, &bias);
    EXPECT_FLOAT_EQ (knob.minimum, -2.5f);
    EXPECT_FLOAT_EQ (knob.maximum, 2.5f);
    EXPECT_NEAR (knob.value, 1.0f, 1.0e-6f);

    // Out of range indexes change nothing, whatever they carry.
    const auto before = view.knobs;
    // Indexes 6 and -1 are rejected, and the whole array is compared field by field against the
    // copy taken before.
    view.attachKnob (6, "group1Pan", &pan);
    view.attachKnob (-1, "group1Pan", &pan);
    for (size_t k = 0; k < before.size(); ++k)
    {
        EXPECT_EQ (view.knobs[k].parameterID, before[k].parameterID) << k;
        EXPECT_EQ (view.knobs[k].parameter, before[k].parameter) << k;
        EXPECT_EQ (view.knobs[k].value, before[k].value) << k;
    }

    // A missing parameter keeps only the ID; the range and value stay as they were.
    view.attachKnob (2, "group2Bias", nullptr);
    EXPECT_EQ (knob.parameterID, "group2Bias");
    EXPECT_EQ (knob.parameter, nullptr);
    EXPECT_FLOAT_EQ (knob.minimum, -2.5f);
    EXPECT_NEAR (knob.value, 1.0f, 1.0e-6f);

    // A second slot takes its own parameter's range of -1 to 1 and its value of -0.25 without
    // touching slot 2.
    view.attachKnob (3, "group1Pan", &pan);
    EXPECT_NEAR (view.knobs[3].value, -0.25f, 1.0e-6f);
    EXPECT_FLOAT_EQ (view.knobs[3].minimum, -1.0f);
}

// tabChanged pushes the view's group flags, colours and positions, plus the cursor, into both
// renderers, read here through the GLScopeRenderer base. Positions pass unchanged even outside
// 0..1, and the cursor sent is blendPoint, not modulatedBlendPoint.
TEST (GridViewState, RenderersReceiveGroupsAndTheUnmodulatedCursor)
{
    NanoVGVectorScopeComponent view;
    const std::array<bool, 4> enabled { true, false, false, true };
    const std::array<juce::Colour, 4> colours { juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff), juce::Colour (0xffffff00) };
    for (size_t i = 0; i < 4; ++i)
    {
        view.groups[i].enabled = enabled[i];
        view.groups[i].color = colours[i];
        view.groupPositions[i] = { 0.1f * (float) (i + 1), 1.2f - 0.3f * (float) i }; // modulated, may leave 0..1
    }
    view.blendPoint = { 0.3f, 0.7f };
    view.modulatedBlendPoint = { 0.9f, 0.1f };
    view.blendColor = cursorColour;
    view.showBlendPoint = true;

    // The switch to MOD turns target colouring on, and both renderers then report idwEnabled.
    view.tabChanged (TabManager::gridTab, TabManager::modTab);

    for (const GLScopeRenderer* renderer : { static_cast<const GLScopeRenderer*> (&view.vectorScope), static_cast<const GLScopeRenderer*> (&view.oscilloscope) })
    {
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (renderer->groupEnabled[i], enabled[i]) << "group " << i;
            EXPECT_EQ (renderer->groupColours[i], colours[i]) << "group " << i;
            EXPECT_EQ (renderer->groupPositions[i], view.groupPositions[i]) << "group " << i;
        }
        EXPECT_EQ (renderer->blendPosition, P (0.3f, 0.7f)) << "the cursor, not its modulated copy";
        EXPECT_EQ (renderer->blendColour, cursorColour);
        EXPECT_TRUE (renderer->blendEnabled);
        EXPECT_TRUE (renderer->idwEnabled) << "a tab change colours the traces by group";
    }
    EXPECT_EQ (view.activeTab, TabManager::modTab);
    EXPECT_TRUE (view.useTargetColor);

    // The shown flag is what the renderers get, not a copy from before.
    view.showBlendPoint = false;
    // syncRendererState copies the current showBlendPoint, so turning it off reaches the
    // oscilloscope on the next sync.
    view.syncRendererState();
    EXPECT_FALSE (view.oscilloscope.blendEnabled);
}

// The getter returns a normalised point, which refreshModulatedControlPoint converts and stores in
// the selected group's slot of controlPoints; with no getter set, every slot stays at the origin.
TEST (GridViewState, ControlPointFollowsTheGetterOfTheSelectedGroup)
{
    NanoVGVectorScopeComponent view;
    view.refreshModulatedControlPoint();
    for (const auto& point : view.controlPoints)
        EXPECT_EQ (point, P());

    P normalised { 0.0f, 1.0f };
    view.setControlPointGetter ([&]
                                { return normalised; });
    view.selectedGroup = 2;
    view.refreshModulatedControlPoint();
    // Worked: the normalised point (0, 1) is stored as (1, 0).
    EXPECT_NEAR (view.controlPoints[2].x, 1.0f, 1.0e-6f);
    EXPECT_NEAR (view.controlPoints[2].y, 0.0f, 1.0e-6f);

    // A group number from outside 0..3 is held to the nearest group instead of indexing past the arrays.
    normalised = { 0.5f, 0.5f };
    view.selectedGroup = -3;
    view.refreshModulatedControlPoint();
    view.selectedGroup = 9;
    normalised = { 1.0f, 1.0f };
    view.refreshModulatedControlPoint();
    // Group -3 is held to 0 and stores (0.5, 0.5) with y 0. Group 9 is held to 3 and stores (1, 1)
    // with y -1. selectedGroupIndex reports the held value.
    EXPECT_NEAR (view.controlPoints[0].y, 0.0f, 1.0e-6f);
    EXPECT_NEAR (view.controlPoints[3].y, -1.0f, 1.0e-6f);
    EXPECT_EQ (view.selectedGroupIndex(), 3);

    std::vector<P> written;
    view.setControlPointSetter ([&] (P p)
                                { written.push_back (p); });
    // The setter is stored and called as given, so one call records exactly one point.
    view.controlPointSetter ({ 0.25f, 0.5f });
    EXPECT_EQ (written, std::vector<P> { P (0.25f, 0.5f) });
}

TEST (GridViewState, ViewHitTestsUseItsOwnPanelsFrameAndFlags)
{
    NanoVGVectorScopeComponent view;
    // Both button panels answer -1 until they are laid out; a hit returns the button index.
    EXPECT_EQ (view.hitTestViewButtons (28.0f, 28.0f), -1) << "no panel before the layout";

    view.layoutViewButtons (515.0f, 85.0f, 175.0f, 195.0f);
    view.layoutGroupButtons (110.0f, 85.0f, 175.0f, 195.0f);
    // The layout takes the panel origin first. 28 px in from the view panel's corner is button 0,
    // and 3 px right, 172 px down on the group panel is group button 0.
    EXPECT_EQ (view.hitTestViewButtons (515.0f + 28.0f, 85.0f + 28.0f), 0);
    EXPECT_EQ (view.hitTestGroupButtons (110.0f + 3.0f, 85.0f + 172.0f), 0);

    // A 200 x 200 picture changes the scale the panel is judged in.
    view.buttonsOnImage = juce::Image (juce::Image::ARGB, 200, 200, true);
    // With a 200 x 200 buttonsOnImage in a 100 x 100 panel, panel pixels map to picture
    // coordinates times two. Button 4's right edge therefore lies between panel x 94.9 and 95.01,
    // about picture x 190.
    view.layoutViewButtons (500.0f, 100.0f, 100.0f, 100.0f);
    EXPECT_EQ (view.hitTestViewButtons (500.0f + 86.0f + 8.9f, 100.0f + 86.0f), 4) << "picture (172, 172) is pixel (86, 86)";
    EXPECT_EQ (view.hitTestViewButtons (500.0f + 86.0f + 9.01f, 100.0f + 86.0f), -1);

    view.frameCentre = { 400.0f, 400.0f };
    view.frameSize = 506.84f;
    view.frameRotation = juce::MathConstants<float>::pi / 4.0f;
    view.groups[1].enabled = true;
    view.groups[1].x = 0.5f;
    view.groups[1].y = 0.5f;
    // Node hits need frameValid. Group 1 at (0.5, 0.5) lands on the frame centre (400, 400), while
    // disabled group 0 and indexes outside 0..3 miss.
    EXPECT_FALSE (view.hitTestGroupNode (1, { 400.0f, 400.0f })) << "frame not set yet";
    view.frameValid = true;
    EXPECT_TRUE (view.hitTestGroupNode (1, { 400.0f, 400.0f }));
    EXPECT_FALSE (view.hitTestGroupNode (0, { 400.0f, 400.0f })) << "disabled";
    for (const auto node : { -1, 4, 100 })
        EXPECT_FALSE (view.hitTestGroupNode (node, { 400.0f, 400.0f })) << node;

    view.blendPoint = { 0.5f, 0.5f };
    EXPECT_FALSE (view.hitTestBlendPoint ({ 400.0f, 400.0f })) << "diamond hidden";
    view.showBlendPoint = true;
    // The shown diamond at (0.5, 0.5) also sits at (400, 400) and catches clicks 30 px away.
    // viewScale 0.5 moves it to (200, 200) and shrinks the catch radius to 40 x 0.5 = 20, so 30 px
    // misses and 19 px hits.
    EXPECT_TRUE (view.hitTestBlendPoint ({ 430.0f, 400.0f }));
    view.viewScale = 0.5f;
    EXPECT_FALSE (view.hitTestBlendPoint ({ 230.0f, 200.0f })) << "40 x 0.5";
    EXPECT_TRUE (view.hitTestBlendPoint ({ 219.0f, 200.0f }));
}

TEST (GridViewState, BackgroundAndScopeModeInputs)
{
    NanoVGVectorScopeComponent view;
    EXPECT_FALSE (view.backgroundUploadPending.load());
    const juce::Image picture (juce::Image::ARGB, 16, 9, true);
    // setBackgroundImage stores the picture and raises backgroundUploadPending on every call, even
    // for the same picture.
    view.setBackgroundImage (picture);
    EXPECT_TRUE (view.backgroundUploadPending.load());
    EXPECT_EQ (view.backgroundImage, picture);

    view.backgroundUploadPending = false;
    view.setBackgroundImage (picture);
    EXPECT_TRUE (view.backgroundUploadPending.load()) << "the same picture is sent again";

    // scopeDisplayMode returns a reference to one shared value, so two calls give the same
    // address.
    EXPECT_EQ (&NanoVGVectorScopeComponent::scopeDisplayMode(), &NanoVGVectorScopeComponent::scopeDisplayMode()) << "one value for the process";
    // The falloff texture exists from construction, 671 pixels wide, the size falloffQuad is
    // tested with; the view also reports itself as not opaque.
    EXPECT_TRUE (view.falloffImage.isValid());
    EXPECT_EQ (view.falloffImage.getWidth(), 671);
    EXPECT_FALSE (view.isOpaque());
}
