#include "editor/support/Screenshots.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
juce::Image decode (const char* data, int size) { return juce::ImageFileFormat::loadFrom (data, (size_t) size); }

// The area of a picture over black, so white-on-transparent drawings show in the screenshot.
juce::Image crop (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Image copy (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (copy);
    g.fillAll (juce::Colours::black);
    g.drawImageAt (image.getClippedImage (area), 0, 0);
    return copy;
}

float maximumAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    float highest = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            highest = juce::jmax (highest, NuvexTest::pixelAt (image, x, y).getFloatAlpha());
    return highest;
}

constexpr int knobFrameCount = 101;
constexpr float discCentres[] = { 28.0f, 64.0f, 100.0f, 135.0f, 172.0f };
} // namespace

TEST (EditorResources, PicturesHaveTheirSizes)
{
    struct Case
    {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        { "UI_BGFull.png", 800, 1440 },
        { "UI_BGFull_Wide.png", 1600, 800 },
        { "Slider_TL.png", 2035, 1850 },
        { "Slider_BL.png", 2035, 1850 },
        { "Slider_ML.png", 4080, 3060 },
        { "Nuvex_UI_Buttons_On.png", 200, 200 },
        { "Nuvex_UI_Group_Buttons_On.png", 200, 200 },
        { "Nuvex_UI_Buttons_Half.png", 200, 200 },
        { "Falloff.png", 671, 671 },
        { "CombFilterAtlas.png", 800, 40400 },
    };
    for (const auto& c : cases)
    {
        int size = 0;
        const char* resourceName = nullptr;
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
            if (juce::String (BinaryData::originalFilenames[i]) == c.name)
                resourceName = BinaryData::namedResourceList[i];
        ASSERT_NE (resourceName, nullptr) << c.name;
        // The PNG header holds the size; decoding the big pictures is left to the tests that look
        // inside them.
        const auto* data = reinterpret_cast<const juce::uint8*> (BinaryData::getNamedResource (resourceName, size));
        ASSERT_GT (size, 24) << c.name;
        ASSERT_EQ (juce::String (reinterpret_cast<const char*> (data) + 12, 4), "IHDR") << c.name;
        EXPECT_EQ ((int) juce::ByteOrder::bigEndianInt (data + 16), c.width) << c.name;
        EXPECT_EQ ((int) juce::ByteOrder::bigEndianInt (data + 20), c.height) << c.name;
    }
}

TEST (EditorResources, KnobStripsHold101FramesRowByRow)
{
    struct Case
    {
        const char* name;
        const char* data;
        int size, frameSize;
    };
    const Case cases[] = {
        { "Slider_TL", BinaryData::Slider_TL_png, BinaryData::Slider_TL_pngSize, 185 },
        { "Slider_BL", BinaryData::Slider_BL_png, BinaryData::Slider_BL_pngSize, 185 },
        { "Slider_ML", BinaryData::Slider_ML_png, BinaryData::Slider_ML_pngSize, 340 },
    };
    for (const auto& c : cases)
    {
        const auto strip = decode (c.data, c.size);
        const int perRow = strip.getWidth() / c.frameSize;
        const auto cell = [&] (int frame)
        {
            return juce::Rectangle<int> ((frame % perRow) * c.frameSize, (frame / perRow) * c.frameSize, c.frameSize, c.frameSize);
        };
        const int cells = perRow * (strip.getHeight() / c.frameSize);
        for (int frame = 0; frame < cells; ++frame)
        {
            const bool drawn = maximumAlpha (strip, cell (frame).reduced (c.frameSize / 4)) > 0.5f;
            EXPECT_EQ (drawn, frame < knobFrameCount) << c.name << " cell " << frame;
        }

        // The lit arc shrinks as the frames go on (the knobs pick them in reverse order): the
        // first frame has more bright pixels than the last.
        const auto brightPixels = [&] (int frame)
        {
            int count = 0;
            const auto area = cell (frame);
            for (int y = area.getY(); y < area.getBottom(); y += 2)
                for (int x = area.getX(); x < area.getRight(); x += 2)
                    count += NuvexTest::brightnessOf (strip.getPixelAt (x, y)) > 0.6f ? 1 : 0;
            return count;
        };
        EXPECT_GT (brightPixels (0), brightPixels (50)) << c.name;
        EXPECT_GT (brightPixels (50), brightPixels (100)) << c.name;
        NuvexTest::writeScreenshot (crop (strip, cell (50)), juce::String ("EditorResources_") + c.name + "_frame50");
    }
}

