/*
 * Runs GroupPanel against a real NuvexAudioProcessor. It checks slider and filter-combo
 * attachments, algorithm combos that follow parameter writes from other threads through the
 * message loop, the resonance label by filter type, placement from computeGroupPanelLayout, and
 * screenshots at two UI scales. The page's group index is zero-based while parameter ids are
 * one-based, so index 2 drives "group3" ids. Tests that wait on the page pump the message queue
 * through pumpUntil instead of sleeping.
 */
#include "panels/GroupPanel.h"
#include "editor/support/FakeEditorServices.h"
#include "editor/support/MessagePump.h"
#include "editor/support/ScaledParent.h"
#include "editor/support/Screenshots.h"
#include "panels/AlgorithmTables.h"
#include "panels/FilterTypeTables.h"
#include "panels/GroupPanelLayout.h"
#include "panels/support/GroupPageRig.h"
#include "processor/NuvexAudioProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using Nuvex::GroupPanel;
using NuvexTest::parameterValue;
using NuvexTest::setParameter;

// These algorithm codes are written as distortion parameter values. A combo item's id is its code
// + 1, and bypassCode has no item of its own.
constexpr int bypassCode = 1535;
constexpr int tanhClip = 0x101;
constexpr int sineFold = 0x000;
constexpr int serge = 0x004;

// Pumps messages until done returns true or the 2000 limit runs out; callers assert on the result.
bool pumpUntil (const std::function<bool()>& done) { return NuvexTest::pumpMessagesUntil (done, 2000); }

TEST (GroupPanelTest, Bindings)
{
    NuvexAudioProcessor processor;
    processor.colorManager.setGroupHue (2, 130.0f);
    GroupPanel page (nullptr, &processor, 2);
    page.updateGroupColor();

    // Each slider carries its parameter of group 3 and follows and writes it.
    const std::pair<Nuvex::ModulatedSlider*, const char*> bound[] {
        { &page.unitX.drive, "group3FoldAmount" }, { &page.unitY.drive, "group3ClipAmount" }, { &page.bias, "group3Bias" }, { &page.pan, "group3Pan" }, { &page.mix, "group3_mix" }, { &page.gain, "group3_gain" }, { &page.freq, "group3_filter_freq" }, { &page.res, "group3_filter_resonance" }, { &page.stage, "group3_filter_stage" }
    };
    for (auto [slider, id] : bound)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (slider->getParameterID(), id);
        ASSERT_NE (slider->parameter, nullptr);
        EXPECT_EQ (slider->parameter->getParameterID(), id);
        EXPECT_EQ (slider->groupIndex, 2);
        EXPECT_EQ (slider->matrix, &processor.modulationMatrix);

        auto& parameter = NuvexTest::parameterOf (processor, id);
        const auto range = parameter.getNormalisableRange();
        // Writes the value at 30% of the range and expects the slider to show it snapped to a
        // legal value, within a thousandth of the span. Stepped parameters such as the filter
        // stage need that snap.
        const float target = range.convertFrom0to1 (0.3f);
        setParameter (processor, id, target);
        EXPECT_NEAR (slider->getValue(), range.snapToLegalValue (target), 1e-3 * (range.end - range.start));

        // The reverse direction: a synchronous slider change must reach the parameter.
        const float written = range.snapToLegalValue (range.convertFrom0to1 (0.7f));
        slider->setValue (written, juce::sendNotificationSync);
        EXPECT_NEAR (parameterValue (processor, id), written, 1e-3 * (range.end - range.start));
    }

    // The filter combo writes and follows "group3_filter_type".
    page.filterCombo.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ ((int) parameterValue (processor, "group3_filter_type"), 4);
    setParameter (processor, "group3_filter_type", 2.0f);
    EXPECT_EQ (page.filterCombo.getSelectedId(), 3);
    EXPECT_EQ (page.filterView.getFilterType(), 2);

    // It listens to its own group's algorithms only.
    setParameter (processor, "group1DistortionX", (float) serge);
    setParameter (processor, "group3DistortionX", (float) tanhClip);
    setParameter (processor, "group3DistortionY", (float) sineFold);
    EXPECT_TRUE (pumpUntil ([&]
                            { return page.unitX.combo.getText() == Nuvex::getAlgorithmName (tanhClip)
                                     && page.unitY.combo.getText() == Nuvex::getAlgorithmName (sineFold); }));
    EXPECT_EQ (page.unitX.view.getAlgorithm(), tanhClip);

    // Coloured with group 3's colour.
    const auto colour = processor.colorManager.getGroupColor (2);
    ASSERT_NE (colour, processor.colorManager.getGroupColor (0));
    for (auto* combo : { &page.unitX.combo, &page.unitY.combo, &page.filterCombo })
    {
        EXPECT_EQ (combo->findColour (juce::ComboBox::textColourId), colour);
        EXPECT_EQ (combo->findColour (juce::ComboBox::arrowColourId), colour);
    }
    // The sliders' look-and-feel must be a NuvexLookAndFeel whose accent is the group colour.
    auto* lookAndFeel = dynamic_cast<NuvexLookAndFeel*> (&page.bias.getLookAndFeel());
    ASSERT_NE (lookAndFeel, nullptr);
    EXPECT_EQ (lookAndFeel->accentColour, colour);
    EXPECT_EQ (page.unitX.view.getGroupIndex(), 2);
    EXPECT_EQ (page.filterView.getGroupIndex(), 2);
}

