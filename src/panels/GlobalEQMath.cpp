/*
 * Computes what the EQ display draws and hit-tests. Each band's response is an RBJ cookbook biquad
 * evaluated at 256 log-spaced points from 20 Hz to 20 kHz, always at 48 kHz. The file also maps
 * frequency and gain to pixels and back, finds handles and pre/post thumbs under the pointer,
 * splits a response into fill runs around 0 dB, and steps the bar animation. The functions keep no
 * state; the visualizer passes the view size and UI scale u on every call.
 */
#include "panels/GlobalEQMath.h"

#include <cmath>
#include <complex>

namespace Nuvex::GlobalEq
{
namespace
{
    // In findFillRuns, sign flips and run ends within ±0.1 dB of zero count as noise.
    constexpr float wobbleDb = 0.1f;

    struct Biquad
    {
        double b0, b1, b2, a1, a2;
    };

    Biquad cookbookBiquad (BandShape shape, double gainDb, double frequency, double q)
    {
        // A is the square root of the linear gain: 12 dB gives 10^0.3 ≈ 2.0.
        const double a = std::pow (10.0, gainDb / 40.0);
        // Example: 1 kHz at 48 kHz gives w0 = 2π/48 ≈ 0.131 rad.
        const double w0 = 2.0 * juce::MathConstants<double>::pi * frequency / displaySampleRate;
        const double cosW = std::cos (w0);
        const double alpha = std::sin (w0) / (2.0 * q);
        double b0, b1, b2, a0, a1, a2;

        if (shape == BandShape::peak)
        {
            b0 = 1.0 + alpha * a;
            b1 = -2.0 * cosW;
            b2 = 1.0 - alpha * a;
            a0 = 1.0 + alpha / a;
            a1 = -2.0 * cosW;
            a2 = 1.0 - alpha / a;
        }
        else
        {
            const double shelf = 2.0 * std::sqrt (a) * alpha;
            // One set of shelf formulas serves both shelves: sign +1 yields the low-shelf
            // coefficients and -1 the high-shelf ones.
            const double sign = shape == BandShape::lowShelf ? 1.0 : -1.0;
            b0 = a * ((a + 1.0) - sign * (a - 1.0) * cosW + shelf);
            b1 = sign * 2.0 * a * ((a - 1.0) - sign * (a + 1.0) * cosW);
            b2 = a * ((a + 1.0) - sign * (a - 1.0) * cosW - shelf);
            a0 = (a + 1.0) + sign * (a - 1.0) * cosW + shelf;
            a1 = -sign * 2.0 * ((a - 1.0) + sign * (a + 1.0) * cosW);
            a2 = (a + 1.0) + sign * (a - 1.0) * cosW - shelf;
        }
        // Dividing by a0 makes the leading denominator term 1, which the evaluation in
        // computeBandResponse assumes.
        return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
    }
} // namespace

float displayFrequency (int index)
{
    // Points are spaced evenly in log frequency: index 0 is 20 Hz, index 85 is 20 * 1000^(1/3) =
    // 200 Hz, and index 255 is 20 kHz.
    return minDisplayHz * std::pow (displayDecades, (float) index / (float) (displayPoints - 1));
}

void computeBandResponse (BandShape shape, float gainDb, float frequencyHz, float q, Response& out)
{
    // Zeroed first, so an early return leaves a flat 0 dB response.
    out.fill (0.0f);
    if (! std::isfinite (gainDb) || ! std::isfinite (frequencyHz) || ! std::isfinite (q) || q <= 0.0f || std::abs (gainDb) < flatGainDb)
        return;

    const auto c = cookbookBiquad (shape, gainDb, frequencyHz, q);
    for (int i = 0; i < displayPoints; ++i)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * displayFrequency (i) / displaySampleRate;
        // z1 and z2 are e^-jw and e^-2jw, so the ratio of squared magnitudes below is |H|² at this
        // frequency, and 10·log10 of it is the level in dB.
        const auto z1 = std::polar (1.0, -w);
        const auto z2 = std::polar (1.0, -2.0 * w);
        const double numerator = std::norm (c.b0 + c.b1 * z1 + c.b2 * z2);
        const double denominator = std::norm (1.0 + c.a1 * z1 + c.a2 * z2);
        // A near-zero denominator leaves this point at 0 dB instead of dividing by it.
        if (denominator < 1e-10)
            continue;
        // The ratio is floored at 1e-10, so a point never reads below -100 dB.
        out[(size_t) i] = (float) (10.0 * std::log10 (std::max (numerator / denominator, 1e-10)));
    }
}

float frequencyToX (float frequencyHz, float width)
{
    // Example: 1 kHz in a 600 px view gives ln(50)/ln(1000) * 600 ≈ 340 px; xToFrequency inverts
    // this mapping.
    return std::log (frequencyHz / minDisplayHz) / std::log (displayDecades) * width;
}

