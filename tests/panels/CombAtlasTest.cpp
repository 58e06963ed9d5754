#include "editor/support/Screenshots.h"
#include "panels/FilterVisualizer.h"
#include "panels/support/CurveViewProbes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Nuvex;

// A view whose plot is the atlas window pixel for pixel: 400 x 400 below a 1-pixel strip.
constexpr int plotSize = 400;

float plotRowFor (float decibels)
{
    return 1.0f + (1.0f - juce::jlimit (0.0f, 1.0f, (decibels - filterResponseMinDb) / (filterResponseMaxDb - filterResponseMinDb))) * plotSize;
}

float viewFrequencyAt (float column) { return std::pow (20000.0f, column / plotSize); }

juce::Image drawComb (float cutoffHz, float resonance, const juce::String& screenshotName)
{
    FilterVisualizer view;
    view.setBounds (0, 0, plotSize, plotSize + 2);
    view.setFilterType (FilterViewType::comb);
    view.setCutoff (cutoffHz);
    view.setResonance (resonance);
    auto image = NuvexTest::snapshotOf (view);
    NuvexTest::writeScreenshot (image, screenshotName);
    return image;
}

bool curveNear (const juce::Image& image, int column, float row, int columnSlack, int rowSlack)
{
    for (int x = column - columnSlack; x <= column + columnSlack; ++x)
        for (int y = juce::roundToInt (row) - rowSlack; y <= juce::roundToInt (row) + rowSlack; ++y)
            if (NuvexTest::isCurvePixel (NuvexTest::pixelAt (image, x, y)))
                return true;
    return false;
}
} // namespace

TEST (CombAtlasTest, PeaksLineUp)
{
    const auto image = drawComb (1000.0f, 1.0f, "CombAtlasTest_PeaksLineUp_fc1000_r100");

    // The 1 kHz column (279) shows the comb's peak near +5.8 dB and nothing far below it.
    const float peakRow = plotRowFor (getMagnitudeDb (FilterViewType::comb, 1000.0f, 1000.0f, 1.0f));
    int topDrawn = -1, bottomDrawn = -1;
    for (int y = 1; y <= plotSize; ++y)
        if (NuvexTest::isCurvePixel (image.getPixelAt (279, y)))
        {
            topDrawn = topDrawn < 0 ? y : topDrawn;
            bottomDrawn = y;
        }
    EXPECT_NEAR (topDrawn, peakRow, 2.5f);
    EXPECT_NEAR (bottomDrawn, peakRow, 4.0f);

    // The 1.5 kHz column (295) holds the notch: drawn down to the bottom row, nothing up high.
    EXPECT_TRUE (NuvexTest::isCurvePixel (image.getPixelAt (295, plotSize)));
    for (int y = 1; y < 300; ++y)
        ASSERT_FALSE (NuvexTest::isCurvePixel (image.getPixelAt (295, y))) << "row " << y;
}

TEST (CombAtlasTest, EveryColumnFollowsTheFormula)
{
    const juce::SharedResourcePointer<CombFilterAtlas> keptDecoded; // one decode for every case
    struct Case
    {
        float cutoffHz, resonance;
    };
    for (const auto& c : { Case { 1000.0f, 1.0f }, Case { 200.0f, 0.5f }, Case { 5000.0f, 0.0f }, Case { 20000.0f, 0.3f } })
    {
        const auto image = drawComb (c.cutoffHz, c.resonance, "CombAtlasTest_EveryColumnFollowsTheFormula_fc" + juce::String (c.cutoffHz) + "_r" + juce::String (c.resonance));
        const float frameResonance = (float) combAtlasFrameIndex (c.resonance) / 100.0f;
        int misses = 0;
        for (int column = 0; column < plotSize; ++column)
        {
            // The formula's level at the column's middle is drawn there ...
            const float level = juce::jlimit (filterResponseMinDb, filterResponseMaxDb, getMagnitudeDb (FilterViewType::comb, viewFrequencyAt ((float) column + 0.5f), c.cutoffHz, frameResonance));
            if (! curveNear (image, column, plotRowFor (level), 1, 3))
                ++misses;

            // ... and nothing lies outside the range the formula takes across the column and its
            // neighbours, sampled finely enough to catch the narrow notches.
            float lowest = filterResponseMaxDb, highest = filterResponseMinDb;
            for (int k = 0; k <= 512; ++k)
            {
                const float db = juce::jlimit (filterResponseMinDb, filterResponseMaxDb, getMagnitudeDb (FilterViewType::comb, viewFrequencyAt ((float) column - 1.0f + 3.0f * (float) k / 512.0f), c.cutoffHz, frameResonance));
                lowest = juce::jmin (lowest, db);
                highest = juce::jmax (highest, db);
            }
            for (int y = 1; y <= plotSize; ++y)
                if (NuvexTest::isCurvePixel (image.getPixelAt (column, y)) && ((float) y < plotRowFor (highest) - 3.0f || (float) y > plotRowFor (lowest) + 3.0f))
                    ++misses;
        }
        EXPECT_EQ (misses, 0) << "cutoff " << c.cutoffHz << " resonance " << c.resonance;
    }
}
