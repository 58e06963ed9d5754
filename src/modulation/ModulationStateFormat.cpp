/*
 * Serialises a `ModulationMatrix` to a `juce::ValueTree` and rebuilds it from one. `save` walks
 * the matrix's parallel source and id vectors under its lock and writes one element per non-null
 * source, with its targets and meta targets. `load` fills a `LoadedModel` in two passes: first
 * sources with their parameter targets, then meta targets once every id is known. It then clears
 * depth-modulator links to ids that never loaded and swaps the result into the matrix before one
 * routing rebuild. Missing or malformed values fall back to the defaults below instead of failing
 * the load.
 */
#include "modulation/ModulationStateFormat.h"

#include "modulation/ModulationMatrix.h"

#include <algorithm>
#include <cmath>

using Modulation::ModulationSource;

namespace
{
// Element types and property keys of the saved tree: saved states and presets depend on them.
const juce::Identifier modulatorsType { "Modulators" };
const juce::Identifier modulatorType { "Modulator" };
const juce::Identifier targetsType { "Targets" };
const juce::Identifier targetType { "Target" };
const juce::Identifier metaTargetsType { "MetaTargets" };
const juce::Identifier metaTargetType { "MetaTarget" };

const juce::Identifier idKey { "ID" };
const juce::Identifier typeKey { "Type" };
const juce::Identifier enabledKey { "Enabled" };
const juce::Identifier nameKey { "Name" };
const juce::Identifier parameterIdKey { "ParameterID" };
const juce::Identifier depthKey { "Depth" };
const juce::Identifier depthModIdKey { "DepthModID" };
const juce::Identifier depthModAmountKey { "DepthModAmount" };
const juce::Identifier targetModIdKey { "TargetModID" };
const juce::Identifier paramNameKey { "ParamName" };

// What a missing property reads as.
constexpr int missingId = -1;
constexpr int defaultType = Modulation::ModulatorType::wave;
constexpr bool defaultEnabled = true;
constexpr float defaultDepth = 0.5f;
constexpr float defaultDepthModAmount = 1.0f;

/** Missing, unreadable and non-finite numbers all give the default. */
int readInt (const juce::ValueTree& element, const juce::Identifier& key, int defaultValue)
{
    return ModulationSource::readSavedInt (element.getProperty (key)).value_or (defaultValue);
}

float readFloat (const juce::ValueTree& element, const juce::Identifier& key, float defaultValue)
{
    return ModulationSource::readSavedFloat (element.getProperty (key)).value_or (defaultValue);
}

/** A number reads as its digits, except a non-finite real, which JUCE cannot turn into text
    safely: that reads as nothing. */
juce::String readText (const juce::ValueTree& element, const juce::Identifier& key)
{
    const auto value = element.getProperty (key);

    // Only real-valued properties can be non-finite; ints and strings, including everything read
    // back from XML, go straight through `toString`.
    if (value.isDouble() && ! std::isfinite ((double) value))
        return {};

    return value.toString();
}

juce::ValueTree lastUsableModulatorsChild (const juce::ValueTree& parent)
{
    juce::ValueTree lastOfType;

    // Scans backwards, so the highest-indexed "Modulators" child with children wins. With
    // [Modulators(with children), X, Modulators(empty)] the first child is returned. With
    // [Modulators(empty), Modulators(empty)] the second is returned. With no "Modulators" child
    // the result stays an invalid tree.
    for (int i = parent.getNumChildren(); --i >= 0;)
    {
        const auto child = parent.getChild (i);

        if (! child.hasType (modulatorsType))
            continue;

        if (child.getNumChildren() > 0)
            return child;

        if (! lastOfType.isValid())
            lastOfType = child;
    }

    return lastOfType;
}

juce::ValueTree writeTargets (const std::vector<ModulationTarget>& list)
{
    juce::ValueTree targetsElement (targetsType);

    for (const auto& target : list)
    {
        juce::ValueTree element (targetType);
        element.setProperty (parameterIdKey, target.parameterId, nullptr);
        element.setProperty (depthKey, (double) target.depth, nullptr);

        // The depth-modulator pair is written only for a real link; on load its absence reads as
        // no link, so an amount is never stored without an id.
        if (target.depthModulatorId >= 0)
        {
            element.setProperty (depthModIdKey, target.depthModulatorId, nullptr);
            element.setProperty (depthModAmountKey, (double) target.depthModAmount, nullptr);
        }

        targetsElement.appendChild (element, nullptr);
    }

    return targetsElement;
}

juce::ValueTree writeMetaTargets (const std::vector<MetaTarget>& list)
{
    juce::ValueTree metaTargetsElement (metaTargetsType);

    for (const auto& metaTarget : list)
    {
        juce::ValueTree element (metaTargetType);
        element.setProperty (targetModIdKey, metaTarget.targetModulatorId, nullptr);
        element.setProperty (paramNameKey, metaTarget.parameterName, nullptr);
        element.setProperty (depthKey, (double) metaTarget.depth, nullptr);
        metaTargetsElement.appendChild (element, nullptr);
    }

    return metaTargetsElement;
}
} // namespace

