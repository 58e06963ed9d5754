#include "DelayMeasurement.h"
#include "ProcessorTestRig.h"
#include "dsp/AlgorithmCatalogue.h"

#include <thread>

// The latency the host is told against the delay the audio really takes, in every group mode, at
// every oversampling factor and phase, across re-activations and at the end of a render.

namespace
{
constexpr double rate = 48000.0;
constexpr int fir = 0;
constexpr int iir = 1;
constexpr int maximumLag = 160;

enum class Mode
{
    none,
    solo,
    grid
};

const char* nameOf (Mode mode)
{
    return mode == Mode::none ? "none" : (mode == Mode::solo ? "solo" : "grid");
}

ProcessorRig::Signal noise (float amplitude, int seed)
{
    return [amplitude, seed] (int channel, long long i)
    {
        // A fixed hash per sample, so every render of the same stretch gets the same noise.
        auto x = (unsigned int) (i * 2654435761u) ^ (unsigned int) (seed * 97 + channel * 7919);
        x ^= x >> 13;
        x *= 0x5bd1e995u;
        x ^= x >> 15;
        return amplitude * ((float) (x & 0xffffff) / (float) 0x800000 - 1.0f);
    };
}

void setMode (ProcessorRig& rig, Mode mode)
{
    rig.set ("groupSoloIndex", mode == Mode::solo ? 0.0f : -1.0f);
    rig.set ("gridEnabled", mode == Mode::grid ? 1.0f : 0.0f);
}

// Renders noise and measures how late it comes out on the first channel.
MeasuredDelay renderAndMeasure (ProcessorRig& rig, int numSamples = 24000, int seed = 1)
{
    const auto signal = noise (0.1f, seed);
    const long long start = rig.position;
    const auto output = rig.render (signal, numSamples);
    std::vector<float> input ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        input[(size_t) i] = signal (0, start + i);
    return measureDelay (input.data(), output.getReadPointer (0), numSamples, maximumLag);
}

// The host is told whole samples: a linear-phase path is exactly that late; the IIR filters' delay
// depends on frequency and lies near the report.
void expectLateByTheReportedLatency (const MeasuredDelay& measured, int reported, int phase)
{
    if (phase == fir)
        EXPECT_NEAR (measured.samples, reported, 0.05);
    else
        EXPECT_NEAR (measured.samples, reported, 2.0);
}

// Every group passes the signal through unchanged and the grid sums the groups linearly, so only
// the delays and the mixing remain between input and output.
void makeGroupsTransparent (ProcessorRig& rig)
{
    for (int g = 1; g <= 4; ++g)
    {
        rig.set ("group" + juce::String (g) + "DistortionX", (float) AlgorithmCode::bypass);
        rig.set ("group" + juce::String (g) + "DistortionY", (float) AlgorithmCode::bypass);
    }
    rig.set ("gridBlendMode", 0.0f);
}
} // namespace

TEST (Latency, EveryGroupModeComesOutAsLateAsTheHostIsTold)
{
    for (int phase : { fir, iir })
    {
        for (int factor = 0; factor <= 4; ++factor)
        {
            std::array<double, 3> delays {};
            for (auto mode : { Mode::none, Mode::solo, Mode::grid })
            {
                SCOPED_TRACE (testing::Message() << "phase " << phase << ", factor index " << factor << ", mode " << nameOf (mode));
                ProcessorRig rig (rate, 512);
                rig.set ("oversamplingQuality", (float) factor);
                rig.set ("oversamplingPhase", (float) phase);
                setMode (rig, mode);
                rig.processor.prepareToPlay (rate, 512);

                const auto measured = renderAndMeasure (rig);
                EXPECT_GT (measured.peakCorrelation, 0.3);
                expectLateByTheReportedLatency (measured, rig.processor.getLatencySamples(), phase);
                delays[(size_t) mode] = measured.samples;
            }
            // The same delay in every mode, so a switch never moves the sound in time.
            EXPECT_NEAR (delays[1], delays[0], 0.05) << "phase " << phase << ", factor index " << factor;
            EXPECT_NEAR (delays[2], delays[0], 0.05) << "phase " << phase << ", factor index " << factor;
        }
    }
}

