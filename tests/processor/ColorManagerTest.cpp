/*
 * Tests the hue-to-colour law of ColorManager against a double-precision copy. They also check the
 * default hues, the clamping of hues and the rejection of bad input, the once-only change flag and
 * its single listener notification, and whether a hue and its colour are read as a matched pair
 * while two threads write hues. The tests share no state; each builds its own manager.
 */
#include "processor/ColorManager.h"
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace
{
// The colour law written out independently, in double precision: green rises with cos, red and
// blue move apart with sin, each limited to 0..1 and scaled to 8 bits.
juce::uint8 expectedChannel (double value)
{
    // Example: red at hue 0 is 0.5 - 0.7/3 ≈ 0.2667, which scales to 68.0 and rounds to 68, the
    // value asserted below.
    return (juce::uint8) std::lround (juce::jlimit (0.0, 1.0, value) * 255.0);
}

void expectColorOfHue (juce::Colour actual, double hueDegrees)
{
    // Converts degrees to radians, so 360 gives the same colour as 0.
    const double angle = hueDegrees / 360.0 * juce::MathConstants<double>::twoPi;
    const double green = 0.5 + (2.0 / 3.0) * 0.7 * std::cos (angle);
    const double red = 0.5 + 0.7 * std::sin (angle) - 0.7 * std::cos (angle) / 3.0;
    const double blue = 0.5 - 0.7 * std::sin (angle) - 0.7 * std::cos (angle) / 3.0;

    // A tolerance of 1 allows for float and double rounding landing on neighbouring 8-bit values.
    EXPECT_NEAR (actual.getRed(), expectedChannel (red), 1) << "hue " << hueDegrees;
    EXPECT_NEAR (actual.getGreen(), expectedChannel (green), 1) << "hue " << hueDegrees;
    EXPECT_NEAR (actual.getBlue(), expectedChannel (blue), 1) << "hue " << hueDegrees;
    EXPECT_EQ (actual.getAlpha(), 255) << "hue " << hueDegrees;
}

// Counts colorsChanged calls, so a test can see how many notifications one batch of changes
// produced.
struct CountingListener : ColorManager::Listener
{
    void colorsChanged() override { ++calls; }
    int calls = 0;
};
} // namespace

TEST (ColorManager, ColoursFollowTheHueLaw)
{
    ColorManager colors;
    for (const float hue : { 0.0f, 45.0f, 90.0f, 137.5f, 180.0f, 270.0f, 333.0f, 360.0f })
    {
        colors.setGlobalHue (hue);
        expectColorOfHue (colors.getGlobalColor(), hue);
        colors.setGroupHue (2, hue);
        expectColorOfHue (colors.getGroupColor (2), hue);
    }

    // Hue 0 is a light green; at 90 red overshoots to 1.2 and blue to -0.2, both limited.
    EXPECT_EQ (ColorManager::colorForHue (0.0f).getRed(), 68);
    // At 90 degrees cos is 0 and sin is 1: red is 1.2 and blue is -0.2, which clamp to 255 and 0.
    EXPECT_EQ (ColorManager::colorForHue (90.0f).getRed(), 255);
    EXPECT_EQ (ColorManager::colorForHue (90.0f).getBlue(), 0);
}

TEST (ColorManager, StartsFromItsOwnHues)
{
    ColorManager colors;
    EXPECT_FLOAT_EQ (colors.getGlobalHue(), 195.0f);
    expectColorOfHue (colors.getGlobalColor(), 195.0);

    const float groupHues[] = { 260.0f, 300.0f, 350.0f, 20.0f };
    for (int group = 0; group < 4; ++group)
    {
        EXPECT_FLOAT_EQ (colors.getGroupHue (group), groupHues[group]);
        expectColorOfHue (colors.getGroupColor (group), groupHues[group]);
    }
    // A new manager starts with its change flag clear.
    EXPECT_FALSE (colors.takeChangeFlag());
}

