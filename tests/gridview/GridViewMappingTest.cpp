#include "gridview/GridViewMapping.h"
#include "gridview/GridViewHitTests.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using P = juce::Point<float>;

// The frame the editor's layout sets: centre (400, 400), extent 506.84, turned by 45 degrees.
GridView::Frame ownerFrame (float scale = 1.0f)
{
    return { { 400.0f, 400.0f }, 506.84f, juce::MathConstants<float>::pi / 4.0f, true, scale };
}

void expectNear (P actual, P expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR (actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR (actual.y, expected.y, tolerance) << what;
}
} // namespace

TEST (GridViewMapping, NormalisedAndDiamondCoordinatesConvertBothWays)
{
    struct Case
    {
        P normalised, diamond;
    };
    // The grid centre is the diamond's centre; normalised (0, 1) is the diamond's right corner.
    const Case cases[] = {
        { { 0.5f, 0.5f }, { 0.0f, 0.0f } },
        { { 0.0f, 1.0f }, { 1.0f, 0.0f } },
        { { 1.0f, 0.0f }, { -1.0f, 0.0f } },
        { { 0.0f, 0.0f }, { 0.0f, 1.0f } },
        { { 1.0f, 1.0f }, { 0.0f, -1.0f } },
        { { 0.25f, 0.6f }, { 0.35f, 0.15f } },
    };
    for (const auto& c : cases)
    {
        const auto label = c.normalised.toString().toStdString();
        expectNear (GridView::toDiamond (c.normalised.x, c.normalised.y), c.diamond, 1.0e-6f, "toDiamond " + label);
        expectNear (GridView::fromDiamond (c.diamond.x, c.diamond.y), c.normalised, 1.0e-6f, "fromDiamond " + label);
    }
}

TEST (GridViewMapping, FromDiamondKeepsEachAxisInRange)
{
    for (const auto diamond : { P { 3.0f, 0.0f }, P { -2.0f, -2.0f }, P { 0.0f, 5.0f } })
    {
        const auto normalised = GridView::fromDiamond (diamond.x, diamond.y);
        EXPECT_TRUE (normalised.x >= 0.0f && normalised.x <= 1.0f && normalised.y >= 0.0f && normalised.y <= 1.0f) << diamond.toString();
    }
}

TEST (GridViewMapping, PointerOutsideTheDiamondIsPulledOntoItsEdge)
{
    const auto frame = ownerFrame (0.5f);
    const auto unit = 0.5f * GridView::diamondHalfDiagonal;
    const auto centre = P { 200.0f, 200.0f };

    struct Case
    {
        P offsetInDiamondUnits, expected;
    };
    const Case cases[] = {
        { { 2.0f, 0.0f }, { 1.0f, 0.0f } },
        { { 0.0f, -3.0f }, { 0.0f, -1.0f } },
        { { 1.0f, 1.0f }, { 0.5f, 0.5f } }, // along the ray from the centre, not clamped per axis
        { { 0.5f, 0.25f }, { 0.5f, 0.25f } }, // inside: unchanged
    };
    for (const auto& c : cases)
        expectNear (GridView::pointerToDiamond (frame, centre + c.offsetInDiamondUnits * unit), c.expected, 1.0e-5f, c.offsetInDiamondUnits.toString().toStdString());
}

TEST (GridViewMapping, DiamondCentreIsTheDefaultUntilTheFrameIsSet)
{
    GridView::Frame frame { { 300.0f, 500.0f }, 506.84f, 0.0f, false, 0.5f };
    expectNear (GridView::diamondCentre (frame), { 200.0f, 200.0f }, 1.0e-6f, "before the layout");
    expectNear (GridView::pointerToDiamond (frame, { 200.0f, 200.0f }), { 0.0f, 0.0f }, 1.0e-6f, "pointer at the default centre");

    frame.valid = true;
    expectNear (GridView::diamondCentre (frame), { 150.0f, 250.0f }, 1.0e-6f, "after the layout");
}

