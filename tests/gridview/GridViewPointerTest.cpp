/*
 * Drives the grid view with synthetic presses, drags, releases and moves through the
 * GridViewPointerTest fixture, which gives the tests an editor rig, the view, a clock in clockMs,
 * a captured hover-label callback and a recorder of parameter gestures. Hooks on the view are
 * either replaced by recorders of their names, so only the routing is seen, or wrapped, so the
 * editor's own handlers still run and their effects can be checked. Each test compares the names
 * recorded, the view's state and the recorded parameter gestures with what a press on that item
 * must produce. The clock is pushed forward between presses wherever a double click must not
 * happen.
 */
#include "editor/support/GridViewPointerRig.h"

namespace
{
using NuvexTest::GridViewPointerTest;
using NuvexTest::ParameterRecorder;

// Every press hook of the view replaced by a recorder of its name; the names in call order.
using CallLog = std::shared_ptr<std::vector<juce::String>>;

// Replaces sixteen press hooks with recorders, so the editor's own handlers no longer run; the
// shared log is held both by every recorder and by the test.
CallLog recordPressHooks (NanoVGVectorScopeComponent& view)
{
    auto calls = std::make_shared<std::vector<juce::String>>();
    // note (name) makes a hook that ignores any arguments, so one maker fits every hook's
    // signature.
    auto note = [calls] (const char* name)
    { return [calls, name] (auto&&...)
      { calls->push_back (name); }; };
    view.onGroupButtonClicked = note ("groupButton");
    view.onGroupButtonShiftClicked = note ("groupButtonShift");
    view.onMorphButtonClicked = note ("morphButton");
    view.onBlendPointPressed = note ("blendPressed");
    view.onBlendPointClickedInGrid = note ("blendClickedInGrid");
    view.onBlendPointClicked = note ("blendClicked");
    view.onShiftPressStarted = note ("shiftStarted");
    view.onControlPointDragStarted = note ("controlPoint");
    view.onGroupNodeRightClicked = note ("nodeRight");
    view.onGroupNodeDoubleClickedInGrid = note ("nodeDoubleInGrid");
    view.onGroupNodeDoubleClicked = note ("nodeDouble");
    view.onGroupNodeShiftClicked = note ("nodeShift");
    view.onGroupNodeDragStarted = note ("nodeDrag");
    view.onGroupNodeSelectedInGrid = note ("nodeSelectedInGrid");
    view.onGroupNodeSelected = note ("nodeSelected");
    view.onBackgroundPressed = note ("background");
    return calls;
}

// Joins the names with single spaces so that a whole sequence compares as one string; no calls
// give an empty string.
juce::String joined (const std::vector<juce::String>& calls)
{
    juce::StringArray names;
    for (const auto& name : calls)
        names.add (name);
    return names.joinIntoString (" ");
}

TEST_F (GridViewPointerTest, PressGoesToTheFirstItemUnderIt)
{
    showGridPage (1); // a group page: control point and knobs take part
    view->setActiveTab (TabManager::gridTab);
    const auto calls = recordPressHooks (*view);

    struct Case
    {
        const char* name;
        std::function<juce::Point<float>()> where;
        juce::ModifierKeys mods;
        const char* calls;
    };
    // Each case lists, in order, the recorded hooks that a press and release at one point fire; an
    // empty string means none of them ran. With Shift, the blend diamond's second call becomes
    // shiftStarted, and on a node the drag starts before the selection is reported.
    const Case cases[] {
        { "group button 2", [this]
          { return view->groupButtons[1].getCentre(); },
          left(),
          "groupButton" },
        { "group button 2 with Shift", [this]
          { return view->groupButtons[1].getCentre(); },
          shiftLeft(),
          "groupButtonShift" },
        { "morph button", [this]
          { return view->groupButtons[4].getCentre(); },
          left(),
          "morphButton" },
        { "view button acts on release", [this]
          { return view->viewButtons[0].getCentre(); },
          left(),
          "" },
        { "blend diamond on GRID", [this]
          { return blendAt(); },
          left(),
          "blendPressed blendClickedInGrid" },
        { "blend diamond with Shift", [this]
          { return blendAt(); },
          shiftLeft(),
          "blendPressed shiftStarted" },
        { "node 3", [this]
          { return nodeAt (2); },
          left(),
          "nodeDrag nodeSelectedInGrid" },
        { "node 3 with Shift on GRID", [this]
          { return nodeAt (2); },
          shiftLeft(),
          "nodeDrag shiftStarted" },
        { "node 1 right button", [this]
          { return nodeAt (0); },
          right(),
          "nodeRight" },
        { "empty corner", []
          { return juce::Point<float> (400.0f, 790.0f); },
          left(),
          "background" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        (*calls).clear();
        clockMs += 1000; // never a double click
        const auto at = c.where();
        press (at, c.mods);
        release (at);
        EXPECT_EQ (joined ((*calls)), juce::String (c.calls));
    }

    // The knob under the press starts a drag; no hook runs.
    (*calls).clear();
    clockMs += 1000;
    // A knob press runs no recorded hook; draggedKnob alone shows the drag, and the release
    // returns it to -1.
    press (knobAt (0));
    EXPECT_EQ (view->draggedKnob, 0);
    EXPECT_TRUE ((*calls).empty());
    release (knobAt (0));
    EXPECT_EQ (view->draggedKnob, -1);
}

// Wraps every press and release hook the editor installed: each call is noted by name and then
// goes on to the editor's own hook.
CallLog recordAndForwardHooks (NanoVGVectorScopeComponent& view)
{
    // Unlike recordPressHooks, each wrapper notes the name and then calls the hook it replaced, so
    // tab changes, selection and parameter gestures from the editor still happen.
    auto calls = std::make_shared<std::vector<juce::String>>();
    const auto wrap = [calls] (auto& hook, const char* name)
    {
        // The previous hook is captured by value before the assignment replaces it; capturing it
        // by reference would make the new hook call itself.
        hook = [calls, name, original = hook] (auto... args)
        {
            calls->push_back (name);
            if (original)
                original (args...);
        };
    };
    wrap (view.onBlendPointPressed, "blendPressed");
    wrap (view.onBlendPointClickedInGrid, "blendClickedInGrid");
    wrap (view.onBlendPointClicked, "blendClicked");
    wrap (view.onBlendPointReleased, "blendReleased");
    wrap (view.onShiftPressStarted, "shiftStarted");
    wrap (view.onShiftPressEndedInGrid, "shiftEndedInGrid");
    wrap (view.onShiftPressEnded, "shiftEnded");
    wrap (view.onGroupNodeDoubleClickedInGrid, "nodeDoubleInGrid");
    wrap (view.onGroupNodeDoubleClicked, "nodeDouble");
    wrap (view.onGroupNodeShiftClicked, "nodeShift");
    wrap (view.onGroupNodeDragStarted, "nodeDrag");
    wrap (view.onGroupNodeDragEnded, "nodeDragEnded");
    wrap (view.onGroupNodeSelectedInGrid, "nodeSelectedInGrid");
    wrap (view.onGroupNodeSelected, "nodeSelected");
    wrap (view.onBackgroundPressed, "background");
    return calls;
}

// On MOD, GLOBAL and PRESETS a Shift press on a node only opens that group's page; a plain press
// drags the node and shows that group on the canvas; a press on the diamond drags the cursor and
// shows the grid.
TEST_F (GridViewPointerTest, PressesOnOtherTabs)
{
    auto& tabs = rig->editor().getTabManager();
    auto& colours = rig->processor().colorManager;
    // Distinct global and group-3 hues let the hue checks below tell a node press from a press on
    // the diamond.
    NuvexTest::setParameter (rig->processor(), "globalHue", 200.0f);
    NuvexTest::setParameter (rig->processor(), "group3Hue", 90.0f);
    ASSERT_NE (colours.getGroupHue (2), colours.getGlobalHue());

    struct Case
    {
        const char* name;
        bool onNode, shift;
        const char* pressCalls;
        const char* releaseCalls;
    };
    const Case cases[] {
        { "Shift on node 3", true, true, "nodeShift", "" },
        { "node 3", true, false, "nodeDrag nodeSelected", "nodeDragEnded" },
        { "diamond", false, false, "blendPressed blendClicked", "blendReleased" },
        { "Shift on the diamond", false, true, "blendPressed shiftStarted", "blendReleased shiftEnded" },
    };
    for (const auto tab : { TabManager::modTab, TabManager::globalTab, TabManager::presetsTab })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " on tab " + juce::String (tab));
            // Every case starts over from showGridPage (4), the tab and the knobs bound to group
            // 1, so state left by the last case cannot carry into the next.
            showGridPage (4);
            tabs.setCurrentTab (tab);
            ASSERT_EQ (view->activeTab, tab);
            rig->editor().bindGridKnobsToGroup (0);
            // Neither look is the one a press should leave, so each press shows its own.
            view->useTargetColor = ! c.onNode;
            // Hue 0 is neither of the hues set above, so any other value afterwards was set by the
            // press.
            view->hue = 0.0f;
            const auto calls = recordAndForwardHooks (*view);
            clockMs += 1000; // never a double click

            const auto at = c.onNode ? nodeAt (2) : blendAt();
            press (at, c.shift ? shiftLeft() : left());
            EXPECT_EQ (joined (*calls), juce::String (c.pressCalls));
            (*calls).clear();
            release (at);
            EXPECT_EQ (joined (*calls), juce::String (c.releaseCalls));
            // Every gesture begun by the press must have ended by the release.
            EXPECT_TRUE (recorder->gesturesBalanced());

            // Shift on node 3 only switches to the grid tab with index 2 (group 3) selected in the
            // shelf; no position gesture begins.
            if (c.onNode && c.shift)
            {
                EXPECT_EQ (tabs.currentTab, TabManager::gridTab);
                EXPECT_EQ (rig->shelf().gridContent.selectedTab, 2);
                EXPECT_EQ (recorder->count (ParameterRecorder::Kind::begin, "group3PosX"), 0) << "no drag";
                continue;
            }

            EXPECT_EQ (tabs.currentTab, tab);
            if (c.onNode)
            {
                // A plain node press begins one group3PosX gesture, binds the knobs to group 3,
                // selects it and shows its hue as a share of 360 degrees, while the tab stays as
                // it was.
                EXPECT_EQ (recorder->count (ParameterRecorder::Kind::begin, "group3PosX"), 1);
                EXPECT_EQ (view->knobs[0].parameterID, "group3FoldAmount");
                EXPECT_EQ (view->selectedGroup, 2);
                EXPECT_FALSE (view->useTargetColor);
                EXPECT_FLOAT_EQ (view->hue, colours.getGroupHue (2) / 360.0f);
            }
            else
            {
                EXPECT_EQ (recorder->count (ParameterRecorder::Kind::begin, "gridX"), 1);
                EXPECT_TRUE (view->useTargetColor);
                // A diamond press begins one gridX gesture and shows the target look; without
                // Shift it takes the global hue, while with Shift the hue keeps the 0 set above.
                EXPECT_FLOAT_EQ (view->hue, c.shift ? 0.0f : colours.getGlobalHue() / 360.0f);
            }
        }
    }
}

