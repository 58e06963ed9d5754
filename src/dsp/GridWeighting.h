#pragma once

#include "dsp/GroupChainTypes.h"

#include <array>

/** The grid weight law: how much each of the four groups counts at a cursor position on the unit
    square, by inverse distance raised to the group's radius. Pure functions, safe on any thread; the
    audio thread and the displays use the same law.
*/
class GridWeighting
{
public:
    static constexpr int numGroups = 4;

    // Distances are floored here, so a cursor on a group point gives a finite (dominant) weight.
    static constexpr float minDistance = 0.0001f;
    static constexpr float maxRawWeight = 10000.0f;
    // The radius is the exponent of the law; outside this range it is limited.
    static constexpr float minRadius = 0.1f;
    static constexpr float maxRadius = 5.0f;
    // Radius used when a caller has no radius for a group.
    static constexpr float defaultRadius = 1.0f;

    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    using Weights = std::array<float, numGroups>;

    /** The weights of the four groups for a cursor: 0 for disabled groups; 1 for the only enabled
        group; otherwise min(10000, (1 / max(distance, 0.0001))^radius) per enabled group, normalised
        to sum to 1. */
    static Weights calculateGridWeights (Point cursor,
                                         const std::array<Point, numGroups>& groupPoints,
                                         const std::array<bool, numGroups>& enabled,
                                         const std::array<float, numGroups>& radii) noexcept;

    /** The groups' filter settings blended with weights: a geometric blend of the cutoffs (each
        at least 1 Hz), weighted sums of resonance and stage, choice 0. With no weight at all,
        group 1's settings. Nothing is limited. */
    static GroupFilterSettings blendFilterSettings (const Weights& weights, const std::array<GroupFilterSettings, numGroups>& filters) noexcept;

    /** A group's point on the grid from its stored position: the stored values are mirrored in both
        axes (position 0, 0 sits at the grid point 1, 1), while the cursor is used as stored. */
    static Point groupPointFromPosition (float positionX, float positionY) noexcept
    {
        return { 1.0f - positionX, 1.0f - positionY };
    }
};
