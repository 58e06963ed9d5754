#pragma once

#include "gridview/GridViewLayout.h"
#include "gridview/GridViewMapping.h"

/** What lies under a point of the grid view, in component pixels. */
namespace GridView
{
/** The view button under the point, judged in pixels of the panel picture (within 18 of a
    button centre), or -1. The panel's right and bottom edges are outside. */
int hitTestViewButtons (const ButtonPanel& panel, juce::Point<float> point);

/** The group button whose square's centre is within half the square's side, or -1. */
int hitTestGroupButtons (const ButtonPanel& panel, juce::Point<float> point);

/** Barycentric test; a degenerate triangle (determinant below 1e-6) contains nothing. */
bool triangleContains (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Point<float> point);

/** Whether the point lies in the knob's hit shape (triangle, quadrilateral or bounds). */
bool knobContains (const KnobSlot& knob, juce::Point<float> point);

/** The first knob (0..5) whose hit shape holds the point, or -1. */
int hitTestKnobs (const std::array<KnobSlot, numKnobs>& knobs, juce::Point<float> point);

/** Press radius around a group node, and around the grid cursor's diamond, in design units. */
constexpr float groupNodeHitRadius = 20.0f;
constexpr float blendPointHitRadius = 40.0f;

/** Whether the point is within 20 design units of an enabled node placed on a valid frame. */
bool groupNodeContains (const Frame& frame, const GroupNode& node, juce::Point<float> point);

/** Whether the point is within 40 design units of the grid cursor's diamond on a valid frame.
    blendPoint is the cursor ("gridX", "gridY"). */
bool blendPointContains (const Frame& frame, juce::Point<float> blendPoint, juce::Point<float> point);

/** The press test of the XY control point: pointer and point in diamond coordinates, within
    controlPointSize x 1.25 / (viewWidth / 2). A view that has no width yet hits nothing. */
bool controlPointPressContains (juce::Point<float> pointerDiamond, juce::Point<float> controlPoint, float controlPointSize, float viewWidth);
} // namespace GridView
