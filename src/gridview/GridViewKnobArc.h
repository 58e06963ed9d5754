#pragma once

#include "gridview/GridViewPlacements.h"

#include <cmath>

/** How the knob strips draw a knob's arc, as plain numbers: the picture generator draws the arcs
    from them, and the tests look for the arcs at the same places in the drawn view.

    Lengths are fractions of a frame's side. Angles are radians clockwise from 12 o'clock with y
    down, as juce::Path arcs take them. */
namespace GridView
{
constexpr float knobArcPi = 3.14159265358979f;

/** The arc's centre line and the lit stroke's width. */
constexpr float knobArcRadius = 0.36f;
constexpr float knobArcThickness = 0.075f;

/** Three quarters of a turn; the quarter left open faces the strip's opening. */
constexpr float knobArcSweep = 1.5f * knobArcPi;

/** Where each strip's gap faces: up-left ("TL"), down-left ("BL"), left ("ML"). */
constexpr float topLeftStripOpening = -0.25f * knobArcPi;
constexpr float bottomLeftStripOpening = -0.75f * knobArcPi;
constexpr float middleLeftStripOpening = -0.5f * knobArcPi;

constexpr int knobStripFrames = 101;

/** The value (0..1) frame f of a strip shows. The strips run from full to empty: the editor's
    knobs pick their frames in reverse order, frame 100 at the minimum and frame 0 at the
    maximum, so the shown arc grows with the value. */
constexpr float knobStripValue (int frame)
{
    return 1.0f - (float) frame / (float) (knobStripFrames - 1);
}

/** The angle where the arc of a value (0..1) ends; it starts at the value 0's angle. */
constexpr float knobArcAngle (float opening, float value)
{
    return opening + 0.5f * (2.0f * knobArcPi - knobArcSweep) + knobArcSweep * value;
}

/** The point of the arc's centre line at a value (0..1), for a frame of the given side centred
    on (centreX, centreY). */
inline DesignPoint knobArcPoint (float centreX, float centreY, float side, float opening, float value)
{
    const auto angle = knobArcAngle (opening, value);
    const auto radius = knobArcRadius * side;
    return { centreX + radius * std::sin (angle), centreY - radius * std::cos (angle) };
}
} // namespace GridView
