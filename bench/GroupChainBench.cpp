/*
 * Builds one GroupChain and its whole context by hand: two oversamplers, a dry delay matched to
 * their latency, a gain matcher, envelope followers and a scratch buffer. It then times
 * chain.process on a freshly copied stereo block. Context holds only pointers, so every object it
 * points to lives in this function for the whole run. The amount rows are filled once before the
 * loop; with gliding on they ramp across the block, otherwise they stay flat. ArgsProduct
 * registers every combination of the three arguments, 5 x 2 x 2 = 20 cases.
 */
#include "dsp/AlgorithmCatalogue.h"
#include "dsp/GroupChain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// One group chain on stereo 512-sample blocks at 48 kHz, per oversampling factor (2^0 .. 2^4,
// FIR half-band filters as the processor builds them). Layout 0: low-pass after the distortion
// (one chain). Layout 1: filter stage 0.5 (both chains, the worst case). Amounts glide every
// sample when the third argument is 1, as they do while a smoother ramps or modulation moves.
// The counter ns_per_sample is the time per input sample (both channels).
static void groupChainBlock (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int channels = 2;
    constexpr int blockSize = 512;

    const auto factorExponent = (size_t) state.range (0);
    const bool bothChains = state.range (1) != 0;
    const bool gliding = state.range (2) != 0;

    auto makeOversampler = [&]
    {
        auto oversampler = std::make_unique<GroupChain::Oversampler> ((size_t) channels, factorExponent, GroupChain::Oversampler::FilterType::firEquiripple);
        oversampler->initProcessing ((size_t) blockSize);
        return oversampler;
    };

    auto filterFirst = makeOversampler();
    auto distortionFirst = makeOversampler();
    // Latency is read from the distortion-first oversampler only; both are built by the same
    // lambda with the same arguments.
    const int latency = (int) distortionFirst->getLatencyInSamples();

    GroupChain::LatencyDelay dryDelay;
    // At a latency of 0 the delay's maximum is still held at 1 sample.
    dryDelay.setMaximumDelayInSamples (std::max (latency, 1));
    dryDelay.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });
    dryDelay.setDelay ((float) latency);

    GainMatcher gainMatcher;
    gainMatcher.prepare (sampleRate, blockSize);
    BiasEnvelopeFollowers followers;
    followers.fill (DistortionStage::makeBiasEnvelopeFollower (sampleRate));
    juce::AudioBuffer<float> scratch (channels, blockSize);

    GroupChain chain;
    chain.prepare (sampleRate, channels, blockSize);

    GroupChain::Context context;
    context.filterFirstOversampler = filterFirst.get();
    context.distortionFirstOversampler = distortionFirst.get();
    context.dryDelay = &dryDelay;
    context.gainMatcher = &gainMatcher;
    context.gainMatchEnabled = true;
    context.envelopeFollowers = &followers;
    context.scratch = &scratch;

    GroupParameterSnapshot snapshot;
    snapshot.distortionX = AlgorithmCode::sineFold;
    snapshot.distortionY = AlgorithmCode::tanhClip;
    // The last field chooses the layout: 0.5 when both chains run, 1.0 otherwise.
    const GroupFilterSettings filter { 1, 1800.0f, 0.4f, bothChains ? 0.5f : 1.0f };

    std::vector<float> fold (blockSize), clip (blockSize), bias (blockSize, 0.2f), pan (blockSize, 0.1f), mix (blockSize, 0.9f), gain (blockSize, 1.0f);
    for (int n = 0; n < blockSize; ++n)
    {
        // The glide rises from 0 to just under 0.2: at n = 256 it is 0.1, which makes fold 0.6 and
        // clip 0.5.
        const auto glide = gliding ? 0.2f * (float) n / (float) blockSize : 0.0f;
        fold[(size_t) n] = 0.5f + glide;
        clip[(size_t) n] = 0.6f - glide;
    }
    // The rows hold raw pointers into the vectors above, which outlive the timed loop.
    const GroupSampleParameters rows { fold.data(), clip.data(), bias.data(), pan.data(), mix.data(), gain.data(), blockSize };

    juce::AudioBuffer<float> input (channels, blockSize);
    for (int channel = 0; channel < channels; ++channel)
        for (int n = 0; n < blockSize; ++n)
            input.setSample (channel, n, 0.5f * (float) std::sin (0.031 * n + channel) + 0.2f * (float) std::sin (0.37 * n));

    juce::AudioBuffer<float> block (channels, blockSize);
    for (auto _ : state)
    {
        // The true argument lets makeCopyOf reuse the existing storage when the sizes match, so no
        // allocation is timed.
        block.makeCopyOf (input, true);
        chain.process (block, blockSize, snapshot, rows, false, filter, context);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    // kIsIterationInvariantRate multiplies 512 by the iteration count and divides by the elapsed
    // time; kInvert turns samples per second into time per sample.
    state.counters["ns_per_sample"] = benchmark::Counter ((double) blockSize,
                                                          benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK (groupChainBlock)
    ->ArgNames ({ "factorExponent", "bothChains", "gliding" })
    ->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 0, 1 }, { 0, 1 } });

BENCHMARK_MAIN();
