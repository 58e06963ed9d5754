/*
 * Tests the plugin editor's shell through EditorRig: which children it holds, the bounds of the
 * view, tab bar and shelf in each layout mode, and what hiding, showing, opening and closing do to
 * timers and flags. It also checks what tab switches and Grid-page group tabs write to the solo
 * and grid parameters, how they bind the view's knobs and which colours they set. Further tests
 * cover keyboard focus and the routing of keys, the context-created callback fired from another
 * thread, and clicks sent through the X display. The helpers map components to editor coordinates,
 * sort out click-only controls and walk the component tree, and the clicks and keys go through
 * PeerInput.
 */
#include "editor/support/DisplayInput.h"
#include "editor/support/EditorRig.h"
#include "editor/support/PeerInput.h"
#include "editor/support/SyntheticMouse.h"
#include "gridview/GridViewMapping.h"
#include "panels/support/GroupPageRig.h"
#include "ui/FloatTabButton.h"
#include "ui/GenericTabBar.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace
{
using NuvexTest::EditorRig;

/** The children of a component other than the host's corner resizer. */
juce::Array<juce::Component*> childrenBesidesResizer (juce::Component& component)
{
    // Skips only the ResizableCornerComponent, so the single-child check below does not depend on
    // whether a corner resizer was added.
    juce::Array<juce::Component*> children;
    for (auto* child : component.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr)
            children.add (child);
    return children;
}

/** The centre of a component in the editor window's coordinates (transforms included). */
juce::Point<float> centreInEditor (NuvexAudioProcessorEditor& editor, juce::Component& component)
{
    // getLocalPoint maps through every parent's transform, so the point matches what PeerInput
    // clicks at in editor coordinates.
    return editor.getLocalPoint (&component, component.getLocalBounds().getCentre().toFloat());
}

/** A control that is only clicked: a button or a tab (or a bar of tabs). */
bool isClickOnlyControl (juce::Component* component)
{
    // The same test serves two checks: which component holds the focus after a click, and which
    // descendants must refuse the keyboard.
    return dynamic_cast<juce::Button*> (component) != nullptr || dynamic_cast<Nuvex::FloatTabButton*> (component) != nullptr
           || dynamic_cast<Nuvex::GenericTabBar*> (component) != nullptr || dynamic_cast<Nuvex::TabBarComponent*> (component) != nullptr;
}

// Walks depth-first, adding each child before its own children, so every descendant is found but
// the parent itself is not.
void collectDescendants (juce::Component& parent, juce::Array<juce::Component*>& found)
{
    for (auto* child : parent.getChildren())
    {
        found.add (child);
        collectDescendants (*child, found);
    }
}

juce::String modeName (int mode)
{
    // Any mode other than square and tall is named "wide"; the name is used only in failure
    // messages and screenshot names.
    return mode == EditorLayout::square ? "square" : (mode == EditorLayout::tall ? "tall" : "wide");
}
} // namespace

TEST (EditorShell, CreateEditorMakesTheEditorWithTheGridViewAsItsOnlyChild)
{
    EditorRig rig;
    auto& editor = rig.editor();
    auto& view = rig.gridView();

    // After the resizer is excluded, the grid view must be the editor's only child, and the shelf
    // and tab bar must sit inside it.
    const auto children = childrenBesidesResizer (editor);
    ASSERT_EQ (children.size(), 1);
    EXPECT_EQ (children[0], &view);
    EXPECT_EQ (rig.shelf().getParentComponent(), &view);
    EXPECT_EQ (editor.getTabBar().getParentComponent(), &view);
    EXPECT_EQ (view.owner, &editor);
    EXPECT_TRUE (rig.processor().editorVisible.load());

    // The editor is bound here as its PageServices interface, so the accessors are checked as
    // pages see them.
    Nuvex::PageServices& services = editor;
    EXPECT_EQ (services.getGridView(), &view);
    EXPECT_EQ (services.getEditorComponent(), &editor);
    ASSERT_NE (services.getTooltipWindow(), nullptr);
    EXPECT_EQ (&services.getTooltipWindow()->getLookAndFeel(), &editor.getMainLookAndFeel());
    EXPECT_EQ (services.getOpenContextMenu(), nullptr);
}

