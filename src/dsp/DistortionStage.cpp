#include "dsp/DistortionStage.h"

#include "dsp/PreparedAlgorithm.h"
#include "dsp/SampleGuards.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Oversampled samples per channel shaped per pass: the bias envelopes of one chunk live on the stack,
// and the chunk's data stays in the first-level cache between the follower, fold and clip passes.
constexpr int chunkLength = 256;

// At the base rate the chunks are shorter: each chunk's cleanup runs beside the next chunk's
// followers, and only the last one runs alone.
constexpr int baseRateChunkLength = 64;

using EnvelopeRows = std::array<std::array<float, chunkLength>, DistortionStage::maxChannels>;

using SampleGuards::finiteOrZero;

void replaceNonFinite (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = finiteOrZero (samples[i]);
}

// A run of base-rate samples and the oversampled samples that belong to them.
struct Chunk
{
    float* const* channels; // oversampled channel data of the pass
    int numChannels;
    int firstBaseSample; // within the pass
    int numBaseSamples;
    int factor; // oversampled samples per base sample
    int firstRow; // the pass's first base sample within the block, where its rows start
};

// A follower's three parts: the magnitude it follows (non-finite samples count as silence, so
// they never reach the level), the step of its level, and the bias gate the level gives.
inline float followedMagnitude (float sample) noexcept { return finiteOrZero (std::abs (sample)); }

inline float nextLevel (float magnitude, float level, float attack, float release) noexcept
{
    const auto coefficient = magnitude > level ? attack : release;
    return magnitude + (level - magnitude) * coefficient;
}

inline float gateOfLevel (float level) noexcept { return std::min (level * DistortionStage::biasGateScale, 1.0f); }

// One step of a follower; returns the bias gate for the sample.
inline float followSample (float sample, float& level, float attack, float release) noexcept
{
    level = nextLevel (followedMagnitude (sample), level, attack, release);
    return gateOfLevel (level);
}

// Base-rate samples of a channel pair that are shaped (and back at the base rate) but not yet
// through the cleanup filters. The filters' states stay in the steppers until the block ends.
struct PendingCleanup
{
    CleanupHighPass::Stepper left, right;
    float* leftSamples = nullptr;
    float* rightSamples = nullptr;
    int count = 0;

    void add (float* leftStart, float* rightStart, int numSamples) noexcept
    {
        // Pieces arrive in the order of the block, so the pending run stays contiguous.
        jassert (count == 0 || (leftStart == leftSamples + count && rightStart == rightSamples + count));

        if (count == 0)
        {
            leftSamples = leftStart;
            rightSamples = rightStart;
        }
        count += numSamples;
    }

    void drain() noexcept
    {
        auto l = left;
        auto r = right;

        for (int k = 0; k < count; ++k)
        {
            leftSamples[k] = l (leftSamples[k]);
            rightSamples[k] = r (rightSamples[k]);
        }

        left = l;
        right = r;
        count = 0;
    }
};

