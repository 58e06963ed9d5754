// The rows of a wave (LFO) source.

#include "modulation/WaveModulator.h"
#include "modulation_ui/ParameterListComponent.h"
#include "modulation_ui/TempoDivisionText.h"

namespace ModulationUI
{
namespace
{
    // Rows in creation order.
    enum WaveRow : int
    {
        // updateWaveVisibility and getRowControl address rows by these numbers, so any row added
        // or moved in createWaveParameters must be matched here.
        waveformRow = 0,
        tempoSyncRow,
        rateRow,
        timescaleRow,
        syncRow,
        phaseRow,
        tensionRow,
        skewRow,
        retriggerRow
    };

    // Combo ids are position + 1, so Sine is id 1 for stored waveform 0.
    const ParameterListComponent::ComboItems waveformItems {
        { "Sine", "Smooth cyclic waveform, ideal for subtle sweeps" },
        { "Triangle", "Linear ramp waveform with sharp turnarounds" },
        { "Saw", "Rising ramp that resets at peak for rhythmic effects" },
        { "Square", "Instant on/off switching between min and max values" },
    };

    // Ids 1..3, in this order, match TempoDivision's standard, triplet and dotted ids.
    const ParameterListComponent::ComboItems syncItems { { "Standard" }, { "Triplet" }, { "Dotted" } };

