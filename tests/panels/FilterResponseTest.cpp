/*
 * Checks the filter response maths. computeFilterResponse fills a FilterResponse with one dB level
 * per point, at frequencies that filterResponseFrequency spreads from 1 Hz to 20 kHz, and clamps
 * each level to -24..12 dB. getMagnitudeDb gives the unclamped formula at any single frequency.
 * The helpers below read the point nearest a given frequency and find local peaks, so results
 * depend on where the points land.
 */
#include "panels/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace Nuvex;

// The response point whose frequency lies nearest (in octaves) to the given one.
int nearestPoint (float frequencyHz)
{
    // Distance is the absolute log of the frequency ratio, so 500 Hz and 2 kHz are equally far
    // from 1 kHz. Only a strictly smaller distance replaces best, so on a tie the lower index
    // wins.
    int best = 0;
    for (int i = 1; i < filterResponsePointCount; ++i)
        if (std::abs (std::log (filterResponseFrequency (i) / frequencyHz)) < std::abs (std::log (filterResponseFrequency (best) / frequencyHz)))
            best = i;
    return best;
}

std::vector<float> peakFrequencies (const FilterResponse& response)
{
    std::vector<float> peaks;
    // A peak rises strictly from the point before it and does not fall to the point after it. A
    // flat top therefore counts once, at its first point, and the two end points never count.
    for (int i = 1; i + 1 < filterResponsePointCount; ++i)
        if (response[(size_t) i] > response[(size_t) i - 1] && response[(size_t) i] >= response[(size_t) i + 1])
            peaks.push_back (filterResponseFrequency (i));
    return peaks;
}
} // namespace

TEST (FilterResponseTest, Magnitudes)
{
    struct Case
    {
        const char* name;
        int type;
        float cutoffHz, resonance, frequencyHz, expectedDb, toleranceDb;
    };
    // Values at the nearest response point, after the -24..12 dB clamp.
    const Case cases[] = {
        { "low-pass passes below the cutoff", FilterViewType::lowPass, 1000.0f, 0.0f, 20.0f, 0.0f, 0.01f },
        { "low-pass at the cutoff with Q 1", FilterViewType::lowPass, 1000.0f, 0.0f, 1000.0f, 0.0f, 0.1f },
        { "low-pass a decade above clamped to the bottom", FilterViewType::lowPass, 1000.0f, 0.0f, 10000.0f, -24.0f, 0.0f },
        { "low-pass an octave above", FilterViewType::lowPass, 1000.0f, 0.0f, 2000.0f, -11.14f, 0.2f },
        { "low-pass resonant peak clamped to the top", FilterViewType::lowPass, 1000.0f, 1.0f, 1000.0f, 12.0f, 0.0f },
        { "high-pass an octave below", FilterViewType::highPass, 1000.0f, 0.0f, 500.0f, -11.14f, 0.2f },
        { "band-pass passes at the cutoff", FilterViewType::bandPass, 1000.0f, 0.0f, 1000.0f, 0.0f, 0.1f },
        { "notch clamped to the bottom at the cutoff", FilterViewType::notch, 1000.0f, 0.5f, 1000.0f, -24.0f, 0.0f },
        { "all-pass clamped to the top at the cutoff", FilterViewType::allPass, 1000.0f, 0.5f, 1000.0f, 12.0f, 0.0f },
        { "all-pass flat far above", FilterViewType::allPass, 10.0f, 0.5f, 20000.0f, 0.0f, 0.1f },
        { "bypass is flat", FilterViewType::bypass, 1000.0f, 0.5f, 5000.0f, 0.0f, 0.0f },
        { "unknown type is flat", 14, 1000.0f, 0.5f, 5000.0f, 0.0f, 0.0f },
        { "comb peak at the cutoff", FilterViewType::comb, 1000.0f, 1.0f, 1000.0f, 5.8f, 0.1f },
    };
    // At Q 1, one octave above the cutoff gives (1 - 4)² + 2² = 13, and 20·log10(1/√13) ≈ -11.14
    // dB. The same Q gives 0 dB at the cutoff. Full resonance's 26.02 dB (a gain of 20) is clamped
    // to 12.
    for (const auto& c : cases)
    {
        FilterResponse response;
        computeFilterResponse (c.type, c.cutoffHz, c.resonance, response);
        EXPECT_NEAR (response[(size_t) nearestPoint (c.frequencyHz)], c.expectedDb, c.toleranceDb) << c.name;
        // Every point, not just the one inspected, must lie inside the clamp range.
        for (const float value : response)
            ASSERT_TRUE (value >= filterResponseMinDb && value <= filterResponseMaxDb) << c.name;
    }

    // The formulas themselves, where a response point would not land exactly.
    EXPECT_NEAR (getMagnitudeDb (FilterViewType::lowPass, 1000.0f, 1000.0f, 0.0f), 0.0f, 1.0e-4f);
    EXPECT_NEAR (getMagnitudeDb (FilterViewType::lowPass, 1000.0f, 1000.0f, 1.0f), 26.02f, 0.01f);
    EXPECT_NEAR (getMagnitudeDb (FilterViewType::lowPass, 10000.0f, 1000.0f, 0.0f), -40.0f, 0.05f); // 40 dB a decade
    EXPECT_NEAR (getMagnitudeDb (FilterViewType::highPass, 100.0f, 1000.0f, 0.0f), -40.0f, 0.05f);
    EXPECT_NEAR (getMagnitudeDb (FilterViewType::allPass, 1000.0f, 1000.0f, 0.3f), 24.0f, 1.0e-4f);
    EXPECT_NEAR (getMagnitudeDb (FilterViewType::allPass, 1.0f, 20000.0f, 1.0f), 24.0f, 1.0e-4f); // 48 before its clamp
    // ringMod and phaser read as a flat 0 dB, whatever cutoff and resonance are passed.
    EXPECT_EQ (getMagnitudeDb (FilterViewType::ringMod, 1000.0f, 0.5f, 1.0f), 0.0f);
    EXPECT_EQ (getMagnitudeDb (FilterViewType::phaser, 0.5f, 1000.0f, 1.0f), 0.0f);
    EXPECT_EQ (filterResponseFrequency (0), 1.0f);
    EXPECT_NEAR (filterResponseFrequency (filterResponsePointCount - 1), 20000.0f, 0.01f);

    // Formant A's three peaks sit at its formants, and move with the cutoff.
    struct FormantCase
    {
        float cutoffHz;
        std::vector<float> peaksHz;
    };
    const FormantCase formantCases[] = {
        { 1000.0f, { 730.0f, 1090.0f, 2440.0f } },
        { 2000.0f, { 1460.0f, 2180.0f, 4880.0f } },
    };
    // Doubling the cutoff doubles each formant peak, so 730 Hz becomes 1460 Hz. The 1.5% tolerance
    // allows for peaks landing only on response points.
    for (const auto& c : formantCases)
    {
        FilterResponse response;
        computeFilterResponse (FilterViewType::formantA, c.cutoffHz, 0.5f, response);
        const auto peaks = peakFrequencies (response);
        ASSERT_EQ (peaks.size(), c.peaksHz.size()) << "cutoff " << c.cutoffHz;
        for (size_t i = 0; i < peaks.size(); ++i)
            EXPECT_NEAR (peaks[i] / c.peaksHz[i], 1.0f, 0.015f) << "cutoff " << c.cutoffHz << " peak " << i;
    }
}
