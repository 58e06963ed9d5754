/*
 * Checks the pure helpers that turn view state into drawing numbers: hue shifts, frame clock
 * steps, knob sprite windows, background crops, label and scissor placement, button looks,
 * clip-space and frame-mask geometry, light lists and the falloff quad. Each test feeds fixed
 * inputs and compares them with hand-worked results, mostly through case tables whose last field
 * names the case in failure messages. ownerFrame, expectWindow and knobStrip build the shared
 * inputs. Several tests pass ownerFrame through physicalFrame first, so the frame centre and size
 * seen there are multiplied by the scales given.
 */
#include "gridview/GridViewRenderMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using P = juce::Point<float>;

// Logical frame centred at (400, 400) with size 506.84, rotated by a quarter of pi and marked
// valid; the scale is the only input the tests vary.
GridView::Frame ownerFrame (float scale = 1.0f)
{
    return { { 400.0f, 400.0f }, 506.84f, juce::MathConstants<float>::pi / 4.0f, true, scale };
}

// Compares all four components of a texture window within 1e-4, tagging each failure with the case
// and the component index.
void expectWindow (const GridView::TextureWindow& actual, const GridView::TextureWindow& expected, const std::string& what)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-4f) << what << ", component " << i;
}

// Sprite sheet of 185-pixel frames in a 2035 x 1850 image, so 11 columns by 10 rows; frameCount
// keeps its default, which the knob cases show reaching frame 100.
GridView::TextureSlot knobStrip()
{
    GridView::TextureSlot strip;
    strip.frameWidth = 185;
    strip.frameHeight = 185;
    strip.imageWidth = 2035;
    strip.imageHeight = 1850;
    return strip;
}
} // namespace

