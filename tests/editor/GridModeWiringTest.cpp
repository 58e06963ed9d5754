/*
 * Tests how the editor connects the grid view's hooks to parameters and pages. This covers node
 * double clicks toggling solo and gridEnabled, Shift actions, manual solo, the pads, drag
 * gestures, the node menu and the knob value provider. The GridViewPointerTest fixture supplies
 * the rig, the view, press/drag/release/click helpers, a parameter recorder and clockMs. Tests
 * step clockMs to join clicks into double clicks or to keep them apart. Solo is read from
 * groupSoloIndex, with -1 for none, and gridEnabled is expected to be on exactly when no group is
 * soloed.
 */
#include "editor/support/GridViewPointerRig.h"
#include "editor/support/PeerInput.h"

namespace
{
using NuvexTest::GridViewPointerTest;
using NuvexTest::ParameterRecorder;
using NuvexTest::setParameter;

class GridModeWiring : public GridViewPointerTest
{
protected:
    // The parameter holds a float, so it is rounded before being compared as a group index.
    int soloIndex() { return juce::roundToInt (value ("groupSoloIndex")); }
    Nuvex::GridContent& gridPage() { return rig->shelf().gridContent; }
};

TEST_F (GridModeWiring, NodeDoubleClicksToggleSoloAndGrid)
{
    showGridPage (4);
    setParameter (rig->processor(), "groupSoloIndex", 2.0f);
    setParameter (rig->processor(), "gridEnabled", 0.0f);

    // The first press of a double click already shows (and solos) the node's group page; the
    // double click then toggles that solo off.
    click (nodeAt (2));
    // A 100 ms gap joins the two clicks into one double click.
    clockMs += 100;
    click (nodeAt (2));
    // The double click toggles group 3's solo off, which turns the grid back on.
    EXPECT_EQ (soloIndex(), -1);
    EXPECT_EQ (value ("gridEnabled"), 1.0f);

    // With manual solo a press leaves page and solo alone: the double click alone toggles.
    setParameter (rig->processor(), "manualSolo", 1.0f);
    // With manual solo, each double click alone flips the solo, starting from the -1 left above.
    // The 1000 ms step keeps each pair apart from the one before.
    for (const auto expected : { 2, -1, 2 })
    {
        clockMs += 1000;
        click (nodeAt (2));
        clockMs += 100;
        click (nodeAt (2));
        EXPECT_EQ (soloIndex(), expected);
        EXPECT_EQ (value ("gridEnabled"), expected < 0 ? 1.0f : 0.0f);
    }
}

TEST_F (GridModeWiring, EverySecondDoubleClickOnANodeSolosItsGroupAgain)
{
    // Through the window: the first press of each double click shows the node's page (which
    // solos its group), so only what was soloed before that press decides the toggle.
    for (const int startTab : { 4, 2 })
    {
        SCOPED_TRACE (startTab);
        showGridPage (startTab);
        setParameter (rig->processor(), "groupSoloIndex", 2.0f);
        setParameter (rig->processor(), "gridEnabled", 0.0f);
        NuvexTest::PeerInput input (rig->editor());
        // PeerInput drives the editor window, so the node's position is converted from view to
        // editor coordinates.
        const auto node = rig->editor().getLocalPoint (view, nodeAt (2));
        // Starting from solo 2, the result alternates, and the page stays on tab 2 throughout.
        for (const int expected : { -1, 2, -1, 2 })
        {
            clockMs += 1000;
            input.doubleClick (node);
            EXPECT_EQ (soloIndex(), expected);
            EXPECT_EQ (value ("gridEnabled"), expected < 0 ? 1.0f : 0.0f);
            EXPECT_EQ (gridPage().selectedTab, 2);
        }
    }
    rig->screenshot ("GridModeWiring_group3SoloedAgain");
}

TEST_F (GridModeWiring, ShiftOnASoloedGroupButtonClearsItAndShowsItsPage)
{
    rig->editor().getTabManager().setCurrentTab (TabManager::modTab);
    setParameter (rig->processor(), "groupSoloIndex", 1.0f);
    ASSERT_TRUE (view->onGroupButtonShiftClicked != nullptr);
    // Shift on the soloed group 2 button clears the solo and switches to the GRID tab with that
    // group's page.
    view->onGroupButtonShiftClicked (1);
    EXPECT_EQ (soloIndex(), -1);
    EXPECT_EQ (rig->editor().getTabManager().currentTab, TabManager::gridTab);
    EXPECT_EQ (gridPage().selectedTab, 1);

    // Shift on a group that is not soloed solos it and shows its page.
    view->onGroupButtonShiftClicked (3);
    EXPECT_EQ (soloIndex(), 3);
    EXPECT_EQ (gridPage().selectedTab, 3);
}

TEST_F (GridModeWiring, ManualSoloKeepsTheGridPageWhereItIs)
{
    showGridPage (4);
    setParameter (rig->processor(), "manualSolo", 1.0f);
    const auto soloBefore = value ("groupSoloIndex");
    // Under manual solo, a node press neither moves the GRID page nor changes the solo.
    click (nodeAt (1));
    EXPECT_EQ (gridPage().selectedTab, 4);
    EXPECT_EQ (value ("groupSoloIndex"), soloBefore) << "the press solos nothing";

    showGridPage (2);
    setParameter (rig->processor(), "manualSolo", 1.0f);
    setParameter (rig->processor(), "groupSoloIndex", 2.0f);
    click (blendAt());
    EXPECT_EQ (gridPage().selectedTab, 2);
    EXPECT_EQ (soloIndex(), 2) << "the press keeps the solo";
    setParameter (rig->processor(), "manualSolo", 0.0f);
    // Without manual solo, a press on the diamond shows the Morph page (tab 4).
    click (blendAt());
    EXPECT_EQ (gridPage().selectedTab, 4);
}

TEST_F (GridModeWiring, GroupPadWritesFoldAndClipWhileTheDiamondWritesTheCursor)
{
    showGridPage (3);
    ASSERT_TRUE (view->controlPointSetter != nullptr);
    // On page 3 the pad writes group 4's fold (x) and clip (y).
    view->controlPointSetter ({ 0.25f, 0.75f });
    EXPECT_NEAR (value ("group4FoldAmount"), 0.25f, 1e-4f);
    EXPECT_NEAR (value ("group4ClipAmount"), 0.75f, 1e-4f);

    // The diamond writes only gridX and gridY; group 4's fold keeps its value.
    view->onBlendPointMoved (0.3f, 0.6f);
    EXPECT_NEAR (value ("gridX"), 0.3f, 1e-4f);
    EXPECT_NEAR (value ("gridY"), 0.6f, 1e-4f);
    EXPECT_NEAR (value ("group4FoldAmount"), 0.25f, 1e-4f);
}

TEST_F (GridModeWiring, EveryDragIsOneGesturePerParameter)
{
    showGridPage (0);
    // A knob (the knobs take part only on a group page).
    press (knobAt (2));
    drag (knobAt (2) + juce::Point<float> (-40.0f, 40.0f));
    release (knobAt (2));
    // The fold/clip pad.
    clockMs += 1000;
    press (controlPointAt());
    drag (controlPointAt() + juce::Point<float> (20.0f, -10.0f));
    release (controlPointAt());
    // A node.
    clockMs += 1000;
    press (nodeAt (3));
    drag (nodeAt (3) + juce::Point<float> (10.0f, 10.0f));
    release (nodeAt (3));
    // The diamond (a click on it also shows the Morph page).
    clockMs += 1000;
    press (blendAt());
    drag (blendAt() + juce::Point<float> (-30.0f, 5.0f));
    // Released away from the diamond, the drag must still end its gestures.
    release ({ 370.0f, 405.0f });

    // Knob 2 on page 0 is group 1's bias. Each parameter must get one begin, and every value must
    // fall inside a gesture.
    for (const auto* id : { "group1FoldAmount", "group1ClipAmount", "gridX", "gridY", "group1Bias" })
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (recorder->count (ParameterRecorder::Kind::begin, id), 1);
        EXPECT_TRUE (recorder->valuesInsideGestures (id));
    }
    EXPECT_TRUE (recorder->gesturesBalanced());
}