// Runs the followers in the order the samples arrive (base sample, then channel, then the
// oversampled samples of that base sample), so channels that share a follower interleave.
void followEnvelopes (const Chunk& chunk, BiasEnvelopeFollowers& followers, EnvelopeRows& envelopes, PendingCleanup* pending) noexcept
{
    float levels[2] = { followers[0].level, followers[1].level };
    const float attack[2] = { followers[0].attackCoefficient, followers[1].attackCoefficient };
    const float release[2] = { followers[0].releaseCoefficient, followers[1].releaseCoefficient };

    if (chunk.numChannels == 2)
    {
        // Each follower serves one channel, so each runs straight through its channel's part of
        // the chunk. Side by side in one loop the two recurrences overlap, and so do the cleanup
        // filters of samples shaped earlier; alone, each step would wait for the previous one.
        // The magnitudes and gates are worked out in loops of their own, which vectorise, so the
        // recurrences' loop keeps its states in registers.
        const int offset = chunk.firstBaseSample * chunk.factor;
        const int count = chunk.numBaseSamples * chunk.factor;
        const auto* left = chunk.channels[0] + offset;
        const auto* right = chunk.channels[1] + offset;
        auto* leftEnvelope = envelopes[0].data();
        auto* rightEnvelope = envelopes[1].data();

        for (int k = 0; k < count; ++k)
            leftEnvelope[k] = followedMagnitude (left[k]);
        for (int k = 0; k < count; ++k)
            rightEnvelope[k] = followedMagnitude (right[k]);

        auto leftLevel = levels[0];
        auto rightLevel = levels[1];
        int k = 0;

        if (pending != nullptr && pending->count > 0)
        {
            const int together = std::min (count, pending->count);
            auto leftFilter = pending->left;
            auto rightFilter = pending->right;
            auto* leftCleaned = pending->leftSamples;
            auto* rightCleaned = pending->rightSamples;

            for (; k < together; ++k)
            {
                leftLevel = leftEnvelope[k] = nextLevel (leftEnvelope[k], leftLevel, attack[0], release[0]);
                rightLevel = rightEnvelope[k] = nextLevel (rightEnvelope[k], rightLevel, attack[1], release[1]);
                leftCleaned[k] = leftFilter (leftCleaned[k]);
                rightCleaned[k] = rightFilter (rightCleaned[k]);
            }

            pending->left = leftFilter;
            pending->right = rightFilter;
            pending->leftSamples += together;
            pending->rightSamples += together;
            pending->count -= together;
        }

        for (; k < count; ++k)
        {
            leftLevel = leftEnvelope[k] = nextLevel (leftEnvelope[k], leftLevel, attack[0], release[0]);
            rightLevel = rightEnvelope[k] = nextLevel (rightEnvelope[k], rightLevel, attack[1], release[1]);
        }

        levels[0] = leftLevel;
        levels[1] = rightLevel;

        for (int n = 0; n < count; ++n)
            leftEnvelope[n] = gateOfLevel (leftEnvelope[n]);
        for (int n = 0; n < count; ++n)
            rightEnvelope[n] = gateOfLevel (rightEnvelope[n]);
    }
    else
    {
        for (int i = 0; i < chunk.numBaseSamples; ++i)
        {
            for (int channel = 0; channel < chunk.numChannels; ++channel)
            {
                const int parity = channel & 1;
                auto level = levels[parity];
                const auto* samples = chunk.channels[channel] + (chunk.firstBaseSample + i) * chunk.factor;
                auto* envelope = envelopes[(size_t) channel].data() + i * chunk.factor;

                for (int j = 0; j < chunk.factor; ++j)
                    envelope[j] = followSample (samples[j], level, attack[parity], release[parity]);

                levels[parity] = level;
            }
        }
    }

    for (size_t parity = 0; parity < 2; ++parity)
        followers[parity].level = levels[parity] < SampleGuards::tinyMagnitude ? 0.0f : levels[parity];
}

// The squared amounts of a chunk's base samples, the form both shaper slots take.
using AmountRow = std::array<float, chunkLength>;

void squareAmounts (const Chunk& chunk, const float* amountRow, AmountRow& squared) noexcept
{
    const auto* amounts = amountRow + chunk.firstRow + chunk.firstBaseSample;

    for (int i = 0; i < chunk.numBaseSamples; ++i)
        squared[(size_t) i] = amounts[i] * amounts[i];
}

// One slot over a chunk: the algorithm is chosen once for the chunk, its factors follow the amount
// base sample by base sample across all channels.
void shapeChunk (PreparedAlgorithm& slot, const Chunk& chunk, const EnvelopeRows& envelopes, const float* amountRow, const float* biasRow) noexcept
{
    if (slot.passesThrough())
        return;

    AmountRow squared;
    squareAmounts (chunk, amountRow, squared);

    float* samples[DistortionStage::maxChannels] = {};
    const float* envelopeRuns[DistortionStage::maxChannels] = {};

    for (int channel = 0; channel < chunk.numChannels; ++channel)
    {
        samples[channel] = chunk.channels[channel] + chunk.firstBaseSample * chunk.factor;
        envelopeRuns[channel] = envelopes[(size_t) channel].data();
    }

    slot.processChannels (samples, chunk.numChannels, chunk.numBaseSamples, chunk.factor, squared.data(), biasRow + chunk.firstRow + chunk.firstBaseSample, envelopeRuns);
}

// A slot prepared for the first base sample's squared amount, so the first chunk derives nothing.
PreparedAlgorithm prepareSlot (int code, const float* amountRow) noexcept
{
    return PreparedAlgorithm (code, amountRow[0] * amountRow[0]);
}
} // namespace

BiasEnvelopeFollower DistortionStage::makeBiasEnvelopeFollower (double sampleRate) noexcept
{
    BiasEnvelopeFollower follower;
    follower.level = 0.0f;
    follower.attackCoefficient = (float) std::exp (-1.0 / (followerAttackSeconds * sampleRate));
    follower.releaseCoefficient = (float) std::exp (-1.0 / (followerReleaseSeconds * sampleRate));
    return follower;
}

