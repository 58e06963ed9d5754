/*
 * Exercises NoteModulator through step, which asks for one sample at 120 BPM and position 0, so
 * each output depends only on the notes played and the settings. Tests cover the three output
 * modes: pitch mapped into the note range, velocity, and a gate that counts held notes. They also
 * cover the one-pole glide, whose coefficient follows the glide time and sample rate. Loading and
 * saving with clamps and defaults, reset, disabling and non-finite input are checked too.
 */
#include "modulation/NoteModulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Modulation::NoteModulator;

namespace
{
constexpr double rate = 44100.0;

float step (NoteModulator& source, double sampleRate = rate)
{
    return source.getNextValue (sampleRate, 120.0, 0.0);
}

// Returns only the last of numSamples values, or 0 when numSamples is 0, so a glide can be run
// forward and read where it ends.
float stepMany (NoteModulator& source, int numSamples, double sampleRate = rate)
{
    float value = 0.0f;

    for (int i = 0; i < numSamples; ++i)
        value = step (source, sampleRate);

    return value;
}
} // namespace

TEST (NoteModulator, PitchIsTheNotePlaceWithinTheRange)
{
    struct Case
    {
        int low, high, note;
        float expected;
    };

    // The expected value is (note - low) / (high - low), clamped to 0..1, with the ends put in
    // order first. For example, 60..72 with note 63 gives 3 / 12 = 0.25, and 72..60 with note 69
    // gives 9 / 12 = 0.75.
    const Case cases[] = {
        { 0, 127, 60, 60.0f / 127.0f },
        { 0, 127, 127, 1.0f },
        { 0, 127, 0, 0.0f },
        { 60, 72, 66, 0.5f },
        { 60, 72, 63, 0.25f },
        { 60, 72, 50, 0.0f }, // below the range
        { 60, 72, 80, 1.0f }, // above it
        { 72, 60, 66, 0.5f }, // ends given the other way round
        { 72, 60, 69, 0.75f },
        { 64, 64, 20, 0.5f }, // a single note
        { 64, 64, 64, 0.5f },
        { 0, 1, 1, 1.0f }, // the lowest notes lie under 1 Hz only above 8 Hz: still distinct
    };

    for (const auto& c : cases)
    {
        NoteModulator source (0);
        source.noteLowRange = c.low;
        source.noteHighRange = c.high;
        source.noteOn (c.note, 100);
        // The glide time is left at 0, so the first step already sits on the mapped target.
        EXPECT_NEAR (step (source), c.expected, 1.0e-5f) << c.low << ".." << c.high << " note " << c.note;
        EXPECT_NEAR (source.mapNoteToRange (c.note), c.expected, 1.0e-5f);
    }
}

TEST (NoteModulator, VelocityHoldsAfterTheNoteEnds)
{
    NoteModulator source (0);
    source.outputMode = NoteModulator::velocityOutput;
    EXPECT_EQ (step (source), 0.0f);

    source.noteOn (64, 100);
    // Velocity is divided by 127, so 100 gives about 0.787 and 127 gives exactly 1.
    EXPECT_NEAR (step (source), 100.0f / 127.0f, 1.0e-6f);
    source.noteOff();
    EXPECT_NEAR (step (source), 100.0f / 127.0f, 1.0e-6f);

    source.noteOn (64, 127);
    EXPECT_EQ (step (source), 1.0f);

    // The pitch also holds after the release.
    source.outputMode = NoteModulator::pitchOutput;
    source.noteOff();
    // noteOff leaves the note alone, so pitch mode still maps the last note, 64, over the default
    // 0..127 range.
    EXPECT_NEAR (step (source), 64.0f / 127.0f, 1.0e-5f);
}

TEST (NoteModulator, GateIsOnWhileAnyNoteIsHeld)
{
    NoteModulator source (0);
    source.outputMode = NoteModulator::gateOutput;
    EXPECT_EQ (step (source), 0.0f);

    source.noteOn (60, 90);
    source.noteOn (67, 90);
    EXPECT_EQ (step (source), 1.0f);

    // Two note-ons were counted, so one note-off keeps the gate open and the second closes it.
    source.noteOff();
    EXPECT_EQ (step (source), 1.0f);
    source.noteOff();
    EXPECT_EQ (step (source), 0.0f);

    // Extra note-offs leave the count at 0, so one note-on opens the gate again.
    source.noteOff();
    // A note-off with no held notes must not push the count below 0; otherwise the next note-on
    // would leave the gate shut.
    EXPECT_EQ (source.getHeldNoteCount(), 0);
    EXPECT_EQ (step (source), 0.0f);
    source.noteOn (60, 90);
    EXPECT_EQ (step (source), 1.0f);

    source.outputMode = 3; // outside the modes: 0
    EXPECT_EQ (step (source), 0.0f);
}

