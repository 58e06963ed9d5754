#include "dsp/GainMatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double testSampleRate = 48000.0;

double toDb (double linear) { return 20.0 * std::log10 (linear); }

/** Feeds a constant level (DC, whose RMS is its value) through the matcher block by block against a
    fixed reference, so every output sample is the gain applied to it. */
class GainMatcherRig
{
public:
    explicit GainMatcherRig (int blockLength = 256, double rate = testSampleRate, int capacity = 4096)
        : blockSize (blockLength), sampleRate (rate)
    {
        matcher.prepare (rate, capacity);
    }

    // Returns the per-sample gains applied over the given time.
    std::vector<float> run (float inputLevel, float referenceLevel, double seconds)
    {
        std::vector<float> gains;
        const int totalSamples = (int) std::round (seconds * sampleRate);
        juce::AudioBuffer<float> block (2, blockSize);

        for (int done = 0; done < totalSamples; done += blockSize)
        {
            const int length = std::min (blockSize, totalSamples - done);
            block.setSize (2, length, false, false, true);
            for (int channel = 0; channel < 2; ++channel)
                juce::FloatVectorOperations::fill (block.getWritePointer (channel), inputLevel, length);

            matcher.setReferenceLevel (referenceLevel);
            matcher.process (block);

            for (int i = 0; i < length; ++i)
                gains.push_back (inputLevel != 0.0f ? block.getSample (0, i) / inputLevel : block.getSample (0, i));
        }

        return gains;
    }

    float runAndGetFinalGain (float inputLevel, float referenceLevel, double seconds)
    {
        return run (inputLevel, referenceLevel, seconds).back();
    }

    GainMatcher matcher;
    int blockSize;
    double sampleRate;
};

// Fraction of the way from one level to another that the follower has covered.
double progress (double from, double to, double now) { return (now - from) / (to - from); }
} // namespace

TEST (GainMatcher, LouderSignalSettlesAtTheReferenceLevel)
{
    struct Case
    {
        float inputLevel;
        float referenceLevel;
        double expectedGainDb;
    };

    const Case cases[] = {
        { 0.5f, 0.25f, toDb (0.25 / 0.5) }, // -6 dBFS against -12 dBFS
        { 0.8f, 0.02f, toDb (0.02 / 0.8) },
        { 0.5f, 1.4125f, 0.0 }, // a reference above full scale counts as 0 dB: no boost
        { 0.1f, 0.5f, 0.0 }, // never boosts
        { 0.9f, 1.0e-4f, -48.0 }, // the reduction stops at the smallest gain
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE ("input " + std::to_string (testCase.inputLevel) + " reference " + std::to_string (testCase.referenceLevel));
        GainMatcherRig rig;
        const float gain = rig.runAndGetFinalGain (testCase.inputLevel, testCase.referenceLevel, 3.0);
        EXPECT_NEAR (toDb (gain), testCase.expectedGainDb, 0.05);
    }
}

TEST (GainMatcher, FollowerRisesAtItsAttackSpeedAndFallsAtItsReleaseSpeed)
{
    // The follower takes a measurement smoothed over measureMs; the measurement of a step rises at
    // least as fast as a one-pole on the amplitude (RMS is concave) and never beyond the new level.
    // So after one attack time the follower has covered more than a cascade of the two one-poles
    // would, and less than a single one-pole (1 - 1/e).
    const double measureMs = 75.0;

    for (float attackMs : { 300.0f, 500.0f })
    {
        SCOPED_TRACE ("attack " + std::to_string (attackMs));
        GainMatcherRig rig (32);
        auto settings = GainMatcher::Settings {};
        settings.attackMs = attackMs;
        rig.matcher.setSettings (settings);

        rig.run (0.05f, 0.05f, 8.0);
        const double settled = rig.matcher.getSmoothedLevel();
        ASSERT_NEAR (settled, 0.05, 1.0e-4);

        rig.run (0.4f, 0.05f, attackMs * 0.001);
        const double covered = progress (0.05, 0.4, rig.matcher.getSmoothedLevel());

        const double cascade = 1.0 - (attackMs * std::exp (-1.0) - measureMs * std::exp (-attackMs / measureMs)) / (attackMs - measureMs);
        EXPECT_GT (covered, cascade - 0.02);
        EXPECT_LT (covered, 1.0 - std::exp (-1.0) + 0.02);
    }

    // Falling from 0.4 to 0.1, after 300 ms the slow release has covered at most a one-pole's share.
    GainMatcherRig rig (32);
    rig.run (0.4f, 0.05f, 8.0);
    rig.run (0.1f, 0.05f, 0.3);
    const double covered = progress (0.4, 0.1, rig.matcher.getSmoothedLevel());
    EXPECT_GT (covered, 0.01);
    EXPECT_LT (covered, 1.0 - std::exp (-300.0 / 2000.0) + 0.01);
}

TEST (GainMatcher, SilenceNeverRaisesTheGain)
{
    GainMatcherRig rig;
    std::vector<float> gains;
    auto append = [&] (const std::vector<float>& more)
    { gains.insert (gains.end(), more.begin(), more.end()); };

    append (rig.run (0.5f, 0.05f, 2.0)); // loud, pulled down by 20 dB
    const auto silence = rig.run (0.0f, 0.0f, 5.0);
    append (rig.run (1.0e-4f, 1.0e-4f, 1.0)); // below the threshold
    append (rig.run (0.01f, 0.01f, 1.0));
    append (rig.run (0.5f, 0.0f, 1.0)); // a silent reference against a loud signal

    for (float outputSample : silence)
        ASSERT_EQ (outputSample, 0.0f);

    const float smallestGain = std::pow (10.0f, -48.0f / 20.0f);
    for (size_t i = 0; i < gains.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (gains[i])) << "sample " << i;
        ASSERT_LE (gains[i], 1.0f + 1.0e-6f) << "sample " << i;
        ASSERT_GE (gains[i], smallestGain * (1.0f - 1.0e-4f)) << "sample " << i;
    }

    EXPECT_NEAR (gains.back(), smallestGain, smallestGain * 1.0e-3f);
}

