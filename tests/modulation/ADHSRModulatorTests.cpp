#include "modulation/ADHSRModulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Modulation::ADHSRModulator;
using Stage = ADHSRModulator::Stage;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr double rate = 44100.0;

// The one-pole law, evaluated in single precision as the envelope is specified to.
double expectedCoefficient (double timeMs, double sampleRate)
{
    const auto timeSamples = std::max (1.0f, (float) timeMs / 1000.0f * (float) sampleRate);
    return (double) (1.0f - std::exp (-1.0f / timeSamples));
}

constexpr double coefficientTolerance = 1.0e-9;

// Samples for a one-pole approach to close a gap down to a remaining distance. Float rounding
// of the level over tens of thousands of tiny steps shifts the end by a few samples.
double expectedSamples (double gap, double remaining, double coefficient)
{
    return std::ceil (std::log (remaining / gap) / std::log (1.0 - coefficient));
}

double sampleCountTolerance (double samples)
{
    return std::max (1.0, samples * 0.002);
}

float step (ADHSRModulator& envelope, double sampleRate = rate)
{
    return envelope.getNextValue (sampleRate, 120.0, 0.0);
}

// Steps until the stage changes (or the limit passes); returns the number of steps taken.
int runUntilStageLeaves (ADHSRModulator& envelope, Stage stage, int limit = 10 * 44100, double sampleRate = rate)
{
    int steps = 0;

    while (envelope.getStage() == stage && steps < limit)
    {
        step (envelope, sampleRate);
        ++steps;
    }

    return steps;
}

// One processor block of a constant on every channel, handed to the audio trigger.
void feedBlock (ADHSRModulator& envelope, std::vector<float> channelValues, int numSamples = 512)
{
    std::vector<std::vector<float>> storage;
    std::vector<const float*> pointers;

    for (auto value : channelValues)
        storage.emplace_back ((size_t) numSamples, value);

    for (auto& channel : storage)
        pointers.push_back (channel.data());

    envelope.processAudio (pointers.data(), numSamples, (int) pointers.size());
}

ADHSRModulator& audioTriggered (ADHSRModulator& envelope, float threshold)
{
    envelope.triggerSource = ADHSRModulator::triggerFromAudio;
    envelope.audioThreshold = threshold;
    envelope.prepareBlock (rate, 120.0);
    return envelope;
}
} // namespace

TEST (ADHSRModulator, CoefficientsFollowTheOnePoleLawAtTheTrigger)
{
    ADHSRModulator envelope (0);

    // Made for 44100 Hz at creation: attack about 0.002265.
    EXPECT_NEAR (envelope.getAttackCoefficient(), 0.002265, 1.0e-6);
    EXPECT_NEAR (envelope.getAttackCoefficient(), expectedCoefficient (10.0, rate), coefficientTolerance);
    EXPECT_NEAR (envelope.getDecayCoefficient(), expectedCoefficient (100.0, rate), coefficientTolerance);
    EXPECT_NEAR (envelope.getReleaseCoefficient(), expectedCoefficient (200.0, rate), coefficientTolerance);
    EXPECT_EQ (envelope.getSustainInEffect(), 0.5f);

    struct Case
    {
        float attackMs, decayMs, releaseMs;
        double sampleRate;
    };

    const Case cases[] = {
        { 0.1f, 5000.0f, 10000.0f, 48000.0 }, // 0.1 ms is under one sample: 1 - 1/e
        { 250.0f, 1.0f, 1.0f, 96000.0 },
        { 5000.0f, 40.0f, 700.0f, 22050.0 },
    };

    for (const auto& c : cases)
    {
        envelope.attackMs = c.attackMs;
        envelope.decayMs = c.decayMs;
        envelope.releaseMs = c.releaseMs;
        step (envelope, c.sampleRate); // the new rate is stored, applied at the next trigger
        envelope.noteOn();

        EXPECT_NEAR (envelope.getAttackCoefficient(), expectedCoefficient (c.attackMs, c.sampleRate), coefficientTolerance);
        EXPECT_NEAR (envelope.getDecayCoefficient(), expectedCoefficient (c.decayMs, c.sampleRate), coefficientTolerance);
        EXPECT_NEAR (envelope.getReleaseCoefficient(), expectedCoefficient (c.releaseMs, c.sampleRate), coefficientTolerance);
    }
}

