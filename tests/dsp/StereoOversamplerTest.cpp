#include "dsp/StereoOversampler.h"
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
