#include "journeys/JourneySupport.h"

#include "editor/GridViewMapping.h"
#include "editor/support/GLTestHarness.h"
#include "panels/AboutDialogComponent.h"
#include "panels/GlobalContent.h"

#include <array>

// Whole-editor journeys: a real processor and its real editor in a window on the test display,
// driven only through the window's mouse and key input, the way a new user works. Each step checks
// the parameters and what is drawn, and writes what it shows to build/screenshots/journey/.

namespace
{
using NuvexJourney::captureWindow;
using NuvexJourney::meanBrightness;
using NuvexJourney::parameterValue;
using NuvexTest::EditorRig;
using NuvexTest::PeerInput;

constexpr int generousMs = 20000; // the test machine is shared and often loaded

juce::String modeName (int mode)
{
    return mode == EditorLayout::square ? "square" : (mode == EditorLayout::tall ? "tall" : "wide");
}

juce::String groupParameter (int group, const char* suffix)
{
    return "group" + juce::String (group + 1) + suffix;
}

/** Where a group's node is drawn, in the editor's coordinates. */
juce::Point<float> nodeOnScreen (NanoVGVectorScopeComponent& view, int group)
{
    const auto& node = view.groups[(size_t) group];
    return view.getPosition().toFloat() + GridView::framePoint (view.getFrame(), { node.x, node.y });
}

/** Where the blend diamond is drawn, in the editor's coordinates. */
juce::Point<float> diamondOnScreen (NanoVGVectorScopeComponent& view)
{
    return view.getPosition().toFloat() + GridView::framePoint (view.getFrame(), GridView::blendDiamondUnitPoint (view.blendPoint));
}

juce::Point<float> centreOf (NanoVGVectorScopeComponent& view, juce::Rectangle<float> inView)
{
    return view.getPosition().toFloat() + inView.getCentre();
}

/** Lets the view get its GL context and the editor lay it out. */
void waitForTheView (EditorRig& rig)
{
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return rig.gridView().frameValid && rig.editor().isRefreshTimerRunning(); },
                                generousMs));
    rig.pump (200);
    // The leak checker cannot name what the GL driver keeps once the driver is unloaded.
    NuvexTest::keepGLDriverLoaded();
}

/** Opens a page by clicking its tab where the tab bar draws it; false when it did not open. */
bool openPage (EditorRig& rig, PeerInput& input, int tabId)
{
    auto& editor = rig.editor();
    auto* bar = editor.getTabBar().getTabBar();
    if (bar == nullptr)
        return false;
    for (size_t index = 0; index < TabManager::barTabOrder.size(); ++index)
        if (TabManager::barTabOrder[index] == tabId)
            if (auto* tab = bar->tabs[(int) index])
                input.click (editor.getLocalArea (tab, tab->getLocalBounds()).toFloat().getCentre());
    return rig.pumpUntil ([&]
                          { return editor.getTabManager().currentTab == tabId; },
                          generousMs);
}

/** Where a point of a component inside the editor lies in the editor's coordinates. */
juce::Point<float> inEditor (EditorRig& rig, juce::Component& component, juce::Point<float> point)
{
    return rig.editor().getLocalPoint (&component, point);
}

juce::Point<float> centreInEditor (EditorRig& rig, juce::Component& component)
{
    return rig.editor().getLocalArea (&component, component.getLocalBounds()).toFloat().getCentre();
}

/** How many pixels of an area differ clearly between two pictures of the same size. */
int changedPixels (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    area = area.getIntersection (before.getBounds()).getIntersection (after.getBounds());
    int changed = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (std::abs (NuvexTest::brightnessOf (before.getPixelAt (x, y)) - NuvexTest::brightnessOf (after.getPixelAt (x, y))) > 0.05f)
                ++changed;
    return changed;
}

/** The about panel, when it is showing over the grid view. */
Nuvex::AboutDialogComponent* shownAboutPanel (EditorRig& rig)
{
    for (auto* child : rig.gridView().getChildren())
        if (auto* panel = dynamic_cast<Nuvex::AboutDialogComponent*> (child); panel != nullptr && panel->isShowing())
            return panel;
    return nullptr;
}