TEST (ADHSRModulator, MetaModulationAndEditsApplyFromTheNextTrigger)
{
    ADHSRModulator envelope (0);
    envelope.noteOn();

    // Neither an edit nor meta-modulation touches a running envelope.
    envelope.attackMs = 500.0f;
    envelope.addParameterModulation ("sustain", 0.25f);
    envelope.addParameterModulation ("decay", 0.01f);
    envelope.addParameterModulation ("release", 2.0f);
    envelope.prepareBlock (rate, 120.0);
    step (envelope);
    EXPECT_NEAR (envelope.getAttackCoefficient(), expectedCoefficient (10.0, rate), coefficientTolerance);
    EXPECT_EQ (envelope.getSustainInEffect(), 0.5f);

    // A sample-rate change within 0.1 Hz is not stored.
    step (envelope, rate + 0.05);

    envelope.noteOn();
    EXPECT_NEAR (envelope.getAttackCoefficient(), expectedCoefficient (500.0, rate), coefficientTolerance);
    EXPECT_NEAR (envelope.getDecayCoefficient(), expectedCoefficient (100.0 + 0.01 * 4999.0, rate), 1.0e-8);
    EXPECT_NEAR (envelope.getReleaseCoefficient(), expectedCoefficient (10000.0, rate), coefficientTolerance);
    EXPECT_FLOAT_EQ (envelope.getSustainInEffect(), 0.75f);
}

TEST (ADHSRModulator, RunsAttackDecaySustainAndReleaseOnNotes)
{
    ADHSRModulator envelope (0);
    EXPECT_EQ (step (envelope), 0.0f);
    EXPECT_EQ (envelope.getStage(), Stage::idle);

    envelope.noteOn();
    EXPECT_EQ (envelope.getStage(), Stage::attack);

    // The attack aims at 1.1 and ends at 0.999: n = ceil(ln(0.101 / 1.1) / ln(1 - c)), about 24 ms.
    const auto attack = expectedCoefficient (10.0, rate);
    const auto expectedAttackSamples = expectedSamples (1.1, 0.101, attack);
    EXPECT_NEAR (runUntilStageLeaves (envelope, Stage::attack), expectedAttackSamples, sampleCountTolerance (expectedAttackSamples));
    EXPECT_NEAR (expectedAttackSamples / rate * 1000.0, 24.0, 0.5);
    EXPECT_EQ (envelope.getStage(), Stage::decay);
    EXPECT_EQ (envelope.getLevel(), 1.0f);

    // The decay enters sustain once within 0.001 of it: n = ceil(ln(0.001 / 0.5) / ln(1 - c)).
    const auto decay = expectedCoefficient (100.0, rate);
    const auto expectedDecaySamples = expectedSamples (0.5, 0.001, decay);
    EXPECT_NEAR (runUntilStageLeaves (envelope, Stage::decay), expectedDecaySamples, sampleCountTolerance (expectedDecaySamples));
    EXPECT_EQ (envelope.getStage(), Stage::sustain);
    EXPECT_EQ (envelope.getLevel(), 0.5f);

    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ (step (envelope), 0.5f);

    envelope.noteOff();
    EXPECT_EQ (envelope.getStage(), Stage::release);

    // The release ends at 0.001 or less and drops to 0.
    const auto release = expectedCoefficient (200.0, rate);
    const auto expectedReleaseSamples = expectedSamples (0.5, 0.001, release);
    EXPECT_NEAR (runUntilStageLeaves (envelope, Stage::release), expectedReleaseSamples, sampleCountTolerance (expectedReleaseSamples));
    EXPECT_EQ (envelope.getStage(), Stage::idle);
    EXPECT_EQ (envelope.getLevel(), 0.0f);
    EXPECT_EQ (envelope.lastValue.load(), 0.0f);
}