TEST (EditorShell, BoundsOfTheViewTabBarAndShelfFollowTheMode)
{
    struct Case
    {
        int mode;
        juce::Point<int> size;
        bool shelfShown;
        juce::Rectangle<int> tabBar, shelf;
    };
    // Design corners (0, 825)-(800, 888) and (0, 888)-(800, 1408) tall; (800, 45)-(1600, 108) and
    // (800, 108)-(1600, 767) wide; scaled by width / 800 (height / 800 wide).
    const Case cases[] = {
        { EditorLayout::square, { 800, 800 }, false, {}, {} },
        { EditorLayout::tall, { 500, 900 }, true, { 0, 516, 500, 39 }, { 0, 555, 500, 325 } },
        { EditorLayout::tall, { 800, 1440 }, true, { 0, 825, 800, 63 }, { 0, 888, 800, 520 } },
        { EditorLayout::wide, { 1600, 800 }, true, { 800, 45, 800, 63 }, { 800, 108, 800, 659 } },
        { EditorLayout::wide, { 1200, 600 }, true, { 600, 34, 600, 47 }, { 600, 81, 600, 494 } },
    };

    // Worked example for tall 500x900 with scale 500/800 = 0.625: the tab bar's top is 825*0.625 =
    // 515.6, rounded to 516, and its bottom is 888*0.625 = 555, giving a height of 39. For wide
    // 1200x600 with scale 0.75: the top is 45*0.75 = 33.75, rounded to 34, and the height is 81-34
    // = 47.
    for (const auto& c : cases)
    {
        // Each case builds a fresh rig at the case's mode and size, so no layout carries over
        // between cases.
        EditorRig rig (c.mode, c.size);
        const auto name = modeName (c.mode) + " " + c.size.toString();
        auto& editor = rig.editor();
        EXPECT_EQ (editor.getLayoutMode(), c.mode) << name;
        EXPECT_EQ (editor.getBounds().getWidth(), c.size.x) << name;
        EXPECT_EQ (editor.getBounds().getHeight(), c.size.y) << name;
        EXPECT_EQ (rig.gridView().getBounds(), editor.getLocalBounds()) << name;
        EXPECT_EQ (rig.shelf().isVisible(), c.shelfShown) << name;
        EXPECT_EQ (editor.getTabBar().isVisible(), c.shelfShown) << name;
        // In square mode the tab bar and shelf are hidden, so their bounds are left unchecked.
        if (c.shelfShown)
        {
            EXPECT_EQ (editor.getTabBar().getBounds(), c.tabBar) << name;
            EXPECT_EQ (rig.shelf().getBounds(), c.shelf) << name;
        }
        EXPECT_EQ (rig.gridView().shelfOn, c.mode != EditorLayout::square) << name;
        EXPECT_EQ (rig.gridView().coverCrop, c.mode != EditorLayout::square) << name;
    }
}

TEST (EditorShell, HidingStopsBothTimersAndShowingResetsTheScopeCounterFirst)
{
    EditorRig rig;
    auto& editor = rig.editor();
    auto& processor = rig.processor();
    auto& gridPage = rig.shelf().gridContent;

    // Six channels of 512 samples, of which only the first two get a sine; four blocks move the
    // scope's write position past zero.
    juce::AudioBuffer<float> buffer (3 * 2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.25f * std::sin ((float) i * 0.05f));
        processor.processBlock (buffer, midi);
    }
    // Precondition: without a nonzero write position, the reset expected after showing again would
    // prove nothing.
    ASSERT_GT (processor.getScopeWritePosition(), 0u);

    editor.setVisible (false);
    EXPECT_FALSE (editor.isRefreshTimerRunning());
    EXPECT_FALSE (gridPage.isTimerRunning());
    EXPECT_FALSE (gridPage.editorVisible);
    EXPECT_FALSE (processor.editorVisible.load());

    editor.setVisible (true);
    // Showing the editor again must reset the scope's write position to zero.
    EXPECT_EQ (processor.getScopeWritePosition(), 0u);
    EXPECT_TRUE (editor.isRefreshTimerRunning());
    EXPECT_TRUE (gridPage.isTimerRunning());
    EXPECT_TRUE (gridPage.editorVisible);
    EXPECT_TRUE (processor.editorVisible.load());
}

