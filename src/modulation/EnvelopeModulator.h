#pragma once

#include "modulation/ModulationSource.h"

namespace Modulation
{
/** Follows the amplitude of the sidechain or of the dry main input.

    The matrix hands it each processor block of that signal (`processAudio`) before the block's
    evaluation; every sample of the evaluation then outputs the level reached at the block's end.
    Unipolar. Attack and release can be meta-modulated and reach the coefficients at the next
    `prepareBlock`.

    Threads: `processAudio`, `prepareBlock` and `getNextValue` run on the audio thread; the editor
    writes the settings and calls `updateCoefficients` on the message thread, so the settings, the
    stored sample rate and both coefficients are relaxed atomics.
*/
class EnvelopeModulator : public ModulationSource
{
public:
    explicit EnvelopeModulator (int sourceId);

    float getNextValue (double sampleRate, double bpm, double positionInBeats) override;
    void reset() override;
    int getType() const override { return ModulatorType::envelope; }
    void prepareBlock (double sampleRate, double bpm) override;
    void saveState (juce::ValueTree& element) const override;
    void loadState (const juce::ValueTree& element) override;

    /** Runs the follower over one block of the followed signal. Audio thread. Does nothing when
        disabled, without channels or without samples; every channel pointer below numChannels
        must be valid. */
    void processAudio (const float* const* channels, int numSamples, int numChannels);

    /** Recomputes both coefficients from the settings, their tensions and the meta modulation.
        The editor calls it with `sampleRate` after writing "AttackMs" or "ReleaseMs". */
    void updateCoefficients (double newSampleRate);

    float getLevel() const noexcept { return level; }
    float getAttackCoefficient() const noexcept { return attackCoefficient.load(); }
    float getReleaseCoefficient() const noexcept { return releaseCoefficient.load(); }

    //==============================================================================
    /** "Source" 0 follows the sidechain; any other value the dry main input. */
    static constexpr int sourceSidechain = 0;
    static constexpr int sourceMainInput = 1;

    static constexpr int defaultSource = sourceMainInput;
    static constexpr float defaultAttackMs = 10.0f;
    static constexpr float minAttackMs = 1.0f;
    static constexpr float maxAttackMs = 1000.0f;
    static constexpr float defaultReleaseMs = 100.0f;
    static constexpr float minReleaseMs = 10.0f;
    static constexpr float maxReleaseMs = 5000.0f;
    static constexpr float defaultTension = 0.0f;
    static constexpr float minTension = -1.0f;
    static constexpr float maxTension = 1.0f;
    static constexpr float defaultGainDb = 0.0f;
    static constexpr float minGainDb = -96.0f;
    static constexpr float maxGainDb = 24.0f;

    /** A gain at or below this mutes the measured level. */
    static constexpr float silenceGainDb = -100.0f;

    /** Below this a tension leaves its coefficient unshaped. */
    static constexpr float tensionDeadZone = 0.001f;

    static constexpr double defaultSampleRate = 44100.0;

private:
    // Running state: written by the audio thread only (reset runs while audio is stopped); the
    // editor reads it for display.
    RelaxedAtomic<float> level { 0.0f };

public:
    /** The rate last given by the engine; the editor passes it to `updateCoefficients`. */
    RelaxedAtomic<double> sampleRate { defaultSampleRate };

private:
    // Values in effect.
    RelaxedAtomic<float> attackCoefficient { 0.0f };
    RelaxedAtomic<float> releaseCoefficient { 0.0f };
    float linearGain = 1.0f;

public:
    //==============================================================================
    // Settings, one per saved key; the editor writes them directly.
    RelaxedAtomic<int> source { defaultSource };
    RelaxedAtomic<float> attackMs { defaultAttackMs };
    RelaxedAtomic<float> releaseMs { defaultReleaseMs };
    RelaxedAtomic<float> attackTension { defaultTension };
    RelaxedAtomic<float> releaseTension { defaultTension };
    RelaxedAtomic<float> gainDb { defaultGainDb };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeModulator)
};
} // namespace Modulation
