/*
 * Owns the modulation sources and their routings behind one lock and publishes them to the audio
 * thread as prebuilt snapshots. Each added or removed source, target or meta target changes the
 * locked maps and then calls rebuildRoutingSnapshot. That call fills the spare snapshot with
 * shared source pointers, copied target lists, history rings, an id-to-index table, a processing
 * order and meta-target lists, and then swaps it in through spareSnapshot. The processing order
 * comes from a topological sort of meta-modulation and depth-modulation edges, and addMetaTarget
 * refuses any link that would close a loop. Each source has a ring of atomics holding recent
 * output values, and getHistory returns them oldest first.
 */
#include "modulation/ModulationMatrix.h"

#include "modulation/ModulationSourceKinds.h"

#include <algorithm>
#include <deque>
#include <set>

using Modulation::ModulationSource;

//==============================================================================
ModulationMatrix::HistoryRing::HistoryRing()
    : samples (new std::atomic<float>[(size_t) historyLength])
{
    // A new ring reads as silence and starts writing at slot 0.
    clear();
}

void ModulationMatrix::HistoryRing::clear() noexcept
{
    for (int i = 0; i < historyLength; ++i)
        samples[(size_t) i].store (0.0f, std::memory_order_relaxed);

    writePosition.store (0, std::memory_order_relaxed);
}

int ModulationMatrix::RoutingSnapshot::indexOf (int sourceId) const noexcept
{
    // This is a linear scan over the filled entries only. An unknown id gives -1, which the
    // rebuild uses to drop ids with no source.
    for (int i = 0; i < idToIndexCount; ++i)
        if (idToIndex[(size_t) i].id == sourceId)
            return idToIndex[(size_t) i].index;

    return -1;
}

//==============================================================================
ModulationMatrix::ModulationMatrix (juce::AudioProcessorValueTreeState& parameterStore)
    : ModulationMatrix (parameterStore, &Modulation::ModulationSourceKinds::create)
{
}

// Any factory can be supplied. If the factory is null, every addModulator returns -1.
ModulationMatrix::ModulationMatrix (juce::AudioProcessorValueTreeState& parameterStore, SourceFactory sourceFactory)
    : parameters (parameterStore)
    , createSource (std::move (sourceFactory))
{
    // The offset cells and row masks are zeroed before anything can read them.
    clearOffsetTable();
    buildParameterIndexMap();
}

ModulationMatrix::~ModulationMatrix() = default;

void ModulationMatrix::buildParameterIndexMap()
{
    // The store's parameters exist before the matrix and never change, so the map is built
    // once here rather than at every preparation, where readers could see it half-built.
    for (auto* parameter : parameters.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr)
            continue;

        // Indices are dense and follow the processor's parameter order. Parameters that are not
        // ranged are skipped without using up an index, and ranged parameters past maxParameters
        // get none.
        if (parameterCount >= maxParameters)
            break;

        parameterIndexMap.emplace (ranged->getParameterID(), parameterCount++);
    }
}

bool ModulationMatrix::hasSource (int modulatorId) const
{
    return std::find (modulatorIds.begin(), modulatorIds.end(), modulatorId) != modulatorIds.end();
}

//==============================================================================
int ModulationMatrix::addModulator (int type)
{
    const juce::ScopedLock sl (lock);

    if ((int) sources.size() >= maxSources)
        return -1;

    // Ids only increase and are never reused. An invalid type or a factory that returns null still
    // uses up the id taken here.
    const auto newId = nextModulatorId++;

    if (! Modulation::ModulatorType::isValid (type))
        return -1;

    auto source = createSource != nullptr ? createSource (type, newId) : nullptr;

    if (source == nullptr)
        return -1;

    // sources and modulatorIds are parallel vectors: entry i of one belongs to entry i of the
    // other, and removeModulator erases both at the same position.
    sources.push_back (std::move (source));
    modulatorIds.push_back (newId);
    createHistoryBuffer (newId);
    // Every live source gets a target entry, even an empty one.
    targets[newId] = {};
    rebuildRoutingSnapshot();
    return newId;
}

bool ModulationMatrix::removeModulator (int modulatorId)
{
    const juce::ScopedLock sl (lock);

    const auto position = std::find (modulatorIds.begin(), modulatorIds.end(), modulatorId);

    if (position == modulatorIds.end())
        return false;

    const auto index = std::distance (modulatorIds.begin(), position);
    // The matrix drops its own reference here. The rebuild at the end then drops the reference
    // held in the spare snapshot.
    sources.erase (sources.begin() + index);
    modulatorIds.erase (position);
    modulatorNames.erase (modulatorId);
    targets.erase (modulatorId);
    metaTargets.erase (modulatorId);
    historyRings.erase (modulatorId);
    rebuildRoutingSnapshot();
    return true;
}