TEST (EditorShell, TabSwitchesSetSoloAndGridAsTheTabRequires)
{
    struct Case
    {
        const char* name;
        int groupTab; // GRID page tab before the switch
        bool manualSolo;
        int from, to;
        // The -1 sentinel means the value must equal what it was just before the switch.
        float soloIndex, gridEnabled; // normalised, after the switch; -1 means unchanged
        int boundGroup; // knobs bound to group N after the switch, 0 for unchecked
    };
    const Case cases[] = {
        { "GRID to MOD, manual solo off", 4, false, TabManager::gridTab, TabManager::modTab, 0.0f, 1.0f, 0 },
        { "GRID to MOD, manual solo on", 4, true, TabManager::gridTab, TabManager::modTab, -1.0f, -1.0f, 0 },
        { "MOD to GRID on group 2", 1, false, TabManager::modTab, TabManager::gridTab, 0.5f, 0.0f, 2 },
        { "MOD to GRID on group 2, manual solo on", 1, true, TabManager::modTab, TabManager::gridTab, -1.0f, -1.0f, 2 },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        auto& processor = rig.processor();
        auto& solo = NuvexTest::parameterOf (processor, "groupSoloIndex");
        auto& grid = NuvexTest::parameterOf (processor, "gridEnabled");

        NuvexTest::setParameter (processor, "manualSolo", c.manualSolo ? 1.0f : 0.0f);
        // The Grid page's group tab is chosen before the starting tab is shown; per the case
        // names, tab 1 is group 2.
        rig.shelf().gridContent.selectTab (c.groupTab);
        rig.showTab (c.from);
        // Marker values the switch must overwrite, or keep when it writes nothing.
        solo.setValueNotifyingHost (0.75f);
        // The grid marker is set to the opposite of what the switch writes when manual solo is off
        // (1 before GRID expects 0, 0 before MOD expects 1), so a written value is told apart from
        // one left alone.
        grid.setValueNotifyingHost (c.to == TabManager::gridTab ? 1.0f : 0.0f);
        // Read after the markers are set, so the unchanged cases compare against the marker
        // values.
        const float soloBefore = solo.getValue();
        const float gridBefore = grid.getValue();

        rig.showTab (c.to);

        EXPECT_FLOAT_EQ (solo.getValue(), c.soloIndex < 0.0f ? soloBefore : c.soloIndex) << c.name;
        EXPECT_FLOAT_EQ (grid.getValue(), c.gridEnabled < 0.0f ? gridBefore : c.gridEnabled) << c.name;
        // The shelf and the grid content must both be visible exactly when the switch lands on
        // GRID.
        EXPECT_EQ (rig.shelf().isVisible() && rig.shelf().gridContent.isVisible(), c.to == TabManager::gridTab) << c.name;
        // A boundGroup of 0 (the MOD cases) skips the knob check; otherwise the four knobs must
        // point at that group's fold, clip, bias and pan, in that order.
        if (c.boundGroup > 0)
        {
            const juce::String n (c.boundGroup);
            const auto& knobs = rig.gridView().knobs;
            EXPECT_EQ (knobs[0].parameterID, "group" + n + "FoldAmount") << c.name;
            EXPECT_EQ (knobs[1].parameterID, "group" + n + "ClipAmount") << c.name;
            EXPECT_EQ (knobs[2].parameterID, "group" + n + "Bias") << c.name;
            EXPECT_EQ (knobs[3].parameterID, "group" + n + "Pan") << c.name;
        }
    }
}

TEST (EditorShell, EveryOpenShowsTheGlobalAccentOnTheTabs)
{
    EditorRig rig;
    NuvexTest::setParameter (rig.processor(), "globalHue", 30.0f);
    // Pumping lets the hue change reach the colour manager before the global colour is read.
    rig.pump (60);
    const auto global = rig.processor().colorManager.getGlobalColor();

    // Two opens, so an editor made again must also paint its tabs in the global accent, not only
    // the first one.
    for (int open = 0; open < 2; ++open)
    {
        rig.openEditor (EditorLayout::tall);
        auto* strip = rig.editor().getTabBar().getTabBar();
        ASSERT_NE (strip, nullptr);
        for (auto* tab : strip->tabs)
            EXPECT_EQ (tab->accentColour, global) << "open " << open;
    }
}

