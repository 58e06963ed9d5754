/*
 * Checks FilterVisualizer, the view that plots a filter response. It covers setter clamping and
 * change detection, the comb mode that draws a window from a shared CombFilterAtlas image, the
 * fallback used when that image cannot be decoded, and the curve colour taken from a ColorManager
 * group. A setter that really changes the response marks it stale, and the next paint recomputes
 * it. isResponseStale reports that flag, and group changes leave it clear.
 */
#include "panels/FilterVisualizer.h"
#include "editor/support/ScaledParent.h"
#include "editor/support/Screenshots.h"
#include "panels/support/CurveViewProbes.h"
#include "processor/ColorManager.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
using Nuvex::FilterVisualizer;

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinite = std::numeric_limits<float>::infinity();

// Paints the view so the next change starts from a fresh response.
void paintOnce (FilterVisualizer& view) { NuvexTest::snapshotOf (view); }

// The row of the 400-row plot (one pixel below the top strip) for a level in dB.
float plotRowFor (float decibels)
{
    // 36 dB spread over 400 rows starting at row 1: +12 dB lands on row 1, -24 dB on row 401, and
    // 0 dB on 1 + (1 - 24/36) × 400 ≈ 134.3. Levels outside the range are pinned to the edges.
    return 1.0f + (1.0f - juce::jlimit (0.0f, 1.0f, (decibels + 24.0f) / 36.0f)) * 400.0f;
}
} // namespace

TEST (FilterVisualizerTest, Setters)
{
    // Each case runs before, paints so the response is fresh, then applies change. It checks the
    // four stored values and compares the stale flag with redrawn.
    struct Case
    {
        const char* name;
        std::function<void (FilterVisualizer&)> before, change;
        float cutoffHz, resonance;
        int type, group;
        bool redrawn;
    };
    const auto none = [] (FilterVisualizer&) {};
    // Cutoff is clamped to 1..20000 Hz and resonance to 0..1. NaN or infinity leaves the old
    // value. Changes of 0.005 Hz or 0.0005 resonance are too small to count, but 0.02 Hz counts.
    // Type is clamped to 0..13. Group 2 is taken without staling the response, while -1 and 4 are
    // ignored.
    const Case cases[] = {
        { "cutoff below 1 Hz", none, [] (auto& v)
          { v.setCutoff (0.5f); },
          1.0f,
          0.5f,
          0,
          0,
          true },
        { "cutoff above 20 kHz", none, [] (auto& v)
          { v.setCutoff (25000.0f); },
          20000.0f,
          0.5f,
          0,
          0,
          true },
        { "cutoff change of 0.005 Hz", none, [] (auto& v)
          { v.setCutoff (1000.005f); },
          1000.0f,
          0.5f,
          0,
          0,
          false },
        { "cutoff change of 0.02 Hz", none, [] (auto& v)
          { v.setCutoff (1000.02f); },
          1000.02f,
          0.5f,
          0,
          0,
          true },
        { "cutoff NaN", none, [] (auto& v)
          { v.setCutoff (notANumber); },
          1000.0f,
          0.5f,
          0,
          0,
          false },
        { "cutoff infinite", none, [] (auto& v)
          { v.setCutoff (infinite); },
          1000.0f,
          0.5f,
          0,
          0,
          false },
        { "resonance below 0", none, [] (auto& v)
          { v.setResonance (-0.2f); },
          1000.0f,
          0.0f,
          0,
          0,
          true },
        { "resonance above 1", none, [] (auto& v)
          { v.setResonance (1.7f); },
          1000.0f,
          1.0f,
          0,
          0,
          true },
        { "resonance change of 0.0005", none, [] (auto& v)
          { v.setResonance (0.5005f); },
          1000.0f,
          0.5f,
          0,
          0,
          false },
        { "resonance NaN", none, [] (auto& v)
          { v.setResonance (notANumber); },
          1000.0f,
          0.5f,
          0,
          0,
          false },
        { "type 20", none, [] (auto& v)
          { v.setFilterType (20); },
          1000.0f,
          0.5f,
          13,
          0,
          true },
        { "type -3", [] (auto& v)
          { v.setFilterType (5); },
          [] (auto& v)
          { v.setFilterType (-3); },
          1000.0f,
          0.5f,
          0,
          0,
          true },
        { "same type", [] (auto& v)
          { v.setFilterType (5); },
          [] (auto& v)
          { v.setFilterType (5); },
          1000.0f,
          0.5f,
          5,
          0,
          false },
        { "group 2 keeps the response", none, [] (auto& v)
          { v.setGroupIndex (2); },
          1000.0f,
          0.5f,
          0,
          2,
          false },
        { "group -1", [] (auto& v)
          { v.setGroupIndex (2); },
          [] (auto& v)
          { v.setGroupIndex (-1); },
          1000.0f,
          0.5f,
          0,
          2,
          false },
        { "group 4", [] (auto& v)
          { v.setGroupIndex (2); },
          [] (auto& v)
          { v.setGroupIndex (4); },
          1000.0f,
          0.5f,
          0,
          2,
          false },
    };
    for (const auto& c : cases)
    {
        FilterVisualizer view;
        view.setSize (200, 80);
        // A new view starts stale, so its first paint always computes a response.
        EXPECT_TRUE (view.isResponseStale()) << c.name;
        c.before (view);
        paintOnce (view);
        ASSERT_FALSE (view.isResponseStale()) << c.name;

        c.change (view);
        EXPECT_FLOAT_EQ (view.getCutoff(), c.cutoffHz) << c.name;
        EXPECT_FLOAT_EQ (view.getResonance(), c.resonance) << c.name;
        EXPECT_EQ (view.getFilterType(), c.type) << c.name;
        EXPECT_EQ (view.getGroupIndex(), c.group) << c.name;
        EXPECT_EQ (view.isResponseStale(), c.redrawn) << c.name;
    }
}