/** The windows on the desktop now. */
std::vector<juce::Component*> desktopWindows()
{
    std::vector<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        windows.push_back (desktop.getComponent (i));
    return windows;
}

/** The list a combo box opened, as its own window on the desktop: one that showed after the
    earlier windows (other tests' editors and tooltips may still be about). Null while none shows. */
juce::Component* openMenuWindow (const std::vector<juce::Component*>& earlier)
{
    for (auto* window : desktopWindows())
        if (window->isShowing() && std::find (earlier.begin(), earlier.end(), window) == earlier.end())
            return window;
    return nullptr;
}

/** Opens a combo box with a click, closes its list with Escape and steps to the next entry with
    the Down key, as a user does with the keyboard. */
bool chooseAnotherEntry (EditorRig& rig, PeerInput& input, juce::ComboBox& box)
{
    const auto before = box.getSelectedId();
    const auto earlier = desktopWindows();
    input.click (centreInEditor (rig, box));
    if (! rig.pumpUntil ([&]
                         { return openMenuWindow (earlier) != nullptr; },
                         generousMs))
        return false;
    rig.pump (300);
    PeerInput (*openMenuWindow (earlier)).key (juce::KeyPress (juce::KeyPress::escapeKey));
    rig.pumpUntil ([&]
                   { return openMenuWindow (earlier) == nullptr; },
                   generousMs);
    input.key (juce::KeyPress (box.getSelectedItemIndex() + 1 < box.getNumItems() ? juce::KeyPress::downKey : juce::KeyPress::upKey));
    return rig.pumpUntil ([&]
                          { return box.getSelectedId() != before; },
                          generousMs);
}

/** Drags a grid-view knob along its drag direction, the other way when it does not move. */
bool turnKnob (EditorRig& rig, PeerInput& input, int slot, const juce::String& parameterId)
{
    auto& view = rig.gridView();
    const auto& knob = view.knobs[(size_t) slot];
    const auto before = parameterValue (rig.processor(), parameterId);
    const auto centre = centreOf (view, knob.bounds);
    const auto along = juce::Point<float> (std::cos (knob.angle), std::sin (knob.angle)) * 60.0f;
    const auto moved = [&]
    { return std::abs (parameterValue (rig.processor(), parameterId) - before) > 0.02f; };
    input.drag (centre, centre + along, 12);
    if (rig.pumpUntil (moved, 3000))
        return true;
    input.drag (centre, centre - along, 12);
    return rig.pumpUntil (moved, generousMs);
}
} // namespace

TEST (Journey, Step1_OpensInEachLayoutAndEveryPageFromTheTabBar)
{
    for (const auto mode : { EditorLayout::square, EditorLayout::tall, EditorLayout::wide })
    {
        EditorRig rig (mode);
        waitForTheView (rig);
        const auto name = modeName (mode);
        auto& editor = rig.editor();
        EXPECT_EQ (editor.getLayoutMode(), mode) << name;
        EXPECT_EQ (juce::Point<int> (editor.getWidth(), editor.getHeight()), EditorLayout::defaultSizeFor (mode)) << name;
        EXPECT_EQ (rig.shelf().isVisible(), mode != EditorLayout::square) << name;

        // A slow machine (or a checking build) may show a frame or two before everything is drawn.
        juce::Image pages;
        rig.pumpUntil ([&]
                       {
                           pages = rig.screenshot ("Step1_pages_" + name);
                           return mode == EditorLayout::square || meanBrightness (pages, editor.getTabBar().getBounds()) > 0.02f; },
                       generousMs);
        if (mode != EditorLayout::square)
        {
            EXPECT_GT (meanBrightness (pages, editor.getTabBar().getBounds()), 0.02f) << name << ": the tab bar is not drawn";
            EXPECT_GT (meanBrightness (pages, rig.shelf().getBounds()), 0.01f) << name << ": the shelf is not drawn";
        }

        // Every page opens from the tab bar, clicked where it is drawn.
        if (mode != EditorLayout::square)
        {
            PeerInput input (editor);
            auto* bar = editor.getTabBar().getTabBar();
            ASSERT_NE (bar, nullptr);
            for (int index = (int) std::size (TabManager::barTabOrder) - 1; index >= 0; --index)
            {
                const int id = TabManager::barTabOrder[(size_t) index];
                auto* tab = bar->tabs[index];
                ASSERT_NE (tab, nullptr);
                input.click (editor.getLocalArea (tab, tab->getLocalBounds()).toFloat().getCentre());
                EXPECT_TRUE (rig.pumpUntil ([&]
                                            { return editor.getTabManager().currentTab == id; },
                                            generousMs))
                    << name << ": clicking " << TabManager::getTabName (id) << " did not open it";
                rig.screenshot ("Step1_" + name + "_" + TabManager::getTabName (id));
            }
        }

        const auto window = captureWindow (editor, "Step1_window_" + name);
        ASSERT_TRUE (window.isValid()) << "the display could not be read back";
        EXPECT_EQ (window.getWidth(), editor.getWidth());
        if (NuvexJourney::gridViewDrawsItsPicture)
        {
            const auto frame = rig.gridView().getFrame();
            const auto centre = GridView::diamondCentre (frame).toInt();
            EXPECT_GT (meanBrightness (window, juce::Rectangle<int> (120, 120).withCentre (centre)), 0.02f)
                << name << ": no grid background where the frame is";
        }
    }
}

