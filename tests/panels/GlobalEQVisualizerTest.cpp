#include "panels/GlobalEQVisualizer.h"
#include "editor/support/MessagePump.h"
#include "editor/support/Screenshots.h"
#include "panels/support/EqViewProbes.h"
#include "processor/ColorManager.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using Nuvex::GlobalEQVisualizer;
using NuvexTest::eqMouseEvent;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

/** Counts the view's repaint requests through a cached image, which hears every one. */
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++requests > 0; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++requests > 0; }
    void releaseResources() override {}
    int requests = 0;
};

struct CountedView
{
    CountedView()
    {
        view.setBounds (0, 0, 600, 240);
        view.setVisible (true);
        view.setCachedComponentImage (counter); // the view owns it from here
    }

    /** Repaint requests since the last call. */
    int flush()
    {
        const int n = counter->requests - seen;
        seen = counter->requests;
        return n > 0 ? 1 : 0;
    }

    GlobalEQVisualizer view;
    RepaintCounter* counter = new RepaintCounter();
    int seen = 0;
};

TEST (GlobalEQVisualizerTest, Setters)
{
    CountedView rig;
    auto& view = rig.view;

    using Setter = void (GlobalEQVisualizer::*) (float);
    using Getter = float (GlobalEQVisualizer::*) (int) const;
    struct Case
    {
        const char* name;
        Setter set;
        Getter get;
        int band;
        float low, high, threshold;
    };
    const Case cases[] {
        { "low gain", &GlobalEQVisualizer::setLowGain, &GlobalEQVisualizer::getGain, 0, -12.0f, 12.0f, 0.01f },
        { "mid gain", &GlobalEQVisualizer::setMidGain, &GlobalEQVisualizer::getGain, 1, -12.0f, 12.0f, 0.01f },
        { "high gain", &GlobalEQVisualizer::setHighGain, &GlobalEQVisualizer::getGain, 2, -12.0f, 12.0f, 0.01f },
        { "low frequency", &GlobalEQVisualizer::setLowFrequency, &GlobalEQVisualizer::getFrequency, 0, 20.0f, 500.0f, 0.5f },
        { "mid frequency", &GlobalEQVisualizer::setMidFrequency, &GlobalEQVisualizer::getFrequency, 1, 200.0f, 8000.0f, 0.5f },
        { "high frequency", &GlobalEQVisualizer::setHighFrequency, &GlobalEQVisualizer::getFrequency, 2, 1000.0f, 20000.0f, 0.5f },
        { "low Q", &GlobalEQVisualizer::setLowQ, &GlobalEQVisualizer::getQ, 0, 0.1f, 10.0f, 0.01f },
        { "mid Q", &GlobalEQVisualizer::setMidQ, &GlobalEQVisualizer::getQ, 1, 0.1f, 10.0f, 0.01f },
        { "high Q", &GlobalEQVisualizer::setHighQ, &GlobalEQVisualizer::getQ, 2, 0.1f, 10.0f, 0.01f },
        { "low pre/post", &GlobalEQVisualizer::setLowPrePost, &GlobalEQVisualizer::getPrePost, 0, 0.0f, 1.0f, 0.001f },
        { "mid pre/post", &GlobalEQVisualizer::setMidPrePost, &GlobalEQVisualizer::getPrePost, 1, 0.0f, 1.0f, 0.001f },
        { "high pre/post", &GlobalEQVisualizer::setHighPrePost, &GlobalEQVisualizer::getPrePost, 2, 0.0f, 1.0f, 0.001f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto value = [&]
        { return (view.*c.get) (c.band); };

        (view.*c.set) (c.high * 10.0f + 100.0f);
        EXPECT_FLOAT_EQ (value(), c.high);
        EXPECT_EQ (rig.flush(), 1);
        (view.*c.set) (c.low - 100.0f);
        EXPECT_FLOAT_EQ (value(), c.low);
        EXPECT_EQ (rig.flush(), 1);

        // A move of exactly the threshold is ignored and repaints nothing; a larger one is taken.
        const float middle = (c.low + c.high) * 0.5f;
        (view.*c.set) (middle);
        rig.flush();
        (view.*c.set) (middle + c.threshold * 0.99f);
        EXPECT_FLOAT_EQ (value(), middle);
        EXPECT_EQ (rig.flush(), 0);
        (view.*c.set) (middle + c.threshold * 1.5f);
        EXPECT_FLOAT_EQ (value(), middle + c.threshold * 1.5f);
        EXPECT_EQ (rig.flush(), 1);

        // NaN would pass a plain threshold test; it and infinities are ignored.
        for (float bad : { nan, inf, -inf })
        {
            (view.*c.set) (bad);
            EXPECT_FLOAT_EQ (value(), middle + c.threshold * 1.5f);
        }
        EXPECT_EQ (rig.flush(), 0);
    }

    // The stereo generator's marker: clamped, and a repeated flag repaints nothing.
    view.setStereoGenFrequency (5.0f);
    EXPECT_EQ (view.getStereoGenFrequency(), 20.0f);
    view.setStereoGenEnabled (true);
    rig.flush();
    view.setStereoGenEnabled (true);
    EXPECT_EQ (rig.flush(), 0);
}

TEST (GlobalEQVisualizerTest, Pointer)
{
    GlobalEQVisualizer view;
    view.setBounds (0, 0, 600, 240);

    std::vector<juce::String> calls;
    const auto record = [&calls] (const char* name)
    { return [&calls, name] (float v)
      { calls.push_back (juce::String (name) + " " + juce::String (v, 3)); }; };
    view.onLowGainChanged = record ("lowGain");
    view.onLowFrequencyChanged = record ("lowFreq");
    view.onLowQChanged = record ("lowQ");
    view.onMidGainChanged = record ("midGain");
    view.onMidFrequencyChanged = record ("midFreq");
    view.onMidQChanged = record ("midQ");
    view.onLowPrePostChanged = record ("lowPrePost");
    view.onBandDragStarted = [&] (GlobalEQVisualizer::Band b)
    { calls.push_back ("bandStart " + juce::String ((int) b)); };
    view.onBandDragEnded = [&] (GlobalEQVisualizer::Band b)
    { calls.push_back ("bandEnd " + juce::String ((int) b)); };
    view.onPrePostDragStarted = [&] (GlobalEQVisualizer::Band b)
    { calls.push_back ("barStart " + juce::String ((int) b)); };
    view.onPrePostDragEnded = [&] (GlobalEQVisualizer::Band b)
    { calls.push_back ("barEnd " + juce::String ((int) b)); };

    // Dragging the low handle far right and above the view stops at 500 Hz and +12 dB; the
    // frequency is reported before the gain.
    NuvexTest::dragEqView (view, view.getHandlePosition (0), { { 2000.0f, -300.0f } });
    EXPECT_EQ (view.getFrequency (0), 500.0f);
    EXPECT_EQ (view.getGain (0), 12.0f);
    EXPECT_EQ (calls, (std::vector<juce::String> { "bandStart 0", "lowFreq 500.000", "lowGain 12.000", "bandEnd 0" }));

    // Below and left of the view: the band's bottom frequency and -12 dB.
    calls.clear();
    NuvexTest::dragEqView (view, view.getHandlePosition (0), { { -50.0f, 900.0f } });
    EXPECT_EQ (view.getFrequency (0), 20.0f);
    EXPECT_EQ (view.getGain (0), -12.0f);

    // Nearest handle within 12 px; at equal distance the lower band.
    view.setLowFrequency (300.0f);
    view.setMidFrequency (300.0f);
    view.setLowGain (1.0f);
    view.setMidGain (-1.0f);
    const auto between = (view.getHandlePosition (0) + view.getHandlePosition (1)) * 0.5f;
    EXPECT_EQ (view.findHandleAt (between), 0);
    EXPECT_EQ (view.findHandleAt (between + juce::Point<float> (0.0f, 1.0f)), 1);
    EXPECT_EQ (view.findHandleAt (view.getHandlePosition (1) + juce::Point<float> (12.0f, 0.0f)), -1);

    // A double click resets gain, frequency and Q in that order, without a gesture.
    view.setMidFrequency (2000.0f);
    view.setMidGain (5.0f);
    view.setMidQ (3.0f);
    calls.clear();
    view.mouseDoubleClick (eqMouseEvent (view, view.getHandlePosition (1), 2));
    EXPECT_EQ (calls, (std::vector<juce::String> { "midGain 0.000", "midFreq 1000.000", "midQ 0.707" }));

    // One wheel step over a handle moves Q by 0.495; beside the handles nothing happens.
    calls.clear();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    view.mouseWheelMove (eqMouseEvent (view, view.getHandlePosition (1)), wheel);
    EXPECT_NEAR (view.getQ (1), 0.707f + 0.495f, 1e-5f);
    EXPECT_EQ (calls, (std::vector<juce::String> { "midQ 1.202" }));
    view.mouseWheelMove (eqMouseEvent (view, { 590.0f, 10.0f }), wheel);
    EXPECT_EQ (calls.size(), 1u);

    // A pre/post thumb lying over a handle takes the press: a short view pushes the low bar
    // down onto its handle at +12 dB.
    view.setBounds (0, 0, 600, 60);
    view.setLowFrequency (200.0f);
    view.setLowGain (12.0f);
    view.setLowPrePost (0.5f);
    const auto handle = view.getHandlePosition (0);
    const auto bar = view.getPrePostToggleBounds (0);
    const juce::Point<float> press { handle.x, (handle.y + bar.getCentreY()) * 0.5f };
    ASSERT_EQ (view.findHandleAt (press), 0);
    calls.clear();
    NuvexTest::dragEqView (view, press, { { bar.getX() + bar.getWidth() * 0.8f, press.y } });
    ASSERT_FALSE (calls.empty());
    EXPECT_EQ (calls.front(), "barStart 0");
    EXPECT_EQ (calls.back(), "barEnd 0");
    EXPECT_NEAR (view.getPrePost (0), 0.8f, 1e-4f);
    EXPECT_EQ (view.getFrequency (0), 200.0f);

    // Too small a view takes no drag, double click or wheel arithmetic.
    view.setBounds (0, 0, 9, 9);
    calls.clear();
    view.mouseDoubleClick (eqMouseEvent (view, { 1.0f, 1.0f }, 2));
    view.mouseWheelMove (eqMouseEvent (view, { 1.0f, 1.0f }), wheel);
    EXPECT_TRUE (calls.empty());
}

TEST (GlobalEQVisualizerTest, BarAnimation)
{
    GlobalEQVisualizer view;
    view.setBounds (0, 0, 600, 240);

    view.setMidGain (3.0f);
    EXPECT_FALSE (view.isAnimating()); // already above the handle

    view.setMidGain (-3.0f);
    EXPECT_EQ (view.getBarBelowTarget (1), 1.0f);
    ASSERT_TRUE (view.isAnimating());

    std::vector<float> seen;
    NuvexTest::pumpMessagesUntil ([&]
                                  {
                                      if (seen.empty() || seen.back() != view.getBarBelow (1))
                                          seen.push_back (view.getBarBelow (1));
                                      return ! view.isAnimating(); },
                                  2000);
    EXPECT_FALSE (view.isAnimating());
    EXPECT_EQ (view.getBarBelow (1), 1.0f);
    EXPECT_GE (seen.size(), 4u); // start, several steps, target
    EXPECT_TRUE (std::is_sorted (seen.begin(), seen.end()));
    const auto bar = view.getPrePostToggleBounds (1);
    EXPECT_GT (bar.getY(), view.getHandlePosition (1).y);

    // The step law: 5/12 of the gap, at least 0.02, never past the target.
    EXPECT_NEAR (Nuvex::GlobalEq::stepTowards (0.0f, 1.0f), 5.0f / 12.0f, 1e-6f);
    EXPECT_NEAR (Nuvex::GlobalEq::stepTowards (0.99f, 1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR (Nuvex::GlobalEq::stepTowards (0.5f, 0.48f), 0.48f, 1e-6f);
    EXPECT_NEAR (Nuvex::GlobalEq::stepTowards (0.9f, 0.0f), 0.9f - 0.375f, 1e-6f);
}

TEST (GlobalEQVisualizerTest, Tooltip)
{
    GlobalEQVisualizer view;
    view.setBounds (0, 0, 600, 240);
    const auto overMid = view.getHandlePosition (1);

    const auto start = juce::Time::getMillisecondCounter();
    view.mouseMove (eqMouseEvent (view, overMid));
    EXPECT_TRUE (view.tooltipPending);
    NuvexTest::pumpMessages (600);
    EXPECT_FALSE (view.tooltipVisible);
    // Moving on the same handle does not restart the wait.
    view.mouseMove (eqMouseEvent (view, overMid + juce::Point<float> (1.0f, 0.0f)));
    ASSERT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return view.tooltipVisible; },
                                               2000));
    // JUCE's timer thread counts a new delay from its own last tick, at most 100 ms before, so a
    // delay can end up to that much early.
    constexpr juce::uint32 timerSlackMs = 100;
    EXPECT_GE (juce::Time::getMillisecondCounter() - start + timerSlackMs, (juce::uint32) GlobalEQVisualizer::tooltipDelayMs);
    EXPECT_EQ (view.tooltipText, "Middle Band");
    EXPECT_FALSE (view.tooltipPending);

    // A press hides it.
    view.mouseDown (eqMouseEvent (view, overMid));
    view.mouseUp (eqMouseEvent (view, overMid, 1, {}));
    EXPECT_FALSE (view.tooltipVisible);

    // A target left before the delay shows nothing; exit hides and cancels.
    view.mouseMove (eqMouseEvent (view, view.getHandlePosition (2)));
    NuvexTest::pumpMessages (300);
    view.mouseMove (eqMouseEvent (view, { 5.0f, 5.0f }));
    NuvexTest::pumpMessages (1000);
    EXPECT_FALSE (view.tooltipVisible);
    view.mouseMove (eqMouseEvent (view, view.getHandlePosition (2)));
    ASSERT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return view.tooltipVisible; },
                                               2000));
    EXPECT_EQ (view.tooltipText, "High Shelf");
    view.mouseExit (eqMouseEvent (view, { -5.0f, -5.0f }));
    EXPECT_FALSE (view.tooltipVisible);
    EXPECT_EQ (view.tooltipKind, 0);

    // Tooltips off: no tooltip is scheduled at all.
    view.tooltipsEnabled = false;
    view.mouseMove (eqMouseEvent (view, overMid));
    EXPECT_FALSE (view.tooltipPending);

    // The view gone before the delay: the scheduled call finds nothing to touch.
    auto doomed = std::make_unique<GlobalEQVisualizer>();
    doomed->setBounds (0, 0, 600, 240);
    doomed->mouseMove (eqMouseEvent (*doomed, doomed->getHandlePosition (0)));
    EXPECT_TRUE (doomed->tooltipPending);
    doomed.reset();
    NuvexTest::pumpMessages (1200);
}

