/*
 * Checks the grid view's hit tests against the geometry their layout functions produce: view and
 * group button panels, corner and lower knobs, group nodes, the cursor diamond, and the tooltip
 * text for each hit kind. Each test first builds a layout (a button panel, an array of knob slots
 * or a frame) and then asks whether screen points fall inside it, so a layout call must come
 * before any hit test. Most tests are table-driven and stream the case name into the failure
 * message, so a failing row can be identified.
 */
#include "gridview/GridViewHitTests.h"
#include "gridview/GridViewTooltips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using P = juce::Point<float>;

// Lays out every knob slot for one scale into a value-initialised array, so each case starts from
// a fresh layout rather than one shared between cases.
std::array<GridView::KnobSlot, GridView::numKnobs> knobsAt (float scale)
{
    std::array<GridView::KnobSlot, GridView::numKnobs> knobs {};
    GridView::layoutKnobs (knobs, scale);
    return knobs;
}

// Steps from the centre along the given angle; a negative distance steps the opposite way, which
// reaches the far end of a bar.
P along (P centre, float angle, float distance)
{
    return centre + P { std::cos (angle), std::sin (angle) } * distance;
}
} // namespace

// The hit radius is inclusive at exactly 18 picture pixels and excludes 18.01, both when no
// picture size is given and when a 200 x 200 picture is shown at half size.
TEST (GridViewHitTests, ViewButtonsAnswerWithinEighteenPicturePixels)
{
    // An image size of 0 x 0 means there is no picture, and an expected value of -1 means no
    // button is hit.
    struct Case
    {
        const char* name;
        juce::Rectangle<float> panel;
        int imageWidth, imageHeight;
        P pictureOffsetFromButton0;
        int expected;
    };
    // Offsets are in pixels of the panel picture from button 0's centre (28, 28).
    const Case cases[] = {
        { "fallback 18", { 515.0f, 85.0f, 175.0f, 195.0f }, 0, 0, { 18.0f, 0.0f }, 0 },
        { "fallback 18.01", { 515.0f, 85.0f, 175.0f, 195.0f }, 0, 0, { 18.01f, 0.0f }, -1 },
        { "half scale 18", { 257.5f, 42.5f, 100.0f, 100.0f }, 200, 200, { 0.0f, -18.0f }, 0 },
        { "half scale 18.01", { 257.5f, 42.5f, 100.0f, 100.0f }, 200, 200, { 0.0f, -18.01f }, -1 },
        { "centre of button 3", { 0.0f, 0.0f, 200.0f, 200.0f }, 200, 200, { 107.0f, 107.0f }, 3 },
        { "between buttons", { 0.0f, 0.0f, 200.0f, 200.0f }, 200, 200, { 18.0f, 18.0f }, -1 },
    };
    for (const auto& c : cases)
    {
        const auto panel = GridView::layoutViewButtons (c.panel, c.imageWidth, c.imageHeight);
        // These use the picture size the layout settled on, so the fallback rows scale by 175 x
        // 195. For the half-scale rows 100 / 200 gives 0.5, so 18 picture pixels become 9 panel
        // pixels.
        const auto sx = c.panel.getWidth() / (float) panel.imageWidth;
        const auto sy = c.panel.getHeight() / (float) panel.imageHeight;
        // For "half scale 18" this gives x = 257.5 + 28 x 0.5 = 271.5 and y = 42.5 + (28 - 18) x
        // 0.5 = 47.5, which is exactly 9 panel pixels above button 0's centre.
        const P point { c.panel.getX() + (28.0f + c.pictureOffsetFromButton0.x) * sx,
                        c.panel.getY() + (28.0f + c.pictureOffsetFromButton0.y) * sy };
        EXPECT_EQ (GridView::hitTestViewButtons (panel, point), c.expected) << c.name;
    }
}