TEST (Journey, Step1_CyclesTheLayoutsWithTheShelfButton)
{
    if (! NuvexJourney::gridViewHandlesPointer)
        GTEST_SKIP() << "the grid view's pointer handling (issue 34) is not built yet: the shelf button cannot be pressed";

    EditorRig rig (EditorLayout::square);
    waitForTheView (rig);
    PeerInput input (rig.editor());
    for (const auto expected : { EditorLayout::tall, EditorLayout::wide, EditorLayout::square })
    {
        auto& view = rig.gridView();
        input.click (centreOf (view, view.viewButtons[(size_t) GridView::shelfButton]));
        ASSERT_TRUE (rig.pumpUntil ([&]
                                    { return rig.editor().getLayoutMode() == expected; },
                                    generousMs))
            << "the shelf button did not cycle to " << modeName (expected);
        rig.pump (200);
        EXPECT_EQ (rig.shelf().isVisible(), expected != EditorLayout::square);
        rig.screenshot ("Step1_cycledTo_" + modeName (expected));
        captureWindow (rig.editor(), "Step1_cycledWindow_" + modeName (expected));
    }
}

TEST (Journey, Step2_EnablesTheGroupsDragsTheirNodesAndHearsTheBlendDiamondMove)
{
    if (! NuvexJourney::gridViewHandlesPointer)
        GTEST_SKIP() << "the grid view's pointer handling (issue 34) is not built yet";

    EditorRig rig (EditorLayout::square);
    waitForTheView (rig);
    auto& processor = rig.processor();
    auto& view = rig.gridView();
    PeerInput input (rig.editor());

    for (int g = 0; g < 4; ++g)
    {
        if (parameterValue (processor, groupParameter (g, "Enabled")) < 0.5f)
            input.click (centreOf (view, view.groupButtons[(size_t) g]));
        EXPECT_TRUE (rig.pumpUntil ([&]
                                    { return parameterValue (processor, groupParameter (g, "Enabled")) >= 0.5f; },
                                    generousMs))
            << "group " << g + 1 << " did not come on";
    }
    // The view shows a node once the GRID page's refresh has taken the parameter.
    if (NuvexJourney::gridPageRefreshesNodes)
    {
        EXPECT_TRUE (rig.pumpUntil ([&]
                                    { return view.groups[0].enabled && view.groups[1].enabled && view.groups[2].enabled && view.groups[3].enabled; },
                                    generousMs))
            << "the view does not show all four nodes";
    }
    rig.screenshot ("Step2_allGroupsOn");
    captureWindow (rig.editor(), "Step2_allGroupsOnWindow");

    // A node dragged a fifth of the way to the centre moves its position parameters.
    if (NuvexJourney::gridPageRefreshesNodes)
    {
        const auto posX = parameterValue (processor, groupParameter (2, "PosX"));
        const auto posY = parameterValue (processor, groupParameter (2, "PosY"));
        const auto from = nodeOnScreen (view, 2);
        const auto centre = view.getPosition().toFloat() + GridView::diamondCentre (view.getFrame());
        input.drag (from, from + (centre - from) * 0.2f);
        EXPECT_TRUE (rig.pumpUntil ([&]
                                    { return std::abs (parameterValue (processor, groupParameter (2, "PosX")) - posX) > 0.01f
                                             || std::abs (parameterValue (processor, groupParameter (2, "PosY")) - posY) > 0.01f; },
                                    generousMs))
            << "dragging group 3's node did not move it";
    }

    // The diamond dragged onto group 1 and then onto group 3: the tone sounds different.
    const auto moveDiamondOnto = [&] (int group)
    {
        const auto gridX = parameterValue (processor, "gridX");
        const auto gridY = parameterValue (processor, "gridY");
        input.drag (diamondOnScreen (view), nodeOnScreen (view, group), 12);
        return rig.pumpUntil ([&]
                              { return std::abs (parameterValue (processor, "gridX") - gridX) > 0.02f
                                       || std::abs (parameterValue (processor, "gridY") - gridY) > 0.02f; },
                              generousMs);
    };
    ASSERT_TRUE (moveDiamondOnto (0)) << "the diamond did not move onto group 1";
    const auto nearFirst = NuvexJourney::shapeOf (NuvexJourney::outputForTone (processor));
    rig.screenshot ("Step2_diamondOnGroup1");
    captureWindow (rig.editor(), "Step2_diamondOnGroup1Window");
    ASSERT_TRUE (moveDiamondOnto (2)) << "the diamond did not move onto group 3";
    const auto nearThird = NuvexJourney::shapeOf (NuvexJourney::outputForTone (processor));
    captureWindow (rig.editor(), "Step2_diamondOnGroup3Window");

    EXPECT_GT (nearFirst.rms, 0.01f);
    EXPECT_GT (nearThird.rms, 0.01f);
    EXPECT_GT (std::abs (nearFirst.rms - nearThird.rms) + std::abs (nearFirst.peak - nearThird.peak), 0.01f)
        << "the tone sounds the same with the diamond on group 1 and on group 3";
}

