/*
 * Converts between the frame's unit square, the diamond coordinates and component pixels.
 * framePoint turns a unit point about the frame centre and scales it to pixels. pointerToDiamond
 * and diamondToScreen are inverse mappings that share diamondCentre and the scaled half-diagonal.
 * toDiamond, fromDiamond and nodePositionFromDiamond move between normalised values and the
 * diamond.
 */
#include "gridview/GridViewMapping.h"

#include <cmath>

namespace GridView
{
juce::Point<float> framePoint (const Frame& frame, juce::Point<float> unitPoint)
{
    const auto s = frame.scale;
    // This is the drawn square's side in pixels; at scale 1 with size 760 it is about 712.3 px.
    const auto extent = s * frame.size * frameExtentFactor;
    const auto cosR = std::cos (frame.rotation);
    const auto sinR = std::sin (frame.rotation);
    const auto dx = unitPoint.x - 0.5f;
    const auto dy = unitPoint.y - 0.5f;
    // The offset from the square's middle is rotated in y-down screen axes and added to the scaled
    // centre, so the unit point (0.5, 0.5) always lands on the centre.
    return { s * frame.centre.x + (dx * cosR - dy * sinR) * extent,
             s * frame.centre.y + (dy * cosR + dx * sinR) * extent };
}

juce::Point<float> diamondCentre (const Frame& frame)
{
    if (frame.valid)
        return frame.centre * frame.scale;
    return { defaultCentre * frame.scale, defaultCentre * frame.scale };
}

juce::Point<float> pointerToDiamond (const Frame& frame, juce::Point<float> pointer)
{
    const auto unit = frame.scale * diamondHalfDiagonal;
    if (! (unit > 0.0f))
        return {};

    const auto offset = (pointer - diamondCentre (frame)) / unit;
    const auto manhattan = std::abs (offset.x) + std::abs (offset.y);
    // Dividing by the Manhattan length puts the point on the diamond's edge along the same ray; an
    // offset of (2, 1) becomes (0.667, 0.333).
    if (manhattan > 1.0f)
        return offset / manhattan;
    return offset;
}

juce::Point<float> diamondToScreen (const Frame& frame, juce::Point<float> diamond)
{
    return diamondCentre (frame) + diamond * (frame.scale * diamondHalfDiagonal);
}

juce::Point<float> toDiamond (float fx, float fy)
{
    // Each axis centred on 0 (0.5 - f), then turned by 45 degrees and stretched by sqrt 2.
    const auto a = ((1.0f - fx) * 2.0f - 1.0f) / 1.4142135f * 0.70710677f;
    const auto b = ((1.0f - fy) * 2.0f - 1.0f) / 1.4142135f * 0.70710677f;
    return { a - b, a + b };
}

juce::Point<float> fromDiamond (float u, float v)
{
    const auto a = (u + v) * 0.70710677f / 1.4142135f;
    const auto b = (v - u) * 0.70710677f / 1.4142135f;
    // Limiting after the inversion maps diamond points past the square onto its edge; (0, 1) gives
    // a = b = 0.5 and so (0, 0).
    return { 1.0f - juce::jlimit (0.0f, 1.0f, a + 0.5f),
             1.0f - juce::jlimit (0.0f, 1.0f, b + 0.5f) };
}

juce::Point<float> blendDiamondUnitPoint (juce::Point<float> blendPoint)
{
    return { 1.0f - blendPoint.x, 1.0f - blendPoint.y };
}

juce::Point<float> nodePositionFromDiamond (juce::Point<float> diamond, float frameRotation)
{
    // The diamond point is scaled back into unit-square offsets.
    const auto a = diamond.x * 1.41421354f * 0.5f;
    const auto b = diamond.y * 1.41421354f * 0.5f;
    const auto cosR = std::cos (frameRotation);
    const auto sinR = std::sin (frameRotation);
    // This undoes framePoint's rotation (the transpose of its turn), recentres on 0.5 and limits
    // each axis, so a node dragged off the frame stays on its edge.
    return { juce::jlimit (0.0f, 1.0f, cosR * a + sinR * b + 0.5f),
             juce::jlimit (0.0f, 1.0f, cosR * b - sinR * a + 0.5f) };
}
} // namespace GridView
