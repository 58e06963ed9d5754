#pragma once

#include "gridview/GridViewMapping.h"
#include "gridview/GridViewRecords.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>
#include <vector>

/** The arithmetic of the grid view's frame: uniforms, texture windows, placements and the
    frame-space shapes, apart from any GL call so tests take them without a context.

    Quad space is (x, y, width, height) in fractions of the view, y down. Frame space is physical
    pixels of the square frame viewport, y down. */
namespace GridView
{
/** A texture window (u0, v0, u1, v1); v counts from the picture's top row. */
using TextureWindow = std::array<float, 4>;

/** The composite's uHueShift: how far the shown hue is from the pictures' own hue, wrapped once
    into -0.5..0.5. */
float hueShiftUniform (float hue);

/** Seconds the animation moves on at a frame: 0 for the first frame (no previous time), else the
    elapsed time capped at 0.1 s (and never negative). */
float frameTimeStep (juce::int64 previousMilliseconds, juce::int64 nowMilliseconds);

/** Which frame of a strip a knob shows. */
struct KnobFrame
{
    int frame = 0;
    int column = 0;
    int row = 0;
    TextureWindow uv {}; // horizontal pair swapped for a mirrored knob
};

/** The frame for the knob's value, or nothing when the knob cannot be drawn: an empty or
    inverted range, a strip without frames or with frames larger than the picture. */
std::optional<KnobFrame> knobFrame (const KnobSlot& knob, const TextureSlot& strip);

/** A rectangle in component pixels as quad-space bounds of a w x h view. */
std::array<float, 4> quadBounds (juce::Rectangle<float> area, float w, float h);

/** The background picture's window: a centred cover crop, or the picture's top part (0, 0, 1,
    width / height) when cover cropping is off. Full window for a degenerate size. */
TextureWindow backgroundWindow (int imageWidth, int imageHeight, float viewWidth, float viewHeight, bool coverCrop);

/** Top-left corner of the hover label's picture: right of the anchor and centred on it
    vertically (boxHeight), pulled in at the right and bottom and never within 5 px of an edge. */
juce::Point<float> labelPosition (juce::Point<float> anchor, float boxHeight, float pictureWidth, float pictureHeight, float viewWidth, float viewHeight);

/** A scissor box (x, y from the bottom, width, height in physical pixels) for a rectangle in
    component pixels; the factor is the drawing target's height over the view's height. */
juce::Rectangle<int> scissorBox (juce::Rectangle<float> area, float viewHeight, int targetHeight);

/** Whether view button 0..4 (Oscilloscope, Vectorscope, Contours, Points, Shelf) is lit. */
bool viewButtonActive (int button, int scopeMode, bool showContours, bool showPoints, bool shelfOn);

/** How a group button is recoloured. */
struct GroupButtonLook
{
    bool onTexture = false; // the ON picture, else the HALF one
    float hue = 0.0f;
    float saturation = 0.0f;
    float lumMult = 1.0f;
};

/** Button 0..3 from its group's state, 4 (Morph) from the blend colour. */
GroupButtonLook groupButtonLook (int button, const GroupNode& group, int soloGroup, int shownGroup, juce::Colour blendColor);

/** A group seen through a solo: the soloed group and every group without a solo at full weight. */
inline bool atFullWeight (int group, int soloGroup) { return soloGroup == -1 || soloGroup == group; }

/** The column-major transform of frame space (square viewport of side pw) to clip space. */
std::array<float, 16> frameTransform (float viewportSide);

/** The frame with its lengths in physical pixels (q = viewScale x rendering scale). */
Frame physicalFrame (const Frame& frame, float renderingScale);

/** The frame mask as a triangle fan (x, y pairs): the frame's square turned by its rotation with
    corners rounded by arcs of 8 segments. */
std::vector<float> frameMaskFan (const Frame& physical);

/** A disc as a triangle fan: the centre and 49 rim points (48 segments). */
std::vector<float> discFan (juce::Point<float> centre, float radius);

/** A square of the given half-size turned by an angle, as a 4-vertex triangle strip. */
std::vector<float> turnedSquareStrip (juce::Point<float> centre, float halfSize, float angle);

/** One light of the glow and falloff passes, in frame space. */
struct LightEntry
{
    juce::Point<float> centre;
    float radius = 0.0f;
    juce::Colour colour;
    bool fullWeight = true;
};

/** The lights of the enabled groups (at their modulated positions) and of the grid cursor (its
    modulated point, mirrored), at most five. */
std::vector<LightEntry> lightEntries (const Frame& physical, const std::array<GroupNode, 4>& groups, const std::array<juce::Point<float>, 4>& groupPositions, bool showGroupNodes, juce::Point<float> modulatedBlendPoint, juce::Colour blendColor, bool showBlendPoint, int soloGroup);

/** The falloff quad (x, y, u, v per vertex, triangle strip): the picture's size times q centred
    on the frame, inset by 2 q, texture window inset by 2 texels. */
std::vector<float> falloffQuad (const Frame& physical, int textureWidth, int textureHeight);

/** The contour diamond: triangles (top, right, bottom) and (top, bottom, left). */
std::vector<float> contourDiamond (const Frame& physical);
} // namespace GridView