//==============================================================================
/** The model being loaded, with the matrix's own limits applied as it grows. */
struct ModulationStateFormat::LoadedModel
{
    std::vector<std::shared_ptr<ModulationSource>> sources;
    // Index i of `sources`, `ids` and `elements` always describes the same source, because
    // `readSources` pushes all three together.
    std::vector<int> ids; // parallel to sources
    // Kept so the second pass can read each source's meta targets from the element it came from.
    std::vector<juce::ValueTree> elements; // parallel to sources: where each was read from
    // One past the highest valid id seen, including ids whose source could not be created.
    int nextId = 0;
    std::map<int, juce::String> names;
    std::map<int, std::vector<ModulationTarget>> targets;
    std::map<int, std::vector<MetaTarget>> metaTargets;
    // Each loaded source gets a fresh ring; no history carries over from the matrix being
    // replaced.
    std::map<int, std::shared_ptr<ModulationMatrix::HistoryRing>> historyRings;

    bool hasSource (int sourceId) const
    {
        return std::find (ids.begin(), ids.end(), sourceId) != ids.end();
    }

    std::shared_ptr<ModulationSource> findSource (int sourceId) const
    {
        const auto position = std::find (ids.begin(), ids.end(), sourceId);
        return position != ids.end() ? sources[(size_t) std::distance (ids.begin(), position)] : nullptr;
    }

    /** The checks of ModulationMatrix::addMetaTarget, without its rebuild. */
    bool addMetaTarget (int sourceId, int targetModulatorId, const juce::String& parameterName, float depth)
    {
        // The per-source cap is checked first, so a full source refuses further links before any
        // lookup.
        if (const auto entry = metaTargets.find (sourceId);
            entry != metaTargets.end() && (int) entry->second.size() >= ModulationMatrix::maxMetaTargetsPerSource)
            return false;

        const auto target = findSource (targetModulatorId);

        // The owning source must have loaded, and the target source must list the parameter name
        // among its modulatable parameters.
        if (! hasSource (sourceId) || target == nullptr || ! target->getModulatableParameters().contains (parameterName))
            return false;

        // Links are tested against those already accepted, in element order, so which link of a
        // saved cycle survives depends on that order.
        if (ModulationMatrix::wouldCreateCycle (targets, metaTargets, sourceId, targetModulatorId))
            return false;

        metaTargets[sourceId].push_back ({ targetModulatorId, parameterName, depth });
        return true;
    }

    /** A depth modulator that no loaded source is resolves to nothing; cleared here, so that a
        source added later under that id cannot take the link over. */
    void dropUnknownDepthModulators()
    {
        // Runs after every source is read, so only ids that truly failed to load are cleared.
        for (auto& [ownerId, list] : targets)
            for (auto& target : list)
                if (target.depthModulatorId >= 0 && ! hasSource (target.depthModulatorId))
                {
                    target.depthModulatorId = -1;
                    // Resetting the amount as well leaves the target exactly as if no link had
                    // been saved.
                    target.depthModAmount = defaultDepthModAmount;
                }
    }
};