TEST (FilterVisualizerTest, CombWindow)
{
    // The frame index is resonance times 100, rounded half up and clamped to 0..100, and NaN gives
    // 0. For example 0.125 gives 12.5, which rounds to 13.
    EXPECT_EQ (Nuvex::combAtlasFrameIndex (0.502f), 50);
    EXPECT_EQ (Nuvex::combAtlasFrameIndex (0.507f), 51);
    EXPECT_EQ (Nuvex::combAtlasFrameIndex (0.125f), 13); // halves up
    EXPECT_EQ (Nuvex::combAtlasFrameIndex (-0.3f), 0);
    EXPECT_EQ (Nuvex::combAtlasFrameIndex (1.4f), 100);
    EXPECT_EQ (Nuvex::combAtlasFrameIndex (notANumber), 0);
    // The offset falls as the cutoff rises: 20 kHz gives 0, and 1 Hz and below give 400. 1 kHz
    // gives 121, which matches 400 × (1 − ln 1000 / ln 20000) ≈ 400 × 0.3025.
    EXPECT_EQ (Nuvex::combAtlasWindowOffset (1000.0f), 121);
    EXPECT_EQ (Nuvex::combAtlasWindowOffset (20000.0f), 0);
    EXPECT_EQ (Nuvex::combAtlasWindowOffset (1.0f), 400);
    EXPECT_EQ (Nuvex::combAtlasWindowOffset (0.0f), 400);

    // Every SharedResourcePointer sees the same atlas. Feeding it bytes that are not an image
    // therefore makes the decode fail for the view below.
    juce::SharedResourcePointer<Nuvex::CombFilterAtlas> atlas;
    const char notAPicture[] = "not a picture";
    atlas->setEncodedData (notAPicture, sizeof (notAPicture));

    FilterVisualizer view;
    view.setBounds (0, 0, 400, 402);
    view.setFilterType (Nuvex::FilterViewType::comb);
    view.setResonance (1.0f);

    // Without an atlas the analytic curve stands in: its comb peak at 1 kHz (+5.8 dB) is drawn.
    const auto withoutAtlas = NuvexTest::snapshotOf (view);
    NuvexTest::writeScreenshot (withoutAtlas, "FilterVisualizerTest_CombWindow_noAtlas");
    // Column 279 is where 1 kHz falls on the 400-pixel plot (400 × ln 1000 / ln 20000 ≈ 279). The
    // peak row comes from the same formula the view uses.
    const int peakRow = juce::roundToInt (plotRowFor (Nuvex::getMagnitudeDb (Nuvex::FilterViewType::comb, 1000.0f, 1000.0f, 1.0f)));
    EXPECT_TRUE (NuvexTest::isCurvePixel (withoutAtlas.getPixelAt (279, peakRow)));
    EXPECT_FALSE (atlas->getImage().isValid());

    // With it back the next paint decodes it and draws the frame.
    atlas->setEncodedData (BinaryData::CombFilterAtlas_png, (size_t) BinaryData::CombFilterAtlas_pngSize);
    // Repainting is needed for the view to pick up the new data.
    view.repaint();
    const auto withAtlas = NuvexTest::snapshotOf (view);
    NuvexTest::writeScreenshot (withAtlas, "FilterVisualizerTest_CombWindow_atlas");
    EXPECT_TRUE (atlas->getImage().isValid());
    EXPECT_EQ (atlas->getImage().getFormat(), juce::Image::SingleChannel);
    EXPECT_TRUE (NuvexTest::isCurvePixel (withAtlas.getPixelAt (279, peakRow)));
    // Row 200 is about -5.9 dB, far below the peak, so with the atlas drawn no curve pixel may
    // land there in that column.
    EXPECT_FALSE (NuvexTest::isCurvePixel (withAtlas.getPixelAt (279, 200)));

    // Under 10 pixels wide only the panel shows, for the curve and the comb alike.
    for (const int type : { Nuvex::FilterViewType::lowPass, Nuvex::FilterViewType::comb })
    {
        FilterVisualizer narrow;
        narrow.setBounds (0, 0, 9, 80);
        narrow.setFilterType (type);
        // The result is compared with a plain background rendered at the same size and at scale 1.
        EXPECT_TRUE (NuvexTest::samePixels (NuvexTest::snapshotOf (narrow), NuvexTest::backgroundOnly (9, 80, 1.0f))) << type;
    }
}

