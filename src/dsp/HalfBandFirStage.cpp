#include "dsp/HalfBandFirStage.h"

#include "dsp/FastMath.h"

#include <cstring>

namespace
{
// sums[i] = 0 + (h[i + near0] + h[i + far0]) * tap0 + (h[i + near1] + ...) * tap1 + ..., added
// left to right exactly as a direct convolution adds them, so every output carries the same
// rounding; the loop over outputs is what runs in vector lanes.
NUVEX_VECTOR_CLONES void sumSymmetricTaps (const float* history,
                                           float* __restrict sums,
                                           size_t numOutputs,
                                           const HalfBandFirStage::Kernel& kernel) noexcept
{
    for (size_t i = 0; i < numOutputs; ++i)
        sums[i] = 0.0f;

    for (size_t t = 0; t < kernel.taps.size(); ++t)
    {
        const float tap = kernel.taps[t];
        const float* __restrict near = history + kernel.nearOffsets[t];
        const float* __restrict far = history + kernel.farOffsets[t];
        for (size_t i = 0; i < numOutputs; ++i)
            sums[i] += (near[i] + far[i]) * tap;
    }
}

void keepNewest (std::vector<float>& history, size_t kept, size_t consumed) noexcept
{
    std::memmove (history.data(), history.data() + consumed, kept * sizeof (float));
}
} // namespace

HalfBandFirStage::Kernel::Kernel (const juce::dsp::FIR::Coefficients<float>& design)
{
    const auto* fir = design.getRawCoefficients();
    order = design.getFilterOrder();
    const size_t length = order + 1;
    jassert (length % 2 == 1);
    const size_t centreIndex = length / 2;
    historyLength = centreIndex;

    // Tap k weighs the samples k and length - 1 - k places behind the newest; only even places
    // ever hold input, the odd ones stay zero.
    for (size_t k = 0; k < centreIndex; k += 2)
    {
        taps.push_back (fir[k]);
        nearOffsets.push_back ((int) (k / 2));
        farOffsets.push_back ((int) ((length - 1 - k) / 2));
    }
    centre = fir[centreIndex];
}

HalfBandFirStage::HalfBandFirStage (size_t numChannelsToUse,
                                    float normalisedTransitionWidthUp,
                                    float stopbandAmplitudeDbUp,
                                    float normalisedTransitionWidthDown,
                                    float stopbandAmplitudeDbDown)
    : HalfBandStage (numChannelsToUse), upKernel (*juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (normalisedTransitionWidthUp, stopbandAmplitudeDbUp)), downKernel (*juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (normalisedTransitionWidthDown, stopbandAmplitudeDbDown))
{
    // Going up the odd outputs take the history place just after the centre; it holds input
    // only when it is an even one.
    const size_t upCentrePlace = upKernel.historyLength + 1;
    upCentreOffset = upCentrePlace % 2 == 0 ? (int) (upCentrePlace / 2) : -1;

    // Coming down the odd phase runs through a ring of a quarter of the filter plus one.
    oddDelay = downKernel.historyLength / 2 + 1;

    upHistories.resize (numChannels);
    evenHistories.resize (numChannels);
    oddHistories.resize (numChannels);
}

float HalfBandFirStage::getLatencyInSamples() const noexcept
{
    return static_cast<float> (upKernel.order + downKernel.order) * 0.5f;
}

void HalfBandFirStage::prepare (size_t maxInputSamples)
{
    const size_t capacity = juce::jmax ((size_t) 1, maxInputSamples);
    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        upHistories[channel].assign (upKernel.historyLength + capacity, 0.0f);
        evenHistories[channel].assign (downKernel.historyLength + capacity, 0.0f);
        oddHistories[channel].assign (oddDelay + capacity, 0.0f);
    }
    sums.assign (capacity, 0.0f);
    HalfBandStage::prepare (maxInputSamples);
}

void HalfBandFirStage::reset() noexcept
{
    HalfBandStage::reset();
    for (auto* histories : { &upHistories, &evenHistories, &oddHistories })
        for (auto& history : *histories)
            std::fill (history.begin(), history.end(), 0.0f);
}

void HalfBandFirStage::processUp (const float* const* input, size_t channelsToProcess, size_t numInputSamples) noexcept
{
    // audio thread: no locks, no allocation
    const size_t older = upKernel.historyLength;
    jassert (numInputSamples <= sums.size());

    for (size_t channel = 0; channel < channelsToProcess; ++channel)
    {
        auto& history = upHistories[channel];
        float* newest = history.data() + older;
        const float* samples = input[channel];
        for (size_t i = 0; i < numInputSamples; ++i)
            newest[i] = 2 * samples[i];

        sumSymmetricTaps (history.data(), sums.data(), numInputSamples, upKernel);

        float* out = buffer.getWritePointer ((int) channel);
        const float centre = upKernel.centre;
        for (size_t i = 0; i < numInputSamples; ++i)
        {
            out[2 * i] = sums[i];
            out[2 * i + 1] = (upCentreOffset >= 0 ? history[i + (size_t) upCentreOffset] : 0.0f) * centre;
        }

        keepNewest (history, older, numInputSamples);
    }
}

void HalfBandFirStage::processDown (float* const* output, size_t channelsToProcess, size_t numOutputSamples) noexcept
{
    // audio thread: no locks, no allocation
    const size_t older = downKernel.historyLength;
    jassert (numOutputSamples <= sums.size());

    for (size_t channel = 0; channel < channelsToProcess; ++channel)
    {
        auto& even = evenHistories[channel];
        auto& odd = oddHistories[channel];
        const float* in = buffer.getReadPointer ((int) channel);
        float* newestEven = even.data() + older;
        float* newestOdd = odd.data() + oddDelay;
        for (size_t i = 0; i < numOutputSamples; ++i)
        {
            newestEven[i] = in[2 * i];
            newestOdd[i] = in[2 * i + 1];
        }

        sumSymmetricTaps (even.data(), sums.data(), numOutputSamples, downKernel);

        float* out = output[channel];
        const float centre = downKernel.centre;
        for (size_t i = 0; i < numOutputSamples; ++i)
            out[i] = sums[i] + odd[i] * centre;

        keepNewest (even, older, numOutputSamples);
        keepNewest (odd, oddDelay, numOutputSamples);
    }
}
