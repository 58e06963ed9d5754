/*
 * Drives the grid view's pointer handling directly, without the editor's wiring. The tests cover
 * which hook a press reaches, the time and distance limits of double clicks, knob resets, right
 * presses, view buttons, node drag bounds, the hover label delay, cancelled knob drags, open menus
 * and a view outside any editor. recordPressHooks swaps every press hook for a logger, so a test
 * can compare the hook names that fired against an expected string. The fixture's clockMs controls
 * timing, and its recorder checks that parameter gestures begin and end in pairs.
 */
#include "editor/support/GridViewPointerRig.h"

namespace
{
using NuvexTest::GridViewPointerTest;
using NuvexTest::ParameterRecorder;

// Every press hook of the view replaced by a recorder of its name; the names in call order.
using CallLog = std::shared_ptr<std::vector<juce::String>>;

// The log is shared, so the lambdas stored in the view and the test read the same vector.
CallLog recordPressHooks (NanoVGVectorScopeComponent& view)
{
    auto calls = std::make_shared<std::vector<juce::String>>();
    // Each logger accepts and ignores whatever arguments its hook passes, so one helper fits every
    // hook signature.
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

// An empty log joins to "", which matches cases where no hook should run.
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
    // Each case presses and then releases at one point. The diamond on GRID logs blendPressed and
    // then blendClickedInGrid; with Shift, shiftStarted replaces the click. View buttons report
    // through onScopeModeChanged, which is not logged, so they expect "".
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
    // A knob press sets draggedKnob without calling any hook, and the release resets it to -1.
    press (knobAt (0));
    EXPECT_EQ (view->draggedKnob, 0);
    EXPECT_TRUE ((*calls).empty());
    release (knobAt (0));
    EXPECT_EQ (view->draggedKnob, -1);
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
    // 299 ms and 14 px still make a double click, while 15 px or 300 ms do not. A negative gap,
    // from a clock that stepped back, is not taken as a quick second click.
    const Case cases[] { { "14 px, 299 ms", 299, 14.0f, true }, { "15 px", 100, 15.0f, false }, { "300 ms", 300, 0.0f, false }, { "clock stepped back", -50, 0.0f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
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
    // A second click 9 px away resets the knob to its default; 10 px does not.
    for (const auto& [offset, resets] : { std::pair { 9.0f, true }, std::pair { 10.0f, false } })
    {
        SCOPED_TRACE (offset);
        fold->setValueNotifyingHost (0.9f);
        clockMs += 5000;
        const auto at = knobAt (0);
        click (at);
        clockMs += 100;
        click (at + juce::Point<float> (0.0f, offset));
        // A reset means the value equals the parameter's default exactly.
        EXPECT_EQ (fold->getValue() == fold->getDefaultValue(), resets);
    }
    EXPECT_TRUE (recorder->gesturesBalanced());
}

TEST_F (GridViewPointerTest, RightPressNeverDragsANode)
{
    showGridPage (4);
    // With the right-click hook cleared, the right press must still not start a node drag.
    view->onGroupNodeRightClicked = nullptr;
    press (nodeAt (2), right());
    EXPECT_EQ (view->draggedNode, -1);
    drag (nodeAt (2) + juce::Point<float> (40.0f, 0.0f), right());
    release (nodeAt (2));
    // Node 2 is group 3, and no position value may have been written for it.
    EXPECT_TRUE (recorder->valuesOf ("group3PosX").empty());
}

TEST_F (GridViewPointerTest, ViewButtonsActOnlyWhenReleasedOverThemselves)
{
    // The first view button toggles scopeMode between 0 and 2, and each change is reported once.
    view->scopeMode = 0;
    const auto oscilloscope = view->viewButtons[0].getCentre();
    std::vector<int> modes;
    view->onScopeModeChanged = [&modes] (int mode)
    { modes.push_back (mode); };

    click (oscilloscope);
    EXPECT_EQ (view->scopeMode, 2);
    click (oscilloscope);
    EXPECT_EQ (view->scopeMode, 0);
    EXPECT_EQ (modes, (std::vector<int> { 2, 0 }));

    // Released over the next button: nothing but the press is cleared.
    press (oscilloscope);
    // A release over another button only clears the pressed state; the mode stays.
    release (view->viewButtons[1].getCentre());
    EXPECT_EQ (view->scopeMode, 0);
    EXPECT_EQ (view->pressedViewButton, -1);

    const auto contours = view->showContours;
    // The third button flips showContours, and reactiveLevelsWanted follows it.
    click (view->viewButtons[2].getCentre());
    EXPECT_NE (view->showContours, contours);
    EXPECT_EQ (view->reactiveLevelsWanted, view->showContours);
}

TEST_F (GridViewPointerTest, DraggedNodeStaysOnTheFrame)
{
    showGridPage (4);
    press (nodeAt (0));
    ASSERT_EQ (view->draggedNode, 0);
    // Points far outside the view on each side must clamp the node to 0..1 on both axes.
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
    // Hovering hands the fixture a callback with a 1000 ms delay; the test runs it by hand in
    // place of the timer.
    move (at);
    ASSERT_TRUE (pendingLabel != nullptr);
    EXPECT_EQ (scheduledDelayMs, 1000);
    EXPECT_TRUE (view->labelPending);
    EXPECT_FALSE (view->labelVisible); // 999 ms: still pending, nothing shown

    pendingLabel();
    EXPECT_TRUE (view->labelVisible);
    // The label sits 12 px to the right of the pointer.
    EXPECT_EQ (view->labelAnchor, at + juce::Point<float> (12.0f, 0.0f));
    EXPECT_EQ (view->labelText, view->getTooltipText (GridView::groupNodeHover, 3));

    // Left before the delay ran out: the late callback shows nothing.
    move ({ 400.0f, 790.0f });
    move (nodeAt (2));
    // The callback scheduled for node 2 is kept; moving away must make it show nothing when it
    // runs late.
    auto stale = std::move (pendingLabel);
    move ({ 400.0f, 790.0f });
    stale();
    EXPECT_FALSE (view->labelVisible);

    // With tips off nothing is scheduled.
    view->tooltipsEnabled = false;
    pendingLabel = nullptr;
    move (nodeAt (1));
    EXPECT_TRUE (pendingLabel == nullptr);
    EXPECT_FALSE (view->labelPending);
}

TEST_F (GridViewPointerTest, PressOnAHoveredNodeDragsIt)
{
    showGridPage (1);
    move (nodeAt (1));
    ASSERT_EQ (view->hoverIndex, 1);
    const auto start = nodeAt (1);
    press (start);
    EXPECT_EQ (view->draggedNode, 1);
    EXPECT_FALSE (view->controlPointDragging);
    drag (start + juce::Point<float> (30.0f, 0.0f));
    // The node moved more than 20 px, so the press dragged the node and not the pad beneath it.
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
    // Switching useTargetColor mid-drag makes the next drag event drop the knob. The release must
    // still end the gesture exactly once.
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

    // With a menu open, the press only closes it; no drag starts and no hook runs.
    press (nodeAt (2));
    EXPECT_EQ (rig->editor().getOpenContextMenu(), nullptr);
    EXPECT_EQ (view->draggedNode, -1);
    EXPECT_TRUE ((*calls).empty());
    release (nodeAt (2));
    // Pumps the message loop so work queued by closing the menu runs inside the test.
    rig->pump (20);
}

TEST_F (GridViewPointerTest, NoEditorNoPress)
{
    // The view belongs to no editor, so a press must reach no hook.
    NanoVGVectorScopeComponent orphan;
    orphan.setSize (800, 800);
    bool called = false;
    orphan.onBackgroundPressed = [&called]
    { called = true; };
    orphan.mouseDown (NuvexTest::pressEventAt (orphan, { 10.0f, 10.0f }));
    EXPECT_FALSE (called);
}
} // namespace
