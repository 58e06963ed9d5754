#pragma once

#include "modulation/RelaxedAtomic.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <optional>

namespace Modulation
{
/** Type codes of the five kinds. They are saved as a modulator's "Type": append-only, never
        renumber. */
namespace ModulatorType
{
    enum Code : int
    {
        wave = 0,
        noise = 1,
        envelope = 2,
        adhsr = 3,
        note = 4
    };

    constexpr int numTypes = 5;

    constexpr bool isValid (int code) noexcept { return code >= 0 && code < numTypes; }

    /** Envelope-like kinds push average x depth; the others push (average - 0.5) x depth. */
    constexpr bool isUnipolar (int code) noexcept { return code == envelope || code == adhsr; }
} // namespace ModulatorType

/** One setting of a kind that other sources may drive (meta-modulation).

        Its value in effect is setting + accumulated amount x scale, clamped to minimum..maximum;
        the scale is the width of that range, so an amount of 1 sweeps the whole range.
    */
struct MetaSetting
{
    int type; // ModulatorType code of the kind that owns it
    int indexInKind; // position among that kind's meta settings (accumulator slot)
    const char* name; // the name routings refer to
    const char* displayName; // the label the editor shows
    float scale;
    float minimum;
    float maximum;
};

/** Accumulator slots of each kind's meta settings, in the order of its table rows. */
namespace MetaSlot
{
    namespace Wave
    {
        enum : int
        {
            rate = 0,
            phase = 1,
            tension = 2,
            skew = 3
        };
    }
    namespace Noise
    {
        enum : int
        {
            rate = 0,
            tension = 1
        };
    }
    namespace Envelope
    {
        enum : int
        {
            attack = 0,
            release = 1
        };
    }
    namespace ADHSR
    {
        enum : int
        {
            attack = 0,
            decay = 1,
            sustain = 2,
            release = 3
        };
    }
} // namespace MetaSlot

/**
        Abstract base of the modulation sources: each produces one control value per sample in
        0..1, which the matrix turns into parameter offsets and into meta-modulation of other
        sources' settings.

        Threads: `getNextValue`, `prepareBlock`, `addParameterModulation`,
        `clearParameterModulation`, `getBlockValue`, `getPhase` and `hasPhase` run on the audio
        thread and must neither lock nor allocate. The editor writes settings and `enabled` on the
        message thread without a lock while audio runs, so every shared setting is a
        `RelaxedAtomic`. `saveState` and `loadState` run on editing threads.

        Kinds follow one pattern: public settings named after their saved keys, values in effect
        recomputed in `prepareBlock` (or the kind's recompute operation), running state cleared by
        `reset`. The meta-modulation operations have table-driven defaults here (the Note kind,
        without rows, gets no-ops from them), so a kind only reads its values in effect through
        `getMetaModulatedSetting`.
    */
class ModulationSource
{
public:
    explicit ModulationSource (int sourceId) noexcept;
    virtual ~ModulationSource();

    /** The value of the next sample in 0..1. Stores it in `lastValue` (see `storeLastValue`)
            and returns it; a disabled source returns 0 and leaves `lastValue` alone.
            `positionInBeats` is this sample's musical position (host PPQ while playing, a
            free-running count while stopped). */
    virtual float getNextValue (double sampleRate, double bpm, double positionInBeats) = 0;

    /** Clears the running state; settings and values in effect stay. */
    virtual void reset() = 0;

    /** One of the `ModulatorType` codes. */
    virtual int getType() const = 0;

    /** Recomputes the values in effect from the settings and the meta accumulators, before
            each chunk and each sub-step. Empty for kinds without such values. */
    virtual void prepareBlock (double sampleRate, double bpm);

    /** Writes the kind's settings as properties of a "Modulator" element. */
    virtual void saveState (juce::ValueTree& element) const = 0;

    /** Reads the kind's settings; a missing or invalid value gives the default, reals are
            clamped to their ranges. */
    virtual void loadState (const juce::ValueTree& element) = 0;

    /** Adds a bipolar amount to the accumulator of a meta setting; unknown names are ignored. */
    virtual void addParameterModulation (const juce::String& settingName, float amount);

    /** Sets every meta accumulator to 0, at the start of every chunk. */
    virtual void clearParameterModulation();

    /** Names of this kind's meta settings, in table order (allocates: editing side only). */
    virtual juce::StringArray getModulatableParameters() const;

    /** Label of a meta setting; any other name comes back unchanged. */
    virtual juce::String getParameterDisplayName (const juce::String& settingName) const;

    /** What one (sub-)block contributes to meta-modulation: the mean of this block's average
            (or `lastValue` when the block is empty) and the previous block's average. */
    virtual float getBlockValue (float phaseStart, float phaseEnd);

    /** A free-running phase for kinds that have one, else 0. */
    virtual float getPhase() const;
    virtual bool hasPhase() const;

    //==============================================================================
    // Block bookkeeping, written by the matrix on the audio thread.

    /** The average of the values since the last roll, or `lastValue` when there are none. */
    float getCurrentAverage() const noexcept;

    /** Carries this block's average into `previousBlockAverage` and starts a new block. A
            non-finite average is not carried, so one bad block cannot poison the next. */
    void rollBlock() noexcept;

    /** Stores a produced value in `lastValue`; kinds call it from `getNextValue`. */
    void storeLastValue (float value) noexcept { lastValue.store (value); }

