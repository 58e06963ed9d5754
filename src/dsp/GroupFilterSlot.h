#pragma once

#include "dsp/GroupFilter.h"

#include <array>

/** One filter position of one group chain on one channel: the user's filter choice, the filter that
    serves choices 1 to 12 and the ring modulator that serves "Ring Mod". The processor holds one per
    group, channel and position (position 0 filters before the distortion, position 1 after it).

    prepare() runs on the set-up thread; everything else on the audio thread, without allocation.
*/
class GroupFilterSlot
{
public:
    static constexpr int numChoices = 14;
    static constexpr int bypassChoice = 0;
    static constexpr int ringModulatorChoice = 13;

    // Filter code of each choice index of "groupN_filter_type"; none for "Bypass" and "Ring Mod".
    // Append-only: choice indexes are saved in host projects and presets.
    static constexpr std::array<int, numChoices> filterCodeForChoice {
        GroupFilterType::none, // "Bypass"
        GroupFilterType::lowPass, // "Low-Pass"
        GroupFilterType::highPass, // "High-Pass"
        GroupFilterType::bandPass, // "Band-Pass"
        GroupFilterType::allPass, // "All-Pass"
        GroupFilterType::notch, // "Notch"
        GroupFilterType::formantA, // "Formant A (ah)"
        GroupFilterType::formantE, // "Formant E (ee)"
        GroupFilterType::formantI, // "Formant I (ih)"
        GroupFilterType::formantO, // "Formant O (oh)"
        GroupFilterType::formantU, // "Formant U (oo)"
        GroupFilterType::comb, // "Comb Filter"
        GroupFilterType::phaser, // "Phaser"
        GroupFilterType::none, // "Ring Mod"
    };

    // The ring modulator's carrier stays within 1..20000 Hz.
    static constexpr float minCarrierHz = 1.0f;
    static constexpr float maxCarrierHz = 20000.0f;
    // Below this carrier frequency the modulation depth fades out, so slow carriers act as tremolo.
    static constexpr float fullDepthCarrierHz = 500.0f;

    /** Takes the sample rate and sizes the filter's comb line. Set-up thread only. */
    void prepare (double newSampleRate);

    /** Clears the filter and restarts the ring modulator's phase. */
    void reset() noexcept;

    /** The per-block choice update: below 0 means "Bypass", above 13 means "Ring Mod"; choices 1 to 12
        switch the filter's kind (choices 0 and 13 leave it as it was, it does not run for them). */
    void setChoice (int newChoice) noexcept;
    int getChoice() const noexcept { return choice; }

    /** Runs the chosen processing on one channel block in place: nothing for "Bypass", the ring
        modulator for "Ring Mod", otherwise the filter. */
    void process (float* samples, int numSamples, float cutoffHz, float resonance) noexcept;

    /** Ring modulation by a sine carrier at cutoffHz, its depth set by the resonance. */
    void processRingModulator (float* samples, int numSamples, float carrierHz, float resonance) noexcept;

    GroupFilter& getFilter() noexcept { return filter; }
    const GroupFilter& getFilter() const noexcept { return filter; }

private:
    double sampleRate = 44100.0;
    int choice = bypassChoice;
    GroupFilter filter;
    float ringPhase = 0.0f;
};
