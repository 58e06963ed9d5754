/*
 * Exercises the global settings page through a rig that owns a processor, a window and the page.
 * The tests cover the bindings of sliders, toggles and the oversampling combo in both directions,
 * and the EQ poll timer that runs only while the page is visible. They also cover layout and hit
 * testing at two UI scales, the rule by which the EQ area grows, colour changes held back while
 * the page is hidden, screenshots taken in a full editor, and a page too short to draw. Each test
 * builds its own rig, so no parameter or colour state carries from one test to the next.
 */
#include "editor/EditorLayout.h"
#include "editor/support/EditorRig.h"
#include "editor/support/MessagePump.h"
#include "editor/support/Screenshots.h"
#include "editor/support/SyntheticMouse.h"
#include "panels/GlobalContent.h"
#include "panels/GlobalContentLayout.h"
#include "panels/support/GlobalPageRig.h"
#include "panels/support/GroupPageRig.h"
#include "ui/TabManager.h"
#include "ui/UiScale.h"

#include <gtest/gtest.h>

namespace
{
using NuvexTest::parameterValue;
using NuvexTest::setParameter;

// Each bound slider must carry its parameter's ID and pointer, follow a write made on the
// processor side, and write back when it is moved from the UI.
TEST (GlobalPageTest, Bindings)
{
    NuvexTest::GlobalPageRig rig;
    auto& page = *rig.page;
    auto& processor = rig.processor;

    // The twelve EQ sliders run low, mid, high, with gain, frequency, Q and pre/post for each
    // band, so index 5 is the mid frequency and index 6 the mid Q.
    const std::pair<juce::Slider*, const char*> sliders[] {
        { &page.inputGainSlider, "inputGain" }, { &page.sideGainSlider, "msSideGain" }, { &page.masterGainSlider, "masterGain" }, { &page.masterMixSlider, "masterMix" }, { &page.colourSlider, "globalHue" }, { &page.eqSliders[0], "globalEqLowGain" }, { &page.eqSliders[1], "globalEqLowFreq" }, { &page.eqSliders[2], "globalEqLowQ" }, { &page.eqSliders[3], "globalEqLowPrePost" }, { &page.eqSliders[4], "globalEqMidGain" }, { &page.eqSliders[5], "globalEqMidFreq" }, { &page.eqSliders[6], "globalEqMidQ" }, { &page.eqSliders[7], "globalEqMidPrePost" }, { &page.eqSliders[8], "globalEqHighGain" }, { &page.eqSliders[9], "globalEqHighFreq" }, { &page.eqSliders[10], "globalEqHighQ" }, { &page.eqSliders[11], "globalEqHighPrePost" }
    };
    for (auto [slider, id] : sliders)
    {
        SCOPED_TRACE (id);
        auto& parameter = NuvexTest::parameterOf (processor, id);
        const auto range = parameter.getNormalisableRange();
        EXPECT_EQ (static_cast<Nuvex::ModulatedSlider*> (slider)->getParameterID(), id);
        EXPECT_EQ (static_cast<Nuvex::ModulatedSlider*> (slider)->parameter, &parameter);

        // Both test values are taken from the normalised range and snapped, so they are legal even
        // for stepped parameters and differ from each other. The tolerance is 0.1% of the span:
        // for a range of 0 to 100 it allows 0.1.
        const float followed = range.snapToLegalValue (range.convertFrom0to1 (0.3f));
        setParameter (processor, id, followed);
        EXPECT_NEAR (slider->getValue(), followed, 1e-3 * (range.end - range.start));

        const float written = range.snapToLegalValue (range.convertFrom0to1 (0.8f));
        // A synchronous notification makes the attachment write the parameter before the check,
        // with no message pump needed.
        slider->setValue (written, juce::sendNotificationSync);
        EXPECT_NEAR (parameterValue (processor, id), written, 1e-3 * (range.end - range.start));
    }
    // The attachment replaced the page's range with the parameter's.
    EXPECT_EQ (page.masterMixSlider.getInterval(), (double) NuvexTest::parameterOf (processor, "masterMix").getNormalisableRange().interval);

    const std::pair<juce::ToggleButton*, const char*> toggles[] {
        { &page.autoGainToggle, "gainMatch" }, { &page.equalPowerToggle, "gridBlendMode" }, { &page.stereoGenToggle, "stereoGen" }, { &page.manualSoloToggle, "manualSolo" }
    };
    for (auto [toggle, id] : toggles)
    {
        SCOPED_TRACE (id);
        for (bool on : { true, false })
        {
            // The processor side drives the toggle on and then off, and the toggle must show each
            // state.
            setParameter (processor, id, on ? 1.0f : 0.0f);
            EXPECT_EQ (toggle->getToggleState(), on);
        }
        // The loop ends by switching every bound toggle on from the UI, which is why stereoGen is
        // still on below.
        toggle->setToggleState (true, juce::sendNotificationSync);
        EXPECT_EQ (parameterValue (processor, id), 1.0f);
    }
    EXPECT_TRUE (page.stereoGenToggle.getToggleState());
    EXPECT_TRUE (page.tipsToggle.getToggleState()); // not bound: on in every new page

    // Choice i shows item id i + 1, both ways.
    ASSERT_EQ (page.oversamplingCombo.getNumItems(), 5);
    // The combo's item IDs are choice + 1 because JUCE reserves ID 0 for no selection. For
    // example, choice 3 shows ID 4 with the text "8x".
    for (int choice = 0; choice < 5; ++choice)
    {
        setParameter (processor, "oversamplingQuality", (float) choice);
        EXPECT_EQ (page.oversamplingCombo.getSelectedId(), choice + 1);
        EXPECT_EQ (page.oversamplingCombo.getText(), juce::StringArray ({ "1x", "2x", "4x", "8x", "16x" })[choice]);
    }
    // Selecting ID 2 ("2x") must write choice 1.
    page.oversamplingCombo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ ((int) parameterValue (processor, "oversamplingQuality"), 1);
}

TEST (GlobalPageTest, EqTimer)
{
    NuvexTest::GlobalPageRig rig;
    auto& page = *rig.page;
    auto& processor = rig.processor;
    // Watch the poll alone: the hidden slider's own path into the view is cut.
    for (auto& slider : page.eqSliders)
        slider.onValueChange = nullptr;

    // While the page is hidden the timer is stopped, so the new mid frequency never reaches the
    // view and it keeps 1000 even after the messages are pumped.
    page.setVisible (false);
    EXPECT_FALSE (page.isEqTimerRunning());
    setParameter (processor, "globalEqMidFreq", 2500.0f);
    NuvexTest::pumpMessages (100);
    EXPECT_EQ (page.eqView.getFrequency (1), 1000.0f);

    page.setVisible (true);
    EXPECT_TRUE (page.isEqTimerRunning());
    // Shown again, the timer restarts, and the poll must deliver 2500 to the view's mid band
    // within the wait limit.
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return page.eqView.getFrequency (1) == 2500.0f; },
                                               1000));
    // Index 4 of lastEqValues holds the mid frequency, so this cache does not use the slider
    // array's order.
    EXPECT_EQ (page.lastEqValues[4], 2500.0f);

    // A move of 1e-4 or less is not pushed.
    page.lastEqValues[4] = 2500.0f - 0.5e-4f;
    page.eqView.setMidFrequency (3000.0f);
    page.pollEqValues();
    EXPECT_EQ (page.lastEqValues[4], 2500.0f - 0.5e-4f);
    EXPECT_EQ (page.eqView.getFrequency (1), 3000.0f);

    // Pre/post shares are not polled.
    setParameter (processor, "globalEqMidPrePost", 0.9f);
    page.pollEqValues();
    EXPECT_EQ (page.eqView.getPrePost (1), 0.5f);

    // With its own path the hidden slider carries host changes to the view at once.
    NuvexTest::GlobalPageRig fresh;
    setParameter (fresh.processor, "globalEqHighGain", -7.0f);
    EXPECT_NEAR (fresh.page->eqView.getGain (2), -7.0f, 0.05f);
    setParameter (fresh.processor, "globalEqLowPrePost", 0.25f);
    EXPECT_NEAR (fresh.page->eqView.getPrePost (0), 0.25f, 0.01f);
}