TEST (GroupPanelTest, ThreadedAlgorithmChange)
{
    NuvexAudioProcessor processor;
    setParameter (processor, "group1DistortionX", (float) sineFold);
    GroupPanel page (nullptr, &processor, 0);
    const auto before = page.unitX.combo.getText();
    ASSERT_EQ (before, Nuvex::getAlgorithmName (sineFold));

    // The write runs on a second thread that is joined before the checks, so it has finished. The
    // page must still show the old algorithm until the message loop runs.
    std::thread automation ([&]
                            { setParameter (processor, "group1DistortionX", (float) tanhClip); });
    automation.join();

    // Nothing of the page moved on the automation thread.
    EXPECT_EQ (page.unitX.combo.getText(), before);
    EXPECT_EQ (page.unitX.view.getAlgorithm(), sineFold);

    EXPECT_TRUE (pumpUntil ([&]
                            { return page.unitX.combo.getText() == Nuvex::getAlgorithmName (tanhClip); }));
    // Once updated, the tooltip is the algorithm's description and the selected id is code + 1.
    EXPECT_EQ (page.unitX.combo.getTooltip(), juce::String::fromUTF8 (Nuvex::getAlgorithmDescription (tanhClip)));
    EXPECT_EQ (page.unitX.combo.getSelectedId(), tanhClip + 1);
    EXPECT_EQ (page.unitX.view.getAlgorithm(), tanhClip);

    // Two changes before the update runs: the last one shows.
    std::thread twice ([&]
                       {
                           setParameter (processor, "group1DistortionX", (float) serge);
                           setParameter (processor, "group1DistortionX", (float) bypassCode); });
    twice.join();
    EXPECT_TRUE (pumpUntil ([&]
                            { return page.unitX.combo.getText() == "Bypass"; }));
    NuvexTest::pumpMessages (50);
    EXPECT_EQ (page.unitX.combo.getText(), "Bypass");
    EXPECT_EQ (page.unitX.view.getAlgorithm(), bypassCode);
}