// Button 4's centre lands at (10 + 172, 20 + 172) = (182, 192), and its radius reaches 200 and
// 210. The panel's own right and bottom edges are exclusive, so they cut off the circle's last
// pixel.
TEST (GridViewHitTests, PanelRightAndBottomEdgesAreOutside)
{
    // A 190 x 190 picture: button 4 (centre 172, radius 18) reaches both edges.
    const juce::Rectangle<float> area { 10.0f, 20.0f, 190.0f, 190.0f };
    const auto panel = GridView::layoutViewButtons (area, 190, 190);
    EXPECT_EQ (GridView::hitTestViewButtons (panel, { 199.99f, 192.0f }), 4);
    EXPECT_EQ (GridView::hitTestViewButtons (panel, { 200.0f, 192.0f }), -1) << "right edge";
    EXPECT_EQ (GridView::hitTestViewButtons (panel, { 182.0f, 209.99f }), 4);
    EXPECT_EQ (GridView::hitTestViewButtons (panel, { 182.0f, 210.0f }), -1) << "bottom edge";

    // Group 0 mirrors view button 4, giving x = 10 + 200 - 182 = 28 with the same y of 192. The
    // row at 209.99 is therefore 17.99 below the centre and counts as a hit, while 210.0 is on the
    // excluded bottom edge.
    const auto groups = GridView::layoutGroupButtons (area, 190, 190);
    EXPECT_EQ (GridView::hitTestGroupButtons (groups, { 28.0f, 209.99f }), 0);
    EXPECT_EQ (GridView::hitTestGroupButtons (groups, { 28.0f, 210.0f }), -1) << "bottom edge";

    // A default panel has never been laid out, so no point can hit it.
    EXPECT_EQ (GridView::hitTestViewButtons (GridView::ButtonPanel {}, { 0.0f, 0.0f }), -1) << "not laid out";
    EXPECT_EQ (GridView::hitTestGroupButtons (GridView::ButtonPanel {}, { 0.0f, 0.0f }), -1) << "not laid out";
}

TEST (GridViewHitTests, PanelsWithoutPictureUseTheFallbackSize)
{
    // A 350 x 390 panel is the 175 x 195 picture at twice its size: radius 36, button 0 at (56, 56).
    const auto panel = GridView::layoutViewButtons ({ 0.0f, 0.0f, 350.0f, 390.0f }, 0, 0);
    EXPECT_EQ (panel.imageWidth, 175);
    EXPECT_EQ (panel.imageHeight, 195);
    // The scale is 350 / 175 = 2 across and 390 / 195 = 2 down. The radius is therefore 36 and
    // button 0's centre is 56, so its square starts at 56 - 36 = 20 and is 72 wide.
    EXPECT_EQ (panel.buttons[0], juce::Rectangle<float> (20.0f, 20.0f, 72.0f, 72.0f));
    EXPECT_EQ (panel.buttons[4].getCentre(), P (344.0f, 344.0f));

    // With a 200 x 200 picture the same panel is stretched unevenly: radius 18 x (1.75 + 1.95) / 2.
    const auto withPicture = GridView::layoutViewButtons ({ 0.0f, 0.0f, 350.0f, 390.0f }, 200, 200);
    // Here sx = 1.75 and sy = 1.95, so the radius is 18 x 1.85 = 33.3 and the width is 66.6. The
    // centre is 28 x 1.75 = 49 across and 28 x 1.95 = 54.6 down.
    EXPECT_NEAR (withPicture.buttons[0].getWidth(), 2.0f * 18.0f * 1.85f, 1.0e-4f);
    EXPECT_NEAR (withPicture.buttons[0].getCentreX(), 49.0f, 1.0e-4f);
    EXPECT_NEAR (withPicture.buttons[0].getCentreY(), 54.6f, 1.0e-4f);
}

// The group panel flips the view panel left to right about the area's middle and reverses the
// order. Group i takes view button 4 - i: view button 4 sits at (272, 222), which flips to 100 +
// 275 - 272 = 103.
TEST (GridViewHitTests, GroupPanelIsTheViewPanelMirrored)
{
    const juce::Rectangle<float> area { 100.0f, 50.0f, 175.0f, 195.0f };
    const auto view = GridView::layoutViewButtons (area, 0, 0);
    const auto groups = GridView::layoutGroupButtons (area, 0, 0);

    // Group 1 sits at the bottom left of the diagonal, Morph at the top right.
    EXPECT_EQ (groups.buttons[0].getCentre(), P (103.0f, 222.0f));
    EXPECT_EQ (groups.buttons[GridView::morphButton].getCentre(), P (247.0f, 78.0f));
    for (size_t i = 0; i < 5; ++i)
    {
        const auto mirrored = view.buttons[4 - i].getCentre();
        EXPECT_FLOAT_EQ (groups.buttons[i].getCentreX(), area.getX() + area.getRight() - mirrored.x) << i;
        EXPECT_FLOAT_EQ (groups.buttons[i].getCentreY(), mirrored.y) << i;
        EXPECT_EQ (GridView::hitTestGroupButtons (groups, groups.buttons[i].getCentre()), (int) i);
    }

    EXPECT_EQ (GridView::hitTestGroupButtons (groups, { 247.0f + 18.0f, 78.0f }), 4) << "half the square's side";
    EXPECT_EQ (GridView::hitTestGroupButtons (groups, { 247.0f + 18.01f, 78.0f }), -1);
    // The spot where the view panel has button 0 is empty in the group panel, so it answers -1.
    EXPECT_EQ (GridView::hitTestGroupButtons (groups, { 128.0f, 78.0f }), -1) << "where the view panel has button 0";
}

