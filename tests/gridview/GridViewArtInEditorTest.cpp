#include "editor/support/EditorRig.h"
#include "editor/support/PeerInput.h"
#include "gridview/GridViewHitTests.h"
#include "gridview/GridViewPlacements.h"
#include "gridview/GridViewRenderMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// What a new user sees of the grid view's controls in the real editor, read back from its GL
// frames in every layout: the view buttons' sockets and icons, lit and unlit, where the hit tests
// find the buttons, the lit group buttons' plain faces, and the names of the knobs and group
// buttons beside them.

namespace
{
struct Layout
{
    const char* name;
    int mode;
    juce::Point<int> size;
};

// The default sizes, and a square one larger than the backgrounds' own pixels.
const Layout layouts[] {
    { "square", EditorLayout::square, { 800, 800 } },
    { "tall", EditorLayout::tall, { 500, 900 } },
    { "wide", EditorLayout::wide, { 1600, 800 } },
    { "squareLarge", EditorLayout::square, { 1000, 1000 } },
};

float brightnessAt (const juce::Image& frame, juce::Point<int> p)
{
    return NuvexTest::brightnessOf (NuvexTest::pixelAt (frame, p.x, p.y));
}

/** Every pixel of a disc around a centre. */
void forEachPixelIn (juce::Point<float> centre, float radius, const std::function<void (juce::Point<int>)>& visit)
{
    const auto area = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre).getSmallestIntegerContainer();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (centre.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f }) <= radius)
                visit ({ x, y });
}

/** Pixels picked by a test, and where their middle lies. */
struct Cluster
{
    int count = 0;
    juce::Point<float> sum;
    juce::Point<float> centroid() const { return count > 0 ? sum / (float) count : juce::Point<float>(); }
    void add (juce::Point<int> p)
    {
        ++count;
        sum += p.toFloat() + juce::Point<float> (0.5f, 0.5f);
    }
};

/** The mean brightness of the backdrop between the view panel and the grid frame, at scale s. */
float backdropBeside (const juce::Image& frame, float s)
{
    float sum = 0.0f;
    int count = 0;
    forEachPixelIn (juce::Point<float> (598.0f, 238.0f) * s, 6.0f * s, [&] (juce::Point<int> p)
                    {
                        sum += brightnessAt (frame, p);
                        ++count; });
    return sum / (float) juce::jmax (1, count);
}

/** Pixels of a lit button's face inside its rim: bright and clearly coloured. Judged by the
    largest channel, not the perceived brightness: a lit face shifted to a blue hue looks darker
    than the same face in cyan, but is just as lit. */
int litFacePixels (const juce::Image& frame, juce::Point<float> centre, float radius)
{
    int count = 0;
    forEachPixelIn (centre, radius * 0.78f, [&] (juce::Point<int> p)
                    {
                        const auto pixel = NuvexTest::pixelAt (frame, p.x, p.y);
                        count += pixel.getBrightness() * pixel.getFloatAlpha() > 0.6f && pixel.getSaturation() > 0.4f ? 1 : 0; });
    return count;
}

/** Light, nearly grey pixels: the names' colour, not the saturated live drawing. */
bool isNamePixel (juce::Colour pixel)
{
    return NuvexTest::brightnessOf (pixel) > 0.4f && pixel.getSaturation() < 0.4f;
}

/** Runs a check in the real editor of each layout, once its view is laid out and drawing. */
void inEveryLayout (const std::function<void (NuvexTest::EditorRig&, const juce::String&)>& check)
{
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.name);
        NuvexTest::EditorRig rig (layout.mode, layout.size);
        ASSERT_TRUE (rig.pumpUntil ([&rig]
                                    { return rig.gridView().frameValid && rig.gridView().viewButtonPanel.getWidth() > 0.0f && rig.viewFrame (1000).isValid(); },
                                    20000));
        check (rig, juce::String ("GridViewArtInEditor_") + layout.name);
    }
}

