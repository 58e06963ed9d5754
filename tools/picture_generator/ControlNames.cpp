/*
 * Draws the grid view's knob and group-button names in one colour onto an image and checks each
 * name against the brightest pixel under it, using the WCAG relative-luminance contrast ratio.
 * linearChannel and relativeLuminance turn sRGB bytes into luminance, and brightestIn scans a box
 * for the pixel with the highest luminance. drawControlNames lists the names, centres each box at
 * viewOrigin plus its design point, and tests contrast before drawing. It reports each name below
 * 4.5:1 on stderr and returns false if any name fails.
 */
#include "Pictures.h"

#include "gridview/GridViewPlacements.h"

#include <cmath>
#include <iostream>

namespace NuvexPictures
{
namespace
{
    float linearChannel (juce::uint8 value)
    {
        const float v = (float) value / 255.0f;
        // This is sRGB decoding: byte 128 gives 0.502, and ((0.502 + 0.055) / 1.055)^2.4 is about
        // 0.216.
        return v <= 0.04045f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f);
    }

    float relativeLuminance (juce::Colour c)
    {
        return 0.2126f * linearChannel (c.getRed()) + 0.7152f * linearChannel (c.getGreen()) + 0.0722f * linearChannel (c.getBlue());
    }

    juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        // The box is clipped to the image; if nothing is left, the result is black.
        area = area.getIntersection (image.getBounds());
        juce::Colour brightest = juce::Colours::black;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto pixel = image.getPixelAt (x, y); relativeLuminance (pixel) > relativeLuminance (brightest))
                    brightest = pixel;
        return brightest;
    }

    struct Name
    {
        const char* text;
        GridView::DesignPoint centre;
    };
} // namespace

float contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto la = relativeLuminance (a), lb = relativeLuminance (b);
    // The ratio runs from 1 to 21: white on black gives (1 + 0.05) / (0 + 0.05) = 21.
    return (juce::jmax (la, lb) + 0.05f) / (juce::jmin (la, lb) + 0.05f);
}

bool drawControlNames (juce::Image& image, juce::Point<int> viewOrigin, const juce::Typeface::Ptr& face)
{
    // Quiet beside the live drawing, yet 4.5:1 or better on the dark backdrop.
    const auto colour = baseHue (0.22f, 0.74f);
    const auto font = juce::Font (face).withHeight (GridView::controlNameHeight);

    std::vector<Name> names;
    for (int k = 0; k < GridView::numNamedKnobs; ++k)
        names.push_back ({ GridView::knobNames[(size_t) k], GridView::knobNameCentre (k) });
    for (int i = 0; i < GridView::numPanelButtons; ++i)
        names.push_back ({ GridView::groupButtonNames[(size_t) i], GridView::groupNameCentre (i) });

    juce::Graphics g (image);
    g.setFont (font);
    g.setColour (colour);
    bool readable = true;
    for (const auto& name : names)
    {
        const auto width = font.getStringWidthFloat (name.text);
        const auto box = juce::Rectangle<float> (width + 2.0f, font.getHeight()).withCentre (viewOrigin.toFloat() + juce::Point<float> (name.centre.x, name.centre.y));
        // Sampled before this name is drawn, so its own glyphs do not count, though names drawn
        // earlier do.
        const auto under = brightestIn (image, box.getSmallestIntegerContainer());
        if (const auto ratio = contrastRatio (colour, under); ratio < 4.5f)
        {
            std::cerr << "the name \"" << name.text << "\" reads at only " << ratio << ":1\n";
            readable = false;
        }
        // The name is drawn even when its contrast fails, so the image is always complete and only
        // the return value marks the failure.
        g.drawText (name.text, box, juce::Justification::centred, false);
    }
    return readable;
}
} // namespace NuvexPictures
