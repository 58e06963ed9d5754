/*
 * Runs one group's audio per block. The input is cleared of non-finite samples and copied as dry.
 * The filter slots and the distortion stage then run in one or both orders, crossfaded by the
 * filter stage. Next the dry copy is delayed to the wet latency, mixed in and soft limited, then
 * gain matched against the input's level and panned. prepare must size dryBuffer and the filters
 * first. Shared objects arrive through Context on each call. The anonymous-namespace helpers are
 * per-sample loops over the parameter rows.
 */
#include "dsp/GroupChain.h"

#include "dsp/FastMath.h"
#include "dsp/SampleGuards.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using SampleGuards::finiteOrZero;

// Limits to [low, high]; NaN becomes fallback.
inline float limited (float value, float low, float high, float fallback) noexcept
{
    // Every comparison with NaN is false, so NaN fails both tests and returns fallback. For
    // example, limited(NaN, 0, 1, 1) is 1 and limited(-0.3, 0, 1, 1) is 0.
    if (value >= low)
        return value <= high ? value : high;

    return value < low ? low : fallback;
}

// The wet signal mixed with the latency-aligned dry one, then soft limited to the ceiling.
NUVEX_FLATTEN NUVEX_VECTOR_CLONES void mixAndLimit (float* wet, const float* dry, const float* mixRow, int numSamples) noexcept
{
    constexpr auto ceiling = GroupChain::softLimitCeiling;

    for (int i = 0; i < numSamples; ++i)
    {
        // A NaN mix counts as fully wet.
        const auto mix = limited (mixRow[i], 0.0f, 1.0f, 1.0f);
        const auto mixed = (1.0f - mix) * dry[i] + mix * wet[i];
        // Dividing by the ceiling before the tanh and multiplying after keeps the output within
        // about ±0.85. Quiet signals pass nearly unchanged, while a mixed value of 0.85 comes out
        // near tanh(1) * 0.85 ≈ 0.65.
        wet[i] = fastTanh (mixed / ceiling) * ceiling;
    }
}

// Pan moves signal from one side into the other, so L + R is kept. Both sides are computed and
// chosen by selects, so the loop vectorises.
NUVEX_FLATTEN NUVEX_VECTOR_CLONES void panPair (float* left, float* right, const float* panRow, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto position = limited (panRow[i], -1.0f, 1.0f, 0.0f);
        const auto l = left[i];
        const auto r = right[i];
        const bool towardsRight = position >= 0.0f;
        // Example: position 0.5 with l = 1 and r = 0 gives 0.5 on each side. Position -0.5 with l
        // = 0 and r = 1 gives left 0 + 0.5 = 0.5 and right 0.5. Either way L + R is still 1.
        const auto newLeft = towardsRight ? (1.0f - position) * l : l - position * r;
        const auto newRight = towardsRight ? position * l + r : (1.0f + position) * r;
        const bool centred = std::abs (position) <= GroupChain::panDeadZone;

        left[i] = centred ? l : newLeft;
        right[i] = centred ? r : newRight;
    }
}

bool rowsCover (const GroupSampleParameters& rows, int numSamples) noexcept
{
    // The rows must match the block length exactly, so longer rows are refused too. A null row
    // would otherwise be read inside the per-sample loops.
    return rows.numSamples == numSamples && rows.foldAmount != nullptr && rows.clipAmount != nullptr
           && rows.bias != nullptr && rows.pan != nullptr && rows.mix != nullptr;
}
} // namespace

void GroupChain::prepare (double sampleRate, int numChannels, int blockCapacity)
{
    FastMathTables::buildTables(); // the shapers' and filters' tables, before any audio block

    // A negative channel count becomes 0, which makes every later process call return at once.
    preparedChannels = juce::jlimit (0, maxChannels, numChannels);

    // blockCapacity sets the largest numSamples that process will accept, through the dry buffer's
    // length check.
    dryBuffer.setSize (preparedChannels, std::max (0, blockCapacity));
    dryBuffer.clear();

    for (auto& position : filterSlots)
    {
        for (auto& slot : position)
        {
            slot.prepare (sampleRate);
            slot.reset();
        }
    }

    for (auto& filters : cleanupFilters)
    {
        // The per-channel high-passes are allocated here, so the audio thread never resizes these
        // vectors.
        filters.assign ((size_t) preparedChannels, CleanupHighPass {});
        for (auto& filter : filters)
            filter.prepare (sampleRate);
    }
}

