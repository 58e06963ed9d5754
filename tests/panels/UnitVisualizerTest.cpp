/*
 * Checks that UnitVisualizer's curve matches the DSP dispatcher and that its inputs, clicks and
 * drawing behave as expected. The curve is the dispatcher's output, clamped to -1..1, at a drive
 * equal to the amount squared. In transfer mode the input is a ramp over -1..1; after a left click
 * it is one sine cycle. Setters clamp, ignore or accept values and mark the curve stale. A paint
 * rebuilds the curve, so the tests paint before reading it. Screenshots and pixel probes check
 * what is drawn, including the group colour under a 1.5 scale.
 */
#include "panels/UnitVisualizer.h"
#include "dsp/AlgorithmDispatch.h"
#include "editor/support/ScaledParent.h"
#include "editor/support/Screenshots.h"
#include "panels/support/CurveViewProbes.h"
#include "processor/ColorManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
using Nuvex::UnitVisualizer;

// Index of the curve's last point. Both inputs divide by it, so point 0 and the last point land on
// the ends of the range.
constexpr int lastPoint = Nuvex::transferCurvePointCount - 1;

// The view's inputs as the curve is defined: a ramp over -1..1, or one sine cycle.
float rampInput (int i) { return (float) i / (float) lastPoint * 2.0f - 1.0f; }
// One full cycle over the points. At a quarter of lastPoint the input is sin(pi/2) = 1.
float sineInput (int i) { return std::sin ((float) i / (float) lastPoint * juce::MathConstants<float>::twoPi); }

// Taking a snapshot paints the view, which rebuilds a stale curve.
void paintOnce (UnitVisualizer& view) { NuvexTest::snapshotOf (view); }

// Builds a mouse-down at (10, 10) with the given button and calls mouseDown directly, without
// going through the desktop.
void click (UnitVisualizer& view, juce::ModifierKeys::Flags button)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at (10.0f, 10.0f);
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (button), juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &view, &view, now, at, now, 1, false);
    view.mouseDown (event);
}

// Looks at five pixels, from y-2 to y+2, so a stroke slightly off the exact row still counts.
bool curveNear (const juce::Image& image, int x, int y)
{
    for (int dy = -2; dy <= 2; ++dy)
        if (NuvexTest::isCurvePixel (NuvexTest::pixelAt (image, x, y + dy)))
            return true;
    return false;
}
} // namespace

