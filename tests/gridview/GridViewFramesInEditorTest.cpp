/*
 * Opens the real editor in each of the three layouts and feeds the processor a two-channel sine
 * from the test thread. It pumps messages between blocks so the editor fills the grid view's
 * oscilloscope buffer. A view frame with the oscilloscope is then compared with one taken at
 * scopeMode 2, which must differ by more than 100 pixels. Window screenshots of both scope modes
 * are written for each layout.
 */
#include "editor/support/EditorRig.h"

#include <gtest/gtest.h>

#include <cmath>

// The grid view inside the real editor, with audio running through the processor: its GL frame
// with the pages over it, and the scope trace that only playing audio gives.

namespace
{
// Channels 0 and 1 get sines of different frequencies at amplitude 0.5, the other four stay
// cleared. t counts samples from the first block, so the phase runs on across block boundaries.
void playSine (NuvexAudioProcessor& processor, int blocks)
{
    juce::AudioBuffer<float> buffer (6, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        for (int i = 0; i < 512; ++i)
        {
            const auto t = (float) (block * 512 + i);
            buffer.setSample (0, i, 0.5f * std::sin (t * 0.0626f));
            buffer.setSample (1, i, 0.5f * std::sin (t * 0.0311f));
        }
        processor.processBlock (buffer, midi);
    }
}

// Counts pixels whose summed RGB difference exceeds 24 out of 765, ignoring alpha. It walks a's
// size, so b must be at least as large.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue()) > 24)
                ++count;
        }
    return count;
}
} // namespace

TEST (GridViewFramesInEditor, PlayingAudioDrawsATraceOverTheWholePicture)
{
    for (const int mode : { EditorLayout::square, EditorLayout::tall, EditorLayout::wide })
    {
        NuvexTest::EditorRig rig (mode);
        rig.processor().visualizationMode = 0; // as the Oscilloscope view button leaves it
        rig.showTab (TabManager::globalTab);
        rig.showTab (TabManager::gridTab);
        ASSERT_EQ (rig.gridView().scopeMode, 0);

        // Twenty rounds of four 512-sample blocks, each followed by 20 pumps of the message loop.
        // The assertion after it requires at least 2 oscilloscope samples to have reached the
        // view.
        for (int tick = 0; tick < 20; ++tick)
        {
            playSine (rig.processor(), 4);
            rig.pump (20);
        }
        ASSERT_GE (rig.gridView().oscilloscopeCount, 2) << "the editor fed the scope";

        const auto name = juce::String ("GridViewFramesInEditor_") + (mode == EditorLayout::square ? "square" : mode == EditorLayout::tall ? "tall"
                                                                                                                                           : "wide");
        const auto withTrace = rig.viewFrame();
        ASSERT_TRUE (withTrace.isValid());
        rig.screenshot (name + "_oscilloscope");

        // The two frames differ only in scopeMode, so pixels that change are the ones the trace
        // drew.
        rig.gridView().scopeMode = 2;
        const auto withoutTrace = rig.viewFrame();
        ASSERT_TRUE (withoutTrace.isValid());
        EXPECT_GT (differingPixels (withTrace, withoutTrace), 100) << name << ": the trace is drawn";

        // No frame is read after switching to the vectorscope; only a window screenshot of it is
        // saved.
        rig.gridView().scopeMode = 1;
        rig.screenshot (name + "_vectorscope");
    }
}
