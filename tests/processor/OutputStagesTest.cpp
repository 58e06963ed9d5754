/*
 * Drives the processor through ProcessorRig with generated signals and checks its output stages by
 * measuring peaks, the amplitude of one frequency per channel, where a click lands, and the scope
 * buffer against the rendered output. Each test or loop pass builds a fresh rig at 48 kHz with
 * 512-sample blocks. Where an oversampling setting changes, prepareToPlay and handleAsyncUpdate
 * run before rendering.
 */
#include "ProcessorTestRig.h"
#include "dsp/AlgorithmCatalogue.h"
#include "processor/OversamplerBanks.h"

// Stereo stages, master section, clamp, latency alignment and the scope feed.

namespace
{
constexpr double rate = 48000.0;
}

TEST (OutputStages, AFullScaleSquareIsClampedAtTheCeiling)
{
    ProcessorRig rig (rate, 512);
    // The square has a period of 480 samples, which is 100 Hz at 48 kHz, and swings between ±1.
    // The peak peakOf reports with 12000 must equal the ceiling within 1e-6, so the clamp neither
    // passes nor falls short of it.
    const auto out = rig.render ([] (int, long long i)
                                 { return (i / 240) % 2 == 0 ? 1.0f : -1.0f; },
                                 24000);
    EXPECT_NEAR (peakOf (out, 12000), NuvexAudioProcessor::outputCeiling, 1.0e-6f);
}

TEST (OutputStages, MasterMixBlendsTheWetGroupWithTheDelayedDryAtEveryFactor)
{
    for (int quality = 0; quality <= 3; ++quality)
    {
        ProcessorRig rig (rate, 512);
        // Quality is set first, then prepareToPlay and handleAsyncUpdate run, so the render uses
        // the factor chosen on this pass.
        rig.set ("oversamplingQuality", (float) quality);
        rig.processor.prepareToPlay (rate, 512);
        rig.processor.handleAsyncUpdate();
        // With both distortions bypassed the wet path is the input times the group gain alone, so
        // the expected level can be computed.
        rig.set ("group1DistortionX", (float) AlgorithmCode::bypass);
        rig.set ("group1DistortionY", (float) AlgorithmCode::bypass);
        rig.set ("group1_gain", 6.0f);
        rig.set ("groupSoloIndex", 0.0f);
        rig.set ("masterMix", 0.5f);
        rig.set ("masterGain", 6.0f);

        const auto out = rig.render (ProcessorRig::sine (500.0f, 0.02f, rate), 48000);
        const float wetGain = std::pow (10.0f, 6.0f / 20.0f);
        // Group gain acts on the wet path only and master gain on the blend. 6 dB is about 1.995,
        // so 0.02 × 1.995 × (0.5 × 1.995 + 0.5) ≈ 0.0598.
        const float expected = 0.02f * wetGain * (0.5f * wetGain + 0.5f);
        EXPECT_NEAR (amplitudeAt (out, 0, 500.0f, rate, 24000), expected, expected * 0.03f) << "quality " << quality;
    }
}

TEST (OutputStages, TheDryCopyIsDelayedByExactlyTheReportedLatency)
{
    for (int quality : { 1, 3 })
        for (int phase : { 0, 1 })
        {
            ProcessorRig rig (rate, 512);
            rig.set ("oversamplingQuality", (float) quality);
            rig.set ("oversamplingPhase", (float) phase);
            rig.processor.prepareToPlay (rate, 512);
            rig.processor.handleAsyncUpdate();
            // With masterMix at 0 the output is the delayed dry copy alone, so the click must peak
            // exactly this many samples late.
            const int latency = rig.processor.getLatencySamples();
            EXPECT_EQ (latency, OversamplerBanks::latencyFor (quality, phase));
            rig.set ("masterMix", 0.0f);

            // A click after some steady signal keeps the processor awake.
            const long long clickAt = 24000;
            const auto out = rig.render ([=] (int, long long i)
                                         { return i == clickAt ? 0.5f : 0.001f * (float) std::sin (0.01 * (double) i); },
                                         26000);
            // The search starts at 20000. The 0.001 sine stays far below the 0.5 click, so the
            // loudest sample is the click.
            int peakIndex = 0;
            for (int i = 20000; i < out.getNumSamples(); ++i)
                if (std::abs (out.getSample (0, i)) > std::abs (out.getSample (0, peakIndex)))
                    peakIndex = i;
            EXPECT_EQ (peakIndex, clickAt + latency) << "quality " << quality << " phase " << phase;
        }
}