TEST (EditorShell, TipsOffGiveNoTip)
{
    EditorRig rig;
    auto* tips = rig.editor().getTooltipWindow();
    ASSERT_NE (tips, nullptr);
    auto* tab = rig.editor().getTabBar().getTabBar()->tabs[0];
    // Precondition: the tab has a tooltip of its own, so an empty result below can only come from
    // tipsEnabled.
    ASSERT_TRUE (tab->getTooltip().isNotEmpty());

    // A tip is given only to the foreground process: the editor's window takes the focus.
    rig.editor().grabKeyboardFocus();
    ASSERT_TRUE (EditorRig::pumpUntil ([]
                                       { return juce::Process::isForegroundProcess(); }));

    tips->tipsEnabled = false;
    EXPECT_EQ (tips->getTipFor (*tab), juce::String());
    tips->tipsEnabled = true;
    EXPECT_EQ (tips->getTipFor (*tab), tab->getTooltip());
}

TEST (EditorShell, OpensAndClosesTwentyTimes)
{
    EditorRig rig;
    for (int i = 0; i < 20; ++i)
    {
        // i % 3 cycles through the three layout mode values; the empty size leaves the rig to
        // choose one.
        rig.openEditor (i % 3, {});
        EXPECT_TRUE (rig.processor().editorVisible.load());
        rig.pump (5);
        rig.closeEditor();
        // The processor's editorVisible flag must follow every open and close.
        EXPECT_FALSE (rig.processor().editorVisible.load());
    }
}

TEST (EditorShell, ScreenshotPerModeAndTab)
{
    const int modes[] = { EditorLayout::square, EditorLayout::tall, EditorLayout::wide };
    for (const int mode : modes)
    {
        EditorRig rig (mode);
        for (const int tab : TabManager::barTabOrder)
        {
            rig.showTab (tab);
            const auto image = rig.screenshot ("EditorShell_" + modeName (mode) + "_" + TabManager::getTabName (tab));
            // Each screenshot must be as wide as the editor it shows.
            EXPECT_EQ (image.getWidth(), rig.editor().getWidth());
        }
    }
}

TEST (EditorShell, KeysGoToTheFocusedControlInsideTheEditorFirst)
{
    EditorRig rig;
    auto& editor = rig.editor();
    // A text field is added to the shelf and focused, so that keys given to the editor have a
    // control to go to.
    juce::TextEditor field;
    rig.shelf().addAndMakeVisible (field);
    field.setBounds (10, 10, 120, 24);
    field.grabKeyboardFocus();
    ASSERT_TRUE (EditorRig::pumpUntil ([&field]
                                       { return field.hasKeyboardFocus (false); }));

    // The editor hands the key to the focused field, which types it and reports it handled.
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('q', {}, 'q')));
    EXPECT_EQ (field.getText(), "q");

    // Without a focused control and without an open menu, Return is not the editor's.
    field.giveAwayKeyboardFocus();
    rig.shelf().removeChildComponent (&field);
    // False means the editor leaves Return unhandled when nothing is focused and no menu is open.
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
}

TEST (EditorShell, TheContextCallbackNudgesTheSizeOnlyWhileTheEditorLives)
{
    EditorRig rig (EditorLayout::tall, { 500, 900 });
    // The callback is copied out of the view, so it can still be called after the editor is
    // closed.
    auto callback = rig.gridView().onContextCreated;
    ASSERT_TRUE (callback);

    // From another thread, as the GL thread calls it: one full layout pass, same size after.
    int layoutPasses = 0;
    // Counts only the callbacks that carry a resize; moves are ignored.
    struct ResizeCounter : juce::ComponentListener
    {
        explicit ResizeCounter (int& count)
            : passes (count) {}
        void componentMovedOrResized (juce::Component&, bool, bool wasResized) override { passes += wasResized ? 1 : 0; }
        int& passes;
    } counter (layoutPasses);
    rig.editor().addComponentListener (&counter);
    // The callback runs on a thread of its own and is joined; the layout work it posts happens
    // only when the message loop is pumped.
    std::thread glThread (callback);
    glThread.join();
    // At least two resizes are expected, the nudge and the return to the size before it, with a
    // 2000 timeout.
    EXPECT_TRUE (EditorRig::pumpUntil ([&layoutPasses]
                                       { return layoutPasses >= 2; },
                                       2000));
    EXPECT_EQ (rig.editor().getWidth(), 500);
    EXPECT_EQ (rig.editor().getHeight(), 900);
    rig.editor().removeComponentListener (&counter);

    // Once the editor is gone the posted nudge does nothing.
    rig.closeEditor();
    // Called again after close, the callback must post nothing harmful; the test passes if pumping
    // afterwards completes.
    std::thread lateThread (callback);
    lateThread.join();
    EditorRig::pump (50);
    SUCCEED();
}

