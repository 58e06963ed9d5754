/*
 * Tests GridWeighting's functions. calculateGridWeights turns a cursor, four group points, enabled
 * flags and radii into four weights; groupPointFromPosition maps a stored position onto the grid;
 * blendFilterSettings combines four groups' filter settings by weight. expectedWeights restates
 * the weight law in double precision and is the reference wherever no hand-worked numbers are
 * given. The checks cover normalisation to one, disabled groups, the distance floor and weight
 * cap, radius limits, non-finite inputs and the geometric cutoff blend.
 */
#include "dsp/GridWeighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Point = GridWeighting::Point;
using Points = std::array<Point, 4>;
using Flags = std::array<bool, 4>;
using Radii = std::array<float, 4>;
using Weights = std::array<double, 4>;

constexpr Flags allEnabled { true, true, true, true };
constexpr Radii unitRadii { 1.0f, 1.0f, 1.0f, 1.0f };
// Group 1 at (0,0), 2 at (1,0), 3 at (0,1) and 4 at (1,1) on the unit square.
const Points corners { Point { 0.0f, 0.0f }, Point { 1.0f, 0.0f }, Point { 0.0f, 1.0f }, Point { 1.0f, 1.0f } };

// The law written out in double precision: inverse distance to the power of the limited radius,
// capped, normalised over the enabled groups.
Weights expectedWeights (Point cursor, const Points& points, const Flags& enabled, const Radii& radii)
{
    // Disabled groups keep weight 0.
    Weights weights {};
    int numEnabled = 0;
    for (auto flag : enabled)
        numEnabled += flag ? 1 : 0;

    double sum = 0.0;
    for (size_t g = 0; g < 4; ++g)
    {
        if (! enabled[g])
            continue;
        // A single enabled group gets weight 1 without any distance being computed. The comma
        // expression sets the weight and returns the array.
        if (numEnabled == 1)
            return weights[g] = 1.0, weights;

        const auto distance = std::hypot ((double) cursor.x - points[g].x, (double) cursor.y - points[g].y);
        const auto radius = std::clamp ((double) radii[g], 0.1, 5.0);
        // Distance is floored at 0.0001 and the raw weight capped at 10000. With radii 1 and 2 at
        // distance 0.5 the raw weights are 2 and 4, which normalise to 1/3 and 2/3.
        weights[g] = std::min (10000.0, std::pow (1.0 / std::max (distance, 0.0001), radius));
        sum += weights[g];
    }

    // With no enabled group, sum stays 0 and every weight stays 0.
    for (auto& weight : weights)
        weight = sum > 0.0 ? weight / sum : weight;
    return weights;
}

// Tolerance is 1e-5 plus 1e-5 of the expected value.
void expectWeights (const GridWeighting::Weights& actual, const Weights& expected, const char* where)
{
    for (size_t g = 0; g < 4; ++g)
        EXPECT_NEAR (actual[g], expected[g], 1.0e-5 + 1.0e-5 * expected[g]) << where << ", group " << g + 1;
}
} // namespace

TEST (GridWeighting, WeightsFollowInverseDistanceToThePowerOfTheRadius)
{
    struct Case
    {
        const char* name;
        Point cursor;
        Points points;
        Flags enabled;
        Radii radii;
        Weights expected; // written out by hand where the numbers are simple; empty: from the law
        // Selects expectedWeights in place of the hand-written expected values.
        bool useLaw;
    };

    // From the centre all four distances are √0.5, so each weight is 0.25. From (0.5, 0) groups 1
    // and 2 are equally close and split the weight.
    const Case cases[] {
        { "centre of four corners", { 0.5f, 0.5f }, corners, allEnabled, unitRadii, { 0.25, 0.25, 0.25, 0.25 }, false },
        { "equal distance, equal radii 2", { 0.5f, 0.0f }, corners, { true, true, false, false }, { 2.0f, 2.0f, 1.0f, 1.0f }, { 0.5, 0.5, 0.0, 0.0 }, false },
        { "radii 1 and 2 at distance 0.5", { 0.5f, 0.0f }, corners, { true, true, false, false }, { 1.0f, 2.0f, 1.0f, 1.0f }, { 1.0 / 3.0, 2.0 / 3.0, 0.0, 0.0 }, false },
        { "cursor on a group point", { 0.0f, 0.0f }, corners, allEnabled, unitRadii, {}, true },
        { "near a group, sharp radius", { 0.1f, 0.1f }, corners, allEnabled, { 5.0f, 5.0f, 5.0f, 5.0f }, {}, true },
        { "off-centre, mixed radii", { 0.3f, 0.7f }, corners, allEnabled, { 0.5f, 1.5f, 2.5f, 4.0f }, {}, true },
        { "one group disabled", { 0.2f, 0.6f }, corners, { true, false, true, true }, unitRadii, {}, true },
        { "groups off the corners", { 0.9f, 0.1f }, { Point { 0.4f, 0.4f }, Point { 0.6f, 0.5f }, Point { 0.2f, 0.9f }, Point { 0.95f, 0.05f } }, allEnabled, { 1.0f, 3.0f, 0.2f, 1.0f }, {}, true },
    };

    for (const auto& c : cases)
    {
        const auto weights = GridWeighting::calculateGridWeights (c.cursor, c.points, c.enabled, c.radii);
        expectWeights (weights, c.useLaw ? expectedWeights (c.cursor, c.points, c.enabled, c.radii) : c.expected, c.name);

        double sum = 0.0;
        for (size_t g = 0; g < 4; ++g)
        {
            sum += weights[g];
            // A disabled group must get exactly 0, and the whole set must sum to 1 within 1e-6.
            if (! c.enabled[g])
            {
                EXPECT_EQ (weights[g], 0.0f) << c.name << ": a disabled group gets nothing";
            }
        }
        EXPECT_NEAR (sum, 1.0, 1.0e-6) << c.name;
    }
}

