#pragma once

#include <array>

/** The grid view's fragment formulas in plain C++, one for one with the GLSL texts: what a
    fragment comes out as for given inputs. Colours are 0..1 floats; results are not clamped
    beyond what the formulas clamp themselves (an 8-bit target clamps the rest). Positions are
    frame-space pixels. */
namespace ShaderReference
{
struct Rgb
{
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

struct Rgba
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct Point
{
    float x = 0.0f, y = 0.0f;
};

/** The hue-shift composite: the texel with its hue turned by shiftTurns at 70 % of its
    saturation, lightness kept; unchanged when not enabled or alpha <= 0.01. */
Rgba hueShift (Rgba texel, float shiftTurns, bool enabled);

/** The hue-target atlas: a premultiplied texel recoloured to the target hue and saturation at its
    own lightness times lumMult; transparent when alpha < 0.01. */
Rgba hueTarget (Rgba texel, float targetHue, float targetSat, float lumMult);

/** The glow and falloff curve: (1 - s^2)^2 / (1 + speed s^2) with s = distance / radius clamped
    to 0..1; 0 for radii below 0.001. */
float falloffCurve (float distance, float radius, float speed);

struct Glow
{
    Point centre;
    float radius = 0.0f;
    Rgba colour;
};

/** Sum of the first min(numGlows, 5) glows at a point, output with alpha 1. */
Rgba glows (Point at, const Glow* glowList, int numGlows, float falloffSpeed);

/** The textured falloff: the texel's luma faded by the curve and scaled by intensity, in the tint. */
Rgba texturedFalloff (Rgba texel, Point at, Point centre, float radius, float speed, Rgb tint, float intensity);

struct ContourInputs
{
    std::array<Point, 4> groupPositions {};
    std::array<Rgb, 4> groupColours {};
    std::array<bool, 4> groupEnabled {};
    std::array<float, 4> groupOpacity {};
    std::array<float, 4> groupReactiveLevels {};
    Point mainControlPoint;
    Rgb mainControlColour;
    float contourDensity = 50.0f;
    float minDist = 1.0f;
    float opacity = 1.0f;
    float time = 0.0f;
};

/** What the contour program knows at one point before it looks at its neighbours. */
struct ContourField
{
    float level = 0.0f; // (|A| - 0.01 time) x density; lines where its fraction is 0.5
    Rgb colour; // inverse-distance weighted colour
    float dimming = 1.0f; // 1, or down to 0.15 away from the full-opacity groups during a solo
};

ContourField contourField (const ContourInputs& inputs, Point at);

/** Line coverage 0..1 of a fragment from its level and the length of the level's screen-space
    gradient (pixels): a 0.5-pixel line with a 1-pixel soft edge. */
float contourCoverage (float level, float gradientLength);

/** The fragment: colour x alpha and alpha = coverage x opacity x dimming (premultiplied). */
Rgba contourOutput (const ContourField& field, float coverage, float opacity);
} // namespace ShaderReference
