/*
 * Checks how NuvexModulationLookAndFeel sizes and draws scrollbars. Thumb size and bar width
 * follow the scale member, and no arrow buttons are drawn. The thumb is painted white at a
 * state-dependent alpha, and nothing is painted while it is idle. No track is painted, and an
 * empty thumb draws nothing. A second test attaches the look and feel to a Viewport and confirms
 * that a visible but unhovered bar leaves every pixel transparent.
 */
#include "modulation_ui/NuvexModulationLookAndFeel.h"

#include "editor/support/Screenshots.h"

#include <gtest/gtest.h>

TEST (ModulationLookAndFeelTest, Scrollbar)
{
    NuvexModulationLookAndFeel lookAndFeel;
    // These are the defaults a fresh instance must have; with no editor set, the editor pointer is
    // null.
    EXPECT_TRUE (lookAndFeel.useTwoValueSliderRenderer);
    EXPECT_FALSE (lookAndFeel.useFormattedValueText);
    EXPECT_EQ (lookAndFeel.editor, nullptr);

    juce::ScrollBar bar (true);
    const struct
    {
        float scale;
        int minimumThumb, width;
    } sizes[] = { { 0.5f, 12, 4 }, { 1.0f, 20, 6 }, { 2.0f, 40, 12 }, { 1.49f, 29, 8 } };
    for (const auto& s : sizes)
    {
        lookAndFeel.scale = s.scale;
        EXPECT_EQ (lookAndFeel.getMinimumScrollbarThumbSize (bar), s.minimumThumb) << s.scale;
        EXPECT_EQ (lookAndFeel.getDefaultScrollbarWidth(), s.width) << s.scale;
        // Arrow buttons have zero size at every scale.
        EXPECT_EQ (lookAndFeel.getScrollbarButtonSize (bar), 0) << s.scale;
    }

    // Thumb from y 40 to 100 in a 10 x 200 bar; probes at the thumb's centre and on the track.
    const struct
    {
        const char* name;
        bool over, down;
        int alpha;
    } states[] = { { "idle", false, false, 0 }, { "hovered", true, false, 0x59 }, { "dragged", true, true, 0x99 }, { "draggedOutside", false, true, 0x99 } };
    for (const auto& state : states)
    {
        juce::Image image (juce::Image::ARGB, 10, 200, true);
        {
            juce::Graphics g (image);
            // The thumb starts at 40 and is 60 long, so the probe at y 70 is its centre. The
            // probes at y 20 and 150 fall on the bare track.
            lookAndFeel.drawScrollbar (g, bar, 0, 0, 10, 200, true, 40, 60, state.over, state.down);
        }
        const auto thumb = NuvexTest::pixelAt (image, 5, 70);
        EXPECT_EQ (thumb.getAlpha(), state.alpha) << state.name;
        if (state.alpha > 0)
        {
            // Premultiplied storage leaves a step or two of rounding in each channel.
            EXPECT_GE (juce::jmin (thumb.getRed(), thumb.getGreen(), thumb.getBlue()), 0xfa) << state.name << ": white";
        }
        EXPECT_EQ (NuvexTest::pixelAt (image, 5, 20).getAlpha(), 0) << state.name << ": no track";
        EXPECT_EQ (NuvexTest::pixelAt (image, 5, 150).getAlpha(), 0) << state.name;
    }

    // Horizontal bars round their ends by the same width parameter; an empty thumb draws nothing.
    juce::Image image (juce::Image::ARGB, 200, 10, true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawScrollbar (g, bar, 0, 0, 200, 10, false, 40, 60, true, false);
        // This call has a thumb size of 0 at position 150, so the probe at x 160 must stay empty
        // even though the bar is hovered and pressed.
        lookAndFeel.drawScrollbar (g, bar, 0, 0, 200, 10, false, 150, 0, true, true);
    }
    EXPECT_EQ (NuvexTest::pixelAt (image, 70, 5).getAlpha(), 0x59);
    EXPECT_EQ (NuvexTest::pixelAt (image, 160, 5).getAlpha(), 0);
}

TEST (ModulationLookAndFeelTest, ViewportShowsTheThumbOnlyWhileHovered)
{
    NuvexModulationLookAndFeel lookAndFeel;
    juce::Viewport viewport;
    juce::Component content;
    viewport.setLookAndFeel (&lookAndFeel);
    content.setSize (200, 800);
    viewport.setViewedComponent (&content, false);
    viewport.setBounds (0, 0, 200, 300);

    // The viewport picks up a thickness of 6, matching getDefaultScrollbarWidth at the default
    // scale of 1.
    EXPECT_EQ (viewport.getScrollBarThickness(), 6);
    auto& bar = viewport.getVerticalScrollBar();
    // The content is 800 tall inside a 300-pixel viewport, so the vertical bar is shown.
    EXPECT_TRUE (bar.isVisible());
    const auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
    // Every pixel with non-zero alpha is counted, so any thumb or track drawing in the snapshot
    // would fail the check.
    int opaquePixels = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            opaquePixels += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_EQ (opaquePixels, 0) << "an unhovered bar draws nothing";
    viewport.setLookAndFeel (nullptr);
}
