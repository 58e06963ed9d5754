/*
 * Tests GroupChain::process. A filter slot and a distortion stage run in two orders: chain A
 * filters first, chain B distorts first. The filter's stage crossfades the two chains, and the
 * result is mixed with a latency-aligned dry signal, soft-limited and panned. ChainRig wires a
 * chain to oversamplers, a dry delay, a gain matcher, followers and scratch through a Context,
 * then renders block by block with constant per-sample rows. ChainModel rebuilds the expected wet
 * path from separate filter slots and the reference distortion at the base rate. The tests compare
 * rig and model and check alignment, pan, NaN recovery, gain matching and incomplete contexts.
 */
#include "dsp/GroupChain.h"

#include "dsp/AlgorithmCatalogue.h"
#include "dsp/FastMath.h"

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
// Largest block the chain, scratch and dry delay are prepared for. ChainRig::render keeps every
// block within it.
constexpr int capacity = 512;

// Soft limit the tests expect at the end of the chain: 0.85 × tanh(x / 0.85), so 0.25 gives about
// 0.243.
float softLimited (float x) { return fastTanh (x / 0.85f) * 0.85f; }

/** One group chain with everything the processor would hand it: both oversamplers built like the
    processor's, the dry delay set to their latency, followers, a gain matcher and the scratch. */
class ChainRig
{
public:
    // factorExponent and phase go unchanged to DistortionReference::makeStageOversampler for both
    // oversamplers. The defaults give the base-rate build.
    explicit ChainRig (int factorExponent = 0, int phase = 0)
    {
        filterFirst = DistortionReference::makeStageOversampler (channels, factorExponent, phase, capacity);
        distortionFirst = DistortionReference::makeStageOversampler (channels, factorExponent, phase, capacity);
        // The dry delay follows the distortion-first oversampler's latency, so that dry and wet
        // line up.
        latency = (int) distortionFirst->getLatencyInSamples();

        // The maximum delay is kept at 1 sample or more even when the latency is 0.
        dryDelay.setMaximumDelayInSamples (std::max (latency, 1));
        dryDelay.prepare ({ sampleRate, (juce::uint32) capacity, (juce::uint32) channels });
        dryDelay.setDelay ((float) latency);

        gainMatcher.prepare (sampleRate, capacity);
        // Every follower starts as a copy of one freshly made bias envelope follower.
        followers.fill (DistortionStage::makeBiasEnvelopeFollower (sampleRate));
        scratch.setSize (channels, capacity);
        chain.prepare (sampleRate, channels, capacity);

        // The context holds plain pointers to this rig's members and owns none of them.
        context.filterFirstOversampler = filterFirst.get();
        context.distortionFirstOversampler = distortionFirst.get();
        context.dryDelay = &dryDelay;
        context.gainMatcher = &gainMatcher;
        context.envelopeFollowers = &followers;
        context.scratch = &scratch;

        // Default shapers for the X and Y distortion slots.
        snapshot.distortionX = AlgorithmCode::sineFold;
        snapshot.distortionY = AlgorithmCode::tanhClip;
    }

    // Renders the signal in blocks of blockSize with constant per-sample rows.
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& signal, int blockSize)
    {
        juce::AudioBuffer<float> output (signal.getNumChannels(), signal.getNumSamples());
        // One work buffer of capacity samples is reused for every block, and process is given the
        // real length.
        juce::AudioBuffer<float> block (signal.getNumChannels(), capacity);

        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const int length = std::min (blockSize, signal.getNumSamples() - start);
            // Each block gets fresh rows of length samples holding the rig's current constant
            // values, plus a gain row of 1.
            const std::vector<float> fold ((size_t) length, foldAmount), clip ((size_t) length, clipAmount),
                bias ((size_t) length, biasAmount), panRow ((size_t) length, pan), mixRow ((size_t) length, mix),
                gain ((size_t) length, 1.0f);
            // Row order is fold, clip, bias, pan, mix, gain, then the row length.
            const GroupSampleParameters rows { fold.data(), clip.data(), bias.data(), panRow.data(), mixRow.data(), gain.data(), length };

            for (int channel = 0; channel < signal.getNumChannels(); ++channel)
                block.copyFrom (channel, 0, signal, channel, start, length);

            // Processes the block in place, using skipGainMatch and filter as they stand at call
            // time.
            chain.process (block, length, snapshot, rows, skipGainMatch, filter, context);

            for (int channel = 0; channel < signal.getNumChannels(); ++channel)
                output.copyFrom (channel, start, block, channel, 0, length);
        }

        return output;
    }

    GroupChain chain;
    std::unique_ptr<GroupChain::Oversampler> filterFirst, distortionFirst;
    GroupChain::LatencyDelay dryDelay;
    GainMatcher gainMatcher;
    BiasEnvelopeFollowers followers;
    juce::AudioBuffer<float> scratch;
    GroupChain::Context context;
    int latency = 0;

    GroupParameterSnapshot snapshot;
    GroupFilterSettings filter;
    float foldAmount = 0.7f, clipAmount = 0.6f, biasAmount = 0.3f, pan = 0.0f, mix = 1.0f;
    // True by default, which keeps gain matching out of every test that does not clear it.
    bool skipGainMatch = true;
};

