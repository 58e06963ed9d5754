/*
 * Checks the pure functions of ModulatedSliderGeometry with plain numbers and no component: the
 * drag law from pointer movement to normalised proportion, click slop, hue wrapping, the linear
 * and rotary modulation overlays, the modulation strip and indicator, and the choice of wheel
 * delta. The expected values here are the only statement of these laws in this document.
 */
#include "ui/ModulatedSliderGeometry.h"

#include <gtest/gtest.h>

namespace Geometry = Nuvex::ModulatedSliderGeometry;

TEST (SliderDragLaw, RightAndUpRaiseTheValueByTwoWidthsPerSweep)
{
    struct Case
    {
        const char* name;
        float dx, dy, width;
        bool fine;
        float expectedChange;
    };
    // Change = (dx - dy) / (2 x width), a quarter of that with fine. Right 100 on 200 gives 100 /
    // 400 = 0.25, and Alt gives 0.0625. Left 40 gives -40 / 400 = -0.1, and down cancels right. A
    // width of zero or below gives no change.
    const Case cases[] = {
        { "right 100 on 200", 100.0f, 0.0f, 200.0f, false, 0.25f },
        { "right 100 with Alt", 100.0f, 0.0f, 200.0f, true, 0.0625f },
        { "up 100", 0.0f, -100.0f, 200.0f, false, 0.25f },
        { "right 100, down 100", 100.0f, 100.0f, 200.0f, false, 0.0f },
        { "left 40", -40.0f, 0.0f, 200.0f, false, -0.1f },
        { "width 0", 100.0f, 0.0f, 0.0f, false, 0.0f },
        { "negative width", 100.0f, -50.0f, -10.0f, false, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (Geometry::draggedProportion (0.5f, c.dx, c.dy, c.width, c.fine), 0.5f + c.expectedChange, 1.0e-6f) << c.name;

    // 0.9 + 1000 / 400 = 3.4 clamps to 1, and 0.1 - 2.5 clamps to 0.
    EXPECT_FLOAT_EQ (Geometry::draggedProportion (0.9f, 1000.0f, 0.0f, 200.0f, false), 1.0f);
    EXPECT_FLOAT_EQ (Geometry::draggedProportion (0.1f, 0.0f, 1000.0f, 200.0f, false), 0.0f);
}

TEST (SliderDragLaw, ClickSlopIsTwoWholePixels)
{
    // A distance of exactly 2 is still a click; slop needs the rounded distance to exceed 2.
    EXPECT_FALSE (Geometry::hasLeftClickSlop (2.0f, 0.0f));
    EXPECT_FALSE (Geometry::hasLeftClickSlop (1.5f, 1.5f)); // 2.12 rounds to 2
    EXPECT_TRUE (Geometry::hasLeftClickSlop (0.0f, -3.0f));
    EXPECT_TRUE (Geometry::hasLeftClickSlop (2.0f, 1.6f)); // 2.56 rounds to 3
}

TEST (SliderDragLaw, HueWrapsIntoOneTurn)
{
    // Results fall in 0..360: 362.6 gives 2.6, -3.6 gives 356.4, 360 gives 0, and NaN gives 0.
    EXPECT_NEAR (Geometry::wrappedHueDegrees (359.0f + 3.6f), 2.6f, 1.0e-4f);
    EXPECT_NEAR (Geometry::wrappedHueDegrees (-3.6f), 356.4f, 1.0e-4f);
    EXPECT_FLOAT_EQ (Geometry::wrappedHueDegrees (360.0f), 0.0f);
    EXPECT_FLOAT_EQ (Geometry::wrappedHueDegrees (1080.5f), 0.5f);
    EXPECT_FLOAT_EQ (Geometry::wrappedHueDegrees (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST (SliderDragLaw, LinearOverlayRunsFromTheSetValueToTheModulatedOne)
{
    // Scale 1: a 3-pixel line, 1.5 px in from each edge.
    const auto span = Geometry::linearModulationSpan (203, 23, 0.25f, 0.75f, 1.0f);
    EXPECT_EQ (span.thickness, 3);
    EXPECT_FLOAT_EQ (span.top, 1.5f);
    EXPECT_FLOAT_EQ (span.height, 20.0f);
    EXPECT_FLOAT_EQ (span.fromX, 51.5f);
    EXPECT_FLOAT_EQ (span.toX, 151.5f);
    EXPECT_TRUE (span.hasBand());

    // Scale 10 gives 8 and scale 0.1 gives 1, not 30 and 0.3.
    EXPECT_EQ (Geometry::linearModulationSpan (100, 20, 0.0f, 1.0f, 10.0f).thickness, 8);
    EXPECT_EQ (Geometry::linearModulationSpan (100, 20, 0.0f, 1.0f, 0.1f).thickness, 1);
    // 0.002 of 97 px is under 0.2 px, which draws no band.
    EXPECT_FALSE (Geometry::linearModulationSpan (100, 20, 0.5f, 0.502f, 1.0f).hasBand());

    // A 2 x 2 slider leaves no room inside the inset: the height is 0 and both ends coincide.
    const auto tiny = Geometry::linearModulationSpan (2, 2, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ (tiny.height, 0.0f);
    EXPECT_FLOAT_EQ (tiny.toX, tiny.fromX);
}

TEST (SliderDragLaw, RotaryOverlaySweeps288DegreesFrom216)
{
    // At scale 1 the arc is centred on the 120 x 100 bounds and starts at 216 degrees. With
    // proportion 0.75 it ends at 216 + 216 = 432 degrees.
    const auto arc = Geometry::rotaryModulationArc (120, 100, 0.75f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ (arc.radius, 40.0f);
    EXPECT_FLOAT_EQ (arc.centre.x, 60.0f);
    EXPECT_FLOAT_EQ (arc.centre.y, 50.0f);
    EXPECT_NEAR (arc.startAngle, juce::degreesToRadians (216.0f), 1.0e-5f);
    EXPECT_NEAR (arc.endAngle, juce::degreesToRadians (216.0f + 0.75f * 288.0f), 1.0e-5f);
    EXPECT_FLOAT_EQ (arc.dotAngle, arc.startAngle); // the dot sits on the modulated end
    EXPECT_FLOAT_EQ (arc.lineWidth, 4.0f);

    // Too small for an arc: the radius is held at 0, and at scale 3 the line width is 8.
    const auto small = Geometry::rotaryModulationArc (10, 10, 0.0f, 1.0f, 3.0f);
    EXPECT_FLOAT_EQ (small.radius, 0.0f);
    EXPECT_FLOAT_EQ (small.lineWidth, 8.0f);
}

TEST (SliderDragLaw, StripAndIndicatorSitAtTheRightEdge)
{
    // At scale 1 the strip is the right 26 px of a 200-wide slider, x 174..199. The point test
    // counts 175 as inside and 174 as outside.
    EXPECT_TRUE (Geometry::isInModulationStrip (175.0f, 200, 1.0f));
    EXPECT_FALSE (Geometry::isInModulationStrip (174.0f, 200, 1.0f));
    EXPECT_EQ (Geometry::modulationStripArea (200, 24, 1.0f), juce::Rectangle<int> (174, 0, 26, 24));
    // A slider narrower than the strip gives the whole slider as the strip.
    EXPECT_EQ (Geometry::modulationStripArea (20, 24, 1.0f), juce::Rectangle<int> (0, 0, 20, 24));

    // At scale 2 the indicator diamond is 28 wide and centred at (162, 12) on a 200 x 24 slider.
    const auto diamond = Geometry::indicatorDiamond (200, 24, 2.0f).getBounds();
    EXPECT_FLOAT_EQ (diamond.getCentreX(), 162.0f);
    EXPECT_FLOAT_EQ (diamond.getCentreY(), 12.0f);
    EXPECT_FLOAT_EQ (diamond.getWidth(), 28.0f);
}

TEST (SliderDragLaw, WheelFallsBackToTheHorizontalDelta)
{
    // Zeroed details: with no vertical delta the horizontal one is used, and any nonzero vertical
    // delta takes precedence.
    juce::MouseWheelDetails wheel {};
    wheel.deltaX = 0.5f;
    EXPECT_FLOAT_EQ (Geometry::wheelDelta (wheel), 0.5f);
    wheel.deltaY = -0.25f;
    EXPECT_FLOAT_EQ (Geometry::wheelDelta (wheel), -0.25f);
}