void GroupChain::resetFilterSlots() noexcept
{
    for (auto& position : filterSlots)
        for (auto& slot : position)
            slot.reset();
}

void GroupChain::resetCleanupFilters() noexcept
{
    for (auto& filters : cleanupFilters)
        for (auto& filter : filters)
            filter.reset();
}

void GroupChain::process (juce::AudioBuffer<float>& buffer,
                          int numSamples,
                          const GroupParameterSnapshot& snapshot,
                          const GroupSampleParameters& rows,
                          bool skipGainMatch,
                          const GroupFilterSettings& filter,
                          Context& context) noexcept
{
    // audio thread: no locks, no allocation
    const int channels = std::min (preparedChannels, buffer.getNumChannels());

    // Nothing is touched, not even the filter choice, on an empty or oversized block.
    if (channels <= 0 || numSamples <= 0 || numSamples > buffer.getNumSamples())
        return;

    // Both positions follow the choice every block, whichever chains run.
    for (auto& position : filterSlots)
        for (int channel = 0; channel < channels; ++channel)
            position[(size_t) channel].setChoice (filter.choice);

    if (context.distortionFirstOversampler == nullptr || context.dryDelay == nullptr || context.envelopeFollowers == nullptr)
        return;

    // The dry buffer's channel count must equal channels exactly. A buffer with fewer channels
    // than were prepared is therefore left as it is.
    if (dryBuffer.getNumChannels() != channels || dryBuffer.getNumSamples() < numSamples || ! rowsCover (rows, numSamples))
        return;

    if (context.scratch == nullptr || context.scratch->getNumChannels() < channels || context.scratch->getNumSamples() < numSamples)
        return;

    // A NaN or infinity in the input would settle in the filters, oversamplers and delay line.
    for (int channel = 0; channel < channels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = finiteOrZero (samples[i]);
    }

    // The dry copy is taken after sanitising, so the dry mix can never bring a NaN back in.
    for (int channel = 0; channel < channels; ++channel)
        dryBuffer.copyFrom (channel, 0, buffer, channel, 0, numSamples);

    const bool gainMatching = ! skipGainMatch && context.gainMatchEnabled && context.gainMatcher != nullptr;

    if (gainMatching)
    {
        // The reference is the mean of the channels' RMS, measured on the input before any
        // filtering or distortion. The matcher processes the output after the mix.
        float rmsSum = 0.0f;
        for (int channel = 0; channel < channels; ++channel)
            rmsSum += buffer.getRMSLevel (channel, 0, numSamples);

        context.gainMatcher->setReferenceLevel (rmsSum / (float) channels);
    }

    // The slots have normalised the choice: below 0 is "Bypass", above the last is "Ring Mod".
    const bool filterBypassed = filterSlots[beforeDistortion][0].getChoice() == GroupFilterSlot::bypassChoice;
    // A NaN stage counts as 1, which puts the filter after the distortion.
    const float stage = limited (filter.stage, 0.0f, 1.0f, 1.0f);
    // Example: stage 0.0005 runs only chain A, at full weight. Stage 0.3 runs both chains, giving
    // 0.7 of chain A plus 0.3 of chain B.
    const bool runChainA = ! filterBypassed && (1.0f - stage) > minimumChainWeight;
    const bool runChainB = ! filterBypassed && stage > minimumChainWeight;

    if (filterBypassed)
    {
        // Bypass runs the distortion-first chain with no filter slots.
        runDistortion (distortionFirstChain, buffer, channels, numSamples, snapshot, rows, context);
    }
    else if (runChainA && runChainB)
    {
        // A single chain keeps full weight; only when both run does the stage crossfade them.
        auto& scratch = *context.scratch;

        // Chain A works in scratch because buffer is then overwritten by chain A's weighted
        // result. Chain B therefore restarts from dryBuffer, which still holds the undelayed
        // input.
        for (int channel = 0; channel < channels; ++channel)
            scratch.copyFrom (channel, 0, buffer, channel, 0, numSamples);

        runFilterSlots (beforeDistortion, scratch, channels, numSamples, filter.cutoffHz, filter.resonance);
        runDistortion (filterFirstChain, scratch, channels, numSamples, snapshot, rows, context);

        for (int channel = 0; channel < channels; ++channel)
            buffer.copyFrom (channel, 0, scratch.getReadPointer (channel), numSamples, 1.0f - stage);

        for (int channel = 0; channel < channels; ++channel)
            scratch.copyFrom (channel, 0, dryBuffer, channel, 0, numSamples);

        // Both chains run their own oversampler and cleanup filters, so their states do not mix
        // within the block.
        runDistortion (distortionFirstChain, scratch, channels, numSamples, snapshot, rows, context);
        runFilterSlots (afterDistortion, scratch, channels, numSamples, filter.cutoffHz, filter.resonance);

        for (int channel = 0; channel < channels; ++channel)
            buffer.addFrom (channel, 0, scratch, channel, 0, numSamples, stage);
    }
    else if (runChainA)
    {
        runFilterSlots (beforeDistortion, buffer, channels, numSamples, filter.cutoffHz, filter.resonance);
        runDistortion (filterFirstChain, buffer, channels, numSamples, snapshot, rows, context);
    }
    else
    {
        runDistortion (distortionFirstChain, buffer, channels, numSamples, snapshot, rows, context);
        runFilterSlots (afterDistortion, buffer, channels, numSamples, filter.cutoffHz, filter.resonance);
    }

    // This has to come after the chains, because chain B reads dryBuffer before it is delayed.
    alignDry (*context.dryDelay, channels, numSamples);

    for (int channel = 0; channel < channels; ++channel)
        mixAndLimit (buffer.getWritePointer (channel), dryBuffer.getReadPointer (channel), rows.mix, numSamples);

    if (gainMatching)
    {
        // The wrapper refers to buffer's own channel data, limited to the processed channels and
        // samples.
        juce::AudioBuffer<float> processed (buffer.getArrayOfWritePointers(), channels, numSamples);
        context.gainMatcher->process (processed);
    }

    // Mono blocks are not panned.
    if (channels >= 2)
        panPair (buffer.getWritePointer (0), buffer.getWritePointer (1), rows.pan, numSamples);
}

