/*
 * Checks the distortion stage against the plain model in DistortionReference, and its cleanup
 * high-pass against JUCE's filter. expectStageMatchesModel feeds one programme through both in the
 * same uneven blocks and demands identical bits after each block. The stage keeps its follower
 * levels, cleanup filters and oversampler between calls, so blocks must go in order through one
 * StageUnderTest. The other tests cover oversampler latency, non-finite bursts, mismatched row
 * lengths and the high-pass on its own.
 */
#include "dsp/DistortionStage.h"

#include "dsp/AlgorithmCatalogue.h"

#include "DistortionReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int channels = 2;

// Rows that move every base sample, so a slot that derived its factors once per block or per
// oversampled sample from the wrong base sample would drift from the model.
struct MovingRows
{
    // Only fold, clip and bias vary; pan and mix stay zero and gain stays at 1 for every sample.
    explicit MovingRows (int length, int seed)
        : fold ((size_t) length), clip ((size_t) length), bias ((size_t) length), pan ((size_t) length), mix ((size_t) length), gain ((size_t) length, 1.0f)
    {
        for (int i = 0; i < length; ++i)
        {
            // The seed is the block's start, so the ramp carries on across block boundaries. For
            // example, seed 300 and i 0 give 300 % 97 = 9 and t = 9/96 = 0.09375, which makes fold
            // 0.266, clip 0.844 and bias -0.4875.
            const auto t = (float) ((i + seed) % 97) / 96.0f; // 0..1, a new value every sample
            fold[(size_t) i] = 0.2f + 0.7f * t;
            clip[(size_t) i] = 0.9f - 0.6f * t;
            bias[(size_t) i] = -0.6f + 1.2f * t;
        }
    }

    GroupSampleParameters get() const
    {
        // The last field is the row length. The stage receives it next to numSamples, and
        // RowsOfAnotherLength shows that a mismatch leaves the block untouched.
        return { fold.data(), clip.data(), bias.data(), pan.data(), mix.data(), gain.data(), (int) fold.size() };
    }

    std::vector<float> fold, clip, bias, pan, mix, gain;
};

// A loud two-tone passage, a near-silent stretch (the followers release, the bias gate closes) and
// a return, so both follower coefficients and the gate's fade are exercised.
juce::AudioBuffer<float> makeProgramme (int length)
{
    juce::AudioBuffer<float> signal (channels, length);
    for (int channel = 0; channel < channels; ++channel)
    {
        for (int n = 0; n < length; ++n)
        {
            const auto t = (double) n / sampleRate;
            // With length 900 the quiet stretch covers samples 301 to 449. At 1e-7 the model's
            // gate term min(level * 1e6, 1) drops below 1, so the fade is reached.
            const bool quiet = n > length / 3 && n < length / 2;
            const auto amplitude = quiet ? 1.0e-7 : 0.8;
            // Each channel gets its own low tone (220 Hz on channel 0, 330 Hz on channel 1) plus a
            // shared 3100 Hz tone. The peak stays within 0.8.
            signal.setSample (channel, n, (float) (amplitude * (0.7 * std::sin (2.0 * juce::MathConstants<double>::pi * (220.0 + 110.0 * channel) * t) + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 3100.0 * t))));
        }
    }
    return signal;
}

struct StageUnderTest
{
    explicit StageUnderTest (int filterChannels = channels)
    {
        // The two followers are picked by channel parity, as in the model's levels[channel % 2].
        // Both start from the same follower.
        followers.fill (DistortionStage::makeBiasEnvelopeFollower (sampleRate));
        // filterChannels sets how many cleanup filters are prepared, and so how many channels the
        // cleanup can cover.
        cleanup.assign ((size_t) filterChannels, CleanupHighPass {});
        for (auto& filter : cleanup)
            filter.prepare (sampleRate);
    }

    void process (juce::AudioBuffer<float>& buffer, int numSamples, int foldCode, int clipCode, const GroupSampleParameters& rows, StereoOversampler* oversampler = nullptr)
    {
        processDistortionStage (buffer, channels, numSamples, foldCode, clipCode, rows, oversampler, cleanup, followers);
    }

    BiasEnvelopeFollowers followers;
    CleanupHighPasses cleanup;
};

