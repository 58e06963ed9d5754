/*
 * Converts layout design units to pixels with the shared uiScale, and derives border widths and
 * corner radii from it. Until the layout writes uiScale, every helper works at scale 1.
 */
#include "editor/UiScale.h"

#include <cmath>

namespace Nuvex
{
float uiScale = 1.0f;

float& layoutScale()
{
    static float scale = 1.0f;
    return scale;
}

juce::Rectangle<int> scaledBounds (float x, float y, float w, float h)
{
    const auto edge = [] (float designUnits)
    { return (int) std::floor (designUnits * uiScale + 0.5f); };
    const int left = edge (x);
    const int top = edge (y);
    // Edges are rounded, not sizes. At scale 1.5, x 1 and w 1 give left 2 and right edge(2) = 3,
    // so width 1. A neighbour at x 2 starts at pixel 3, with no gap or overlap.
    return { left, top, edge (x + w) - left, edge (y + h) - top };
}

void setBoundsAsTranslation (juce::Component& component, juce::Rectangle<float> area)
{
    component.setBounds (0, 0, (int) area.getWidth(), (int) area.getHeight());
    component.setTransform (juce::AffineTransform::translation (area.getX(), area.getY()));
}

int borderThickness()
{
    if (! std::isfinite (uiScale))
        return 1;
    // Scale 1.5 gives round(4.5) = 5 pixels.
    return (int) juce::jlimit (1.0f, 8.0f, std::round (3.0f * uiScale));
}

float scaledCornerRadius (float designUnits)
{
    const float radius = designUnits * uiScale;
    return std::isfinite (radius) ? juce::jmax (radius, 1.0f) : 1.0f;
}
} // namespace Nuvex