TEST (OutputStages, SideGainScalesOnlyTheSideOutsideItsDeadBand)
{
    struct Case
    {
        float sideGainDb;
        float sideFactor;
    };

    // A gain of 0.05 dB lies in the dead band and leaves the side at factor 1. A gain of −12 dB is
    // 10^(−12/20) ≈ 0.2512.
    for (const auto& c : { Case { 0.05f, 1.0f }, Case { -12.0f, 0.2512f } })
    {
        ProcessorRig rig (rate, 512);
        rig.set ("msSideGain", c.sideGainDb);
        // Left only: mid and side are equal, so the side gain shows as left/right imbalance.
        const auto out = rig.render ([] (int channel, long long i)
                                     { return channel == 0 ? 0.2f * (float) std::sin (0.1 * (double) i) : 0.0f; },
                                     24000);
        // sin(0.1 i) advances 0.1 radians per sample, which is about 763.9 Hz at 48 kHz.
        const float frequency = (float) (0.1 * rate / juce::MathConstants<double>::twoPi);
        // Mid and side are both 0.1, so left is 0.1(1 + k) and right is 0.1(1 − k). That gives 0.2
        // and 0 at k = 1, and 0.1251 and 0.0749 at −12 dB.
        EXPECT_NEAR (amplitudeAt (out, 0, frequency, rate, 12000), 0.1f * (1.0f + c.sideFactor), 0.003f) << c.sideGainDb;
        EXPECT_NEAR (amplitudeAt (out, 1, frequency, rate, 12000), 0.1f * (1.0f - c.sideFactor), 0.003f) << c.sideGainDb;
    }
}

TEST (OutputStages, StereoGeneratorInvertsAndWidensTheHighBandOfAMonoSignal)
{
    ProcessorRig rig (rate, 512);
    rig.set ("stereoGen", 1.0f);
    const auto out = rig.render (ProcessorRig::sine (5000.0f, 0.1f, rate), 24000);

    // With left equal to right each channel becomes -2c times the high band.
    const float expected = 0.1f * 2.0f * 0.70710677f;
    EXPECT_NEAR (amplitudeAt (out, 0, 5000.0f, rate, 12000), expected, expected * 0.03f);
    // Summing the output times the input sine over the second half gives a negative total, which
    // shows the output is inverted against the input.
    double correlation = 0.0;
    for (int i = 12000; i < 24000; ++i)
        correlation += out.getSample (0, i) * std::sin (juce::MathConstants<double>::twoPi * 5000.0 * i / rate);
    EXPECT_LT (correlation, 0.0);
}

TEST (OutputStages, StereoStagesNeverRunOnAMonoInput)
{
    ProcessorRig rig (rate, 512, true);
    rig.set ("stereoGen", 1.0f);
    rig.set ("msSideGain", -12.0f);
    // Both the stereo generator and −12 dB side gain are on, yet the 5000 Hz tone must still come
    // out at its input amplitude of 0.1.
    const auto out = rig.render (ProcessorRig::sine (5000.0f, 0.1f, rate), 24000);
    EXPECT_NEAR (amplitudeAt (out, 0, 5000.0f, rate, 12000), 0.1f, 0.003f);
}

TEST (OutputStages, TheScopeShowsTheNewestOutputWhileTheEditorIsVisible)
{
    ProcessorRig rig (rate, 512);
    std::vector<float> left (1024), right (1024);

    rig.render (ProcessorRig::sine (1000.0f, 0.3f, rate), 4096);
    rig.processor.readScopeSamples (left.data(), right.data(), 1024);
    // While the editor is not visible, the zero-filled vector must still peak at 0 after a read.
    EXPECT_EQ (*std::max_element (left.begin(), left.end()), 0.0f);

    rig.processor.editorVisible = true;
    const auto out = rig.render (ProcessorRig::sine (1000.0f, 0.3f, rate), 4096);
    // Once editorVisible is set, the read must succeed and return the last 1024 rendered samples
    // of each channel, which are samples 3072 to 4095.
    ASSERT_TRUE (rig.processor.readScopeSamples (left.data(), right.data(), 1024));
    for (int i = 0; i < 1024; ++i)
    {
        ASSERT_FLOAT_EQ (left[(size_t) i], out.getSample (0, 4096 - 1024 + i)) << i;
        ASSERT_FLOAT_EQ (right[(size_t) i], out.getSample (1, 4096 - 1024 + i)) << i;
    }
}
