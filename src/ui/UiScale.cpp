/*
 * Converts design units to pixels: uiScaleOf walks up the parent chain to the first UiScaleSource,
 * and the other helpers turn that scale into bounds, border widths and corner radii.
 */
#include "ui/UiScale.h"

#include <cmath>

namespace Nuvex
{
float uiScaleOf (const juce::Component& component, float fallback) noexcept
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (auto* source = dynamic_cast<const UiScaleSource*> (c))
            return source->getUiScale();
    return fallback;
}

juce::Rectangle<int> scaledBounds (float scale, float x, float y, float w, float h)
{
    const auto edge = [scale] (float designUnits)
    { return (int) std::floor (designUnits * scale + 0.5f); };
    const int left = edge (x);
    const int top = edge (y);
    // At scale 1.5, x 1 and w 1 give left 2 and right 3, and a neighbour starting at x 2 also
    // starts at pixel 3.
    return { left, top, edge (x + w) - left, edge (y + h) - top };
}

void setBoundsAsTranslation (juce::Component& component, juce::Rectangle<float> area)
{
    component.setBounds (0, 0, (int) area.getWidth(), (int) area.getHeight());
    component.setTransform (juce::AffineTransform::translation (area.getX(), area.getY()));
}

int borderThickness (float scale)
{
    // A NaN or infinite scale gets 1 pixel instead of reaching the round, clamp and cast.
    if (! std::isfinite (scale))
        return 1;
    return (int) juce::jlimit (1.0f, 8.0f, std::round (3.0f * scale));
}

float scaledCornerRadius (float scale, float designUnits)
{
    const float radius = designUnits * scale;
    return std::isfinite (radius) ? juce::jmax (radius, 1.0f) : 1.0f;
}
} // namespace Nuvex
