#pragma once

#include "modulation/ModulationSource.h"
#include "modulation/ModulationTargets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

/**
    The processor's modulation engine: up to 16 sources, each with parameter targets and meta
    targets (settings of other sources it drives), evaluated in chunks on the audio thread and
    turned into offsets of normalised parameter values.

    Threads. Editing threads (the message thread, the host's state thread, the set-up thread)
    change the model below under `getLock()` and end each routing change with
    `rebuildRoutingSnapshot`, which hands a complete copy of the routing to the audio thread
    through one atomic word. The audio thread (`feedAudio`, `noteOn`, `noteOff`,
    `evaluateSubBlock`, `publishOffsets`, `evaluateInChunks`) never locks and never allocates: it
    reads only the snapshot it adopted. Offsets are published in a double-buffered table that any
    thread reads without a lock.
*/
class ModulationMatrix
{
public:
    static constexpr int maxSources = 16;
    static constexpr int maxTargetsPerSource = 32;

    /** Enough for every distinct setting of every other source; more can only be duplicates. */
    static constexpr int maxMetaTargetsPerSource = (maxSources - 1) * Modulation::ModulationSource::maxMetaSettingsPerKind;

    /** Parameters beyond this many ranged ones get no offset slot. */
    static constexpr int maxParameters = 256;

    /** Modulation is evaluated at most this many samples apart (about 16 ms at 48 kHz). */
    static constexpr int maxChunkSamples = 768;

    /** A source that drives others is evaluated in this many sub-steps per chunk. */
    static constexpr int metaSubSteps = 8;

    /** 2^18 values of history per source, so positions wrap with a mask. */
    static constexpr int historyLength = 1 << 18;
    static constexpr int historyMask = historyLength - 1;

    /** The stopped transport's beat count wraps here to keep double precision. */
    static constexpr double freeRunningWrapBeats = 4000.0;

    /** A playing position further than this (or two chunks) from the expected one is a jump. */
    static constexpr double minimumJumpBeats = 0.5;

    /** X/Y offsets are turned 45 degrees into the grid view's diamond. */
    static constexpr float diagonalScale = 0.70710677f;

    //==============================================================================
    /** The output history of one source. Samples are relaxed atomics: the audio thread writes
        while the editor copies, and a copy may mix two moments. */
    struct HistoryRing
    {
        HistoryRing();

        /** Writes zeros into every sample and rewinds. */
        void clear() noexcept;

        std::unique_ptr<std::atomic<float>[]> samples;
        std::atomic<int> writePosition { 0 }; // written by the audio thread only
    };

    /** The audio thread's immutable view of the routing; vectors indexed by source position. */
    struct RoutingSnapshot
    {
        struct IdIndex
        {
            int id = -1;
            int index = -1;
        };

        /** The position of a source id, or -1. Audio thread: scans at most 16 pairs. */
        int indexOf (int sourceId) const noexcept;

        std::vector<int> targetOwnerIds; // sources with targets, in source order (offset rows)
        std::vector<std::vector<ModulationTarget>> targetLists;
        std::vector<std::shared_ptr<Modulation::ModulationSource>> targetOwners;
        std::vector<std::shared_ptr<Modulation::ModulationSource>> sources;
        std::vector<int> sourceIds;
        std::vector<std::shared_ptr<HistoryRing>> historyRings; // null where a source has none
        std::vector<int> processingOrder; // source positions
        std::vector<std::vector<MetaTarget>> metaTargetLists;
        std::array<IdIndex, maxSources> idToIndex {};
        int idToIndexCount = 0;
    };

    /** Makes a source of a type code with the given id, or null when the kind is unknown. */
    using SourceFactory = std::function<std::shared_ptr<Modulation::ModulationSource> (int type, int sourceId)>;

    //==============================================================================
    /** Numbers the store's first 256 ranged parameters once, in the processor's order. */
    explicit ModulationMatrix (juce::AudioProcessorValueTreeState& parameterStore);

    /** Same, with a different maker of sources (tests). */
    ModulationMatrix (juce::AudioProcessorValueTreeState& parameterStore, SourceFactory sourceFactory);

    ~ModulationMatrix();

    //==============================================================================
    // Editing (editing threads; each takes the lock).

    /** A new source of a `ModulatorType` code; its id, or -1 when 16 exist or the code is
        unknown (an unknown code still uses up an id). */
    int addModulator (int type);

