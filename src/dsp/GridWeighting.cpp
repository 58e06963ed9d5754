/*
 * Turns a cursor position into normalised weights for the four groups, and uses such weights to
 * blend the groups' filter settings. calculateGridWeights settles zero or one enabled group
 * directly. Otherwise it raises each enabled group's inverse distance to that group's limited
 * radius, caps the result and divides by the sum. blendFilterSettings takes whatever weights it is
 * given and does not renormalise them.
 */
#include "dsp/GridWeighting.h"

#include "dsp/FastMath.h"

#include <algorithm>
#include <cmath>

GridWeighting::Weights GridWeighting::calculateGridWeights (Point cursor,
                                                            const std::array<Point, numGroups>& groupPoints,
                                                            const std::array<bool, numGroups>& enabled,
                                                            const std::array<float, numGroups>& radii) noexcept
{
    Weights weights {};

    int numEnabled = 0;
    int lastEnabled = -1;
    for (int g = 0; g < numGroups; ++g)
    {
        if (enabled[(size_t) g])
        {
            ++numEnabled;
            lastEnabled = g;
        }
    }

    // With no group enabled every weight stays 0. A caller that blends these weights then gets
    // filters[0] with choice 0.
    if (numEnabled == 0)
        return weights;

    // The only enabled group gets 1 whatever its distance or radius, so the distance law is
    // skipped.
    if (numEnabled == 1)
    {
        weights[(size_t) lastEnabled] = 1.0f;
        return weights;
    }

    float sum = 0.0f;

    for (size_t g = 0; g < (size_t) numGroups; ++g)
    {
        if (! enabled[g])
            continue;

        const auto dx = cursor.x - groupPoints[g].x;
        const auto dy = cursor.y - groupPoints[g].y;
        const auto distance = std::sqrt (dx * dx + dy * dy);

        // Written so that a NaN distance or radius falls to the floor or the default, never into the sum.
        const auto flooredDistance = distance > minDistance ? distance : minDistance;
        auto radius = std::isfinite (radii[g]) ? radii[g] : defaultRadius;
        radius = radius > maxRadius ? maxRadius : (radius > minRadius ? radius : minRadius);

        // Example: distance 0.5 and radius 2 give 2^2 = 4. A cursor exactly on a point with radius
        // 1 gives 1 / 0.0001 = 10000, which is the cap. With radius 5 the cap holds 1e20 down to
        // 10000 as well.
        const auto raw = fastPow (1.0f / flooredDistance, radius);
        weights[g] = raw < maxRawWeight ? raw : maxRawWeight;
        sum += weights[g];
    }

    // Disabled groups hold 0 and stay 0 after the division. The guard keeps a zero sum from
    // dividing.
    if (sum > 0.0f)
        for (auto& weight : weights)
            weight /= sum;

    return weights;
}

GroupFilterSettings GridWeighting::blendFilterSettings (const Weights& weights, const std::array<GroupFilterSettings, numGroups>& filters) noexcept
{
    auto blended = filters[0];
    blended.choice = 0;

    // When the weights total 0 or less, filters[0] is returned unchanged apart from choice 0.
    if (weights[0] + weights[1] + weights[2] + weights[3] > 0.0f)
    {
        float logCutoff = 0.0f;
        blended.resonance = blended.stage = 0.0f;

        for (size_t g = 0; g < (size_t) numGroups; ++g)
        {
            // Cutoffs are blended in the log domain. Weights 0.5 and 0.5 on 100 Hz and 400 Hz give
            // exp(0.5 ln 100 + 0.5 ln 400) = 200 Hz, not 250. The floor of 1 Hz keeps the log
            // finite.
            logCutoff += weights[g] * std::log (std::max (filters[g].cutoffHz, 1.0f));
            blended.resonance += weights[g] * filters[g].resonance;
            blended.stage += weights[g] * filters[g].stage;
        }

        blended.cutoffHz = std::exp (logCutoff);
    }

    return blended;
}
