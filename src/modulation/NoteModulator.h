#pragma once

#include "modulation/ModulationSource.h"

#include <atomic>

namespace Modulation
{
/** Turns MIDI notes into a control value: the latest note's place within a note range (with an
    optional glide), its velocity, or a gate that is 1 while any note is held. Bipolar. It has no
    meta-modulatable settings.

    Threads: note events and `getNextValue` run on the audio thread. The editor writes the settings
    and then recomputes the pitch goal (`mapNoteToRange`) or the glide coefficient on the message
    thread, so those, the current note and the stored sample rate are relaxed atomics; either
    writer of the pitch goal may win a race.
*/
class NoteModulator : public ModulationSource
{
public:
    explicit NoteModulator (int sourceId);

    float getNextValue (double sampleRate, double bpm, double positionInBeats) override;
    void reset() override;
    int getType() const override { return ModulatorType::note; }
    void saveState (juce::ValueTree& element) const override;
    void loadState (const juce::ValueTree& element) override;

    /** The note's place between the two ends of the note range on a log-frequency scale, 0..1;
        0.5 when the range is a single note. */
    float mapNoteToRange (int note) const noexcept;

    /** Recomputes the glide coefficient from "GlideTimeMs". */
    void updateGlideCoefficient (double newSampleRate) noexcept;

    /** Audio thread. The latest note always wins; the gate stays on while any note is held. */
    void noteOn (int note, int noteVelocity) noexcept;

    /** Audio thread. Any note-off counts one held note fewer; pitch and velocity hold. */
    void noteOff() noexcept;

    float getGlideCoefficient() const noexcept { return glideCoefficient.load(); }
    float getGlidedPitch() const noexcept { return glidedPitch; }
    bool isGateOn() const noexcept { return gate; }
    int getHeldNoteCount() const noexcept { return heldNoteCount.load (std::memory_order_relaxed); }

    //==============================================================================
    enum OutputMode : int
    {
        pitchOutput = 0,
        velocityOutput = 1,
        gateOutput = 2
        // any other value outputs 0
    };

    static constexpr int defaultOutputMode = pitchOutput;
    static constexpr int lowestNote = 0;
    static constexpr int highestNote = 127;
    static constexpr int defaultNoteLowRange = lowestNote;
    static constexpr int defaultNoteHighRange = highestNote;
    static constexpr float defaultGlideTimeMs = 0.0f;
    static constexpr float maxGlideTimeMs = 2000.0f;

    /** The note a fresh or reset source holds, and its pitch output regardless of the range. */
    static constexpr int restingNote = 60;
    static constexpr float restingPitch = (float) restingNote / (float) highestNote;

    /** The glide covers all but e^-5 of a step within the glide time. */
    static constexpr double glideTimeConstants = 5.0;
    static constexpr float minGlideCoefficient = 0.0001f;

    /** Ranges narrower than this (in octaves) count as a single note. */
    static constexpr float minRangeOctaves = 0.001f;

    static constexpr double defaultSampleRate = 44100.0;

    //==============================================================================
    // Settings, one per saved key; the editor writes them directly (clamped like loadState).
    RelaxedAtomic<int> outputMode { defaultOutputMode };
    RelaxedAtomic<int> noteLowRange { defaultNoteLowRange };
    RelaxedAtomic<int> noteHighRange { defaultNoteHighRange };
    RelaxedAtomic<float> glideTimeMs { defaultGlideTimeMs };

    //==============================================================================
    // Running state.
    RelaxedAtomic<int> currentNote { restingNote };

private:
    int noteVelocity = 0;
    RelaxedAtomic<bool> gate { false }; // read by the editor
    std::atomic<int> heldNoteCount { 0 };

public:
    /** The pitch output the glide moves toward; written by note-ons and by range edits. */
    RelaxedAtomic<float> pitchTarget { restingPitch };

private:
    RelaxedAtomic<float> glidedPitch { restingPitch }; // read by the editor
    RelaxedAtomic<float> glideCoefficient { 1.0f };

public:
    RelaxedAtomic<double> sampleRate { defaultSampleRate };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteModulator)
};
} // namespace Modulation
