/*
 * Tests of how the processor takes in blocks: its size limit, the transport-stop ramp and start
 * fade, sleeping on silence and waking on louder input, empty blocks, non-finite input, sidechain
 * feed to envelope followers, the input-gain glide, and the low shelf and fixed high-pass. Each
 * test builds its own ProcessorRig, fills its input from a callback of channel and sample index,
 * and judges the output with peakOf, amplitudeAt, allFinite or exact sample and bit comparisons.
 * Several tests first render silence to put the processor to sleep, so their checks depend on the
 * sleep and wake thresholds and the fade lengths staying as they are.
 */
#include "ProcessorTestRig.h"
#include "modulation/EnvelopeModulator.h"
#include "modulation/NoteModulator.h"
#include <cstdint>
#include <cstring>
#include <limits>

// Block entry, transport, sleep and the input stages, with the default set-up (no group runs, so the
// input passes through the remaining stages).

TEST (BlockProcessing, ABlockOverCapacityIsClearedWhileOneAtCapacityIsProcessed)
{
    ProcessorRig rig (48000.0, 512);
    const int capacity = rig.processor.getBlockCapacity();
    ASSERT_EQ (capacity, 16384);

    // Length and block size are both the capacity, so this single block sits exactly at the limit;
    // one sample more below must come out all zero.
    const auto processed = rig.render (ProcessorRig::sine (1000.0f, 0.5f, 48000.0), capacity, capacity);
    EXPECT_GT (peakOf (processed), 0.4f);

    const auto cleared = rig.render (ProcessorRig::sine (1000.0f, 0.5f, 48000.0), capacity + 1, capacity + 1);
    EXPECT_EQ (peakOf (cleared), 0.0f);
}

TEST (BlockProcessing, TransportStopRampsTheLastSampleToZeroOverTwoHundredFiftySixSamples)
{
    ProcessorRig rig (48000.0, 64);
    rig.playHead.playing = true;
    // 4146 samples of a 240-sample period end 66 samples into a cycle, so the last output sample
    // is well away from zero and the assert guards that.
    const auto before = rig.render (ProcessorRig::sine (200.0f, 0.5f, 48000.0), 4096 + 50, 64);
    const float last = before.getSample (0, before.getNumSamples() - 1);
    ASSERT_GT (std::abs (last), 0.01f);

    // With 64-sample blocks the ramp spans four blocks; loud input afterwards wakes the processor.
    rig.playHead.playing = false;
    const auto ramp = rig.render (ProcessorRig::sine (200.0f, 0.5f, 48000.0), 256, 64);
    // A linear ramp from the last sample: i = 0 gives last, i = 255 gives zero; the tolerance of
    // 1e-6 makes this an exact check of the step size.
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR (ramp.getSample (0, i), last * (float) (255 - i) / 255.0f, 1.0e-6f) << i;
}

TEST (BlockProcessing, TransportStartWhileAsleepFadesInWithBothFadesAtOnce)
{
    ProcessorRig rig (48000.0, 512);
    const auto tone = ProcessorRig::sine (750.0f, 0.3f, 48000.0); // a period of 64 samples
    rig.playHead.playing = true;
    rig.render (tone, 4096);
    rig.playHead.playing = false;
    // 1e-6 is below the wake threshold, so after the stop ramp the processor falls asleep and
    // stays asleep here.
    rig.render (ProcessorRig::constant (1.0e-6f), 2048); // quiet: stays asleep after the ramp

    rig.playHead.playing = true;
    const auto faded = rig.render (tone, 1024);
    for (int i : { 16, 80, 144, 208 }) // peaks of the tone
    {
        const float unfaded = faded.getSample (0, i + 512);
        ASSERT_GT (std::abs (unfaded), 0.2f);
        // Two linear 256-sample fades applied together multiply to (i/256)², so at the peak i =
        // 144 the ratio should be about 0.316; the reference sample 512 later has the same phase
        // because 512 is eight whole periods.
        EXPECT_NEAR (faded.getSample (0, i) / unfaded, std::pow ((float) i / 256.0f, 2.0f), 0.02f) << i;
    }
}