TEST (GlobalPageTest, LayoutAndHits)
{
    for (float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        // The window height scales with the UI, so the page has the same 600-unit design height at
        // both scales.
        NuvexTest::GlobalPageRig rig (scale, juce::roundToInt (600.0f * scale));
        auto& page = *rig.page;
        page.resized();

        // The Input Gain slider sits at (238.75, 48) units through a translation.
        const auto area = Nuvex::scaledBounds (scale, 238.75f, 48.0f, 150.0f, 30.0f);
        EXPECT_EQ (page.inputGainSlider.getBoundsInParent(), area);
        // The slider is placed by a transform, so its own position stays at the origin while its
        // bounds in the parent carry the offset. Hit testing must use the transformed area.
        EXPECT_EQ (page.inputGainSlider.getPosition(), juce::Point<int>());
        EXPECT_TRUE (page.isOverControl (area.getCentre()));
        EXPECT_FALSE (page.isOverControl ({ 2, 2 })); // where the untranslated bounds would be
        EXPECT_FALSE (page.isOverControl (Nuvex::scaledBounds (scale, 67.5f, 48.0f, 150.0f, 30.0f).getCentre())); // a toggle

        // About is 30 + 3s units high, the others 30.
        EXPECT_EQ (page.aboutButton.getHeight(), Nuvex::scaledBounds (scale, 581.25f, 184.0f, 150.0f, 30.0f + 3.0f * scale).getHeight());
        EXPECT_GT (page.aboutButton.getHeight(), page.colourSlider.getHeight());

        // At a standard height the EQ view is 240 units high.
        EXPECT_EQ (page.eqView.getBoundsInParent(), Nuvex::scaledBounds (scale, 67.5f, 234.0f, 665.0f, 240.0f));
    }

    NuvexTest::GlobalPageRig rig;
    auto& page = *rig.page;

    // It grows once half the room below the controls (less 120 units) exceeds 240.
    EXPECT_EQ (Nuvex::GlobalLayout::eqArea (834.0f, 1.0f).getHeight(), 240.0f);
    EXPECT_EQ (Nuvex::GlobalLayout::eqArea (900.0f, 1.0f).getHeight(), 273.0f);
    EXPECT_EQ (Nuvex::GlobalLayout::eqArea (1350.0f, 1.5f).getHeight(), 273.0f);
    page.setSize (800, 1000);
    EXPECT_EQ (page.eqView.getHeight(), 323);

    // The EQ sliders never show or take an area, through any number of layouts, and still follow.
    page.setSize (800, 500);
    page.resized();
    for (auto& slider : page.eqSliders)
    {
        EXPECT_FALSE (slider.isVisible());
        EXPECT_TRUE (slider.getBoundsInParent().isEmpty());
    }
    EXPECT_FALSE (page.isOverControl ({ 0, 0 }));
    setParameter (rig.processor, "globalEqMidQ", 4.0f);
    EXPECT_NEAR (page.eqSliders[6].getValue(), 4.0f, 1e-3);

    // A press on the page closes an open group menu and takes keyboard focus away; a press over
    // a slider keeps it.
    juce::Component menu;
    rig.services.openMenu = &menu;
    juce::TextEditor focusHolder;
    rig.window.addAndMakeVisible (focusHolder);
    focusHolder.setBounds (0, 580, 100, 20);
    focusHolder.grabKeyboardFocus();
    const bool focusable = focusHolder.hasKeyboardFocus (false);
    const auto centre = page.inputGainSlider.getBoundsInParent().getCentre().toFloat();
    page.mouseDown (NuvexTest::pressEventAt (page, centre));
    EXPECT_EQ (rig.services.dismissCount, 1);
    // The focus checks run only if the text editor could actually take focus in this environment.
    if (focusable)
    {
        EXPECT_TRUE (focusHolder.hasKeyboardFocus (false));
        page.mouseDown (NuvexTest::pressEventAt (page, { 20.0f, 20.0f }));
        // A press on empty page space drops the text editor's focus, whereas the earlier press
        // over the slider left it in place.
        EXPECT_FALSE (focusHolder.hasKeyboardFocus (false));
    }
}