std::shared_ptr<ModulationSource> ModulationMatrix::getModulator (int modulatorId)
{
    // juce::CriticalSection is re-entrant, so addMetaTarget and isParameterModulated can call this
    // while they already hold the lock.
    const juce::ScopedLock sl (lock);

    for (size_t i = 0; i < modulatorIds.size(); ++i)
        if (modulatorIds[i] == modulatorId)
            return sources[i];

    return nullptr;
}

std::vector<int> ModulationMatrix::getModulatorIds()
{
    const juce::ScopedLock sl (lock);
    // A copy is returned, so callers can iterate without holding the lock.
    return modulatorIds;
}

bool ModulationMatrix::addTarget (int modulatorId, const juce::String& parameterId, float depth)
{
    const juce::ScopedLock sl (lock);

    if (! hasSource (modulatorId))
        return false;

    auto& list = targets[modulatorId];

    if ((int) list.size() >= maxTargetsPerSource)
        return false;

    // An id the parameter store does not know is rejected before anything is added.
    auto* parameter = parameters.getParameter (parameterId);

    if (parameter == nullptr)
        return false;

    ModulationTarget target;
    target.parameterId = parameterId;
    target.depth = depth;
    target.parameter = parameter;
    // This index is looked up again in prepareToPlay whenever the lookup there succeeds.
    target.parameterIndex = getParameterIndex (parameterId);
    list.push_back (std::move (target));
    rebuildRoutingSnapshot();
    return true;
}

bool ModulationMatrix::removeTarget (int modulatorId, int targetIndex)
{
    const juce::ScopedLock sl (lock);

    const auto entry = targets.find (modulatorId);

    if (entry == targets.end() || targetIndex < 0 || targetIndex >= (int) entry->second.size())
        return false;

    // Later targets move down by one index, so a caller removing several targets must go from the
    // highest index down.
    entry->second.erase (entry->second.begin() + targetIndex);
    rebuildRoutingSnapshot();
    return true;
}

std::vector<ModulationTarget> ModulationMatrix::getTargets (int modulatorId)
{
    const juce::ScopedLock sl (lock);

    const auto entry = targets.find (modulatorId);
    return entry != targets.end() ? entry->second : std::vector<ModulationTarget> {};
}

bool ModulationMatrix::addMetaTarget (int sourceId, int targetModulatorId, const juce::String& parameterName, float depth)
{
    const juce::ScopedLock sl (lock);

    if (! hasSource (sourceId))
        return false;

    const auto target = getModulator (targetModulatorId);

    // Only a parameter that the target source lists as modulatable can be driven.
    if (target == nullptr || ! target->getModulatableParameters().contains (parameterName))
        return false;

    // The cycle test runs before the cap test, and both run before anything changes, so a refused
    // link leaves the routing untouched.
    if (wouldCreateCycle (sourceId, targetModulatorId))
        return false;

    const auto existing = metaTargets.find (sourceId);

    if (existing != metaTargets.end() && (int) existing->second.size() >= maxMetaTargetsPerSource)
        return false;

    // Duplicates are not filtered: the same target and parameter can be added twice, and each
    // entry counts toward the cap.
    metaTargets[sourceId].push_back ({ targetModulatorId, parameterName, depth });
    rebuildRoutingSnapshot();
    return true;
}

bool ModulationMatrix::removeMetaTarget (int sourceId, int metaTargetIndex)
{
    const juce::ScopedLock sl (lock);

    const auto entry = metaTargets.find (sourceId);

    if (entry == metaTargets.end() || metaTargetIndex < 0 || metaTargetIndex >= (int) entry->second.size())
        return false;

    entry->second.erase (entry->second.begin() + metaTargetIndex);

    // An emptied list is erased, so metaTargets only holds sources that drive something.
    if (entry->second.empty())
        metaTargets.erase (entry);

    rebuildRoutingSnapshot();
    return true;
}

juce::String ModulationMatrix::getModulatorName (int modulatorId)
{
    const juce::ScopedLock sl (lock);

    const auto entry = modulatorNames.find (modulatorId);
    return entry != modulatorNames.end() ? entry->second : juce::String();
}

void ModulationMatrix::setModulatorName (int modulatorId, const juce::String& name)
{
    const juce::ScopedLock sl (lock);

    // An empty name removes the entry, and getModulatorName then returns an empty string.
    if (name.isEmpty())
        modulatorNames.erase (modulatorId);
    else
        modulatorNames[modulatorId] = name;
}

void ModulationMatrix::createHistoryBuffer (int modulatorId)
{
    const juce::ScopedLock sl (lock);
    // Any existing ring for this id is replaced by a fresh, zeroed one.
    historyRings[modulatorId] = std::make_shared<HistoryRing>();
}

