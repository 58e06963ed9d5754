#pragma once

#include "modulation/ModulationMatrix.h"

#include <vector>

/** What the modulated slider's modulation menu lists and what a chosen item does, on the
    matrix alone: no menu, no window. Message thread; both take the matrix's lock. */
namespace Nuvex::ModulationMenuModel
{
/** Item ids are the modulator id plus this; lower ids (0 for a dismissed menu) do nothing. */
constexpr int firstItemId = 100;

struct Item
{
    int itemId = 0;
    juce::String text;
    bool ticked = false; // the source already drives the parameter
};

/** The label of an unnamed source of a kind: "LFO", "Noise", "Audio", "ADSR", "MIDI". */
juce::String kindLabel (int modulatorType);

/** One item per existing source in id order: its name, or the kind's label and its count
    within that kind ("LFO 2"); " (Remove)" and a tick when it already drives `parameterId`. */
std::vector<Item> buildItems (ModulationMatrix& matrix, const juce::String& parameterId);

/** Removes the chosen source's first route to `parameterId`, or adds one of depth 0.5. Ids below
    `firstItemId` and ids of sources that no longer exist do nothing; a refused route is silent. */
void toggleRoute (ModulationMatrix& matrix, const juce::String& parameterId, int itemId);

/** Depth of a route made from the menu. */
constexpr float newRouteDepth = 0.5f;
} // namespace Nuvex::ModulationMenuModel
