#include "processor/OversamplerBanks.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using Chain = OversamplerBanks::Chain;
using Oversampler = juce::dsp::Oversampling<float>;
using BankOversampler = OversamplerBanks::Oversampler;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;
constexpr int fir = 0;
constexpr int iir = 1;

// What JUCE itself reports for the filters the processor is meant to build, in whole samples: the
// linear-phase round trip is padded up to the next one, the IIR filters' delay is cut down to it.
int juceLatency (int factorIndex, int phase)
{
    Oversampler reference (2,
                           (size_t) factorIndex,
                           phase != 0 ? Oversampler::filterHalfBandPolyphaseIIR : Oversampler::filterHalfBandFIREquiripple,
                           true,
                           false);
    const float latency = reference.getLatencyInSamples();
    return phase != 0 ? (int) latency : (int) std::ceil (latency);
}

// Prepares; then one block adopts the result.
void prepareAndSettle (OversamplerBanks& banks, int maximumBlock, int channels, int factorIndex, int phase)
{
    banks.prepare (sampleRate, maximumBlock, channels, factorIndex, phase);
    banks.beginBlock();
}

void switchTo (OversamplerBanks& banks, int factorIndex, int phase)
{
    banks.beginBlock();
    banks.requestChange (factorIndex, phase);
    banks.runPendingRebuild();
    banks.beginBlock();
}

// Runs one block up and down through an oversampler; returns the peak of the result.
float roundTripPeak (BankOversampler& oversampler, juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);
    oversampler.processSamplesUp (block);
    oversampler.processSamplesDown (block);
    float peak = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float sample = buffer.getSample (channel, i);
            peak = std::isfinite (sample) ? juce::jmax (peak, std::abs (sample)) : INFINITY;
        }
    return peak;
}

int indexOfPeak (const float* samples, int count)
{
    return (int) (std::max_element (samples, samples + count, [] (float a, float b)
                                    { return std::abs (a) < std::abs (b); })
                  - samples);
}
} // namespace

TEST (OversamplerBanks, ReportsJucesLatencyForEveryFactorAndPhase)
{
    for (int phase : { fir, iir })
    {
        for (int factorIndex = 0; factorIndex <= OversamplerBanks::maximumFactorIndex; ++factorIndex)
        {
            SCOPED_TRACE (testing::Message() << "factor index " << factorIndex << ", phase " << phase);
            OversamplerBanks banks;
            EXPECT_EQ (banks.getAdoptedFactorIndex(), OversamplerBanks::noRequest);

            // Every factor is built at once: nothing is left for the message thread.
            banks.prepare (sampleRate, blockSize, 2, factorIndex, phase);
            EXPECT_FALSE (banks.isRebuildRequested());
            const int expected = juceLatency (factorIndex, phase);
            EXPECT_EQ (banks.getLatencySamples(), expected);
            EXPECT_EQ (banks.getAdoptedFactorIndex(), factorIndex);

            EXPECT_EQ (banks.runPendingRebuild(), expected);
            banks.beginBlock();
            EXPECT_EQ (banks.getLatencySamples(), expected);
            EXPECT_EQ (banks.getLatencyDelaySamples(), expected);
            EXPECT_LE (expected, OversamplerBanks::largestLatencySamples());
            EXPECT_EQ (banks.getActiveFactorIndex(), factorIndex);
            EXPECT_EQ (banks.getActivePhase(), phase);

            for (int group = 0; group < OversamplerBanks::numGroups; ++group)
                for (auto chain : { Chain::filterFirst, Chain::distortionFirst })
                {
                    auto* oversampler = banks.getOversampler (group, chain);
                    ASSERT_NE (oversampler, nullptr);
                    EXPECT_EQ (oversampler->getOversamplingFactor(), (size_t) 1 << factorIndex);
                }
            ASSERT_NE (banks.getAlignmentOversampler(), nullptr);
            EXPECT_EQ (banks.getAlignmentOversampler()->getOversamplingFactor(), (size_t) 1 << factorIndex);
        }
    }
    EXPECT_EQ (juceLatency (0, fir), 0);
}

TEST (OversamplerBanks, DryDelayLinesUpWithTheOversampledPath)
{
    // A linear-phase round trip puts an impulse's peak at the latency; the dry delay must put the
    // same impulse at the same sample.
    for (int factorIndex : { 1, 2, 3, 4 })
    {
        OversamplerBanks banks;
        prepareAndSettle (banks, blockSize, 1, factorIndex, fir);

        juce::AudioBuffer<float> wet (1, blockSize);
        wet.clear();
        wet.setSample (0, 0, 1.0f);
        roundTripPeak (*banks.getOversampler (2, Chain::filterFirst), wet);

        auto& dryDelay = banks.getDryLatencyDelay();
        std::vector<float> dry ((size_t) blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            dryDelay.pushSample (0, i == 0 ? 1.0f : 0.0f);
            dry[(size_t) i] = dryDelay.popSample (0);
        }

        const int wetPeak = indexOfPeak (wet.getReadPointer (0), blockSize);
        EXPECT_EQ (wetPeak, indexOfPeak (dry.data(), blockSize)) << "factor index " << factorIndex;
        EXPECT_EQ (dry[(size_t) banks.getLatencySamples()], 1.0f);
    }
}