// Runs the stage and the model side by side over a programme cut into uneven blocks.
// adjustRows may replace the moving rows of each block (held amounts, extreme biases).
void expectStageMatchesModel (int foldCode, int clipCode, int factorExponent, const std::string& label, const std::function<void (MovingRows&)>& adjustRows = {})
{
    // The block sizes below add up to 900, which is length. The largest block, 400, equals
    // capacity, so every block fits the prepared oversamplers.
    constexpr int length = 900;
    constexpr int capacity = 400;
    const int blockSizes[] = { 300, 1, 17, 400, 182 };

    // An exponent of -1 means no oversampler (base rate). Phase 0 picks the FIR equiripple filters
    // for both stage and model.
    auto stageOversampler = factorExponent >= 0 ? DistortionReference::makeStageOversampler (channels, factorExponent, 0, capacity) : nullptr;
    auto modelOversampler = factorExponent >= 0 ? DistortionReference::makeOversampler (channels, factorExponent, 0, capacity) : nullptr;

    StageUnderTest stage;
    DistortionReference::Stage model (sampleRate, channels);

    const auto programme = makeProgramme (length);
    juce::AudioBuffer<float> stageBlock (channels, capacity);
    juce::AudioBuffer<float> modelBlock (channels, capacity);

    int start = 0;
    for (const auto blockSize : blockSizes)
    {
        // A new row set per block, seeded with the block's start. A stage that reused the previous
        // block's rows would therefore drift.
        MovingRows rows (blockSize, start);
        if (adjustRows)
            adjustRows (rows);

        for (int channel = 0; channel < channels; ++channel)
        {
            stageBlock.copyFrom (channel, 0, programme, channel, start, blockSize);
            modelBlock.copyFrom (channel, 0, programme, channel, start, blockSize);
        }

        stage.process (stageBlock, blockSize, foldCode, clipCode, rows.get(), stageOversampler.get());
        model.process (modelBlock, channels, blockSize, foldCode, clipCode, rows.fold.data(), rows.clip.data(), rows.bias.data(), modelOversampler.get());

        // ASSERT_EQ compares exact bits, so any reordering of the float operations in the stage
        // fails here.
        for (int channel = 0; channel < channels; ++channel)
            for (int n = 0; n < blockSize; ++n)
                ASSERT_EQ (stageBlock.getSample (channel, n), modelBlock.getSample (channel, n))
                    << label << " channel " << channel << " sample " << start + n;

        start += blockSize;
    }

    // Follower state must also match after all five blocks, not only the audio.
    EXPECT_EQ (stage.followers[0].level, model.levels[0]) << label;
    EXPECT_EQ (stage.followers[1].level, model.levels[1]) << label;
}
} // namespace

TEST (DistortionStage, EveryAlgorithmInEitherSlotMatchesThePlainFormulaAtTheBaseRate)
{
    const auto& table = getAlgorithmTable();
    ASSERT_EQ ((int) table.size(), AlgorithmCode::numAlgorithms);

    for (size_t row = 0; row < table.size(); ++row)
    {
        const auto foldCode = table[row].id;
        // Pairs each algorithm with the one 11 rows further on, wrapping round the table. Every
        // algorithm therefore shows up once in each slot.
        const auto clipCode = table[(row + 11) % table.size()].id;
        expectStageMatchesModel (foldCode, clipCode, -1, "codes " + std::to_string (foldCode) + "/" + std::to_string (clipCode));
    }
}

// The stage shapes through prepared slots that derive their factors once per amount; the model
// dispatches every sample afresh. Held amounts at the ends of the range and the biases that open,
// cancel or saturate the curves must give the same bits in either slot, at the base rate and 2x.
TEST (DistortionStage, PreparedSlotsMatchThePerSampleDispatchForHeldAmountsAndBiases)
{
    // The amounts are squared before shaping, so 0.001 reaches the algorithm as 1e-6 and 0.5 as
    // 0.25.
    const float amounts[] = { 0.0f, 0.001f, 0.5f, 1.0f };
    const float biases[] = { -1.0f, 0.0f, 0.35f, 1.0f };

    for (const auto& info : getAlgorithmTable())
    {
        for (const auto amount : amounts)
        {
            for (const auto bias : biases)
            {
                const auto hold = [amount, bias] (MovingRows& rows)
                {
                    std::fill (rows.fold.begin(), rows.fold.end(), amount);
                    std::fill (rows.clip.begin(), rows.clip.end(), amount);
                    std::fill (rows.bias.begin(), rows.bias.end(), bias);
                };
                const auto label = std::string (" amount ") + std::to_string (amount) + " bias " + std::to_string (bias);

                // Each algorithm is tested alone: in the fold slot at the base rate, then in the
                // clip slot at 2x, with the other slot bypassed.
                expectStageMatchesModel (info.id, AlgorithmCode::bypass, -1, "fold " + std::to_string (info.id) + label, hold);
                expectStageMatchesModel (AlgorithmCode::bypass, info.id, 1, "clip " + std::to_string (info.id) + label, hold);
            }
        }
    }
}

