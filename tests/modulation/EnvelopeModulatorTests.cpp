#include "modulation/EnvelopeModulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Modulation::EnvelopeModulator;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// One-pole step for a time in ms, shaped by a tension. The law is evaluated in single
// precision, as the follower is specified to; only the shaping power is taken in double.
double expectedCoefficient (double timeMs, double sampleRate, double tension)
{
    const auto timeSamples = std::max (1.0f, (float) timeMs / 1000.0f * (float) sampleRate);
    const auto coefficient = (double) (1.0f - std::exp (-1.0f / timeSamples));

    if (std::abs (tension) < 0.001)
        return coefficient;

    return std::pow (coefficient, tension > 0.0 ? 2.0 * tension + 1.0 : 1.0 / (1.0 - tension));
}

// Feeds a constant block on every channel; the level reached is what the next evaluation sees.
float feedConstant (EnvelopeModulator& follower, std::vector<float> channelValues, int numSamples, double sampleRate = 44100.0)
{
    std::vector<std::vector<float>> storage;
    std::vector<const float*> pointers;

    for (auto value : channelValues)
        storage.emplace_back ((size_t) numSamples, value);

    for (auto& channel : storage)
        pointers.push_back (channel.data());

    follower.processAudio (pointers.data(), numSamples, (int) pointers.size());
    return follower.getNextValue (sampleRate, 120.0, 0.0);
}

// Same law on both sides: only the float rounding of the shaping power differs.
constexpr double coefficientTolerance = 1.0e-8;
} // namespace

TEST (EnvelopeModulator, CoefficientsFollowTheOnePoleLawAndTension)
{
    struct Case
    {
        float attackMs, releaseMs, attackTension, releaseTension;
        double sampleRate;
    };

    const Case cases[] = {
        { 10.0f, 100.0f, 0.0f, 0.0f, 44100.0 }, // defaults: attack about 0.002265
        { 1.0f, 5000.0f, 0.0f, 0.0f, 48000.0 },
        { 1000.0f, 10.0f, 0.0f, 0.0f, 96000.0 },
        { 1.0f, 10.0f, 0.0f, 0.0f, 500.0 }, // under one sample: the largest step, 1 - 1/e
        { 10.0f, 100.0f, 1.0f, -1.0f, 44100.0 }, // powers 3 and 0.5
        { 50.0f, 300.0f, 0.5f, -0.5f, 44100.0 }, // powers 2 and 2/3
        { 50.0f, 300.0f, 0.0005f, -0.0005f, 44100.0 }, // too small to shape
    };

    for (const auto& c : cases)
    {
        EnvelopeModulator follower (0);
        follower.attackMs = c.attackMs;
        follower.releaseMs = c.releaseMs;
        follower.attackTension = c.attackTension;
        follower.releaseTension = c.releaseTension;
        follower.prepareBlock (c.sampleRate, 120.0);

        EXPECT_NEAR (follower.getAttackCoefficient(), expectedCoefficient (c.attackMs, c.sampleRate, c.attackTension), coefficientTolerance)
            << c.attackMs << " ms at " << c.sampleRate;
        EXPECT_NEAR (follower.getReleaseCoefficient(), expectedCoefficient (c.releaseMs, c.sampleRate, c.releaseTension), coefficientTolerance)
            << c.releaseMs << " ms at " << c.sampleRate;
    }

    EnvelopeModulator fresh (0);
    EXPECT_NEAR (fresh.getAttackCoefficient(), 0.002265, 1.0e-6); // made for 44100 Hz at creation
    EXPECT_NEAR (fresh.getAttackCoefficient(), expectedCoefficient (10.0, 44100.0, 0.0), coefficientTolerance);
}

TEST (EnvelopeModulator, MetaModulationMovesTheTimesWithinTheirRanges)
{
    EnvelopeModulator follower (0);
    follower.addParameterModulation ("attack", 0.5f); // + 0.5 x 999 ms
    follower.addParameterModulation ("release", -1.0f); // clamps at 10 ms
    follower.prepareBlock (44100.0, 120.0);

    EXPECT_NEAR (follower.getAttackCoefficient(), expectedCoefficient (10.0 + 499.5, 44100.0, 0.0), coefficientTolerance);
    EXPECT_NEAR (follower.getReleaseCoefficient(), expectedCoefficient (10.0, 44100.0, 0.0), coefficientTolerance);

    follower.clearParameterModulation();
    follower.prepareBlock (44100.0, 120.0);
    EXPECT_NEAR (follower.getAttackCoefficient(), expectedCoefficient (10.0, 44100.0, 0.0), coefficientTolerance);
}