TEST (GlobalPageTest, Colours)
{
    NuvexTest::GlobalPageRig rig;
    auto& page = *rig.page;
    auto& colours = rig.processor.colorManager;
    // The Colour slider took the hue parameter into the colour model as the page was built.
    EXPECT_EQ (colours.getGlobalHue(), NuvexTest::parameterValue (rig.processor, "globalHue"));
    // Pushing listeners sets the page's look-and-feel accent to the current global colour.
    colours.notifyListenersIfChanged();
    EXPECT_EQ (page.lookAndFeel->accentColour, colours.getGlobalColor());

    // While hidden a change is only flagged; shown again it is applied once.
    page.setVisible (false);
    // The hue moves while the page is hidden, so the page only sets coloursPending and keeps its
    // old accent.
    colours.setGlobalHue (40.0f);
    colours.notifyListenersIfChanged();
    EXPECT_TRUE (page.coloursPending);
    EXPECT_NE (page.lookAndFeel->accentColour, colours.getGlobalColor());
    // Becoming visible applies the pending colours once: the accent and the EQ view's mid band
    // take the new global colour, and the flag clears.
    page.setVisible (true);
    EXPECT_FALSE (page.coloursPending);
    EXPECT_EQ (page.lookAndFeel->accentColour, colours.getGlobalColor());
    EXPECT_EQ (page.eqView.getBandColour (1), colours.getGlobalColor());
}