TEST (EditorShell, ReturnAfterClicksOnButtonsAndTabsClosesTheGroupMenuAndPressesNothing)
{
    EditorRig rig; // tall: the tab bar and the GRID page (on Morph) are shown
    auto& editor = rig.editor();
    auto& processor = rig.processor();
    auto& gridPage = rig.shelf().gridContent;
    auto& editorTabs = *editor.getTabBar().getTabBar();
    // PeerInput delivers clicks and keys through the editor's window, as real input would arrive.
    NuvexTest::PeerInput input (editor);
    editor.grabKeyboardFocus(); // as the window's activation gives it
    ASSERT_TRUE (EditorRig::pumpUntil ([&editor]
                                       { return editor.hasKeyboardFocus (false); }));
    // No click passes the keyboard on, to the clicked control or to one a search for a focus
    // target lands on (a press on the view drops it).
    const auto expectNoClickOnlyControlFocused = [&editor] (const char* after)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_FALSE (isClickOnlyControl (focused)) << "after " << after;
        // After each click, the focus may rest only on nothing or on the editor itself.
        EXPECT_TRUE (focused == nullptr || focused == &editor) << "after " << after;
    };

    // The Morph page's enable toggle of group 2, the MOD tab and back, group 1's node in the
    // view, then the Group 1 tab of the GRID page, left and then right (which opens its menu).
    const bool group2Was = NuvexTest::parameterValue (processor, "group2Enabled") > 0.5f;
    // enableToggles[1] is group 2's toggle; the flip of group2Enabled proves the click reached it.
    input.click (centreInEditor (editor, gridPage.enableToggles[1]));
    EXPECT_NE (NuvexTest::parameterValue (processor, "group2Enabled") > 0.5f, group2Was) << "the click reached the toggle";
    expectNoClickOnlyControlFocused ("the enable toggle");
    // On the editor's bar, tabs[1] is MOD and tabs[0] is GRID.
    input.click (centreInEditor (editor, *editorTabs.tabs[1]));
    ASSERT_EQ (editor.getTabManager().currentTab, TabManager::modTab);
    expectNoClickOnlyControlFocused ("the MOD tab");
    input.click (centreInEditor (editor, *editorTabs.tabs[0]));
    ASSERT_EQ (editor.getTabManager().currentTab, TabManager::gridTab);
    auto& view = rig.gridView();
    const auto& node = view.groups[0];
    ASSERT_TRUE (node.enabled);
    // The node's position is mapped into the view's frame by framePoint, then into editor
    // coordinates for the click.
    input.click (editor.getLocalPoint (&view, GridView::framePoint (view.getFrame(), { node.x, node.y })));
    ASSERT_EQ (gridPage.selectedTab, 0) << "the click reached group 1's node";
    expectNoClickOnlyControlFocused ("group 1's node");
    input.click (centreInEditor (editor, *gridPage.tabBar->tabs[0]));
    ASSERT_EQ (gridPage.selectedTab, 0);
    expectNoClickOnlyControlFocused ("the Group 1 tab");
    // A right click on the Group 1 tab opens its menu, and the editor must then hold the focus so
    // the menu gets its keys.
    input.click (centreInEditor (editor, *gridPage.tabBar->tabs[0]), NuvexTest::rightButton());
    ASSERT_NE (editor.getOpenContextMenu(), nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &editor) << "the open menu's keys reach the editor";
    rig.screenshot ("EditorShell_groupMenuBeforeReturn");

    // A snapshot of every parameter shows that Return only closed the menu and pressed no control.
    const auto before = NuvexTest::allParameterValues (processor);
    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (editor.getOpenContextMenu(), nullptr);
    EXPECT_EQ (NuvexTest::allParameterValues (processor), before) << "Return pressed no control";
    EXPECT_EQ (gridPage.selectedTab, 0);
    rig.pump (20);
    rig.screenshot ("EditorShell_groupMenuClosedByReturn");
}

