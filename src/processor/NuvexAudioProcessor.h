#pragma once

#include "dsp/Biquad.h"
#include "dsp/GainMatcher.h"
#include "dsp/GlobalEQ.h"
#include "dsp/GroupChain.h"
#include "modulation/ModulationMatrix.h"
#include "presets/PresetManager.h"
#include "processor/ColorManager.h"
#include "processor/OversamplerBanks.h"
#include "processor/ParameterCache.h"
#include "processor/ScopeFeed.h"
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The one audio processor of the system. Both deliverables make one per plug-in instance; it owns
// everything the audio side and the editor share, and orders every stage of a block.
class NuvexAudioProcessor : public juce::AudioProcessor, public juce::AsyncUpdater, private juce::Timer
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

    // Message thread: carries out a pending oversampling change.
    void handleAsyncUpdate() override;
    // Message thread: carries out a requested oversampling change now, if one is pending (the
    // editor's refresh calls it so a change shows without waiting for the poll).
    void runPendingOversamplingChange();

    // The largest block accepted for a given prepared block size: bigger blocks are cleared.
    static int blockCapacityFor (int maximumExpectedSamplesPerBlock);

    // Grid queries for displays (message thread); the audio thread runs the same weight law.
    std::array<float, 4> computeGroupWeights (float cursorX, float cursorY, const std::array<float, 4>& radii) const;
    float getModulatedGroupRadius (int groupIndex) const;
    GroupParameterSnapshot getBlendedGroupSettings() const;
    GroupFilterSettings getBlendedFilterSettings() const;

    // Newest scope samples for the editor (message thread, no lock).
    bool readScopeSamples (float* left, float* right, int count) const;

    int getBlockCapacity() const noexcept { return blockCapacity; }
    // Any thread: the oversampling factor index the audio thread runs (-1 before preparation).
    int getActiveOversamplingFactorIndex() const noexcept { return oversamplerBanks.getAdoptedFactorIndex(); }
    // Message thread: zeroes the scope counter when an editor is shown.
    void resetScopeWritePosition() noexcept { scopeFeed.resetWritePosition(); }
    std::uint64_t getScopeWritePosition() const noexcept { return scopeFeed.getWritePosition(); }

    juce::AudioProcessorValueTreeState parameters;
    std::atomic<bool> editorVisible { false };
    PresetManager presetManager;
    ColorManager colorManager;
    ModulationMatrix modulationMatrix;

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
    std::atomic<bool> windowModeAutoSelected { false };

    static constexpr int numGroups = 4;
    static constexpr int transportFadeSamples = 256;
    static constexpr float sleepThreshold = 1.0e-5f;
    static constexpr float wakeThreshold = 1.0e-4f;
    static constexpr double glideSeconds = 0.015;
    static constexpr double biasGlideSeconds = 0.05;
    static constexpr float outputCeiling = 0.944f;
    static constexpr int oversamplingPollMs = 30; // picks up oversampling changes without an editor

private:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using Filter = juce::dsp::IIR::Filter<float>;

    // The nine glides of one group.
    struct GroupSmoothers
    {
        Smoother filterFreq, filterResonance, filterStage, foldAmount, clipAmount, bias, pan, mix, gainDb;
    };

    // The twelve glides of the global EQ: gain, frequency and Q per band, then the pre/post shares.
    struct EqSmoothers
    {
        std::array<Smoother, 3> gain, freq, q, prePost;
    };

    struct StereoGenerator
    {
        juce::AudioBuffer<float> history;
        int length = 0;
        int writeIndex = 0;
        std::array<Filter, 2> lowPass, highPass;
        juce::AudioBuffer<float> lowBand;
    };

    enum class GroupMode
    {
        none,
        solo,
        grid
    };

    static BusesProperties makeBuses();
    void reportLatency();
    void sanitiseParameterValues (juce::ValueTree& state) const;
    void timerCallback() override;

    // Block stages, in the order a block runs them.
    void processBlockInternal (juce::AudioBuffer<float>&, const juce::MidiBuffer&, const juce::AudioBuffer<float>& sidechain);
    void requestOversamplingChange() noexcept;
    void handleMidi (const juce::MidiBuffer&) noexcept;
    void readTransport (double& tempo, double& ppqPosition, bool& playing) noexcept;
    void handleTransportChange (bool playing) noexcept;
    void evaluateModulation (const juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& sidechain, int numSamples, double tempo, double ppqPosition, bool playing) noexcept;
    bool runStopRamp (juce::AudioBuffer<float>&, int numSamples) noexcept;
    bool runSleepAndWake (juce::AudioBuffer<float>&, int numSamples) noexcept;
    void startSleepOnceRungOut (const juce::AudioBuffer<float>&, int numSamples) noexcept;
    void copyDryThroughLatency (const juce::AudioBuffer<float>&, int numSamples) noexcept;
    void applyInputGain (juce::AudioBuffer<float>&, int numSamples) noexcept;
    void runGlobalEqPre (juce::AudioBuffer<float>&, int numSamples) noexcept;
    void runLowShelf (juce::AudioBuffer<float>&, int numSamples) noexcept;
    void updateLowShelfCoefficients (float frequency, float q, float gainFactor) noexcept;

    GroupMode runGroupStage (juce::AudioBuffer<float>&, int numSamples) noexcept;
    void requestModeSwitch() noexcept;
    void handleModeChange (const juce::AudioBuffer<float>&, int numSamples) noexcept;
    void processSoloGroup (juce::AudioBuffer<float>&, int numSamples) noexcept;
    void delayLikeAGroup (juce::AudioBuffer<float>&, int numSamples) noexcept;
    void processGroups (juce::AudioBuffer<float>&, int numSamples) noexcept;
    void processGroup (int group, juce::AudioBuffer<float>&, int numSamples, const GroupParameterSnapshot&, const GroupSampleParameters&, bool skipGainMatch, const GroupFilterSettings&) noexcept;
    void runSwitchFade (juce::AudioBuffer<float>&, int numSamples) noexcept;
    void resetAllGroupState() noexcept;
    void resetGroupOversamplers (int group) noexcept;
    void snapGroupSmoothers (int group) noexcept;
    void setGroupAmountTargets (int group) noexcept;
    void setGroupFilterTargets (int group) noexcept;
    GroupSampleParameters groupRows (int numSamples) noexcept;

    void runStereoStages (juce::AudioBuffer<float>&, int numSamples) noexcept;
    void processStereoGenerator (juce::AudioBuffer<float>&, int numSamples) noexcept;
    void runOutputStage (juce::AudioBuffer<float>&, int numSamples, GroupMode processedMode, float group1Mix) noexcept;
    void applyStaticGroupGain (juce::AudioBuffer<float>&, int numSamples) noexcept;
    void applyMaster (juce::AudioBuffer<float>&, int numSamples) noexcept;
    void applyFadeIns (juce::AudioBuffer<float>&, int numSamples) noexcept;

    float modulated (const ModulatedParameter&, float fallback) const noexcept;
    std::array<float, 4> modulatedRadii() const noexcept;
    int numProcessedChannels (const juce::AudioBuffer<float>&) const noexcept;

    // Held by the set-up and message threads (never the audio thread) from a bank change to the
    // latency report, so the host always hears the latency of the bank that runs last.
    juce::CriticalSection latencyLock;

    // Set at preparation.
    ParameterCache cache;
    int preparedChannels = 2;
    double sampleRate = 44100.0;
    int blockCapacity = 0;
    int gridBlendModeFlag = 1;

    // Input stages.
    std::array<BiquadState, 2> lowShelfStates, dcHighPassStates; // per channel
    float lowShelfFreqHz = 120.0f;
    float lowShelfGainDb = 0.0f;
    BiquadCoefficients lowShelfCoefficients, dcHighPassCoefficients;
    Smoother inputGainDb, masterGainDb, masterMixSmoother, sideGainDb;
    GlobalEQ globalEq;
    EqSmoothers eqSmoothers;
    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> sidechainCopy;

    // Group stage.
    std::array<GroupSmoothers, numGroups> groupSmoothers;
    std::array<Smoother, numGroups> groupWeights;
    Smoother gridXSmoother, gridYSmoother;
    int soloFadePhase = 0; // 0 idle, 1 fading out, 2 fading in
    Smoother soloFade;
    int activeSoloIndex = -1;
    bool activeGridEnabled = false;
    int pendingSoloIndex = -1;
    bool pendingGridEnabled = false;
    int previousSoloGroup = -1;
    bool wasSolo = false, wasGrid = false;
    std::array<GainMatcher, numGroups> groupGainMatchers;
    GainMatcher globalGainMatcher;
    std::array<std::vector<float>, 6> groupParameterBuffers; // fold, clip, bias, pan, mix, linear gain
    std::array<GroupChain, numGroups> groupChains;
    std::array<juce::AudioBuffer<float>, numGroups> groupBuffers;
    juce::AudioBuffer<float> chainScratch;
    std::array<std::vector<float>, numGroups> weightRows, sumWeightRows;
    std::array<BiasEnvelopeFollower, 2> envelopeFollowers;
    OversamplerBanks oversamplerBanks;

    // Stereo and output stages.
    StereoGenerator stereoGenerator;
    ScopeFeed scopeFeed;

    // Transport, sleep and wake.
    bool wasPlaying = false;
    bool awake = true;
    int sleepFadeRemaining = 0, wakeFadePosition = 0;
    bool sleepFading = false, wakeFading = false;
    long long quietInputSamples = 0; // since the input last reached the sleep threshold, while awake
    float inputPeak = 0.0f; // of the block's main input, after clean-up
    int inputClearChannels = 0; // bit per main channel that came in holding +0.0 only
    int startFadeRemaining = 0;
    std::array<float, 2> lastOutputSample {};
    int stopRampRemaining = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvexAudioProcessor)
};