TEST (GridWeighting, ACursorOnAGroupPointGivesItTheCappedRawWeight)
{
    // Distance floored at 0.0001: raw weight 10000 against 1, 1 and 1/sqrt(2) for the other corners.
    const auto weights = GridWeighting::calculateGridWeights ({ 0.0f, 0.0f }, corners, allEnabled, unitRadii);
    // Corners 2 and 3 lie at distance 1 and corner 4 at √2, giving raw weights 1, 1 and 1/√2
    // against the capped 10000.
    const auto sum = 10000.0 + 1.0 + 1.0 + 1.0 / std::sqrt (2.0);
    EXPECT_NEAR (weights[0], 10000.0 / sum, 1.0e-6);
    EXPECT_NEAR (weights[1], 1.0 / sum, 1.0e-7);
    // The other groups keep a small nonzero share of about 1e-4; it is not rounded away.
    EXPECT_GT (weights[1], 0.0f);
    EXPECT_NEAR (weights[3], 1.0 / std::sqrt (2.0) / sum, 1.0e-7);
}

// With no group enabled, every weight is 0. With one enabled, that group gets exactly 1 even with
// all points on one spot and the radius at its 0.1 limit.
TEST (GridWeighting, NoEnabledGroupGivesNoWeightAndASingleOneGetsAllOfIt)
{
    const Points farAway { Point { 0.0f, 0.0f }, Point { 0.0f, 0.0f }, Point { 0.0f, 0.0f }, Point { 0.0f, 0.0f } };

    const auto none = GridWeighting::calculateGridWeights ({ 1.0f, 1.0f }, corners, { false, false, false, false }, unitRadii);
    for (auto weight : none)
        EXPECT_EQ (weight, 0.0f);

    for (size_t only = 0; only < 4; ++only)
    {
        Flags enabled {};
        enabled[only] = true;
        const auto weights = GridWeighting::calculateGridWeights ({ 1.0f, 1.0f }, farAway, enabled, { 0.1f, 0.1f, 0.1f, 0.1f });
        for (size_t g = 0; g < 4; ++g)
            EXPECT_EQ (weights[g], g == only ? 1.0f : 0.0f) << "only group " << only + 1;
    }
}

