/*
 * Pure arithmetic for the modulated slider: the drag mapping, click slop, wheel delta, hue
 * wrapping, and the pixel shapes of the overlay, strip and indicator. Each function takes sizes
 * and scale as plain numbers and reads no component state.
 */
#include "ui/ModulatedSliderGeometry.h"

#include <cmath>

namespace Nuvex::ModulatedSliderGeometry
{
float draggedProportion (float startProportion, float dx, float dy, float width, bool fine) noexcept
{
    if (! (width > 0.0f))
        return juce::jlimit (0.0f, 1.0f, startProportion);

    const auto widths = fine ? fineSweepWidths : sweepWidths;
    // `dx - dy` makes moves right and up raise the value, so a diagonal move adds both parts.
    return juce::jlimit (0.0f, 1.0f, startProportion + (dx - dy) / (width * widths));
}

bool hasLeftClickSlop (float dx, float dy) noexcept
{
    // An offset of (2, 1) rounds from 2.24 to 2 and still counts as a click. An offset of (2, 2)
    // rounds from 2.83 to 3 and has left the slop.
    return juce::roundToInt (std::hypot (dx, dy)) > clickSlopPixels;
}

float wheelDelta (const juce::MouseWheelDetails& wheel) noexcept
{
    return wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
}

float wrappedHueDegrees (float degrees) noexcept
{
    if (! std::isfinite (degrees))
        return 0.0f;

    // Wheel steps move a few degrees, so the loops run once at most in use; fmod keeps a wild
    // value from looping long.
    auto wrapped = std::fmod (degrees, 360.0f);
    // `fmod` keeps the sign of its input, so -10 becomes 350 in the second loop.
    while (wrapped >= 360.0f)
        wrapped -= 360.0f;
    while (wrapped < 0.0f)
        wrapped += 360.0f;
    // Adding 360 to a tiny negative value can round to exactly 360, and this maps that case to 0.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

LinearModulationSpan linearModulationSpan (int width, int height, float from, float to, float scale) noexcept
{
    LinearModulationSpan span;
    // The thickness is 3 × scale, held to 1..8 px. Insetting by half of it keeps the line inside
    // the bounds.
    span.thickness = juce::jlimit (1, 8, juce::roundToInt (3.0f * scale));
    const auto inset = (float) span.thickness / 2.0f;
    const auto usableWidth = (float) juce::jmax (0, width - span.thickness);
    span.top = inset;
    span.height = (float) juce::jmax (0, height - span.thickness);
    span.fromX = usableWidth * from + inset;
    span.toX = usableWidth * to + inset;
    return span;
}

RotaryModulationArc rotaryModulationArc (int width, int height, float from, float to, float scale) noexcept
{
    // The margin is 10 px per side and does not scale. At 100 × 80, the inner area is 80 × 60, the
    // radius 30 and the centre (50, 40).
    const auto innerWidth = (float) juce::jmax (0, width - 20);
    const auto innerHeight = (float) juce::jmax (0, height - 20);
    const auto angleOf = [] (float proportion)
    { return proportion * rotarySweepRadians + rotaryStartRadians; };

    RotaryModulationArc arc;
    arc.radius = juce::jmin (innerHeight, innerWidth) / 2.0f;
    arc.centre = { innerWidth / 2.0f + 10.0f, innerHeight / 2.0f + 10.0f };
    // Ordering the two angles keeps the arc's start before its end, whichever way the modulation
    // points.
    arc.startAngle = juce::jmin (angleOf (from), angleOf (to));
    arc.endAngle = juce::jmax (angleOf (from), angleOf (to));
    arc.dotAngle = angleOf (to);
    arc.lineWidth = (float) juce::jlimit (1, 8, juce::roundToInt (4.0f * scale));
    return arc;
}

bool isInModulationStrip (float x, int width, float scale) noexcept
{
    // At width 200 and scale 1, presses with x above 174 count as in the strip.
    return x > (float) width - 26.0f * scale;
}

juce::Rectangle<int> modulationStripArea (int width, int height, float scale) noexcept
{
    // On a slider narrower than the strip, the area is clamped to the whole width.
    const auto stripWidth = juce::jmin (width, juce::roundToInt (26.0f * scale));
    return { width - stripWidth, 0, stripWidth, height };
}

juce::Path indicatorDiamond (int width, int height, float scale)
{
    const auto halfDiagonal = 7.0f * scale;
    const juce::Point<float> centre ((float) width - 19.0f * scale, (float) height / 2.0f);

    juce::Path diamond;
    diamond.startNewSubPath (centre.x, centre.y - halfDiagonal);
    diamond.lineTo (centre.x + halfDiagonal, centre.y);
    diamond.lineTo (centre.x, centre.y + halfDiagonal);
    diamond.lineTo (centre.x - halfDiagonal, centre.y);
    diamond.closeSubPath();
    return diamond;
}
} // namespace Nuvex::ModulatedSliderGeometry