// Long decays once stalled: near the goal the step rounded away in float before the level came
// within the arrival tolerance, so neither sustain nor a pending release was ever reached.
TEST (ADHSRModulator, EveryDecayReachesSustainAndEveryReleaseReachesZero)
{
    for (const auto sampleRate : { 44100.0, 96000.0, 192000.0 })
    {
        for (const auto decayMs : { 100.0f, 760.0f, 1500.0f, 5000.0f })
        {
            for (const auto sustain : { 0.02f, 0.5f, 0.97f })
            {
                SCOPED_TRACE (testing::Message() << sampleRate << " Hz, decay " << decayMs << " ms, sustain " << sustain);

                ADHSRModulator envelope (0);
                envelope.decayMs = decayMs;
                envelope.sustainLevel = sustain;
                step (envelope, sampleRate);

                // The one-pole time to the tolerance bounds every stage, with room for float
                // rounding near the goal, where a step of 1.4 float steps moves the level by one.
                const auto limit = [] (double gap, double coefficient)
                { return (int) (expectedSamples (gap, 0.001, coefficient) * 1.5) + 16; };
                const auto decayLimit = limit (1.0 - sustain, expectedCoefficient (decayMs, sampleRate));
                const auto releaseLimit = limit (sustain, expectedCoefficient (200.0, sampleRate));

                // Held: the decay settles into sustain; the note-off then releases to 0.
                envelope.noteOn();
                runUntilStageLeaves (envelope, Stage::attack, (int) sampleRate, sampleRate);
                ASSERT_EQ (envelope.getStage(), Stage::decay);
                runUntilStageLeaves (envelope, Stage::decay, decayLimit, sampleRate);
                ASSERT_EQ (envelope.getStage(), Stage::sustain);
                EXPECT_EQ (envelope.getLevel(), sustain);

                envelope.noteOff();
                runUntilStageLeaves (envelope, Stage::release, releaseLimit, sampleRate);
                ASSERT_EQ (envelope.getStage(), Stage::idle);
                EXPECT_EQ (envelope.getLevel(), 0.0f);

                // Released during the decay: the pending release starts once sustain is reached.
                envelope.noteOn();
                runUntilStageLeaves (envelope, Stage::attack, (int) sampleRate, sampleRate);
                envelope.noteOff();
                runUntilStageLeaves (envelope, Stage::decay, decayLimit, sampleRate);
                ASSERT_EQ (envelope.getStage(), Stage::release);
                EXPECT_EQ (envelope.getLevel(), sustain);
                runUntilStageLeaves (envelope, Stage::release, releaseLimit, sampleRate);
                EXPECT_EQ (envelope.getStage(), Stage::idle);
            }
        }
    }
}

TEST (ADHSRModulator, ReleaseDuringAttackOrDecayWaitsForTheSustainLevel)
{
    for (const auto releaseStage : { Stage::attack, Stage::decay })
    {
        ADHSRModulator envelope (0);
        envelope.noteOn();

        if (releaseStage == Stage::decay)
            runUntilStageLeaves (envelope, Stage::attack);

        step (envelope);
        ASSERT_EQ (envelope.getStage(), releaseStage);
        envelope.noteOff();
        EXPECT_EQ (envelope.getStage(), releaseStage);

        // The attack and the whole decay run; the release then starts from the sustain level.
        runUntilStageLeaves (envelope, Stage::attack);
        runUntilStageLeaves (envelope, Stage::decay);
        EXPECT_EQ (envelope.getStage(), Stage::release);
        EXPECT_EQ (envelope.getLevel(), 0.5f);

        const auto release = (float) expectedCoefficient (200.0, rate);
        EXPECT_NEAR (step (envelope), 0.5f - 0.5f * release, 1.0e-6f);
    }

    // A trigger clears a pending release: the next decay settles into sustain.
    ADHSRModulator envelope (0);
    envelope.noteOn();
    step (envelope);
    envelope.noteOff();
    envelope.noteOn();
    runUntilStageLeaves (envelope, Stage::attack);
    runUntilStageLeaves (envelope, Stage::decay);
    EXPECT_EQ (envelope.getStage(), Stage::sustain);
}

TEST (ADHSRModulator, RetriggerRestartsTheAttackFromTheCurrentLevel)
{
    ADHSRModulator envelope (0);
    envelope.noteOn();
    runUntilStageLeaves (envelope, Stage::attack);
    runUntilStageLeaves (envelope, Stage::decay);
    envelope.noteOff();

    for (int i = 0; i < 2000; ++i)
        step (envelope);

    ASSERT_EQ (envelope.getStage(), Stage::release);
    const auto levelAtRetrigger = envelope.getLevel();
    ASSERT_GT (levelAtRetrigger, 0.01f);

    envelope.noteOn();
    EXPECT_EQ (envelope.getStage(), Stage::attack);
    const auto attack = (float) expectedCoefficient (10.0, rate);
    EXPECT_NEAR (step (envelope), levelAtRetrigger + (1.1f - levelAtRetrigger) * attack, 1.0e-6f);

    // A second note-on mid-attack keeps climbing from where it is; any note-off releases,
    // however many notes are held.
    const auto climbing = envelope.getLevel();
    envelope.noteOn();
    EXPECT_GT (step (envelope), climbing);
    runUntilStageLeaves (envelope, Stage::attack);
    runUntilStageLeaves (envelope, Stage::decay);
    envelope.noteOff();
    EXPECT_EQ (envelope.getStage(), Stage::release);
}