TEST (DistortionStage, OversampledShapingTakesAmountAndBiasOfItsBaseSample)
{
    // Exponents 0 to 4 give the factors 2^0 to 2^4 named in the label. Each base sample then spans
    // up to 16 oversampled samples, which must all use that sample's amounts.
    for (int factorExponent = 0; factorExponent <= 4; ++factorExponent)
        expectStageMatchesModel (AlgorithmCode::sineFold, AlgorithmCode::asymmetricClip, factorExponent, "factor 2^" + std::to_string (factorExponent));
}

TEST (DistortionStage, BlocksOfAnyLengthAreOversampled)
{
    // A click through a pass-through algorithm comes out delayed by the oversampler's latency in
    // every block size: the dry path is delayed by the same amount, whatever the block length.
    constexpr int capacity = 512;
    constexpr int clickAt = 5;

    // The block sizes run from one sample up to the full 512 capacity.
    for (const int blockSize : { 1, 17, 63, 64, 512 })
    {
        // A fresh single-channel, 4x FIR oversampler for each block size. The latency must exceed
        // 2 so the delayed peak cannot be confused with the click's own position.
        auto oversampler = DistortionReference::makeStageOversampler (1, 2, 0, capacity);
        const int latency = (int) oversampler->getLatencyInSamples();
        ASSERT_GT (latency, 2);

        BiasEnvelopeFollowers followers;
        followers.fill (DistortionStage::makeBiasEnvelopeFollower (sampleRate));
        CleanupHighPasses noCleanup;

        const int length = 2 * capacity;
        std::vector<float> output;
        juce::AudioBuffer<float> block (1, capacity);

        for (int start = 0; start < length; start += blockSize)
        {
            block.clear();
            // The click at sample 5 falls into whichever block covers it. With blockSize 1 that is
            // the sixth block; with 17 or more it is the first.
            if (clickAt >= start && clickAt < start + blockSize)
                block.setSample (0, clickAt - start, 1.0f);

            const MovingRows rows (blockSize, 0);
            processDistortionStage (block, 1, blockSize, AlgorithmCode::bypass, AlgorithmCode::bypass, rows.get(), oversampler.get(), noCleanup, followers);
            output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }

        const auto peak = std::max_element (output.begin(), output.end(), [] (float a, float b)
                                            { return std::abs (a) < std::abs (b); });
        const int peakAt = (int) std::distance (output.begin(), peak);
        // The loudest output sample must sit within one sample of clickAt + latency.
        EXPECT_NEAR (peakAt, clickAt + latency, 1) << "block size " << blockSize;
        // Near silence at the click's own position shows that no undelayed path bypasses the
        // oversampler.
        EXPECT_NEAR (output[(size_t) clickAt], 0.0f, 0.01f) << "block size " << blockSize;
    }
}

