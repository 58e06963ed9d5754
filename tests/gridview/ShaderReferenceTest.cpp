/*
 * Tests compare the ShaderReference functions against hand-worked numbers: hue shift and hue
 * target on premultiplied texels, the glow falloff curve and glow sum, and the contour field,
 * coverage and output. The contour tests share one fixture, diamondOfGroups, which each test
 * copies and then changes one field at a time. Where checks run in loops, they use the sample grid
 * from samplePoints.
 */
#include "gridview/ShaderReference.h"

#include <gtest/gtest.h>

#include <cmath>

using ShaderReference::Rgba;

namespace
{
// Each channel is checked on its own with one tolerance. The label is attached to every failure so
// that a loop reports which case failed. A tolerance of 0 demands an exact match.
void expectColour (Rgba got, Rgba want, float tolerance, const std::string& what)
{
    EXPECT_NEAR (got.r, want.r, tolerance) << what;
    EXPECT_NEAR (got.g, want.g, tolerance) << what;
    EXPECT_NEAR (got.b, want.b, tolerance) << what;
    EXPECT_NEAR (got.a, want.a, tolerance) << what;
}
} // namespace

TEST (ShaderReference, HueShiftLeavesGreysAndNearlyTransparentTexelsAlone)
{
    // Opaque greys must come back unchanged to 1e-6 for every shift, including 1.5, which is more
    // than a whole turn.
    for (const float grey : { 0.0f, 0.25f, 0.5f, 1.0f })
        for (const float shift : { 0.0f, 0.3f, 0.75f, 1.5f })
        {
            const Rgba texel { grey, grey, grey, 1.0f };
            expectColour (ShaderReference::hueShift (texel, shift, true), texel, 1.0e-6f, "grey " + std::to_string (grey) + " shift " + std::to_string (shift));
        }

    // At alpha 0.01 the texel must come back exactly as given, even though it has colour.
    const Rgba faint { 0.01f, 0.0f, 0.005f, 0.01f };
    expectColour (ShaderReference::hueShift (faint, 0.4f, true), faint, 0.0f, "alpha 0.01");
    const Rgba red { 1.0f, 0.0f, 0.0f, 1.0f };
    // With the enable flag false, even fully saturated red is returned exactly.
    expectColour (ShaderReference::hueShift (red, 0.4f, false), red, 0.0f, "disabled");
}

TEST (ShaderReference, HueShiftOfPureRed)
{
    const Rgba red { 1.0f, 0.0f, 0.0f, 1.0f };
    // A zero shift does not return the input: pure red maps to this fixed green-ish colour, so the
    // shift is not a plain rotation from the texel's own hue.
    expectColour (ShaderReference::hueShift (red, 0.0f, true), { 0.2667f, 0.9667f, 0.2667f, 1.0f }, 1.0e-4f, "shift 0");
    // A quarter turn from shift 0 gives orange (1, 0.5, 0).
    expectColour (ShaderReference::hueShift (red, 0.25f, true), { 1.0f, 0.5f, 0.0f, 1.0f }, 1.0e-4f, "shift 0.25");
    // A whole turn is no turn.
    expectColour (ShaderReference::hueShift (red, 1.0f, true), ShaderReference::hueShift (red, 0.0f, true), 1.0e-5f, "shift 1");
}

TEST (ShaderReference, HueTargetRecoloursAtTheTexelsLightness)
{
    // Grey 0.25 at alpha 0.5 unpremultiplies to 0.5, which is lightness 0.5. Hue 0 at saturation 1
    // and that lightness is (1, 0, 0), and premultiplying by 0.5 gives (0.5, 0, 0, 0.5).
    expectColour (ShaderReference::hueTarget ({ 0.25f, 0.25f, 0.25f, 0.5f }, 0.0f, 1.0f, 1.0f), { 0.5f, 0.0f, 0.0f, 0.5f }, 1.0e-5f, "grey at half alpha to red");

    // Saturation 0: the grey of the texel's own lightness (0.4, 0.2, 0.1 at alpha 0.5 unpremultiplies
    // to 0.8, 0.4, 0.2, lightness 0.5), premultiplied again.
    expectColour (ShaderReference::hueTarget ({ 0.4f, 0.2f, 0.1f, 0.5f }, 0.7f, 0.0f, 1.0f), { 0.25f, 0.25f, 0.25f, 0.5f }, 1.0e-5f, "saturation 0");
    // The lightness multiplier is clamped at white.
    expectColour (ShaderReference::hueTarget ({ 0.4f, 0.2f, 0.1f, 0.5f }, 0.7f, 0.0f, 3.0f), { 0.5f, 0.5f, 0.5f, 0.5f }, 1.0e-5f, "lightness clamped");
    // Alpha 0.005 is below the cut-off, so the result must be all zeros, exactly.
    expectColour (ShaderReference::hueTarget ({ 0.005f, 0.0f, 0.0f, 0.005f }, 0.0f, 1.0f, 1.0f), {}, 0.0f, "alpha below 0.01");
}