TEST (GroupPanelTest, AlgorithmTexts)
{
    NuvexAudioProcessor processor;
    // The page is built with the Y algorithm already at bypass, which has no combo item.
    setParameter (processor, "group1DistortionY", (float) bypassCode);
    GroupPanel page (nullptr, &processor, 0);
    auto& combo = page.unitY.combo;

    // Bypass has no item: nothing to select at construction.
    EXPECT_EQ (combo.getSelectedId(), 0);
    EXPECT_EQ (combo.getText(), "");

    // Going through serge first makes the return to bypass a real change that the page's listener
    // hears.
    setParameter (processor, "group1DistortionY", (float) serge);
    setParameter (processor, "group1DistortionY", (float) bypassCode);
    EXPECT_TRUE (pumpUntil ([&]
                            { return combo.getText() == "Bypass"; }));
    EXPECT_EQ (combo.getTooltip(), juce::String::fromUTF8 (Nuvex::getAlgorithmDescription (bypassCode)));
    EXPECT_FALSE (combo.getTooltip().isEmpty());

    // A code outside the table: a made-up name and no tooltip.
    setParameter (processor, "group1DistortionY", 100.0f);
    EXPECT_TRUE (pumpUntil ([&]
                            { return combo.getText() == "Algorithm 100"; }));
    EXPECT_EQ (combo.getTooltip(), "");
    EXPECT_EQ (page.unitY.view.getAlgorithm(), 100);

    // Choosing what the parameter already holds (the page has not caught up yet): no write,
    // but text, tooltip and view are set again.
    setParameter (processor, "group1DistortionY", (float) tanhClip);
    // Counts the parameter's value changes from here on, so the next two steps show zero writes
    // and then one.
    NuvexTest::ValueChangeRecorder recorder (NuvexTest::parameterOf (processor, "group1DistortionY"));
    combo.setSelectedId (tanhClip + 1, juce::sendNotificationSync);
    EXPECT_EQ (recorder.changes, 0);
    EXPECT_EQ (combo.getText(), Nuvex::getAlgorithmName (tanhClip));
    EXPECT_EQ (combo.getTooltip(), juce::String::fromUTF8 (Nuvex::getAlgorithmDescription (tanhClip)));
    EXPECT_EQ (page.unitY.view.getAlgorithm(), tanhClip);

    // A new choice writes once; id 0 does nothing.
    combo.setSelectedId (serge + 1, juce::sendNotificationSync);
    EXPECT_EQ (recorder.changes, 1);
    EXPECT_EQ ((int) parameterValue (processor, "group1DistortionY"), serge);
    // Id 0 clears the selection; it writes nothing and leaves the view on serge.
    combo.setSelectedId (0, juce::sendNotificationSync);
    EXPECT_EQ (recorder.changes, 1);
    EXPECT_EQ (page.unitY.view.getAlgorithm(), serge);
}

TEST (GroupPanelTest, ResonanceLabel)
{
    // A fresh processor and page for each type, so the first check reads what the constructor took
    // from the parameter. Combo ids 12 and up get the DEPTH label.
    for (int id = 1; id <= Nuvex::filterTypeItemCount; ++id)
    {
        SCOPED_TRACE (id);
        const juce::String expected = id >= 12 ? "DEPTH" : "RES";
        NuvexAudioProcessor processor;
        setParameter (processor, "group1_filter_type", (float) (id - 1));
        GroupPanel page (nullptr, &processor, 0);
        EXPECT_EQ (page.resLabel.getText(), expected);
        EXPECT_EQ (page.filterView.getFilterType(), id - 1);
        EXPECT_EQ (page.filterCombo.getTooltip(), juce::String::fromUTF8 (Nuvex::getFilterTypeDescription (id)));

        // Laying out the page must not reset the label.
        page.setSize (710, 442);
        EXPECT_EQ (page.resLabel.getText(), expected);

        // Following the choice of the other kind and back.
        const int other = id >= 12 ? 2 : 13;
        page.filterCombo.setSelectedId (other, juce::sendNotificationSync);
        EXPECT_EQ (page.resLabel.getText(), other >= 12 ? "DEPTH" : "RES");
        page.filterCombo.setSelectedId (id, juce::sendNotificationSync);
        EXPECT_EQ (page.resLabel.getText(), expected);
        page.resized();
        EXPECT_EQ (page.resLabel.getText(), expected);
    }
}

