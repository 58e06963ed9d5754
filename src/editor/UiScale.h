#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nuvex
{
/** Pixels per design unit of the 800-unit frame: the editor's width / 800 (height / 800 in the
    wide layout). Written only by the editor's layout on the message thread; 1 before it. */
extern float uiScale;

/** The same scale for the few readers that keep their own copy; the layout writes both. */
float& layoutScale();

/** Design-unit rectangle to pixels, rounding each edge (not the size) so neighbours share edges. */
juce::Rectangle<int> scaledBounds (float x, float y, float w, float h);

/** Bounds at the origin with the given (truncated) size, placed by a translation so a
    fractional position survives. */
void setBoundsAsTranslation (juce::Component& component, juce::Rectangle<float> area);

/** Border thickness of frames, outlines and popup menus: round(3 x uiScale) kept in 1..8. */
int borderThickness();

/** A corner radius of the given design units in pixels, never below 1 pixel. */
float scaledCornerRadius (float designUnits);
} // namespace Nuvex
