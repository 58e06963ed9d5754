/*
 * Scalar float versions of per-pixel colour and field maths, written with GLSL-style helpers such
 * as fract and smoothstep. hueShift turns a colour's hue while keeping its lightness. hueTarget
 * recolours a premultiplied texel to a fixed HSL hue and saturation. falloffCurve is the radial
 * weight shared by glows and texturedFalloff. Contours take three calls in order: contourField
 * gives a level, colour and dimming at a point; contourCoverage turns the level and its gradient
 * length into line coverage; contourOutput premultiplies the result.
 */
#include "gridview/ShaderReference.h"

#include <algorithm>
#include <cmath>

namespace ShaderReference
{
namespace
{
    constexpr float twoPi = 6.283185307f;

    float clamp01 (float value)
    {
        return std::clamp (value, 0.0f, 1.0f);
    }

    float fractionalPart (float value)
    {
        return value - std::floor (value);
    }

    float length (float x, float y)
    {
        return std::sqrt (x * x + y * y);
    }

    // HSL-to-RGB channel helper. It wraps x by at most one turn, so it expects x between -1 and 2.
    // hueTarget stays inside that range when targetHue is in 0..1.
    float hueChannel (float p, float q, float x)
    {
        if (x < 0.0f)
            x += 1.0f;
        if (x > 1.0f)
            x -= 1.0f;
        if (x < 1.0f / 6.0f)
            return p + (q - p) * 6.0f * x;
        if (x < 1.0f / 2.0f)
            return q;
        if (x < 2.0f / 3.0f)
            return p + (q - p) * (2.0f / 3.0f - x) * 6.0f;
        return p;
    }