//==============================================================================
void ModulationMatrix::rebuildRoutingSnapshot()
{
    const juce::ScopedLock sl (lock);

    // buildSnapshotIndex names the slot this thread fills. After the exchange at the end, it names
    // the slot that came back out of spareSnapshot.
    auto& build = routingSnapshots[(size_t) buildSnapshotIndex];

    // Dropping the old references here means a removed source dies on this thread, never on
    // the audio thread.
    build.targetOwnerIds.clear();
    build.targetLists.clear();
    build.targetOwners.clear();
    build.sources.clear();
    build.sourceIds.clear();
    build.historyRings.clear();
    build.processingOrder.clear();
    build.metaTargetLists.clear();
    build.idToIndexCount = 0;

    const auto numSources = (int) sources.size();

    for (int i = 0; i < numSources; ++i)
    {
        const auto sourceId = modulatorIds[(size_t) i];
        build.sources.push_back (sources[(size_t) i]);
        build.sourceIds.push_back (sourceId);

        const auto ring = historyRings.find (sourceId);
        // A missing ring is stored as nullptr, so sources, sourceIds and historyRings stay aligned
        // by index.
        build.historyRings.push_back (ring != historyRings.end() ? ring->second : nullptr);

        const auto sourceTargets = targets.find (sourceId);

        // Only sources with at least one target appear here. The three target vectors are parallel
        // to each other but not to build.sources.
        if (sourceTargets != targets.end() && ! sourceTargets->second.empty())
        {
            build.targetOwnerIds.push_back (sourceId);
            // The target list is copied by value, so the audio thread reads a copy that later
            // edits cannot change.
            build.targetLists.push_back (sourceTargets->second);
            build.targetOwners.push_back (sources[(size_t) i]);
        }
    }

    // addModulator keeps the source count at or below maxSources, so this cap only guards the
    // fixed-size table.
    for (int i = 0; i < std::min (numSources, maxSources); ++i)
    {
        build.idToIndex[(size_t) i] = { modulatorIds[(size_t) i], i };
        build.idToIndexCount = i + 1;
    }

    for (const auto sourceId : computeProcessingOrder())
        if (const auto index = build.indexOf (sourceId); index >= 0)
            build.processingOrder.push_back (index);

    // Sources the sort could not place, such as any caught in a cycle, are appended in storage
    // order, so every source runs exactly once per evaluation.
    if ((int) build.processingOrder.size() < numSources)
        for (int i = 0; i < numSources; ++i)
            if (std::find (build.processingOrder.begin(), build.processingOrder.end(), i) == build.processingOrder.end())
                build.processingOrder.push_back (i);

    // Every source index gets a list, empty when the source drives no settings.
    build.metaTargetLists.resize ((size_t) numSources);

    for (const auto& [sourceId, list] : metaTargets)
        if (const auto index = build.indexOf (sourceId); index >= 0)
            build.metaTargetLists[(size_t) index] = list;

    // Hand-over: acquire so that the snapshot we take back is one the audio thread has finished
    // reading; release so that the audio thread sees the one just filled complete. Pairs with
    // the exchange in publishOffsets().
    const auto previousSpare = spareSnapshot.exchange ((uint32_t) buildSnapshotIndex | freshSnapshotFlag, std::memory_order_acq_rel);
    // The mask removes the fresh flag. Example: if this thread built slot 0 while the spare still
    // held 2 with the flag set (never picked up), the spare becomes 0 with the flag and the next
    // build reuses slot 2.
    buildSnapshotIndex = (int) (previousSpare & snapshotIndexMask);
}

//==============================================================================
std::vector<int> ModulationMatrix::computeProcessingOrder() const
{
    // Kahn's method over "must run before" edges: a source before the sources whose settings it
    // drives, and a depth modulator before the owner of the target it scales. Edges that name a
    // source no longer present resolve to nothing and are left out, so they cannot hold a live
    // source back.
    std::map<int, int> inDegree;
    std::map<int, std::vector<int>> successors;

    for (const auto sourceId : modulatorIds)
        inDegree[sourceId] = 0;

    const auto addEdge = [&] (int from, int to)
    {
        if (inDegree.count (from) == 0 || inDegree.count (to) == 0)
            return;

        successors[from].push_back (to);
        ++inDegree[to];
    };

    for (const auto& [sourceId, list] : metaTargets)
        for (const auto& metaTarget : list)
            addEdge (sourceId, metaTarget.targetModulatorId);

    for (const auto& [ownerId, list] : targets)
        for (const auto& target : list)
            if (target.depthModulatorId >= 0)
                addEdge (target.depthModulatorId, ownerId);

    // Ready sources come out first in, first out, so unrelated sources keep their storage order.
    // Example: ids 1, 2, 3 with one edge 3 -> 1 give the order 2, 3, 1.
    std::deque<int> ready;

    for (const auto sourceId : modulatorIds)
        if (inDegree[sourceId] == 0)
            ready.push_back (sourceId);

    std::vector<int> order;

    while (! ready.empty())
    {
        const auto sourceId = ready.front();
        ready.pop_front();
        order.push_back (sourceId);

        for (const auto next : successors[sourceId])
            if (--inDegree[next] == 0)
                ready.push_back (next);
    }

    // The order is shorter than modulatorIds when a cycle holds some sources back.
    return order;
}

