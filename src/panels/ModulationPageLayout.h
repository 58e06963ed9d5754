#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Nuvex
{
/** Where the MOD page puts its columns, in design units (the page is 800 units wide). */
struct ModulationPageAreas
{
    juce::Rectangle<float> panel; // the rounded panel behind everything
    juce::Rectangle<float> modulatorHeader, modulatorViewport;
    juce::Rectangle<float> targetHeader, targetViewport;
    juce::Rectangle<float> graph, parameterPanel;
};

/** The panel's design height for a page of this pixel height at scale s: height / s - 12.
    Zero or less means there is nothing to lay out. */
float modulationPanelDesignHeight (float pageHeight, float scale);

/** The areas for a panel of design height H; heights that would turn negative are kept at 0. */
ModulationPageAreas modulationPageAreas (float designHeight);
} // namespace Nuvex