TEST (ADHSRModulator, ReleaseEventsOutsideTheirStagesChangeNothing)
{
    ADHSRModulator envelope (0);
    envelope.noteOff();
    EXPECT_EQ (envelope.getStage(), Stage::idle);
    EXPECT_EQ (step (envelope), 0.0f);

    envelope.sustainLevel = 0.0f;
    envelope.noteOn();
    runUntilStageLeaves (envelope, Stage::attack);
    runUntilStageLeaves (envelope, Stage::decay);

    // Sustain 0: the decay ends at 0 and the sustain holds 0.
    EXPECT_EQ (envelope.getStage(), Stage::sustain);
    EXPECT_EQ (step (envelope), 0.0f);

    envelope.noteOff();
    EXPECT_EQ (envelope.getStage(), Stage::release);
    envelope.noteOff();
    EXPECT_EQ (envelope.getStage(), Stage::release);
}

TEST (ADHSRModulator, TriggersOnlyFromItsTriggerSource)
{
    ADHSRModulator envelope (0);
    envelope.triggerSource = ADHSRModulator::triggerFromAudio;
    envelope.noteOn();
    EXPECT_EQ (envelope.getStage(), Stage::idle);

    envelope.triggerSource = ADHSRModulator::triggerFromMidi;
    feedBlock (envelope, { 0.9f });
    EXPECT_EQ (envelope.getStage(), Stage::idle);

    // Any other source gets no events: a running envelope settles into sustain and stays.
    envelope.noteOn();
    envelope.triggerSource = 5;
    envelope.noteOff();
    feedBlock (envelope, { 0.0f });
    feedBlock (envelope, { 0.9f });
    envelope.noteOn();
    runUntilStageLeaves (envelope, Stage::attack);
    runUntilStageLeaves (envelope, Stage::decay);
    EXPECT_EQ (envelope.getStage(), Stage::sustain);
}

TEST (ADHSRModulator, AudioTriggerFollowsThresholdCrossingsOfBlockRms)
{
    ADHSRModulator envelope (0);
    audioTriggered (envelope, 0.1f);

    feedBlock (envelope, { 0.05f, 0.05f });
    EXPECT_EQ (envelope.getStage(), Stage::idle);

    feedBlock (envelope, { 0.2f, 0.2f }); // crosses upward: a trigger
    EXPECT_EQ (envelope.getStage(), Stage::attack);

    runUntilStageLeaves (envelope, Stage::attack);
    feedBlock (envelope, { 0.3f, 0.3f }); // stays above: no retrigger
    EXPECT_EQ (envelope.getStage(), Stage::decay);

    feedBlock (envelope, { 0.05f }); // first block below: release pending in decay
    EXPECT_EQ (envelope.getStage(), Stage::decay);
    runUntilStageLeaves (envelope, Stage::decay);
    EXPECT_EQ (envelope.getStage(), Stage::release);

    // In sustain the first block below releases at once.
    feedBlock (envelope, { 0.5f });
    runUntilStageLeaves (envelope, Stage::attack);
    runUntilStageLeaves (envelope, Stage::decay);
    ASSERT_EQ (envelope.getStage(), Stage::sustain);
    feedBlock (envelope, { 0.01f });
    EXPECT_EQ (envelope.getStage(), Stage::release);
}