// Left carries 180 Hz and right 220 Hz, each at weight 0.6, plus a shared 2700 Hz at 0.4.
// Everything is scaled by amplitude, so peaks never exceed amplitude.
juce::AudioBuffer<float> makeChords (int length, float amplitude = 0.6f)
{
    juce::AudioBuffer<float> signal (channels, length);
    for (int channel = 0; channel < channels; ++channel)
        for (int n = 0; n < length; ++n)
        {
            const auto t = (double) n / sampleRate;
            const auto value = 0.6 * std::sin (2.0 * juce::MathConstants<double>::pi * (180.0 + 40.0 * channel) * t)
                               + 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 2700.0 * t);
            signal.setSample (channel, n, amplitude * (float) value);
        }
    return signal;
}

// The two chains built from independent parts: a fresh filter slot per channel and position and
// the plain distortion model at the base rate (1x), sharing one pair of followers in the order the
// chain runs them (chain A first).
struct ChainModel
{
    // slots[position][channel]: position 0 serves chain A and 1 serves chain B. Each slot is
    // prepared, reset and given the choice before use.
    ChainModel (int choice)
        : distortionA (sampleRate, channels), distortionB (sampleRate, channels)
    {
        for (auto& position : slots)
            for (auto& slot : position)
            {
                slot.prepare (sampleRate);
                slot.reset();
                slot.setChoice (choice);
            }
    }

    void filterChannels (int position, juce::AudioBuffer<float>& buffer, const GroupFilterSettings& settings)
    {
        // Only cutoff and resonance reach the slots; the stage is applied by whoever blends the
        // chains.
        for (int channel = 0; channel < channels; ++channel)
            slots[(size_t) position][(size_t) channel].process (buffer.getWritePointer (channel), buffer.getNumSamples(), settings.cutoffHz, settings.resonance);
    }

    void distort (DistortionReference::Stage& stage, juce::AudioBuffer<float>& buffer, const ChainRig& rig)
    {
        const int n = buffer.getNumSamples();
        const std::vector<float> fold ((size_t) n, rig.foldAmount), clip ((size_t) n, rig.clipAmount), bias ((size_t) n, rig.biasAmount);
        // levels is copied into the stage before processing and back out after. distortionA and
        // distortionB thus carry one follower state forward in the order they are called.
        stage.levels = levels;
        stage.process (buffer, channels, n, rig.snapshot.distortionX, rig.snapshot.distortionY, fold.data(), clip.data(), bias.data());
        levels = stage.levels;
    }

    // Takes the signal by value and returns it filtered, then distorted.
    juce::AudioBuffer<float> chainA (juce::AudioBuffer<float> signal, const ChainRig& rig)
    {
        filterChannels (0, signal, rig.filter);
        distort (distortionA, signal, rig);
        return signal;
    }

    // Distortion first, then the position 1 filter slots.
    juce::AudioBuffer<float> chainB (juce::AudioBuffer<float> signal, const ChainRig& rig)
    {
        distort (distortionB, signal, rig);
        filterChannels (1, signal, rig.filter);
        return signal;
    }

    std::array<std::array<GroupFilterSlot, channels>, 2> slots;
    DistortionReference::Stage distortionA, distortionB;
    std::array<float, 2> levels {};
};