/** An icon's pixels lie around the middle of the view button the hit test finds there. */
void expectIconOnButton (NanoVGVectorScopeComponent& view, const Cluster& icon, int button)
{
    const auto s = view.viewScale;
    const auto at = icon.centroid();
    EXPECT_GT (icon.count, (int) (12.0f * s * s)) << "no icon";
    EXPECT_EQ (view.hitTestViewButtons (at.x, at.y), button);
    EXPECT_LT (at.getDistanceFrom (view.viewButtons[(size_t) button].getCentre()), 0.3f * GridView::panelButtonRadius * s);
}

/** The brightest pixel of a button's face inside its rim. */
float faceBrightness (const juce::Image& frame, juce::Point<float> centre, float radius)
{
    float face = 0.0f;
    forEachPixelIn (centre, radius * 0.78f, [&] (juce::Point<int> p)
                    { face = juce::jmax (face, brightnessAt (frame, p)); });
    return face;
}

/** What a lit button's face shows inside its rim: how many pixels were looked at, and those drawn
    well darker than the face's brightest (an icon's strokes). */
struct FaceMarks
{
    int pixels = 0;
    Cluster dark;
};

FaceMarks darkMarksOnFace (const juce::Image& frame, juce::Point<float> centre, float radius)
{
    const float face = faceBrightness (frame, centre, radius);
    FaceMarks marks;
    forEachPixelIn (centre, radius * 0.78f, [&] (juce::Point<int> p)
                    {
                        ++marks.pixels;
                        if (brightnessAt (frame, p) < face - 0.35f)
                            marks.dark.add (p); });
    return marks;
}

/** Each lit view button: a lit face with its dark icon, centred where the button is hit. */
void expectLitViewButtonsShowTheirIcons (NanoVGVectorScopeComponent& view, const juce::Image& lit)
{
    const float radius = GridView::panelButtonRadius * view.viewScale;
    int litButtons = 0;
    for (int i = 0; i < GridView::numPanelButtons; ++i)
    {
        if (! GridView::viewButtonActive (i, view.scopeMode, view.showContours, view.showPoints, view.shelfOn))
            continue;
        SCOPED_TRACE ("lit view button " + juce::String (i));
        ++litButtons;
        const auto centre = view.viewButtons[(size_t) i].getCentre();
        const auto marks = darkMarksOnFace (lit, centre, radius);
        EXPECT_GT (litFacePixels (lit, centre, radius), marks.pixels * 2 / 5) << "the button's face is not lit";
        expectIconOnButton (view, marks.dark, i);
    }
    EXPECT_GT (litButtons, 0) << "no lit view button to look at";
}
} // namespace

TEST (GridViewArtInEditor, ViewButtonsShowTheirIconsWhereTheyAreHitLitOrNot)
{
    inEveryLayout ([] (NuvexTest::EditorRig& rig, const juce::String& pictureName)
                   {
        auto& view = rig.gridView();
        const auto s = view.viewScale;
        const auto& buttons = view.viewButtons;
        const float radius = GridView::panelButtonRadius * s;

        // All five off: the backdrop's sockets show.
        view.scopeMode = 2;
        view.showContours = false;
        view.showPoints = false;
        view.shelfOn = false;
        const auto unlit = rig.viewFrame();
        ASSERT_TRUE (unlit.isValid());
        NuvexTest::writeScreenshot (unlit, pictureName + "_unlit");
        const float backdrop = backdropBeside (unlit, s);

        for (int i = 0; i < GridView::numPanelButtons; ++i)
        {
            SCOPED_TRACE ("view button " + juce::String (i));
            const auto centre = buttons[(size_t) i].getCentre();

            // A socket, not the backdrop: its rim stands out all round.
            int rimLit = 0;
            constexpr int angles = 24;
            for (int step = 0; step < angles; ++step)
            {
                const auto angle = juce::MathConstants<float>::twoPi * (float) step / (float) angles;
                float brightest = 0.0f;
                for (float r = 0.8f * radius; r <= 1.05f * radius; r += 0.25f)
                    brightest = juce::jmax (brightest, brightnessAt (unlit, centre.getPointOnCircumference (r, angle).toInt()));
                rimLit += brightest > backdrop + 0.12f ? 1 : 0;
            }
            EXPECT_GT (rimLit, angles * 5 / 6) << "no socket rim around the unlit button";

            // Its icon: light strokes inside the rim, centred on the button the hit test finds;
            // no lit face around it.
            Cluster icon;
            int count = 0;
            forEachPixelIn (centre, radius * 0.78f, [&] (juce::Point<int> p)
                            {
                                ++count;
                                if (brightnessAt (unlit, p) > backdrop + 0.3f)
                                    icon.add (p); });
            EXPECT_LT (litFacePixels (unlit, centre, radius), count / 10) << "the unlit button looks lit";
            expectIconOnButton (view, icon, i);
        }

        // All five on (the two scopes one after the other): the lit picture's dark icon on a
        // bright face, in the same place.
        for (const int scope : { 0, 1 })
        {
            view.scopeMode = scope;
            view.showContours = true;
            view.showPoints = true;
            view.shelfOn = true;
            const auto lit = rig.viewFrame();
            ASSERT_TRUE (lit.isValid());
            NuvexTest::writeScreenshot (lit, pictureName + "_lit" + juce::String (scope));
            expectLitViewButtonsShowTheirIcons (view, lit);
        } });
}

