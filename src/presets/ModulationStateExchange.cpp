#include "presets/ModulationStateExchange.h"

#include "modulation/ModulationMatrix.h"

// The matrix does not save or load its model yet. Until it does, grid presets capture no
// modulation and applying one leaves the matrix as it is.

void ModulationStateExchange::appendModulationState (ModulationMatrix&, juce::ValueTree&)
{
}

void ModulationStateExchange::replaceModulationState (ModulationMatrix&, const juce::ValueTree&)
{
}
