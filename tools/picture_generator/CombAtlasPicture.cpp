#include "Pictures.h"

#include <cmath>

namespace NuvexPictures
{
namespace
{
    constexpr int atlasWidth = 800;
    constexpr int frameHeight = 400;
    constexpr int frameCount = 101;

    // Columns span log10(f / cutoff) from -4.301 to +4.301 (twice the view's 1 Hz..20 kHz), so the
    // view's 400-column window chosen by the cutoff lines the cutoff up with its own frequency axis.
    constexpr double decadesAcross = 8.602;
    constexpr double firstDecade = -4.301;
    constexpr double halfStrokeRows = 1.25;

    double ratioAtColumnEdge (double column)
    {
        return std::pow (10.0, column * decadesAcross / atlasWidth + firstDecade);
    }

    // Smallest and largest cos(2 pi x) for x in [from, to].
    void cosineRange (double from, double to, double& lowest, double& highest)
    {
        const double a = std::cos (juce::MathConstants<double>::twoPi * from);
        const double b = std::cos (juce::MathConstants<double>::twoPi * to);
        lowest = std::min (a, b);
        highest = std::max (a, b);
        if (std::floor (to) >= std::ceil (from))
            highest = 1.0; // a whole number lies inside: a peak
        if (std::floor (to - 0.5) >= std::ceil (from - 0.5))
            lowest = -1.0; // a half lies inside: a notch
    }

    // The view's dB axis: 12 dB at the top row, -24 dB at the bottom.
    double rowForDecibels (double decibels)
    {
        return (1.0 - juce::jlimit (0.0, 1.0, (decibels + 24.0) / 36.0)) * frameHeight;
    }

    double combDecibels (double feedback, double cosine)
    {
        const double magnitude = std::sqrt (std::max (0.0, 1.0 + 2.0 * feedback * cosine + feedback * feedback));
        return 20.0 * std::log10 (std::max (magnitude, 1.0e-6));
    }
} // namespace

// The comb filter's response for resonance k / 100 in frame k, a white stroke whose alpha is
// the drawing. Where a column holds more than one tooth of the comb, its whole min..max span is
// filled, which reads as the dense comb it is.
void drawCombAtlas (juce::Image& image)
{
    jassert (image.getWidth() == atlasWidth && image.getHeight() == frameHeight * frameCount);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int frame = 0; frame < frameCount; ++frame)
    {
        const double feedback = 0.65 * frame / 100.0 + 0.3;
        for (int column = 0; column < atlasWidth; ++column)
        {
            double lowest = 0.0, highest = 0.0;
            cosineRange (ratioAtColumnEdge (column), ratioAtColumnEdge (column + 1.0), lowest, highest);
            // Higher response is a smaller row number.
            const double top = rowForDecibels (combDecibels (feedback, highest)) - halfStrokeRows;
            const double bottom = rowForDecibels (combDecibels (feedback, lowest)) + halfStrokeRows;

            for (int row = juce::jmax (0, (int) std::floor (top)); row < juce::jmin (frameHeight, (int) std::ceil (bottom)); ++row)
            {
                const double covered = std::min (bottom, row + 1.0) - std::max (top, (double) row);
                const auto alpha = (juce::uint8) juce::roundToInt (juce::jlimit (0.0, 1.0, covered) * 255.0);
                if (alpha > 0)
                    pixels.setPixelColour (column, frame * frameHeight + row, juce::Colour ((juce::uint8) 255, (juce::uint8) 255, (juce::uint8) 255, alpha));
            }
        }
    }
}
} // namespace NuvexPictures