TEST (DistortionStage, NonFiniteSamplesLeaveNoTraceInFollowersOrFilters)
{
    constexpr int blockSize = 256;
    // Two identical 8x polyphase IIR set-ups, one per stage. The burst and clean runs therefore
    // share no state.
    auto burstOversampler = DistortionReference::makeStageOversampler (channels, 3, 1, blockSize);
    auto cleanOversampler = DistortionReference::makeStageOversampler (channels, 3, 1, blockSize);
    StageUnderTest burstStage, cleanStage;

    const auto programme = makeProgramme (8 * blockSize);
    juce::AudioBuffer<float> burst (channels, blockSize), clean (channels, blockSize);

    for (int block = 0; block < 8; ++block)
    {
        const MovingRows rows (blockSize, 3);
        for (int channel = 0; channel < channels; ++channel)
        {
            burst.copyFrom (channel, 0, programme, channel, block * blockSize, blockSize);
            clean.copyFrom (channel, 0, programme, channel, block * blockSize, blockSize);
        }

        if (block == 1)
        {
            // In block 1, samples 40 to 59 carry NaN on channel 0 and alternating plus and minus
            // infinity on channel 1. The clean run has zeros there instead.
            for (int n = 40; n < 60; ++n)
            {
                burst.setSample (0, n, std::numeric_limits<float>::quiet_NaN());
                burst.setSample (1, n, n % 2 == 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity());
                clean.setSample (0, n, 0.0f);
                clean.setSample (1, n, 0.0f);
            }
        }

        burstStage.process (burst, blockSize, AlgorithmCode::sergeFold, AlgorithmCode::tubeSaturation, rows.get(), burstOversampler.get());
        cleanStage.process (clean, blockSize, AlgorithmCode::sergeFold, AlgorithmCode::tubeSaturation, rows.get(), cleanOversampler.get());

        // Checked after every block: output samples, follower levels and both cleanup states must
        // stay finite.
        for (int channel = 0; channel < channels; ++channel)
            for (int n = 0; n < blockSize; ++n)
                ASSERT_TRUE (std::isfinite (burst.getSample (channel, n))) << "block " << block;

        for (const auto& follower : burstStage.followers)
            ASSERT_TRUE (std::isfinite (follower.level));
        for (const auto& filter : burstStage.cleanup)
            ASSERT_TRUE (std::isfinite (filter.getState (0)) && std::isfinite (filter.getState (1)));
    }

    // A non-finite sample counts as silence: once it has passed, the stage sounds as if it had been.
    for (int channel = 0; channel < channels; ++channel)
        for (int n = 0; n < blockSize; ++n)
            EXPECT_NEAR (burst.getSample (channel, n), clean.getSample (channel, n), 1.0e-6f);
}

TEST (DistortionStage, RowsOfAnotherLengthLeaveBlockAndFollowersAlone)
{
    StageUnderTest stage;
    // A preset level of 0.25 makes any follower movement visible. The rows hold 64 values against
    // a 128-sample block.
    stage.followers[0].level = 0.25f;
    const MovingRows rows (64, 0);

    juce::AudioBuffer<float> block (channels, 128);
    for (int n = 0; n < 128; ++n)
        block.setSample (0, n, 0.5f);
    const juce::AudioBuffer<float> original (block);

    // No oversampler here, so the call runs at the base rate.
    stage.process (block, 128, AlgorithmCode::hardClip, AlgorithmCode::hardClip, rows.get());

    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (block.getSample (0, n), original.getSample (0, n));
    EXPECT_EQ (stage.followers[0].level, 0.25f);
}

TEST (CleanupHighPass, SoundsLikeJucesHighPassAndFlushesItsTail)
{
    CleanupHighPass cleanup;
    cleanup.prepare (sampleRate);
    // Same 20 Hz, Q 0.707 design as the model's high-pass.
    juce::dsp::IIR::Filter<float> juceFilter (juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, 20.0f, 0.707f));
    juceFilter.reset();

    std::vector<float> ours (4096), theirs;
    for (size_t n = 0; n < ours.size(); ++n)
        ours[n] = n < 1000 ? 0.5f + 0.3f * (float) std::sin (0.01 * (double) n) : 0.0f;
    theirs = ours;

    // Both filters process the 4096 samples in eight 512-sample chunks, so state carries across
    // calls.
    for (size_t start = 0; start < ours.size(); start += 512)
    {
        cleanup.process (ours.data() + start, 512);
        float* channel[] = { theirs.data() + start };
        juce::dsp::AudioBlock<float> block (channel, 1, 512);
        juceFilter.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    for (size_t n = 0; n < ours.size(); ++n)
        ASSERT_NEAR (ours[n], theirs[n], 1.0e-7f) << n;

    // DC steps decay: after enough silence the state is exactly 0, not a denormal tail.
    std::vector<float> silence (48000, 0.0f);
    // One second of silence at 48 kHz after the tail.
    cleanup.process (silence.data(), (int) silence.size());
    EXPECT_EQ (cleanup.getState (0), 0.0f);
    EXPECT_EQ (cleanup.getState (1), 0.0f);

    // Infinity would leave NaN in the state for good.
    std::vector<float> burst (64, std::numeric_limits<float>::infinity());
    // After 64 infinite samples, both state values must read exactly 0.
    cleanup.process (burst.data(), (int) burst.size());
    EXPECT_EQ (cleanup.getState (0), 0.0f);
    EXPECT_EQ (cleanup.getState (1), 0.0f);
}
