#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Nuvex
{
/** Where a tooltip of the given text width and font height goes for a mouse at screenPosition:
    right of the mouse, flipped left when it would leave the parent, pulled up from the bottom,
    and never closer than 5 pixels to the parent's left or top edge (pixels, not scaled). */
juce::Rectangle<int> tooltipBoundsFor (float textWidth, float fontHeight, juce::Point<int> screenPosition, juce::Rectangle<int> parentArea);
} // namespace Nuvex
