/*
 * Checks how the modulation output graph chooses its window of history and how it draws it. A
 * table test feeds tempos, sample rates and length indices through computeAutomaticGraphWindow and
 * computeFixedGraphWindow and compares all five fields of each GraphWindowSettings. A fixture
 * builds a ModulationGraphComponent over a real processor, renders it onto the page colour, and
 * scores pixels by how close they come to the graph's accent colour. The drawing test uses that
 * score to tell apart no curve, a dimmed curve and a full curve. Further tests cover the cached
 * automatic window and stepping the length selector with the mouse wheel.
 */
#include "editor/support/MessagePump.h"
#include "editor/support/Screenshots.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/WaveModulator.h"
#include "modulation_ui/ModulationGraphComponent.h"
#include "processor/NuvexAudioProcessor.h"

#include <gtest/gtest.h>

using ModulationUI::GraphWindowSettings;

TEST (OutputGraphWindowTest, Table)
{
    struct Case
    {
        const char* name;
        int lengthIndex; // -1 for the automatic window
        double tempo, sampleRate;
        GraphWindowSettings expected;
    };

    // Worked example: at 120 BPM one beat is 0.5 s, or 22050 samples at 44.1 kHz, so the automatic
    // quarter beat is 5512.5 samples, truncated to 5512. A fixed 4 beats is 88200 samples, and a
    // decimation of 16 brings that back to 5512 points. At 96 kHz the automatic window shrinks to
    // 0.125 beat, 6000 samples. The expectations also treat a tempo below 2.5 as 2.5, a sample
    // rate of 0 like 44.1 kHz, and index 13 as the automatic window.
    const Case cases[] = {
        { "auto 120 BPM", -1, 120.0, 44100.0, { 5512, 1, 5512, 0.25f, 6 } },
        { "auto 1 BPM counts as 2.5", -1, 1.0, 44100.0, ModulationUI::computeAutomaticGraphWindow (2.5, 44100.0) },
        { "auto 2.5 BPM", -1, 2.5, 44100.0, { 4134, 1, 4134, 1.0f / 256.0f, 0 } },
        { "auto 20000 BPM: whole 16 beats", -1, 20000.0, 44100.0, { 2116, 1, 2116, 16.0f, 12 } },
        { "auto before preparation", -1, 120.0, 0.0, { 5512, 1, 5512, 0.25f, 6 } },
        { "auto 120 BPM at 96 kHz", -1, 120.0, 96000.0, { 6000, 1, 6000, 0.125f, 5 } },
        { "fixed 4 at 120", 10, 120.0, 44100.0, { 5512, 16, 88200, 4.0f, 10 } },
        { "fixed 1/16 at 120", 4, 120.0, 44100.0, { 1378, 1, 1378, 1.0f / 16.0f, 4 } },
        { "fixed 16 at 60", 12, 60.0, 44100.0, { 5512, 128, 705600, 16.0f, 12 } },
        { "fixed 4 at 120 and 96 kHz", 10, 120.0, 96000.0, { 6000, 32, 192000, 4.0f, 10 } },
        { "fixed past the table is automatic", 13, 120.0, 44100.0, { 5512, 1, 5512, 0.25f, 6 } },
    };

    for (const auto& c : cases)
    {
        const auto got = c.lengthIndex < 0 ? ModulationUI::computeAutomaticGraphWindow (c.tempo, c.sampleRate)
                                           : ModulationUI::computeFixedGraphWindow (c.lengthIndex, c.tempo, c.sampleRate);
        // The case name goes with every failure so the failing row of the table can be found.
        EXPECT_EQ (got.numPoints, c.expected.numPoints) << c.name;
        EXPECT_EQ (got.decimation, c.expected.decimation) << c.name;
        EXPECT_EQ (got.numSamples, c.expected.numSamples) << c.name;
        EXPECT_FLOAT_EQ (got.lengthBeats, c.expected.lengthBeats) << c.name;
        EXPECT_EQ (got.lengthIndex, c.expected.lengthIndex) << c.name;
    }

    // "16" at 60 BPM asks for more than the ring holds: a full ring gives 2048 points.
    EXPECT_EQ (ModulationUI::getGraphPointCount (ModulationMatrix::historyLength, 128), 2048);
    // 31 samples at a decimation of 16 still give one point, not zero.
    EXPECT_EQ (ModulationUI::getGraphPointCount (31, 16), 1);
}