TEST_F (GridModeWiring, ShiftAuditionGivesTheSoloBack)
{
    for (const auto tab : { TabManager::gridTab, TabManager::modTab })
    {
        SCOPED_TRACE (tab);
        showGridPage (4);
        rig->editor().getTabManager().setCurrentTab (tab);
        placeNodes();
        setParameter (rig->processor(), "groupSoloIndex", 2.0f);
        setParameter (rig->processor(), "gridEnabled", 0.0f);

        clockMs += 1000;
        // A Shift press on the diamond lifts the solo for the audition and turns the grid on; the
        // release restores both.
        press (blendAt(), shiftLeft());
        EXPECT_EQ (soloIndex(), -1);
        EXPECT_EQ (value ("gridEnabled"), 1.0f);
        release (blendAt());
        EXPECT_EQ (soloIndex(), 2);
        EXPECT_EQ (value ("gridEnabled"), 0.0f);
    }

    // With no solo before, the grid stays on.
    setParameter (rig->processor(), "groupSoloIndex", -1.0f);
    setParameter (rig->processor(), "gridEnabled", 1.0f);
    clockMs += 1000;
    press (blendAt(), shiftLeft());
    release (blendAt());
    EXPECT_EQ (soloIndex(), -1);
    EXPECT_EQ (value ("gridEnabled"), 1.0f);
}