TEST (GroupPanelLayoutTest, WorkedExample)
{
    // At 710 × 442 the section heights are 100, 140 and 83. The global section starts at 442 − 83
    // = 359 and reaches the bottom.
    const auto l = Nuvex::computeGroupPanelLayout (710.0f, 442.0f);
    EXPECT_FLOAT_EQ (l.hA, 100.0f);
    EXPECT_FLOAT_EQ (l.hB, 140.0f);
    EXPECT_FLOAT_EQ (l.hG, 83.0f);
    EXPECT_FLOAT_EQ (l.controlWidth, 248.0f);
    EXPECT_FLOAT_EQ (l.viewX, 510.0f);
    // Rows step by 30. Unit X rows are at 22 and 52. Unit Y rows sit 26 below its top of 104, at
    // 130 and 160. Filter rows sit 16 below 212, at 228 through 318.
    EXPECT_FLOAT_EQ (l.unitXRows[0], 22.0f);
    EXPECT_FLOAT_EQ (l.unitXRows[1], 52.0f);
    EXPECT_FLOAT_EQ (l.unitYTop, 104.0f);
    EXPECT_FLOAT_EQ (l.unitYHeight, 108.0f);
    EXPECT_FLOAT_EQ (l.unitYRows[0], 130.0f);
    EXPECT_FLOAT_EQ (l.unitYRows[1], 160.0f);
    EXPECT_FLOAT_EQ (l.filtersTop, 212.0f);
    EXPECT_FLOAT_EQ (l.filtersHeight, 148.0f);
    const float filterRows[] { 228.0f, 258.0f, 288.0f, 318.0f };
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (l.filterRows[(size_t) i], filterRows[i]);
    EXPECT_FLOAT_EQ (l.globalTop, 359.0f);
    EXPECT_FLOAT_EQ (l.globalTop + l.globalHeight, 442.0f);
    EXPECT_FLOAT_EQ (l.globalRows[0], 372.5f);
    EXPECT_FLOAT_EQ (l.globalRows[1], 402.5f);
    EXPECT_FLOAT_EQ (l.globalColumnWidth, 273.5f);
    // The last divider is 212 + 148 = 360, one below the global top of 359.
    EXPECT_FLOAT_EQ (l.dividers[0], 104.0f);
    EXPECT_FLOAT_EQ (l.dividers[1], 212.0f);
    EXPECT_FLOAT_EQ (l.dividers[2], 360.0f);

    // The page places its parts by it, each edge rounded.
    NuvexAudioProcessor processor;
    GroupPanel page (nullptr, &processor, 0);
    // Fractional edges are rounded. The global row at 372.5 puts bias at 373, and gain's 402.5 to
    // 432.5 becomes 403 to 433.
    page.setSize (710, 442);
    EXPECT_EQ (page.unitX.combo.getBoundsInParent(), juce::Rectangle<int> (247, 22, 248, 30));
    EXPECT_EQ (page.stage.getBoundsInParent(), juce::Rectangle<int> (247, 318, 248, 30));
    EXPECT_EQ (page.bias.getBoundsInParent(), juce::Rectangle<int> (239, 373, 190, 30));
    EXPECT_EQ (page.gain.getBoundsInParent(), juce::Rectangle<int>::leftTopRightBottom (513, 403, 702, 433));
    EXPECT_EQ (page.filterView.getBoundsInParent(), juce::Rectangle<int> (510, 215, 197, 142));
    EXPECT_EQ (page.globalSection.getBoundsInParent(), juce::Rectangle<int> (0, 359, 142, 83));
    EXPECT_EQ (page.getDividers()[2], 360.0f);
    EXPECT_EQ (page.freqLabel.getText(), "FREQ");
}

// The page draws no background of its own: shown here on the shelf's panel colour.
class ShelfBackdrop : public juce::Component
{
public:
    // Fills the backdrop with a vertical gradient between two panel shades over its current
    // height.
    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff222630), 0.0f, juce::Colour (0xff1f232c), (float) getHeight()));
        g.fillAll();
    }
};

TEST (GroupPanelTest, Screenshot)
{
    // At 1.5 the backdrop and page are round(710 · 1.5) × round(442 · 1.5) = 1065 × 663.
    for (const float uiScale : { 1.0f, 1.5f })
    {
        NuvexAudioProcessor processor;
        setParameter (processor, "group3DistortionX", (float) serge);
        setParameter (processor, "group3DistortionY", (float) tanhClip);
        setParameter (processor, "group3FoldAmount", 0.6f);
        setParameter (processor, "group3_filter_type", 2.0f);
        ShelfBackdrop backdrop;
        NuvexTest::ScaledParent editorScale (uiScale, backdrop);
        GroupPanel page (nullptr, &processor, 2);
        page.scale = uiScale;
        page.updateGroupColor();
        backdrop.addAndMakeVisible (page);
        backdrop.setSize (juce::roundToInt (710 * uiScale), juce::roundToInt (442 * uiScale));
        page.setSize (backdrop.getWidth(), backdrop.getHeight());

        const auto image = NuvexTest::snapshotOf (backdrop);
        NuvexTest::writeScreenshot (image, "GroupPanelTest_Screenshot_group3_scale" + juce::String (uiScale, 1));

        // The section divider lines are drawn where the layout put them.
        const int y = (int) std::floor (page.getDividers()[0] * uiScale);
        EXPECT_EQ (NuvexTest::pixelAt (image, 20, y), juce::Colour (0xff1a1a1a));
    }
}
} // namespace
