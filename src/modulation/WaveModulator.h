#pragma once

#include "modulation/ModulationSource.h"

#include <array>
#include <cstdint>

namespace Modulation
{
/**
    The low-frequency oscillator: a sine, triangle, saw or square cycle bent by a skew and a
    tension, running free at 0.01..20 Hz or locked to a note division of the host tempo, with a
    phase offset and an optional restart on note-on.

    Its phase is derived from the musical position: at every sample when synced, and whenever
    the free cycle is (re)anchored. Between anchors the free cycle advances by whole samples
    from its anchor, so it never drifts.

    Threads: settings are written by the editor (message thread) while the audio thread reads
    them; the per-sample code reads only the values in effect computed in `prepareBlock`.
*/
class WaveModulator : public ModulationSource
{
public:
    explicit WaveModulator (int sourceId);

    float getNextValue (double sampleRate, double bpm, double positionInBeats) override;
    void reset() override;
    int getType() const override { return ModulatorType::wave; }
    void prepareBlock (double sampleRate, double bpm) override;
    void saveState (juce::ValueTree& element) const override;
    void loadState (const juce::ValueTree& element) override;

    /** Exact mean of the unskewed, untensioned shape over a phase span, mapped to 0..1. */
    float getBlockValue (float phaseStart, float phaseEnd) override;

    /** The free-running phase (0..1); not advanced while synced. */
    float getPhase() const override { return (float) phase; }
    bool hasPhase() const override { return true; }

    /** Note-on from the matrix (audio thread): arms a restart of the cycle when retriggering. */
    void noteOn() noexcept;

    //==============================================================================
    // Shapes: bipolar (-1..1) for a phase in 0..1 and a skew in -1..1.

    /** Power curve that pushes values toward one end; `p` is the scaled skew (0.85 x skew). */
    static float skewCurve (float z, float p) noexcept;
    static float sineShape (float phase, float skew) noexcept;
    static float triangleShape (float phase, float skew) noexcept;
    static float sawShape (float phase, float skew) noexcept;
    static float squareShape (float phase, float skew, float tension) noexcept;

    /** Mean of the unskewed shape of the waveform in effect over phases a..b (a <= b). */
    float averageShape (float a, float b) const noexcept;

    /** Cycle length in beats for a "TempoMultiplier" index; 1 beat outside the table. */
    static float getDivisionInBeats (int tempoMultiplierIndex) noexcept;

    //==============================================================================
    enum Waveform : int
    {
        sine = 0,
        triangle = 1,
        saw = 2,
        square = 3
    };

    static constexpr int defaultWaveform = sine;
    static constexpr float defaultRateHz = 1.0f;
    static constexpr float minRateHz = 0.01f;
    static constexpr float maxRateHz = 20.0f;
    static constexpr int defaultTempoMultiplier = 14; // a quarter note: one beat
    static constexpr int numDivisions = 27;
    static constexpr float defaultPhaseOffset = 0.0f;
    static constexpr float defaultTension = 0.0f;
    static constexpr float defaultSkew = 0.0f;

    /** Skew is scaled so the curve exponent never reaches 0 (the shape would collapse). */
    static constexpr float skewScale = 0.85f;

    /** The stopped transport's free-running beat count wraps here. */
    static constexpr double stoppedBeatWrap = 4000.0;

    /** A position step larger than this is a jump of the transport: the free cycle re-anchors. */
    static constexpr double positionJumpBeats = 0.5;

private:
    float computeShapedValue (float phaseWithOffset) noexcept;

    // Running state: written by the audio thread only; the phase is also read by the editor.
    double storedSampleRate = 0.0; // 0: not yet prepared
    RelaxedAtomic<double> phase { 0.0 };
    int64_t sampleCounter = 0;
    double anchorPhase = 0.0;
    double lastRate = 0.0;
    bool anchored = false;
    double lastPosition = -1.0;
    double noteOnPosition = 0.0;
    RelaxedAtomic<bool> retriggerPending { false };

    juce::SmoothedValue<float> phaseOffsetSmoother { 0.0f };
    juce::SmoothedValue<float> skewSmoother { 0.0f };
    juce::SmoothedValue<float> tensionSmoother { 0.0f };

public:
    //==============================================================================
    // Values in effect, written by prepareBlock; the editor's graphs read them.
    RelaxedAtomic<int> waveformInEffect { defaultWaveform };
    RelaxedAtomic<float> effectivePhaseOffset { defaultPhaseOffset };
    RelaxedAtomic<bool> tempoSyncInEffect { false };
    RelaxedAtomic<float> divisionInBeats { 1.0f };
    RelaxedAtomic<float> effectiveRateHz { defaultRateHz };
    RelaxedAtomic<double> secondsPerBeat { 0.5 };
    RelaxedAtomic<int> retriggerModeInEffect { 0 };
    RelaxedAtomic<float> effectiveTension { defaultTension };
    RelaxedAtomic<float> effectiveSkew { defaultSkew };

    //==============================================================================
    // Settings, one per saved key; the editor writes them directly (clamped like loadState).
    RelaxedAtomic<int> waveform { defaultWaveform };
    RelaxedAtomic<float> rateHz { defaultRateHz };
    RelaxedAtomic<bool> tempoSync { false };
    RelaxedAtomic<int> tempoMultiplier { defaultTempoMultiplier };
    RelaxedAtomic<float> phaseOffset { defaultPhaseOffset };
    RelaxedAtomic<bool> bipolar { false }; // saved only: nothing reads it
    RelaxedAtomic<int> retriggerMode { 0 };
    RelaxedAtomic<float> tension { defaultTension };
    RelaxedAtomic<float> skew { defaultSkew };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveModulator)
};
} // namespace Modulation