TEST (EditorShell, NoButtonOrTabAnywhereInTheEditorTakesTheKeyboard)
{
    EditorRig rig;
    auto& editor = rig.editor();
    // Everything made on demand: the four group pages, a group menu, a modulator's rows and the
    // About overlay.
    for (int group = 0; group < 4; ++group)
        rig.shelf().gridContent.ensureGroupPanel (group);
    // A wave modulator gives the MOD page rows to build; the pump after switching to MOD lets them
    // be made.
    rig.processor().modulationMatrix.addModulator (Modulation::ModulatorType::wave);
    rig.showTab (TabManager::modTab);
    rig.pump (100);
    rig.showTab (TabManager::globalTab);
    NuvexTest::PeerInput input (editor);
    // Clicking About creates the overlay on demand, so its buttons are part of the walk.
    input.click (centreInEditor (editor, rig.shelf().globalContent.aboutButton));
    ASSERT_NE (rig.shelf().globalContent.aboutOverlay, nullptr);
    editor.showGroupContextMenuComponent (1, { 300, 300 });

    juce::Array<juce::Component*> everything;
    // The tree is collected only after every on-demand part exists.
    collectDescendants (editor, everything);
    juce::StringArray seen;
    for (auto* component : everything)
    {
        if (! isClickOnlyControl (component))
            continue;
        const auto* button = dynamic_cast<juce::Button*> (component);
        const auto* tab = dynamic_cast<Nuvex::FloatTabButton*> (component);
        // The name comes from the button text, the tab's tabName or else the component name; it
        // labels failures and fills the seen list.
        const auto name = button != nullptr ? button->getButtonText() : (tab != nullptr ? tab->tabName : component->getName());
        seen.add (name);
        EXPECT_FALSE (component->getWantsKeyboardFocus()) << name;
        EXPECT_FALSE (component->getMouseClickGrabsKeyboardFocus()) << name;
    }
    // These names prove the on-demand parts were actually walked, not merely that the controls
    // which were walked passed.
    for (const auto* expected : { "GRID", "Group 1", "Save", "Paste", "Tempo Sync", "About", "CLOSE", "<", "Update", "New", "Cancel" })
        EXPECT_TRUE (seen.contains (expected)) << expected << " was not looked at";
    // The menu is dismissed and the loop pumped, so it is gone before the rig is torn down.
    editor.dismissContextMenu();
    rig.pump (20);
}