class OutputGraphTest : public ::testing::Test
{
protected:
    OutputGraphTest()
    {
        // The graph is made in the body, after the processor member it reads from already exists.
        graph = std::make_unique<ModulationUI::ModulationGraphComponent> (processor);
        graph->setSize (400, 200);
    }

    ModulationMatrix& matrix() { return processor.modulationMatrix; }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, graph->getWidth(), graph->getHeight(), true);
        juce::Graphics g (image);
        // The page colour goes under the graph so translucent parts blend as they do on screen;
        // strongestAccentShare measures against this same colour.
        g.fillAll (juce::Colour (0xff181b22)); // the page under the rounded corners
        graph->paintEntireComponent (g, true);
        return image;
    }

    /** How far the pixel nearest the accent has moved from the background toward it (1 = the
        accent itself), over the channel where the two differ most. */
    float strongestAccentShare (const juce::Image& image)
    {
        const auto accent = graph->accentColour;
        const juce::Colour background (0xff181b22);
        // The channel with the largest gap between accent and background is used, so the ratio is
        // taken over the widest range, e.g. a gap of 200 levels rather than one of 10.
        int channel = 0;
        int bestSpread = 0;
        const int accentChannels[] = { accent.getRed(), accent.getGreen(), accent.getBlue() };
        const int backgroundChannels[] = { background.getRed(), background.getGreen(), background.getBlue() };
        for (int c = 0; c < 3; ++c)
            if (std::abs (accentChannels[c] - backgroundChannels[c]) > bestSpread)
            {
                bestSpread = std::abs (accentChannels[c] - backgroundChannels[c]);
                channel = c;
            }

        float best = 0.0f;
        // Columns left of x = 40 are skipped; the window selector sits at x 6 to 33 at scale 1, so
        // its drawing never counts as curve.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 40; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                const int channels[] = { p.getRed(), p.getGreen(), p.getBlue() };
                // Example: a pixel halfway from the background to the accent on that channel
                // scores 0.5; one darker than the background scores below 0.
                best = std::max (best, (float) (channels[channel] - backgroundChannels[channel]) / (float) (accentChannels[channel] - backgroundChannels[channel]));
            }
        return best;
    }

    NuvexAudioProcessor processor;
    std::unique_ptr<ModulationUI::ModulationGraphComponent> graph;
};

