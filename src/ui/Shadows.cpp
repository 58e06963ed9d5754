/*
 * Draws soft drop shadows and inner shadows for paths from cached greyscale masks. ShadowMask
 * moves the path to the origin and fills it into a single-channel image padded by radius + spread
 * + 2. It adds a stroked band to grow the shape by the spread, inverts the shape for inner
 * shadows, and applies a two-pass Gaussian blur. The mask is reused until the outline changes.
 * PathShadow places the mask at the path's bounds plus padding and offset. DropShadow tints it
 * with the shadow colour. InnerShadow clips to the path and fills solid wherever the moved mask no
 * longer reaches.
 */
#include "ui/Shadows.h"

#include <cmath>
#include <vector>

namespace Nuvex
{
namespace
{
    // Separable Gaussian blur of a single-channel image in place; the kernel reaches `radius` pixels
    // (about two standard deviations).
    void blur (juce::Image& image, int radius)
    {
        if (radius < 1)
            return;

        // For radius 4, sigma is 2 and the kernel has 9 taps. The weights are divided by their sum
        // so they add up to 1, and a flat area keeps its value.
        const float sigma = juce::jmax (0.5f, (float) radius * 0.5f);
        std::vector<float> kernel ((size_t) (2 * radius + 1));
        float sum = 0.0f;
        for (int i = -radius; i <= radius; ++i)
            sum += kernel[(size_t) (i + radius)] = std::exp (-(float) (i * i) / (2.0f * sigma * sigma));
        for (auto& weight : kernel)
            weight /= sum;

        const int width = image.getWidth();
        const int height = image.getHeight();
        std::vector<float> source ((size_t) (width * height)), pass ((size_t) (width * height));
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                source[(size_t) (y * width + x)] = *pixels.getPixelPointer (x, y);

        // One pass runs along a single axis: (1, 0) is horizontal and (0, 1) is vertical. Samples
        // outside the image are dropped and count as zero, which is why the mask's padding keeps
        // the shape away from the image edges.
        const auto run = [&] (const std::vector<float>& in, std::vector<float>& out, int dx, int dy)
        {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    float total = 0.0f;
                    for (int i = -radius; i <= radius; ++i)
                    {
                        const int sx = x + i * dx, sy = y + i * dy;
                        if (sx >= 0 && sx < width && sy >= 0 && sy < height)
                            total += kernel[(size_t) (i + radius)] * in[(size_t) (sy * width + sx)];
                    }
                    out[(size_t) (y * width + x)] = total;
                }
        };
        // The horizontal pass writes into pass and the vertical pass writes back into source, so
        // source holds the finished result.
        run (source, pass, 1, 0);
        run (pass, source, 0, 1);

        // The float results are rounded and clamped back into the 0..255 byte range.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                *pixels.getPixelPointer (x, y) = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (source[(size_t) (y * width + x)]));
    }
    // The same outline up to float rounding: a shape moved to its bounds' origin from different
    // positions differs in the last bits.
    bool isSameShape (const juce::Path& a, const juce::Path& b)
    {
        juce::Path::Iterator first (a), second (b);
        constexpr float tolerance = 1.0e-3f;
        const auto close = [] (float p, float q)
        { return std::abs (p - q) <= tolerance; };
        for (;;)
        {
            const bool moreFirst = first.next();
            const bool moreSecond = second.next();
            // If one outline has more elements than the other, the shapes differ.
            if (moreFirst != moreSecond)
                return false;
            if (! moreFirst)
                return true;
            // All coordinate fields are compared, whatever the element type, each within 0.001.
            if (first.elementType != second.elementType || ! close (first.x1, second.x1) || ! close (first.y1, second.y1)
                || ! close (first.x2, second.x2) || ! close (first.y2, second.y2) || ! close (first.x3, second.x3)
                || ! close (first.y3, second.y3))
                return false;
        }
    }
} // namespace

// Negative radius or spread is treated as 0. The padding leaves room for the spread growth, the
// blur's reach and 2 more pixels. For example, radius 6 and spread 2 give padding 10.
ShadowMask::ShadowMask (Kind kindToUse, int blurRadius, int spreadPixels)
    : kind (kindToUse)
    , radius (juce::jmax (0, blurRadius))
    , spread (juce::jmax (0, spreadPixels))
    , padding (radius + spread + 2)
{
}

const juce::Image& ShadowMask::maskFor (const juce::Path& path, juce::Point<int>& originFromBounds)
{
    const auto bounds = path.getBounds();
    auto shape = path;
    // The path is moved so its bounds start at the origin. Then the same outline drawn at another
    // position compares equal, and the cached mask is reused.
    shape.applyTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY()));
    if (! mask.isValid() || ! isSameShape (shape, cachedShape))
    {
        cachedShape = shape;
        build (shape);
    }
    // The mask starts padding pixels above and to the left of the path's bounds. With bounds at
    // (50, 30) and padding 10, it sits at (40, 20) before any offset.
    originFromBounds = { -padding, -padding };
    return mask;
}