TEST (ColorManager, ClampsHuesAndIgnoresTinyOrInvalidChanges)
{
    ColorManager colors;
    // Hues are clamped to 0..360 rather than wrapped, so 400 becomes 360.
    colors.setGlobalHue (400.0f);
    EXPECT_FLOAT_EQ (colors.getGlobalHue(), 360.0f);
    colors.setGlobalHue (-5.0f);
    EXPECT_FLOAT_EQ (colors.getGlobalHue(), 0.0f);
    EXPECT_TRUE (colors.takeChangeFlag());

    // From 0, a step of 0.0005, a NaN, an infinity and group indices 4 and -1 must all leave the
    // hue and the flag untouched.
    colors.setGlobalHue (0.0005f);
    colors.setGlobalHue (std::nanf (""));
    colors.setGlobalHue (std::numeric_limits<float>::infinity());
    colors.setGroupHue (4, 100.0f);
    colors.setGroupHue (-1, 100.0f);
    EXPECT_FLOAT_EQ (colors.getGlobalHue(), 0.0f);
    EXPECT_FALSE (colors.takeChangeFlag());

    // An out-of-range group reads as opaque white.
    EXPECT_EQ (colors.getGroupColor (-1), juce::Colour (0xffffffff));
    EXPECT_EQ (colors.getGroupColor (4), juce::Colour (0xffffffff));
}

TEST (ColorManager, ChangeFlagIsTakenOnceAndListenersHearOneNotification)
{
    ColorManager colors;
    CountingListener listener;
    colors.listeners.add (&listener);

    colors.setGroupHue (0, 10.0f);
    colors.setGroupHue (1, 20.0f);
    colors.setGlobalHue (30.0f);
    // Three setter calls produce one notification, and the call clears the flag, so the second
    // call returns false.
    EXPECT_TRUE (colors.notifyListenersIfChanged());
    EXPECT_EQ (listener.calls, 1);
    EXPECT_FALSE (colors.notifyListenersIfChanged());
    EXPECT_EQ (listener.calls, 1);

    colors.setGroupHue (3, 40.0f);
    EXPECT_TRUE (colors.takeChangeFlag());
    EXPECT_FALSE (colors.takeChangeFlag());

    colors.listeners.remove (&listener);
}

TEST (ColorManager, HueSettersOnTwoThreadsLeaveEachHueWithItsOwnColour)
{
    ColorManager colors;
    std::atomic<bool> running { true };

    // A reader checks that no hue is ever seen with another hue's colour.
    std::atomic<int> mismatches { 0 };
    std::thread reader ([&]
                        {
        while (running.load())
        {
            // Each read returns a hue and its colour together; a colour that does not match its
            // own hue counts as a mismatch.
            const auto global = colors.getGlobalHueColor();
            if (global.color != ColorManager::colorForHue (global.hueDegrees))
                ++mismatches;
            const auto group = colors.getGroupHueColor (1);
            if (group.color != ColorManager::colorForHue (group.hueDegrees))
                ++mismatches;
        } });

    auto sweep = [&colors] (float offset)
    {
        for (int step = 0; step < 2000; ++step)
        {
            // Steps of 7 degrees wrapped by fmod, e.g. step 60 gives 420 → 60; the 3.5 offset
            // keeps the two writers on different hues.
            const float hue = std::fmod (offset + (float) step * 7.0f, 360.0f);
            colors.setGlobalHue (hue);
            colors.setGroupHue (1, 360.0f - hue);
        }
    };
    std::thread first (sweep, 0.0f);
    std::thread second (sweep, 3.5f);
    first.join();
    second.join();
    // The reader stops only after both writers have joined, so it overlaps every write.
    running = false;
    reader.join();

    EXPECT_EQ (mismatches.load(), 0);
    EXPECT_TRUE (colors.takeChangeFlag());
    const auto global = colors.getGlobalHueColor();
    EXPECT_GE (global.hueDegrees, 0.0f);
    EXPECT_LE (global.hueDegrees, 360.0f);
    EXPECT_EQ (global.color, ColorManager::colorForHue (global.hueDegrees));
}
