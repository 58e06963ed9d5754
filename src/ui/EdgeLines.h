#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Nuvex
{
/** The edges of the editor's dark boxes: a dark line along the top and a light one along the
    bottom, both inside the area, `thickness` high and rounded as the box. */
inline void drawEdgeLines (juce::Graphics& g, juce::Rectangle<float> area, float thickness, float cornerRadius)
{
    g.setColour (juce::Colour (0x30000000));
    g.fillRoundedRectangle (area.withHeight (thickness), cornerRadius);
    g.setColour (juce::Colour (0x15ffffff));
    g.fillRoundedRectangle (area.withY (area.getBottom() - thickness).withHeight (thickness), cornerRadius);
}
} // namespace Nuvex