TEST (ADHSRModulator, AudioThresholdIsInclusiveAndTakesEffectAtPrepare)
{
    // RMS of a constant block is its magnitude; 0.25 is exact in binary.
    ADHSRModulator envelope (0);
    audioTriggered (envelope, 0.25f);

    feedBlock (envelope, { 0.25f, -0.25f }); // at the threshold: a trigger
    EXPECT_EQ (envelope.getStage(), Stage::attack);

    runUntilStageLeaves (envelope, Stage::attack);
    runUntilStageLeaves (envelope, Stage::decay);
    ASSERT_EQ (envelope.getStage(), Stage::sustain);
    feedBlock (envelope, { 0.25f }); // still at it: no release
    EXPECT_EQ (envelope.getStage(), Stage::sustain);
    feedBlock (envelope, { 0.2499f }); // just below: release
    EXPECT_EQ (envelope.getStage(), Stage::release);

    // Mixed channels: RMS over all samples of all channels that have data.
    ADHSRModulator stereo (0);
    audioTriggered (stereo, 0.6f);
    std::vector<float> loud (256, std::sqrt (0.5f)), silent (256, 0.0f);
    const float* withSilentChannel[] = { loud.data(), silent.data() }; // RMS 0.5: the silent channel counts
    stereo.processAudio (withSilentChannel, 256, 2);
    EXPECT_EQ (stereo.getStage(), Stage::idle);

    ADHSRModulator missingChannel (0);
    audioTriggered (missingChannel, 0.6f);
    const float* withNullChannel[] = { loud.data(), nullptr }; // RMS sqrt(0.5), null not counted
    missingChannel.processAudio (withNullChannel, 256, 2);
    EXPECT_EQ (missingChannel.getStage(), Stage::attack);

    // A new threshold is used from the next prepareBlock on.
    ADHSRModulator pending (0);
    audioTriggered (pending, 0.5f);
    pending.audioThreshold = 0.05f;
    feedBlock (pending, { 0.1f });
    EXPECT_EQ (pending.getStage(), Stage::idle);
    pending.prepareBlock (rate, 120.0);
    feedBlock (pending, { 0.0f });
    feedBlock (pending, { 0.1f });
    EXPECT_EQ (pending.getStage(), Stage::attack);

    // Threshold 0 never triggers; an empty block measures 0.
    ADHSRModulator never (0);
    audioTriggered (never, 0.0f);
    feedBlock (never, { 1.0f });
    never.processAudio (nullptr, 512, 2);
    feedBlock (never, { 1.0f });
    EXPECT_EQ (never.getStage(), Stage::idle);
}

TEST (ADHSRModulator, DisabledEnvelopeHoldsItsStage)
{
    ADHSRModulator envelope (0);
    envelope.noteOn();

    for (int i = 0; i < 100; ++i)
        step (envelope);

    const auto level = envelope.getLevel();
    envelope.enabled = false;

    for (int i = 0; i < 44100; ++i)
        ASSERT_EQ (step (envelope), 0.0f);

    EXPECT_EQ (envelope.getStage(), Stage::attack);
    EXPECT_EQ (envelope.getLevel(), level);
    EXPECT_EQ (envelope.lastValue.load(), level);
}

TEST (ADHSRModulator, ResetReturnsToIdleAndForgetsTheLastBlock)
{
    ADHSRModulator envelope (0);
    audioTriggered (envelope, 0.1f);
    feedBlock (envelope, { 0.5f });
    step (envelope);

    envelope.reset();
    EXPECT_EQ (envelope.getStage(), Stage::idle);
    EXPECT_EQ (envelope.getLevel(), 0.0f);

    feedBlock (envelope, { 0.5f }); // the previous RMS was forgotten: triggers again
    EXPECT_EQ (envelope.getStage(), Stage::attack);
}