void expectClose (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected, float tolerance, const std::string& label)
{
    // Sample counts must match, and channels are counted from actual. A tolerance of 0 demands
    // identical values.
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());
    for (int channel = 0; channel < actual.getNumChannels(); ++channel)
        for (int n = 0; n < actual.getNumSamples(); ++n)
            ASSERT_NEAR (actual.getSample (channel, n), expected.getSample (channel, n), tolerance)
                << label << ", channel " << channel << ", sample " << n;
}

juce::AudioBuffer<float> softLimitedCopy (juce::AudioBuffer<float> signal)
{
    for (int channel = 0; channel < signal.getNumChannels(); ++channel)
        for (int n = 0; n < signal.getNumSamples(); ++n)
            signal.setSample (channel, n, softLimited (signal.getSample (channel, n)));
    return signal;
}

float rms (const juce::AudioBuffer<float>& signal, int from)
{
    double sum = 0.0;
    int count = 0;
    for (int channel = 0; channel < signal.getNumChannels(); ++channel)
        for (int n = from; n < signal.getNumSamples(); ++n, ++count)
            sum += (double) signal.getSample (channel, n) * signal.getSample (channel, n);
    // RMS over all channels from sample from. The count floor of 1 avoids dividing by zero when no
    // samples are left.
    return (float) std::sqrt (sum / std::max (count, 1));
}
} // namespace

// The filter's choice and stage pick the layout. A stage of 0, or within 0.0005 of it, runs chain
// A alone; a stage of 1, or within 0.0005 of it, runs chain B alone; anything between crossfades
// both. Choice 0 runs the distortion with filter slots that do nothing. Each rig output must match
// the soft-limited model within 1e-6.
TEST (GroupChain, FilterStageChoosesTheChainLayout)
{
    enum class Layout
    {
        chainAOnly,
        chainBOnly,
        bothChains,
        distortionOnly
    };

    struct Case
    {
        int choice;
        float stage;
        Layout layout;
    };

    const Case cases[] = {
        { 1, 0.0f, Layout::chainAOnly },
        { 1, 0.0005f, Layout::chainAOnly },
        { 1, 1.0f, Layout::chainBOnly },
        { 1, 0.9995f, Layout::chainBOnly },
        { 1, 0.5f, Layout::bothChains },
        { 2, 0.25f, Layout::bothChains },
        { 13, 0.5f, Layout::bothChains }, // the ring modulator stands in the filter's place
        { 0, 0.0f, Layout::distortionOnly },
        { 0, 0.5f, Layout::distortionOnly },
        { 0, 1.0f, Layout::distortionOnly },
    };

    const auto input = makeChords (capacity);

    for (const auto& testCase : cases)
    {
        const auto label = "choice " + std::to_string (testCase.choice) + ", stage " + std::to_string (testCase.stage);

        ChainRig rig;
        // Choice, cutoff 900 Hz, resonance 0.4, stage.
        rig.filter = { testCase.choice, 900.0f, 0.4f, testCase.stage };
        const auto output = rig.render (input, capacity);

        ChainModel model (testCase.choice);
        juce::AudioBuffer<float> wet;

        switch (testCase.layout)
        {
            case Layout::chainAOnly:
                wet = model.chainA (input, rig);
                break;
            case Layout::chainBOnly:
            case Layout::distortionOnly: // "Bypass": the filter slots do nothing
                wet = model.chainB (input, rig);
                break;
            case Layout::bothChains:
            {
                const auto a = model.chainA (input, rig);
                const auto b = model.chainB (input, rig);
                wet.makeCopyOf (a);
                for (int channel = 0; channel < channels; ++channel)
                    for (int n = 0; n < capacity; ++n)
                        wet.setSample (channel, n, (1.0f - testCase.stage) * a.getSample (channel, n) + testCase.stage * b.getSample (channel, n));
                break;
            }
        }

        // With mix 1 and pan 0, only the soft limit comes after the wet signal. The model runs at
        // the base rate, as does the rig's default oversampler.
        expectClose (output, softLimitedCopy (wet), 1.0e-6f, label);
    }
}