TEST (GlobalEQVisualizerTest, Picture)
{
    ColorManager colours;
    GlobalEQVisualizer view;
    view.colourSource = &colours;
    view.setBounds (0, 0, 665, 240);
    view.setLowGain (6.0f);
    view.setMidGain (-8.0f);
    view.setMidFrequency (1500.0f);
    view.setMidQ (2.0f);
    view.setHighGain (4.0f);
    view.setStereoGenEnabled (true);

    const auto image = NuvexTest::snapshotOf (view);
    NuvexTest::writeScreenshot (image, "GlobalEQVisualizerTest_Picture");

    // The mid cut is filled below the 0 dB line in the global colour's hue, and the boosted
    // low shelf above it.
    const auto midX = juce::roundToInt (Nuvex::GlobalEq::frequencyToX (1500.0f, 665.0f));
    const auto below = NuvexTest::pixelAt (image, midX, 165);
    const auto background = NuvexTest::pixelAt (image, 640, 20);
    EXPECT_GT (NuvexTest::brightnessOf (below), NuvexTest::brightnessOf (background));
    const auto lowX = juce::roundToInt (Nuvex::GlobalEq::frequencyToX (40.0f, 665.0f));
    EXPECT_GT (NuvexTest::brightnessOf (NuvexTest::pixelAt (image, lowX, 90)), NuvexTest::brightnessOf (background));
}
} // namespace
