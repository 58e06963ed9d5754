#pragma once

#include "modulation/ModulationSource.h"

namespace Modulation
{
/** Attack-decay-sustain-release envelope (there is no hold stage), triggered by MIDI notes or by
    the block level of the main input. Unipolar.

    Each stage is a one-pole approach toward its goal. The times, the sustain level and their
    meta-modulation are taken at a trigger, so edits apply from the next trigger on.

    Threads: triggers, release events, `processAudio` and `getNextValue` run on the audio thread;
    the editor writes the settings (relaxed atomics) without calling anything.
*/
class ADHSRModulator : public ModulationSource
{
public:
    enum class Stage : int
    {
        idle = 0,
        attack = 1,
        decay = 2,
        sustain = 3,
        release = 4
    };

    explicit ADHSRModulator (int sourceId);

    float getNextValue (double sampleRate, double bpm, double positionInBeats) override;
    void reset() override;
    int getType() const override { return ModulatorType::adhsr; }
    void prepareBlock (double sampleRate, double bpm) override;
    void saveState (juce::ValueTree& element) const override;
    void loadState (const juce::ValueTree& element) override;

    /** Recomputes the three coefficients and the sustain level in effect from the settings, the
        meta modulation and the stored sample rate. Runs at creation and at every trigger only. */
    void updateCoefficients();

    /** The audio trigger: the RMS of one processor block of the main input crossing the threshold
        upward triggers, downward releases. Only with "TriggerSource" 1. Audio thread. */
    void processAudio (const float* const* channels, int numSamples, int numChannels);

    /** MIDI events, only with "TriggerSource" 0: every note-on triggers and every note-off
        releases, whatever the note and however many notes are still held. Audio thread. */
    void noteOn() noexcept;
    void noteOff() noexcept;

    Stage getStage() const noexcept { return stage; }
    float getLevel() const noexcept { return level; }
    float getAttackCoefficient() const noexcept { return attackCoefficient; }
    float getDecayCoefficient() const noexcept { return decayCoefficient; }
    float getReleaseCoefficient() const noexcept { return releaseCoefficient; }
    float getSustainInEffect() const noexcept { return sustainInEffect; }

    //==============================================================================
    static constexpr int triggerFromMidi = 0;
    static constexpr int triggerFromAudio = 1;

    static constexpr int defaultTriggerSource = triggerFromMidi;
    static constexpr float defaultAttackMs = 10.0f;
    static constexpr float minAttackMs = 0.1f;
    static constexpr float maxAttackMs = 5000.0f;
    static constexpr float defaultDecayMs = 100.0f;
    static constexpr float minDecayMs = 1.0f;
    static constexpr float maxDecayMs = 5000.0f;
    static constexpr float defaultSustainLevel = 0.5f;
    static constexpr float defaultReleaseMs = 200.0f;
    static constexpr float minReleaseMs = 1.0f;
    static constexpr float maxReleaseMs = 10000.0f;
    static constexpr float defaultAudioThreshold = 0.1f;

    /** The attack aims past full scale so that it reaches the top in finite time. */
    static constexpr float attackGoal = 1.1f;
    static constexpr float attackEndLevel = 0.999f;

    /** Distance to the goal at which the decay and the release count as arrived. */
    static constexpr float arrivalTolerance = 0.001f;

    /** Sample-rate changes up to this are jitter, not a new rate. */
    static constexpr double sampleRateTolerance = 0.1;

    static constexpr double defaultSampleRate = 44100.0;

private:
    void trigger() noexcept;
    void releaseEvent() noexcept;
    void followSampleRate (double newSampleRate) noexcept;

    // Values in effect, set by updateCoefficients; the editor's graph reads them.
    RelaxedAtomic<float> attackCoefficient { 0.0f };
    RelaxedAtomic<float> decayCoefficient { 0.0f };
    RelaxedAtomic<float> releaseCoefficient { 0.0f };
    RelaxedAtomic<float> sustainInEffect { defaultSustainLevel };

    // Running state: written by the audio thread only (reset runs while audio is stopped); the
    // editor reads the stage and the level.
    double storedSampleRate = defaultSampleRate;
    RelaxedAtomic<Stage> stage { Stage::idle };
    RelaxedAtomic<float> level { 0.0f };
    bool releasePending = false;

public:
    //==============================================================================
    // Settings, one per saved key; the editor writes them directly.
    RelaxedAtomic<int> triggerSource { defaultTriggerSource };
    RelaxedAtomic<float> attackMs { defaultAttackMs };
    RelaxedAtomic<float> decayMs { defaultDecayMs };
    RelaxedAtomic<float> sustainLevel { defaultSustainLevel };
    RelaxedAtomic<float> releaseMs { defaultReleaseMs };
    RelaxedAtomic<float> audioThreshold { defaultAudioThreshold };

private:
    float previousBlockRms = 0.0f;
    float thresholdInEffect = defaultAudioThreshold;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ADHSRModulator)
};
} // namespace Modulation
