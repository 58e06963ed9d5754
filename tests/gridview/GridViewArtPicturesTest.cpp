/*
 * Decodes the embedded background and button pictures and checks their pixels directly, with no
 * editor or GL involved. The first test finds each knob and group-button name at its design
 * position on both backgrounds. It then compares the name's brightest luminance with the brightest
 * luminance in a ring around it. The second test looks at the disc of each view-button centre in
 * three button pictures. It counts strokes much darker than that disc's brightest pixel, expecting
 * some in the lit view-button picture and none in the other two.
 */
#include "editor/support/Screenshots.h"
#include "gridview/GridViewPlacements.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>

// The generated pictures themselves: the names on both backgrounds read at 4.5:1 or better
// against what lies under them, and only the view buttons' lit picture carries their icons.

namespace
{
// loadFrom returns an invalid Image for data it cannot decode, which is why each test asserts
// isValid before reading pixels.
juce::Image decode (const char* data, int size) { return juce::ImageFileFormat::loadFrom (data, (size_t) size); }

float linear (juce::uint8 channel)
{
    const float v = (float) channel / 255.0f;
    // The sRGB transfer from an 8-bit channel to linear light: linear below 0.04045, a 2.4 power
    // above. For example, channel 128 gives v ≈ 0.502, then ((0.502 + 0.055) / 1.055)^2.4 ≈ 0.216.
    return v <= 0.04045f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f);
}

float luminance (juce::Colour c) { return 0.2126f * linear (c.getRed()) + 0.7152f * linear (c.getGreen()) + 0.0722f * linear (c.getBlue()); }

// Lighter over darker luminance, each offset by 0.05 so that black gives a finite ratio. For
// example, text at 0.3 over 0.03 gives 0.35 / 0.08 ≈ 4.4, just short of the 4.5 the test asks for.
float contrast (float a, float b) { return (juce::jmax (a, b) + 0.05f) / (juce::jmin (a, b) + 0.05f); }

struct Name
{
    juce::String text;
    GridView::DesignPoint centre;
    float width; // a little wider than the text
};

// Knob names get a box 90 design units wide and group-button names one 24 wide. Their centres come
// from GridView's placement functions, in the same design units the background pictures are
// indexed by here.
std::vector<Name> allNames()
{
    std::vector<Name> names;
    for (int k = 0; k < GridView::numNamedKnobs; ++k)
        names.push_back ({ GridView::knobNames[(size_t) k], GridView::knobNameCentre (k), 90.0f });
    for (int i = 0; i < GridView::numPanelButtons; ++i)
        names.push_back ({ GridView::groupButtonNames[(size_t) i], GridView::groupNameCentre (i), 24.0f });
    return names;
}
} // namespace

TEST (GridViewArtPictures, NamesOnBothBackgroundsReadAtFourAndAHalfToOne)
{
    const std::pair<const char*, juce::Image> backgrounds[] {
        { "UI_BGFull", decode (BinaryData::UI_BGFull_png, BinaryData::UI_BGFull_pngSize) },
        { "UI_BGFull_Wide", decode (BinaryData::UI_BGFull_Wide_png, BinaryData::UI_BGFull_Wide_pngSize) },
    };
    for (const auto& [pictureName, picture] : backgrounds)
    {
        ASSERT_TRUE (picture.isValid()) << pictureName;
        for (const auto& name : allNames())
        {
            SCOPED_TRACE (juce::String (pictureName) + ": " + name.text);
            // The box is controlNameHeight + 2 tall, centred on the name and rounded outward to
            // whole pixels.
            const auto box = juce::Rectangle<float> (name.width, GridView::controlNameHeight + 2.0f).withCentre ({ name.centre.x, name.centre.y }).getSmallestIntegerContainer();

            // The text: the brightest pixels of its box, fully covered by a glyph.
            float text = 0.0f;
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    text = juce::jmax (text, luminance (picture.getPixelAt (x, y)));
            // A pixel counts as ink when its luminance is above half the box's brightest. The
            // count must exceed 12 per character, so a 5-letter name needs more than 60 inked
            // pixels.
            int inked = 0;
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    inked += luminance (picture.getPixelAt (x, y)) > 0.5f * text ? 1 : 0;
            EXPECT_GT (inked, name.text.length() * 12) << "the name is not drawn at its place";

            // What it sits on: the brightest pixel of a margin round the box.
            const auto margin = box.expanded (8);
            // The ring runs from 2 to 8 pixels outside the box. The 2-pixel gap keeps glyph edges
            // that spill past the box from being taken as the background.
            float under = 0.0f;
            for (int y = margin.getY(); y < margin.getBottom(); ++y)
                for (int x = margin.getX(); x < margin.getRight(); ++x)
                    if (! box.expanded (2).contains (x, y))
                        under = juce::jmax (under, luminance (NuvexTest::pixelAt (picture, x, y)));
            // Both conditions must hold together: the name is dimmer than 0.6 in linear luminance,
            // yet at least 4.5 times the brightest nearby background.
            EXPECT_GE (contrast (text, under), 4.5f);
            // Quiet: well short of white.
            EXPECT_LT (text, 0.6f);
        }
        // Writes the top-left 800 x 800 of each background so its names can be looked at.
        NuvexTest::writeScreenshot (picture.getClippedImage ({ 0, 0, 800, 800 }), juce::String ("GridViewArtPictures_") + pictureName);
    }
}

TEST (GridViewArtPictures, OnlyTheViewButtonsLitPictureCarriesTheIcons)
{
    const auto on = decode (BinaryData::Nuvex_UI_Buttons_On_png, BinaryData::Nuvex_UI_Buttons_On_pngSize);
    const auto groupOn = decode (BinaryData::Nuvex_UI_Group_Buttons_On_png, BinaryData::Nuvex_UI_Group_Buttons_On_pngSize);
    const auto half = decode (BinaryData::Nuvex_UI_Buttons_Half_png, BinaryData::Nuvex_UI_Buttons_Half_pngSize);
    ASSERT_TRUE (on.isValid() && groupOn.isValid() && half.isValid());
    // Strokes much darker than the brightest of the face, inside the rim.
    const auto iconPixels = [] (const juce::Image& picture, float c)
    {
        // A disc of radius 13 around (c, c). The same value serves as x and y, so each view-button
        // centre here lies on the picture's diagonal. Both scans cover the 29 x 29 square around
        // it.
        const auto inDisc = [c] (int x, int y)
        { return juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom ({ c, c }) < 13.0f; };
        float face = 0.0f;
        for (int y = (int) c - 14; y <= (int) c + 14; ++y)
            for (int x = (int) c - 14; x <= (int) c + 14; ++x)
                if (inDisc (x, y))
                    face = juce::jmax (face, NuvexTest::brightnessOf (picture.getPixelAt (x, y)));
        // Pixels darker than half the face's brightest count as icon strokes, so a plain face of
        // one brightness gives exactly 0.
        int count = 0;
        for (int y = (int) c - 14; y <= (int) c + 14; ++y)
            for (int x = (int) c - 14; x <= (int) c + 14; ++x)
                if (inDisc (x, y))
                    count += NuvexTest::brightnessOf (picture.getPixelAt (x, y)) < 0.5f * face ? 1 : 0;
        return count;
    };
    for (const float c : GridView::viewButtonCentres)
    {
        EXPECT_GT (iconPixels (on, c), 25) << "no icon on the lit button at " << c;
        EXPECT_EQ (iconPixels (groupOn, c), 0) << "an icon on the lit group button at " << c;
        EXPECT_EQ (iconPixels (half, c), 0) << "an icon on the half-lit button at " << c;
    }
}
