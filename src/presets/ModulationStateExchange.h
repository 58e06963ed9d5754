#pragma once

#include <juce_data_structures/juce_data_structures.h>

class ModulationMatrix;

/**
    The one place where grid presets reach into the modulation matrix's saved form, the
    "Modulators" tree. Message thread; the matrix takes its own lock.
*/
struct ModulationStateExchange
{
    /** Appends the matrix's "Modulators" tree to parent. */
    static void appendModulationState (ModulationMatrix& matrix, juce::ValueTree& parent);

    /** Replaces the matrix's whole model with the "Modulators" child of parent; a parent without
        one leaves the matrix with no modulators. */
    static void replaceModulationState (ModulationMatrix& matrix, const juce::ValueTree& parent);
};
