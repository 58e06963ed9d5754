/*
 * Exercises the GLOBAL page's actions through a full editor rig or a bare page rig. It covers
 * manual solo writing the group solo index and grid switch, EQ view drags and clicks turned into
 * parameter gestures, the stereo generator and colour slider, the tips switch reaching the tooltip
 * window and both views, and the About overlay's open and close cycle. Each GestureRecorder is
 * attached to one parameter and counts its gesture begins, ends and value changes. Recorders are
 * made after the setup writes, so only the action under test is counted.
 */
#include "editor/BottomShelfComponent.h"
#include "editor/EditorLayout.h"
#include "editor/support/EditorRig.h"
#include "editor/support/FakeEditorServices.h"
#include "editor/support/MessagePump.h"
#include "editor/support/Screenshots.h"
#include "gridview/NanoVGVectorScopeComponent.h"
#include "panels/GlobalContent.h"
#include "panels/support/EqViewProbes.h"
#include "panels/support/GlobalPageRig.h"
#include "panels/support/GroupPageRig.h"
#include "ui/ModulatedSliderRig.h"
#include "ui/NuvexTooltipWindow.h"
#include "ui/TabManager.h"

#include <gtest/gtest.h>

namespace
{
using NuvexTest::parameterOf;
using NuvexTest::setParameter;

// Reads the parameter's normalised 0..1 value through getValue, whereas the parameterValue calls
// further down compare in real units such as dB and Hz.
float normalised (NuvexAudioProcessor& processor, const char* id) { return parameterOf (processor, id).getValue(); }

TEST (GlobalActionsTest, ManualSolo)
{
    NuvexTest::EditorRig rig (EditorLayout::tall);
    auto& processor = rig.processor();
    auto& page = rig.shelf().globalContent;
    auto& grid = rig.shelf().gridContent;

    // One row per step of a sequence; the rows run in order against the same rig, but each row
    // resets the parameters it checks first.
    struct Case
    {
        const char* name;
        bool turnOn;
        int tab; // the editor's tab while it happens
        int gridTab; // the GRID page's selected tab
        bool writes;
        // In these rows a group tab's solo index is (tab + 1) * 0.25: GRID tab 2 gives 0.75 and
        // tab 0 gives 0.25, while turning solo on expects 0 and the grid switched on.
        float soloIndex, gridEnabled; // normalised, when it writes
    };
    // The last three rows turn solo off away from a group tab (Morph, GLOBAL, MOD) and expect no
    // write at all.
    const Case cases[] {
        { "on", true, TabManager::globalTab, Nuvex::GridContent::morphTab, true, 0.0f, 1.0f },
        { "off on group tab 3", false, TabManager::gridTab, 2, true, 0.75f, 0.0f },
        { "on again on group tab 3", true, TabManager::gridTab, 2, true, 0.0f, 1.0f },
        { "off on group tab 1", false, TabManager::gridTab, 0, true, 0.25f, 0.0f },
        { "off on Morph", false, TabManager::gridTab, Nuvex::GridContent::morphTab, false, 0, 0 },
        { "off on the GLOBAL tab", false, TabManager::globalTab, 2, false, 0, 0 },
        { "off on the MOD tab", false, TabManager::modTab, 2, false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts from the opposite state so the toggle or automation below is a real change rather
        // than a repeat.
        setParameter (processor, "manualSolo", c.turnOn ? 0.0f : 1.0f);
        rig.showTab (c.tab);
        grid.selectedTab = c.gridTab;
        // Index 1 and the opposite grid state are set so that any write the action makes shows up
        // as a changed value.
        setParameter (processor, "groupSoloIndex", 1.0f);
        setParameter (processor, "gridEnabled", c.turnOn ? 0.0f : 1.0f);

        // Made after the setup writes above, so those writes are not counted against the case.
        NuvexTest::GestureRecorder solo (parameterOf (processor, "groupSoloIndex"));
        NuvexTest::GestureRecorder gridEnabled (parameterOf (processor, "gridEnabled"));
        // Only the GLOBAL tab drives the visible toggle; on other tabs the change arrives as a
        // parameter write.
        if (c.tab == TabManager::globalTab)
            page.manualSoloToggle.setToggleState (c.turnOn, juce::sendNotificationSync); // as a click does
        else
            setParameter (processor, "manualSolo", c.turnOn ? 1.0f : 0.0f); // automation: the page is hidden
        // Whichever path changed it, the toggle and the parameter must agree afterwards.
        EXPECT_EQ (page.manualSoloToggle.getToggleState(), c.turnOn);
        EXPECT_EQ (normalised (processor, "manualSolo"), c.turnOn ? 1.0f : 0.0f);
        // Exactly one write per parameter when the case expects writes, none otherwise.
        EXPECT_EQ (solo.valueChanges, c.writes ? 1 : 0);
        EXPECT_EQ (gridEnabled.valueChanges, c.writes ? 1 : 0);
        if (c.writes)
        {
            EXPECT_EQ (normalised (processor, "groupSoloIndex"), c.soloIndex);
            EXPECT_EQ (normalised (processor, "gridEnabled"), c.gridEnabled);
        }
    }
}

TEST (GlobalActionsTest, ManualSoloOnWhenOpened)
{
    NuvexTest::EditorRig rig (EditorLayout::tall);
    auto& processor = rig.processor();
    // Parameters are set with no editor open, so the page's first sight of manual solo is at
    // creation.
    rig.closeEditor();
    setParameter (processor, "manualSolo", 1.0f);
    setParameter (processor, "groupSoloIndex", 2.0f);
    setParameter (processor, "gridEnabled", 0.0f);

    // Attached before openEditor so that only writes made while the editor opens are counted.
    NuvexTest::GestureRecorder solo (parameterOf (processor, "groupSoloIndex"));
    NuvexTest::GestureRecorder grid (parameterOf (processor, "gridEnabled"));
    rig.openEditor (EditorLayout::tall);
    EXPECT_TRUE (rig.shelf().globalContent.manualSoloToggle.getToggleState());
    EXPECT_EQ (solo.valueChanges, 1);
    EXPECT_EQ (grid.valueChanges, 1);
    // Opening with solo already on writes what turning it on writes: index 0 and the grid enabled.
    EXPECT_EQ (normalised (processor, "groupSoloIndex"), 0.0f);
    EXPECT_EQ (normalised (processor, "gridEnabled"), 1.0f);
}

TEST (GlobalActionsTest, EqGestures)
{
    NuvexTest::EditorRig rig (EditorLayout::tall);
    rig.showTab (TabManager::globalTab);
    auto& page = rig.shelf().globalContent;
    auto& view = page.eqView;
    auto& processor = rig.processor();
    // The drag helper needs a visible, laid-out view for its handle positions to mean anything.
    ASSERT_TRUE (view.isShowing());

    NuvexTest::GestureRecorder gain (parameterOf (processor, "globalEqMidGain"));
    NuvexTest::GestureRecorder frequency (parameterOf (processor, "globalEqMidFreq"));
    NuvexTest::GestureRecorder q (parameterOf (processor, "globalEqMidQ"));
    NuvexTest::GestureRecorder prePost (parameterOf (processor, "globalEqMidPrePost"));
    NuvexTest::GestureRecorder lowGain (parameterOf (processor, "globalEqLowGain"));

    // A handle drag: one gesture on the band's gain and one on its frequency, values inside it.
    const auto start = view.getHandlePosition (1);
    // Handle 1 is the mid band; three successive points make a single drag, so each parameter
    // should see one begin and one end.
    NuvexTest::dragEqView (view, start, { start + juce::Point<float> (20.0f, -10.0f), start + juce::Point<float> (40.0f, -30.0f), start + juce::Point<float> (60.0f, -40.0f) });
    EXPECT_EQ (gain.begins, 1);
    EXPECT_EQ (gain.ends, 1);
    EXPECT_EQ (frequency.begins, 1);
    EXPECT_EQ (frequency.ends, 1);
    // Q and the low band must get no gesture from a mid handle drag.
    EXPECT_EQ (q.begins + q.ends + lowGain.begins + lowGain.ends, 0);
    EXPECT_GT (gain.valueChanges, 0);
    // Tolerances of 0.051 dB and 1 Hz allow for the parameter's own rounding of the dragged value.
    EXPECT_NEAR (NuvexTest::parameterValue (processor, "globalEqMidGain"), view.getGain (1), 0.051f);
    EXPECT_NEAR (NuvexTest::parameterValue (processor, "globalEqMidFreq"), view.getFrequency (1), 1.0f);
    // The page's slider at index 4 must show the same gain as the view.
    EXPECT_NEAR (page.eqSliders[4].getValue(), view.getGain (1), 0.051);

    // A pre/post drag: one gesture on the band's pre/post parameter.
    const auto bar = view.getPrePostToggleBounds (1);
    // The press must land on the thumb where it currently sits for the bar to take the drag.
    const auto thumb = Nuvex::GlobalEq::prePostThumbCentre (bar, view.getPrePost (1));
    // Dragging to 90% of the bar's width should leave pre/post at 0.9.
    NuvexTest::dragEqView (view, thumb, { { bar.getX() + bar.getWidth() * 0.9f, thumb.y } });
    EXPECT_EQ (prePost.begins, 1);
    EXPECT_EQ (prePost.ends, 1);
    EXPECT_NEAR (NuvexTest::parameterValue (processor, "globalEqMidPrePost"), 0.9f, 0.011f);
    // Still 2 from the handle drag: the bar drag opened no gain gesture.
    EXPECT_EQ (gain.begins + gain.ends, 2);

    // The wheel and a double click write without a gesture.
    juce::MouseWheelDetails wheel {};
    // One positive wheel step over the mid handle changes its Q.
    wheel.deltaY = 1.0f;
    view.mouseWheelMove (NuvexTest::eqMouseEvent (view, view.getHandlePosition (1)), wheel);
    EXPECT_GT (q.valueChanges, 0);
    // Click count 2 makes this a double click, which resets the band to 0 dB and 1000 Hz.
    view.mouseDoubleClick (NuvexTest::eqMouseEvent (view, view.getHandlePosition (1), 2));
    EXPECT_EQ (q.begins + q.ends, 0);
    EXPECT_EQ (gain.begins + gain.ends, 2);
    EXPECT_NEAR (NuvexTest::parameterValue (processor, "globalEqMidGain"), 0.0f, 1e-3f);
    EXPECT_NEAR (NuvexTest::parameterValue (processor, "globalEqMidFreq"), 1000.0f, 1.0f);

    // Host automation moves the view through the hidden slider.
    setParameter (processor, "globalEqLowGain", 7.5f);
    // The view's low gain follows a host write to the low gain parameter.
    EXPECT_NEAR (view.getGain (0), 7.5f, 0.051f);

    // An unknown band from a callback does nothing.
    view.onBandDragStarted ((Nuvex::GlobalEQVisualizer::Band) 5);
    // An out-of-range band value must not open a gesture on any band.
    EXPECT_EQ (gain.begins + gain.ends, 2);
}

TEST (GlobalActionsTest, StereoGenAndColour)
{
    NuvexTest::GlobalPageRig rig;
    auto& page = *rig.page;
    // The view's stereo generator flag follows the parameter.
    setParameter (rig.processor, "stereoGen", 1.0f);
    EXPECT_TRUE (page.eqView.isStereoGenEnabled());
    page.stereoGenToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (page.eqView.isStereoGenEnabled());
    // Switching the generator off leaves its marker frequency at 150 Hz.
    EXPECT_EQ (page.eqView.getStereoGenFrequency(), 150.0f);

    // The Colour slider drives the colour model's global hue.
    auto& colours = rig.processor.colorManager;
    page.colourSlider.setValue (200.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (colours.getGlobalHue(), 200.0f);
    // Clears any pending change so the next check sees only the write below.
    colours.takeChangeFlag();
    page.colourSlider.setValue (200.0004, juce::dontSendNotification);
    // The value is set silently and the handler run by hand, so the handler meets a 0.0004 degree
    // move.
    page.colourSlider.onValueChange();
    EXPECT_FALSE (colours.takeChangeFlag()); // under 0.001 degrees: untouched
}

TEST (GlobalActionsTest, Tips)
{
    NuvexTest::EditorRig rig (EditorLayout::tall);
    rig.showTab (TabManager::globalTab);
    auto& page = rig.shelf().globalContent;
    auto& view = page.eqView;
    auto& gridView = rig.gridView();
    auto* tooltipWindow = rig.editor().getTooltipWindow();
    ASSERT_NE (tooltipWindow, nullptr);
    ASSERT_TRUE (page.tipsToggle.getToggleState()); // on in every new editor
    // With tips on the window answers as JUCE's own would (which also asks for the foreground).
    EXPECT_EQ (tooltipWindow->getTipFor (page.stereoGenToggle), tooltipWindow->juce::TooltipWindow::getTipFor (page.stereoGenToggle));

    // Set by hand so the test can see that switching tips off clears shown and pending state in
    // both views.
    view.tooltipVisible = true;
    view.tooltipPending = true;
    gridView.labelVisible = true;
    gridView.labelPending = true;
    page.tipsToggle.setToggleState (false, juce::sendNotificationSync); // as a click does
    // Both a toggle and a slider get an empty tip once tips are off.
    EXPECT_EQ (tooltipWindow->getTipFor (page.stereoGenToggle), "");
    EXPECT_EQ (tooltipWindow->getTipFor (page.inputGainSlider), "");
    EXPECT_FALSE (tooltipWindow->tipsEnabled);
    EXPECT_FALSE (view.tooltipsEnabled);
    EXPECT_FALSE (view.tooltipVisible);
    EXPECT_FALSE (view.tooltipPending);
    EXPECT_FALSE (gridView.tooltipsEnabled);
    EXPECT_FALSE (gridView.labelVisible);
    EXPECT_FALSE (gridView.labelPending);

    page.tipsToggle.setToggleState (true, juce::sendNotificationSync);
    // Switching back on re-enables the window and both views.
    EXPECT_TRUE (view.tooltipsEnabled);
    EXPECT_TRUE (gridView.tooltipsEnabled);
    EXPECT_TRUE (tooltipWindow->tipsEnabled);
    EXPECT_EQ (tooltipWindow->getTipFor (page.stereoGenToggle), tooltipWindow->juce::TooltipWindow::getTipFor (page.stereoGenToggle));

    // Outside an editor only the EQ view is switched.
    NuvexTest::GlobalPageRig plain;
    plain.page->tipsToggle.setToggleState (false, juce::sendNotificationSync);
    // Only the EQ view's flag is checked here, as the bare rig has no tooltip window or grid view.
    EXPECT_FALSE (plain.page->eqView.tooltipsEnabled);
}

TEST (GlobalActionsTest, About)
{
    // Held in a unique_ptr so the whole editor can be destroyed partway through.
    auto rig = std::make_unique<NuvexTest::EditorRig> (EditorLayout::tall);
    rig->showTab (TabManager::globalTab);
    auto& page = rig->shelf().globalContent;
    auto& gridView = rig->gridView();
    // Taken before opening, to check that closing removes the overlay from the grid view.
    const int childrenBefore = gridView.getNumChildComponents();

    page.aboutButton.onClick();
    ASSERT_NE (page.aboutOverlay, nullptr);
    EXPECT_EQ (page.aboutOverlay->getParentComponent(), &gridView);
    EXPECT_EQ (page.aboutOverlay->getBounds(), gridView.getLocalBounds());
    EXPECT_TRUE (page.aboutOverlay->isShowing());
    // The overlay takes keyboard focus so that Escape reaches it.
    EXPECT_TRUE (page.aboutOverlay->hasKeyboardFocus (false));
    rig->screenshot ("GlobalActionsTest_About");

    // A second call closes it, a third opens a fresh one.
    page.showAboutDialog();
    EXPECT_EQ (page.aboutOverlay, nullptr);
    EXPECT_EQ (gridView.getNumChildComponents(), childrenBefore);
    page.showAboutDialog();
    ASSERT_NE (page.aboutOverlay, nullptr);

    // CLOSE deletes it on the next turn of the message loop, not during the click.
    juce::Component::SafePointer<juce::Component> overlay (page.aboutOverlay.get());
    page.aboutOverlay->closeButton.onClick();
    // Still alive just after the click.
    EXPECT_NE (overlay, nullptr);
    // Pumps the message loop for up to 1000 ms, waiting for the deletion.
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return overlay == nullptr; },
                                               1000));
    EXPECT_EQ (page.aboutOverlay, nullptr);

    // Escape only detaches it; the next call then opens a new one rather than closing.
    page.showAboutDialog();
    ASSERT_NE (page.aboutOverlay, nullptr);
    // True means the overlay consumed Escape.
    EXPECT_TRUE (page.aboutOverlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    page.showAboutDialog();
    ASSERT_NE (page.aboutOverlay, nullptr);
    EXPECT_TRUE (page.aboutOverlay->isShowing());

    // The page gone before the deletion's turn: nothing happens.
    page.aboutOverlay->closeButton.onClick();
    // Destroys the editor and page while the deletion is still queued; the pumping after it must
    // not touch the freed page.
    rig.reset();
    NuvexTest::pumpMessages (100);

    // Outside an editor the panel is made but not shown.
    NuvexTest::GlobalPageRig plain;
    // The bare page rig has no grid view to host the overlay.
    plain.page->showAboutDialog();
    ASSERT_NE (plain.page->aboutOverlay, nullptr);
    EXPECT_EQ (plain.page->aboutOverlay->getParentComponent(), nullptr);
}
} // namespace