// Radii below 0.1 or above 5, negative ones included, must weigh exactly as the limit they are
// clamped to. The cursor at (0.3, 0.2) keeps every distance nonzero.
TEST (GridWeighting, RadiiOutsideTheRangeActAsTheNearestLimit)
{
    const Point cursor { 0.3f, 0.2f };
    struct Case
    {
        Radii requested, limited;
    };

    const Case cases[] {
        { { 0.01f, 1.0f, 1.0f, 1.0f }, { 0.1f, 1.0f, 1.0f, 1.0f } },
        { { 8.0f, 1.0f, 2.0f, 1.0f }, { 5.0f, 1.0f, 2.0f, 1.0f } },
        { { -3.0f, 100.0f, 1.0f, 1.0f }, { 0.1f, 5.0f, 1.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        const auto requested = GridWeighting::calculateGridWeights (cursor, corners, allEnabled, c.requested);
        const auto limited = GridWeighting::calculateGridWeights (cursor, corners, allEnabled, c.limited);
        for (size_t g = 0; g < 4; ++g)
            EXPECT_FLOAT_EQ (requested[g], limited[g]);
    }
}

TEST (GridWeighting, StoredPositionsAreMirroredOntoTheGrid)
{
    // Stored positions are flipped on both axes, x to 1 - x and y to 1 - y. So (0,0) becomes (1,1)
    // and (0.25, 0.9) becomes (0.75, 0.1).
    const auto point = GridWeighting::groupPointFromPosition (0.0f, 0.0f);
    EXPECT_EQ (point.x, 1.0f);
    EXPECT_EQ (point.y, 1.0f);

    const auto other = GridWeighting::groupPointFromPosition (0.25f, 0.9f);
    EXPECT_FLOAT_EQ (other.x, 0.75f);
    EXPECT_FLOAT_EQ (other.y, 0.1f);

    // A group stored at 0, 0 dominates a cursor at 1, 1.
    const Points points { GridWeighting::groupPointFromPosition (0.0f, 0.0f),
                          GridWeighting::groupPointFromPosition (1.0f, 1.0f),
                          GridWeighting::groupPointFromPosition (1.0f, 0.0f),
                          GridWeighting::groupPointFromPosition (0.0f, 1.0f) };
    // Group 1 lands on the cursor and takes the capped 10000. The others sit at distances √2, 1
    // and 1, so group 1's share is 10000 / (10000 + 0.707 + 1 + 1) ≈ 0.99973.
    const auto weights = GridWeighting::calculateGridWeights ({ 1.0f, 1.0f }, points, allEnabled, unitRadii);
    EXPECT_GT (weights[0], 0.999f);
}

TEST (GridWeighting, NonFiniteInputsStillGiveFiniteWeightsThatSumToOne)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // NaN in the cursor's x and in group 1's radius.
    const auto weights = GridWeighting::calculateGridWeights ({ nan, 0.5f }, corners, allEnabled, { nan, 1.0f, 2.0f, 1.0f });

    double sum = 0.0;
    for (auto weight : weights)
    {
        EXPECT_TRUE (std::isfinite (weight));
        sum += weight;
    }
    EXPECT_NEAR (sum, 1.0, 1.0e-6);
}

// The filters of all groups share one blend: a geometric cutoff, weighted resonance and stage.
TEST (GridWeighting, FilterSettingsBlendTheCutoffGeometrically)
{
    // Each row gives choice, cutoff in hertz, resonance and stage, for groups 1 to 4.
    const std::array<GroupFilterSettings, 4> filters { { { 3, 100.0f, 0.2f, 0.0f },
                                                         { 5, 10000.0f, 0.6f, 1.0f },
                                                         { 7, 0.0f, 1.0f, 1.0f },
                                                         { 9, 50.0f, 0.0f, 0.0f } } };
    struct Case
    {
        GridWeighting::Weights weights;
        float cutoffHz, resonance, stage;
    };

    // The cutoff is the weighted geometric mean: exp(0.5 ln 100 + 0.5 ln 10000) = 1000 Hz. In the
    // third case group 3's 0 Hz counts as 1 Hz, giving √(10000 × 1) = 100 Hz. Resonance and stage
    // blend linearly, so 0.5 × 0.6 + 0.5 × 1 = 0.8.
    const Case cases[] = {
        { { 0.5f, 0.5f, 0.0f, 0.0f }, 1000.0f, 0.4f, 0.5f }, // halfway between 100 Hz and 10 kHz in octaves
        { { 1.0f, 0.0f, 0.0f, 0.0f }, 100.0f, 0.2f, 0.0f },
        { { 0.0f, 0.5f, 0.5f, 0.0f }, 100.0f, 0.8f, 1.0f }, // a cutoff below 1 Hz counts as 1 Hz
        { { 0.0f, 0.0f, 0.0f, 0.0f }, 100.0f, 0.2f, 0.0f }, // no weight: group 1's settings
    };

    for (const auto& c : cases)
    {
        const auto blended = GridWeighting::blendFilterSettings (c.weights, filters);
        EXPECT_NEAR (blended.cutoffHz, c.cutoffHz, c.cutoffHz * 1.0e-4f);
        EXPECT_NEAR (blended.resonance, c.resonance, 1.0e-6f);
        EXPECT_NEAR (blended.stage, c.stage, 1.0e-6f);
        // Choice comes out 0 in every case, whatever the groups' choices of 3 to 9.
        EXPECT_EQ (blended.choice, 0);
    }
}