TEST (GroupChain, DryAndWetStayAlignedAtEveryFactorAndBlockSize)
{
    // Half dry, half wet of a click through pass-through shapers: aligned paths add up into one
    // peak of about twice either half; a wet path ahead of the dry one shows two half-height peaks.
    constexpr int clickAt = 100;
    constexpr float clickLevel = 0.5f;
    juce::AudioBuffer<float> click (channels, 3 * capacity);
    click.clear();
    click.setSample (0, clickAt, clickLevel);
    click.setSample (1, clickAt, clickLevel);

    // Phases 0 and 1 are labelled FIR and IIR. Exponents 0 to 4 give factors 1 to 16. Block sizes
    // include 1 and odd lengths that do not divide the 1536-sample click buffer.
    for (int phase = 0; phase <= 1; ++phase)
    {
        for (int factorExponent = 0; factorExponent <= 4; ++factorExponent)
        {
            for (const int blockSize : { 1, 17, 63, 64, 512 })
            {
                const auto label = std::string (phase == 0 ? "FIR" : "IIR") + " 2^" + std::to_string (factorExponent) + ", block " + std::to_string (blockSize);

                ChainRig rig (factorExponent, phase);
                // Pass-through shapers, plus choice 0 with stage 1, leave the wet path as the
                // click through the oversampler alone.
                rig.snapshot.distortionX = AlgorithmCode::bypass;
                rig.snapshot.distortionY = AlgorithmCode::bypass;
                rig.filter = { 0, 1000.0f, 0.0f, 1.0f };
                // Equal halves of dry and wet.
                rig.mix = 0.5f;

                const auto output = rig.render (click, blockSize);
                const auto* left = output.getReadPointer (0);

                int peakAt = 0;
                for (int n = 1; n < output.getNumSamples(); ++n)
                    if (std::abs (left[n]) > std::abs (left[peakAt]))
                        peakAt = n;

                // The dry click lands latency samples late, and the peak must be within one sample
                // of it.
                const int dryAt = clickAt + rig.latency;
                EXPECT_NEAR (peakAt, dryAt, 1) << label;
                // Dispersion (IIR) and fractional latencies spread the wet click, yet the sum
                // must stand clearly above either half alone.
                EXPECT_GT (std::abs (left[peakAt]), 1.05f * softLimited (0.5f * clickLevel)) << label;

                // Away from the peak only the band-limited wet click's ringing remains.
                for (int n = 0; n < output.getNumSamples(); ++n)
                {
                    if (std::abs (n - dryAt) > 3)
                    {
                        // Every sample more than 3 samples from the dry click must stay under 60%
                        // of the peak, which rules out a second, separate click.
                        ASSERT_LT (std::abs (left[n]), 0.6f * std::abs (left[peakAt])) << label << ", sample " << n;
                    }
                }
            }
        }
    }
}

TEST (GroupChain, MixZeroGivesTheDelayedDryInputSoftLimited)
{
    // Factor 2^2 gives a nonzero latency, checked below, so the delay is really exercised.
    ChainRig rig (2, 0);
    rig.filter = { 1, 800.0f, 0.7f, 0.5f };
    rig.mix = 0.0f;
    const auto input = makeChords (3 * capacity, 1.2f); // loud enough for the soft limit to bend it

    // Blocks of 100 leave a last block of 36 out of 1536, so the delay runs across uneven block
    // edges.
    const auto output = rig.render (input, 100);

    ASSERT_GT (rig.latency, 0);
    for (int channel = 0; channel < channels; ++channel)
        for (int n = 0; n < output.getNumSamples(); ++n)
        {
            // Until latency samples have passed, the delayed dry signal is 0.
            const auto dry = n >= rig.latency ? input.getSample (channel, n - rig.latency) : 0.0f;
            ASSERT_NEAR (output.getSample (channel, n), softLimited (dry), 1.0e-6f) << "channel " << channel << ", sample " << n;
        }
}