TEST (GridViewArtInEditor, LitGroupButtonsShowAPlainFaceWhileLitViewButtonsKeepTheirIcons)
{
    // The group panel is the view panel's picture mirrored: group button i sits where view button
    // 4 - i's icon would be. A lit group button must show none of them.
    struct Case
    {
        const char* name;
        int button;
        bool enableFirst; // a plain click switches the group on; groups 3 and 4 start off
        bool shift; // Shift opens a group's page; Morph opens with a plain click
    };
    const Case cases[] {
        { "group1", 0, false, true },
        { "group3", 2, true, true },
        { "morph", 4, false, false },
    };

    inEveryLayout ([&cases] (NuvexTest::EditorRig& rig, const juce::String& pictureName)
                   {
        auto& view = rig.gridView();
        const auto s = view.viewScale;
        const float radius = GridView::panelButtonRadius * s;
        NuvexTest::PeerInput input (rig.editor());
        const auto clickGroupButton = [&] (int button, bool shift)
        {
            const auto at = rig.editor().getLocalPoint (&view, view.groupButtons[(size_t) button].getCentre());
            input.click (at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | (shift ? juce::ModifierKeys::shiftModifier : 0)));
            input.releaseModifierKeys();
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            if (c.enableFirst)
            {
                clickGroupButton (c.button, false);
                ASSERT_TRUE (rig.pumpUntil ([&]
                                            { return view.groups[(size_t) c.button].enabled; }))
                    << "the click did not switch the group on";
            }
            clickGroupButton (c.button, c.shift);
            ASSERT_TRUE (rig.pumpUntil ([&]
                                        { return view.shownGroup == c.button; }))
                << "the group's page did not open";

            // Every view button lit but the vectorscope's.
            view.scopeMode = 0;
            view.showContours = true;
            view.showPoints = true;
            view.shelfOn = true;
            const auto frame = rig.viewFrame();
            ASSERT_TRUE (frame.isValid());
            NuvexTest::writeScreenshot (frame, pictureName + "_" + c.name + "Shown");

            // The shown button's face is lit, and nothing on it is drawn dark: no icon strokes.
            const auto centre = view.groupButtons[(size_t) c.button].getCentre();
            const auto marks = darkMarksOnFace (frame, centre, radius);
            EXPECT_GT (litFacePixels (frame, centre, radius), marks.pixels * 2 / 5) << "the shown group's button is not lit";
            EXPECT_LT (marks.dark.count, (int) (3.0f * s * s) + 1) << "the lit group button carries an icon";

            expectLitViewButtonsShowTheirIcons (view, frame);
        } });
}