TEST (EnvelopeModulator, FollowsLevelWithAttackAndRelease)
{
    EnvelopeModulator follower (0);
    follower.prepareBlock (44100.0, 120.0);
    const auto attack = expectedCoefficient (10.0, 44100.0, 0.0);
    const auto release = expectedCoefficient (100.0, 44100.0, 0.0);

    // One sample of full scale on both channels moves the level by one attack step.
    EXPECT_NEAR (feedConstant (follower, { 1.0f, 1.0f }, 1), attack, 1.0e-6);

    // After 441 samples (the attack time) the level is 1 - 1/e of the way.
    follower.reset();
    EXPECT_NEAR (feedConstant (follower, { 1.0f, 1.0f }, 441), 1.0 - std::pow (1.0 - attack, 441.0), 1.0e-4);
    EXPECT_NEAR (follower.getLevel(), 1.0 - std::exp (-1.0), 2.0e-3);

    // Silence then lets it fall with the release step.
    const auto start = (double) follower.getLevel();
    EXPECT_NEAR (feedConstant (follower, { 0.0f, 0.0f }, 4410), start * std::pow (1.0 - release, 4410.0), 1.0e-4);

    // The same value is output for every sample until the next block is fed.
    const auto held = follower.getNextValue (44100.0, 120.0, 0.0);
    EXPECT_EQ (follower.getNextValue (44100.0, 120.0, 0.0), held);
    EXPECT_EQ (follower.lastValue.load(), held);
}

TEST (EnvelopeModulator, MeasuresTheMeanMagnitudeOfTheChannelsTimesTheGain)
{
    EnvelopeModulator follower (0);
    follower.attackMs = 1.0f;
    follower.prepareBlock (48.0, 120.0); // 1 ms is under one sample: the step is 1 - 1/e

    // Opposite polarities measure 1, not 0: magnitudes are averaged.
    EXPECT_NEAR (feedConstant (follower, { 1.0f, -1.0f }, 200, 48.0), 1.0, 1.0e-5);

    follower.reset();
    EXPECT_NEAR (feedConstant (follower, { 0.5f, 0.0f }, 200, 48.0), 0.25, 1.0e-5);

    // +24 dB drives a steady 0.1 to the top, where the level is clamped.
    follower.reset();
    follower.gainDb = 24.0f;
    follower.prepareBlock (48.0, 120.0);
    EXPECT_EQ (feedConstant (follower, { 0.1f, 0.1f }, 200, 48.0), 1.0f);

    // -6 dB halves the measured level (roughly).
    follower.reset();
    follower.gainDb = -6.0f;
    follower.prepareBlock (48.0, 120.0);
    EXPECT_NEAR (feedConstant (follower, { 0.8f }, 200, 48.0), 0.8 * std::pow (10.0, -6.0 / 20.0), 1.0e-4);

    // At -100 dB or below the measured level is silence.
    follower.gainDb = -120.0f;
    follower.prepareBlock (48.0, 120.0);
    EXPECT_NEAR (feedConstant (follower, { 1.0f }, 200, 48.0), 0.0, 1.0e-6);
}

TEST (EnvelopeModulator, DisabledFollowerNeitherFollowsNorOutputs)
{
    EnvelopeModulator follower (0);
    follower.prepareBlock (44100.0, 120.0);
    const auto before = feedConstant (follower, { 1.0f }, 1000);
    ASSERT_GT (before, 0.0f);

    follower.enabled = false;
    feedConstant (follower, { 0.0f }, 44100);
    EXPECT_EQ (follower.getNextValue (44100.0, 120.0, 0.0), 0.0f);
    EXPECT_EQ (follower.lastValue.load(), before);

    follower.enabled = true;
    EXPECT_EQ (follower.getNextValue (44100.0, 120.0, 0.0), before); // the level held

    // No channels or no samples: nothing happens.
    follower.processAudio (nullptr, 512, 2);
    const float* none[] = { nullptr };
    follower.processAudio (none, 0, 1);
    EXPECT_EQ (follower.getLevel(), before);
}

TEST (EnvelopeModulator, ANewSampleRateRecomputesTheCoefficients)
{
    EnvelopeModulator follower (0);
    follower.getNextValue (96000.0, 120.0, 0.0);
    EXPECT_EQ (follower.sampleRate.load(), 96000.0);
    EXPECT_NEAR (follower.getAttackCoefficient(), expectedCoefficient (10.0, 96000.0, 0.0), coefficientTolerance);

    // The editor's recompute uses the stored rate.
    follower.attackMs = 200.0f;
    follower.updateCoefficients (follower.sampleRate);
    EXPECT_NEAR (follower.getAttackCoefficient(), expectedCoefficient (200.0, 96000.0, 0.0), coefficientTolerance);
}