TEST (Latency, DrySharesMixWithOneAlignedCopyNotTwo)
{
    for (int phase : { fir, iir })
    {
        for (int factor : { 1, 2, 3, 4 })
        {
            for (auto mode : { Mode::none, Mode::grid })
            {
                SCOPED_TRACE (testing::Message() << "phase " << phase << ", factor index " << factor << ", mode " << nameOf (mode));
                ProcessorRig rig (rate, 512);
                rig.set ("oversamplingQuality", (float) factor);
                rig.set ("oversamplingPhase", (float) phase);
                rig.set ("masterMix", 0.5f);
                rig.set ("group1_mix", 0.5f);
                setMode (rig, mode);
                rig.processor.prepareToPlay (rate, 512);

                const auto measured = renderAndMeasure (rig);
                expectLateByTheReportedLatency (measured, rig.processor.getLatencySamples(), phase);
                EXPECT_LT (measured.strongestOtherPeak, 0.3 * measured.peakCorrelation);
            }
        }
    }
}

TEST (Latency, SwitchingModesKeepsTheOutputAligned)
{
    for (int factor = 0; factor <= 4; ++factor)
    {
        ProcessorRig rig (rate, 512);
        rig.set ("oversamplingQuality", (float) factor);
        rig.processor.prepareToPlay (rate, 512);
        const int reported = rig.processor.getLatencySamples();

        // Every switch between two of the three modes.
        int seed = 3;
        for (auto mode : { Mode::solo, Mode::grid, Mode::none, Mode::grid, Mode::solo, Mode::none })
        {
            SCOPED_TRACE (testing::Message() << "factor index " << factor << ", to mode " << nameOf (mode));
            setMode (rig, mode);
            // The fade out and back in lie within this stretch; the next one is the new mode alone.
            expectLateByTheReportedLatency (renderAndMeasure (rig, 4096, ++seed), reported, fir);
            expectLateByTheReportedLatency (renderAndMeasure (rig, 8192, ++seed), reported, fir);
        }
    }
}

// A half-dry mix is one copy of the input, late by the report: nulled against the input delayed by
// it, a tone leaves only the error of the filters on the way (the oversamplers' passband ripple,
// and the DC high-passes' phase, which the tones lie far enough above to leave under -46 dB). A
// wet path a fraction of a sample later than its dry share leaves a comb: at 16x, an eighth of a
// sample, that is -24 dB at 8 kHz and -16 dB at 19 kHz.
TEST (Latency, HalfDryMixesNullAgainstTheInputDelayedByTheReport)
{
    struct Case
    {
        const char* name;
        float masterMix;
        float groupMix;
    };
    constexpr Case cases[] = { { "masterMix 0.5", 0.5f, 1.0f }, { "group mixes 0.5", 1.0f, 0.5f } };
    constexpr float tonesHz[] = { 8000.0f, 12000.0f, 16000.0f, 19000.0f };
    constexpr int length = 6144;
    constexpr int settled = 2048;

    for (int factor = 0; factor <= 4; ++factor)
        for (auto mode : { Mode::none, Mode::solo, Mode::grid })
            for (const auto& mix : cases)
            {
                ProcessorRig rig (rate, 512);
                rig.set ("oversamplingQuality", (float) factor);
                rig.set ("masterMix", mix.masterMix);
                for (int g = 1; g <= 4; ++g)
                    rig.set ("group" + juce::String (g) + "_mix", mix.groupMix);
                makeGroupsTransparent (rig);
                setMode (rig, mode);
                rig.processor.prepareToPlay (rate, 512);
                const int reported = rig.processor.getLatencySamples();

                for (const float toneHz : tonesHz)
                {
                    SCOPED_TRACE (testing::Message() << "factor index " << factor << ", mode " << nameOf (mode) << ", " << mix.name << ", " << toneHz << " Hz");
                    // Quiet enough that the groups' soft limit stays linear.
                    const auto tone = ProcessorRig::sine (toneHz, 0.02f, rate);
                    const long long start = rig.position;
                    const auto output = rig.render (tone, length);
                    std::vector<float> input ((size_t) length);
                    for (int i = 0; i < length; ++i)
                        input[(size_t) i] = tone (0, start + i);
                    EXPECT_LT (residualAgainstDelayedInputDb (input.data(), output.getReadPointer (0), length, reported, settled), -40.0);
                }
            }
}

