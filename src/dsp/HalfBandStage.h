#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// One 2x step of StereoOversampler's cascade: up from a block at the lower rate into its own
// buffer at the higher rate, and later down from that buffer into a block at the lower rate.
// Both passes work on every channel of a block at once rather than one channel after another.
//
// prepare() on the set-up thread; reset() and the passes on the audio thread, without allocation.
class HalfBandStage
{
public:
    explicit HalfBandStage (size_t numChannelsToUse)
        : numChannels (numChannelsToUse) {}
    virtual ~HalfBandStage() = default;

    // Latency in samples at this stage's higher rate.
    virtual float getLatencyInSamples() const noexcept = 0;

    // Sizes the buffer and the filter histories for blocks of up to maxInputSamples at the lower
    // rate, then resets.
    virtual void prepare (size_t maxInputSamples);

    virtual void reset() noexcept;

    // input: channelsToProcess channels of numInputSamples each.
    virtual void processUp (const float* const* input, size_t channelsToProcess, size_t numInputSamples) noexcept = 0;

    // output: channelsToProcess channels of numOutputSamples each, made from the buffer's first
    // 2 * numOutputSamples samples.
    virtual void processDown (float* const* output, size_t channelsToProcess, size_t numOutputSamples) noexcept = 0;

    // The buffer at the higher rate: numChannels channels.
    float* const* getChannels() noexcept { return buffer.getArrayOfWritePointers(); }
    juce::dsp::AudioBlock<float> getBlock (size_t numSamples) noexcept
    {
        return juce::dsp::AudioBlock<float> (buffer.getArrayOfWritePointers(), numChannels, numSamples);
    }

protected:
    const size_t numChannels;
    juce::AudioBuffer<float> buffer;

    JUCE_DECLARE_NON_COPYABLE (HalfBandStage)
};