TEST (Journey, Step3_ChoosesAlgorithmsTurnsFoldAndClipAndChangesTheFilter)
{
    EditorRig rig (EditorLayout::tall);
    waitForTheView (rig);
    auto& processor = rig.processor();
    PeerInput input (rig.editor());
    auto& grid = rig.shelf().gridContent;
    ASSERT_EQ (rig.editor().getTabManager().currentTab, TabManager::gridTab);

    // Group 2's tab opens its page, and the view's knobs follow that group.
    constexpr int group = 1;
    input.click (centreInEditor (rig, *grid.tabBar->tabs[group]));
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return grid.selectedTab == group && grid.groupPanels[group] != nullptr && grid.groupPanels[group]->isShowing(); },
                                generousMs))
        << "group 2's tab did not open its page";
    auto& page = *grid.groupPanels[group];
    rig.pump (200);
    rig.screenshot ("Step3_groupPage");

    // A fold and a clip algorithm chosen from the boxes' lists.
    for (auto* unit : { &page.unitX, &page.unitY })
    {
        const auto before = parameterValue (processor, unit->parameterId);
        ASSERT_TRUE (chooseAnotherEntry (rig, input, unit->combo)) << unit->parameterId << ": no other entry was chosen";
        EXPECT_TRUE (rig.pumpUntil ([&]
                                    { return parameterValue (processor, unit->parameterId) != before; },
                                    generousMs))
            << unit->parameterId << " did not follow its box";
    }
    rig.screenshot ("Step3_algorithmsChosen");

    // The fold and clip knobs on the grid view turn group 2's amounts.
    EXPECT_EQ (rig.gridView().knobs[0].parameterID, groupParameter (group, "FoldAmount"));
    EXPECT_EQ (rig.gridView().knobs[1].parameterID, groupParameter (group, "ClipAmount"));
    EXPECT_TRUE (turnKnob (rig, input, 0, groupParameter (group, "FoldAmount"))) << "the fold knob did not turn";
    EXPECT_TRUE (turnKnob (rig, input, 1, groupParameter (group, "ClipAmount"))) << "the clip knob did not turn";
    captureWindow (rig.editor(), "Step3_knobsTurnedWindow");

    // Another filter type: the parameter follows and the filter view draws another response.
    const auto filterArea = rig.editor().getLocalArea (&page.filterView, page.filterView.getLocalBounds());
    const auto filterBefore = rig.screenshot ("Step3_filterBefore");
    const auto filterParameter = groupParameter (group, "_filter_type");
    const auto typeBefore = parameterValue (processor, filterParameter);
    ASSERT_TRUE (chooseAnotherEntry (rig, input, page.filterCombo)) << "no other filter type was chosen";
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return parameterValue (processor, filterParameter) != typeBefore; },
                                generousMs));
    juce::Image filterAfter;
    EXPECT_TRUE (rig.pumpUntil ([&]
                                {
                                    filterAfter = rig.screenshot ("Step3_filterAfter");
                                    return changedPixels (filterBefore, filterAfter, filterArea) > 100; },
                                generousMs))
        << "the filter view looks the same after the filter type changed";
}

