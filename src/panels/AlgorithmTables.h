#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nuvex
{
/** The display vocabulary of the waveshaper algorithms: names, one-line descriptions and the
    algorithm combo box's menu. Codes are category << 8 | index; code 1535 is Bypass, which has a
    name and a description but no menu item. These texts are the interface's own and are not
    derived from the DSP catalogue. Message thread. */

/** The algorithm's display name; "Algorithm <code>" for a code that has none. */
juce::String getAlgorithmName (int code);

/** The algorithm's one-line description (UTF-8); "" for a code that has none. */
const char* getAlgorithmDescription (int code);

/** Clears the box and fills it with one submenu per category ("Wavefold →" ... "Digital →"),
    each item's id the code plus 1. */
void populateAlgorithmCombo (juce::ComboBox& combo);
} // namespace Nuvex
