#pragma once

#include "modulation/ModulationMatrix.h"
#include "presets/PresetManager.h"
#include "processor/ColorManager.h"
#include <juce_audio_processors/juce_audio_processors.h>

// The one audio processor of the system. Both deliverables make one per plug-in instance; it owns
// everything the audio side and the editor share.
class NuvexAudioProcessor : public juce::AudioProcessor, public juce::AsyncUpdater
{
public:
    NuvexAudioProcessor();
    ~NuvexAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void handleAsyncUpdate() override;

    // The largest block accepted for a given prepared block size: bigger blocks are cleared.
    static int blockCapacityFor (int maximumExpectedSamplesPerBlock);

    juce::AudioProcessorValueTreeState parameters;
    std::atomic<bool> editorVisible { false };
    PresetManager presetManager;
    ColorManager colorManager;
    ModulationMatrix modulationMatrix;

    int getBlockCapacity() const noexcept { return blockCapacity; }

    // Values the editor and the state share; read for display or state save.
    std::atomic<double> bpm { 120.0 };
    std::atomic<int> visualizationMode { 2 };
    std::atomic<int> editorWidth { 0 };
    std::atomic<int> editorHeight { 0 };
    std::atomic<int> editorWindowMode { 1 };
    std::atomic<bool> isPlaying { false };
    std::atomic<bool> transportChanged { false };
    std::atomic<float> groupLevels[4] {};
    std::atomic<bool> levelsWanted { false };
    bool windowModeAutoSelected = false;

private:
    static BusesProperties makeBuses();

    int preparedChannels = 2;
    double sampleRate = 44100.0;
    int blockCapacity = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvexAudioProcessor)
};
