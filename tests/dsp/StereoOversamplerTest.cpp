#include "dsp/StereoOversampler.h"
#include "DelayMeasurement.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using JuceOversampler = juce::dsp::Oversampling<float>;

struct Layout
{
    const char* name;
    size_t oversamplerChannels;
    size_t blockChannels; // fewer than the oversampler holds: the other channel must keep its state
};

constexpr Layout layouts[] = { { "mono", 1, 1 }, { "stereo", 2, 2 }, { "three channels", 3, 3 }, { "mono block on stereo", 2, 1 } };

// Uneven lengths, a single sample and the capacity, so histories carry over at every offset.
constexpr int blockLengths[] = { 256, 100, 1, 37, 256, 255, 3 };
constexpr int capacity = 256;

// A loud, busy signal: chords, a burst of noise and a quiet tail where the IIR states get
// snapped to zero.
void fillSignal (juce::AudioBuffer<float>& buffer, int length, int& clock, juce::Random& random)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < length; ++i)
        {
            const double t = (clock + i) / 48000.0;
            const float tone = (float) (0.6 * std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + 37.0 * channel) * t)
                                        + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 9000.0 * t));
            const float noise = random.nextFloat() * 2.0f - 1.0f;
            const bool quiet = ((clock + i) / 400) % 3 == 2;
            buffer.setSample (channel, i, quiet ? 1.0e-9f * noise : tone + 0.4f * noise);
        }
    clock += length;
}

// Something that runs at the high rate between the passes, as a distortion does.
void shapeInPlace (juce::dsp::AudioBlock<float> block, size_t channels)
{
    for (size_t channel = 0; channel < channels; ++channel)
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            block.setSample ((int) channel, (int) i, std::tanh (2.0f * block.getSample ((int) channel, (int) i)));
}

// Counts the samples that differ in any bit and the largest difference.
struct Comparison
{
    int differing = 0;
    float largest = 0.0f;

    void add (float expected, float actual)
    {
        if (std::memcmp (&expected, &actual, sizeof (float)) != 0)
        {
            ++differing;
            largest = std::max (largest, std::abs (expected - actual));
        }
    }
};
} // namespace

// Same filters, same order of operations per channel: the outputs match JUCE's to the bit, at
// the high rate and back at the base rate, block after block and after a reset.
TEST (StereoOversampler, MatchesJucesOversamplerToTheBit)
{
    for (const auto filterType : { StereoOversampler::FilterType::firEquiripple, StereoOversampler::FilterType::polyphaseIir })
    {
        for (size_t exponent = 0; exponent <= StereoOversampler::maxFactorExponent; ++exponent)
        {
            for (const auto& layout : layouts)
            {
                const bool iir = filterType == StereoOversampler::FilterType::polyphaseIir;
                SCOPED_TRACE (testing::Message() << (iir ? "IIR" : "FIR") << " " << (1 << exponent) << "x, " << layout.name);

                JuceOversampler reference (layout.oversamplerChannels,
                                           exponent,
                                           iir ? JuceOversampler::filterHalfBandPolyphaseIIR : JuceOversampler::filterHalfBandFIREquiripple,
                                           true,
                                           false);
                StereoOversampler oversampler (layout.oversamplerChannels, exponent, filterType);
                reference.initProcessing (capacity);
                oversampler.initProcessing (capacity);

                EXPECT_EQ (oversampler.getLatencyInSamples(), reference.getLatencyInSamples());
                EXPECT_EQ (oversampler.getOversamplingFactor(), reference.getOversamplingFactor());
                EXPECT_EQ (oversampler.numChannels, layout.oversamplerChannels);

                juce::AudioBuffer<float> expected ((int) layout.blockChannels, capacity), actual ((int) layout.blockChannels, capacity);
                juce::Random random (1234);
                int clock = 0;
                Comparison up, down;

                for (int round = 0; round < 2; ++round)
                {
                    for (int repeat = 0; repeat < 3; ++repeat)
                        for (const int length : blockLengths)
                        {
                            fillSignal (expected, length, clock, random);
                            actual.makeCopyOf (expected, true);
                            auto expectedBlock = juce::dsp::AudioBlock<float> (expected).getSubBlock (0, (size_t) length);
                            auto actualBlock = juce::dsp::AudioBlock<float> (actual).getSubBlock (0, (size_t) length);

                            auto expectedUp = reference.processSamplesUp (expectedBlock);
                            auto actualUp = oversampler.processSamplesUp (actualBlock);
                            ASSERT_EQ (actualUp.getNumSamples(), expectedUp.getNumSamples());
                            ASSERT_EQ (actualUp.getNumChannels(), expectedUp.getNumChannels());
                            for (size_t channel = 0; channel < layout.blockChannels; ++channel)
                                for (size_t i = 0; i < expectedUp.getNumSamples(); ++i)
                                    up.add (expectedUp.getSample ((int) channel, (int) i), actualUp.getSample ((int) channel, (int) i));

                            shapeInPlace (expectedUp, layout.blockChannels);
                            shapeInPlace (actualUp, layout.blockChannels);
                            reference.processSamplesDown (expectedBlock);
                            oversampler.processSamplesDown (actualBlock);
                            for (int channel = 0; channel < (int) layout.blockChannels; ++channel)
                                for (int i = 0; i < length; ++i)
                                    down.add (expected.getSample (channel, i), actual.getSample (channel, i));
                        }

                    // Both start again from silence.
                    reference.reset();
                    oversampler.reset();
                }

                EXPECT_EQ (up.differing, 0) << "largest difference " << up.largest;
                EXPECT_EQ (down.differing, 0) << "largest difference " << down.largest;
            }
        }
    }
}