    // updateWaveVisibility picks between these: the pulse text for the square waveform, the bulge
    // text for every other waveform.
    const char* const pulseTensionTooltip = "Slopes each pulse's sustain (+ = decay toward zero, - = build up). Vertical edges stay sharp.";
    const char* const bulgeTensionTooltip = "Bulges the waveform upward (+) or downward (-) in amplitude";
} // namespace

void ParameterListComponent::createWaveParameters()
{
    // No rows are added when no wave source is found.
    const auto source = findSelectedSource<Modulation::WaveModulator>();
    if (source == nullptr)
        return;

    // The stored waveform starts at 0, and its combo id is one higher.
    auto& waveform = addComboRow ("Waveform", waveformItems, source->waveform.load() + 1);
    auto& tempoSync = addToggleRow ("Tempo Sync", source->tempoSync.load(), "Sync LFO rate to host tempo");

    auto& rate = addSliderRow ("Rate (Hz)", { 0.01, 20.0, 0.0 }, source->rateHz.load(), "Modulation rate");
    rate.defaultValue = Modulation::WaveModulator::defaultRateHz;
    rate.hasDefaultValue = true;
    // Supplies the source's effective rate, as distinct from the rateHz value that was set.
    rate.modulatedValueProvider = [source]
    { return source->effectiveRateHz.load(); };

    // Timescale and Sync both come from this one stored index, which is read once so the two
    // agree. For example, 13 gives Timescale 4 and Dotted.
    const int storedMultiplier = source->tempoMultiplier.load();
    auto& timescale = addSliderRow ("Timescale", { 0.0, 8.0, 1.0 }, TempoDivision::timescaleOf (storedMultiplier), "Note division for tempo-synced LFO");
    // The slider's text shows the note value, and typed text is mapped back; text that is not one
    // of the nine gives 4 ("1/4").
    timescale.textFromValueFunction = [] (double value)
    { return TempoDivision::timescaleText (value); };
    timescale.valueFromTextFunction = [] (const juce::String& text)
    { return (double) TempoDivision::timescaleFromText (text); };

    auto& sync = addComboRow ("Sync", syncItems, TempoDivision::syncIdOf (storedMultiplier), "Standard, triplet, or dotted timing");

    auto& phase = addSliderRow ("Phase", { 0.0, 1.0, 0.0 }, source->phaseOffset.load(), "Phase offset (degrees)");
    phase.defaultValue = Modulation::WaveModulator::defaultPhaseOffset;
    phase.hasDefaultValue = true;
    phase.modulatedValueProvider = [source]
    { return source->effectivePhaseOffset.load(); };

    auto& tension = addSliderRow ("Tension", { -1.0, 1.0, 0.0 }, source->tension.load(), {}, "tension");
    tension.defaultValue = Modulation::WaveModulator::defaultTension;
    tension.hasDefaultValue = true;
    tension.modulatedValueProvider = [source]
    { return source->effectiveTension.load(); };

    auto& skew = addSliderRow ("Skew", { -1.0, 1.0, 0.0 }, source->skew.load(), "Shifts the zero crossing earlier (-) or later (+) in the cycle", "skew");
    skew.defaultValue = Modulation::WaveModulator::defaultSkew;
    skew.hasDefaultValue = true;
    skew.modulatedValueProvider = [source]
    { return source->effectiveSkew.load(); };

    auto& retrigger = addToggleRow ("MIDI Retrigger", source->retriggerMode.load() == 1, "Reset LFO phase on MIDI note-on");

    // Each value handler drops non-finite values, clamps to the parameter's range and writes only
    // through writeIfCurrent for the source the rows were built for.
    rate.onValueChange = [this, source, &rate]
    {
        if (const auto value = finiteValueOf (rate))
            writeIfCurrent (source.get(), [&]
                            { source->rateHz = juce::jlimit (0.01f, 20.0f, (float) *value); });
    };
    // A Sync change re-packs the stored index from both controls. Row visibility does not depend
    // on Sync, so no visibility pass follows.
    sync.onChange = [this, source, &timescale, &sync]
    { updateTempoMultiplier (source, timescale, sync); };
    phase.onValueChange = [this, source, &phase]
    {
        if (const auto value = finiteValueOf (phase))
            writeIfCurrent (source.get(), [&]
                            { source->phaseOffset = juce::jlimit (0.0f, 1.0f, (float) *value); });
    };
    tension.onValueChange = [this, source, &tension]
    {
        if (const auto value = finiteValueOf (tension))
            writeIfCurrent (source.get(), [&]
                            { source->tension = juce::jlimit (-1.0f, 1.0f, (float) *value); });
    };
    skew.onValueChange = [this, source, &skew]
    {
        if (const auto value = finiteValueOf (skew))
            writeIfCurrent (source.get(), [&]
                            { source->skew = juce::jlimit (-1.0f, 1.0f, (float) *value); });
    };
    retrigger.onClick = [this, source, &retrigger]
    {
        // Stored as 1 for on and 0 for off, matching the == 1 test used when the row is built.
        writeIfCurrent (source.get(), [&]
                        { source->retriggerMode = retrigger.getToggleState() ? 1 : 0; });
    };

    // Sets whether Rate or Timescale and Sync show, and sets the Tension tooltip, before the
    // handlers that repeat this pass are installed.
    updateWaveVisibility (*source);

    // Installed after the first visibility pass, as all three change what is shown.
    tempoSync.onClick = [this, source, &tempoSync]
    {
        // Visibility is redone only when the write went through, because the pass reads the
        // source's tempoSync.
        if (writeIfCurrent (source.get(), [&]
                            { source->tempoSync = tempoSync.getToggleState(); }))
            updateWaveVisibility (*source);
    };
    timescale.onValueChange = [this, source, &timescale, &sync]
    {
        // Like the other handlers, this re-runs the visibility pass only after a successful write.
        if (updateTempoMultiplier (source, timescale, sync))
            updateWaveVisibility (*source);
    };
    waveform.onChange = [this, source, &waveform]
    {
        // When the write is rejected, the handler returns without changing the tooltip or the
        // visibility.
        if (! writeIfCurrent (source.get(), [&]
                              { source->waveform = waveform.getSelectedId() - 1; }))
            return;
        // The combo's tooltip follows the chosen waveform. The visibility pass then switches the
        // Tension tooltip between the pulse and bulge texts.
        waveform.setTooltip (describeSelection (waveformItems, waveform.getSelectedId()));
        updateWaveVisibility (*source);
    };
}

// Returns whether the stored index was written: false when the Timescale value is not finite or
// writeIfCurrent refuses the write. For example, Timescale 2 with Sync id 2 (Triplet) stores 6.
bool ParameterListComponent::updateTempoMultiplier (const std::shared_ptr<Modulation::WaveModulator>& source, juce::Slider& timescaleSlider, juce::ComboBox& syncComboBox)
{
    const auto value = finiteValueOf (timescaleSlider);
    if (! value)
        return false;

    // The slider keeps its value within 0..8; the limit only keeps the truncation defined.
    const auto timescale = (int) juce::jlimit (-1.0e6, 1.0e6, *value);
    // A Sync box with no selection (id 0) counts as Standard, with offset 2.
    return writeIfCurrent (source.get(), [&]
                           { source->tempoMultiplier = TempoDivision::tempoMultiplierFor (timescale, syncComboBox.getSelectedId()); });
}

void ParameterListComponent::updateWaveVisibility (const Modulation::WaveModulator& source)
{
    // With tempo sync on, Timescale and Sync are shown in place of Rate; the other rows are left
    // as they are, and Tension is always shown.
    const bool sync = source.tempoSync.load();

    setRowVisible (rateRow, ! sync);
    setRowVisible (timescaleRow, sync);
    setRowVisible (syncRow, sync);
    setRowVisible (tensionRow, true);

    // The tooltip is skipped if the Tension row's control is not a slider.
    if (auto* tension = dynamic_cast<juce::Slider*> (getRowControl (tensionRow)))
        tension->setTooltip (source.waveform.load() == Modulation::WaveModulator::square ? pulseTensionTooltip : bulgeTensionTooltip);

    // Lays the rows out again so the layout follows the new visibility.
    resized();
}
} // namespace ModulationUI