TEST (GainMatcher, GainChangesAreSmoothFiftyMillisecondRamps)
{
    const double sampleRate = 44100.0;
    const int rampLength = (int) std::floor (0.05 * sampleRate);

    // With instant measurement and following, the whole change (1 to 0.25) is left to the ramp:
    // one geometric glide of 50 ms, constant in dB per sample.
    {
        GainMatcherRig rig (512, sampleRate);
        auto instant = GainMatcher::Settings {};
        instant.measureMs = 0.0f;
        instant.attackMs = 0.0f;
        rig.matcher.setSettings (instant);

        const auto gains = rig.run (0.5f, 0.125f, 0.2);
        const double expectedStepDb = toDb (0.25) / rampLength;

        for (int i = 0; i < rampLength; ++i)
        {
            const double previous = i == 0 ? 1.0 : gains[(size_t) i - 1];
            ASSERT_NEAR (toDb (gains[(size_t) i] / previous), expectedStepDb, 1.0e-3) << "sample " << i;
        }

        for (size_t i = (size_t) rampLength - 1; i < gains.size(); ++i)
            ASSERT_NEAR (gains[i], 0.25f, 1.0e-6f) << "sample " << i;
    }

    // With the normal followers the target moves every block; each move is still ramped, so no
    // sample-to-sample change exceeds the steepest ramp the gain range allows.
    {
        GainMatcherRig rig (512, sampleRate);
        std::vector<float> gains = rig.run (0.05f, 0.05f, 1.0);
        for (auto [input, reference] : { std::pair { 0.9f, 0.02f }, std::pair { 0.9f, 0.9f }, std::pair { 0.01f, 0.001f } })
        {
            const auto more = rig.run (input, reference, 1.0);
            gains.insert (gains.end(), more.begin(), more.end());
        }

        const double steepestStepDb = 48.0 / rampLength;
        for (size_t i = 1; i < gains.size(); ++i)
            ASSERT_LE (std::abs (toDb (gains[i] / gains[i - 1])), steepestStepDb * 1.001) << "sample " << i;
    }
}

TEST (GainMatcher, HandlesEveryBlockUpToItsPreparedCapacity)
{
    // The processor accepts blocks of up to max(4 x block size, 16384) samples.
    const int capacity = 32768;

    for (auto [blockLength, expectMatched] : { std::pair { capacity, true }, std::pair { capacity + 1, false } })
    {
        SCOPED_TRACE ("block of " + std::to_string (blockLength));
        GainMatcher matcher;
        matcher.prepare (testSampleRate, capacity);
        matcher.setReferenceLevel (0.1f);

        juce::AudioBuffer<float> block (2, blockLength);
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (block.getWritePointer (channel), 0.4f, blockLength);

        matcher.process (block);

        if (expectMatched)
        {
            EXPECT_NEAR (block.getSample (1, blockLength - 1), 0.1f, 1.0e-4f);
            EXPECT_NEAR (matcher.getSmoothedLevel(), 0.4f, 1.0e-4f);
        }
        else
        {
            EXPECT_EQ (block.getSample (1, blockLength - 1), 0.4f);
            EXPECT_EQ (matcher.getSmoothedLevel(), 0.0f) << "the follower moved on a block it did not process";
        }
    }
}

TEST (GainMatcher, NonFiniteInputDoesNotPoisonTheFollower)
{
    for (float poison : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        GainMatcherRig rig;
        rig.run (0.5f, 0.25f, 1.0);

        juce::AudioBuffer<float> bad (2, 256);
        bad.clear();
        bad.setSample (0, 100, poison);
        rig.matcher.setReferenceLevel (poison);
        rig.matcher.process (bad);

        EXPECT_TRUE (std::isfinite (rig.matcher.getSmoothedLevel()));
        const float gain = rig.runAndGetFinalGain (0.5f, 0.25f, 1.0);
        EXPECT_NEAR (toDb (gain), toDb (0.5), 0.05);
    }
}

TEST (GainMatcher, ResetToLevelDecidesTheGainAtOnce)
{
    GainMatcher matcher;
    matcher.prepare (testSampleRate, 512);
    matcher.setReferenceLevel (0.1f);

    EXPECT_NEAR (matcher.resetToLevel (0.4f), 0.25f, 1.0e-5f);
    EXPECT_FLOAT_EQ (matcher.getSmoothedLevel(), 0.4f);
    EXPECT_FLOAT_EQ (matcher.resetToLevel (1.0e-4f), 1.0f) << "levels below the threshold are left alone";
    EXPECT_FLOAT_EQ (matcher.resetToLevel (std::numeric_limits<float>::quiet_NaN()), 1.0f);
    EXPECT_EQ (matcher.getSmoothedLevel(), 0.0f);

    EXPECT_FLOAT_EQ (matcher.setReferenceLevel (1.0e-10f), -200.0f);
    EXPECT_FLOAT_EQ (matcher.setReferenceLevel (0.0f), -200.0f);
}
