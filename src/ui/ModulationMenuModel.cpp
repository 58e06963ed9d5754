/*
 * Builds the entries of a slider's modulation menu from a ModulationMatrix and applies a chosen
 * entry back to it. buildItems reads every source under the matrix lock. It gives each source an
 * item id offset by firstItemId, a display name, and a tick when it already routes to the
 * parameter. toggleRoute subtracts that same offset, then takes the lock and either removes the
 * first matching route or adds one at newRouteDepth, so it expects the ids that buildItems
 * produced.
 */
#include "ui/ModulationMenuModel.h"

#include <map>

namespace Nuvex::ModulationMenuModel
{
juce::String kindLabel (int modulatorType)
{
    using namespace Modulation::ModulatorType;
    // Any type not listed here falls to the generic "Modulator" label.
    switch (modulatorType)
    {
        case wave:
            return "LFO";
        case noise:
            return "Noise";
        case envelope:
            return "Audio";
        case adhsr:
            return "ADSR";
        case note:
            return "MIDI";
        default:
            return "Modulator";
    }
}

namespace
{
    bool routesTo (const std::vector<ModulationTarget>& targets, const juce::String& parameterId)
    {
        for (const auto& target : targets)
            if (target.parameterId == parameterId)
                return true;
        return false;
    }
} // namespace

std::vector<Item> buildItems (ModulationMatrix& matrix, const juce::String& parameterId)
{
    // One lock over the whole listing, so names, kinds and targets belong to the same moment.
    const juce::ScopedLock lock (matrix.getLock());

    std::vector<Item> items;
    // Per-kind counters are keyed by type and incremented before use, so the first of a kind is 1.
    // Named sources still advance their kind's count: an LFO named "Slow" followed by an unnamed
    // LFO shows "Slow" and "LFO 2".
    std::map<int, int> countPerKind;
    for (const auto modulatorId : matrix.getModulatorIds())
    {
        const auto source = matrix.getModulator (modulatorId);
        // An id with no modulator is skipped before its kind is counted, so it leaves no gap in
        // the numbering.
        if (source == nullptr)
            continue;

        const auto type = source->getType();
        const auto numberInKind = ++countPerKind[type];

        Item item;
        // For example, modulator 3 becomes item 103; toggleRoute subtracts the same offset.
        item.itemId = modulatorId + firstItemId;
        item.text = matrix.getModulatorName (modulatorId);
        if (item.text.isEmpty())
            item.text = kindLabel (type) + " " + juce::String (numberInKind);

        item.ticked = routesTo (matrix.getTargets (modulatorId), parameterId);
        if (item.ticked)
            item.text << " (Remove)";

        items.push_back (item);
    }
    return items;
}

void toggleRoute (ModulationMatrix& matrix, const juce::String& parameterId, int itemId)
{
    // A dismissed menu's 0 and any id under firstItemId return before the lock is taken.
    if (itemId < firstItemId || parameterId.isEmpty())
        return;

    const auto modulatorId = itemId - firstItemId;
    const juce::ScopedLock lock (matrix.getLock());
    if (matrix.getModulator (modulatorId) == nullptr)
        return;

    // Only the first target with this parameter id is removed; any further duplicates stay routed.
    const auto targets = matrix.getTargets (modulatorId);
    for (size_t index = 0; index < targets.size(); ++index)
    {
        if (targets[index].parameterId == parameterId)
        {
            matrix.removeTarget (modulatorId, (int) index);
            return;
        }
    }

    matrix.addTarget (modulatorId, parameterId, newRouteDepth); // a refusal (33rd target) is silent
}
} // namespace Nuvex::ModulationMenuModel