    /** Removes a source with its name, targets, meta targets and history. Links that others hold
        to it stay and resolve to nothing. */
    bool removeModulator (int modulatorId);

    /** Shared ownership, so the source outlives a removal while the caller holds it. */
    std::shared_ptr<Modulation::ModulationSource> getModulator (int modulatorId);

    std::vector<int> getModulatorIds();

    /** Appends a target; false for an unknown source or parameter, or a 33rd target. */
    bool addTarget (int modulatorId, const juce::String& parameterId, float depth);
    bool removeTarget (int modulatorId, int targetIndex);
    std::vector<ModulationTarget> getTargets (int modulatorId);

    /** Appends a meta target; false for unknown ids, a name the target kind does not have, a
        link that would close a loop, or more than `maxMetaTargetsPerSource`. */
    bool addMetaTarget (int sourceId, int targetModulatorId, const juce::String& parameterName, float depth);
    bool removeMetaTarget (int sourceId, int metaTargetIndex);

    /** A user-given name, empty for none; setting an empty name removes it. */
    juce::String getModulatorName (int modulatorId);
    void setModulatorName (int modulatorId, const juce::String& name);

    /** Fills the spare routing snapshot from the model and hands it to the audio thread. The
        caller holds the lock; the editor calls it after changing depths in place. */
    void rebuildRoutingSnapshot();

    /** Recursive lock guarding the model below; never taken by the audio thread. */
    juce::CriticalSection& getLock() noexcept { return lock; }

    /** A fresh, cleared ring for a source id (replacing any it had). */
    void createHistoryBuffer (int modulatorId);

    //==============================================================================
    // Lifecycle (set-up thread, audio stopped).

    /** Clears the offsets and resolves target indexes; the arguments are not needed. */
    void prepareToPlay (double sampleRate, int maximumBlockSize);

    /** Resets every source's running state, clears the histories and the transport. */
    void reset();

    //==============================================================================
    // Audio thread: no locks, no allocation.

    /** Set while the processor sleeps: readers then report unmodulated values. Any thread. */
    void setSuspended (bool shouldBeSuspended) noexcept;

    /** The playing flag of the last evaluated chunk. Any thread. */
    bool isTransportPlaying() const noexcept;

    void feedAudio (const float* const* sidechainChannels,
                    const float* const* inputChannels,
                    int numSamples,
                    int numInputChannels,
                    int numSidechainChannels) noexcept;

    /** Whether a source of the routing in use follows the sidechain: without one the processor
        need not read it. The answer holds for the next `feedAudio` unless an editing thread
        switches a follower meanwhile; that follower then hears the sidechain from the block after. */
    bool anySourceFollowsSidechain() const noexcept;

    void noteOn (int note, int velocity) noexcept;
    void noteOff (int note) noexcept;

    /** Runs every source for one chunk; `ppqPosition` is the chunk's first sample. */
    void evaluateSubBlock (int numSamples, double sampleRate, double bpm, double ppqPosition, bool isPlaying) noexcept;

    /** Adopts a handed-over snapshot, writes the chunk's offsets and publishes them. */
    void publishOffsets() noexcept;

    /** One processor block: chunks of at most `maxChunkSamples`, each evaluated and published,
        the position advancing by each chunk's length in beats. */
    void evaluateInChunks (int numSamples, double sampleRate, double bpm, double ppqPosition, bool isPlaying) noexcept;

    //==============================================================================
    // Readers (any thread, no lock unless said).

    /** The parameter's plain value with the published offsets applied (clamped in normalised
        units); unmodulated while suspended; 0 for an unknown ID. */
    float getModulatedValue (const juce::String& parameterId) const;

    /** The same for a parameter already looked up; an index outside 0..255 adds nothing. This is
        the audio thread's per-block form. */
    float getModulatedValueByIndex (juce::RangedAudioParameter* parameter, int parameterIndex) const noexcept;

    /** The parameter's offset slot 0..255, or -1. */
    int getParameterIndex (const juce::String& parameterId) const;

    /** Summed published offset for display; X/Y position pairs come back turned 45 degrees. */
    float getModulationOffset (const juce::String& parameterId) const;

    /** True when an enabled source targets this parameter. Takes the lock. */
    bool isParameterModulated (const juce::String& parameterId);

