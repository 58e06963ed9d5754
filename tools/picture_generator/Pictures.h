#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace NuvexPictures
{
/** One picture the generator writes: its file name, its pixel size and how it is drawn. */
struct Picture
{
    const char* fileName;
    int width;
    int height;
    std::function<void (juce::Image&)> draw;
};

/** Every picture of the editor, in the order they are written. */
std::vector<Picture> allPictures();

/** The view's unshifted hue (195 degrees) as a colour of the given saturation and brightness. */
juce::Colour baseHue (float saturation, float brightness, float alpha = 1.0f);

void drawFalloff (juce::Image& image);
void drawButtonPanel (juce::Image& image, float lightLevel);
void drawKnobStrip (juce::Image& image, int frameSize, float openingAngle);
void drawBackground (juce::Image& image, juce::Rectangle<int> viewArea, juce::Rectangle<int> shelfArea);
void drawCombAtlas (juce::Image& image);
} // namespace NuvexPictures