void ShadowMask::build (const juce::Path& shapeAtOrigin)
{
    ++buildCount;
    const auto bounds = shapeAtOrigin.getBounds();
    // A shape 100.3 x 40 at the origin with padding 10 gives a 121 x 60 image. The jmax to 1 keeps
    // the image valid when the path has zero size.
    const int width = (int) std::ceil (bounds.getRight()) + 2 * padding;
    const int height = (int) std::ceil (bounds.getBottom()) + 2 * padding;
    const auto placed = juce::AffineTransform::translation ((float) padding, (float) padding);

    juce::Image area (juce::Image::SingleChannel, juce::jmax (1, width), juce::jmax (1, height), true);
    juce::Image band (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        // Each Graphics is closed before the pixel data of its image is opened.
        juce::Graphics g (area);
        g.setColour (juce::Colours::white);
        g.fillPath (shapeAtOrigin, placed);
    }
    if (spread > 0)
    {
        juce::Graphics g (band);
        g.setColour (juce::Colours::white);
        // The stroke is 2 x spread wide and centred on the outline, so it reaches spread pixels
        // past the edge on both sides.
        g.strokePath (shapeAtOrigin, juce::PathStrokeType ((float) (2 * spread)), placed);
    }

    // Drop: the area grown by the band. Inner: everything outside the area, grown inwards.
    const juce::Image::BitmapData areaPixels (area, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData bandPixels (band, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            auto* value = areaPixels.getPixelPointer (x, y);
            const auto grown = *bandPixels.getPixelPointer (x, y);
            // For an inner shadow the filled area is inverted. Taking the larger of the two values
            // joins that region with the band, so the shadow region reaches spread pixels into the
            // shape.
            const auto shapeValue = kind == Kind::outside ? *value : (juce::uint8) (255 - *value);
            *value = juce::jmax (shapeValue, grown);
        }

    blur (area, radius);
    // The blurred image is kept as the cached mask that maskFor returns.
    mask = area;
}

PathShadow::PathShadow (ShadowMask::Kind kind, juce::Colour shadowColour, int radius, juce::Point<int> shadowOffset, int spread)
    : colour (shadowColour)
    , offset (shadowOffset)
    , mask (kind, radius, spread)
{
}

const juce::Image& PathShadow::placedMaskFor (const juce::Path& path, juce::Rectangle<float>& placed)
{
    juce::Point<int> origin;
    const auto& image = mask.maskFor (path, origin);
    const auto bounds = path.getBounds();
    // The placed rectangle is the mask's size, with its corner at bounds + origin + offset. For
    // example, bounds (50, 30), padding 10 and offset (0, 3) give (40, 23).
    placed = juce::Rectangle<float> ((float) image.getWidth(), (float) image.getHeight())
                 .translated (bounds.getX() + (float) (origin.x + offset.x), bounds.getY() + (float) (origin.y + offset.y));
    return image;
}

DropShadow::DropShadow (juce::Colour shadowColour, int radius, juce::Point<int> shadowOffset, int spread)
    : PathShadow (ShadowMask::Kind::outside, shadowColour, radius, shadowOffset, spread)
{
}

void DropShadow::render (juce::Graphics& g, const juce::Path& path)
{
    // An empty path returns before maskFor, so nothing is built or cached for it.
    if (path.isEmpty())
        return;
    juce::Rectangle<float> placed;
    const auto& image = placedMaskFor (path, placed);
    g.setColour (colour);
    // Drawing the single-channel image with the alpha flag set paints the current colour through
    // the mask.
    g.drawImageTransformed (image, juce::AffineTransform::translation (placed.getX(), placed.getY()), true);
}

InnerShadow::InnerShadow (juce::Colour shadowColour, int radius, juce::Point<int> shadowOffset, int spread)
    : PathShadow (ShadowMask::Kind::inside, shadowColour, radius, shadowOffset, spread)
{
}

void InnerShadow::render (juce::Graphics& g, const juce::Path& path)
{
    if (path.isEmpty())
        return;
    juce::Rectangle<float> placed;
    const auto& image = placedMaskFor (path, placed);

    const juce::Graphics::ScopedSaveState state (g);
    // The clip keeps the whole inner shadow inside the path.
    g.reduceClipRegion (path);
    // Outside the mask the shadow is full: past the mask's edge (where an offset pulls it in)
    // fill solid so no light gap appears.
    g.setColour (colour);
    {
        const juce::Graphics::ScopedSaveState outside (g);
        // The mask's rectangle is rounded outward to whole pixels and left out of the solid fill.
        // With padding 10 and offset (0, 12), the mask starts 2 pixels below the top of the
        // bounds, so the solid fill covers those top 2 rows.
        g.excludeClipRegion (placed.getSmallestIntegerContainer());
        g.fillRect (path.getBounds().expanded (1.0f));
    }
    g.drawImageTransformed (image, juce::AffineTransform::translation (placed.getX(), placed.getY()), true);
}
} // namespace Nuvex
