#pragma once

#include <juce_core/juce_core.h>

namespace Nuvex
{
/** Short value texts of sliders and value boxes, chosen by a small display type:
    0, 1 percent-like x100; 2 bias (/2.5); 3 plain; 4 percent; 5 linear gain in dB; 6 dB;
    7 Hz; anything else two decimals. */
juce::String formatValueText (int displayType, float value);

/** The same, chosen by the key a page gives its slider (compared case-sensitively); unknown
    keys give two decimals. */
juce::String formatSliderValueText (const juce::String& key, float value);
} // namespace Nuvex