TEST (BlockProcessing, SilenceSleepsOnceTheSoundHasRungOutAndOnlyInputAboveTheWakeThresholdWakes)
{
    ProcessorRig rig (48000.0, 512);
    rig.render (ProcessorRig::sine (1000.0f, 0.5f, 48000.0), 2048);

    // Below 1e-5: the high-pass's ring-out after the cut-off tone still comes out, then the
    // processor fades out and stays exactly silent.
    const auto quiet = rig.render (ProcessorRig::constant (5.0e-6f), 24000);
    EXPECT_GT (peakOf (quiet, 0, 512), 1.0e-3f);
    EXPECT_EQ (peakOf (quiet, 12000), 0.0f);

    // Between the thresholds: awake it would pass this on, asleep it stays silent.
    const auto stillAsleep = rig.render (ProcessorRig::sine (1000.0f, 5.0e-5f, 48000.0), 1024);
    EXPECT_EQ (peakOf (stillAsleep), 0.0f);

    const auto woken = rig.render (ProcessorRig::sine (1000.0f, 2.0e-4f, 48000.0), 1024);
    // A woken processor starts its fade-in from zero, so the first sample is silent while the
    // second half of the render carries the tone.
    EXPECT_EQ (woken.getSample (0, 0), 0.0f);
    EXPECT_GT (peakOf (woken, 512), 1.5e-4f);
}

TEST (BlockProcessing, AnEmptyBlockInTheMiddleOfAudioChangesNothing)
{
    auto signal = ProcessorRig::sine (440.0f, 0.3f, 48000.0);

    ProcessorRig plain (48000.0, 512);
    const auto expected = plain.render (signal, 4096);

    ProcessorRig interrupted (48000.0, 512);
    auto first = interrupted.render (signal, 2048);
    // A zero-length four-channel buffer; the two halves must match an uninterrupted render, so the
    // empty call must leave filter and fade state untouched.
    juce::AudioBuffer<float> empty (4, 0);
    juce::MidiBuffer midi;
    interrupted.processor.processBlock (empty, midi);
    auto second = interrupted.render (signal, 2048);

    for (int i = 0; i < 2048; ++i)
    {
        ASSERT_FLOAT_EQ (first.getSample (0, i), expected.getSample (0, i)) << i;
        ASSERT_FLOAT_EQ (second.getSample (0, i), expected.getSample (0, 2048 + i)) << i;
    }
}

TEST (BlockProcessing, NonFiniteInputGivesFiniteOutputAndNormalAudioAfterwards)
{
    ProcessorRig rig (48000.0, 256);
    // Grid and oversampling switched on so that the non-finite values also pass through those
    // stages.
    rig.set ("gridEnabled", 1.0f);
    rig.set ("oversamplingQuality", 1.0f);
    rig.render (ProcessorRig::sine (220.0f, 0.5f, 48000.0), 4096);

    const float hostile[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 1.0e30f };
    const auto burst = rig.render ([&] (int, long long i)
                                   { return hostile[i % 4]; },
                                   1024);
    EXPECT_TRUE (allFinite (burst));
    EXPECT_LE (peakOf (burst), NuvexAudioProcessor::outputCeiling);

    const auto after = rig.render (ProcessorRig::sine (220.0f, 0.5f, 48000.0), 8192);
    EXPECT_TRUE (allFinite (after));
    // Only the second half is checked, giving the processor 4096 samples to settle after the burst
    // before the tone must come through again.
    EXPECT_GT (peakOf (after, 4096), 0.05f);
}

TEST (BlockProcessing, TheSidechainReachesTheEnvelopeFollowerWithAMonoOrStereoMainInput)
{
    for (const bool monoInput : { true, false })
    {
        for (const bool sidechainPlays : { true, false })
        {
            SCOPED_TRACE (testing::Message() << (monoInput ? "mono" : "stereo") << " main input, sidechain " << (sidechainPlays ? "playing" : "silent"));
            ProcessorRig rig (48000.0, 512, monoInput);
            const int mainChannels = rig.processor.getMainBusNumInputChannels();
            ASSERT_EQ (mainChannels, monoInput ? 1 : 2);

            auto& matrix = rig.processor.modulationMatrix;
            auto follower = std::dynamic_pointer_cast<Modulation::EnvelopeModulator> (matrix.getModulator (matrix.addModulator (Modulation::ModulatorType::envelope)));
            ASSERT_NE (follower, nullptr);
            follower->source = Modulation::EnvelopeModulator::sourceSidechain;

            // The main input plays a quiet tone; the sidechain's first channel (the one after the
            // main input's) a loud one.
            const auto out = rig.render ([=] (int channel, long long i)
                                         {
                // 0.05 radians per sample is roughly 382 Hz at 48 kHz, well above the fixed
                // high-pass.
                const float tone = (float) std::sin (0.05 * (double) i);
                if (channel < mainChannels)
                    return 0.1f * tone;
                // The sidechain's first channel index equals the main channel count, so it moves
                // from 1 to 2 with the layout.
                return channel == mainChannels && sidechainPlays ? 0.8f * tone : 0.0f; },
                                         8192);

            // With a mono main input the sidechain's first channel is also the unused second
            // output: the output stage clears it, the follower must still have heard it.
            EXPECT_TRUE (allFinite (out));
            // The main output is measured only over its second half, after the fades and filters
            // have settled.
            EXPECT_GT (out.getMagnitude (0, 4096, 4096), 0.05f);
            if (sidechainPlays)
                EXPECT_GT (follower->getLevel(), 0.2f);
            else
                EXPECT_LT (follower->getLevel(), 1.0e-3f);
        }
    }
}