TEST (ShaderReference, GlowAndFalloffCurve)
{
    struct Case
    {
        float distance, radius, expected;
    };
    // The curve is 1 at the centre and 0 at and beyond the radius. A radius of 0.0005 gives 0 even
    // at distance 0.
    for (const auto& c : { Case { 0.0f, 10.0f, 1.0f }, Case { 5.0f, 10.0f, 0.28125f }, Case { 10.0f, 10.0f, 0.0f }, Case { 25.0f, 10.0f, 0.0f }, Case { 0.0f, 0.0005f, 0.0f } })
        EXPECT_NEAR (ShaderReference::falloffCurve (c.distance, c.radius, 4.0f), c.expected, 1.0e-6f)
            << "distance " << c.distance << " radius " << c.radius;

    // A faster falloff narrows the core.
    EXPECT_LT (ShaderReference::falloffCurve (5.0f, 10.0f, 16.0f), ShaderReference::falloffCurve (5.0f, 10.0f, 4.0f));
}

TEST (ShaderReference, GlowsSumAtMostFiveAndNoneIsBlack)
{
    // One white glow at the origin, radius 10, with colour alpha 0.1.
    const ShaderReference::Glow white { { 0.0f, 0.0f }, 10.0f, { 1.0f, 1.0f, 1.0f, 0.1f } };
    const std::array<ShaderReference::Glow, 7> glows { white, white, white, white, white, white, white };

    // With a count of 0 the result is opaque black: alpha stays 1 and no light is added.
    expectColour (ShaderReference::glows ({ 0.0f, 0.0f }, glows.data(), 0, 4.0f), { 0.0f, 0.0f, 0.0f, 1.0f }, 0.0f, "no glows");
    // Seven glows at curve 1 would give 0.7, but the result is 0.5 = 5 × 0.1, so only the first
    // five count.
    expectColour (ShaderReference::glows ({ 0.0f, 0.0f }, glows.data(), 7, 4.0f), { 0.5f, 0.5f, 0.5f, 1.0f }, 1.0e-6f, "five of seven");
    // 1 × 0.1 × 0.28125 = 0.028125, reusing the curve value at distance 5 from the table above.
    expectColour (ShaderReference::glows ({ 5.0f, 0.0f }, glows.data(), 1, 4.0f), { 0.028125f, 0.028125f, 0.028125f, 1.0f }, 1.0e-6f, "colour times alpha times curve");
}

namespace
{
// A view-sized frame: groups at the corners of a diamond, the main point off centre.
ShaderReference::ContourInputs diamondOfGroups()
{
    ShaderReference::ContourInputs in;
    // The four corners are top, right, bottom and left of a square turned on its point, each 300
    // from the centre (400, 400).
    in.groupPositions = { { { 400.0f, 100.0f }, { 700.0f, 400.0f }, { 400.0f, 700.0f }, { 100.0f, 400.0f } } };
    in.groupColours = { { { 1.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 1.0f }, { 1.0f, 1.0f, 0.0f } } };
    in.groupEnabled = { true, true, true, true };
    in.groupOpacity = { 1.0f, 1.0f, 1.0f, 1.0f };
    // Levels rise from 0 to 1, so each group differs in its reactive level.
    in.groupReactiveLevels = { 0.0f, 0.3f, 0.6f, 1.0f };
    in.mainControlPoint = { 350.0f, 450.0f };
    in.mainControlColour = { 1.0f, 1.0f, 1.0f };
    in.contourDensity = 50.0f;
    in.minDist = 5.0f;
    return in;
}

std::vector<ShaderReference::Point> samplePoints()
{
    std::vector<ShaderReference::Point> points;
    // A step of 37 gives 0, 37, …, 777 on each axis: 22 values and 484 points, all within the 800
    // view.
    for (float y = 0.0f; y <= 800.0f; y += 37.0f)
        for (float x = 0.0f; x <= 800.0f; x += 37.0f)
            points.push_back ({ x, y });
    return points;
}
} // namespace

