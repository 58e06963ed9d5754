#pragma once

#include <juce_graphics/juce_graphics.h>

/** Coordinate mappings of the grid view, shared by its drawing and its pointer handling.

    Three spaces meet here: the frame's unit square (group positions, the grid cursor), the
    diamond coordinates (u, v) with |u| + |v| <= 1 (the XY control points), and component
    pixels. Design units times the view scale give pixels. */
namespace GridView
{
/** Fraction of the frame extent the drawn square takes. */
constexpr float frameExtentFactor = 0.9372f;
/** Half-diagonal of the owner's frame (side 475 turned into a diamond), design units. */
constexpr float diamondHalfDiagonal = 335.8757f;
/** Centre used for diamond coordinates before the owner's layout has set the frame. */
constexpr float defaultCentre = 400.0f;

/** Where the grid frame sits: centre and extent in design units, rotation in radians, the view
    scale (pixels per design unit), and whether the owner's layout has set it. */
struct Frame
{
    juce::Point<float> centre { defaultCentre, defaultCentre };
    float size = 760.0f;
    float rotation = 0.0f;
    bool valid = false;
    float scale = 1.0f;
};

/** A point of the frame's unit square in component pixels. */
juce::Point<float> framePoint (const Frame& frame, juce::Point<float> unitPoint);

/** The centre of the diamond coordinates in pixels: the frame centre once the frame is valid,
    else (400, 400) design units. */
juce::Point<float> diamondCentre (const Frame& frame);

/** A pointer position (pixels) in diamond coordinates; a point outside the diamond is pulled
    back onto its edge along the ray from the centre. (0, 0) when the scale is not positive. */
juce::Point<float> pointerToDiamond (const Frame& frame, juce::Point<float> pointer);

/** Diamond coordinates placed in pixels on the screen axes (control point and drive points). */
juce::Point<float> diamondToScreen (const Frame& frame, juce::Point<float> diamond);

/** Normalised (fx, fy) to diamond coordinates: (fy - fx, 1 - fx - fy). */
juce::Point<float> toDiamond (float fx, float fy);

/** Diamond coordinates to normalised (fx, fy), each limited to 0..1; the inverse of toDiamond. */
juce::Point<float> fromDiamond (float u, float v);

/** The unit-square point of the grid cursor's diamond: the cursor mirrored through the centre. */
juce::Point<float> blendDiamondUnitPoint (juce::Point<float> blendPoint);

/** A node dragged to diamond coordinates (u, v), back in the frame's unit square, each axis
    limited to 0..1. */
juce::Point<float> nodePositionFromDiamond (juce::Point<float> diamond, float frameRotation);
} // namespace GridView
