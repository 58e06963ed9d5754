#pragma once

#include "dsp/DistortionStage.h"
#include "dsp/GainMatcher.h"
#include "dsp/GroupChainTypes.h"
#include "dsp/GroupFilterSlot.h"
#include "dsp/StereoOversampler.h"
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// One group's chain: the group filter placed before and/or after the distortion stage by the
// filter stage, the latency-aligned dry mix, the soft limit, gain matching and pan. The processor
// owns four of these and hands in everything that is shared or lives elsewhere (oversamplers,
// latency delay, gain matcher, envelope followers, scratch buffer) through Context.
//
// prepare() runs on the set-up thread; everything else on the audio thread, without allocation.
class GroupChain
{
public:
    using Oversampler = StereoOversampler;
    using LatencyDelay = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None>;
    using CleanupFilters = CleanupHighPasses;

    static constexpr int maxChannels = 2;
    static constexpr float softLimitCeiling = 0.85f;

    // Below this share of a chain's weight the chain is not run at all.
    static constexpr float minimumChainWeight = 0.001f;
    // Pan positions closer to the centre than this leave the channels untouched.
    static constexpr float panDeadZone = 1.0e-6f;

    struct Context
    {
        Oversampler* filterFirstOversampler = nullptr; // chain A: filter, then distortion
        Oversampler* distortionFirstOversampler = nullptr; // chain B (and "Bypass"): distortion, then filter
        LatencyDelay* dryDelay = nullptr; // delay equal to the oversampling latency
        GainMatcher* gainMatcher = nullptr;
        bool gainMatchEnabled = false;
        std::array<BiasEnvelopeFollower, 2>* envelopeFollowers = nullptr;
        juce::AudioBuffer<float>* scratch = nullptr; // shared by all groups, blockCapacity samples
    };

    // Sizes the dry buffer and prepares the filter slots and the cleanup high-passes (20 Hz).
    // At most maxChannels channels are processed.
    void prepare (double sampleRate, int numChannels, int blockCapacity);

    // Processes numSamples of buffer in place. Channels beyond the prepared count are left alone.
    // The block is left untouched when numSamples is not positive or exceeds the prepared capacity
    // or the buffer, when the rows do not cover numSamples, when the buffer has fewer channels than
    // prepared, or when the context lacks the distortion-first oversampler, the dry delay, the
    // followers or a scratch buffer of the block's size. A missing filter-first oversampler runs
    // chain A at the base rate; a missing gain matcher skips gain matching.
    void process (juce::AudioBuffer<float>& buffer,
                  int numSamples,
                  const GroupParameterSnapshot& snapshot,
                  const GroupSampleParameters& rows,
                  bool skipGainMatch,
                  const GroupFilterSettings& filter,
                  Context& context) noexcept;

    void resetFilterSlots() noexcept;
    void resetCleanupFilters() noexcept;

    int getNumChannels() const noexcept { return preparedChannels; }

private:
    enum Position
    {
        beforeDistortion = 0,
        afterDistortion = 1
    };

    enum Chain
    {
        filterFirstChain = 0,
        distortionFirstChain = 1
    };

    void runFilterSlots (int position, juce::AudioBuffer<float>& target, int channels, int numSamples, float cutoffHz, float resonance) noexcept;
    void runDistortion (Chain chain, juce::AudioBuffer<float>& target, int channels, int numSamples, const GroupParameterSnapshot& snapshot, const GroupSampleParameters& rows, Context& context) noexcept;
    void alignDry (LatencyDelay& delay, int channels, int numSamples) noexcept;

    int preparedChannels = 0;
    std::array<std::array<GroupFilterSlot, maxChannels>, 2> filterSlots; // [position][channel]
    std::array<CleanupFilters, 2> cleanupFilters; // [chain A, chain B], one per channel
    juce::AudioBuffer<float> dryBuffer;
};