TEST (OversamplerBanks, SwitchingBackToAHeldConfigurationReusesItsBank)
{
    OversamplerBanks banks;
    prepareAndSettle (banks, blockSize, 2, 0, fir);
    auto* oneTimes = banks.getOversampler (0, Chain::distortionFirst);

    switchTo (banks, 3, fir);
    auto* eightTimes = banks.getOversampler (0, Chain::distortionFirst);
    EXPECT_EQ (banks.getLatencySamples(), juceLatency (3, fir));

    // A rebuild would have made new objects (the old ones still exist while the new are made).
    switchTo (banks, 0, fir);
    EXPECT_EQ (banks.getOversampler (0, Chain::distortionFirst), oneTimes);
    EXPECT_EQ (banks.getLatencySamples(), 0);
    EXPECT_EQ (banks.getLatencyDelaySamples(), 0);

    switchTo (banks, 3, fir);
    EXPECT_EQ (banks.getOversampler (0, Chain::distortionFirst), eightTimes);
    EXPECT_EQ (banks.getLatencySamples(), juceLatency (3, fir));
}

TEST (OversamplerBanks, PhaseOnlyChangeKeepsTheFactor)
{
    OversamplerBanks banks;
    prepareAndSettle (banks, blockSize, 2, 3, fir);

    banks.beginBlock();
    EXPECT_FALSE (banks.requestChange (3, fir));
    EXPECT_TRUE (banks.requestChange (3, iir));
    EXPECT_FALSE (banks.requestChange (4, iir)); // one request at a time
    EXPECT_EQ (banks.runPendingRebuild(), juceLatency (3, iir));
    banks.beginBlock();

    EXPECT_EQ (banks.getActiveFactorIndex(), 3);
    EXPECT_EQ (banks.getActivePhase(), iir);
    EXPECT_EQ (banks.getLatencyDelaySamples(), juceLatency (3, iir));
    EXPECT_FALSE (banks.isRebuildRequested());
}

TEST (OversamplerBanks, LeavesABankAloneUntilTheAudioThreadHasLeftIt)
{
    OversamplerBanks banks;
    prepareAndSettle (banks, blockSize, 2, 0, fir);
    auto* inUse = banks.getOversampler (1, Chain::filterFirst);

    // The switch to 8x is published, but no block has adopted it yet; a request raised in that
    // block (still on the 1x bank) must not rebuild the 1x bank under it.
    banks.beginBlock();
    banks.requestChange (3, fir);
    banks.runPendingRebuild();
    EXPECT_TRUE (banks.requestChange (4, fir));
    EXPECT_EQ (banks.runPendingRebuild(), juceLatency (3, fir));
    EXPECT_TRUE (banks.isRebuildRequested()); // kept for the next tick
    EXPECT_EQ (banks.getOversampler (1, Chain::filterFirst), inUse);

    banks.beginBlock();
    EXPECT_EQ (banks.getActiveFactorIndex(), 3);
    EXPECT_EQ (banks.runPendingRebuild(), juceLatency (4, fir));
    banks.beginBlock();
    EXPECT_EQ (banks.getActiveFactorIndex(), 4);

    // A request raised against the bank just left, for what is now active, switches nothing.
    banks.requestChange (4, fir);
    auto* sixteenTimes = banks.getOversampler (0, Chain::filterFirst);
    EXPECT_EQ (banks.runPendingRebuild(), juceLatency (4, fir));
    banks.beginBlock();
    EXPECT_EQ (banks.getOversampler (0, Chain::filterFirst), sixteenTimes);
    EXPECT_FALSE (banks.requestChange (4, fir));
}