TEST (Journey, Step4_AddsAnLfoAndRoutesItToAGroupsFoldAmount)
{
    GTEST_SKIP() << "not written yet: the LFO is added from the modulator column's \"+\" list and routed "
                    "through the slider's context menu, and an entry of an open popup list could not yet be "
                    "picked by synthesised input (Down and Return sent to the list's window, and clicks on "
                    "its entries, left it open); combo boxes are driven by their own keys instead (step 3)";
}

TEST (Journey, Step5_SavesChangesLoadsRenamesAndDeletesAPreset)
{
    GTEST_SKIP() << "not written yet (out of time): save, load, rename and delete on the PRESETS page with HOME "
                    "and XDG_DOCUMENTS_DIR in a temporary folder";
}

TEST (Journey, Step6_DragsAnEqHandleAndOpensAndClosesTheAboutPanel)
{
    EditorRig rig (EditorLayout::tall);
    waitForTheView (rig);
    auto& processor = rig.processor();
    PeerInput input (rig.editor());
    ASSERT_TRUE (openPage (rig, input, TabManager::globalTab)) << "the GLOBAL tab did not open its page";
    rig.pump (200);

    auto& page = rig.shelf().globalContent;
    auto& eq = page.eqView;
    ASSERT_TRUE (eq.isShowing());
    const auto eqArea = rig.editor().getLocalArea (&eq, eq.getLocalBounds());
    const auto before = rig.screenshot ("Step6_eqBefore");

    // The mid band's handle dragged right and up: higher frequency, more gain.
    const auto frequency = parameterValue (processor, "globalEqMidFreq");
    const auto gain = parameterValue (processor, "globalEqMidGain");
    const auto from = inEditor (rig, eq, eq.getHandlePosition (Nuvex::GlobalEQVisualizer::Mid));
    const auto to = from + juce::Point<float> (eq.getWidth() * 0.15f, -eq.getHeight() * 0.2f);
    input.drag (from, to, 12);
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return parameterValue (processor, "globalEqMidFreq") > frequency * 1.1f
                                         && parameterValue (processor, "globalEqMidGain") > gain + 1.0f; },
                                generousMs))
        << "the mid handle's drag did not raise its frequency and gain: " << parameterValue (processor, "globalEqMidFreq")
        << " Hz, " << parameterValue (processor, "globalEqMidGain") << " dB";
    // The curve follows: the view holds the parameter's values and its handle is where the drag ended.
    EXPECT_NEAR (eq.getFrequency (Nuvex::GlobalEQVisualizer::Mid), parameterValue (processor, "globalEqMidFreq"), 1.0f);
    EXPECT_NEAR (eq.getGain (Nuvex::GlobalEQVisualizer::Mid), parameterValue (processor, "globalEqMidGain"), 0.05f);
    EXPECT_LT (inEditor (rig, eq, eq.getHandlePosition (Nuvex::GlobalEQVisualizer::Mid)).getDistanceFrom (to), 6.0f);
    rig.pump (200);
    const auto after = rig.screenshot ("Step6_eqAfterDrag");
    EXPECT_GT (changedPixels (before, after, eqArea), 200) << "the drawn curve did not change";
    captureWindow (rig.editor(), "Step6_eqAfterDragWindow");

    // The about panel opens over the grid view from its button and closes from its own.
    const auto viewArea = rig.gridView().getBounds();
    input.click (centreInEditor (rig, page.aboutButton));
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return shownAboutPanel (rig) != nullptr; },
                                generousMs))
        << "the About button did not open the about panel";
    rig.pump (200);
    const auto withAbout = rig.screenshot ("Step6_aboutOpen");
    EXPECT_GT (changedPixels (after, withAbout, viewArea), viewArea.getWidth() * viewArea.getHeight() / 20)
        << "the about panel is not drawn over the grid view";

    input.click (centreInEditor (rig, shownAboutPanel (rig)->closeButton));
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return shownAboutPanel (rig) == nullptr; },
                                generousMs))
        << "the CLOSE button did not close the about panel";
    rig.pump (200);
    const auto closed = rig.screenshot ("Step6_aboutClosed");
    EXPECT_LT (changedPixels (after, closed, viewArea), changedPixels (after, withAbout, viewArea) / 4)
        << "the grid view does not look as before once the about panel is closed";
}