TEST (GroupChain, PanMovesSignalBetweenSidesKeepingTheirSum)
{
    struct Case
    {
        float pan;
        float leftFromLeft, leftFromRight, rightFromLeft, rightFromRight;
    };

    // A positive pan p keeps (1 - p) of the left side and moves p of it into the right; a negative
    // pan does the same from right to left. In each row L' + R' = L + R. At 0.25, L' = 0.75 L and
    // R' = R + 0.25 L.
    const Case cases[] = {
        { 1.0f, 0.0f, 0.0f, 1.0f, 1.0f }, // everything right: L' = 0, R' = L + R
        { -1.0f, 1.0f, 1.0f, 0.0f, 0.0f },
        { 0.25f, 0.75f, 0.0f, 0.25f, 1.0f },
        { -0.5f, 1.0f, 0.5f, 0.0f, 0.5f },
        { 5.0e-7f, 1.0f, 0.0f, 0.0f, 1.0f }, // inside the dead zone: untouched
        { 3.0f, 0.0f, 0.0f, 1.0f, 1.0f }, // limited to 1
    };

    const auto input = makeChords (capacity);
    ChainRig centred;
    centred.filter = { 3, 1500.0f, 0.2f, 0.3f };
    // The render with pan 0 and the same filter is the reference that each panned output is built
    // from.
    const auto unpanned = centred.render (input, 128);

    for (const auto& testCase : cases)
    {
        ChainRig rig;
        rig.filter = centred.filter;
        rig.pan = testCase.pan;
        const auto output = rig.render (input, 128);

        for (int n = 0; n < capacity; ++n)
        {
            const auto l = unpanned.getSample (0, n);
            const auto r = unpanned.getSample (1, n);
            ASSERT_NEAR (output.getSample (0, n), testCase.leftFromLeft * l + testCase.leftFromRight * r, 1.0e-6f) << "pan " << testCase.pan << ", sample " << n;
            ASSERT_NEAR (output.getSample (1, n), testCase.rightFromLeft * l + testCase.rightFromRight * r, 1.0e-6f) << "pan " << testCase.pan << ", sample " << n;
        }
    }
}

TEST (GroupChain, PassThroughCodesLeaveFilterMixSoftLimitAndPanWorking)
{
    // The bypass code and the code after it must both act as pass-through shapers.
    for (const int code : { AlgorithmCode::bypass, AlgorithmCode::bypass + 1 })
    {
        ChainRig rig;
        rig.snapshot.distortionX = code;
        rig.snapshot.distortionY = code;
        rig.filter = { 1, 700.0f, 0.5f, 1.0f };
        rig.mix = 0.6f;
        rig.pan = 0.3f;
        // A nonzero bias would show in the output if any shaper ran.
        rig.biasAmount = 0.8f; // would show if any shaper ran

        const auto input = makeChords (capacity, 1.1f);
        const auto output = rig.render (input, capacity);

        // Expected: the cleanup high-pass (JUCE's own), then the low-pass slot, mixed with the
        // (undelayed, 1x) dry input, soft-limited and panned.
        ChainModel model (1);
        juce::AudioBuffer<float> wet (input);
        for (int channel = 0; channel < channels; ++channel)
        {
            // Each channel gets its own fresh 20 Hz, Q 0.707 high-pass, so neither inherits the
            // other's state.
            juce::dsp::IIR::Filter<float> highPass (juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, 20.0f, 0.707f));
            float* data[] = { wet.getWritePointer (channel) };
            juce::dsp::AudioBlock<float> block (data, 1, (size_t) capacity);
            highPass.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
        // Slot position 1: with stage 1 the chain runs distortion-first, so the filter follows the
        // pass-through shapers.
        model.filterChannels (1, wet, rig.filter);

        for (int n = 0; n < capacity; ++n)
        {
            float side[2];
            for (int channel = 0; channel < channels; ++channel)
                side[channel] = softLimited (0.4f * input.getSample (channel, n) + 0.6f * wet.getSample (channel, n));

            // Pan 0.3 gives L' = 0.7 L and R' = R + 0.3 L.
            ASSERT_NEAR (output.getSample (0, n), 0.7f * side[0], 1.0e-6f) << "code " << code << ", sample " << n;
            ASSERT_NEAR (output.getSample (1, n), 0.3f * side[0] + side[1], 1.0e-6f) << "code " << code << ", sample " << n;
        }
    }
}

