#pragma once

#include "dsp/StateVariableFilter.h"

#include <array>
#include <vector>

/** Internal codes of the group filter's kinds. Append-only: the choice table of GroupFilterSlot maps
    the saved filter choices onto these codes. */
namespace GroupFilterType
{
constexpr int none = -1;
constexpr int lowPass = 0x600;
constexpr int highPass = 0x601;
constexpr int bandPass = 0x602;
constexpr int notch = 0x603;
constexpr int formantA = 0x604;
constexpr int formantE = 0x605;
constexpr int formantI = 0x606;
constexpr int formantO = 0x607;
constexpr int formantU = 0x608;
constexpr int comb = 0x609;
constexpr int phaser = 0x60A;
constexpr int allPass = 0x60B;

constexpr int first = lowPass;
constexpr int last = allPass;
} // namespace GroupFilterType

/** One channel of one group filter position: state-variable low/high/band-pass and notch, five vowel
    formants, a retuning comb, a six-stage phaser and a resonant all-pass, selected by type.

    prepare() runs on the set-up thread (it sizes the comb line); everything else runs on the audio
    thread and neither allocates nor locks. Any non-finite sample that reaches a stateful kind is
    cleared from its state by the end of the block, so the filter always recovers.
*/
class GroupFilter
{
public:
    // Parameter changes glide over this many samples to avoid zipper noise.
    static constexpr int glideLengthSamples = 64;
    // The formant bank slides to a new vowel scale over this many samples.
    static constexpr int formantScaleGlideSamples = 128;
    // Smallest cutoff change (relative) and resonance change that start a glide.
    static constexpr float glideCutoffThreshold = 0.005f;
    static constexpr float glideResonanceThreshold = 0.001f;

    static constexpr float minCutoffHz = 20.0f;
    static constexpr float maxCutoffHz = 20000.0f;

    static constexpr int numFormants = 5;
    static constexpr int numPhaserStages = 6;

    // The comb retunes at most this often, and crossfades its two taps over the same length.
    static constexpr int combRetuneIntervalSamples = 512;

    GroupFilter();

    /** Sizes the comb line to one second at the new rate. Set-up thread only. */
    void prepare (double newSampleRate);

    /** Clears every filter state; the formant scale and its glide are kept. */
    void reset() noexcept;

    /** Selects the kind by its GroupFilterType code. A different code cancels the running glide and
        clears the state-variable state; every other state is kept. */
    void setType (int newType) noexcept;
    int getType() const noexcept { return type; }

    /** Filters one channel block in place. Cutoff is limited to 20..20000 Hz and resonance to 0..1;
        a type outside the known codes leaves the samples unchanged. */
    void process (float* samples, int numSamples, float cutoffHz, float resonance) noexcept;

private:
    struct BlockSettings
    {
        float cutoffHz;
        float resonance;
    };

    struct CombTap
    {
        float delaySamples = 0.0f;
        float feedback = 0.0f;
    };

    struct AllPassStage
    {
        float previousInput = 0.0f;
        float previousOutput = 0.0f;
    };

    BlockSettings beginBlock (float cutoffHz, float resonance) noexcept;
    BlockSettings nextGlideStep() noexcept;

    void processStateVariable (float* samples, int numSamples, BlockSettings block) noexcept;
    void processAllPass (float* samples, int numSamples, BlockSettings block) noexcept;
    void processFormants (float* samples, int numSamples, BlockSettings block) noexcept;
    void processComb (float* samples, int numSamples, BlockSettings block) noexcept;
    void processPhaser (float* samples, int numSamples, BlockSettings block) noexcept;

    float stateVariableCoefficient (float cutoffHz) const noexcept;
    float readCombLine (float delaySamples) const noexcept;
    void resetComb() noexcept;
    void clearCombLineIfNotFinite (int firstWrittenIndex, int numWritten) noexcept;
    void clearPhaserIfNotFinite() noexcept;
    void clearAllPassIfNotFinite() noexcept;

    double sampleRate = 44100.0;
    int type = GroupFilterType::none;

    int glideCountdown = 0;
    float currentCutoff = 1000.0f;
    float currentResonance = 0.0f;
    float targetCutoff = 1000.0f;
    float targetResonance = 0.0f;

    StateVariableFilter svf;
    std::array<StateVariableFilter, numFormants> formants;

    std::vector<float> combLine;
    int combWriteIndex = 0;
    int maxDelay = 0;

    std::array<AllPassStage, numPhaserStages> phaserStages;
    float phaserFeedback = 0.0f;

    float allPassZ1 = 0.0f;
    float allPassZ2 = 0.0f;

    float previousFormantScale = 1.0f;
    int formantScaleGlideCountdown = 0;

    std::array<CombTap, 2> combTaps;
    int activeCombTap = 0;
    float combCrossfadePosition = 1.0f;
    float combCrossfadeIncrement = 0.0f;
    bool combCrossfading = false;
    float combSmoothedCutoff = 1000.0f;
    float combLastRetuneCutoff = 1000.0f;
    float combLastRetuneResonance = 0.0f;
    int combSamplesSinceRetune = 9999;
    float combSmoothedFeedback = 0.0f;
    float combSmoothedDelayDifference = 0.0f;
};
