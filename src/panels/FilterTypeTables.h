#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nuvex
{
/** The display vocabulary of the group filter's types. Item ids run 1..14, the filter-type
    parameter's choice index plus 1, as the parameter attachment maps them. Message thread. */

constexpr int filterTypeItemCount = 14;

/** The combo text of an item; "" outside 1..14. */
const char* getFilterTypeComboText (int itemId);

/** The tooltip description of an item (UTF-8); "" outside 1..14. */
const char* getFilterTypeDescription (int itemId);

/** The resonance control's label while the item is chosen: "RES", or "DEPTH" for the comb
    filter, the phaser and the ring modulator; "" outside 1..14. */
const char* getFilterResonanceLabel (int itemId);

/** Adds the 14 items in id order, with separators after Bypass, Notch and Formant U. */
void populateFilterTypeCombo (juce::ComboBox& combo);
} // namespace Nuvex
