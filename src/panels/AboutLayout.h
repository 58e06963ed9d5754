#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Nuvex
{
/** Where everything of the About panel goes for a panel of W x H pixels at scale s. */
struct AboutMetrics
{
    juce::Rectangle<int> card, content;
    juce::Rectangle<int> title, version, description, maker, platform;
    juce::Rectangle<int> separators[3];
    juce::Rectangle<int> webLink, mailLink, closeButton;
    float titleSize = 48.0f, versionSize = 24.0f, descriptionSize = 22.0f, makerSize = 26.0f, platformSize = 20.0f, linkSize = 22.0f;
    float cornerRadius = 7.0f;
    float lineThickness = 1.0f;
};

AboutMetrics computeAboutMetrics (int width, int height, float scale);
} // namespace Nuvex
