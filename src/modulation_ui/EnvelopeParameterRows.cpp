// The rows of the envelope follower, the ADHSR envelope and the MIDI note source. None hides a
// row; only the follower's gain has a component name (its value text key).

#include "modulation/ADHSRModulator.h"
#include "modulation/EnvelopeModulator.h"
#include "modulation/NoteModulator.h"
#include "modulation_ui/ParameterListComponent.h"

namespace ModulationUI
{
namespace
{
    const ParameterListComponent::ComboItems followerSourceItems {
        { "Sidechain", "Follows external sidechain input amplitude" },
        { "Dry Input", "Follows pre-distortion dry signal amplitude" },
    };

    const ParameterListComponent::ComboItems triggerItems {
        { "MIDI", "Triggers envelope on MIDI note on/off events" },
        { "Audio", "Triggers envelope when audio crosses threshold level" },
    };

    const ParameterListComponent::ComboItems outputModeItems {
        { "Pitch", "Maps MIDI note number to modulation (C-2 to G8)" },
        { "Velocity", "Maps note-on velocity to modulation depth" },
        { "Gate", "Outputs 1.0 while note held, 0.0 when released" },
    };
} // namespace

// Rows for the selected envelope follower; when the selection is not a follower, nothing is added.
// Each combo's item id is its stored value plus one (JUCE item ids cannot be 0), so a stored
// source of 0 selects "Sidechain" and a change writes getSelectedId() - 1 back. Each tooltip is
// refreshed only when writeIfCurrent returns true.
void ParameterListComponent::createEnvelopeParameters()
{
    const auto source = findSelectedSource<Modulation::EnvelopeModulator>();
    if (source == nullptr)
        return;

    auto& followed = addComboRow ("Source", followerSourceItems, source->source.load() + 1);

    auto& attack = addSliderRow ("Attack (ms)", { 1.0, 1000.0, 0.0 }, source->attackMs.load(), "Attack time");
    // Puts 100 ms at the slider's centre, so the 1..100 ms span gets half the travel.
    attack.setSkewFactorFromMidPoint (100.0);

    auto& release = addSliderRow ("Release (ms)", { 10.0, 5000.0, 0.0 }, source->releaseMs.load(), "Release time");
    release.setSkewFactorFromMidPoint (500.0);

    // The trailing "gain" is the row's component name. The 0 dB midpoint puts unity gain at the
    // centre, leaving the 24 dB of boost as much travel as the 96 dB of cut.
    auto& gain = addSliderRow ("Gain (dB)", { -96.0, 24.0, 0.0 }, source->gainDb.load(), "Input sensitivity for envelope follower", "gain");
    gain.setSkewFactorFromMidPoint (0.0);
    gain.setTextValueSuffix (" dB");

    followed.onChange = [this, source, &followed]
    {
        if (writeIfCurrent (source.get(), [&]
                            { source->source = followed.getSelectedId() - 1; }))
            followed.setTooltip (describeSelection (followerSourceItems, followed.getSelectedId()));
    };
    attack.onValueChange = [this, source, &attack]
    {
        // Writes only when finiteValueOf yields a value. The value is clamped again to the
        // slider's own range before it reaches the source.
        if (const auto value = finiteValueOf (attack))
            writeIfCurrent (source.get(), [&]
                            {
                source->attackMs = juce::jlimit (1.0f, 1000.0f, (float) *value);
                // Coefficients are rebuilt after the new time is stored, at the source's own
                // sample rate, so the change applies without waiting for a reprepare.
                source->updateCoefficients (source->sampleRate.load()); });
    };
    release.onValueChange = [this, source, &release]
    {
        if (const auto value = finiteValueOf (release))
            writeIfCurrent (source.get(), [&]
                            {
                source->releaseMs = juce::jlimit (10.0f, 5000.0f, (float) *value);
                source->updateCoefficients (source->sampleRate.load()); });
    };
    gain.onValueChange = [this, source, &gain]
    {
        if (const auto value = finiteValueOf (gain))
            writeIfCurrent (source.get(), [&]
                            { source->gainDb = juce::jlimit (-96.0f, 24.0f, (float) *value); });
    };
}

// Rows for the selected ADHSR envelope; they are the same pattern as the follower's, with no
// coefficient rebuild. Attack may go as low as 0.1 ms, while decay and release stop at 1 ms.
void ParameterListComponent::createADHSRParameters()
{
    const auto source = findSelectedSource<Modulation::ADHSRModulator>();
    if (source == nullptr)
        return;

    auto& trigger = addComboRow ("Trigger", triggerItems, source->triggerSource.load() + 1);

    auto& attack = addSliderRow ("Attack (ms)", { 0.1, 5000.0, 0.0 }, source->attackMs.load(), "Attack time");
    attack.setSkewFactorFromMidPoint (100.0);

    auto& decay = addSliderRow ("Decay (ms)", { 1.0, 5000.0, 0.0 }, source->decayMs.load(), "Decay time");
    decay.setSkewFactorFromMidPoint (200.0);

    // Sustain is stored as 0..1 and shown as a percentage, so a stored 0.6 appears as 60.
    auto& sustain = addSliderRow ("Sustain (%)", { 0.0, 100.0, 0.0 }, source->sustainLevel.load() * 100.0, "Sustain level");

    auto& release = addSliderRow ("Release (ms)", { 1.0, 10000.0, 0.0 }, source->releaseMs.load(), "Release time");
    release.setSkewFactorFromMidPoint (500.0);

    auto& threshold = addSliderRow ("Threshold", { 0.0, 1.0, 0.0 }, source->audioThreshold.load(), "Audio level threshold for trigger detection");

    // No recomputation: the envelope takes its times at the next trigger.
    trigger.onChange = [this, source, &trigger]
    {
        if (writeIfCurrent (source.get(), [&]
                            { source->triggerSource = trigger.getSelectedId() - 1; }))
            trigger.setTooltip (describeSelection (triggerItems, trigger.getSelectedId()));
    };
    attack.onValueChange = [this, source, &attack]
    {
        if (const auto value = finiteValueOf (attack))
            writeIfCurrent (source.get(), [&]
                            { source->attackMs = juce::jlimit (0.1f, 5000.0f, (float) *value); });
    };
    decay.onValueChange = [this, source, &decay]
    {
        if (const auto value = finiteValueOf (decay))
            writeIfCurrent (source.get(), [&]
                            { source->decayMs = juce::jlimit (1.0f, 5000.0f, (float) *value); });
    };
    sustain.onValueChange = [this, source, &sustain]
    {
        if (const auto value = finiteValueOf (sustain))
            writeIfCurrent (source.get(), [&]
                            { source->sustainLevel = juce::jlimit (0.0f, 1.0f, (float) (*value / 100.0)); });
    };
    release.onValueChange = [this, source, &release]
    {
        if (const auto value = finiteValueOf (release))
            writeIfCurrent (source.get(), [&]
                            { source->releaseMs = juce::jlimit (1.0f, 10000.0f, (float) *value); });
    };
    threshold.onValueChange = [this, source, &threshold]
    {
        if (const auto value = finiteValueOf (threshold))
            writeIfCurrent (source.get(), [&]
                            { source->audioThreshold = juce::jlimit (0.0f, 1.0f, (float) *value); });
    };
}

// Rows for the selected MIDI note source. The note sliders step by 1, so the range ends move in
// whole notes.
void ParameterListComponent::createNoteParameters()
{
    using Note = Modulation::NoteModulator;

    const auto source = findSelectedSource<Note>();
    if (source == nullptr)
        return;

    auto& output = addComboRow ("Output", outputModeItems, source->outputMode.load() + 1);
    auto& lowNote = addSliderRow ("Low Note", { 0.0, 127.0, 1.0 }, source->noteLowRange.load(), "Lowest MIDI note in range (0-127)");
    auto& highNote = addSliderRow ("High Note", { 0.0, 127.0, 1.0 }, source->noteHighRange.load(), "Highest MIDI note in range (0-127)");
    auto& glide = addSliderRow ("Glide (ms)", { 0.0, 2000.0, 0.0 }, source->glideTimeMs.load(), "Portamento time between notes");
    glide.setSkewFactorFromMidPoint (200.0);

    output.onChange = [this, source, &output]
    {
        if (writeIfCurrent (source.get(), [&]
                            { source->outputMode = output.getSelectedId() - 1; }))
            output.setTooltip (describeSelection (outputModeItems, output.getSelectedId()));
    };

    // The ends are stored as set, in either order; the held note's pitch moves at once.
    const auto noteRangeHandler = [this, source] (juce::Slider& slider, Modulation::RelaxedAtomic<int>& rangeEnd)
    {
        // Builds one callback per range end. The same code serves both sliders and differs only in
        // the atomic it writes. It clamps to the modulator's lowestNote..highestNote and truncates
        // to int, then remaps the current note so pitchTarget follows the new range.
        return [this, source, &slider, &rangeEnd]
        {
            if (const auto value = finiteValueOf (slider))
                writeIfCurrent (source.get(), [&]
                                {
                    rangeEnd = (int) juce::jlimit ((double) Note::lowestNote, (double) Note::highestNote, *value);
                    source->pitchTarget = source->mapNoteToRange (source->currentNote.load()); });
        };
    };
    // Each call binds this slider to the matching end, so low and high cannot be crossed by
    // copying the wrong reference.
    lowNote.onValueChange = noteRangeHandler (lowNote, source->noteLowRange);
    highNote.onValueChange = noteRangeHandler (highNote, source->noteHighRange);

    glide.onValueChange = [this, source, &glide]
    {
        if (const auto value = finiteValueOf (glide))
            writeIfCurrent (source.get(), [&]
                            {
                source->glideTimeMs = juce::jlimit (0.0f, 2000.0f, (float) *value);
                // The glide coefficient is recomputed from the new time at the source's sample
                // rate, as the follower does for its times.
                source->updateGlideCoefficient (source->sampleRate.load()); });
    };
}
} // namespace ModulationUI