TEST (StereoOversampler, GivesNothingBeforeItIsSized)
{
    StereoOversampler oversampler (2, 2, StereoOversampler::FilterType::firEquiripple);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::dsp::AudioBlock<float> block (buffer);
    EXPECT_EQ (oversampler.processSamplesUp (block).getNumSamples(), 0u);
    oversampler.processSamplesDown (block); // must not touch anything
    oversampler.reset();
}

namespace
{
// A round trip of noise at the base rate, in blocks of uneven length; returns the first channel.
std::vector<float> roundTrip (StereoOversampler& oversampler, const std::vector<float>& input)
{
    constexpr int lengths[] = { 256, 1, 100, 37, 256, 3 };
    std::vector<float> output (input.size());
    juce::AudioBuffer<float> buffer (2, capacity);
    size_t position = 0;
    for (int n = 0; position < input.size(); ++n)
    {
        const size_t length = juce::jmin ((size_t) lengths[n % 6], input.size() - position);
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, input.data() + position, (int) length);
        auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, length);
        oversampler.processSamplesUp (block);
        oversampler.processSamplesDown (block);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + length, output.begin() + (long) position);
        position += length;
    }
    return output;
}

std::vector<float> whiteNoise (int length)
{
    juce::Random random (77);
    std::vector<float> samples ((size_t) length);
    for (auto& sample : samples)
        sample = 0.1f * (random.nextFloat() * 2.0f - 1.0f);
    return samples;
}
} // namespace

// Padded, a linear-phase round trip comes out late by exactly its whole-sample latency: the
// fraction of a base sample the filters leave is made up at the oversampled rate.
TEST (StereoOversampler, PaddedLinearPhaseRoundTripIsLateByWholeBaseSamples)
{
    struct Case
    {
        size_t exponent;
        size_t paddingSamples; // at the oversampled rate
        float latency; // base-rate samples
    };
    constexpr Case cases[] = { { 0, 0, 0.0f }, { 1, 0, 49.0f }, { 2, 2, 60.0f }, { 3, 6, 65.0f }, { 4, 14, 67.0f } };
    const auto input = whiteNoise (12000);

    for (const auto& expected : cases)
    {
        SCOPED_TRACE (testing::Message() << (1 << expected.exponent) << "x");
        StereoOversampler unpadded (2, expected.exponent, StereoOversampler::FilterType::firEquiripple);
        StereoOversampler padded (2, expected.exponent, StereoOversampler::FilterType::firEquiripple, StereoOversampler::Latency::wholeBaseSamples);
        padded.initProcessing (capacity);

        EXPECT_EQ (padded.getPaddingSamples(), expected.paddingSamples);
        EXPECT_EQ (padded.getLatencyInSamples(), expected.latency);
        EXPECT_EQ (padded.getLatencyInSamples(), std::ceil (unpadded.getLatencyInSamples()));

        const auto output = roundTrip (padded, input);
        const auto measured = measureDelay (input.data(), output.data(), (int) input.size(), 100);
        EXPECT_NEAR (measured.samples, expected.latency, 0.01);
        EXPECT_GT (measured.peakCorrelation, 0.9);

        // After a reset the padding holds silence again: the same input gives the same output.
        padded.reset();
        EXPECT_EQ (roundTrip (padded, input), output);
    }
}

// The IIR filters' delay depends on frequency: padding them would line nothing up.
TEST (StereoOversampler, PolyphaseIirIsNeverPadded)
{
    for (size_t exponent = 0; exponent <= StereoOversampler::maxFactorExponent; ++exponent)
    {
        StereoOversampler asDesigned (2, exponent, StereoOversampler::FilterType::polyphaseIir);
        StereoOversampler asked (2, exponent, StereoOversampler::FilterType::polyphaseIir, StereoOversampler::Latency::wholeBaseSamples);
        EXPECT_EQ (asked.getPaddingSamples(), 0u);
        EXPECT_EQ (asked.getLatencyInSamples(), asDesigned.getLatencyInSamples());
    }
}