TEST (ADHSRModulator, SavesAndLoadsItsSettingsWithoutRecomputing)
{
    ADHSRModulator original (0);
    original.triggerSource = 1;
    original.attackMs = 3.5f;
    original.decayMs = 250.0f;
    original.sustainLevel = 0.3f;
    original.releaseMs = 1200.0f;
    original.audioThreshold = 0.2f;

    juce::ValueTree element ("Modulator");
    original.saveState (element);
    EXPECT_TRUE (element["TriggerSource"].isInt());
    EXPECT_TRUE (element["SustainLevel"].isDouble());

    ADHSRModulator restored (1);
    restored.loadState (element);
    EXPECT_EQ (restored.triggerSource.load(), 1);
    EXPECT_FLOAT_EQ (restored.attackMs, 3.5f);
    EXPECT_FLOAT_EQ (restored.decayMs, 250.0f);
    EXPECT_FLOAT_EQ (restored.sustainLevel, 0.3f);
    EXPECT_FLOAT_EQ (restored.releaseMs, 1200.0f);
    EXPECT_FLOAT_EQ (restored.audioThreshold, 0.2f);
    EXPECT_NEAR (restored.getAttackCoefficient(), expectedCoefficient (10.0, rate), coefficientTolerance);

    juce::ValueTree outOfRange ("Modulator");
    outOfRange.setProperty ("TriggerSource", 9, nullptr);
    outOfRange.setProperty ("AttackMs", 0.0, nullptr);
    outOfRange.setProperty ("DecayMs", 9000.0, nullptr);
    outOfRange.setProperty ("SustainLevel", 1.5, nullptr);
    outOfRange.setProperty ("ReleaseMs", -5.0, nullptr);
    outOfRange.setProperty ("AudioThreshold", -1.0, nullptr);
    restored.loadState (outOfRange);
    EXPECT_EQ (restored.triggerSource.load(), 9);
    EXPECT_FLOAT_EQ (restored.attackMs, 0.1f);
    EXPECT_FLOAT_EQ (restored.decayMs, 5000.0f);
    EXPECT_FLOAT_EQ (restored.sustainLevel, 1.0f);
    EXPECT_FLOAT_EQ (restored.releaseMs, 1.0f);
    EXPECT_FLOAT_EQ (restored.audioThreshold, 0.0f);

    restored.loadState (juce::ValueTree ("Modulator"));
    EXPECT_EQ (restored.triggerSource.load(), 0);
    EXPECT_FLOAT_EQ (restored.attackMs, 10.0f);
    EXPECT_FLOAT_EQ (restored.decayMs, 100.0f);
    EXPECT_FLOAT_EQ (restored.sustainLevel, 0.5f);
    EXPECT_FLOAT_EQ (restored.releaseMs, 200.0f);
    EXPECT_FLOAT_EQ (restored.audioThreshold, 0.1f);
}

TEST (ADHSRModulator, StaysFiniteThroughNonFiniteInputAndSettings)
{
    ADHSRModulator envelope (0);
    audioTriggered (envelope, 0.1f);
    feedBlock (envelope, { 0.5f, 0.5f });
    ASSERT_EQ (envelope.getStage(), Stage::attack);

    // A block of NaN and infinities is silence: it releases instead of triggering.
    std::vector<float> burst (512);

    for (size_t i = 0; i < burst.size(); ++i)
        burst[i] = i % 2 == 0 ? notANumber : (i % 4 == 1 ? infinity : -infinity);

    const float* channels[] = { burst.data(), burst.data() };
    runUntilStageLeaves (envelope, Stage::attack);
    runUntilStageLeaves (envelope, Stage::decay);
    envelope.processAudio (channels, 512, 2);
    EXPECT_EQ (envelope.getStage(), Stage::release);
    envelope.processAudio (channels, 512, 2);
    EXPECT_EQ (envelope.getStage(), Stage::release);

    // Non-finite settings act as their defaults; non-finite rates are ignored.
    envelope.triggerSource = ADHSRModulator::triggerFromMidi;
    envelope.attackMs = notANumber;
    envelope.decayMs = infinity;
    envelope.sustainLevel = notANumber;
    envelope.releaseMs = -infinity;
    envelope.audioThreshold = notANumber;
    envelope.addParameterModulation ("attack", infinity);
    envelope.addParameterModulation ("sustain", notANumber);
    envelope.prepareBlock (std::numeric_limits<double>::quiet_NaN(), 120.0);
    step (envelope, std::numeric_limits<double>::infinity());
    envelope.noteOn();

    EXPECT_NEAR (envelope.getAttackCoefficient(), expectedCoefficient (10.0, rate), coefficientTolerance);
    EXPECT_NEAR (envelope.getDecayCoefficient(), expectedCoefficient (100.0, rate), coefficientTolerance);
    EXPECT_NEAR (envelope.getReleaseCoefficient(), expectedCoefficient (200.0, rate), coefficientTolerance);
    EXPECT_EQ (envelope.getSustainInEffect(), 0.5f);

    for (int i = 0; i < 20000; ++i)
    {
        const auto value = step (envelope, i % 2 == 0 ? std::numeric_limits<double>::quiet_NaN() : rate);
        ASSERT_TRUE (std::isfinite (value));
        ASSERT_GE (value, 0.0f);
        ASSERT_LE (value, 1.0f);
    }

    // The threshold in effect fell back to 0.1 as well.
    ADHSRModulator audio (0);
    audioTriggered (audio, notANumber);
    feedBlock (audio, { 0.09f });
    EXPECT_EQ (audio.getStage(), Stage::idle);
    feedBlock (audio, { 0.11f });
    EXPECT_EQ (audio.getStage(), Stage::attack);
}
