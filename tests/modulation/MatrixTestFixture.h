/*
 * Gives the matrix tests a parameter host and a ready matrix. ParameterHostProcessor exists only
 * to own an AudioProcessorValueTreeState whose parameters the matrix can target; its audio, editor
 * and program overrides do nothing. MatrixRig builds that host first and hands its store to a
 * ModulationMatrix along with makeTestSource as the factory. It then prepares and resets the
 * matrix, so a test can add constant sources, run blocks and read modulated values at once.
 * MatrixTest joins the rig with the gtest fixture base.
 */
#pragma once

#include "TestModulationSource.h"
#include "modulation/ModulationMatrix.h"

#include <gtest/gtest.h>

namespace NuvexTests
{
/** A processor with just enough parameters to route to: plain 0..1 ones, a skewed frequency,
        an integer, and the X/Y position pairs the display offsets turn. */
class ParameterHostProcessor : public juce::AudioProcessor
{
public:
    // The store is attached to this processor with no undo manager, and its state tree is named
    // Parameters.
    ParameterHostProcessor()
        : store (*this, nullptr, "Parameters", createLayout()) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // Every plain parameter spans 0..1 with a default of 0.5, and its ID doubles as its
        // display name.
        const auto addPlain = [&] (const char* id)
        { layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f)); };

        addPlain ("mix");
        addPlain ("drive");

        juce::NormalisableRange<float> frequencyRange (20.0f, 20000.0f);
        // With the centre at 1000 Hz, a normalised 0.5 maps to 1000 Hz, which is also the default,
        // so normalised offsets on this parameter are not linear in hertz.
        frequencyRange.setSkewForCentre (1000.0f);
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "cutoffHz", 1 }, "Cutoff", frequencyRange, 1000.0f));
        // An integer parameter from 0 to 10 with a default of 5, so a normalised 0.5 is the value
        // 5.
        layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "steps", 1 }, "Steps", 0, 10, 5));

        // The position pairs span -1..1 and default to 0, the centre of their range.
        for (const auto* id : { "gridX", "gridY", "group2PosX", "group2PosY", "group5PosX", "group5PosY" })
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (-1.0f, 1.0f), 0.0f));

        return layout;
    }

    using juce::AudioProcessor::processBlock;

    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState store;
};

/** A prepared matrix whose sources are `TestModulationSource`s of the requested type code. */
struct MatrixRig
{
    // The rig prepares the matrix with this rate and tempo and evaluates at them; at 120 bpm and
    // 48 kHz one beat lasts 24000 samples.
    static constexpr double sampleRate = 48000.0;
    static constexpr double bpm = 120.0;

    MatrixRig()
    {
        // Prepared with a block size of 512 and then reset, so each test starts from a cleared
        // matrix.
        matrix.prepareToPlay (sampleRate, 512);
        matrix.reset();
    }

    static std::shared_ptr<Modulation::ModulationSource> makeTestSource (int type, int id)
    {
        return std::make_shared<TestModulationSource> (id, type);
    }

    TestModulationSource& source (int id)
    {
        // The cast below holds only because the matrix was built with makeTestSource as its
        // factory.
        auto shared = matrix.getModulator (id);
        EXPECT_NE (shared, nullptr);
        return *static_cast<TestModulationSource*> (shared.get());
    }

    /** Adds a source that outputs a constant. */
    int addConstant (int type, float output)
    {
        // A negative id fails the check, and the constant output is set on the new source straight
        // after it is created.
        const auto id = matrix.addModulator (type);
        EXPECT_GE (id, 0);
        source (id).output = output;
        return id;
    }

    void setNormalised (const juce::String& parameterId, float normalised)
    {
        // Takes a normalised 0..1 value and notifies the host in the same way as a user edit.
        host.store.getParameter (parameterId)->setValueNotifyingHost (normalised);
    }

    float modulatedNormalised (const juce::String& parameterId)
    {
        auto* parameter = host.store.getParameter (parameterId);
        // The matrix returns the value in the parameter's own units, so it is mapped back through
        // the parameter's range; a cutoff of 1000 Hz reads as 0.5.
        return parameter->convertTo0to1 (matrix.getModulatedValue (parameterId));
    }

    void runBlock (int numSamples, double ppq = 0.0, bool playing = false)
    {
        // Evaluates one block at the rig's rate and tempo; by default ppq is 0 and the transport
        // is stopped.
        matrix.evaluateInChunks (numSamples, sampleRate, bpm, ppq, playing);
    }

    // Declared before matrix so the store exists by the time the matrix is constructed from it.
    ParameterHostProcessor host;
    ModulationMatrix matrix { host.store, &MatrixRig::makeTestSource };
};

class MatrixTest : public ::testing::Test, public MatrixRig
{
};
} // namespace NuvexTests
