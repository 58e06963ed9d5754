/*
 * Checks the processor's host-facing surface: its fixed name, MIDI flags and single program, its
 * bus set and which layouts it accepts, that an unprepared processor silences its blocks, how
 * block capacity follows the block size, that saved state restores parameters and survives bad
 * input, and that destroying a processor drops the editor's cached typefaces. The helpers build
 * bus layouts, constant buffers and peak levels, and each test constructs its own processor.
 */
#include "fonts/TypefaceCache.h"
#include "processor/NuvexAudioProcessor.h"
#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// The main input goes in as input bus 0 and the sidechain as input bus 1, the order the processor
// reports its buses in, so each case lines up with the bus it names.
juce::AudioProcessor::BusesLayout layoutOf (Set input, Set output, Set sidechain)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.inputBuses.add (sidechain);
    layout.outputBuses.add (output);
    return layout;
}

// Largest absolute sample over all channels; 0 for a silent buffer.
float peakOf (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = juce::jmax (peak, buffer.getMagnitude (channel, 0, buffer.getNumSamples()));
    return peak;
}

juce::AudioBuffer<float> filledBuffer (int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int channel = 0; channel < channels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value, samples);
    return buffer;
}
// Factory passed to TypefaceCache::obtain; it yields an empty custom typeface, so the test needs
// no font data.
juce::Typeface::Ptr makeFace() { return new juce::CustomTypeface(); }
} // namespace

TEST (ProcessorFrame, AnswersTheHostsQuestions)
{
    NuvexAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Nuvex");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.01);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
}

TEST (ProcessorFrame, HasThreeStereoBusesNamedAsHostsShowThem)
{
    NuvexAudioProcessor processor;
    // Two input buses (main and sidechain) and one output bus; the indices used below rely on
    // these counts, hence ASSERT rather than EXPECT.
    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    for (auto* bus : { processor.getBus (true, 0), processor.getBus (true, 1), processor.getBus (false, 0) })
    {
        EXPECT_EQ (bus->getCurrentLayout(), Set::stereo());
        EXPECT_TRUE (bus->isEnabled());
    }
}

TEST (ProcessorFrame, AcceptsMonoOrStereoIntoStereoWhateverTheSidechain)
{
    NuvexAudioProcessor processor;
    struct Case
    {
        Set input, output, sidechain;
        bool accepted;
    };

    // The accepted rows show the rule: the output must be stereo and the main input mono or
    // stereo, while the sidechain may be stereo, mono, disabled or even 5.1; a disabled or 5.1
    // main input, or a mono or 5.1 output, is refused.
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), Set::disabled(), true },
        { Set::mono(), Set::stereo(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), Set::create5point1(), true },
        { Set::stereo(), Set::mono(), Set::stereo(), false },
        { Set::disabled(), Set::stereo(), Set::stereo(), false },
        { Set::create5point1(), Set::stereo(), Set::stereo(), false },
        { Set::stereo(), Set::create5point1(), Set::stereo(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.input, c.output, c.sidechain)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription() << " sidechain " << c.sidechain.getDescription();
}

TEST (ProcessorFrame, ClearsEveryBlockUntilPrepared)
{
    NuvexAudioProcessor processor;
    // Four channels of 0.5 and no prepareToPlay; a peak of exactly 0 shows that every channel was
    // cleared, not only the two main ones.
    auto buffer = filledBuffer (4, 256, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (peakOf (buffer), 0.0f);
}

TEST (ProcessorFrame, BlockCapacityIsFourBlocksWithAFloor)
{
    // Four blocks of 512 make 2048, below the floor, so 16384; 4096 gives exactly 16384; 8192
    // gives 32768, above the floor; 0 falls back to the floor.
    EXPECT_EQ (NuvexAudioProcessor::blockCapacityFor (512), 16384);
    EXPECT_EQ (NuvexAudioProcessor::blockCapacityFor (4096), 16384);
    EXPECT_EQ (NuvexAudioProcessor::blockCapacityFor (8192), 32768);
    EXPECT_EQ (NuvexAudioProcessor::blockCapacityFor (0), 16384);

    NuvexAudioProcessor processor;
    // prepareToPlay must apply the same rule to the block size it is given.
    processor.prepareToPlay (48000.0, 8192);
    EXPECT_EQ (processor.getBlockCapacity(), 32768);
}

TEST (ProcessorFrame, StateRoundTripRestoresParameterValuesAndIgnoresGarbage)
{
    NuvexAudioProcessor source;
    // setValueNotifyingHost takes the normalised 0..1 value, so 1.0 puts oversamplingQuality at
    // the top of its range.
    source.parameters.getParameter ("group2FoldAmount")->setValueNotifyingHost (0.9f);
    source.parameters.getParameter ("oversamplingQuality")->setValueNotifyingHost (1.0f);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    NuvexAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    // Parameters are matched by index, which relies on both instances creating them in the same
    // order.
    for (auto* p : source.getParameters())
        EXPECT_FLOAT_EQ (restored.getParameters()[p->getParameterIndex()]->getValue(), p->getValue());

    const char garbage[] = "not a state";
    // A block that does not parse, and then a null pointer with zero size, must each leave the
    // restored values as they were.
    restored.setStateInformation (garbage, (int) sizeof (garbage));
    restored.setStateInformation (nullptr, 0);
    EXPECT_NEAR (restored.parameters.getParameter ("group2FoldAmount")->getValue(), 0.9f, 1.0e-6f);
}

// A host unloads the module after the last instance is gone: no editor face may outlive it.
TEST (ProcessorFrame, DestroyingItReleasesTheEditorsCachedFaces)
{
    // Clearing the cache first means the face obtained below is created by makeFace here rather
    // than left over from another test.
    Nuvex::TypefaceCache::release(); // the face below is then surely this test's own
    juce::Typeface::Ptr face;
    {
        NuvexAudioProcessor processor;
        face = Nuvex::TypefaceCache::obtain (Nuvex::TypefaceCache::Face::interRegular, makeFace);
        ASSERT_NE (face, nullptr);
        // Two references: the cache's and the local Ptr.
        EXPECT_EQ (face->getReferenceCount(), 2);
    }
    // Only the local reference remains, so destroying the processor released the cache's hold.
    EXPECT_EQ (face->getReferenceCount(), 1);
}