// Each channel has its own slot per position, so the filter states before and after the distortion
// stay separate.
void GroupChain::runFilterSlots (int position, juce::AudioBuffer<float>& target, int channels, int numSamples, float cutoffHz, float resonance) noexcept
{
    for (int channel = 0; channel < channels; ++channel)
        filterSlots[(size_t) position][(size_t) channel].process (target.getWritePointer (channel), numSamples, cutoffHz, resonance);
}

void GroupChain::runDistortion (Chain chain,
                                juce::AudioBuffer<float>& target,
                                int channels,
                                int numSamples,
                                const GroupParameterSnapshot& snapshot,
                                const GroupSampleParameters& rows,
                                Context& context) noexcept
{
    // A null oversampler is passed on as it is.
    auto* oversampler = chain == filterFirstChain ? context.filterFirstOversampler : context.distortionFirstOversampler;

    processDistortionStage (target,
                            channels,
                            numSamples,
                            snapshot.distortionX,
                            snapshot.distortionY,
                            rows,
                            oversampler,
                            cleanupFilters[(size_t) chain],
                            *context.envelopeFollowers);
}

void GroupChain::alignDry (LatencyDelay& delay, int channels, int numSamples) noexcept
{
    // Without latency (1x) the line would hand every sample straight back. Whoever gives it a new
    // delay resets it, so the samples it misses meanwhile are never read.
    if (delay.getDelay() <= 0.0f)
        return;

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* samples = dryBuffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            // Pushing before popping on each sample delays the dry copy by the line's delay,
            // lining it up with the oversampled wet signal.
            delay.pushSample (channel, samples[i]);
            samples[i] = delay.popSample (channel);
        }
    }
}
