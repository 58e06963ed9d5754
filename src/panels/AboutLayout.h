#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Nuvex
{
/** Where everything of the About panel goes for a panel of W x H pixels at scale s. Below the
    maker comes one row that says where the user's presets are kept, then a separator and the
    platform line. */
struct AboutMetrics
{
    juce::Rectangle<int> card, content;
    juce::Rectangle<int> title, version, description, maker, presets, platform;
    juce::Rectangle<int> separators[2];
    juce::Rectangle<int> closeButton;
    float titleSize = 48.0f, versionSize = 24.0f, descriptionSize = 22.0f, makerSize = 26.0f, presetsSize = 20.0f, platformSize = 20.0f;
    float cornerRadius = 7.0f;
    float lineThickness = 1.0f;
};

AboutMetrics computeAboutMetrics (int width, int height, float scale);
} // namespace Nuvex