TEST (GridViewHitTests, CornerKnobsAnswerInTrianglesReachingPastTheirSquare)
{
    struct Case
    {
        const char* name;
        float scale;
        P point;
        int expected;
    };
    // At scale 1 knob 0's square is (25, 25)-(210, 210) and its triangle reaches 18.5 past it.
    const Case cases[] = {
        { "knob 0 corner", 1.0f, { 30.0f, 30.0f }, 0 },
        { "knob 0 past its right side", 1.0f, { 226.0f, 26.0f }, 0 },
        { "knob 0 past its bottom", 1.0f, { 26.0f, 226.0f }, 0 },
        { "knob 0 square, far half", 1.0f, { 200.0f, 200.0f }, -1 },
        { "knob 1 corner", 1.0f, { 770.0f, 30.0f }, 1 },
        { "knob 1 past its left side", 1.0f, { 574.0f, 26.0f }, 1 },
        { "knob 2 corner", 1.0f, { 30.0f, 770.0f }, 2 },
        { "knob 2 above its square", 1.0f, { 26.0f, 574.0f }, 2 },
        { "knob 3 corner", 1.0f, { 770.0f, 770.0f }, 3 },
        { "knob 3 square, far half", 1.0f, { 700.0f, 600.0f }, -1 },
        { "grid centre", 1.0f, { 400.0f, 400.0f }, -1 },
        { "knob 3 corner at half scale", 0.5f, { 385.0f, 385.0f }, 3 },
        { "knob 3 at half scale, far half", 0.5f, { 370.0f, 296.0f }, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GridView::hitTestKnobs (knobsAt (c.scale), c.point), c.expected) << c.name;

    const auto knobs = knobsAt (1.0f);
    EXPECT_EQ (knobs[0].bounds, juce::Rectangle<float> (25.0f, 25.0f, 185.0f, 185.0f));
    EXPECT_EQ (knobs[0].hitTriangle[1], P (228.5f, 25.0f)) << "e = 0.1 of the side";
    EXPECT_EQ (knobs[3].hitTriangle[2], P (775.0f, 571.5f));
    // All four corner knobs test against a triangle, not their bounds.
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ (knobs[k].hitShape, GridView::triangleHitShape) << k;
}

// Each bar is 436.8 long, so its half length of 218.4 includes the 200 points and excludes the 225
// point. Its half thickness of 32 includes 28 across the bar and excludes 40.
TEST (GridViewHitTests, LowerKnobsAnswerInTurnedBars)
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    const auto knobs = knobsAt (1.0f);
    const P centre4 { 192.5f, 610.0f };
    const P centre5 { 610.0f, 610.0f };

    struct Case
    {
        const char* name;
        P point;
        int expected;
    };
    // Bars 436.8 long and 64 thick, knob 4 turned by pi/4, knob 5 by 7 pi/4.
    const Case cases[] = {
        { "knob 4 along its bar", along (centre4, pi / 4.0f, 200.0f), 4 },
        { "knob 4 along its bar, other end", along (centre4, pi / 4.0f, -200.0f), 4 },
        { "knob 4 beside its bar", along (centre4, 3.0f * pi / 4.0f, 40.0f), -1 },
        { "knob 4 within its thickness", along (centre4, 3.0f * pi / 4.0f, 28.0f), 4 },
        { "knob 4 beyond its end", along (centre4, pi / 4.0f, 225.0f), -1 },
        { "knob 5 along its bar", along (centre5, 7.0f * pi / 4.0f, 200.0f), 5 },
        { "knob 5 beside its bar", along (centre5, pi / 4.0f, 40.0f), -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GridView::hitTestKnobs (knobs, c.point), c.expected) << c.name;

    // Only knobs 4 and 5 use quadrilaterals, and their corners are checked to sit on whole pixels.
    for (size_t k = 4; k < 6; ++k)
    {
        EXPECT_EQ (knobs[k].hitShape, GridView::quadrilateralHitShape);
        for (const auto& corner : knobs[k].hitQuad)
            EXPECT_TRUE (corner.x == std::round (corner.x) && corner.y == std::round (corner.y)) << "whole pixels: " << corner.toString();
    }
}

TEST (GridViewHitTests, DegenerateTrianglesAndPlainKnobs)
{
    // A triangle with zero area contains nothing, not even a point lying on its line, whereas a
    // vertex of a proper triangle counts as inside.
    EXPECT_FALSE (GridView::triangleContains ({ 0.0f, 0.0f }, { 10.0f, 10.0f }, { 20.0f, 20.0f }, { 10.0f, 10.0f })) << "collinear";
    EXPECT_TRUE (GridView::triangleContains ({ 0.0f, 0.0f }, { 10.0f, 0.0f }, { 0.0f, 10.0f }, { 0.0f, 0.0f })) << "a corner belongs";

    // A slot with only its bounds set is tested against that rectangle, whose right edge (10 + 20
    // = 30) is exclusive.
    GridView::KnobSlot plain;
    plain.bounds = { 10.0f, 10.0f, 20.0f, 20.0f };
    EXPECT_TRUE (GridView::knobContains (plain, { 29.0f, 29.0f }));
    EXPECT_FALSE (GridView::knobContains (plain, { 30.0f, 15.0f }));
}

TEST (GridViewHitTests, NodesAndTheCursorDiamondAnswerWithinTheirRadius)
{
    const GridView::Frame frame { { 400.0f, 400.0f }, 506.84f, juce::MathConstants<float>::pi / 4.0f, true, 0.5f };
    GridView::GroupNode node;
    node.enabled = true;
    node.x = 0.25f;
    node.y = 0.75f;
    const auto nodeAt = GridView::framePoint (frame, { node.x, node.y });

    // The frame's last value scales the node radius, so 20 x 0.5 = 10 is inclusive and 10.01
    // misses.
    EXPECT_TRUE (GridView::groupNodeContains (frame, node, nodeAt + P { 0.0f, 10.0f })) << "20 x 0.5";
    EXPECT_FALSE (GridView::groupNodeContains (frame, node, nodeAt + P { 0.0f, 10.01f }));

    // A disabled node never answers, and neither does any node when the frame has not been set.
    auto disabled = node;
    disabled.enabled = false;
    EXPECT_FALSE (GridView::groupNodeContains (frame, disabled, nodeAt));
    auto unset = frame;
    unset.valid = false;
    EXPECT_FALSE (GridView::groupNodeContains (unset, node, nodeAt)) << "frame not set";

    // The diamond of cursor (0.2, 0.3) is drawn at the mirrored unit point (0.8, 0.7).
    const P cursor { 0.2f, 0.3f };
    // The cursor's diamond is drawn at (1 - 0.2, 1 - 0.3), so its hit area is centred there with a
    // radius of 40 x 0.5 = 20.
    const auto diamondAt = GridView::framePoint (frame, { 0.8f, 0.7f });
    EXPECT_TRUE (GridView::blendPointContains (frame, cursor, diamondAt + P { 20.0f, 0.0f })) << "40 x 0.5";
    EXPECT_FALSE (GridView::blendPointContains (frame, cursor, diamondAt + P { 20.01f, 0.0f }));
    EXPECT_FALSE (GridView::blendPointContains (frame, cursor, GridView::framePoint (frame, cursor))) << "not the unmirrored point";
    EXPECT_FALSE (GridView::blendPointContains (unset, cursor, diamondAt));
}

TEST (GridViewHitTests, TooltipTexts)
{
    struct Case
    {
        int kind, index;
        const char* expected;
    };
    // Any kind or index outside the listed ones, including negative values, yields an empty
    // string.
    const Case cases[] = {
        { 0, 0, "Drive X" },
        { 0, 3, "Pan" },
        { 0, 5, "Mix" },
        { 0, 6, "" },
        { 1, 0, "Oscilloscope" },
        { 1, 4, "Shelf" },
        { 1, -1, "" },
        { 2, 0, "Group 1" },
        { 2, 3, "Group 4" },
        { 2, 4, "" },
        { 3, 0, "Morph" },
        { 3, 1, "" },
        { 4, 0, "XY Control" },
        { 5, 1, "Group 2 | Shift: Solo" },
        { 5, 4, "Morph" },
        { 5, 5, "" },
        { 6, 0, "" },
        { -1, -1, "" },
    };
    // Comparing as juce::String lets an empty expectation match an empty result.
    for (const auto& c : cases)
        EXPECT_EQ (GridView::tooltipText (c.kind, c.index), juce::String (c.expected)) << c.kind << ", " << c.index;
}