TEST (ShaderReference, ContoursWithNoGroupShowTheMainPointsLines)
{
    auto in = diamondOfGroups();
    in.groupEnabled = { false, false, false, false };

    // Along a ray from the main point the level passes through lines and gaps; on a line's
    // centre the soft edge still leaves 1 - smoothstep (-0.5, 1.5, 0) = 0.84375.
    float mostCovered = 0.0f, leastCovered = 1.0f;
    // The ray starts 20 away from the main point and steps by 0.25, so it crosses many lines and
    // gaps.
    for (float distance = 20.0f; distance < 300.0f; distance += 0.25f)
    {
        const ShaderReference::Point at { in.mainControlPoint.x + distance, in.mainControlPoint.y };
        const auto field = ShaderReference::contourField (in, at);
        // With every group disabled there is nothing to dim, and the red and blue channels stay at
        // the main point's white.
        EXPECT_FLOAT_EQ (field.dimming, 1.0f);
        EXPECT_FLOAT_EQ (field.colour.r, 1.0f);
        EXPECT_FLOAT_EQ (field.colour.b, 1.0f);

        // The level change over a one-unit step is passed to contourCoverage as its second
        // argument.
        const auto next = ShaderReference::contourField (in, { at.x + 1.0f, at.y });
        const float coverage = ShaderReference::contourCoverage (field.level, std::abs (next.level - field.level));
        mostCovered = std::max (mostCovered, coverage);
        leastCovered = std::min (leastCovered, coverage);
    }
    // The peak must come close to 0.84375 but never exceed it, and the minimum shows that real
    // gaps are reached.
    EXPECT_GT (mostCovered, 0.84f);
    EXPECT_LE (mostCovered, 0.84375f);
    EXPECT_LT (leastCovered, 0.01f);
}

TEST (ShaderReference, ContoursDimAwayFromTheSoloedGroupOnly)
{
    const auto full = diamondOfGroups();
    for (const auto& at : samplePoints())
        ASSERT_FLOAT_EQ (ShaderReference::contourField (full, at).dimming, 1.0f) << at.x << ", " << at.y;

    // A group turned off is not a faded one: the main point still counts in full.
    auto oneOff = full;
    // A disabled group's opacity of 0.5 is ignored: dimming stays at 1 everywhere on the grid.
    oneOff.groupEnabled[2] = false;
    oneOff.groupOpacity[2] = 0.5f;
    for (const auto& at : samplePoints())
        ASSERT_FLOAT_EQ (ShaderReference::contourField (oneOff, at).dimming, 1.0f) << at.x << ", " << at.y;

    // Group 0 soloed: the others at half opacity.
    auto solo = full;
    solo.groupOpacity = { 1.0f, 0.5f, 0.5f, 0.5f };
    EXPECT_GT (ShaderReference::contourField (solo, { 400.0f, 102.0f }).dimming, 0.95f) << "beside the soloed group";
    EXPECT_LT (ShaderReference::contourField (solo, { 700.0f, 402.0f }).dimming, 0.2f) << "beside a faded group";
    // Even directly on a faded group, dimming does not fall below 0.15.
    EXPECT_GE (ShaderReference::contourField (solo, { 700.0f, 400.0f }).dimming, 0.15f);
    // The main point is dimmed with everything else of the cursor during a solo.
    EXPECT_LT (ShaderReference::contourField (solo, { 352.0f, 450.0f }).dimming, 0.2f) << "beside the main point";
    EXPECT_FLOAT_EQ (ShaderReference::contourField (full, { 352.0f, 450.0f }).dimming, 1.0f);
    // Far from the soloed group the lines tend to 15 %.
    EXPECT_LT (ShaderReference::contourField (solo, { 400.0f, 800.0f }).dimming, 0.3f) << "far from the soloed group";

    const auto dimmed = ShaderReference::contourField (solo, { 690.0f, 400.0f });
    // The alpha follows 0.8 × dimming, and the colour is multiplied by that alpha.
    const auto output = ShaderReference::contourOutput (dimmed, 1.0f, 0.8f);
    EXPECT_NEAR (output.a, 0.8f * dimmed.dimming, 1.0e-6f);
    EXPECT_NEAR (output.g, dimmed.colour.g * output.a, 1.0e-6f) << "premultiplied";
}

TEST (ShaderReference, ContourLinesMoveOneSpacingInTwoSecondsAtDensity50)
{
    auto in = diamondOfGroups();
    const ShaderReference::Point at { 520.0f, 260.0f };
    const float levelNow = ShaderReference::contourField (in, at).level;
    // Two seconds lower the level by exactly 1, which is one line spacing with the fixture's
    // density of 50.
    in.time = 2.0f;
    EXPECT_NEAR (ShaderReference::contourField (in, at).level, levelNow - 1.0f, 1.0e-3f);
}