TEST (EditorShell, AGroupTabOfTheGridPageSolosBindsAndColoursItsGroup)
{
    EditorRig rig;
    auto& editor = rig.editor();
    auto& processor = rig.processor();
    auto& view = rig.gridView();
    auto& gridPage = rig.shelf().gridContent;
    auto& colours = processor.colorManager;
    NuvexTest::setParameter (processor, "globalHue", 90.0f);
    // The four group hues differ from the global 90, so group colours can be told apart from
    // global ones.
    const float groupHues[] { 30.0f, 120.0f, 210.0f, 300.0f };
    for (int g = 0; g < 4; ++g)
        NuvexTest::setParameter (processor, "group" + juce::String (g + 1) + "Hue", groupHues[g]);
    NuvexTest::PeerInput input (editor);

    struct Case
    {
        int tab;
        bool manualSolo;
        int solo; // after the click; a marker the click must leave when manual solo is on
        bool grid;
        int boundGroup; // the knobs' group number
    };
    // Tabs 0 to 3 solo their own group and turn the grid off; Morph (tab 4) gives a solo index of
    // -1 and turns the grid on; with manual solo on, the marker 2 and grid 1 must stay as they
    // are.
    const Case cases[] {
        { 1, false, 1, false, 2 },
        { 3, false, 3, false, 4 },
        { 4, false, -1, true, 1 }, // Morph: the knobs show group 1
        { 0, true, 2, true, 1 },
        { 2, true, 2, true, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("tab " + juce::String (c.tab) + (c.manualSolo ? ", manual solo" : ""));
        NuvexTest::setParameter (processor, "manualSolo", c.manualSolo ? 1.0f : 0.0f);
        // Markers the click must overwrite, or keep.
        NuvexTest::setParameter (processor, "groupSoloIndex", 2.0f);
        // The grid marker is the opposite of the expected result; with manual solo on it is forced
        // to 1, which the click must then keep.
        NuvexTest::setParameter (processor, "gridEnabled", c.grid ? 0.0f : 1.0f);
        if (c.manualSolo)
            NuvexTest::setParameter (processor, "gridEnabled", 1.0f);

        input.click (centreInEditor (editor, *gridPage.tabBar->tabs[c.tab]));
        ASSERT_EQ (gridPage.selectedTab, c.tab);

        EXPECT_EQ (juce::roundToInt (NuvexTest::parameterValue (processor, "groupSoloIndex")), c.solo);
        EXPECT_EQ (NuvexTest::parameterValue (processor, "gridEnabled") > 0.5f, c.grid);

        const juce::String n (c.boundGroup);
        EXPECT_EQ (view.knobs[0].parameterID, "group" + n + "FoldAmount");
        EXPECT_EQ (view.knobs[1].parameterID, "group" + n + "ClipAmount");
        EXPECT_EQ (view.knobs[2].parameterID, "group" + n + "Bias");
        EXPECT_EQ (view.knobs[3].parameterID, "group" + n + "Pan");

        // Colours, whether or not manual solo is on: the group's, or the global ones for Morph.
        const auto global = colours.getGlobalColor();
        // Tabs 0 to 3 are groups and use their group colour; tab 4 (Morph) falls back to the
        // global colour.
        const bool group = c.tab < 4;
        const auto focus = group ? colours.getGroupColor (c.tab) : global;
        EXPECT_EQ (view.blendColor, global);
        EXPECT_EQ (view.selectedGroupColor, focus);
        EXPECT_EQ (view.vectorscopeColor, focus);
        EXPECT_EQ (view.vectorScope.lineColour, view.accentColor);
        EXPECT_EQ (view.oscilloscope.lineColour, view.accentColor);
        // Hue is kept as a fraction of a turn: tab 1's 120 degrees gives 120/360 = 0.3333, Morph's
        // global 90 gives 0.25.
        EXPECT_NEAR (view.hue, (group ? groupHues[c.tab] : 90.0f) / 360.0f, 1.0e-4f);
        if (group)
        {
            EXPECT_EQ (view.selectedGroup, c.tab);
        }
    }
    rig.screenshot ("EditorShell_group3TabManualSolo");
}

// The GL thread's round trips on JUCE's X connection read what the server sent into Xlib's queue,
// where JUCE's loop no longer sees it: a click the user makes with the pointer then at rest still
// acts at once. Left alone, some such clicks are picked up by chance when other events arrive:
// three in a row, between the MOD and GRID tabs.
TEST (EditorShell, ClicksLeftInXlibsQueueStillReachTheEditor)
{
    EditorRig rig;
    auto& editor = rig.editor();
    auto& tabs = editor.getTabBar().getTabBar()->tabs;
    // The test starts on GRID, so the first click must switch the bar to MOD.
    ASSERT_EQ (editor.getTabManager().currentTab, TabManager::gridTab);
    rig.pump (200);

    // Positions on the bar: GRID, then MOD.
    for (const auto& [position, tab] : { std::pair { 1, TabManager::modTab }, std::pair { 0, TabManager::gridTab }, std::pair { 1, TabManager::modTab } })
    {
        // clickThroughTheDisplay returns false when the display has no XTest extension, and the
        // test is then skipped.
        if (! NuvexTest::clickThroughTheDisplay (editor, centreInEditor (editor, *tabs[position]).roundToInt()))
            GTEST_SKIP() << "the display has no XTest extension";
        // Waits up to 2000 for at least three events left in the queue, one for each part of the
        // click.
        ASSERT_GE (NuvexTest::leaveEventsInJucesQueue (3, 2000), 3); // the move, the press and the release
        // tab is copied into the lambda under its own name; the short 500 timeout is what fails a
        // click that waits for some later event to be picked up.
        ASSERT_TRUE (EditorRig::pumpUntil ([&editor, tab = tab]
                                           { return editor.getTabManager().currentTab == tab; },
                                           500))
            << "the click on tab " << tab << " waited for the next event";
    }
}
