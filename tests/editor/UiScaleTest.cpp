/*
 * Checks the scaling helpers at several UI scales. Each case sets its scale through a
 * ScopedUiScale that lasts only for that iteration. scaledBounds is checked on how its edges
 * round, borderThickness on how it is clamped, including non-finite scales, and
 * setBoundsAsTranslation on how it splits integer bounds from a fractional origin.
 */
#include "editor/UiScale.h"
#include "editor/support/ScopedUiScale.h"

#include <gtest/gtest.h>

TEST (UiScale, ScaledBoundsRoundsEachEdge)
{
    struct Case
    {
        float scale, x, y, w, h;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        { 1.0f, 0.0f, 825.0f, 800.0f, 63.0f, { 0, 825, 800, 63 } },
        // Top floor(412.5 + 0.5) = 413, bottom floor(444 + 0.5) = 444.
        { 0.5f, 0.0f, 825.0f, 800.0f, 63.0f, { 0, 413, 400, 31 } },
        // Neighbours share their edge whatever the rounding does to the sizes.
        { 0.75f, 10.0f, 10.0f, 11.0f, 11.0f, { 8, 8, 8, 8 } },
        { 0.75f, 21.0f, 21.0f, 11.0f, 11.0f, { 16, 16, 8, 8 } },
        { 1.25f, 800.0f, 108.0f, 800.0f, 659.0f, { 1000, 135, 1000, 824 } },
    };
    for (const auto& c : cases)
    {
        NuvexTest::ScopedUiScale scale (c.scale);
        EXPECT_EQ (Nuvex::scaledBounds (c.x, c.y, c.w, c.h), c.expected) << "scale " << c.scale << " x " << c.x;
    }
}

TEST (UiScale, BorderThicknessStaysInOneToEight)
{
    struct Case
    {
        float scale;
        int expected;
    };
    // Zero, negative, NaN and infinite scales all fall back to 1, and infinity does not clamp to
    // 8. A scale of 4.0 reaches the cap of 8.
    const Case cases[] = { { 0.1f, 1 }, { 0.4f, 1 }, { 1.0f, 3 }, { 1.5f, 5 }, { 4.0f, 8 }, { 0.0f, 1 }, { -2.0f, 1 }, { std::numeric_limits<float>::quiet_NaN(), 1 }, { std::numeric_limits<float>::infinity(), 1 } };
    for (const auto& c : cases)
    {
        NuvexTest::ScopedUiScale scale (c.scale);
        EXPECT_EQ (Nuvex::borderThickness(), c.expected) << "scale " << c.scale;
    }
}

TEST (UiScale, TranslationKeepsFractionalPosition)
{
    juce::Component component;
    Nuvex::setBoundsAsTranslation (component, { 10.6f, 20.25f, 180.9f, 261.5f });
    // The integer bounds drop the fractions (180.9 becomes 180, 261.5 becomes 261) and sit at the
    // origin. The fractional position lives only in the transform.
    EXPECT_EQ (component.getBounds(), juce::Rectangle<int> (0, 0, 180, 261));
    const auto placed = juce::Point<float> (0.0f, 0.0f).transformedBy (component.getTransform());
    EXPECT_FLOAT_EQ (placed.x, 10.6f);
    EXPECT_FLOAT_EQ (placed.y, 20.25f);
}