// Builds a full editor in the tall layout, shows the global tab and applies the given parameters.
// It then waits for the EQ view to stop animating, pumps 50 more, and saves a screenshot. The
// isShowing assertion stops a hidden page from being captured.
void shootPage (const char* name, const std::function<void (NuvexAudioProcessor&)>& set)
{
    NuvexTest::EditorRig rig (EditorLayout::tall);
    rig.showTab (TabManager::globalTab);
    set (rig.processor());
    auto& page = rig.shelf().globalContent;
    ASSERT_TRUE (page.isShowing());
    NuvexTest::EditorRig::pumpUntil ([&]
                                     { return ! page.eqView.isAnimating(); },
                                     2000);
    rig.pump (50);
    EXPECT_TRUE (rig.screenshot (name).isValid());
}

TEST (GlobalPageTest, Screenshots)
{
    shootPage ("GlobalPageTest_Screenshots_boosted", [] (NuvexAudioProcessor& p)
               {
                   setParameter (p, "globalEqMidGain", 9.0f);
                   setParameter (p, "globalEqMidFreq", 1200.0f);
                   setParameter (p, "globalEqMidQ", 1.5f); });
    shootPage ("GlobalPageTest_Screenshots_cut", [] (NuvexAudioProcessor& p)
               {
                   setParameter (p, "globalEqLowGain", -8.0f);
                   setParameter (p, "globalEqLowFreq", 150.0f);
                   setParameter (p, "stereoGen", 1.0f); });
}

// Without a panel height the page draws nothing.
TEST (GlobalPageTest, ShortPage)
{
    // A height of 12 leaves no panel height. With the window made non-opaque, every sampled pixel
    // (every seventh column, all rows) must stay fully transparent.
    NuvexTest::GlobalPageRig rig (1.0f, 12);
    rig.window.setOpaque (false);
    const auto image = rig.page->createComponentSnapshot (rig.page->getLocalBounds(), false, 1.0f);
    for (int x = 0; x < image.getWidth(); x += 7)
        for (int y = 0; y < image.getHeight(); ++y)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
}
} // namespace
