#include "dsp/StereoOversampler.h"

#include "dsp/HalfBandFirStage.h"
#include "dsp/HalfBandIirStage.h"

#include <cmath>
#include <cstring>

StereoOversampler::StereoOversampler (size_t numChannelsToUse, size_t factorExponent, FilterType filterType, Latency wantedLatency)
    : numChannels (juce::jmax ((size_t) 1, numChannelsToUse)), inputChannels (numChannels), outputChannels (numChannels), paddingHistories (numChannels)
{
    jassert (factorExponent <= maxFactorExponent);
    const size_t numStages = juce::jmin (factorExponent, maxFactorExponent);

    for (size_t n = 0; n < numStages; ++n)
    {
        // The first stage, nearest the base rate, has the narrowest transition band; each later
        // one gets less stopband attenuation, as its images lie further from the audio band.
        const float transitionWidthUp = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const float transitionWidthDown = 0.12f * (n == 0 ? 0.5f : 1.0f);
        const float stopbandDbUp = -90.0f + 10.0f * (float) n;
        const float stopbandDbDown = -75.0f + 10.0f * (float) n;

        if (filterType == FilterType::polyphaseIir)
            stages.push_back (std::make_unique<HalfBandIirStage> (numChannels, transitionWidthUp, stopbandDbUp, transitionWidthDown, stopbandDbDown));
        else
            stages.push_back (std::make_unique<HalfBandFirStage> (numChannels, transitionWidthUp, stopbandDbUp, transitionWidthDown, stopbandDbDown));

        // Each stage's latency counts in samples of its own higher rate.
        factor *= 2;
        latency += stages.back()->getLatencyInSamples() / static_cast<float> (factor);
    }

    if (wantedLatency == Latency::wholeBaseSamples && filterType == FilterType::firEquiripple)
    {
        // Every FIR stage delays by whole samples of its own rate, so the cascade's delay is a
        // whole number of oversampled samples (exact in float at these sizes); the padding makes
        // up the rest of the base-rate sample it ends in.
        const float oversampledLatency = latency * (float) factor;
        jassert (oversampledLatency == std::floor (oversampledLatency));
        const float wholeLatency = std::ceil (latency);
        paddingSamples = (size_t) (wholeLatency * (float) factor - oversampledLatency);
        jassert (paddingSamples < factor && paddingSamples < maxPaddingSamples);
        paddingSamples = juce::jmin (paddingSamples, maxPaddingSamples - 1);
        latency = wholeLatency;
    }
}

void StereoOversampler::initProcessing (size_t maximumBaseSamples)
{
    size_t samples = juce::jmax ((size_t) 1, maximumBaseSamples);
    copyBuffer.setSize ((int) numChannels, stages.empty() ? (int) samples : 0, false, true, false);
    for (auto& stage : stages)
    {
        stage->prepare (samples);
        samples *= 2;
    }
    isReady = true;
    reset();
}

void StereoOversampler::reset() noexcept
{
    if (! isReady)
        return;
    copyBuffer.clear();
    for (auto& stage : stages)
        stage->reset();
    for (auto& history : paddingHistories)
        history.fill (0.0f);
}

juce::dsp::AudioBlock<float> StereoOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    // audio thread: no locks, no allocation
    if (! isReady)
        return {};

    const size_t channels = juce::jmin (numChannels, input.getNumChannels());
    const size_t numSamples = input.getNumSamples();

    if (stages.empty())
    {
        jassert ((int) numSamples <= copyBuffer.getNumSamples());
        for (size_t channel = 0; channel < channels; ++channel)
            copyBuffer.copyFrom ((int) channel, 0, input.getChannelPointer (channel), (int) numSamples);
        return juce::dsp::AudioBlock<float> (copyBuffer).getSubBlock (0, numSamples);
    }

    for (size_t channel = 0; channel < channels; ++channel)
        inputChannels[channel] = input.getChannelPointer (channel);
    stages.front()->processUp (inputChannels.data(), channels, numSamples);

    // Later stages run every channel of the stage before, as the first stage's buffer has them all.
    size_t samples = numSamples * 2;
    for (size_t n = 1; n < stages.size(); ++n)
    {
        stages[n]->processUp (stages[n - 1]->getChannels(), numChannels, samples);
        samples *= 2;
    }
    return stages.back()->getBlock (samples);
}

void StereoOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    // audio thread: no locks, no allocation
    if (! isReady)
        return;

    const size_t channels = juce::jmin (numChannels, output.getNumChannels());
    const size_t numSamples = output.getNumSamples();

    if (stages.empty())
    {
        output.copyFrom (juce::dsp::AudioBlock<float> (copyBuffer).getSubBlock (0, numSamples));
        return;
    }

    // Padding implies two stages or more, whose last one brings every channel down.
    if (paddingSamples > 0)
        pad (stages.back()->getChannels(), numSamples << stages.size());

    for (size_t n = stages.size() - 1; n > 0; --n)
        stages[n]->processDown (stages[n - 1]->getChannels(), numChannels, numSamples << (n));

    for (size_t channel = 0; channel < channels; ++channel)
        outputChannels[channel] = output.getChannelPointer (channel);
    stages.front()->processDown (outputChannels.data(), channels, numSamples);
}

void StereoOversampler::pad (float* const* channels, size_t numOversampledSamples) noexcept
{
    // audio thread: no locks, no allocation
    // A block holds at least one base-rate sample, so more oversampled samples than the padding.
    const size_t delay = paddingSamples;
    if (numOversampledSamples < delay)
        return;

    PaddingHistory newest;
    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        float* samples = channels[channel];
        auto& history = paddingHistories[channel];
        std::memcpy (newest.data(), samples + numOversampledSamples - delay, delay * sizeof (float));
        std::memmove (samples + delay, samples, (numOversampledSamples - delay) * sizeof (float));
        std::memcpy (samples, history.data(), delay * sizeof (float));
        std::memcpy (history.data(), newest.data(), delay * sizeof (float));
    }
}