//==============================================================================
void ModulationStateFormat::save (ModulationMatrix& matrix, juce::ValueTree& parent)
{
    // An invalid parent gets nothing, and the matrix is not locked.
    if (! parent.isValid())
        return;

    const juce::ScopedLock sl (matrix.getLock());

    juce::ValueTree modulators (modulatorsType);
    // Only indices present in both parallel vectors are written, and null sources are skipped
    // below.
    const auto numSources = std::min (matrix.sources.size(), matrix.modulatorIds.size());

    for (size_t i = 0; i < numSources; ++i)
    {
        const auto& source = matrix.sources[i];

        if (source == nullptr)
            continue;

        const auto sourceId = matrix.modulatorIds[i];

        juce::ValueTree element (modulatorType);
        element.setProperty (idKey, sourceId, nullptr);
        element.setProperty (typeKey, source->getType(), nullptr);
        element.setProperty (enabledKey, source->isEnabled(), nullptr);

        // Empty names are not written; on load a missing name simply leaves no entry.
        if (const auto name = matrix.modulatorNames.find (sourceId); name != matrix.modulatorNames.end() && name->second.isNotEmpty())
            element.setProperty (nameKey, name->second, nullptr);

        source->saveState (element);

        // A source with an entry gets a "Targets" element even when its list is empty, while meta
        // targets are written only when there are some.
        if (const auto entry = matrix.targets.find (sourceId); entry != matrix.targets.end())
            element.appendChild (writeTargets (entry->second), nullptr);

        if (const auto entry = matrix.metaTargets.find (sourceId); entry != matrix.metaTargets.end() && ! entry->second.empty())
            element.appendChild (writeMetaTargets (entry->second), nullptr);

        modulators.appendChild (element, nullptr);
    }

    parent.appendChild (modulators, nullptr);
}

void ModulationStateFormat::load (ModulationMatrix& matrix, const juce::ValueTree& parent)
{
    // The lock covers building the model as well as swapping it in, so no edit can land between
    // reading and replacing.
    const juce::ScopedLock sl (matrix.getLock());

    LoadedModel model;

    // Without a usable child the model stays empty with `nextId` 0, and the swap below then clears
    // the matrix.
    if (const auto modulators = findModulatorsTree (parent); modulators.isValid())
        readSources (matrix, modulators, model);

    // Clearing here uses the full set of loaded ids; doing it inside `readTargets` would drop
    // links to sources that appear later in the tree.
    model.dropUnknownDepthModulators();

    // Meta targets only once every source exists, so links to later sources load too.
    for (size_t i = 0; i < model.ids.size(); ++i)
        readMetaTargets (model.elements[i], model, model.ids[i]);

    swapIn (matrix, model);
}

void ModulationStateFormat::readSources (ModulationMatrix& matrix, const juce::ValueTree& modulators, LoadedModel& model)
{
    // Every child counts, whatever its type; elements that cannot be a source are skipped.
    for (const auto& element : modulators)
    {
        // A missing or unreadable id reads as -1 and is skipped; for duplicate ids the first
        // element wins.
        const auto savedId = readInt (element, idKey, missingId);

        if (savedId < 0 || savedId > maxLoadableModulatorId || model.hasSource (savedId))
            continue;

        // Creating the source would have used this id up, even when the creation then fails.
        model.nextId = std::max (model.nextId, savedId + 1);

        // The cap is checked after the id counter moves, so once `maxSources` sources are loaded,
        // an element with id 900 still raises `nextId` to 901.
        if ((int) model.sources.size() >= ModulationMatrix::maxSources)
            continue;

        const auto type = readInt (element, typeKey, defaultType);

        // An unknown type, or a matrix with no factory, skips the element, but its id has already
        // been counted.
        if (! Modulation::ModulatorType::isValid (type) || matrix.createSource == nullptr)
            continue;

        auto source = matrix.createSource (type, savedId);

        if (source == nullptr)
            continue;

        // The enabled flag and the name are set before `loadState`, which reads only the kind's
        // own settings from the same element.
        source->enabled = (bool) element.getProperty (enabledKey, defaultEnabled);

        if (const auto name = readText (element, nameKey); name.isNotEmpty())
            model.names[savedId] = name;

        source->loadState (element);

        model.sources.push_back (std::move (source));
        model.ids.push_back (savedId);
        model.elements.push_back (element);
        // Every loaded source gets a ring and a target list, even an empty one, so later lookups
        // by id always find an entry.
        model.historyRings[savedId] = std::make_shared<ModulationMatrix::HistoryRing>();
        model.targets[savedId] = {};

        // Parameter targets point at plugin parameters rather than at sources, so they can be read
        // in the first pass.
        readTargets (matrix, element, model, savedId);
    }
}