float xToFrequency (float x, float width)
{
    return minDisplayHz * std::pow (displayDecades, x / width);
}

float gainToY (float gainDb, float height)
{
    // 0 dB lands at mid-height; with a height of 200, -9 dB gives (1 - 9/36) * 200 = 150.
    return (1.0f - (gainDb + displayRangeDb) / (2.0f * displayRangeDb)) * height;
}

float yToGain (float y, float height)
{
    return (1.0f - y / height) * 2.0f * displayRangeDb - displayRangeDb;
}

int findNearestHandle (const std::array<juce::Point<float>, 3>& handles, juce::Point<float> point)
{
    int nearest = -1;
    // Seeding the best distance with the reach means a handle counts only when it is closer than
    // 12 px.
    float nearestDistance = handleReachPx;
    for (int band = 0; band < 3; ++band)
    {
        const float distance = handles[(size_t) band].getDistanceFrom (point);
        if (distance < nearestDistance) // strict: a later band must be nearer to win
        {
            nearest = band;
            nearestDistance = distance;
        }
    }
    return nearest;
}

juce::Rectangle<float> prePostBarBounds (juce::Point<float> handle, float barBelow, float width, float height, float u)
{
    const float barWidth = 100.0f * u;
    const float barHeight = 3.8f * u;
    // The bar starts 50u left of the handle so it is centred on it, then it is clamped to stay 2
    // px inside each side of the view.
    const float x = juce::jmax (2.0f, juce::jmin (handle.x - 50.0f * u, width - barWidth - 2.0f));
    const float above = handle.y - 18.0f * u - barHeight;
    const float below = handle.y + 18.0f * u;
    // barBelow blends the two positions: with u = 1 and a handle at y 100, above is 78.2 and below
    // is 118, so 0.5 gives 98.1.
    const float y = juce::jmax (2.0f, juce::jmin (above + (below - above) * barBelow, height - barHeight - 2.0f));
    return { x, y, barWidth, barHeight };
}

juce::Point<float> prePostThumbCentre (juce::Rectangle<float> bar, float prePost)
{
    return { bar.getX() + bar.getWidth() * prePost, bar.getCentreY() };
}

int findPrePostThumb (const std::array<juce::Rectangle<float>, 3>& bars, const std::array<float, 3>& prePost, juce::Point<float> point, float u)
{
    // Unlike handles, thumbs are not ranked by distance: the lowest band within reach wins.
    for (int band = 0; band < 3; ++band)
        if (prePostThumbCentre (bars[(size_t) band], prePost[(size_t) band]).getDistanceFrom (point) < 10.0f * u)
            return band;
    return -1;
}

std::vector<FillRun> findFillRuns (const float* levelsDb, int count)
{
    std::vector<FillRun> runs;
    if (levelsDb == nullptr || count < 2)
        return runs;

    const auto beyondWobble = [] (float v)
    { return std::abs (v) > wobbleDb; };

    const auto addRun = [&] (int first, int last, bool isFinal)
    {
        // A run of one point is dropped.
        if (last - first < 1)
            return;
        // A run is filled when either end lies beyond the wobble. The final run also counts any
        // inner point. The peak keeps the level of largest magnitude, and its sign decides whether
        // the run is a boost.
        bool worthFilling = beyondWobble (levelsDb[first]) || beyondWobble (levelsDb[last]);
        float peak = 0.0f;
        for (int i = first; i <= last; ++i)
        {
            worthFilling = worthFilling || (isFinal && beyondWobble (levelsDb[i]));
            if (std::abs (levelsDb[i]) > std::abs (peak))
                peak = levelsDb[i];
        }
        if (worthFilling)
            runs.push_back ({ first, last, peak >= 0.0f });
    };

    int start = 0;
    for (int i = 1; i < count; ++i)
    {
        const float previous = levelsDb[i - 1];
        const float current = levelsDb[i];
        // Example: the levels 0.05, 0.5, -0.5, -0.05 split between 0.5 and -0.5, giving a boost
        // run 0..1 and a cut run 2..3.
        if ((previous < 0.0f) != (current < 0.0f) && (beyondWobble (previous) || beyondWobble (current)))
        {
            addRun (start, i - 1, false);
            start = i;
        }
    }
    addRun (start, count - 1, true);
    return runs;
}

float stepTowards (float current, float target)
{
    const float gap = target - current;
    // Example: a gap of 1 steps 0.417. A gap of 0.03 would step 0.0125, so the step is raised to
    // 0.02. A gap of 0.01 snaps straight to the target.
    float step = gap * 5.0f / 12.0f;
    if (std::abs (step) < 0.02f)
        step = std::copysign (0.02f, gap);
    return std::abs (step) >= std::abs (gap) ? target : current + step;
}
} // namespace Nuvex::GlobalEq