TEST_F (GridModeWiring, GridModeHasNoPadHooks)
{
    showGridPage (1);
    // A group page wires the pad hooks; the Morph page (4) leaves them null but keeps the node
    // right-click hook.
    EXPECT_TRUE (view->onControlPointDragStarted != nullptr);
    showGridPage (4);
    EXPECT_TRUE (view->onControlPointDragStarted == nullptr);
    EXPECT_TRUE (view->onControlPointDragEnded == nullptr);
    EXPECT_TRUE (view->onGroupNodeRightClicked != nullptr);
}

// Returns the enabled state of item 2, the paste entry; a menu without it counts as disabled.
bool pasteEnabled (juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
        if (items.getItem().itemID == 2)
            return items.getItem().isEnabled;
    return false;
}

TEST_F (GridModeWiring, NodeMenuPastesOnlyAfterACopy)
{
    auto before = rig->editor().makeGroupNodeMenu (0);
    EXPECT_FALSE (pasteEnabled (before));
    EXPECT_EQ (before.getNumItems(), 2);

    // Choosing item 1 for group 0 copies that group, which fills the GRID page's clipboard.
    NuvexAudioProcessorEditor::groupNodeMenuChosen (&rig->editor(), 0, 1);
    EXPECT_TRUE (gridPage().groupClipboard.has_value());
    auto after = rig->editor().makeGroupNodeMenu (0);
    EXPECT_TRUE (pasteEnabled (after));
}

TEST_F (GridModeWiring, LateMenuResultDoesNothing)
{
    // The SafePointer turns null once closeEditor deletes the editor.
    juce::Component::SafePointer<NuvexAudioProcessorEditor> editor (&rig->editor());
    rig->closeEditor();
    ASSERT_EQ (editor.getComponent(), nullptr);
    const auto before = NuvexTest::allParameterValues (rig->processor());
    // Menu results that arrive after the editor is gone must change no parameter, for copy and
    // paste alike.
    NuvexAudioProcessorEditor::groupNodeMenuChosen (editor, 0, 1);
    NuvexAudioProcessorEditor::groupNodeMenuChosen (editor, 0, 2);
    EXPECT_EQ (NuvexTest::allParameterValues (rig->processor()), before);
}

TEST_F (GridModeWiring, GridKnobsShowTheBlend)
{
    showGridPage (4);
    ASSERT_TRUE (view->useTargetColor);
    setParameter (rig->processor(), "group1Bias", 2.0f);
    setParameter (rig->processor(), "group3Pan", -0.8f);
    // On the Morph page, provider indices 0–3 return the blend's fold, clip, bias and pan, and
    // index 5 returns 0.
    const auto blend = rig->processor().getBlendedGroupSettings();
    EXPECT_FLOAT_EQ (view->knobValueProvider (0), blend.foldAmount);
    EXPECT_FLOAT_EQ (view->knobValueProvider (1), blend.clipAmount);
    EXPECT_FLOAT_EQ (view->knobValueProvider (2), blend.bias);
    EXPECT_FLOAT_EQ (view->knobValueProvider (3), blend.pan);
    EXPECT_EQ (view->knobValueProvider (5), 0.0f);

    showGridPage (0);
    // On a group page the provider returns that group's modulated value instead of the blend.
    EXPECT_FLOAT_EQ (view->knobValueProvider (2), rig->processor().modulationMatrix.getModulatedValue ("group1Bias"));
}
} // namespace