TEST (GridViewArtInEditor, KnobsAndGroupButtonsCarryTheirNamesBesideThem)
{
    inEveryLayout ([] (NuvexTest::EditorRig& rig, const juce::String& pictureName)
                   {
        auto& view = rig.gridView();
        const auto s = view.viewScale;
        const auto frame = rig.viewFrame();
        ASSERT_TRUE (frame.isValid());
        rig.screenshot (pictureName + "_window");

        const auto viewSide = 800.0f * s;
        const auto& groupButtons = view.groupButtons;
        const float radius = GridView::panelButtonRadius * s;
        // Names lie outside the grid frame, the knobs' arcs and the buttons; the live drawing
        // in those places may be light and grey too.
        const auto onBackdrop = [&] (juce::Point<int> p)
        {
            const auto c = p.toFloat() + juce::Point<float> (0.5f, 0.5f);
            if (std::abs (c.x - 400.0f * s) + std::abs (c.y - 400.0f * s) < 336.0f * s)
                return false;
            for (int k = 0; k < GridView::numNamedKnobs; ++k)
                if (c.getDistanceFrom (view.knobs[(size_t) k].bounds.getCentre()) < 0.45f * view.knobs[(size_t) k].bounds.getWidth())
                    return false;
            for (const auto& button : groupButtons)
                if (c.getDistanceFrom (button.getCentre()) < radius + 3.0f * s)
                    return false;
            return c.y < viewSide;
        };
        const auto namePixelsIn = [&] (juce::Rectangle<float> area)
        {
            Cluster name;
            const auto pixels = area.getSmallestIntegerContainer().getIntersection (frame.getBounds());
            for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
                for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                    if (onBackdrop ({ x, y }) && isNamePixel (frame.getPixelAt (x, y)))
                        name.add ({ x, y });
            return name;
        };

        // Each drawn knob's name: centred over or under it, past its arc, at the view's edge.
        for (int k = 0; k < GridView::numNamedKnobs; ++k)
        {
            SCOPED_TRACE (GridView::knobNames[(size_t) k]);
            const auto knob = view.knobs[(size_t) k].bounds;
            const bool top = knob.getCentreY() < viewSide / 2.0f;
            const auto area = top ? juce::Rectangle<float> (knob.getX(), 0.0f, knob.getWidth(), knob.getY() + 0.2f * knob.getHeight())
                                  : juce::Rectangle<float> (knob.getX(), knob.getBottom() - 0.2f * knob.getHeight(), knob.getWidth(), viewSide - knob.getBottom() + 0.2f * knob.getHeight());
            const auto name = namePixelsIn (area);
            EXPECT_GT (name.count, (int) (40.0f * s * s)) << "no name at the knob";
            EXPECT_NEAR (name.centroid().x, knob.getCentreX(), 8.0f * s) << "the name is not centred on its knob";
            if (top)
            {
                EXPECT_LT (name.centroid().y, knob.getY() + 0.1f * knob.getHeight());
            }
            else
            {
                EXPECT_GT (name.centroid().y, knob.getBottom() - 0.1f * knob.getHeight());
            }
        }

        // Each group button's short name: just beside it, on the grid's side of the panel, and
        // nearer to it than to any other button.
        for (int i = 0; i < GridView::numPanelButtons; ++i)
        {
            SCOPED_TRACE (juce::String ("group button ") + GridView::groupButtonNames[(size_t) i]);
            const auto centre = groupButtons[(size_t) i].getCentre();
            const auto name = namePixelsIn (juce::Rectangle<float> (2.0f * (radius + 30.0f * s), 2.0f * (radius + 30.0f * s)).withCentre (centre));
            ASSERT_GT (name.count, (int) (8.0f * s * s)) << "no name beside the button";
            const auto at = name.centroid();
            EXPECT_GT (at.getDistanceFrom (centre), radius);
            EXPECT_LT (at.getDistanceFrom (centre), radius + 30.0f * s);
            EXPECT_GT (at.x + at.y, centre.x + centre.y) << "the name is not on the grid's side";
            for (int other = 0; other < GridView::numPanelButtons; ++other)
            {
                if (other == i)
                    continue;
                EXPECT_LT (at.getDistanceFrom (centre), at.getDistanceFrom (groupButtons[(size_t) other].getCentre()));
            }
        } });
}