TEST (GroupChain, NaNBurstsGiveFiniteOutputAndLeaveNoTrace)
{
    // 24 blocks of 256 samples.
    constexpr int length = 24 * 256;
    const auto clean = makeChords (length);
    auto bursty = clean;
    auto silenced = clean;

    // A 300-sample burst from sample 1000: NaN on the left, and on the right infinity at every
    // third sample with NaN elsewhere. The reference gets zeros in the same place.
    for (int n = 1000; n < 1300; ++n)
    {
        bursty.setSample (0, n, std::numeric_limits<float>::quiet_NaN());
        bursty.setSample (1, n, n % 3 == 0 ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN());
        silenced.setSample (0, n, 0.0f);
        silenced.setSample (1, n, 0.0f);
    }

    // Several filter choices, the ring modulator (13) included, each with gain matching on and
    // factor 2^3 oversampling of phase 1.
    for (const int choice : { 1, 6, 11, 12, 13 })
    {
        ChainRig burstRig (3, 1), silentRig (3, 1);
        for (auto* rig : { &burstRig, &silentRig })
        {
            rig->filter = { choice, 1200.0f, 0.8f, 0.5f };
            rig->mix = 0.8f;
            rig->pan = -0.4f;
            rig->skipGainMatch = false;
            rig->context.gainMatchEnabled = true;
        }

        const auto output = burstRig.render (bursty, 256);
        const auto reference = silentRig.render (silenced, 256);

        for (int channel = 0; channel < channels; ++channel)
            for (int n = 0; n < length; ++n)
                ASSERT_TRUE (std::isfinite (output.getSample (channel, n))) << "choice " << choice << ", sample " << n;

        // Once the burst has passed the chain sounds as if the burst had been silence.
        for (int channel = 0; channel < channels; ++channel)
            for (int n = length - 1024; n < length; ++n)
                ASSERT_NEAR (output.getSample (channel, n), reference.getSample (channel, n), 1.0e-5f) << "choice " << choice << ", sample " << n;
    }
}

TEST (GroupChain, GainMatchingPullsALouderWetSignalTowardsTheInputLevel)
{
    // Two seconds of quiet chords at 0.05. Fold and clip at 1 then make the wet signal louder than
    // the input.
    const auto input = makeChords (96000, 0.05f);

    ChainRig unmatched;
    unmatched.foldAmount = 1.0f;
    unmatched.clipAmount = 1.0f;
    unmatched.context.gainMatchEnabled = true; // but skipped, as in grid mode
    const auto loud = unmatched.render (input, 512);

    ChainRig matched;
    matched.foldAmount = 1.0f;
    matched.clipAmount = 1.0f;
    matched.context.gainMatchEnabled = true;
    matched.skipGainMatch = false;
    const auto output = matched.render (input, 512);

    // Levels are measured over the last 24000 of 96000 samples, from sample 72000, after the
    // matcher has had 1.5 seconds to settle.
    const auto inputDb = juce::Decibels::gainToDecibels (rms (input, 72000));
    // Without matching, the output must be more than 6 dB above the input; with matching, it must
    // be within 2 dB of it.
    ASSERT_GT (juce::Decibels::gainToDecibels (rms (loud, 72000)), inputDb + 6.0f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rms (output, 72000)), inputDb, 2.0f);
}

// The block must come out exactly as it went in when the context lacks the distortion-first
// oversampler, the dry delay or the scratch, or when the rows are shorter than the 64-sample
// block.
TEST (GroupChain, MissingPartsOrShortRowsLeaveTheBlockUntouched)
{
    struct Case
    {
        const char* what;
        std::function<void (ChainRig&)> breakIt;
        int rowLength;
    };

    const Case cases[] = {
        { "no distortion-first oversampler", [] (ChainRig& rig)
          { rig.context.distortionFirstOversampler = nullptr; },
          64 },
        { "no dry delay", [] (ChainRig& rig)
          { rig.context.dryDelay = nullptr; },
          64 },
        { "no scratch", [] (ChainRig& rig)
          { rig.context.scratch = nullptr; },
          64 },
        { "rows shorter than the block", [] (ChainRig&) {}, 32 },
    };

    for (const auto& testCase : cases)
    {
        ChainRig rig;
        testCase.breakIt (rig);

        auto block = makeChords (64);
        const auto original = block;
        const std::vector<float> row ((size_t) testCase.rowLength, 0.5f);
        // All six rows point at one vector of 0.5s whose length is the case's row length.
        const GroupSampleParameters rows { row.data(), row.data(), row.data(), row.data(), row.data(), row.data(), testCase.rowLength };

        // Gain matching is skipped, and the tolerance of 0 demands the block unchanged.
        rig.chain.process (block, 64, rig.snapshot, rows, true, rig.filter, rig.context);
        expectClose (block, original, 0.0f, testCase.what);
    }
}
