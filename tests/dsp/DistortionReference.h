#pragma once

// A plain model of the distortion stage for the tests, written from its description: per
// oversampled sample the channel parity's follower, then the fold and the clip algorithm through
// the general dispatcher with the squared amounts, then JUCE's own 20 Hz high-pass. It shares no
// code with the stage apart from the dispatcher and JUCE.

#include "dsp/AlgorithmDispatch.h"
#include "dsp/StereoOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace DistortionReference
{
// The oversampler the processor builds: maximum-quality half-band filters, no integer latency.
inline std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampler (int channels, int factorExponent, int phase, int capacity)
{
    auto oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        (size_t) channels,
        (size_t) factorExponent,
        phase != 0 ? juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR
                   : juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
        true,
        false);
    oversampler->reset();
    oversampler->initProcessing ((size_t) capacity);
    return oversampler;
}

// The processor's own oversampler with the same set-up, for the stage under test.
inline std::unique_ptr<StereoOversampler> makeStageOversampler (int channels, int factorExponent, int phase, int capacity)
{
    auto oversampler = std::make_unique<StereoOversampler> (
        (size_t) channels,
        (size_t) factorExponent,
        phase != 0 ? StereoOversampler::FilterType::polyphaseIir : StereoOversampler::FilterType::firEquiripple);
    oversampler->initProcessing ((size_t) capacity);
    return oversampler;
}

class Stage
{
public:
    Stage (double sampleRate, int channels)
    {
        attack = (float) std::exp (-1.0 / (0.001 * sampleRate));
        release = (float) std::exp (-1.0 / (0.04 * sampleRate));

        for (int channel = 0; channel < channels; ++channel)
        {
            highPasses.emplace_back (juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, 20.0f, 0.707f));
            highPasses.back().reset();
        }
    }

    // oversampler may be nullptr (base rate).
    void process (juce::AudioBuffer<float>& buffer,
                  int channels,
                  int numSamples,
                  int foldCode,
                  int clipCode,
                  const float* foldAmount,
                  const float* clipAmount,
                  const float* bias,
                  juce::dsp::Oversampling<float>* oversampler = nullptr)
    {
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) channels, (size_t) numSamples);
        auto work = oversampler != nullptr ? oversampler->processSamplesUp (block) : block;
        const int factor = (int) work.getNumSamples() / numSamples;

        for (int i = 0; i < numSamples; ++i)
        {
            const float fa = foldAmount[i] * foldAmount[i];
            const float ca = clipAmount[i] * clipAmount[i];

            for (int channel = 0; channel < channels; ++channel)
            {
                auto& level = levels[(size_t) (channel % 2)];
                auto* samples = work.getChannelPointer ((size_t) channel);

                for (int k = i * factor; k < (i + 1) * factor; ++k)
                {
                    const float x = samples[k];
                    const float a = std::abs (x);
                    const float c = a > level ? attack : release;
                    level = a + (level - a) * c;
                    const float e = std::min (level * 1000000.0f, 1.0f);

                    float y = processAlgorithm (x, foldCode, fa, bias[i], 0.0f, 0.0f, e);
                    y = processAlgorithm (y, clipCode, ca, bias[i], 0.0f, 0.0f, e);
                    samples[k] = y;
                }
            }
        }

        if (oversampler != nullptr)
            oversampler->processSamplesDown (block);

        for (int channel = 0; channel < channels; ++channel)
        {
            auto channelBlock = block.getSingleChannelBlock ((size_t) channel);
            highPasses[(size_t) channel].process (juce::dsp::ProcessContextReplacing<float> (channelBlock));
        }
    }

    std::array<float, 2> levels {};

private:
    float attack = 0.0f;
    float release = 0.0f;
    std::vector<juce::dsp::IIR::Filter<float>> highPasses;
};
} // namespace DistortionReference
