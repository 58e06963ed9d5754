/*
 * Turns note events into a 0..1 control value and saves and restores its settings. noteOn clamps
 * and stores the note and velocity, counts held notes for the gate and recomputes the pitch goal
 * through mapNoteToRange. getNextValue then outputs, according to the output mode, that goal
 * (eased toward it by a one-pole glide when a glide time is set), the velocity or the gate. The
 * glide coefficient depends on both the glide time and the sample rate, so getNextValue recomputes
 * it on a new rate and loadState recomputes it after loading the glide time.
 */
#include "modulation/NoteModulator.h"

#include <cmath>

namespace Modulation
{
namespace
{
    const juce::Identifier outputModeKey { "OutputMode" };
    const juce::Identifier noteLowRangeKey { "NoteLowRange" };
    const juce::Identifier noteHighRangeKey { "NoteHighRange" };
    const juce::Identifier glideTimeMsKey { "GlideTimeMs" };

    // The note's frequency in octaves above 1 Hz (never below it).
    float noteOctaves (int note) noexcept
    {
        // Equal-tempered frequency with note 69 at 440 Hz; the 1 Hz floor keeps log2 finite and
        // non-negative, though note 0 (about 8.2 Hz) is already above it.
        const auto frequencyHz = 440.0f * std::exp2 ((float) (note - 69) / 12.0f);
        return std::log2 (std::max (1.0f, frequencyHz));
    }
} // namespace

NoteModulator::NoteModulator (int sourceId)
    : ModulationSource (sourceId) {}

float NoteModulator::mapNoteToRange (int note) const noexcept
{
    // The ends may be saved in either order; sorting them here means a reversed range still maps
    // upward.
    const auto low = juce::jmin (noteLowRange.load(), noteHighRange.load());
    const auto high = juce::jmax (noteLowRange.load(), noteHighRange.load());

    if (low == high)
        return 0.5f;

    const auto lowOctaves = noteOctaves (low);
    const auto rangeOctaves = noteOctaves (high) - lowOctaves;

    // The negated comparison also sends a NaN span to 0.5.
    if (! (rangeOctaves >= minRangeOctaves)) // also a range whose ends overflowed
        return 0.5f;

    // Above 1 Hz the octave scale is linear in semitones: with the full range 0..127, note 60
    // gives 60 / 127 ≈ 0.472.
    const auto position = (noteOctaves (note) - lowOctaves) / rangeOctaves;
    return std::isnan (position) ? 0.5f : juce::jlimit (0.0f, 1.0f, position);
}

void NoteModulator::updateGlideCoefficient (double newSampleRate) noexcept
{
    const auto glide = (double) glideTimeMs.load();

    // A non-finite glide time or rate means no glide, as 0 does.
    if (! std::isfinite (glide) || ! std::isfinite (newSampleRate) || glide <= 0.0 || newSampleRate <= 0.0)
    {
        glideCoefficient = 1.0f;
        return;
    }

    // One-pole coefficient that covers all but e^-5 of a step in the glide time: 100 ms at 48 kHz
    // is 4800 samples, giving 1 - e^(-5/4800) ≈ 0.00104. A 2000 ms glide at 48 kHz would give
    // about 0.000052, which the floor raises to 0.0001.
    const auto coefficient = 1.0 - std::exp (-glideTimeConstants / (glide / 1000.0 * newSampleRate));
    glideCoefficient = juce::jlimit (minGlideCoefficient, 1.0f, (float) coefficient);
}

void NoteModulator::noteOn (int note, int newVelocity) noexcept
{
    currentNote = juce::jlimit (lowestNote, highestNote, note);
    noteVelocity = juce::jlimit (0, 127, newVelocity);

    // Counting lets overlapping notes keep the gate on until the last of them is released.
    if (heldNoteCount.fetch_add (1) >= 0)
        gate = true;

    // The goal follows the clamped note, so a note outside 0..127 lands on an end of the range.
    pitchTarget = mapNoteToRange (currentNote.load());
}

void NoteModulator::noteOff() noexcept
{
    // More note-offs than note-ons leave the count at 0.
    if (heldNoteCount.fetch_sub (1) <= 1)
    {
        heldNoteCount.store (0);
        gate = false;
    }
}

float NoteModulator::getNextValue (double newSampleRate, double, double)
{
    // audio thread: no locks, no allocation
    if (! isEnabled())
        return 0.0f;

    // The coefficient is rebuilt before the new rate is stored, so each change is handled once; a
    // non-finite rate is ignored and the last one stays in use.
    if (std::isfinite (newSampleRate) && newSampleRate != sampleRate.load())
    {
        updateGlideCoefficient (newSampleRate);
        sampleRate = newSampleRate;
    }

    float value = 0.0f;

    switch (outputMode.load())
    {
        case pitchOutput:
        {
            const auto goal = pitchTarget.load();
            value = goal;

            if (glideTimeMs.load() > 0.0f)
                value = glidedPitch + (goal - glidedPitch) * glideCoefficient.load();

            // A glide that went non-finite restarts at the goal rather than staying stuck.
            glidedPitch = std::isfinite (value) ? value : goal;
            value = glidedPitch;
            break;
        }

        case velocityOutput:
            value = (float) noteVelocity / 127.0f;
            break;

        case gateOutput:
            value = gate ? 1.0f : 0.0f;
            break;

        default:
            break;
    }

    // A NaN from any mode gives 0; everything else is held to 0..1.
    value = std::isnan (value) ? 0.0f : juce::jlimit (0.0f, 1.0f, value);
    storeLastValue (value);
    return value;
}

void NoteModulator::reset()
{
    currentNote = restingNote;
    noteVelocity = 0;
    gate = false;
    heldNoteCount.store (0);
    // The resting pitch is a fixed value rather than mapNoteToRange (restingNote), so the output
    // after a reset does not depend on the range.
    pitchTarget = restingPitch;
    glidedPitch = restingPitch;
}

void NoteModulator::saveState (juce::ValueTree& element) const
{
    saveIntSetting (element, outputModeKey, outputMode.load());
    saveIntSetting (element, noteLowRangeKey, noteLowRange.load());
    saveIntSetting (element, noteHighRangeKey, noteHighRange.load());
    saveFloatSetting (element, glideTimeMsKey, glideTimeMs.load());
}

void NoteModulator::loadState (const juce::ValueTree& element)
{
    outputMode = loadIntSetting (element, outputModeKey, defaultOutputMode);
    noteLowRange = loadIntSetting (element, noteLowRangeKey, defaultNoteLowRange, lowestNote, highestNote);
    pitchTarget = mapNoteToRange (currentNote.load());
    noteHighRange = loadIntSetting (element, noteHighRangeKey, defaultNoteHighRange, lowestNote, highestNote);
    // Recomputed once both ends are loaded, so the held note's goal matches the loaded range
    // without waiting for a note-on.
    pitchTarget = mapNoteToRange (currentNote.load());
    glideTimeMs = loadFloatSetting (element, glideTimeMsKey, defaultGlideTimeMs, 0.0f, maxGlideTimeMs);
    // Uses the rate last seen by getNextValue (44100 Hz before any).
    updateGlideCoefficient (sampleRate.load());
}
} // namespace Modulation
