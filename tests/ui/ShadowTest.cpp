/*
 * Draws Nuvex::DropShadow and InnerShadow onto a white 120 x 100 canvas and reads the brightness
 * of single pixels. These readings pin down a shadow's offset, blur radius and spread, and which
 * edge an inner shadow darkens. Readings above 0.99 mean the white canvas still shows through. A
 * final test counts mask builds, showing that a shadow reuses its mask for the same shape at any
 * position and rebuilds it for another size or outline.
 */
#include "editor/support/Screenshots.h"
#include "ui/Shadows.h"

#include <gtest/gtest.h>

namespace
{
juce::Image whiteCanvas()
{
    // Cleared to transparent on creation, then filled opaque white so any shadow shows as a drop
    // in brightness.
    juce::Image image (juce::Image::ARGB, 120, 100, true);
    juce::Graphics (image).fillAll (juce::Colours::white);
    return image;
}

float brightness (const juce::Image& image, int x, int y) { return NuvexTest::brightnessOf (image.getPixelAt (x, y)); }

} // namespace

TEST (Shadow, DropShadowDarkensAtItsOffsetAndStopsPastItsRadius)
{
    // A 40 x 20 rectangle at (40, 30) with a shadow 6 pixels lower, blurred over 4 pixels.
    auto image = whiteCanvas();
    juce::Path shape;
    shape.addRectangle (40.0f, 30.0f, 40.0f, 20.0f);
    // Arguments are colour, blur radius and offset.
    Nuvex::DropShadow shadow (juce::Colours::black, 4, { 0, 6 });
    {
        juce::Graphics g (image);
        shadow.render (g, shape);
    }
    NuvexTest::writeScreenshot (image, "Shadow_drop");

    // The shape spans y 30..50 and the shadow is moved to 36..56, so y = 53 lies in the uncovered
    // part of the shadow.
    EXPECT_LT (brightness (image, 60, 53), 0.3f) << "under the shape, within the offset";
    EXPECT_LT (brightness (image, 60, 56), 0.7f) << "at the offset's edge the blur is half way";
    // 56 + 4 = 60, so y = 62 is beyond the blurred edge.
    EXPECT_GT (brightness (image, 60, 62), 0.99f) << "past offset + radius";
    // The shadow's top edge is 36 - 4 = 32, below y = 27.
    EXPECT_GT (brightness (image, 60, 27), 0.99f) << "above: the offset moved the shadow down";
    // The left edge is 40 and the blur reaches 36, so x = 34 is outside and x = 38 inside.
    EXPECT_GT (brightness (image, 34, 45), 0.99f) << "left of the shape past the radius";
    EXPECT_LT (brightness (image, 38, 45), 0.99f) << "left of the shape within the radius";
}

TEST (Shadow, SpreadGrowsTheShapeBeforeBlurring)
{
    auto plain = whiteCanvas();
    auto spread = whiteCanvas();
    juce::Path shape;
    shape.addEllipse (40.0f, 30.0f, 40.0f, 40.0f);
    Nuvex::DropShadow narrow (juce::Colours::black, 2);
    // The fourth argument is the spread, with an empty offset.
    Nuvex::DropShadow wide (juce::Colours::black, 2, {}, 5);
    {
        juce::Graphics g (plain);
        narrow.render (g, shape);
    }
    {
        juce::Graphics g (spread);
        wide.render (g, shape);
    }
    // The ellipse ends at y = 70. The blur alone reaches 72, leaving 74 white, while a spread of 5
    // pushes the edge to 75 before blurring, so 74 turns dark.
    EXPECT_GT (brightness (plain, 60, 74), 0.99f);
    EXPECT_LT (brightness (spread, 60, 74), 0.5f);
}

TEST (Shadow, InnerShadowDarkensTheEdgeFacingAwayFromTheLight)
{
    auto image = whiteCanvas();
    juce::Path shape;
    shape.addRoundedRectangle (20.0f, 20.0f, 80.0f, 60.0f, 6.0f);
    // The shadow is moved 3 px down, so the top inner edge takes the most shadow and the bottom
    // inner edge the least.
    Nuvex::InnerShadow shadow (juce::Colours::black, 4, { 0, 3 });
    {
        juce::Graphics g (image);
        shadow.render (g, shape);
    }
    NuvexTest::writeScreenshot (image, "Shadow_inner");

    EXPECT_LT (brightness (image, 60, 21), 0.4f) << "inside, along the top edge";
    EXPECT_GT (brightness (image, 60, 50), 0.99f) << "the middle stays lit";
    EXPECT_GT (brightness (image, 60, 78), brightness (image, 60, 21)) << "the bottom edge faces the light";
    EXPECT_GT (brightness (image, 60, 15), 0.99f) << "nothing outside the shape";
    EXPECT_GT (brightness (image, 10, 50), 0.99f);
}

TEST (Shadow, MaskIsReusedForTheSameShapeAnywhere)
{
    auto image = whiteCanvas();
    juce::Graphics g (image);
    Nuvex::DropShadow drop (juce::Colour (0x60000000), 2, { 0, 1 });
    Nuvex::InnerShadow inner (juce::Colour (0x60000000), 2, { 0, 1 });

    // Fractional x positions still give a single mask build, so sub-pixel placement does not force
    // a rebuild.
    for (const float x : { 10.0f, 30.5f, 50.25f })
    {
        juce::Path shape;
        shape.addRoundedRectangle (x, 10.0f, 30.0f, 16.0f, 4.0f);
        drop.render (g, shape);
        inner.render (g, shape);
    }
    EXPECT_EQ (drop.getMaskBuildCount(), 1);
    EXPECT_EQ (inner.getMaskBuildCount(), 1);

    // Width 50 instead of 30 needs a new mask.
    juce::Path wider;
    wider.addRoundedRectangle (10.0f, 40.0f, 50.0f, 16.0f, 4.0f);
    drop.render (g, wider);
    EXPECT_EQ (drop.getMaskBuildCount(), 2);

    // Same size, other shape: the mask is not mistaken for the old one.
    juce::Path ellipse;
    // Same 50 x 16 box as the wider rectangle but a different outline, so the mask must not be
    // matched by size alone.
    ellipse.addEllipse (10.0f, 70.0f, 50.0f, 16.0f);
    drop.render (g, ellipse);
    EXPECT_EQ (drop.getMaskBuildCount(), 3);

    drop.render (g, juce::Path());
    EXPECT_EQ (drop.getMaskBuildCount(), 3) << "an empty path draws nothing";
}
