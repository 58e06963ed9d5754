#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace NuvexPictures
{
/** One picture the generator writes: its file name, its pixel size and how it is drawn (false
    when the drawing failed a check of its own). */
struct Picture
{
    const char* fileName;
    int width;
    int height;
    std::function<bool (juce::Image&)> draw;
};

/** Every picture of the editor, in the order they are written; the names on the backgrounds are
    drawn in nameFace. */
std::vector<Picture> allPictures (juce::Typeface::Ptr nameFace);

/** The view's unshifted hue (195 degrees) as a colour of the given saturation and brightness. */
juce::Colour baseHue (float saturation, float brightness, float alpha = 1.0f);

void drawFalloff (juce::Image& image);
/** The five buttons of a panel lit at lightLevel (1 fully); with icons, each carries its view
    button's icon, dark on the lit face. */
void drawButtonPanel (juce::Image& image, float lightLevel, bool withIcons);
/** A knob's 101 frames, row by row, the value falling from 1 (frame 0) to 0 (frame 100); the
    arc's gap faces openingAngle. */
void drawKnobStrip (juce::Image& image, int frameSize, float openingAngle);
/** The backdrop with the grid view's unlit view buttons and the names of its controls; false
    when a name would not stand out from what lies under it. */
bool drawBackground (juce::Image& image, juce::Rectangle<int> viewArea, juce::Rectangle<int> shelfArea, const juce::Typeface::Ptr& nameFace);
void drawCombAtlas (juce::Image& image);

// The parts the button panels and the backgrounds share (ButtonArt.cpp).

/** The dark plate that carries five buttons, a capsule from the first centre to the last. */
void drawButtonPlate (juce::Graphics& g, juce::Point<float> firstCentre, juce::Point<float> lastCentre);
/** View button i's icon (oscilloscope, vectorscope, contours, points, layout) around a button
    centre. The centre itself stays clear, so a button's middle shows its face. */
void drawButtonIcon (juce::Graphics& g, int viewButton, juce::Point<float> centre, juce::Colour colour);
/** An unlit button: a dark socket with a rim and its icon in a light grey. */
void drawUnlitViewButton (juce::Graphics& g, int viewButton, juce::Point<float> centre);

/** The WCAG contrast ratio of two opaque colours (1 to 21). */
float contrastRatio (juce::Colour a, juce::Colour b);
/** The names of the grid view's knobs and group buttons, at their places in a view whose top
    left is viewOrigin; false when one would read at less than 4.5:1 against the brightest pixel
    under it. */
bool drawControlNames (juce::Image& image, juce::Point<int> viewOrigin, const juce::Typeface::Ptr& face);
} // namespace NuvexPictures