TEST (EditorResources, ButtonPanelsAreLitAtTheDiscCentres)
{
    const auto half = decode (BinaryData::Nuvex_UI_Buttons_Half_png, BinaryData::Nuvex_UI_Buttons_Half_pngSize);
    // The view buttons' lit panel and the group buttons' one.
    const std::pair<const char*, juce::Image> litPanels[] {
        { "buttonsOn", decode (BinaryData::Nuvex_UI_Buttons_On_png, BinaryData::Nuvex_UI_Buttons_On_pngSize) },
        { "groupButtonsOn", decode (BinaryData::Nuvex_UI_Group_Buttons_On_png, BinaryData::Nuvex_UI_Group_Buttons_On_pngSize) },
    };
    for (const auto& [name, on] : litPanels)
    {
        for (const float c : discCentres)
        {
            const int centre = juce::roundToInt (c);
            const float onBrightness = NuvexTest::brightnessOf (on.getPixelAt (centre, centre));
            const float halfBrightness = NuvexTest::brightnessOf (half.getPixelAt (centre, centre));
            EXPECT_GT (onBrightness, 0.5f) << name << ", disc at " << c;
            EXPECT_GT (onBrightness, halfBrightness + 0.15f) << name << ", disc at " << c;
            EXPECT_GT (halfBrightness, 0.1f) << "disc at " << c;
        }
        // Off the diagonal the panel is empty, so the view shows through.
        EXPECT_EQ (on.getPixelAt (180, 20).getAlpha(), 0) << name;
        NuvexTest::writeScreenshot (on, juce::String ("EditorResources_") + name);
    }
    EXPECT_EQ (half.getPixelAt (20, 180).getAlpha(), 0);
    NuvexTest::writeScreenshot (half, "EditorResources_buttonsHalf");
}

TEST (EditorResources, FalloffIsBrightestAtItsCentre)
{
    const auto falloff = decode (BinaryData::Falloff_png, BinaryData::Falloff_pngSize);
    const float centre = NuvexTest::brightnessOf (falloff.getPixelAt (335, 335));
    const float halfway = NuvexTest::brightnessOf (falloff.getPixelAt (335 + 167, 335));
    EXPECT_GT (centre, 0.98f);
    EXPECT_GT (halfway, 0.2f);
    EXPECT_LT (halfway, centre);
    EXPECT_LT (NuvexTest::brightnessOf (falloff.getPixelAt (670, 335)), 0.01f);
    EXPECT_LT (NuvexTest::brightnessOf (falloff.getPixelAt (0, 0)), 0.01f);
}

TEST (EditorResources, CombAtlasFramesFollowTheResonance)
{
    const auto atlas = decode (BinaryData::CombFilterAtlas_png, BinaryData::CombFilterAtlas_pngSize);
    ASSERT_EQ (atlas.getHeight(), 101 * 400);
    const auto rowOf = [] (int frame, int row)
    { return frame * 400 + row; };

    // Atlas column 400 is the cutoff itself (a peak of the comb), column 416 a ratio of about
    // 1.49 (a notch). Frame 100 (feedback 0.95) peaks near +5.8 dB, row 69, and its notch falls
    // below -24 dB, the bottom row.
    EXPECT_GT (atlas.getPixelAt (400, rowOf (100, 69)).getAlpha(), 200);
    EXPECT_GT (atlas.getPixelAt (416, rowOf (100, 399)).getAlpha(), 100);
    EXPECT_EQ (atlas.getPixelAt (400, rowOf (100, 200)).getAlpha(), 0);
    // Frame 0 (feedback 0.3) stays between about -3.1 and +2.3 dB.
    EXPECT_EQ (atlas.getPixelAt (416, rowOf (0, 399)).getAlpha(), 0);
    EXPECT_GT (maximumAlpha (atlas, { 416, rowOf (0, 160), 1, 20 }), 0.8f);
    // Far above the cutoff a column spans many teeth: the whole range is filled.
    EXPECT_GT (atlas.getPixelAt (780, rowOf (50, 150)).getAlpha(), 200);

    // Only the alpha carries the drawing: every drawn pixel is white.
    const auto pixel = atlas.getPixelAt (400, rowOf (100, 69));
    EXPECT_EQ (pixel.getRed(), 255);
    EXPECT_EQ (pixel.getBlue(), 255);

    for (const int frame : { 0, 50, 100 })
        NuvexTest::writeScreenshot (crop (atlas, { 0, frame * 400, 800, 400 }), "EditorResources_combFrame" + juce::String (frame));
}
