#pragma once

#include "dsp/HalfBandStage.h"

#include <array>
#include <memory>
#include <vector>

// 2^n-times oversampling by a cascade of 2x half-band stages, with the filters, latency and
// output of juce::dsp::Oversampling<float> at its maximum quality (and without its optional
// integer-latency delay), but with every stage running the channels of a block together rather
// than one after another. It offers the part of that class's interface the group chains use.
//
// On request a linear-phase round trip is padded, at the oversampled rate, to a whole number of
// base-rate samples, so a dry path delayed by whole samples lines up with it exactly.
//
// The constructor and initProcessing() run on the set-up thread (they design the filters and
// size every buffer); reset() and the passes on the audio thread, without allocation.
class StereoOversampler
{
public:
    enum class FilterType
    {
        firEquiripple, // linear phase
        polyphaseIir // minimum phase, shorter latency
    };

    enum class Latency
    {
        asDesigned, // the filters' own delay, fractional from 4x up
        wholeBaseSamples // linear phase only: padded up to the next whole base-rate sample
    };

    static constexpr size_t maxFactorExponent = 4;

    // factorExponent 0..4 gives 1x..16x; at 1x the passes only copy. The IIR filters' delay depends
    // on frequency, so they are never padded, whatever wantedLatency asks for.
    StereoOversampler (size_t numChannels, size_t factorExponent, FilterType filterType, Latency wantedLatency = Latency::asDesigned);

    // Sizes the buffers for blocks of up to maximumBaseSamples samples at the base rate.
    void initProcessing (size_t maximumBaseSamples);

    // Clears every filter and buffer.
    void reset() noexcept;

    // The oversampled copy of input, valid until the next call; its channels are this object's.
    // Empty before initProcessing().
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept;

    // Brings the oversampled block of the latest up pass (after any processing in place) back to
    // the base rate into output, which has that pass's length. The padding, if any, delays the
    // oversampled block just before it goes down.
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;

    // In base-rate samples, padding included; fractional for the IIR filters, and for the
    // linear-phase ones from 4x up unless padded.
    float getLatencyInSamples() const noexcept { return latency; }
    size_t getOversamplingFactor() const noexcept { return factor; }

    // Oversampled samples of padding: less than one base-rate sample, so fewer than the factor.
    size_t getPaddingSamples() const noexcept { return paddingSamples; }

    const size_t numChannels;

private:
    static constexpr size_t maxPaddingSamples = (size_t) 1 << maxFactorExponent;
    using PaddingHistory = std::array<float, maxPaddingSamples>;

    void pad (float* const* channels, size_t numOversampledSamples) noexcept;

    std::vector<std::unique_ptr<HalfBandStage>> stages;
    size_t factor = 1;
    float latency = 0.0f;
    size_t paddingSamples = 0;
    bool isReady = false;

    juce::AudioBuffer<float> copyBuffer; // at 1x
    std::vector<const float*> inputChannels;
    std::vector<float*> outputChannels;

    // Per channel: the last paddingSamples of the previous block, oldest first.
    std::vector<PaddingHistory> paddingHistories;

    JUCE_DECLARE_NON_COPYABLE (StereoOversampler)
};