TEST (NoteModulator, GlideReachesTheNewPitchWithinTheGlideTime)
{
    NoteModulator source (0);
    source.glideTimeMs = 100.0f;
    source.updateGlideCoefficient (rate);
    // 100 ms at 44100 Hz is 4410 samples, and the coefficient 1 - e^(-5 / 4410) leaves e^-5 of a
    // step after that many samples.
    EXPECT_NEAR (source.getGlideCoefficient(), 1.0 - std::exp (-5.0 / 4410.0), 1.0e-7); // about 0.001133

    source.noteOn (0, 100);
    const auto from = step (source);
    // Before any note the glided pitch rests at note 60 of 0..127, so gliding toward note 0 starts
    // below 60 / 127.
    EXPECT_LT (from, 60.0f / 127.0f); // started moving down from the resting pitch
    // One second is more than enough for the pitch to settle at 0 before the next step.
    stepMany (source, 44100);

    source.noteOn (127, 100);
    const auto start = stepMany (source, 1);
    const auto gap = 1.0 - (double) start;

    // Halfway through the glide time about e^-2.5 of the step is left; after it, under e^-5.
    EXPECT_NEAR (1.0 - stepMany (source, 2204), gap * std::exp (-2.5), 1.0e-3);
    const auto remaining = 1.0 - stepMany (source, 2205);
    EXPECT_LE (remaining, gap * std::exp (-5.0) * 1.01);
    EXPECT_GE (remaining, gap * std::exp (-5.0) * 0.99);

    // A new sample rate recomputes the coefficient.
    step (source, 96000.0);
    EXPECT_NEAR (source.getGlideCoefficient(), 1.0 - std::exp (-5.0 / 9600.0), 1.0e-7);

    // Without a glide the pitch jumps.
    source.glideTimeMs = 0.0f;
    source.updateGlideCoefficient (96000.0);
    EXPECT_EQ (source.getGlideCoefficient(), 1.0f);
    source.noteOn (0, 100);
    // A coefficient of 1 means each step lands on the target, so note 0 reads exactly 0.
    EXPECT_EQ (step (source), 0.0f);
}

TEST (NoteModulator, GlideResumesFromWherePitchModeLeftIt)
{
    NoteModulator source (0);
    source.glideTimeMs = 50.0f;
    source.updateGlideCoefficient (rate);
    const auto coefficient = source.getGlideCoefficient();

    source.noteOn (127, 100);
    const auto left = stepMany (source, 100);

    source.outputMode = NoteModulator::velocityOutput;
    source.noteOn (0, 64);
    // In velocity mode the glided pitch is frozen, so after 10000 samples it has still not moved
    // from left.
    stepMany (source, 10000); // the glided pitch does not move in velocity mode

    source.outputMode = NoteModulator::pitchOutput;
    // Back in pitch mode, a single step moves one coefficient's share from left toward note 0's
    // target, 0.
    EXPECT_NEAR (step (source), left + (0.0f - left) * coefficient, 1.0e-6f);
}

TEST (NoteModulator, RangeEditsAndLoadsRemapTheCurrentNote)
{
    NoteModulator source (0);
    source.noteOn (66, 100);

    juce::ValueTree element ("Modulator");
    element.setProperty ("OutputMode", 0, nullptr);
    element.setProperty ("NoteLowRange", 72, nullptr);
    element.setProperty ("NoteHighRange", 60, nullptr);
    element.setProperty ("GlideTimeMs", 200.0, nullptr);
    source.loadState (element);

    // Loading a reversed 72..60 range remaps the held note 66 to 6 / 12 = 0.5 straight away, and
    // the 200 ms glide gives 8820 samples at 44100 Hz.
    EXPECT_FLOAT_EQ (source.pitchTarget, 0.5f);
    EXPECT_NEAR (source.getGlideCoefficient(), 1.0 - std::exp (-5.0 / (0.2 * rate)), 1.0e-7);

    juce::ValueTree saved ("Modulator");
    source.saveState (saved);
    EXPECT_TRUE (saved["NoteLowRange"].isInt());
    EXPECT_TRUE (saved["GlideTimeMs"].isDouble());
    EXPECT_EQ ((int) saved["NoteLowRange"], 72);
    EXPECT_EQ ((int) saved["NoteHighRange"], 60);
    EXPECT_DOUBLE_EQ ((double) saved["GlideTimeMs"], 200.0);

    juce::ValueTree outOfRange ("Modulator");
    outOfRange.setProperty ("OutputMode", 7, nullptr);
    outOfRange.setProperty ("NoteLowRange", -20, nullptr);
    outOfRange.setProperty ("NoteHighRange", 300, nullptr);
    outOfRange.setProperty ("GlideTimeMs", 5000.0, nullptr);
    source.loadState (outOfRange);
    // OutputMode 7 is stored unclamped, while the range and glide are clamped to 0..127 and at
    // most 2000 ms.
    EXPECT_EQ (source.outputMode.load(), 7);
    EXPECT_EQ (source.noteLowRange.load(), 0);
    EXPECT_EQ (source.noteHighRange.load(), 127);
    EXPECT_FLOAT_EQ (source.glideTimeMs, 2000.0f);
    EXPECT_NEAR (source.pitchTarget, 66.0f / 127.0f, 1.0e-5f);

    source.loadState (juce::ValueTree ("Modulator"));
    EXPECT_EQ (source.outputMode.load(), 0);
    EXPECT_EQ (source.noteLowRange.load(), 0);
    EXPECT_EQ (source.noteHighRange.load(), 127);
    EXPECT_EQ (source.glideTimeMs.load(), 0.0f);
    EXPECT_EQ (source.getGlideCoefficient(), 1.0f);
}

