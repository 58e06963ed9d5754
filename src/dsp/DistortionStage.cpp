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

// One step of a follower; returns the bias gate for the sample.
inline float followSample (float sample, float& level, float attack, float release) noexcept
{
    // Non-finite samples count as silence so they never reach the level.
    const auto magnitude = finiteOrZero (std::abs (sample));
    const auto coefficient = magnitude > level ? attack : release;
    level = magnitude + (level - magnitude) * coefficient;
    return std::min (level * DistortionStage::biasGateScale, 1.0f);
}

// Runs the followers in the order the samples arrive (base sample, then channel, then the
// oversampled samples of that base sample), so channels that share a follower interleave.
void followEnvelopes (const Chunk& chunk, BiasEnvelopeFollowers& followers, EnvelopeRows& envelopes) noexcept
{
    float levels[2] = { followers[0].level, followers[1].level };
    const float attack[2] = { followers[0].attackCoefficient, followers[1].attackCoefficient };
    const float release[2] = { followers[0].releaseCoefficient, followers[1].releaseCoefficient };

    if (chunk.numChannels == 2)
    {
        // Each follower serves one channel, so each runs straight through its channel's part of
        // the chunk. Side by side in one loop the two recurrences overlap; alone, each step would
        // wait for the previous level.
        const int offset = chunk.firstBaseSample * chunk.factor;
        const int count = chunk.numBaseSamples * chunk.factor;
        const auto* left = chunk.channels[0] + offset;
        const auto* right = chunk.channels[1] + offset;
        auto* leftEnvelope = envelopes[0].data();
        auto* rightEnvelope = envelopes[1].data();

        for (int k = 0; k < count; ++k)
        {
            leftEnvelope[k] = followSample (left[k], levels[0], attack[0], release[0]);
            rightEnvelope[k] = followSample (right[k], levels[1], attack[1], release[1]);
        }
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

        const int baseSamplesPerChunk = std::max (1, chunkLength / factor);

        for (int first = 0; first < passLength; first += baseSamplesPerChunk)
        {
            const Chunk chunk { channelData, channels, first, std::min (baseSamplesPerChunk, passLength - first), factor, passStart };

            followEnvelopes (chunk, followers, envelopes);
            shapeChunk (fold, chunk, envelopes, rows.foldAmount, rows.bias);
            shapeChunk (clip, chunk, envelopes, rows.clipAmount, rows.bias);

            for (int channel = 0; channel < channels; ++channel)
                replaceNonFinite (channelData[channel] + first * factor, chunk.numBaseSamples * factor);
        }

        if (oversampled)
            oversampler->processSamplesDown (baseBlock);
    }

    const int filteredChannels = std::min (channels, (int) cleanupFilters.size());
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