TEST (BlockProcessing, AnEmptyBlockDeliversItsNotesToTheModulators)
{
    ProcessorRig rig (48000.0, 512);
    auto& matrix = rig.processor.modulationMatrix;
    auto note = std::dynamic_pointer_cast<Modulation::NoteModulator> (matrix.getModulator (matrix.addModulator (Modulation::ModulatorType::note)));
    ASSERT_NE (note, nullptr);
    rig.render (ProcessorRig::sine (440.0f, 0.3f, 48000.0), 1024); // the routing reaches the audio thread

    // Each call sends one MIDI event at offset 0 inside a block of zero samples, so the held-note
    // count can only change if events are read before any audio is processed.
    auto emptyBlockWith = [&] (const juce::MidiMessage& message)
    {
        juce::AudioBuffer<float> empty (4, 0);
        juce::MidiBuffer midi;
        midi.addEvent (message, 0);
        rig.processor.processBlock (empty, midi);
    };

    emptyBlockWith (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    EXPECT_EQ (note->getHeldNoteCount(), 1);
    emptyBlockWith (juce::MidiMessage::noteOff (1, 60));
    EXPECT_EQ (note->getHeldNoteCount(), 0);
}

TEST (BlockProcessing, InputGainGlidesOverFifteenMilliseconds)
{
    ProcessorRig rig (48000.0, 64);
    const auto tone = ProcessorRig::sine (1000.0f, 0.1f, 48000.0); // peaks every 48 samples
    rig.render (tone, 4800, 64); // a whole number of periods, so the next render starts at phase 0

    rig.set ("inputGain", 6.0f);
    const auto glide = rig.render (tone, 2400, 64);
    // 0.015 s at 48 kHz is 720 samples; for example the peak at 372 should show 6 × 372 / 720 ≈
    // 3.1 dB, and every peak from 720 onward the full 6 dB.
    const int rampSamples = (int) std::floor (0.015 * 48000.0);

    // The first render ended on a whole period, so peaks fall at 12, 60, 108 and on every 48
    // samples.
    for (int peak = 12; peak < 2400; peak += 48)
    {
        const float gainDb = juce::Decibels::gainToDecibels (std::abs (glide.getSample (0, peak)) / 0.1f);
        const float expectedDb = 6.0f * juce::jmin (1.0f, (float) peak / (float) rampSamples);
        ASSERT_NEAR (gainDb, expectedDb, 0.15f) << peak;
    }
}

TEST (BlockProcessing, LowShelfLiftsTheLowsAndTheFixedHighPassRemovesSubsonics)
{
    struct Case
    {
        float frequencyHz;
        float shelfGainDb;
        float expectedDb;
        float toleranceDb;
    };

    // 40 Hz under a +12 dB shelf at 200 Hz comes out near +11.5 dB; 5 kHz is untouched; 5 Hz, with
    // the shelf flat, is cut by the fixed high-pass to about -22 dB, hence the wide tolerance; 1
    // kHz is the flat reference.
    for (const auto& c : { Case { 40.0f, 12.0f, 11.5f, 1.5f }, Case { 5000.0f, 12.0f, 0.0f, 0.3f }, Case { 5.0f, 0.0f, -22.0f, 6.0f }, Case { 1000.0f, 0.0f, 0.0f, 0.1f } })
    {
        ProcessorRig rig (48000.0, 512);
        rig.set ("lowShelfGain", c.shelfGainDb);
        rig.set ("lowShelfFreq", 200.0f);
        const auto out = rig.render (ProcessorRig::sine (c.frequencyHz, 0.05f, 48000.0), 96000);
        // The level is taken from sample 48000, so the first second of filter settling is left
        // out.
        const float gainDb = juce::Decibels::gainToDecibels (amplitudeAt (out, 0, c.frequencyHz, 48000.0, 48000) / 0.05f);
        EXPECT_NEAR (gainDb, c.expectedDb, c.toleranceDb) << c.frequencyHz << " Hz";
    }
}

TEST (BlockProcessing, AsleepTheSidechainStillFeedsTheFollowerAlikeWhetherReadInPlaceOrCleanedAndMainInputWakes)
{
    for (const bool monoInput : { true, false })
    {
        SCOPED_TRACE (monoInput ? "mono main input" : "stereo main input");

        // Two processors asleep; their sidechains differ only in samples the input clean-up clamps
        // to the same value, so one is read in place and the other cleaned into a copy.
        struct Asleep
        {
            explicit Asleep (bool mono)
                : rig (48000.0, 512, mono)
            {
                auto& matrix = rig.processor.modulationMatrix;
                follower = std::dynamic_pointer_cast<Modulation::EnvelopeModulator> (matrix.getModulator (matrix.addModulator (Modulation::ModulatorType::envelope)));
                follower->source = Modulation::EnvelopeModulator::sourceSidechain;
                // Half a second of zeros is enough for the processor to fade out and fall asleep
                // before the comparison starts.
                rig.render (ProcessorRig::constant (0.0f), 24000);
            }
            ProcessorRig rig;
            std::shared_ptr<Modulation::EnvelopeModulator> follower;
        };
        Asleep inPlace (monoInput), cleaned (monoInput);
        ASSERT_NE (inPlace.follower, nullptr);
        const int mainChannels = inPlace.rig.processor.getMainBusNumInputChannels();

        auto sidechainOnly = [=] (float spike)
        {
            return [=] (int channel, long long i)
            {
                if (channel != mainChannels)
                    return 0.0f;
                // A spike every 100 samples on top of the loud tone; only the spike's height
                // differs between the two processors.
                return i % 100 == 0 ? spike : 0.8f * (float) std::sin (0.05 * (double) i);
            };
        };

        for (int block = 0; block < 16; ++block)
        {
            const auto a = inPlace.rig.render (sidechainOnly (1000.0f), 512);
            const auto b = cleaned.rig.render (sidechainOnly (5000.0f), 512);
            ASSERT_EQ (peakOf (a), 0.0f) << block;
            ASSERT_EQ (peakOf (b), 0.0f) << block;
            // Exact equality: asleep, the follower must get the same cleaned samples whichever
            // path the sidechain took.
            ASSERT_EQ (inPlace.follower->getLevel(), cleaned.follower->getLevel()) << block;
        }
        EXPECT_GT (inPlace.follower->getLevel(), 0.2f);

        // The first main-input sample above the wake threshold wakes the block it is in.
        const auto woken = inPlace.rig.render ([=] (int channel, long long i)
                                               { return channel < mainChannels && i >= 300 ? 0.3f : 0.0f; },
                                               1024);
        // Samples 300 to 511 lie in the first 512-sample block, so sound must already appear in
        // the block where the input crosses the threshold.
        EXPECT_GT (peakOf (woken, 300, 212), 0.0f);
    }
}

TEST (BlockProcessing, AsleepEveryInputBelowTheWakeThresholdComesOutAsPositiveZero)
{
    // Channels that come in already cleared are left alone; anything else, a negative zero
    // included, must still be cleared.
    struct Case
    {
        const char* name;
        float value;
    };
    // "+0 again" after NaN checks that clearing still holds once a non-finite block has gone
    // through while asleep.
    const Case cases[] = { { "+0", 0.0f },
                           { "-0", -0.0f },
                           { "smallest denormal", std::numeric_limits<float>::denorm_min() },
                           { "between the thresholds", 5.0e-5f },
                           { "NaN", std::numeric_limits<float>::quiet_NaN() },
                           { "+0 again", 0.0f } };

    for (const bool monoInput : { false, true })
    {
        ProcessorRig rig (48000.0, 512, monoInput);
        rig.render (ProcessorRig::sine (1000.0f, 0.5f, 48000.0), 2048);
        // The tone wakes the processor and the 24000 zeros that follow put it to sleep before the
        // cases run.
        rig.render (ProcessorRig::constant (0.0f), 24000);

        for (const auto& c : cases)
        {
            const auto out = rig.render (ProcessorRig::constant (c.value), 1024);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < out.getNumSamples(); ++i)
                {
                    // Starting at 1 means the check fails unless memcpy overwrites it; comparing
                    // bits rather than floats rejects -0, which == 0.0f would accept.
                    std::uint32_t bits = 1;
                    const float sample = out.getSample (channel, i);
                    std::memcpy (&bits, &sample, sizeof (bits));
                    ASSERT_EQ (bits, 0u) << c.name << (monoInput ? ", mono" : ", stereo") << ", channel " << channel << ", sample " << i;
                }
        }
    }
}