TEST (NoteModulator, ResetRestoresTheRestingNote)
{
    NoteModulator source (0);
    source.noteLowRange = 60;
    source.noteHighRange = 72;
    source.noteOn (72, 120);
    step (source);

    // Reset puts the note back to 60 and sets pitchTarget to 60 / 127 without using the 60..72
    // range, which would have mapped it to 0. It also clears the gate, the held count and the
    // velocity.
    source.reset();
    EXPECT_EQ (source.currentNote.load(), 60);
    EXPECT_FLOAT_EQ (source.pitchTarget, 60.0f / 127.0f); // whatever the range
    EXPECT_FLOAT_EQ (step (source), 60.0f / 127.0f);
    EXPECT_FALSE (source.isGateOn());
    EXPECT_EQ (source.getHeldNoteCount(), 0);

    source.outputMode = NoteModulator::velocityOutput;
    EXPECT_EQ (step (source), 0.0f);
}

TEST (NoteModulator, DisabledSourceOutputsZeroAndKeepsItsLastValue)
{
    NoteModulator source (0);
    source.noteOn (127, 100);
    EXPECT_EQ (step (source), 1.0f);

    source.enabled = false;
    source.noteOn (0, 100);
    // A disabled source outputs 0 but keeps lastValue from its last enabled sample, 1.0.
    EXPECT_EQ (step (source), 0.0f);
    EXPECT_EQ (source.lastValue.load(), 1.0f);
}

TEST (NoteModulator, StaysFiniteThroughNonFiniteSettingsAndRates)
{
    constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    NoteModulator source (0);
    source.noteOn (100, 100);

    for (const auto glide : { notANumber, infinity, -infinity })
    {
        source.glideTimeMs = glide;
        source.updateGlideCoefficient (rate);
        // Every non-finite glide time gives coefficient 1, so the pitch jumps instead of gliding.
        EXPECT_EQ (source.getGlideCoefficient(), 1.0f) << glide; // no glide, as with 0

        for (int i = 0; i < 64; ++i)
        {
            // Alternating NaN and infinite sample rates are passed to getNextValue; the output
            // must stay finite.
            const auto value = step (source, i % 2 == 0 ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity());
            ASSERT_TRUE (std::isfinite (value)) << glide;
        }

        // With coefficient 1 the value sits on note 100's target, 100 / 127, and the stored sample
        // rate remains 44100 after every non-finite rate.
        EXPECT_NEAR (source.lastValue.load(), 100.0f / 127.0f, 1.0e-5f);
        EXPECT_EQ (source.sampleRate.load(), rate); // non-finite rates are ignored
    }

    source.glideTimeMs = 10.0f;
    // A NaN sample rate also gives coefficient 1, even with a 10 ms glide.
    source.updateGlideCoefficient (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (source.getGlideCoefficient(), 1.0f);
    source.updateGlideCoefficient (rate);
    source.noteOn (20, 100);
    EXPECT_TRUE (std::isfinite (stepMany (source, 1000)));

    juce::ValueTree element ("Modulator");
    element.setProperty ("GlideTimeMs", std::numeric_limits<double>::quiet_NaN(), nullptr);
    source.loadState (element);
    // A NaN glide time read from a saved tree loads as 0.
    EXPECT_EQ (source.glideTimeMs.load(), 0.0f);
}