    /** The newest values of a source, oldest first. Takes the lock. */
    std::vector<float> getHistory (int modulatorId, int numSamples);

    /** Source ids in evaluation order: every source after those that drive it. Caller holds the
        lock. */
    std::vector<int> computeProcessingOrder() const;

    /** Whether a meta target from `sourceId` to `targetModulatorId` would close a loop of
        evaluation order (including a source naming itself). Caller holds the lock. */
    bool wouldCreateCycle (int sourceId, int targetModulatorId) const;

    /** The same test on any set of targets and meta targets, such as a model being loaded. */
    static bool wouldCreateCycle (const std::map<int, std::vector<ModulationTarget>>& targetsOfSources,
                                  const std::map<int, std::vector<MetaTarget>>& metaTargetsOfSources,
                                  int sourceId,
                                  int targetModulatorId);

    //==============================================================================
    // Saved state (editing threads; each takes the lock). Defined in ModulationStateFormat.cpp.

    /** Appends a "Modulators" child describing the whole set-up to `parent` (nothing when it is
        invalid); "Modulators" children it already has stay. */
    void saveToValueTree (juce::ValueTree& parent);

    /** Replaces the whole set-up with the one in `parent`'s "Modulators" child; without a usable
        one the matrix is left empty. Ends with one routing rebuild. */
    void loadFromValueTree (const juce::ValueTree& parent);

    //==============================================================================
    // The model. Guarded by getLock(): the editor reads and writes these only while holding it,
    // and follows every change of targets or meta targets with rebuildRoutingSnapshot().

    std::vector<std::shared_ptr<Modulation::ModulationSource>> sources; // creation order
    std::vector<int> modulatorIds; // parallel to sources
    int nextModulatorId = 0;
    std::map<int, juce::String> modulatorNames;
    std::map<int, std::vector<ModulationTarget>> targets;
    std::map<int, std::vector<MetaTarget>> metaTargets; // no entry for a source without any

private:
    friend class ModulationStateFormat; // builds a loaded model aside and swaps it in

    void buildParameterIndexMap();
    void runSource (const RoutingSnapshot& snapshot, int sourceIndex, int numSamples, double sampleRate, double bpm, double startBeats, double beatsPerSample) noexcept;
    void runSourcesWithoutValues (const RoutingSnapshot& snapshot) noexcept;
    float sumPublishedOffsets (int parameterIndex) const noexcept;
    float getPublishedOffset (const juce::String& parameterId) const;
    void clearOffsetTable() noexcept;
    bool hasSource (int modulatorId) const;

    static constexpr uint32_t snapshotIndexMask = 0x3;
    static constexpr uint32_t freshSnapshotFlag = 0x100;

    std::array<RoutingSnapshot, 3> routingSnapshots;
    int buildSnapshotIndex = 1; // editing side, under the lock
    int activeSnapshotIndex = 0; // audio thread only
    std::atomic<uint32_t> spareSnapshot { 2 };

    std::map<int, std::shared_ptr<HistoryRing>> historyRings;

    // The last evaluated chunk, so that sources adopted at its publication can run it too.
    // Audio thread only.
    struct ChunkTiming
    {
        int numSamples = 0;
        double sampleRate = 0.0;
        double bpm = 0.0;
        double startBeats = 0.0;
        double beatsPerSample = 0.0;
    };
    ChunkTiming lastChunk;

    // Transport of the evaluation: audio thread only (and reset while audio is stopped).
    double lastPpqPosition = -1.0;
    double freeRunningBeats = 0.0;
    bool wasPlaying = false;

    juce::AudioProcessorValueTreeState& parameters;
    SourceFactory createSource;

    // Offsets: [half][row][parameter index]. The audio thread writes the unpublished half and
    // publishes it by a release store of activeHalf; readers acquire activeHalf first.
    using OffsetRow = std::array<std::atomic<float>, maxParameters>;
    std::array<std::array<OffsetRow, maxSources>, 2> offsetTable;
    std::array<std::atomic<uint16_t>, 2> activeRowMasks;
    std::atomic<int> activeHalf { 0 };

    // Built once at construction and never changed, so every thread may read it freely.
    std::unordered_map<juce::String, int> parameterIndexMap;
    int parameterCount = 0;

    std::atomic<bool> suspended { false };
    std::atomic<bool> transportPlaying { false };

    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationMatrix)
};