TEST (GridViewMapping, FrameCornersSitOnTheAxesAtTheHalfDiagonal)
{
    const auto frame = ownerFrame();
    struct Case
    {
        P unitCorner, direction;
    };
    const Case corners[] = {
        { { 0.0f, 0.0f }, { 0.0f, -1.0f } },
        { { 1.0f, 0.0f }, { 1.0f, 0.0f } },
        { { 1.0f, 1.0f }, { 0.0f, 1.0f } },
        { { 0.0f, 1.0f }, { -1.0f, 0.0f } },
    };
    for (const auto& c : corners)
    {
        const auto offset = GridView::framePoint (frame, c.unitCorner) - P { 400.0f, 400.0f };
        expectNear (offset, c.direction * 335.8757f, 0.01f, "corner " + c.unitCorner.toString().toStdString());
    }
    expectNear (GridView::framePoint (ownerFrame (0.5f), { 1.0f, 0.0f }), { 200.0f + 0.5f * 335.8757f, 200.0f }, 0.01f, "scaled");
}

TEST (GridViewMapping, CursorDiamondAndXYPointOfTheSameValueShareTheirPixel)
{
    // The cursor is drawn on the frame (mirrored), an XY point through diamond coordinates;
    // the two roads must meet, or a group's XY pad would not line up with the grid.
    const auto frame = ownerFrame (0.75f);
    for (const auto value : { P { 0.5f, 0.5f }, P { 0.0f, 0.0f }, P { 1.0f, 0.0f }, P { 0.2f, 0.9f }, P { 0.7f, 0.35f } })
    {
        const auto onFrame = GridView::framePoint (frame, GridView::blendDiamondUnitPoint (value));
        const auto throughDiamond = GridView::diamondToScreen (frame, GridView::toDiamond (value.x, value.y));
        expectNear (onFrame, throughDiamond, 0.02f, value.toString().toStdString());
    }
}

TEST (GridViewMapping, DraggedNodeLandsWhereThePointerIs)
{
    const auto frame = ownerFrame (0.8f);
    for (const auto unit : { P { 0.5f, 0.5f }, P { 0.1f, 0.8f }, P { 0.95f, 0.3f }, P { 0.0f, 1.0f } })
    {
        const auto diamond = GridView::pointerToDiamond (frame, GridView::framePoint (frame, unit));
        expectNear (GridView::nodePositionFromDiamond (diamond, frame.rotation), unit, 1.0e-4f, unit.toString().toStdString());
    }
    // Beyond the edge the pointer is pulled back, so the node stays on the frame.
    const auto far = GridView::pointerToDiamond (frame, { 2000.0f, -900.0f });
    const auto node = GridView::nodePositionFromDiamond (far, frame.rotation);
    EXPECT_TRUE (node.x >= 0.0f && node.x <= 1.0f && node.y >= 0.0f && node.y <= 1.0f);
}

TEST (GridViewMapping, XYPointPressNeedsAViewWithWidth)
{
    // Radius 8 x 1.25 / (800 / 2) = 0.025 diamond units on an 800-pixel view.
    const P point { 0.2f, -0.1f };
    EXPECT_TRUE (GridView::controlPointPressContains (point + P { 0.024f, 0.0f }, point, 8.0f, 800.0f));
    EXPECT_FALSE (GridView::controlPointPressContains (point + P { 0.026f, 0.0f }, point, 8.0f, 800.0f));

    // Before the first layout: no hit even exactly on the point, and no division by zero.
    EXPECT_FALSE (GridView::controlPointPressContains (point, point, 8.0f, 0.0f));
    EXPECT_FALSE (GridView::controlPointPressContains (point, point, 8.0f, -1.0f));

    // A zero scale maps every pointer to the centre instead of to NaN.
    GridView::Frame unscaled;
    unscaled.scale = 0.0f;
    const auto diamond = GridView::pointerToDiamond (unscaled, { 10.0f, 10.0f });
    EXPECT_TRUE (std::isfinite (diamond.x) && std::isfinite (diamond.y));
}
