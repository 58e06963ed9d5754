/*
 * Exercises the wave modulator's parameter panel through the shared panel fixture. It covers tempo
 * divisions shown as a timescale slider plus a sync combo, which rows show with tempo sync on or
 * off and where they sit, tooltips that follow the waveform, and sliders that clamp, reset and
 * show the live value. `addSource` creates a wave source and `showSource` builds the panel for it.
 * The remaining helpers find controls by their label text and drive them.
 */
#include "modulation/WaveModulator.h"
#include "modulation_ui/ParameterPanelFixture.h"
#include "modulation_ui/TempoDivisionText.h"
#include "ui/ModulatedSliderRig.h"
#include "ui/UiScale.h"

namespace
{
using Modulation::WaveModulator;
namespace ModulatorType = Modulation::ModulatorType;
namespace TempoDivision = ModulationUI::TempoDivision;

using WavePanelTest = NuvexTest::ParameterPanelFixture;
} // namespace

TEST_F (WavePanelTest, TempoDivisions)
{
    auto wave = addSource<WaveModulator> (ModulatorType::wave);
    wave->tempoSync = true;

    const struct
    {
        int stored, timescale, syncId;
    } shown[] = { { 14, 4, TempoDivision::standard }, { 12, 4, TempoDivision::triplet }, { 13, 4, TempoDivision::dotted }, { 0, 0, TempoDivision::triplet }, { 26, 8, TempoDivision::standard } };
    for (const auto& c : shown)
    {
        SCOPED_TRACE (c.stored);
        wave->tempoMultiplier = c.stored;
        showSource (*wave);
        auto& timescale = slider ("Timescale");
        EXPECT_EQ (timescale.getValue(), c.timescale);
        EXPECT_EQ (combo ("Sync").getSelectedId(), c.syncId);
        // Showing the source only reads the multiplier, so the stored value is unchanged.
        EXPECT_EQ ((int) wave->tempoMultiplier, c.stored);
    }

    wave->tempoMultiplier = 14;
    showSource (*wave);
    auto& timescale = slider ("Timescale");
    EXPECT_EQ (timescale.getTextFromValue (timescale.getValue()), "1/4");

    // Timescale 5 with standard sync stores 3 * 5 + 2 = 17; switching sync to triplet gives 15 and
    // to dotted gives 16, keeping the timescale.
    moveSlider (timescale, 5.0);
    EXPECT_EQ (timescale.getTextFromValue (timescale.getValue()), "1/2");
    EXPECT_EQ ((int) wave->tempoMultiplier, 17);
    choose (combo ("Sync"), TempoDivision::triplet);
    EXPECT_EQ ((int) wave->tempoMultiplier, 15);
    choose (combo ("Sync"), TempoDivision::dotted);
    EXPECT_EQ ((int) wave->tempoMultiplier, 16);

    // Text both ways through the slider, as a typed value goes.
    const char* const texts[] = { "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4" };
    // Indexes 0 to 8 map to "1/64" through "4", doubling per step.
    for (int t = 0; t < 9; ++t)
    {
        SCOPED_TRACE (texts[t]);
        EXPECT_EQ (timescale.getValueFromText (texts[t]), t);
        EXPECT_EQ (timescale.getTextFromValue (t), texts[t]);
    }
    // Any text outside the table, including a trailing space or an empty string, parses to index
    // 4, "1/4".
    for (const auto* other : { "1/3", "", "abc", "1/4 ", "8" })
    {
        SCOPED_TRACE (other);
        EXPECT_EQ (timescale.getValueFromText (other), 4.0);
    }
    // Indexes outside 0 to 8, huge values and NaN all print as "1/4".
    for (const double outside : { -3.0, 9.0, 1.0e300, std::numeric_limits<double>::quiet_NaN() })
        EXPECT_EQ (TempoDivision::timescaleText (outside), "1/4");

    // Negative stored indexes keep the sign of their remainder, which is then neither 0 nor 1.
    EXPECT_EQ (TempoDivision::syncIdOf (-1), TempoDivision::standard);
    EXPECT_EQ (TempoDivision::syncIdOf (-3), TempoDivision::triplet);
    EXPECT_EQ (TempoDivision::tempoMultiplierFor (4, 0), 14); // no selection counts as Standard
}