    float smoothstep (float edge0, float edge1, float x)
    {
        const float t = clamp01 ((x - edge0) / (edge1 - edge0));
        return t * t * (3.0f - 2.0f * t);
    }
} // namespace

Rgba hueShift (Rgba c, float shiftTurns, bool enabled)
{
    if (! enabled || c.a <= 0.01f)
        return c;

    const float largest = std::max ({ c.r, c.g, c.b });
    const float smallest = std::min ({ c.r, c.g, c.b });
    const float d = largest - smallest;
    const float lightness = (largest + smallest) * 0.5f;
    const float t = 1.0f - std::abs (2.0f * lightness - 1.0f);
    // Standard HSL saturation. A grey input has d = 0, so saturation is 0 and the colour comes
    // back as (lightness, lightness, lightness).
    const float saturation = (d > 0.00001f && t > 0.00001f) ? clamp01 (d / t) : 0.0f;

    float hue = 0.0f;
    if (d > 0.00001f)
    {
        if (c.r == largest)
            hue = (c.g - c.b) / d / 6.0f;
        else if (c.g == largest)
            hue = (c.b - c.r) / d / 6.0f + 1.0f / 3.0f;
        else
            hue = (c.r - c.g) / d / 6.0f + 2.0f / 3.0f;
        hue = fractionalPart (hue);
    }

    // The three channels add up to s*w*cos - 3*offset = 0 around the lightness, so their mean
    // stays equal to the input lightness until clamping. Saturation is cut to 0.70 of the input.
    const float angle = twoPi * fractionalPart (hue + shiftTurns);
    const float s = 0.70f * saturation;
    const float w = 1.0f - std::abs (2.0f * lightness - 1.0f);
    const float offset = s * w * std::cos (angle) / 3.0f;
    return { clamp01 (s * w * std::sin (angle) - offset + lightness),
             clamp01 (s * w * std::cos (angle) - offset + lightness),
             clamp01 (-s * w * std::sin (angle) - offset + lightness),
             c.a };
}

Rgba hueTarget (Rgba texel, float targetHue, float targetSat, float lumMult)
{
    if (texel.a < 0.01f)
        return {};

    // The texel is premultiplied, so it is divided by alpha before measuring lightness and
    // multiplied back at the end. Texels with alpha below 0.01 become transparent black.
    const float r = texel.r / texel.a, g = texel.g / texel.a, b = texel.b / texel.a;
    const float lightness = clamp01 ((std::max ({ r, g, b }) + std::min ({ r, g, b })) * 0.5f * lumMult);

    Rgb rgb { lightness, lightness, lightness };
    if (targetSat >= 0.00001f)
    {
        const float q = lightness < 0.5f ? lightness * (1.0f + targetSat)
                                         : lightness + targetSat - lightness * targetSat;
        const float p = 2.0f * lightness - q;
        rgb = { hueChannel (p, q, targetHue + 1.0f / 3.0f),
                hueChannel (p, q, targetHue),
                hueChannel (p, q, targetHue - 1.0f / 3.0f) };
    }
    return { rgb.r * texel.a, rgb.g * texel.a, rgb.b * texel.a, texel.a };
}

float falloffCurve (float distance, float radius, float speed)
{
    if (radius < 0.001f)
        return 0.0f;
    // The curve is 1 at the centre and 0 at or beyond the radius. For a distance of radius / 2 and
    // speed 1: s = 0.5, edge = 0.75, and 0.5625 / 1.25 = 0.45.
    const float s = clamp01 (distance / radius);
    const float edge = 1.0f - s * s;
    return edge * edge / (1.0f + speed * s * s);
}

Rgba glows (Point at, const Glow* glowList, int numGlows, float falloffSpeed)
{
    Rgba total { 0.0f, 0.0f, 0.0f, 1.0f };
    // Sums at most five glows additively, each weighted by its own alpha. With a null list the
    // result is opaque black.
    for (int i = 0; glowList != nullptr && i < numGlows && i < 5; ++i)
    {
        const auto& glow = glowList[i];
        const float f = falloffCurve (length (at.x - glow.centre.x, at.y - glow.centre.y), glow.radius, falloffSpeed);
        total.r += glow.colour.r * glow.colour.a * f;
        total.g += glow.colour.g * glow.colour.a * f;
        total.b += glow.colour.b * glow.colour.a * f;
    }
    return total;
}

Rgba texturedFalloff (Rgba texel, Point at, Point centre, float radius, float speed, Rgb tint, float intensity)
{
    if (radius < 0.001f)
        return {};
    // The texel's Rec. 601 luma masks the falloff. The output is the tint premultiplied by the
    // resulting alpha k.
    const float mask = 0.299f * texel.r + 0.587f * texel.g + 0.114f * texel.b;
    const float k = mask * falloffCurve (length (at.x - centre.x, at.y - centre.y), radius, speed) * intensity;
    return { tint.r * k, tint.g * k, tint.b * k, k };
}

ContourField contourField (const ContourInputs& in, Point at)
{
    float potentialX = 0.0f, potentialY = 0.0f;
    Rgb colourSum;
    float weightSum = 0.0f, fullWeightSum = 0.0f;

    const auto addSource = [&] (Point position, float moment, Rgb colour, bool fullOpacity)
    {
        const float rx = at.x - position.x, ry = at.y - position.y;
        const float rho = length (rx, ry);
        // Each source adds a swirl term of strength moment / rho around its position. The 0.001
        // keeps the term finite at the source itself.
        potentialX += moment * -ry / (rho * rho + 0.001f);
        potentialY += moment * rx / (rho * rho + 0.001f);
        // Colour is an inverse-distance blend. minDist caps the weight near a source so a single
        // source cannot take over.
        const float w = 1.0f / std::max (rho, in.minDist);
        colourSum.r += colour.r * w;
        colourSum.g += colour.g * w;
        colourSum.b += colour.b * w;
        weightSum += w;
        if (fullOpacity)
            fullWeightSum += w;
    };

    bool anyFaded = false;
    for (size_t i = 0; i < 4; ++i)
    {
        if (! in.groupEnabled[i])
            continue;
        const auto fullOpacity = in.groupOpacity[i] > 0.99f;
        anyFaded = anyFaded || ! fullOpacity;
        // Reactive level 0 gives moment 0.8, and level 1 gives 1.25.
        addSource (in.groupPositions[i], 0.8f + (1.25f - 0.8f) * in.groupReactiveLevels[i], in.groupColours[i], fullOpacity);
    }

    // The main point turns the other way at twice the strength; it counts in full only while no
    // enabled group is faded, so during a solo its lines dim with the rest of it.
    addSource (in.mainControlPoint, -2.0f, in.mainControlColour, ! anyFaded);

    ContourField field;
    field.colour = { colourSum.r / weightSum, colourSum.g / weightSum, colourSum.b / weightSum };
    // Dimming is set only when some weight comes from faded sources, and it ranges from 0.15 to 1.
    // Half the weight at full opacity gives 0.15 + 0.85 * 0.5 = 0.575.
    if (fullWeightSum < 0.99f * weightSum)
        field.dimming = 0.15f + (1.0f - 0.15f) * fullWeightSum / weightSum;
    // A growing time lowers the level, which moves the contour lines.
    field.level = (length (potentialX, potentialY) + in.time * -0.01f) * in.contourDensity;
    return field;
}

float contourCoverage (float level, float gradientLength)
{
    // Dividing by the gradient length turns the level distance from the line's centre into a
    // screen-space distance. At the centre, distance 0 gives smoothstep t = 0.25 and coverage of
    // about 0.84. Distances of 1.5 or more give 0.
    const float distanceToLine = std::abs (fractionalPart (level) - 0.5f) / std::max (gradientLength, 0.0001f);
    return 1.0f - smoothstep (0.5f - 1.0f, 0.5f + 1.0f, distanceToLine);
}

Rgba contourOutput (const ContourField& field, float coverage, float opacity)
{
    // Returns premultiplied colour, with coverage, opacity and dimming combined into one alpha.
    const float alpha = coverage * opacity * field.dimming;
    return { field.colour.r * alpha, field.colour.g * alpha, field.colour.b * alpha, alpha };
}
} // namespace ShaderReference
