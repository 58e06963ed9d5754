#include "editor/BottomShelfComponent.h"
#include "editor/ModulatedSliderRig.h"
#include "editor/NanoVGVectorScopeComponent.h"
#include "editor/TabManager.h"
#include "editor/support/FakeEditorServices.h"
#include "editor/support/MessagePump.h"
#include "editor/support/ScopedUiScale.h"
#include "editor/support/Screenshots.h"
#include "panels/GlobalContent.h"
#include "panels/support/EqViewProbes.h"
#include "panels/support/GlobalPageRig.h"
#include "panels/support/GroupPageRig.h"

#include <gtest/gtest.h>

namespace
{
using NuvexTest::parameterOf;
using NuvexTest::setParameter;

float normalised (NuvexAudioProcessor& processor, const char* id) { return parameterOf (processor, id).getValue(); }

TEST (GlobalActionsTest, ManualSolo)
{
    NuvexTest::ScopedUiScale scale (1.0f);
    NuvexAudioProcessor processor;
    NuvexTest::FakeEditorServices services;
    Nuvex::BottomShelfComponent shelf (&services, processor);
    shelf.setSize (800, 400);
    auto& page = shelf.globalContent;

    struct Case
    {
        const char* name;
        bool turnOn;
        int shownTab; // TabManager id the shelf shows
        int gridTab; // the GRID page's selected tab
        bool writes;
        float soloIndex, gridEnabled; // normalised, when it writes
    };
    const Case cases[] {
        { "on", true, TabManager::globalTab, 4, true, 0.0f, 1.0f },
        { "off on group tab 3", false, TabManager::gridTab, 2, true, 0.75f, 0.0f },
        { "off on group tab 1", false, TabManager::gridTab, 0, true, 0.25f, 0.0f },
        { "off on Morph", false, TabManager::gridTab, Nuvex::GridContent::morphTab, false, 0, 0 },
        { "off on the GLOBAL tab", false, TabManager::globalTab, 2, false, 0, 0 },
        { "off on the MOD tab", false, TabManager::modTab, 2, false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        page.manualSoloToggle.setToggleState (! c.turnOn, juce::dontSendNotification);
        setParameter (processor, "manualSolo", c.turnOn ? 0.0f : 1.0f);
        setParameter (processor, "groupSoloIndex", 1.0f);
        setParameter (processor, "gridEnabled", c.turnOn ? 0.0f : 1.0f);
        shelf.showContent (c.shownTab);
        shelf.gridContent.selectedTab = c.gridTab;

        NuvexTest::GestureRecorder solo (parameterOf (processor, "groupSoloIndex"));
        NuvexTest::GestureRecorder grid (parameterOf (processor, "gridEnabled"));
        page.manualSoloToggle.setToggleState (c.turnOn, juce::sendNotificationSync); // as a click does
        EXPECT_EQ (normalised (processor, "manualSolo"), c.turnOn ? 1.0f : 0.0f);
        EXPECT_EQ (solo.valueChanges, c.writes ? 1 : 0);
        EXPECT_EQ (grid.valueChanges, c.writes ? 1 : 0);
        if (c.writes)
        {
            EXPECT_EQ (normalised (processor, "groupSoloIndex"), c.soloIndex);
            EXPECT_EQ (normalised (processor, "gridEnabled"), c.gridEnabled);
        }
    }

    // Host automation of "manualSolo" runs the same handler.
    setParameter (processor, "gridEnabled", 0.0f);
    setParameter (processor, "manualSolo", 1.0f);
    EXPECT_EQ (normalised (processor, "gridEnabled"), 1.0f);
}

TEST (GlobalActionsTest, ManualSoloOnWhenOpened)
{
    NuvexAudioProcessor processor;
    setParameter (processor, "manualSolo", 1.0f);
    setParameter (processor, "groupSoloIndex", 2.0f);
    setParameter (processor, "gridEnabled", 0.0f);
    NuvexTest::GestureRecorder solo (parameterOf (processor, "groupSoloIndex"));
    NuvexTest::GestureRecorder grid (parameterOf (processor, "gridEnabled"));

    NuvexTest::FakeEditorServices services;
    Nuvex::GlobalContent page (&services, processor);
    EXPECT_TRUE (page.manualSoloToggle.getToggleState());
    EXPECT_EQ (solo.valueChanges, 1);
    EXPECT_EQ (grid.valueChanges, 1);
    EXPECT_EQ (normalised (processor, "groupSoloIndex"), 0.0f);
    EXPECT_EQ (normalised (processor, "gridEnabled"), 1.0f);
}

TEST (GlobalActionsTest, EqGestures)
{
    NuvexTest::GlobalPageRig rig;
    auto& page = *rig.page;
    auto& view = page.eqView;
    auto& processor = rig.processor;

    NuvexTest::GestureRecorder gain (parameterOf (processor, "globalEqMidGain"));
    NuvexTest::GestureRecorder frequency (parameterOf (processor, "globalEqMidFreq"));
    NuvexTest::GestureRecorder q (parameterOf (processor, "globalEqMidQ"));
    NuvexTest::GestureRecorder prePost (parameterOf (processor, "globalEqMidPrePost"));
    NuvexTest::GestureRecorder lowGain (parameterOf (processor, "globalEqLowGain"));

    // A handle drag: one gesture on the band's gain and one on its frequency, values inside it.
    const auto start = view.getHandlePosition (1);
    NuvexTest::dragEqView (view, start, { start + juce::Point<float> (20.0f, -10.0f), start + juce::Point<float> (40.0f, -30.0f), start + juce::Point<float> (60.0f, -40.0f) });
    EXPECT_EQ (gain.begins, 1);
    EXPECT_EQ (gain.ends, 1);
    EXPECT_EQ (frequency.begins, 1);
    EXPECT_EQ (frequency.ends, 1);
    EXPECT_EQ (q.begins + q.ends + lowGain.begins + lowGain.ends, 0);
    EXPECT_GT (gain.valueChanges, 0);
    EXPECT_NEAR (NuvexTest::parameterValue (processor, "globalEqMidGain"), view.getGain (1), 0.051f);
    EXPECT_NEAR (NuvexTest::parameterValue (processor, "globalEqMidFreq"), view.getFrequency (1), 1.0f);
    EXPECT_NEAR (page.eqSliders[4].getValue(), view.getGain (1), 0.051);

    // A pre/post drag: one gesture on the band's pre/post parameter.
    const auto bar = view.getPrePostToggleBounds (1);
    const auto thumb = Nuvex::GlobalEq::prePostThumbCentre (bar, view.getPrePost (1));
    NuvexTest::dragEqView (view, thumb, { { bar.getX() + bar.getWidth() * 0.9f, thumb.y } });
    EXPECT_EQ (prePost.begins, 1);
    EXPECT_EQ (prePost.ends, 1);
    EXPECT_NEAR (NuvexTest::parameterValue (processor, "globalEqMidPrePost"), 0.9f, 0.011f);
    EXPECT_EQ (gain.begins + gain.ends, 2);

    // The wheel and a double click write without a gesture.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    view.mouseWheelMove (NuvexTest::eqMouseEvent (view, view.getHandlePosition (1)), wheel);
    EXPECT_GT (q.valueChanges, 0);
    view.mouseDoubleClick (NuvexTest::eqMouseEvent (view, view.getHandlePosition (1), 2));
    EXPECT_EQ (q.begins + q.ends, 0);
    EXPECT_EQ (gain.begins + gain.ends, 2);
    EXPECT_NEAR (NuvexTest::parameterValue (processor, "globalEqMidGain"), 0.0f, 1e-3f);
    EXPECT_NEAR (NuvexTest::parameterValue (processor, "globalEqMidFreq"), 1000.0f, 1.0f);

    // Host automation moves the view through the hidden slider.
    setParameter (processor, "globalEqLowGain", 7.5f);
    EXPECT_NEAR (view.getGain (0), 7.5f, 0.051f);

    // An unknown band from a callback does nothing.
    view.onBandDragStarted ((Nuvex::GlobalEQVisualizer::Band) 5);
    EXPECT_EQ (gain.begins + gain.ends, 2);
}

TEST (GlobalActionsTest, StereoGenAndColour)
{
    NuvexTest::GlobalPageRig rig;
    auto& page = *rig.page;
    setParameter (rig.processor, "stereoGen", 1.0f);
    EXPECT_TRUE (page.eqView.isStereoGenEnabled());
    page.stereoGenToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (page.eqView.isStereoGenEnabled());
    EXPECT_EQ (page.eqView.getStereoGenFrequency(), 150.0f);

    // The Colour slider drives the colour model's global hue.
    auto& colours = rig.processor.colorManager;
    page.colourSlider.setValue (200.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (colours.getGlobalHue(), 200.0f);
    colours.takeChangeFlag();
    page.colourSlider.setValue (200.0004, juce::dontSendNotification);
    page.colourSlider.onValueChange();
    EXPECT_FALSE (colours.takeChangeFlag()); // under 0.001 degrees: untouched
}

TEST (GlobalActionsTest, Tips)
{
    NuvexTest::GlobalPageRig rig;
    NanoVGVectorScopeComponent gridView;
    rig.services.gridView = &gridView;
    auto& page = *rig.page;
    auto& view = page.eqView;
    view.tooltipVisible = true;
    view.tooltipPending = true;
    gridView.labelVisible = true;
    gridView.labelPending = true;

    page.tipsToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (view.tooltipsEnabled);
    EXPECT_FALSE (view.tooltipVisible);
    EXPECT_FALSE (view.tooltipPending);
    EXPECT_FALSE (gridView.tooltipsEnabled);
    EXPECT_FALSE (gridView.labelVisible);
    EXPECT_FALSE (gridView.labelPending);

    page.tipsToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (view.tooltipsEnabled);
    EXPECT_TRUE (gridView.tooltipsEnabled);
    rig.services.gridView = nullptr;
}

/** A stand-in editor: a full-size first child (where the grid view would be) and the page. */
struct AboutHost : juce::AudioProcessorEditor
{
    explicit AboutHost (NuvexAudioProcessor& p)
        : juce::AudioProcessorEditor (p), page (&services, p)
    {
        addAndMakeVisible (stage);
        addAndMakeVisible (page);
        setSize (800, 1000);
        stage.setBounds (0, 0, 800, 800);
        page.setBounds (0, 800, 800, 200);
    }

    NuvexTest::FakeEditorServices services;
    juce::Component stage;
    Nuvex::GlobalContent page;
};

TEST (GlobalActionsTest, About)
{
    NuvexTest::ScopedUiScale scale (1.0f);
    NuvexAudioProcessor processor;
    auto host = std::make_unique<AboutHost> (processor);
    host->addToDesktop (0);
    host->setVisible (true);
    auto& page = host->page;

    page.aboutButton.onClick();
    ASSERT_NE (page.aboutOverlay, nullptr);
    EXPECT_EQ (page.aboutOverlay->getParentComponent(), &host->stage);
    EXPECT_EQ (page.aboutOverlay->getBounds(), host->stage.getLocalBounds());
    EXPECT_TRUE (page.aboutOverlay->isShowing());
    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*host), "GlobalActionsTest_About");

    // A second call closes it, a third opens a fresh one.
    page.showAboutDialog();
    EXPECT_EQ (page.aboutOverlay, nullptr);
    EXPECT_EQ (host->stage.getNumChildComponents(), 0);
    page.showAboutDialog();
    ASSERT_NE (page.aboutOverlay, nullptr);

    // CLOSE deletes it on the next turn of the message loop, not during the click.
    juce::Component::SafePointer<juce::Component> overlay (page.aboutOverlay.get());
    page.aboutOverlay->closeButton.onClick();
    EXPECT_NE (overlay, nullptr);
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return overlay == nullptr; },
                                               1000));
    EXPECT_EQ (page.aboutOverlay, nullptr);

    // Escape only detaches it; the next call then opens a new one rather than closing.
    page.showAboutDialog();
    ASSERT_NE (page.aboutOverlay, nullptr);
    EXPECT_TRUE (page.aboutOverlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    page.showAboutDialog();
    ASSERT_NE (page.aboutOverlay, nullptr);
    EXPECT_TRUE (page.aboutOverlay->isShowing());

    // The page gone before the deletion's turn: nothing happens.
    page.aboutOverlay->closeButton.onClick();
    host->removeFromDesktop();
    host.reset();
    NuvexTest::pumpMessages (100);

    // Outside an editor the panel is made but not shown.
    NuvexTest::GlobalPageRig rig;
    rig.page->showAboutDialog();
    ASSERT_NE (rig.page->aboutOverlay, nullptr);
    EXPECT_EQ (rig.page->aboutOverlay->getParentComponent(), nullptr);
}
} // namespace