TEST_F (WavePanelTest, Visibility)
{
    auto wave = addSource<WaveModulator> (ModulatorType::wave);
    showSource (*wave);

    // Counts the rows whose label is visible, so hidden rows drop out.
    const auto countShown = [this]
    {
        int shownRows = 0;
        for (int i = 0; i < panel->getNumRows(); ++i)
            shownRows += panel->getRowLabel (i)->isVisible() ? 1 : 0;
        return shownRows;
    };

    // Free running: seven rows, Rate shown, the tempo rows hidden; Phase is the fourth shown row.
    EXPECT_EQ (countShown(), 7);
    EXPECT_TRUE (isRowShown ("Rate (Hz)"));
    EXPECT_FALSE (isRowShown ("Timescale"));
    EXPECT_FALSE (isRowShown ("Sync"));
    // Shown rows fill two columns at x 20 and 187.5, with rows 71.75 units apart: free running,
    // Phase as the fourth shown row sits at y 96.75 in the second column, and MIDI Retrigger, the
    // seventh, sits at y 240.25 in the first.
    EXPECT_EQ (labelBounds ("Phase"), Nuvex::scaledBounds (1.0f, 187.5f, 96.75f, 147.5f, 24.0f));
    EXPECT_EQ (labelBounds ("MIDI Retrigger"), Nuvex::scaledBounds (1.0f, 20.0f, 240.25f, 147.5f, 24.0f));

    toggle ("Tempo Sync").setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE ((bool) wave->tempoSync);
    // Sync adds Timescale and Sync and hides Rate, a net gain of one row, which moves Phase to
    // fifth (first column, y 168.5) and MIDI Retrigger to eighth (second column).
    EXPECT_EQ (countShown(), 8);
    EXPECT_FALSE (isRowShown ("Rate (Hz)"));
    EXPECT_TRUE (isRowShown ("Timescale"));
    EXPECT_TRUE (isRowShown ("Sync"));
    EXPECT_EQ (labelBounds ("Timescale"), Nuvex::scaledBounds (1.0f, 20.0f, 96.75f, 147.5f, 24.0f));
    EXPECT_EQ (labelBounds ("Phase"), Nuvex::scaledBounds (1.0f, 20.0f, 168.5f, 147.5f, 24.0f));
    EXPECT_EQ (labelBounds ("MIDI Retrigger"), Nuvex::scaledBounds (1.0f, 187.5f, 240.25f, 147.5f, 24.0f));

    // The control sits 28 units under its label.
    const auto phaseRow = panel->findRow ("Phase");
    // The label's top of 168.5 plus 28 gives the control's top of 196.5, with a height of 30.
    EXPECT_EQ (panel->getRowControl (phaseRow)->getBoundsInParent(), Nuvex::scaledBounds (1.0f, 20.0f, 196.5f, 147.5f, 30.0f));
    EXPECT_EQ (panel->getRowControl (phaseRow)->getPosition(), juce::Point<int>()); // placed by its transform

    // Square changes the Tension tooltip to the pulse text, any other shape restores it.
    const juce::String bulge ("Bulges the waveform upward (+) or downward (-) in amplitude");
    EXPECT_EQ (slider ("Tension").getTooltip(), bulge);
    // Combo id 4 selects the square waveform; id 2 selects another shape and brings back the bulge
    // text.
    choose (combo ("Waveform"), 4);
    EXPECT_EQ ((int) wave->waveform, WaveModulator::square);
    EXPECT_EQ (slider ("Tension").getTooltip(), "Slopes each pulse's sustain (+ = decay toward zero, - = build up). Vertical edges stay sharp.");
    EXPECT_EQ (combo ("Waveform").getTooltip(), "Instant on/off switching between min and max values");
    choose (combo ("Waveform"), 2);
    EXPECT_EQ (slider ("Tension").getTooltip(), bulge);

    toggle ("Tempo Sync").setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (countShown(), 7);
    EXPECT_TRUE (isRowShown ("Rate (Hz)"));

    toggle ("MIDI Retrigger").setToggleState (true, juce::sendNotificationSync);
    // The toggle stores retrigger mode 1 in the source.
    EXPECT_EQ ((int) wave->retriggerMode, 1);
}

TEST_F (WavePanelTest, SlidersWriteClampedAndReset)
{
    auto wave = addSource<WaveModulator> (ModulatorType::wave);
    showSource (*wave);

    const struct
    {
        const char* label;
        double moveTo;
        float stored;
        double resetTo;
    } cases[] = { { "Rate (Hz)", 50.0, 20.0f, 1.0 }, { "Phase", 0.4, 0.4f, 0.0 }, { "Tension", -3.0, -1.0f, 0.0 }, { "Skew", 0.7, 0.7f, 0.0 } };
    const auto stored = [&wave] (const juce::String& label) -> float
    {
        if (label == "Rate (Hz)")
            return wave->rateHz;
        if (label == "Phase")
            return wave->phaseOffset;
        if (label == "Tension")
            return wave->tension;
        return wave->skew;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto& target = slider (c.label);
        moveSlider (target, c.moveTo);
        EXPECT_FLOAT_EQ (stored (c.label), c.stored);
        EXPECT_TRUE (target.hasDefaultValue);
        EXPECT_EQ (target.defaultValue, c.resetTo);
        EXPECT_TRUE ((bool) target.modulatedValueProvider);
    }

    // The live value shown is the source's value in effect.
    wave->effectiveRateHz = 7.5f;
    EXPECT_FLOAT_EQ (slider ("Rate (Hz)").modulatedValueProvider(), 7.5f);
    // Timescale alone has no reset value, and the Tension and Skew sliders carry lower-case
    // component names.
    EXPECT_FALSE (slider ("Timescale").hasDefaultValue);
    EXPECT_EQ (slider ("Tension").getName(), "tension");
    EXPECT_EQ (slider ("Skew").getName(), "skew");
}

TEST_F (WavePanelTest, TimescaleHasNoReset)
{
    auto wave = addSource<WaveModulator> (ModulatorType::wave);
    wave->tempoSync = true;
    // 20 = 3 * 6 + 2, timescale 6 with standard sync.
    wave->tempoMultiplier = 20;
    showSource (*wave);

    NuvexTest::ManualClock clock;
    auto& timescale = slider ("Timescale");
    // The injected clock places the second click 100 ms after the first; with no default to reset
    // to, the value stays at 6 and the multiplier at 20.
    timescale.millisecondClock = clock.function();
    NuvexTest::clickSlider (timescale, 10.0f, 10.0f);
    clock.now += 100;
    NuvexTest::clickSlider (timescale, 10.0f, 10.0f);
    EXPECT_EQ (timescale.getValue(), 6.0);
    EXPECT_EQ ((int) wave->tempoMultiplier, 20);
}