TEST (Journey, Step7_AStateSavedWithTheEditorOpenComesBackInANewProcessorsEditor)
{
    juce::MemoryBlock state;
    {
        EditorRig rig (EditorLayout::tall);
        waitForTheView (rig);
        auto& processor = rig.processor();
        // Changed as a host's automation would, while the editor shows them.
        NuvexJourney::setParameterFromHost (processor, "gridX", 0.2f);
        NuvexJourney::setParameterFromHost (processor, "gridY", 0.7f);
        NuvexJourney::setParameterFromHost (processor, "group3Enabled", 1.0f);
        NuvexJourney::setParameterFromHost (processor, "group2PosX", 0.35f);
        NuvexJourney::setParameterFromHost (processor, "group1FoldAmount", 0.8f);
        auto& view = rig.gridView();
        EXPECT_TRUE (rig.pumpUntil ([&]
                                    { return std::abs (view.blendPoint.x - 0.2f) < 0.01f; },
                                    generousMs))
            << "the open editor's diamond did not follow the host: " << view.blendPoint.toString();
        if (NuvexJourney::gridPageRefreshesNodes)
        {
            EXPECT_TRUE (rig.pumpUntil ([&]
                                        { return view.groups[2].enabled && std::abs (view.groups[1].x - 0.35f) < 0.01f; },
                                        generousMs))
                << "the open editor's nodes did not follow the host";
        }
        processor.getStateInformation (state);
        rig.screenshot ("Step7_before");
        rig.closeEditor();
        EXPECT_FALSE (processor.editorVisible.load());
    }
    ASSERT_GT (state.getSize(), 0u);

    EditorRig rig (EditorLayout::tall);
    rig.closeEditor();
    auto& processor = rig.processor();
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (parameterValue (processor, "gridX"), 0.2f, 1.0e-4f);
    EXPECT_NEAR (parameterValue (processor, "group1FoldAmount"), 0.8f, 1.0e-4f);

    rig.openEditor (EditorLayout::tall);
    waitForTheView (rig);
    auto& view = rig.gridView();
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return std::abs (view.blendPoint.x - 0.2f) < 0.01f && std::abs (view.blendPoint.y - 0.7f) < 0.01f; },
                                generousMs))
        << "the restored cursor is not where the view draws its diamond: " << view.blendPoint.toString();
    EXPECT_TRUE (view.groups[2].enabled);
    EXPECT_NEAR (view.groups[1].x, 0.35f, 0.01f);
    rig.screenshot ("Step7_restored");
    captureWindow (rig.editor(), "Step7_restoredWindow");
}