TEST (EnvelopeModulator, SavesAndLoadsItsSettingsWithDefaultsAndClamps)
{
    EnvelopeModulator original (0);
    original.source = 0;
    original.attackMs = 25.0f;
    original.releaseMs = 750.0f;
    original.attackTension = 0.25f;
    original.releaseTension = -0.75f;
    original.gainDb = -12.0f;

    juce::ValueTree element ("Modulator");
    original.saveState (element);
    EXPECT_TRUE (element["Source"].isInt());
    EXPECT_TRUE (element["AttackMs"].isDouble());

    EnvelopeModulator restored (1);
    restored.loadState (element);
    EXPECT_EQ (restored.source.load(), 0);
    EXPECT_FLOAT_EQ (restored.attackMs, 25.0f);
    EXPECT_FLOAT_EQ (restored.releaseMs, 750.0f);
    EXPECT_FLOAT_EQ (restored.attackTension, 0.25f);
    EXPECT_FLOAT_EQ (restored.releaseTension, -0.75f);
    EXPECT_FLOAT_EQ (restored.gainDb, -12.0f);
    // Loading recomputes the coefficients at once.
    EXPECT_NEAR (restored.getAttackCoefficient(), expectedCoefficient (25.0, 44100.0, 0.25), coefficientTolerance);
    EXPECT_NEAR (restored.getReleaseCoefficient(), expectedCoefficient (750.0, 44100.0, -0.75), coefficientTolerance);

    juce::ValueTree outOfRange ("Modulator");
    outOfRange.setProperty ("Source", 7, nullptr);
    outOfRange.setProperty ("AttackMs", 0.01, nullptr);
    outOfRange.setProperty ("ReleaseMs", 1.0e6, nullptr);
    outOfRange.setProperty ("AttackTension", 3.0, nullptr);
    outOfRange.setProperty ("GainDb", 60.0, nullptr);
    restored.loadState (outOfRange);
    EXPECT_EQ (restored.source.load(), 7); // not clamped: follows the main input
    EXPECT_FLOAT_EQ (restored.attackMs, 1.0f);
    EXPECT_FLOAT_EQ (restored.releaseMs, 5000.0f);
    EXPECT_FLOAT_EQ (restored.attackTension, 1.0f);
    EXPECT_FLOAT_EQ (restored.releaseTension, 0.0f); // missing: default
    EXPECT_FLOAT_EQ (restored.gainDb, 24.0f);

    restored.loadState (juce::ValueTree ("Modulator"));
    EXPECT_EQ (restored.source.load(), 1);
    EXPECT_FLOAT_EQ (restored.attackMs, 10.0f);
    EXPECT_FLOAT_EQ (restored.releaseMs, 100.0f);
    EXPECT_FLOAT_EQ (restored.gainDb, 0.0f);
}

TEST (EnvelopeModulator, StaysFiniteThroughNonFiniteInputAndSettings)
{
    EnvelopeModulator follower (0);
    follower.prepareBlock (44100.0, 120.0);
    const auto level = feedConstant (follower, { 0.5f, 0.5f }, 4410);
    ASSERT_GT (level, 0.4f);

    // A burst of NaN and infinities counts as silence: the level releases, nothing sticks.
    const auto release = expectedCoefficient (100.0, 44100.0, 0.0);
    std::vector<float> left (256), right (256);

    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = i % 2 == 0 ? notANumber : infinity;
        right[i] = i % 3 == 0 ? -infinity : notANumber;
    }

    const float* channels[] = { left.data(), right.data() };
    follower.processAudio (channels, 256, 2);
    const auto afterBurst = follower.getNextValue (44100.0, 120.0, 0.0);
    EXPECT_TRUE (std::isfinite (afterBurst));
    EXPECT_NEAR (afterBurst, level * std::pow (1.0 - release, 256.0), 1.0e-4);

    // Non-finite settings act as their defaults; non-finite rates are ignored.
    follower.attackMs = notANumber;
    follower.releaseMs = infinity;
    follower.attackTension = notANumber;
    follower.releaseTension = -infinity;
    follower.gainDb = infinity;
    follower.prepareBlock (std::numeric_limits<double>::quiet_NaN(), 120.0);
    follower.getNextValue (std::numeric_limits<double>::infinity(), 120.0, 0.0);
    EXPECT_EQ (follower.sampleRate.load(), 44100.0);
    EXPECT_NEAR (follower.getAttackCoefficient(), expectedCoefficient (10.0, 44100.0, 0.0), coefficientTolerance);
    EXPECT_NEAR (follower.getReleaseCoefficient(), expectedCoefficient (100.0, 44100.0, 0.0), coefficientTolerance);

    follower.addParameterModulation ("attack", notANumber);
    follower.addParameterModulation ("release", infinity);
    follower.prepareBlock (44100.0, 120.0);
    EXPECT_TRUE (std::isfinite (follower.getAttackCoefficient()));
    EXPECT_TRUE (std::isfinite (follower.getReleaseCoefficient()));

    // A huge finite gain with silent input must not make 0 x infinity.
    follower.gainDb = 1.0e6f;
    follower.prepareBlock (44100.0, 120.0);
    EXPECT_TRUE (std::isfinite (feedConstant (follower, { 0.0f, 3.0e38f }, 64)));
    EXPECT_TRUE (std::isfinite (feedConstant (follower, { 0.0f, 0.0f }, 64)));

    // Non-finite saved values load as defaults.
    juce::ValueTree element ("Modulator");
    element.setProperty ("AttackMs", std::numeric_limits<double>::quiet_NaN(), nullptr);
    element.setProperty ("GainDb", std::numeric_limits<double>::infinity(), nullptr);
    follower.loadState (element);
    EXPECT_FLOAT_EQ (follower.attackMs, 10.0f);
    EXPECT_FLOAT_EQ (follower.gainDb, 0.0f);
}