TEST (GridViewRenderMath, HueShiftWrapsOnceIntoHalfATurn)
{
    const struct
    {
        float hue, shift;
    } cases[] = { { 0.0416f, -0.5f }, { 0.1f, -0.4416f }, { 0.95f, 0.4084f }, { 0.02f, 0.4784f }, { 0.5416f, 0.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (GridView::hueShiftUniform (c.hue), c.shift, 1.0e-5f) << "hue " << c.hue;
}

// Steps are seconds between millisecond stamps, capped at 0.1 s: 1000 to 1040 gives 0.04, and 1000
// to 1250 gives 0.25 but is held to 0.1. A zero previous stamp, or one later than now, gives 0.
TEST (GridViewRenderMath, FrameTimeStartsAtZeroAndIsCapped)
{
    EXPECT_EQ (GridView::frameTimeStep (0, 123456), 0.0f) << "the first frame adds nothing";
    EXPECT_NEAR (GridView::frameTimeStep (1000, 1250), 0.1f, 1.0e-6f) << "a 250 ms frame adds 0.1 s";
    EXPECT_NEAR (GridView::frameTimeStep (1000, 1040), 0.04f, 1.0e-6f);
    EXPECT_EQ (GridView::frameTimeStep (1000, 990), 0.0f) << "time never runs backwards";
}

// The frame index is the value's place in the knob range times 100, laid out row by row. 0.5 gives
// frame 50, column 50 mod 11 = 6, row 50 / 11 = 4; frame 100 is column 1, row 9. Reversed flips
// the index, mirrored swaps the window's left and right edges, and a NaN value lands on frame 0.
TEST (GridViewRenderMath, KnobFramePicksColumnRowAndWindow)
{
    const auto strip = knobStrip();
    // Width and height of one frame as fractions of the image, the unit of every expected window
    // below.
    const auto fw = 185.0f / 2035.0f, fh = 185.0f / 1850.0f;
    const struct
    {
        float value;
        bool reversed, mirrored;
        int frame, column, row;
        GridView::TextureWindow uv;
    } cases[] = {
        { 1.0f, false, false, 100, 1, 9, { fw, 9 * fh, 2 * fw, 10 * fh } },
        { 1.0f, true, false, 0, 0, 0, { 0.0f, 0.0f, fw, fh } },
        { 0.0f, true, false, 100, 1, 9, { fw, 9 * fh, 2 * fw, 10 * fh } },
        { 1.0f, false, true, 100, 1, 9, { 2 * fw, 9 * fh, fw, 10 * fh } },
        { 0.5f, false, false, 50, 6, 4, { 6 * fw, 4 * fh, 7 * fw, 5 * fh } },
        { 7.0f, false, false, 100, 1, 9, { fw, 9 * fh, 2 * fw, 10 * fh } }, // above the range: clamped
        { std::nanf (""), false, false, 0, 0, 0, { 0.0f, 0.0f, fw, fh } },
    };

    for (const auto& c : cases)
    {
        GridView::KnobSlot knob;
        knob.value = c.value;
        knob.reversed = c.reversed;
        knob.mirrored = c.mirrored;
        const auto frame = GridView::knobFrame (knob, strip);
        const auto what = "value " + std::to_string (c.value) + (c.reversed ? " reversed" : "") + (c.mirrored ? " mirrored" : "");
        ASSERT_TRUE (frame.has_value()) << what;
        EXPECT_EQ (frame->frame, c.frame) << what;
        EXPECT_EQ (frame->column, c.column) << what;
        EXPECT_EQ (frame->row, c.row) << what;
        expectWindow (frame->uv, c.uv, what);
    }
}

// knobFrame yields nothing when the minimum is not below the maximum, when the strip has no
// frames, or when its image width is zero.
TEST (GridViewRenderMath, KnobWithoutRangeOrFramesIsNotDrawn)
{
    GridView::KnobSlot emptyRange;
    emptyRange.minimum = emptyRange.maximum = 0.5f;
    EXPECT_FALSE (GridView::knobFrame (emptyRange, knobStrip()).has_value());

    GridView::KnobSlot inverted;
    inverted.minimum = 1.0f;
    inverted.maximum = 0.0f;
    EXPECT_FALSE (GridView::knobFrame (inverted, knobStrip()).has_value());

    auto noFrames = knobStrip();
    noFrames.frameCount = 0;
    EXPECT_FALSE (GridView::knobFrame (GridView::KnobSlot {}, noFrames).has_value());

    auto undecoded = knobStrip();
    undecoded.imageWidth = 0;
    EXPECT_FALSE (GridView::knobFrame (GridView::KnobSlot {}, undecoded).has_value());
}

TEST (GridViewRenderMath, BackgroundCoverCropAndTopSquare)
{
    const auto m = (1.0f - (800.0f / 1440.0f) / 2.0f) / 2.0f; // 0.3611: a 0.5556 picture on a 2:1 view
    // The view is wider than the picture, so the crop trims top and bottom equally and leaves
    // 0.5556 / 2 = 0.2778 of the height; the taller case trims the sides the same way.
    expectWindow (GridView::backgroundWindow (800, 1440, 1600.0f, 800.0f, true), { 0.0f, m, 1.0f, 1.0f - m }, "wider view");
    expectWindow (GridView::backgroundWindow (1600, 800, 800.0f, 1440.0f, true), { m, 0.0f, 1.0f - m, 1.0f }, "taller view");
    // 320 x 576 has the picture's own shape, and a 0 x 0 picture cannot be cropped, so both keep
    // the whole texture.
    expectWindow (GridView::backgroundWindow (800, 1440, 320.0f, 576.0f, true), { 0.0f, 0.0f, 1.0f, 1.0f }, "same shape");
    // Without cover cropping, the window keeps the full width and takes the top square: 800 / 1440
    // = 0.5556 of the picture height on a square view.
    expectWindow (GridView::backgroundWindow (800, 1440, 800.0f, 800.0f, false), { 0.0f, 0.0f, 1.0f, 0.5556f }, "crop off");
    expectWindow (GridView::backgroundWindow (0, 0, 800.0f, 800.0f, true), { 0.0f, 0.0f, 1.0f, 1.0f }, "no picture");
}

TEST (GridViewRenderMath, LabelIsPulledInAndKeepsItsMargin)
{
    const struct
    {
        P anchor, expected;
        float pictureWidth;
        const char* what;
    } cases[] = {
        { { 100.0f, 100.0f }, { 100.0f, 84.0f }, 100.0f, "room everywhere: right of the anchor, centred on the box" },
        { { 300.0f, 100.0f }, { 215.0f, 84.0f }, 100.0f, "pulled in at the right" },
        { { 100.0f, 570.0f }, { 100.0f, 531.0f }, 100.0f, "pulled up at the bottom" },
        { { -20.0f, 0.0f }, { 5.0f, 5.0f }, 100.0f, "never within 5 px of the top left" },
        { { 100.0f, 100.0f }, { 5.0f, 84.0f }, 400.0f, "wider than the view: kept at the left margin" },
    };
    for (const auto& c : cases)
    {
        // After the anchor come the box size 32, the label's picture width, the label height 40
        // and a 320 x 576 view. Worked: y = anchor.y - 32 / 2 = 84. Clamping keeps x at most 320 -
        // 5 - width (215 for width 100) and y at most 576 - 5 - 40 = 531, with 5 as the floor for
        // both; when the label is wider than the view, the left margin wins.
        const auto at = GridView::labelPosition (c.anchor, 32.0f, c.pictureWidth, 40.0f, 320.0f, 576.0f);
        EXPECT_NEAR (at.x, c.expected.x, 1.0e-4f) << c.what;
        EXPECT_NEAR (at.y, c.expected.y, 1.0e-4f) << c.what;
    }
}

// Rows count from the bottom: 576 - 20 - 40 = 516. With 1152 physical pixels for a 576 view,
// everything doubles, giving (20, 1152 - 40 - 80 = 1032, 60, 80).
TEST (GridViewRenderMath, ScissorBoxCountsFromTheBottomInPhysicalPixels)
{
    EXPECT_EQ (GridView::scissorBox ({ 10.0f, 20.0f, 30.0f, 40.0f }, 576.0f, 576), juce::Rectangle<int> (10, 516, 30, 40));
    EXPECT_EQ (GridView::scissorBox ({ 10.0f, 20.0f, 30.0f, 40.0f }, 576.0f, 1152), juce::Rectangle<int> (20, 1032, 60, 80));
}

// The arguments are the button, the scope mode and three flags. Buttons 0 and 1 light only for
// modes 0 and 1, mode 2 lights neither, buttons 2 to 4 follow one flag each, and button 5 stays
// dark even with every flag set.
TEST (GridViewRenderMath, LitViewButtonsFollowTheirState)
{
    // scope mode, contours, points, shelf -> lit buttons 0..4
    EXPECT_TRUE (GridView::viewButtonActive (0, 0, false, false, false));
    EXPECT_FALSE (GridView::viewButtonActive (1, 0, false, false, false));
    EXPECT_TRUE (GridView::viewButtonActive (1, 1, false, false, false));
    EXPECT_FALSE (GridView::viewButtonActive (0, 2, false, false, false));
    EXPECT_TRUE (GridView::viewButtonActive (2, 2, true, false, false));
    EXPECT_TRUE (GridView::viewButtonActive (3, 2, false, true, false));
    EXPECT_TRUE (GridView::viewButtonActive (4, 2, false, false, true));
    EXPECT_FALSE (GridView::viewButtonActive (5, 0, true, true, true));
}

// Button 1 takes the group colour's hue and saturation, and button 4 takes the blend colour's. A
// button is on when the solo or shown index equals it. Off buttons get a 1.3 brightness multiplier
// and on buttons 1.0. A disabled group drops to saturation 0.4 and brightness 0.6, whatever its
// solo and shown state.
TEST (GridViewRenderMath, GroupButtonLooks)
{
    GridView::GroupNode group;
    group.enabled = true;
    group.color = juce::Colour::fromHSV (0.25f, 0.8f, 0.9f, 1.0f);
    const auto blend = juce::Colour::fromHSL (0.6f, 0.5f, 0.5f, 1.0f);

    const struct
    {
        int button;
        bool enabled;
        int solo, shown;
        bool on;
        float saturation, lumMult;
        const char* what;
    } cases[] = {
        { 1, true, -1, 4, false, 0.8f, 1.3f, "enabled, neither soloed nor shown" },
        { 1, true, 1, 4, true, 0.8f, 1.0f, "soloed" },
        { 1, true, -1, 1, true, 0.8f, 1.0f, "shown" },
        { 1, false, 1, 1, false, 0.4f, 0.6f, "disabled wins over solo and shown" },
        { 4, true, -1, 4, true, 0.5f, 1.0f, "morph shown" },
        { 4, true, -1, 0, false, 0.5f, 1.3f, "morph not shown" },
    };
    for (const auto& c : cases)
    {
        group.enabled = c.enabled;
        const auto look = GridView::groupButtonLook (c.button, group, c.solo, c.shown, blend);
        EXPECT_EQ (look.onTexture, c.on) << c.what;
        EXPECT_NEAR (look.saturation, c.saturation, 0.01f) << c.what;
        EXPECT_NEAR (look.lumMult, c.lumMult, 1.0e-6f) << c.what;
        EXPECT_NEAR (look.hue, c.button == 4 ? 0.6f : 0.25f, 0.01f) << c.what;
    }
}

// With a 400 viewport, x maps to x / 200 - 1 and y to 1 - y / 200, read from the column-major
// matrix entries 0, 4, 12 and 1, 5, 13; (200, 100) gives (0, 0.5).
TEST (GridViewRenderMath, FrameTransformMapsTheSquareViewportToClipSpace)
{
    const auto m = GridView::frameTransform (400.0f);
    const auto clip = [&m] (float x, float y)
    { return P (m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]); };
    EXPECT_EQ (clip (0.0f, 0.0f), P (-1.0f, 1.0f)) << "top left";
    EXPECT_EQ (clip (400.0f, 400.0f), P (1.0f, -1.0f)) << "bottom right";
    EXPECT_EQ (clip (200.0f, 100.0f), P (0.0f, 0.5f));
}

TEST (GridViewRenderMath, FrameMaskIsTheRoundedDiamond)
{
    const auto frame = GridView::physicalFrame (ownerFrame (0.5f), 2.0f); // q = 1
    const auto fan = GridView::frameMaskFan (frame);
    ASSERT_EQ (fan.size(), (size_t) 2 * (1 + 4 * 9 + 1)) << "centre, four arcs of 8 segments, closed";
    EXPECT_EQ (P (fan[0], fan[1]), P (400.0f, 400.0f));

    // Half-diagonal 335.8757 with corners rounded by 3.4 %: the rim lies just inside it.
    const auto halfDiagonal = 506.84f * 0.9372f / 1.41421354f;
    EXPECT_NEAR (halfDiagonal, GridView::diamondHalfDiagonal, 0.01f);
    // Every vertex after the centre must satisfy |dx| + |dy| within the half-diagonal, while
    // farthest must reach 98 to 99.5 % of it, so the rim nears the sharp corner but stops short of
    // it.
    float farthest = 0.0f;
    for (size_t i = 2; i < fan.size(); i += 2)
    {
        const P rim (fan[i], fan[i + 1]);
        const auto d = rim.getDistanceFrom ({ 400.0f, 400.0f });
        farthest = std::max (farthest, d);
        EXPECT_LE (std::abs (rim.x - 400.0f) + std::abs (rim.y - 400.0f), halfDiagonal + 0.01f) << "inside the diamond";
    }
    EXPECT_GT (farthest, halfDiagonal * 0.98f);
    EXPECT_LT (farthest, halfDiagonal * 0.995f);
}

// Group 1 is disabled, so the lights come out as groups 0, 2 and 3, then the cursor. Index 1 of
// the result is group 2, which the solo argument 2 marks at full weight, while the rest, the
// cursor included, stay partial.
TEST (GridViewRenderMath, LightsFollowEnabledGroupsSoloAndTheCursor)
{
    const auto frame = GridView::physicalFrame (ownerFrame (0.4f), 1.0f);
    std::array<GridView::GroupNode, 4> groups {};
    std::array<P, 4> positions {};
    for (size_t i = 0; i < 4; ++i)
    {
        groups[i].enabled = i != 1;
        groups[i].radius = 0.5f;
        positions[i] = { 0.2f * (float) i, 0.5f };
    }

    const auto lights = GridView::lightEntries (frame, groups, positions, true, { 0.25f, 0.75f }, juce::Colours::red, true, 2);
    ASSERT_EQ (lights.size(), 4u) << "groups 0, 2, 3 and the cursor";
    EXPECT_FALSE (lights[0].fullWeight);
    EXPECT_TRUE (lights[1].fullWeight) << "the soloed group";
    EXPECT_FALSE (lights[2].fullWeight);
    EXPECT_FALSE (lights[3].fullWeight) << "the cursor under a solo";
    // The group light radius is view scale 0.4 times frame size times 0.9372, times 0.225 and the
    // group radius 0.5, about 21.4; the cursor light is 300 scaled by 0.4 = 120.
    EXPECT_NEAR (lights[1].radius, 0.4f * 506.84f * 0.9372f * 0.225f * 0.5f, 1.0e-3f);
    EXPECT_NEAR (lights[3].radius, 300.0f * 0.4f, 1.0e-4f);
    const auto cursor = GridView::framePoint (frame, { 0.75f, 0.25f });
    EXPECT_NEAR (lights[3].centre.x, cursor.x, 1.0e-3f) << "the cursor mirrored through the centre";
    EXPECT_NEAR (lights[3].centre.y, cursor.y, 1.0e-3f);

    // With both flags off and no solo, the list is empty even though three groups are enabled.
    EXPECT_TRUE (GridView::lightEntries (frame, groups, positions, false, {}, juce::Colours::red, false, -1).empty());
}

// Frame scale 0.5 puts the centre at 200. Half the side is 671 * 0.5 / 2 = 167.75, less 2 * 0.5 =
// 1, so 166.75. Texture coordinates start 2 / 671 in from each edge. The quad is four vertices of
// x, y, u, v, and a 0 x 0 texture gives no quad.
TEST (GridViewRenderMath, FalloffQuadIsInsetByTwoPixelsAndTwoTexels)
{
    const auto frame = GridView::physicalFrame (ownerFrame (0.5f), 1.0f);
    const auto quad = GridView::falloffQuad (frame, 671, 671);
    ASSERT_EQ (quad.size(), 16u);
    const auto half = 671.0f * 0.5f / 2.0f - 2.0f * 0.5f;
    EXPECT_NEAR (quad[0], 200.0f - half, 1.0e-3f);
    EXPECT_NEAR (quad[1], 200.0f - half, 1.0e-3f);
    EXPECT_NEAR (quad[2], 2.0f / 671.0f, 1.0e-6f);
    EXPECT_NEAR (quad[12], 200.0f + half, 1.0e-3f);
    EXPECT_NEAR (quad[15], 1.0f - 2.0f / 671.0f, 1.0e-6f);
    EXPECT_TRUE (GridView::falloffQuad (frame, 0, 0).empty());
}