TEST (OversamplerBanks, PreparingAgainKeepsTheWantedSettingAndRebuildsOnlyWhatChanged)
{
    OversamplerBanks banks;
    banks.prepare (sampleRate, 512, 2, 3, fir);
    banks.beginBlock();
    auto* eightTimes = banks.getOversampler (0, Chain::distortionFirst);
    EXPECT_EQ (banks.getActiveFactorIndex(), 3);

    // Same settings: the bank in use is kept (only cleared), nothing is posted.
    banks.prepare (sampleRate, 512, 2, 3, fir);
    banks.beginBlock();
    EXPECT_EQ (banks.getOversampler (0, Chain::distortionFirst), eightTimes);
    EXPECT_EQ (banks.getActiveFactorIndex(), 3);
    EXPECT_FALSE (banks.requestChange (3, fir));

    // After live switches 8x -> 1x -> 16x the host prepares again, still wanting 16x and then 1x:
    // whichever bank holds the setting becomes active, whatever bank was in use before.
    switchTo (banks, 0, fir);
    switchTo (banks, 4, fir);
    auto* sixteenTimes = banks.getOversampler (0, Chain::distortionFirst);
    banks.prepare (sampleRate, 512, 2, 4, fir);
    banks.beginBlock();
    EXPECT_EQ (banks.getOversampler (0, Chain::distortionFirst), sixteenTimes);
    EXPECT_EQ (banks.getActiveFactorIndex(), 4);
    EXPECT_EQ (banks.getLatencySamples(), juceLatency (4, fir));
    banks.prepare (sampleRate, 512, 2, 0, fir);
    banks.beginBlock();
    EXPECT_EQ (banks.getActiveFactorIndex(), 0);
    EXPECT_EQ (banks.getLatencySamples(), 0);
    EXPECT_EQ (banks.getLatencyDelaySamples(), 0);

    // Another rate, block size and channel count: everything is rebuilt for them.
    banks.prepare (96000.0, 2048, 1, 2, iir);
    banks.beginBlock();
    EXPECT_EQ (banks.getActiveFactorIndex(), 2);
    EXPECT_EQ (banks.getLatencySamples(), juceLatency (2, iir));
    EXPECT_EQ (banks.getMaximumPassSamples(), 2048);

    juce::AudioBuffer<float> mono (1, 2048);
    for (int i = 0; i < mono.getNumSamples(); ++i)
        mono.setSample (0, i, 0.5f * std::sin (0.05f * (float) i));
    for (int group = 0; group < OversamplerBanks::numGroups; ++group)
        EXPECT_LT (roundTripPeak (*banks.getOversampler (group, Chain::filterFirst), mono), 1.0f);

    auto& groupDelay = banks.getGroupLatencyDelay (3);
    for (int i = 0; i < 2048; ++i)
    {
        groupDelay.pushSample (0, 1.0f);
        groupDelay.popSample (0);
    }
    EXPECT_EQ (groupDelay.getDelay(), (float) juceLatency (2, iir));
}

TEST (OversamplerBanks, SwitchesWhileAnotherThreadRunsBlocks)
{
    OversamplerBanks banks;
    prepareAndSettle (banks, blockSize, 2, 0, fir);

    std::atomic<int> wantedFactor { 0 };
    std::atomic<int> adoptedFactor { 0 };
    std::atomic<bool> running { true };
    float outputPeak = 0.0f;

    std::thread audio ([&]
                       {
        constexpr int blockLength = 64;
        juce::AudioBuffer<float> buffer (2, blockLength);
        float phase = 0.0f;
        while (running.load())
        {
            banks.beginBlock();
            banks.requestChange (wantedFactor.load(), fir);
            for (int group = 0; group < OversamplerBanks::numGroups; ++group)
            {
                for (auto chain : { Chain::filterFirst, Chain::distortionFirst })
                {
                    for (int i = 0; i < blockLength; ++i, phase += 0.07f)
                        for (int channel = 0; channel < 2; ++channel)
                            buffer.setSample (channel, i, 0.5f * std::sin (phase));
                    outputPeak = juce::jmax (outputPeak, roundTripPeak (*banks.getOversampler (group, chain), buffer));
                }
                auto& delay = banks.getGroupLatencyDelay (group);
                for (int i = 0; i < blockLength; ++i)
                {
                    delay.pushSample (0, 0.25f);
                    outputPeak = juce::jmax (outputPeak, std::abs (delay.popSample (0)));
                }
            }
            adoptedFactor.store (banks.getActiveFactorIndex());
        } });

    // The message thread's part: run the rebuild whenever one is asked for, until the audio
    // thread reports it runs the wanted factor.
    auto settleAt = [&] (int factorIndex)
    {
        wantedFactor.store (factorIndex);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (adoptedFactor.load() != factorIndex && std::chrono::steady_clock::now() < deadline)
        {
            if (banks.isRebuildRequested())
                banks.runPendingRebuild();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        return adoptedFactor.load() == factorIndex;
    };

    const bool reachedEightTimes = settleAt (3);
    const int eightTimesLatency = banks.getLatencySamples();
    const bool backAtOneTimes = settleAt (0);
    running = false;
    audio.join();

    EXPECT_TRUE (reachedEightTimes);
    EXPECT_TRUE (backAtOneTimes);
    EXPECT_EQ (eightTimesLatency, juceLatency (3, fir));
    EXPECT_EQ (banks.getLatencySamples(), 0);
    EXPECT_TRUE (std::isfinite (outputPeak));
    EXPECT_LT (outputPeak, 0.75f); // a 0.5 sine and a 0.25 constant, with filter ripple
}