void processDistortionStage (juce::AudioBuffer<float>& buffer,
                             int numChannels,
                             int numSamples,
                             int foldCode,
                             int clipCode,
                             const GroupSampleParameters& rows,
                             StereoOversampler* oversampler,
                             CleanupHighPasses& cleanupFilters,
                             BiasEnvelopeFollowers& followers) noexcept
{
    // audio thread: no locks, no allocation
    const int channels = std::min ({ numChannels, buffer.getNumChannels(), DistortionStage::maxChannels });

    if (channels <= 0 || numSamples <= 0 || rows.numSamples != numSamples || numSamples > buffer.getNumSamples()
        || rows.foldAmount == nullptr || rows.clipAmount == nullptr || rows.bias == nullptr)
        return;

    // A NaN would otherwise settle in the oversampler's filters for good.
    for (int channel = 0; channel < channels; ++channel)
        replaceNonFinite (buffer.getWritePointer (channel), numSamples);

    auto fold = prepareSlot (foldCode, rows.foldAmount);
    auto clip = prepareSlot (clipCode, rows.clipAmount);

    EnvelopeRows envelopes;

    // A channel pair is cleaned up piece by piece beside the followers; other layouts after the
    // whole block.
    const int filteredChannels = std::min (channels, (int) cleanupFilters.size());
    const bool cleanPairAlongside = channels == 2 && filteredChannels == 2;
    PendingCleanup pending;
    if (cleanPairAlongside)
    {
        pending.left = cleanupFilters[0].stepper();
        pending.right = cleanupFilters[1].stepper();
    }
    auto* const pendingCleanup = cleanPairAlongside ? &pending : nullptr;

    const juce::dsp::AudioBlock<float> wholeBlock (buffer.getArrayOfWritePointers(), (size_t) channels, (size_t) numSamples);
    const bool canOversample = oversampler != nullptr && oversampler->numChannels >= (size_t) channels;

    // A long block goes through in passes: the oversampled stream is the same as in one go, and
    // the oversamplers' buffers (cleared by every reset) stay small.
    for (int passStart = 0; passStart < numSamples; passStart += DistortionStage::maxBaseSamplesPerPass)
    {
        const int passLength = std::min (DistortionStage::maxBaseSamplesPerPass, numSamples - passStart);
        auto baseBlock = wholeBlock.getSubBlock ((size_t) passStart, (size_t) passLength);
        auto workBlock = baseBlock;
        bool oversampled = false;

        // Every block is oversampled, however short: the dry path is delayed by the oversampler's
        // latency whatever the block length, so the wet path must always carry that latency too.
        if (canOversample)
        {
            const auto upBlock = oversampler->processSamplesUp (baseBlock);

            if (upBlock.getNumSamples() >= (size_t) passLength && upBlock.getNumChannels() >= (size_t) channels)
            {
                workBlock = upBlock.getSubsetChannelBlock (0, (size_t) channels);
                oversampled = true;
            }
        }

        const int factor = (int) workBlock.getNumSamples() / passLength;
        jassert (factor >= 1 && factor <= chunkLength);

        float* channelData[DistortionStage::maxChannels] = {};
        for (int channel = 0; channel < channels; ++channel)
            channelData[channel] = workBlock.getChannelPointer ((size_t) channel);

        const int baseSamplesPerChunk = factor == 1 ? baseRateChunkLength : std::max (1, chunkLength / factor);

        for (int first = 0; first < passLength; first += baseSamplesPerChunk)
        {
            const Chunk chunk { channelData, channels, first, std::min (baseSamplesPerChunk, passLength - first), factor, passStart };

            followEnvelopes (chunk, followers, envelopes, pendingCleanup);
            shapeChunk (fold, chunk, envelopes, rows.foldAmount, rows.bias);
            shapeChunk (clip, chunk, envelopes, rows.clipAmount, rows.bias);

            for (int channel = 0; channel < channels; ++channel)
                replaceNonFinite (channelData[channel] + first * factor, chunk.numBaseSamples * factor);

            if (cleanPairAlongside && ! oversampled)
                pending.add (channelData[0] + first, channelData[1] + first, chunk.numBaseSamples);
        }

        if (oversampled)
        {
            oversampler->processSamplesDown (baseBlock);

            if (cleanPairAlongside)
                pending.add (baseBlock.getChannelPointer (0), baseBlock.getChannelPointer (1), passLength);
        }
    }

    if (cleanPairAlongside)
    {
        pending.drain();
        cleanupFilters[0].keep (pending.left);
        cleanupFilters[1].keep (pending.right);
        return;
    }

    int channel = 0;
    for (; channel + 1 < filteredChannels; channel += 2)
        CleanupHighPass::processPair (cleanupFilters[(size_t) channel],
                                      cleanupFilters[(size_t) channel + 1],
                                      buffer.getWritePointer (channel),
                                      buffer.getWritePointer (channel + 1),
                                      numSamples);
    if (channel < filteredChannels)
        cleanupFilters[(size_t) channel].process (buffer.getWritePointer (channel), numSamples);
}