TEST_F (OutputGraphTest, Drawing)
{
    // Index 10 is a fixed length. The list holds Auto plus nine lengths, and item 1 has id 6, so
    // ids are the length index plus 2: id 1 is Auto at -1, and id 14 is the 16-beat index 12.
    EXPECT_EQ (graph->windowIndex, 10);
    EXPECT_EQ (graph->windowSelector->getNumItems(), 10);
    EXPECT_EQ (graph->windowSelector->getItemText (0), "Auto");
    EXPECT_EQ (graph->windowSelector->getItemId (1), 6);
    EXPECT_EQ (graph->windowSelector->getItemText (9), "16");
    EXPECT_EQ (graph->windowSelector->getBounds(), juce::Rectangle<int> (6, 6, 27, 27));

    // A wave source at 8 Hz is run for 40 chunks of 512 samples at 44.1 kHz, 20480 samples in all.
    // That is more than the 5512-sample automatic window, so the history has a curve to draw. The
    // last argument false leaves the transport stopped.
    const auto id = matrix().addModulator (Modulation::ModulatorType::wave);
    dynamic_cast<Modulation::WaveModulator&> (*matrix().getModulator (id)).rateHz = 8.0f;
    for (int i = 0; i < 40; ++i)
        matrix().evaluateInChunks (512, 44100.0, 120.0, 0.0, false);

    // Nothing selected: background and edges only.
    const auto idle = render();
    NuvexTest::writeScreenshot (idle, "OutputGraphTest_Drawing_no_selection");
    // With nothing selected, no pixel gets within a tenth of the way to the accent.
    EXPECT_LT (strongestAccentShare (idle), 0.1f);

    // "Auto" at 120 BPM: the newest quarter beat, drawn dimmed while the transport is stopped.
    graph->selectedModulatorId = id;
    // Synchronous notification, so windowIndex has already changed when the next line reads it.
    graph->windowSelector->setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (graph->windowIndex, -1);
    // At 120 BPM the automatic window is the 5512-sample quarter beat from the table test.
    EXPECT_EQ (graph->getCurrentWindowSettings (120.0).numSamples, 5512);
    ASSERT_FALSE (matrix().isTransportPlaying());
    const auto stopped = render();
    NuvexTest::writeScreenshot (stopped, "OutputGraphTest_Drawing_auto_stopped");
    // 0.8 over the glow and the background; a grid line under the curve adds a little.
    const auto stoppedShare = strongestAccentShare (stopped);
    EXPECT_GT (stoppedShare, 0.75f);
    EXPECT_LT (stoppedShare, 0.92f);

    // One more chunk with the last argument true starts the transport; the same history is then
    // drawn at full strength.
    matrix().evaluateInChunks (512, 44100.0, 120.0, 0.0, true);
    ASSERT_TRUE (matrix().isTransportPlaying());
    const auto playing = render();
    NuvexTest::writeScreenshot (playing, "OutputGraphTest_Drawing_auto_playing");
    EXPECT_GT (strongestAccentShare (playing), 0.97f);

    // A fixed 16 beats at 60 BPM at a larger scale.
    processor.bpm = 60.0;
    // Id 14 selects the 16-beat length; at 60 BPM that spans 705600 samples, which the table test
    // shows decimated by 128.
    graph->windowSelector->setSelectedId (14, juce::sendNotificationSync);
    graph->scale = 1.5f;
    graph->setSize (600, 300);
    // At scale 1.5 the selector grows from (6, 6, 27, 27): each value is multiplied by 1.5 and
    // truncated, so 27 becomes 40.
    EXPECT_EQ (graph->windowSelector->getBounds(), juce::Rectangle<int> (9, 9, 40, 40));
    NuvexTest::writeScreenshot (render(), "OutputGraphTest_Drawing_16_beats_scale_1_5");
}

TEST_F (OutputGraphTest, AutomaticWindowCache)
{
    // A fresh automatic window at 120 BPM and the default 44.1 kHz.
    const auto first = graph->getWindowSettings (120.0);
    EXPECT_EQ (first.numSamples, 5512);
    // Within 0.01 BPM the cached window stays, even where a fresh one would differ.
    EXPECT_EQ (graph->getWindowSettings (120.009), first);
    // 2.0 is more than 0.01 BPM away, so the window is recomputed, with the tempo raised to 2.5 as
    // in the table.
    EXPECT_EQ (graph->getWindowSettings (2.0), ModulationUI::computeAutomaticGraphWindow (2.5, 44100.0));

    // A new sample rate invalidates the cache at the same tempo.
    graph->getWindowSettings (120.0);
    // Only the sample rate changes here, yet the next call must not return the window cached for
    // 120 BPM.
    processor.setRateAndBufferSizeDetails (96000.0, 512);
    EXPECT_EQ (graph->getWindowSettings (120.0), ModulationUI::computeAutomaticGraphWindow (120.0, 96000.0));
    // getCurrentWindowSettings follows the selected index, still the default 10: 4 beats at 120
    // BPM and 96 kHz is 4 × 48000 = 192000 samples.
    EXPECT_EQ (graph->getCurrentWindowSettings (120.0).numSamples, 192000);
}

TEST_F (OutputGraphTest, WheelStepsThroughLengths)
{
    auto& selector = *graph->windowSelector;
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -0.3f; // one step down the list
    const auto at = selector.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    // The wheel handler needs a MouseEvent; this one sits at the selector's centre, with the
    // selector as both event and originating component.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &selector, &selector, now, at, now, 0, false);

    selector.mouseWheelMove (event, wheel);
    // The selection changes through the message loop, so messages are pumped for up to 2000 ms
    // until the index moves from 10 to 11.
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([this]
                                               { return graph->windowIndex == 11; },
                                               2000));
    // Index 11 shows as "8", one step past the default "4".
    EXPECT_EQ (selector.getText(), "8");
}