void ModulationStateFormat::readTargets (ModulationMatrix& matrix, const juce::ValueTree& element, LoadedModel& model, int sourceId)
{
    auto& list = model.targets[sourceId];

    for (const auto& targetElement : element.getChildWithName (targetsType))
    {
        // Targets beyond the per-source cap are dropped and the rest keep their saved order.
        if ((int) list.size() >= ModulationMatrix::maxTargetsPerSource)
            break;

        const auto parameterId = readText (targetElement, parameterIdKey);

        if (parameterId.isEmpty())
            continue;

        auto* parameter = matrix.parameters.getParameter (parameterId);

        // A parameter id the processor does not have is dropped rather than stored with a null
        // pointer.
        if (parameter == nullptr)
            continue;

        ModulationTarget target;
        target.parameterId = parameterId;
        target.depth = readFloat (targetElement, depthKey, defaultDepth);
        target.parameter = parameter;
        target.parameterIndex = matrix.getParameterIndex (parameterId);

        if (targetElement.hasProperty (depthModIdKey))
        {
            // A negative or unreadable depth-modulator id leaves the target unlinked, with the
            // default amount.
            if (const auto depthModulatorId = readInt (targetElement, depthModIdKey, missingId); depthModulatorId >= 0)
            {
                target.depthModulatorId = depthModulatorId;
                target.depthModAmount = readFloat (targetElement, depthModAmountKey, defaultDepthModAmount);
            }
        }

        list.push_back (std::move (target));
    }
}

void ModulationStateFormat::readMetaTargets (const juce::ValueTree& element, LoadedModel& model, int sourceId)
{
    for (const auto& metaElement : element.getChildWithName (metaTargetsType))
    {
        const auto targetModulatorId = readInt (metaElement, targetModIdKey, missingId);
        const auto parameterName = readText (metaElement, paramNameKey);

        // An unreadable target id reads as -1 and is skipped.
        if (targetModulatorId < 0 || parameterName.isEmpty())
            continue;

        // Links that `addMetaTarget` refuses are dropped without notice.
        model.addMetaTarget (sourceId, targetModulatorId, parameterName, readFloat (metaElement, depthKey, defaultDepth));
    }
}

void ModulationStateFormat::swapIn (ModulationMatrix& matrix, LoadedModel& model)
{
    // Caller holds the lock. The old model ends up in `model` and is released by the caller;
    // sources and rings that a routing snapshot still names live on until it is rebuilt.
    matrix.sources.swap (model.sources);
    matrix.modulatorIds.swap (model.ids);
    // Assigned rather than raised: after a load, ids continue from the loaded set. If the matrix
    // was at 50 and ids 0 and 3 load, the counter becomes 4.
    matrix.nextModulatorId = model.nextId;
    matrix.modulatorNames.swap (model.names);
    matrix.targets.swap (model.targets);
    matrix.metaTargets.swap (model.metaTargets);
    matrix.historyRings.swap (model.historyRings);
    // One rebuild after every container has been swapped, so no snapshot ever mixes old and new
    // state.
    matrix.rebuildRoutingSnapshot();
}

//==============================================================================
void ModulationMatrix::saveToValueTree (juce::ValueTree& parent)
{
    ModulationStateFormat::save (*this, parent);
}

void ModulationMatrix::loadFromValueTree (const juce::ValueTree& parent)
{
    ModulationStateFormat::load (*this, parent);
}

juce::ValueTree ModulationStateFormat::findModulatorsTree (const juce::ValueTree& parent)
{
    return lastUsableModulatorsChild (parent);
}