TEST (UnitVisualizerTest, Curve)
{
    // A wavefolder, a clipper and a digital shaper, at a drive whose square is not the drive.
    for (const int code : { 0x003, 0x101, 0x500 })
    {
        for (const bool waveform : { false, true })
        {
            UnitVisualizer view;
            view.setBounds (0, 0, 200, 120);
            view.setAlgorithm (code);
            // Amount 0.7 reaches the dispatcher as drive 0.49, as the expected value below
            // computes.
            view.setAmount (0.7f);
            if (waveform)
                click (view, juce::ModifierKeys::leftButtonModifier);
            ASSERT_EQ (view.isWaveformMode(), waveform);
            const auto image = NuvexTest::snapshotOf (view);
            NuvexTest::writeScreenshot (image, "UnitVisualizerTest_Curve_code" + juce::String (code) + (waveform ? "_waveform" : "_transfer"));

            const auto& curve = view.getCurve();
            // Checks a sample of points, stepping by 97.
            for (int i = 0; i <= lastPoint; i += (i == lastPoint - 1 ? 1 : 97))
            {
                const float x = waveform ? sineInput (i) : rampInput (i);
                // Expected value: the dispatcher's output at drive 0.7*0.7 with the other
                // arguments 0, 0, 0.5, clamped to -1..1.
                const float expected = juce::jlimit (-1.0f, 1.0f, processAlgorithmStandalone (x, code, 0.7f * 0.7f, 0.0f, 0.0f, 0.5f));
                ASSERT_FLOAT_EQ (curve[(size_t) i], expected) << "code " << code << " point " << i;
            }
        }
    }

    // Bypass passes the input through: the diagonal, then one plain sine cycle.
    UnitVisualizer bypass;
    bypass.setBounds (0, 0, 200, 202);
    bypass.setAlgorithm (1535);
    const auto diagonal = NuvexTest::snapshotOf (bypass);
    NuvexTest::writeScreenshot (diagonal, "UnitVisualizerTest_Curve_bypass_transfer");
    // The identity is compared exactly, not within a tolerance.
    for (int i = 0; i <= lastPoint; i += 455)
        ASSERT_EQ (bypass.getCurve()[(size_t) i], rampInput (i)) << i;
    // On the 200x202 view, the diagonal at column x lies near row 201-x. The point (50, 50) is
    // well away from it.
    for (const int x : { 20, 100, 180 })
        EXPECT_TRUE (curveNear (diagonal, x, 201 - x)) << "diagonal at " << x;
    EXPECT_FALSE (curveNear (diagonal, 50, 50));

    click (bypass, juce::ModifierKeys::leftButtonModifier);
    const auto sine = NuvexTest::snapshotOf (bypass);
    NuvexTest::writeScreenshot (sine, "UnitVisualizerTest_Curve_bypass_waveform");
    for (int i = 0; i <= lastPoint; i += 455)
        ASSERT_EQ (bypass.getCurve()[(size_t) i], sineInput (i)) << i;
    EXPECT_TRUE (curveNear (sine, 50, 2)); // the crest, a quarter of the way
    EXPECT_TRUE (curveNear (sine, 150, 199)); // the trough, three quarters
    EXPECT_TRUE (curveNear (sine, 100, 101)); // the zero crossing in the middle

    // Unknown codes, negative ones included, draw the identity too.
    for (const int code : { 10, 0x600, -5 })
    {
        UnitVisualizer unknown;
        unknown.setBounds (0, 0, 50, 50);
        unknown.setAlgorithm (code);
        paintOnce (unknown);
        // Point 1000 equals the ramp input, so an unknown code draws the identity.
        EXPECT_EQ (unknown.getCurve()[1000], rampInput (1000)) << code;
    }
}

