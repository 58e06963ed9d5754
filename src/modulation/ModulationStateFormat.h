#pragma once

#include <juce_data_structures/juce_data_structures.h>

class ModulationMatrix;

/**
    Writes the whole modulation set-up of a `ModulationMatrix` (sources with their kinds, settings,
    names and enabled flags, parameter targets with depths and depth modulators, meta targets) as
    one "Modulators" tree, and replaces the set-up with one read back from such a tree.

    The tree is a child of a tree the caller owns: the processor's saved parameter tree, or the
    "ModulationPreset" tree of a grid preset. Read back from XML every property is text, which
    gives the same model.

    A saved state is outside input: a load takes whatever the tree holds and always ends with a
    consistent matrix. The loaded model is built aside and swapped in whole under the matrix's
    lock, followed by a single routing rebuild, so the audio thread goes straight from the old
    routing to the new one.

    Editing threads only (message thread, the host's state thread); both operations hold the
    matrix's lock throughout.
*/
class ModulationStateFormat
{
public:
    /** Ids count additions, so no session gets near this; it keeps the id counter far from
        overflow. Saved ids above it are invalid. */
    static constexpr int maxLoadableModulatorId = 1 << 24;

    /** Appends a "Modulators" child describing the matrix to `parent` (nothing when `parent` is
        invalid). "Modulators" children that `parent` already has are left alone. */
    static void save (ModulationMatrix& matrix, juce::ValueTree& parent);

    /** The "Modulators" child a load reads: scanning from the last child back, the first one that
        has children, else the last one, else an invalid tree. */
    static juce::ValueTree findModulatorsTree (const juce::ValueTree& parent);

    /** Replaces the matrix's whole set-up with the one in `parent`'s "Modulators" child: the
        last such child that has children, else the last one. With none, or an empty one, the
        matrix is left without sources. Elements and links the matrix would refuse are skipped. */
    static void load (ModulationMatrix& matrix, const juce::ValueTree& parent);

private:
    struct LoadedModel;

    static void readSources (ModulationMatrix& matrix, const juce::ValueTree& modulators, LoadedModel& model);
    static void readTargets (ModulationMatrix& matrix, const juce::ValueTree& element, LoadedModel& model, int sourceId);
    static void readMetaTargets (const juce::ValueTree& element, LoadedModel& model, int sourceId);
    static void swapIn (ModulationMatrix& matrix, LoadedModel& model);
};
