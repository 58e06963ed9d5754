#pragma once

#include "ui/UiScale.h"

namespace Nuvex
{
/** The rectangle most of the look-and-feel draws in: a component's bounds inset by half the
    border thickness, with the shared corner radius. */
struct InsetBox
{
    float thickness;
    float half;
    float innerWidth;
    float innerHeight;
    float cornerRadius;

    juce::Rectangle<float> area() const { return { half, half, innerWidth, innerHeight }; }
};

inline InsetBox insetBoxFor (float scale, int width, int height)
{
    const auto thickness = (float) borderThickness (scale);
    return { thickness, thickness * 0.5f, juce::jmax ((float) width - thickness, 0.0f), juce::jmax ((float) height - thickness, 0.0f), scaledCornerRadius (scale, 4.0f) };
}
} // namespace Nuvex