    bool isEnabled() const noexcept { return enabled.load(); }

    //==============================================================================
    // Meta-modulation table of all kinds.

    static constexpr int maxMetaSettingsPerKind = 4;

    /** Every kind's meta settings, grouped by kind in type order. */
    static const std::array<MetaSetting, 12>& getMetaSettingTable() noexcept;

    /** The row for a kind's setting name (compared exactly), or null. Does not allocate. */
    static const MetaSetting* findMetaSetting (int type, const juce::String& settingName) noexcept;

    /** The row at a kind's slot, or null. */
    static const MetaSetting* getMetaSetting (int type, int indexInKind) noexcept;

    static int getNumMetaSettings (int type) noexcept;

    /** setting + amount x scale, clamped to the setting's range. */
    static float applyMetaModulation (const MetaSetting& row, float setting, float amount) noexcept;

    //==============================================================================
    // Formulas several kinds share.

    /** Ramp of the setting smoothers: long enough to hide clicks, short enough to follow a knob. */
    static constexpr double settingSmoothingSeconds = 0.05;

    /** Threshold below which a tension counts as none (the curve is left straight). */
    static constexpr float tensionEpsilon = 1.0e-4f;

    /** 60 / bpm, or half a second when no tempo is known. */
    static double getSecondsPerBeat (double bpm) noexcept;

    /** Bends a value in 0..1 with a tension in -1..1: v ^ (3 ^ -tension). Positive tension
            bulges the curve upward. */
    static float applyTension (float value, float tension) noexcept;

    /** Sets a smoother's ramp for a new sample rate and jumps it to its target. */
    static void resetSettingSmoother (juce::SmoothedValue<float>& smoother, double sampleRate);

    /** Per-sample step of a one-pole follower reaching about 63 % of a jump in `timeMs`. */
    static float getOnePoleCoefficient (float timeMs, double sampleRate) noexcept;

    //==============================================================================
    // Saved settings: integers as int, reals as double, flags as bool.

    static void saveIntSetting (juce::ValueTree& element, const juce::Identifier& key, int value);
    static void saveFloatSetting (juce::ValueTree& element, const juce::Identifier& key, float value);
    static void saveBoolSetting (juce::ValueTree& element, const juce::Identifier& key, bool value);

    /** A saved number as an int: integers, finite reals (truncated) and numeric text within the
            int range. Anything else (missing, NaN, infinite, out of range, not a number) gives
            nothing, so no conversion can overflow. */
    static std::optional<int> readSavedInt (const juce::var& value);

    /** A saved number as a float: finite values within the float range; anything else gives
            nothing. */
    static std::optional<float> readSavedFloat (const juce::var& value);

    /** Reads an integer; missing or unreadable gives the default, then it is clamped to
            minimum..maximum. */
    static int loadIntSetting (const juce::ValueTree& element, const juce::Identifier& key, int defaultValue, int minimum, int maximum);
    static int loadIntSetting (const juce::ValueTree& element, const juce::Identifier& key, int defaultValue);

    /** Reads a real; missing or non-finite gives the default, then it is clamped. */
    static float loadFloatSetting (const juce::ValueTree& element, const juce::Identifier& key, float defaultValue, float minimum, float maximum);
    static float loadFloatSetting (const juce::ValueTree& element, const juce::Identifier& key, float defaultValue);

    static bool loadBoolSetting (const juce::ValueTree& element, const juce::Identifier& key, bool defaultValue);

    //==============================================================================
    // Base fields.

    /** The matrix's id of this source, fixed at creation. */
    const int id;

    /** The value most recently produced; read by the editor for display. */
    RelaxedAtomic<float> lastValue { 0.0f };

    /** False makes the source produce 0 and contribute no modulation; the editor flips it. */
    RelaxedAtomic<bool> enabled { true };

    /** Sum and count of the values of the current (sub-)block; written by the matrix on the
            audio thread, the sum also read by the editor. */
    RelaxedAtomic<float> blockSum { 0.0f };
    int blockCount = 0;

    /** Average of the previous (sub-)block; written by the matrix on the audio thread, read by
            the editor. */
    RelaxedAtomic<float> previousBlockAverage { 0.5f };

    /** Set by the matrix when the source produced a NaN or infinity in the current chunk; such
            a chunk contributes nothing. Audio thread only. */
    bool producedNonFiniteValue = false;

    /** Set by the matrix once the source has produced a value. A source handed over in a new
            routing (a loaded state) has none before its first chunk, and publishes nothing until
            then instead of a made-up 0. Audio thread only. */
    bool hasProducedValues = false;

protected:
    /** Accumulator helpers for kinds with meta settings; slots follow the kind's table rows. */
    void addMetaAmount (const juce::String& settingName, float amount) noexcept;
    void clearMetaAmounts() noexcept;
    float getMetaAmount (int indexInKind) const noexcept;

    /** The value in effect of a meta setting: the setting plus its accumulator, clamped. */
    float getMetaModulatedSetting (int indexInKind, float setting) const noexcept;

    /** Default implementations of the two editor queries for kinds with meta settings. */
    juce::StringArray getMetaSettingNames() const;
    juce::String getMetaSettingDisplayName (const juce::String& settingName) const;

private:
    // Written by the audio thread, read by recompute operations the editor may call.
    std::array<RelaxedAtomic<float>, maxMetaSettingsPerKind> metaAmounts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationSource)
};
} // namespace Modulation