TEST (UnitVisualizerTest, SettersAndClicks)
{
    // Expected state after change: amount, code, group, mode, and whether the curve is stale.
    struct Case
    {
        const char* name;
        std::function<void (UnitVisualizer&)> change;
        float amount;
        int code, group;
        bool waveform, redrawn;
    };
    // Defaults are amount 0.5, code 0 and group 0. Amounts clamp to 0..1. A step of 0.0005 and NaN
    // leave 0.5 without staling the curve. Group 3 is taken without staling it, while -1 and 4 are
    // ignored. Two left clicks return to transfer mode but leave the curve stale. A right click
    // changes nothing.
    const Case cases[] = {
        { "amount above 1", [] (auto& v)
          { v.setAmount (1.3f); },
          1.0f,
          0,
          0,
          false,
          true },
        { "amount below 0", [] (auto& v)
          { v.setAmount (-0.1f); },
          0.0f,
          0,
          0,
          false,
          true },
        { "amount change of 0.0005", [] (auto& v)
          { v.setAmount (0.5005f); },
          0.5f,
          0,
          0,
          false,
          false },
        { "amount NaN", [] (auto& v)
          { v.setAmount (std::numeric_limits<float>::quiet_NaN()); },
          0.5f,
          0,
          0,
          false,
          false },
        { "same code", [] (auto& v)
          { v.setAlgorithm (0); },
          0.5f,
          0,
          0,
          false,
          false },
        { "new code", [] (auto& v)
          { v.setAlgorithm (258); },
          0.5f,
          258,
          0,
          false,
          true },
        { "group 3 keeps the curve", [] (auto& v)
          { v.setGroupIndex (3); },
          0.5f,
          0,
          3,
          false,
          false },
        { "group -1", [] (auto& v)
          { v.setGroupIndex (-1); },
          0.5f,
          0,
          0,
          false,
          false },
        { "group 4", [] (auto& v)
          { v.setGroupIndex (4); },
          0.5f,
          0,
          0,
          false,
          false },
        { "left click", [] (auto& v)
          { click (v, juce::ModifierKeys::leftButtonModifier); },
          0.5f,
          0,
          0,
          true,
          true },
        { "left click twice", [] (auto& v)
          { click (v, juce::ModifierKeys::leftButtonModifier); click (v, juce::ModifierKeys::leftButtonModifier); },
          0.5f,
          0,
          0,
          false,
          true },
        { "right click", [] (auto& v)
          { click (v, juce::ModifierKeys::rightButtonModifier); },
          0.5f,
          0,
          0,
          false,
          false },
    };
    // Each case gets a fresh view painted once, so the stale flag starts false.
    for (const auto& c : cases)
    {
        UnitVisualizer view;
        view.setSize (100, 60);
        paintOnce (view);
        ASSERT_FALSE (view.isCurveStale()) << c.name;

        c.change (view);
        EXPECT_FLOAT_EQ (view.getAmount(), c.amount) << c.name;
        EXPECT_EQ (view.getAlgorithm(), c.code) << c.name;
        EXPECT_EQ (view.getGroupIndex(), c.group) << c.name;
        EXPECT_EQ (view.isWaveformMode(), c.waveform) << c.name;
        EXPECT_EQ (view.isCurveStale(), c.redrawn) << c.name;
    }

    // The drive reaching the dispatcher is the amount squared: 0 stays 0, so a clipper is linear.
    UnitVisualizer silent;
    silent.setSize (100, 60);
    silent.setAlgorithm (0x100);
    silent.setAmount (0.0f);
    paintOnce (silent);
    // Amount 0 gives drive 0, so point 3000 must match the dispatcher at zero drive.
    EXPECT_FLOAT_EQ (silent.getCurve()[3000], juce::jlimit (-1.0f, 1.0f, processAlgorithmStandalone (rampInput (3000), 0x100, 0.0f, 0.0f, 0.0f, 0.5f)));

    // Under 10 pixels wide only the panel shows.
    UnitVisualizer narrow;
    narrow.setBounds (0, 0, 8, 60);
    // An 8-pixel-wide view must match the bare background at scale 1.0.
    EXPECT_TRUE (NuvexTest::samePixels (NuvexTest::snapshotOf (narrow), NuvexTest::backgroundOnly (8, 60, 1.0f)));
}

TEST (UnitVisualizerTest, DrawsInTheGroupColourAtScale)
{
    ColorManager colours;
    UnitVisualizer view;
    // The view is drawn inside a parent scaled by 1.5, with colours taken from its own
    // ColorManager.
    NuvexTest::ScaledParent editorScale (1.5f, view);
    view.colorSource = &colours;
    view.setGroupIndex (2);
    view.setBounds (0, 0, 240, 150);
    view.setAlgorithm (0x004);
    view.setAmount (0.8f);
    for (const bool waveform : { false, true })
    {
        if (waveform)
            click (view, juce::ModifierKeys::leftButtonModifier);
        const auto image = NuvexTest::snapshotOf (view);
        NuvexTest::writeScreenshot (image, juce::String ("UnitVisualizerTest_DrawsInTheGroupColourAtScale_") + (waveform ? "waveform" : "transfer"));
        // Scans every pixel for an exact match with group 2's colour and stops at the first one
        // found.
        bool found = false;
        for (int y = 0; y < image.getHeight() && ! found; ++y)
            for (int x = 0; x < image.getWidth() && ! found; ++x)
                found = image.getPixelAt (x, y) == colours.getGroupColor (2);
        EXPECT_TRUE (found) << waveform;
    }
}