TEST_F (GridViewPointerTest, NodeDoubleClicksTakeTimeAndDistance)
{
    showGridPage (4);
    view->setActiveTab (TabManager::gridTab);
    const auto calls = recordPressHooks (*view);

    struct Case
    {
        const char* name;
        juce::int64 gapMs;
        float offset;
        bool isDouble;
    };
    // The same limits as isDoubleClick, through real clicks: 14 px after 299 ms counts; 15 px, 300
    // ms, or a clock 50 ms behind the first click does not.
    const Case cases[] { { "14 px, 299 ms", 299, 14.0f, true }, { "15 px", 100, 15.0f, false }, { "300 ms", 300, 0.0f, false }, { "clock stepped back", -50, 0.0f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A 5-second gap before each pair keeps its first click from pairing with the previous
        // case's last.
        clockMs += 5000;
        const auto at = nodeAt (1);
        click (at);
        (*calls).clear();
        clockMs += c.gapMs;
        // Along the frame's edge, still within the node's press radius of 20.
        click (at + juce::Point<float> (c.offset, 0.0f));
        const auto text = joined (*calls);
        EXPECT_EQ (text.contains ("nodeDoubleInGrid"), c.isDouble) << text;
    }
}

TEST_F (GridViewPointerTest, KnobDoubleClickResetsWithinNinePixels)
{
    showGridPage (0);
    auto* fold = rig->processor().parameters.getParameter ("group1FoldAmount");
    // Knobs take a tighter distance than nodes: a second click 9 px away resets the value to its
    // default, 10 px away does not.
    for (const auto& [offset, resets] : { std::pair { 9.0f, true }, std::pair { 10.0f, false } })
    {
        SCOPED_TRACE (offset);
        fold->setValueNotifyingHost (0.9f);
        clockMs += 5000;
        const auto at = knobAt (0);
        click (at);
        clockMs += 100;
        click (at + juce::Point<float> (0.0f, offset));
        EXPECT_EQ (fold->getValue() == fold->getDefaultValue(), resets);
    }
    EXPECT_TRUE (recorder->gesturesBalanced());
}

TEST_F (GridViewPointerTest, RightPressNeverDragsANode)
{
    showGridPage (4);
    // With the right-click hook cleared, a right press and a right drag must still leave the node
    // undragged and record no position values.
    view->onGroupNodeRightClicked = nullptr;
    press (nodeAt (2), right());
    EXPECT_EQ (view->draggedNode, -1);
    drag (nodeAt (2) + juce::Point<float> (40.0f, 0.0f), right());
    release (nodeAt (2));
    EXPECT_TRUE (recorder->valuesOf ("group3PosX").empty());
}

TEST_F (GridViewPointerTest, ViewButtonsActOnlyWhenReleasedOverThemselves)
{
    view->scopeMode = 0;
    const auto oscilloscope = view->viewButtons[0].getCentre();
    std::vector<int> modes;
    view->onScopeModeChanged = [&modes] (int mode)
    { modes.push_back (mode); };

    // From mode 0 the first view button switches to mode 2 and a second click goes back to 0, each
    // change reported once through onScopeModeChanged.
    click (oscilloscope);
    EXPECT_EQ (view->scopeMode, 2);
    click (oscilloscope);
    EXPECT_EQ (view->scopeMode, 0);
    EXPECT_EQ (modes, (std::vector<int> { 2, 0 }));

    // Released over the next button: nothing but the press is cleared.
    press (oscilloscope);
    release (view->viewButtons[1].getCentre());
    EXPECT_EQ (view->scopeMode, 0);
    EXPECT_EQ (view->pressedViewButton, -1);

    const auto contours = view->showContours;
    // The third button toggles contours, and reactiveLevelsWanted follows the new setting.
    click (view->viewButtons[2].getCentre());
    EXPECT_NE (view->showContours, contours);
    EXPECT_EQ (view->reactiveLevelsWanted, view->showContours);
}

TEST_F (GridViewPointerTest, DraggedNodeStaysOnTheFrame)
{
    showGridPage (4);
    press (nodeAt (0));
    ASSERT_EQ (view->draggedNode, 0);
    // Three targets far outside the frame on different sides; after each drag the node's position
    // must stay within 0..1 on both axes.
    for (const auto& to : { juce::Point<float> (-500.0f, 400.0f), juce::Point<float> (400.0f, 2000.0f), juce::Point<float> (1500.0f, -900.0f) })
    {
        drag (to);
        EXPECT_GE (view->groups[0].x, 0.0f);
        EXPECT_LE (view->groups[0].x, 1.0f);
        EXPECT_GE (view->groups[0].y, 0.0f);
        EXPECT_LE (view->groups[0].y, 1.0f);
    }
    release ({ 1500.0f, -900.0f });
    EXPECT_EQ (view->draggedNode, -1);
    EXPECT_TRUE (recorder->gesturesBalanced());
}

TEST_F (GridViewPointerTest, HoverLabelShowsAfterTheDelayBesideThePointer)
{
    showGridPage (4);
    const auto at = nodeAt (3);
    // Hovering a node does not show the label at once: it schedules a one-second callback, which
    // the fixture keeps in pendingLabel.
    move (at);
    ASSERT_TRUE (pendingLabel != nullptr);
    EXPECT_EQ (scheduledDelayMs, 1000);
    EXPECT_TRUE (view->labelPending);
    EXPECT_FALSE (view->labelVisible); // 999 ms: still pending, nothing shown

    // Running the scheduled callback shows the label 12 px right of the pointer, with the node's
    // hover tooltip text.
    pendingLabel();
    EXPECT_TRUE (view->labelVisible);
    EXPECT_EQ (view->labelAnchor, at + juce::Point<float> (12.0f, 0.0f));
    EXPECT_EQ (view->labelText, view->getTooltipText (GridView::groupNodeHover, 3));

    // Left before the delay ran out: the late callback shows nothing.
    move ({ 400.0f, 790.0f });
    move (nodeAt (2));
    // The callback scheduled for node 2 is kept and run only after the pointer has moved away; by
    // then it must show nothing.
    auto stale = std::move (pendingLabel);
    move ({ 400.0f, 790.0f });
    stale();
    EXPECT_FALSE (view->labelVisible);

    // With tips off nothing is scheduled.
    view->tooltipsEnabled = false;
    // Cleared first, so that a null afterwards means nothing new was scheduled.
    pendingLabel = nullptr;
    move (nodeAt (1));
    EXPECT_TRUE (pendingLabel == nullptr);
    EXPECT_FALSE (view->labelPending);
}

TEST_F (GridViewPointerTest, PressOnAHoveredNodeDragsIt)
{
    showGridPage (1);
    move (nodeAt (1));
    // The hover is confirmed before the press, so the test covers a press on a node that is
    // already hovered.
    ASSERT_EQ (view->hoverIndex, 1);
    const auto start = nodeAt (1);
    press (start);
    EXPECT_EQ (view->draggedNode, 1);
    // The press drags the node, not the control point.
    EXPECT_FALSE (view->controlPointDragging);
    drag (start + juce::Point<float> (30.0f, 0.0f));
    // After a 30-px drag the node must be more than 20 px from where it started.
    EXPECT_GT (nodeAt (1).getDistanceFrom (start), 20.0f);
    release (start + juce::Point<float> (30.0f, 0.0f));
    EXPECT_EQ (recorder->count (ParameterRecorder::Kind::begin, "group2PosX"), 1);
    EXPECT_TRUE (recorder->gesturesBalanced());
}

TEST_F (GridViewPointerTest, CancelledKnobDragEndsItsGesture)
{
    showGridPage (0);
    press (knobAt (0));
    ASSERT_EQ (view->draggedKnob, 0);
    EXPECT_EQ (recorder->count (ParameterRecorder::Kind::begin, "group1FoldAmount"), 1);
    // Switching to the target look mid-drag ends the knob drag at the next drag event; the gesture
    // begun on press must still end exactly once.
    view->useTargetColor = true;
    drag (knobAt (0) + juce::Point<float> (-60.0f, 0.0f));
    EXPECT_EQ (view->draggedKnob, -1);
    release (knobAt (0));
    EXPECT_EQ (recorder->count (ParameterRecorder::Kind::end, "group1FoldAmount"), 1);
    EXPECT_TRUE (recorder->gesturesBalanced());
}

TEST_F (GridViewPointerTest, PressWhileAMenuIsOpenOnlyClosesIt)
{
    showGridPage (4);
    rig->editor().showGroupContextMenuComponent (0, { 200, 500 });
    ASSERT_NE (rig->editor().getOpenContextMenu(), nullptr);
    rig->screenshot ("GridViewPointer_menuOpenBeforePress");
    const auto calls = recordPressHooks (*view);

    // With a context menu open, the press only closes the menu: no node drag and no recorded hook.
    press (nodeAt (2));
    EXPECT_EQ (rig->editor().getOpenContextMenu(), nullptr);
    EXPECT_EQ (view->draggedNode, -1);
    EXPECT_TRUE ((*calls).empty());
    release (nodeAt (2));
    rig->pump (20);
}

TEST_F (GridViewPointerTest, NoEditorNoPress)
{
    // A view with no editor above it: a press must not reach the background hook.
    NanoVGVectorScopeComponent orphan;
    orphan.setSize (800, 800);
    bool called = false;
    orphan.onBackgroundPressed = [&called]
    { called = true; };
    // mouseDown is called directly, since the view is in no window that could deliver the press.
    orphan.mouseDown (NuvexTest::pressEventAt (orphan, { 10.0f, 10.0f }));
    EXPECT_FALSE (called);
}
} // namespace