TEST (FilterVisualizerTest, DrawsEachTypeInTheGroupColour)
{
    // Keeping one atlas alive for the whole test means it is decoded once for all cases rather
    // than once per view.
    const juce::SharedResourcePointer<Nuvex::CombFilterAtlas> keptDecoded;
    ColorManager colours;
    struct Case
    {
        const char* name;
        int type;
        float cutoffHz, resonance;
    };
    const Case cases[] = {
        { "lowPassResonant", Nuvex::FilterViewType::lowPass, 800.0f, 0.8f },
        { "notch", Nuvex::FilterViewType::notch, 2000.0f, 0.3f },
        { "formantA", Nuvex::FilterViewType::formantA, 1000.0f, 0.5f },
        { "comb", Nuvex::FilterViewType::comb, 300.0f, 0.7f },
        { "phaser", Nuvex::FilterViewType::phaser, 1000.0f, 0.9f },
    };
    for (const auto& c : cases)
    {
        FilterVisualizer view;
        // ScaledParent puts the view under a 1.5 scale, and the curve must still show the exact
        // group colour after scaling.
        NuvexTest::ScaledParent editorScale (1.5f, view);
        view.colorSource = &colours;
        // Group index 1 is zero-based, which is why the colour is read with getGroupColor (1)
        // below.
        view.setGroupIndex (1);
        view.setBounds (0, 0, 300, 120);
        view.setFilterType (c.type);
        view.setCutoff (c.cutoffHz);
        view.setResonance (c.resonance);
        const auto image = NuvexTest::snapshotOf (view);
        NuvexTest::writeScreenshot (image, juce::String ("FilterVisualizerTest_") + c.name);

        // Somewhere the curve is drawn in group 2's colour at full strength.
        const auto groupColour = colours.getGroupColor (1);
        bool found = false;
        // Scans every pixel for an exact match with the group colour and stops at the first one
        // found.
        for (int y = 0; y < image.getHeight() && ! found; ++y)
            for (int x = 0; x < image.getWidth() && ! found; ++x)
                found = image.getPixelAt (x, y) == groupColour;
        EXPECT_TRUE (found) << c.name;
    }
}
