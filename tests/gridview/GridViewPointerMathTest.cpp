/*
 * Tests the pure pointer arithmetic behind the grid view, without a window: recognising a double
 * click from the last press record, the knob drag law that turns a pointer offset into a value,
 * and the mouse-wheel steps for hue and radius. Each case gives inputs and the exact result, so
 * boundaries such as 14 against 15 pixels, 299 against 300 ms, clamping at a range's ends and hue
 * wrapping are pinned down.
 */
#include "gridview/GridViewPointerMath.h"

#include <gtest/gtest.h>

namespace
{
using GridView::PressRecord;

TEST (GridViewPointer, DoubleClickNeedsSameItemShortTimeAndNearPress)
{
    // The last press: at 10000 ms, on item 2, at (100, 100).
    const PressRecord last { 10000, 2, { 100.0f, 100.0f } };
    // A double click needs the same item, a time no earlier than the last press and under 300 ms
    // after it (299 passes, 300 fails), and a distance under the limit; nodes allow 14 px but not
    // 15, knobs 9 px but not 10.
    const struct
    {
        const char* name;
        int index;
        juce::int64 time;
        juce::Point<float> position;
        float limit;
        bool expected;
    } cases[] {
        { "node 14 px, 299 ms", 2, 10299, { 114.0f, 100.0f }, GridView::nodeDoubleClickPixels, true },
        { "node 15 px", 2, 10100, { 100.0f, 115.0f }, GridView::nodeDoubleClickPixels, false },
        { "node 300 ms", 2, 10300, { 100.0f, 100.0f }, GridView::nodeDoubleClickPixels, false },
        { "other node", 3, 10100, { 100.0f, 100.0f }, GridView::nodeDoubleClickPixels, false },
        { "knob 9 px", 2, 10100, { 109.0f, 100.0f }, GridView::knobDoubleClickPixels, true },
        { "knob 10 px", 2, 10100, { 110.0f, 100.0f }, GridView::knobDoubleClickPixels, false },
        { "clock stepped back", 2, 9990, { 100.0f, 100.0f }, GridView::nodeDoubleClickPixels, false },
        { "same instant", 2, 10000, { 100.0f, 100.0f }, GridView::nodeDoubleClickPixels, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GridView::isDoubleClick (last, c.index, c.time, c.position, c.limit), c.expected) << c.name;

    // A default record with item -1 never makes a double click, even at time 0 and the origin.
    EXPECT_FALSE (GridView::isDoubleClick (PressRecord {}, -1, 0, {}, 15.0f)) << "no earlier press";
}

// Builds a 185-pixel knob with drag sensitivity 1.9 and the given range, drag direction (angle in
// radians) and reversal.
GridView::KnobSlot knob185 (float minimum, float maximum, float angle, bool reversed)
{
    GridView::KnobSlot knob;
    knob.minimum = minimum;
    knob.maximum = maximum;
    knob.bounds = { 0.0f, 0.0f, 185.0f, 185.0f };
    knob.angle = angle;
    knob.reversed = reversed;
    knob.dragSensitivity = 1.9f;
    return knob;
}

TEST (GridViewPointer, KnobDragLaw)
{
    // 250 / 1.9 = 131.6 pixels along the knob's direction cover the whole range.
    const auto fold = knob185 (0.0f, 1.0f, 0.0f, false);
    // 131.58 px along angle 0 is 250 / 1.9, the whole 0..1 range, so the value reaches 1; half of
    // it reaches 0.5.
    EXPECT_NEAR (GridView::knobDragValue (fold, {}, 0.0f, { 131.5789f, 0.0f }), 1.0f, 1e-4f);
    EXPECT_NEAR (GridView::knobDragValue (fold, {}, 0.0f, { 65.7895f, 0.0f }), 0.5f, 1e-4f);
    // Across the direction nothing moves; against it the value clamps.
    EXPECT_NEAR (GridView::knobDragValue (fold, {}, 0.3f, { 0.0f, 80.0f }), 0.3f, 1e-6f);
    // -400 px would go far below the range, and the result is clamped to exactly 0.
    EXPECT_EQ (GridView::knobDragValue (fold, {}, 0.3f, { -400.0f, 0.0f }), 0.0f);

    // The bias knob (-2.5..2.5) reversed, pointing down-left: moving down-left lowers it.
    const auto pi = juce::MathConstants<float>::pi;
    const auto bias = knob185 (-2.5f, 2.5f, 3.0f * pi / 4.0f, true);
    // 65.79 px along the knob's own direction is half the range, which is 2.5 on this 5-wide
    // range; reversed, it takes the value from 0 down to the minimum.
    const auto step = juce::Point<float> (std::cos (3.0f * pi / 4.0f), std::sin (3.0f * pi / 4.0f)) * 65.7895f;
    EXPECT_NEAR (GridView::knobDragValue (bias, {}, 0.0f, step), -2.5f, 1e-3f);
    // Four such steps against the direction would add 10, clamped to the maximum 2.5.
    EXPECT_EQ (GridView::knobDragValue (bias, {}, 0.0f, step * -4.0f), 2.5f);

    // A smaller knob is faster: half the size, half the distance.
    auto small = fold;
    small.bounds = { 0.0f, 0.0f, 92.5f, 92.5f };
    // 65.79 px on a 92.5-px knob covers the full range, as 131.58 px does on 185: the distance
    // scales with the knob's width.
    EXPECT_NEAR (GridView::knobDragValue (small, {}, 0.0f, { 65.7895f, 0.0f }), 1.0f, 1e-4f);

    // A knob not laid out yet keeps its start value.
    auto unplaced = fold;
    unplaced.bounds = {};
    // A zero-size knob returns its start value unchanged.
    EXPECT_EQ (GridView::knobDragValue (unplaced, {}, 0.4f, { 50.0f, 0.0f }), 0.4f);
}

TEST (GridViewPointer, WheelSteps)
{
    // Each unit of delta turns the hue 18 degrees, wrapped into 0..360: 350 + 18 = 368 gives 8, 10
    // - 18 gives 352, and 100 units (1800 degrees, five whole turns) come back to the start.
    const struct
    {
        float hue, delta, expected;
    } hues[] { { 350.0f, 1.0f, 8.0f }, { 10.0f, -1.0f, 352.0f }, { 0.0f, 100.0f, 0.0f }, { 90.0f, -100.0f, 90.0f }, { 180.0f, 0.5f, 189.0f } };
    for (const auto& c : hues)
        EXPECT_NEAR (GridView::wheelHue (c.hue, c.delta), c.expected, 1e-3f) << c.hue << " by " << c.delta;

    // Huge, negative and fractional deltas must all wrap into [0, 360).
    for (float delta : { 1e6f, -1e6f, 37.3f, -0.999f })
    {
        const auto hue = GridView::wheelHue (123.0f, delta);
        EXPECT_GE (hue, 0.0f);
        EXPECT_LT (hue, 360.0f);
    }

    // The radius moves 0.02 per unit and is clamped to 0..1: 0.99 + 0.02 gives 1, and 0.01 - 0.06
    // gives 0.
    EXPECT_NEAR (GridView::wheelRadius (0.5f, 1.0f), 0.52f, 1e-6f);
    EXPECT_EQ (GridView::wheelRadius (0.99f, 1.0f), 1.0f);
    EXPECT_EQ (GridView::wheelRadius (0.01f, -3.0f), 0.0f);
}
} // namespace