bool ModulationMatrix::wouldCreateCycle (int sourceId, int targetModulatorId) const
{
    return wouldCreateCycle (targets, metaTargets, sourceId, targetModulatorId);
}

bool ModulationMatrix::wouldCreateCycle (const std::map<int, std::vector<ModulationTarget>>& targetsOfSources,
                                         const std::map<int, std::vector<MetaTarget>>& metaTargetsOfSources,
                                         int sourceId,
                                         int targetModulatorId)
{
    // The new link runs source -> target. It closes a loop exactly when the source can already
    // be reached from the target along the "must run before" edges, so walk those forwards:
    // from a source to the sources it meta-modulates, and from a depth modulator to the owners
    // of the targets it scales.
    std::vector<int> pending { targetModulatorId };
    // The walk is depth-first with an explicit stack. Example: with A already meta-modulating B,
    // adding B -> A starts at A, pushes B from A's meta targets, and stops with true when B is
    // popped.
    std::set<int> visited;

    while (! pending.empty())
    {
        const auto current = pending.back();
        pending.pop_back();

        // This is also true at once when a source would meta-modulate itself.
        if (current == sourceId)
            return true;

        if (! visited.insert (current).second)
            continue;

        if (const auto entry = metaTargetsOfSources.find (current); entry != metaTargetsOfSources.end())
            for (const auto& metaTarget : entry->second)
                pending.push_back (metaTarget.targetModulatorId);

        // Every target of every owner is scanned for each visited source, because depth links are
        // stored with the owner, not with the depth modulator.
        for (const auto& [ownerId, list] : targetsOfSources)
            for (const auto& target : list)
                if (target.depthModulatorId == current)
                    pending.push_back (ownerId);
    }

    return false;
}

//==============================================================================
void ModulationMatrix::prepareToPlay (double, int)
{
    clearOffsetTable();

    const juce::ScopedLock sl (lock);

    // A failed lookup keeps the index the target already had.
    for (auto& [ownerId, list] : targets)
        for (auto& target : list)
            if (const auto index = getParameterIndex (target.parameterId); index >= 0)
                target.parameterIndex = index;

    rebuildRoutingSnapshot();
}

void ModulationMatrix::reset()
{
    const juce::ScopedLock sl (lock);

    // Each source's running state and each history ring go back to zero under the lock.
    for (auto& source : sources)
        source->reset();

    for (auto& [sourceId, ring] : historyRings)
        ring->clear();

    freeRunningBeats = 0.0;
    lastPpqPosition = -1.0;
    wasPlaying = false;
}

void ModulationMatrix::clearOffsetTable() noexcept
{
    for (auto& half : offsetTable)
        for (auto& row : half)
            for (auto& cell : row)
                cell.store (0.0f, std::memory_order_relaxed);

    for (auto& mask : activeRowMasks)
        mask.store (0, std::memory_order_relaxed);
}

bool ModulationMatrix::isParameterModulated (const juce::String& parameterId)
{
    const juce::ScopedLock sl (lock);

    for (const auto& [ownerId, list] : targets)
    {
        const auto owner = getModulator (ownerId);

        // Targets owned by disabled sources are ignored, so a parameter routed only from disabled
        // sources reports as unmodulated.
        if (owner == nullptr || ! owner->isEnabled())
            continue;

        for (const auto& target : list)
            if (target.parameterId == parameterId)
                return true;
    }

    return false;
}

std::vector<float> ModulationMatrix::getHistory (int modulatorId, int numSamples)
{
    const juce::ScopedLock sl (lock);

    const auto entry = historyRings.find (modulatorId);

    if (entry == historyRings.end() || entry->second == nullptr || numSamples <= 0)
        return {};

    const auto& ring = *entry->second;
    // At most historyLength values are returned. They are read from count slots before
    // writePosition up to the slot before it, oldest first, and the mask folds negative positions
    // back into the ring.
    const auto count = std::min (historyLength, numSamples);
    const auto writePosition = ring.writePosition.load (std::memory_order_relaxed);

    std::vector<float> history ((size_t) count);

    for (int j = 0; j < count; ++j)
        history[(size_t) j] = ring.samples[(size_t) ((writePosition - count + j) & historyMask)].load (std::memory_order_relaxed);

    return history;
}