// A host following the VST3 rules deactivates and re-activates the plug-in whenever its latency
// changes, and some re-activate before every bounce. Either way the first block after a
// re-activation, before any message runs, must already run the latency the host was told.
TEST (Latency, ReActivationKeepsTheSettingAndItsLatency)
{
    struct Host
    {
        ProcessorRig rig { rate, 512 };
        int knownLatency = 0;
        int reActivations = 0;

        void reActivate()
        {
            rig.processor.releaseResources();
            rig.processor.prepareToPlay (rate, 512);
            knownLatency = rig.processor.getLatencySamples();
            ++reActivations;
        }

        // One block, then the message thread's turn; a latency change restarts the plug-in.
        void runBlockAndMessages()
        {
            rig.render (noise (0.1f, 5), 512);
            rig.processor.handleAsyncUpdate();
            if (rig.processor.getLatencySamples() != knownLatency)
                reActivate();
        }
    };

    for (int phase : { fir, iir })
    {
        Host host;
        host.rig.set ("oversamplingPhase", (float) phase);
        host.reActivate();

        // Live switches up and back down, each followed by the host's restart.
        for (int factor : { 4, 1, 3, 0, 2, 4, 0 })
        {
            SCOPED_TRACE (testing::Message() << "phase " << phase << ", factor index " << factor);
            host.rig.set ("oversamplingQuality", (float) factor);
            const int restartsBefore = host.reActivations;
            for (int block = 0; block < 4; ++block)
                host.runBlockAndMessages();

            EXPECT_EQ (host.rig.processor.getActiveOversamplingFactorIndex(), factor);
            EXPECT_LE (host.reActivations - restartsBefore, 1); // a restart changes nothing, so no cycle
            expectLateByTheReportedLatency (renderAndMeasure (host.rig), host.knownLatency, phase);

            // A bounce: re-activated, then rendered at once.
            host.reActivate();
            EXPECT_EQ (host.rig.processor.getActiveOversamplingFactorIndex(), factor);
            expectLateByTheReportedLatency (renderAndMeasure (host.rig), host.knownLatency, phase);
            EXPECT_EQ (host.rig.processor.getLatencySamples(), host.knownLatency);
        }
    }
}

// A host may prepare the plug-in on its own thread while the message thread carries out the
// oversampling change the last block asked for: whichever runs last, the host must end up told the
// latency of the setting that runs.
TEST (Latency, SetUpAndMessageThreadsAgreeOnTheReportedLatency)
{
    ProcessorRig rig (rate, 512);
    for (int round = 0; round < 30; ++round)
    {
        const int live = round % 5;
        const int wanted = (round * 3 + 1) % 5;
        SCOPED_TRACE (testing::Message() << "live " << live << ", wanted " << wanted);
        rig.set ("oversamplingQuality", (float) live);
        rig.render (noise (0.1f, round), 512); // asks the message thread for the live setting
        rig.set ("oversamplingQuality", (float) wanted);

        std::thread messageThread ([&rig]
                                   { rig.processor.handleAsyncUpdate(); });
        rig.processor.releaseResources();
        rig.processor.prepareToPlay (rate, 512);
        messageThread.join();

        EXPECT_EQ (rig.processor.getActiveOversamplingFactorIndex(), wanted);
        EXPECT_EQ (rig.processor.getLatencySamples(), OversamplerBanks::latencyFor (wanted, fir));
    }
    expectLateByTheReportedLatency (renderAndMeasure (rig), rig.processor.getLatencySamples(), fir);
}

TEST (Latency, ARegionFollowedBySilenceComesOutWholeAndThenTheProcessorSleeps)
{
    constexpr int burstSamples = 6000;
    constexpr int tailSamples = 10000;
    const auto burst = noise (0.3f, 11);
    const ProcessorRig::Signal region = [burst] (int channel, long long i)
    { return i < burstSamples ? burst (channel, i) : 0.0f; };

    for (int phase : { fir, iir })
    {
        for (int factor = 0; factor <= 4; ++factor)
        {
            SCOPED_TRACE (testing::Message() << "phase " << phase << ", factor index " << factor);
            auto prepared = [&] (auto& rig)
            {
                rig.set ("oversamplingQuality", (float) factor);
                rig.set ("oversamplingPhase", (float) phase);
                rig.processor.prepareToPlay (rate, 512);
            };

            // One block holding the region and its tail cannot fall asleep within it.
            ProcessorRig whole (rate, 512);
            prepared (whole);
            const auto reference = whole.render (region, burstSamples + tailSamples, burstSamples + tailSamples);

            ProcessorRig blocks (rate, 512);
            prepared (blocks);
            const auto rendered = blocks.render (region, burstSamples + tailSamples, 512);

            const int latency = blocks.processor.getLatencySamples();
            EXPECT_GT (peakOf (reference, burstSamples + juce::jmax (0, latency - 4), 4), 1.0e-3f) << "the region's last samples";
            float largestDifference = 0.0f;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < burstSamples + tailSamples; ++i)
                    largestDifference = juce::jmax (largestDifference, std::abs (rendered.getSample (c, i) - reference.getSample (c, i)));
            EXPECT_LT (largestDifference, 2.0e-5f);

            // Asleep now: a signal between the thresholds stays silent, where awake it would pass.
            const auto between = blocks.render (ProcessorRig::sine (1000.0f, 5.0e-5f, rate), 2048);
            EXPECT_EQ (peakOf (between), 0.0f);
        }
    }
}
