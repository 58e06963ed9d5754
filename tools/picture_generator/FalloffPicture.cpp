#include "Pictures.h"

#include <cmath>

namespace NuvexPictures
{
// Brightness mask of a group's falloff highlight: white at the centre, easing to black at the
// inscribed circle, black outside it. Only the brightness is read.
void drawFalloff (juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const float centreX = (float) image.getWidth() * 0.5f;
    const float centreY = (float) image.getHeight() * 0.5f;
    const float radius = juce::jmin (centreX, centreY);

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const float dx = ((float) x + 0.5f - centreX) / radius;
            const float dy = ((float) y + 0.5f - centreY) / radius;
            const float distance = std::sqrt (dx * dx + dy * dy);
            const float rest = juce::jlimit (0.0f, 1.0f, 1.0f - distance);
            // Smooth at both ends so the highlight shows no ring where it starts or stops.
            const float level = rest * rest * (3.0f - 2.0f * rest);
            const auto grey = (juce::uint8) juce::roundToInt (level * 255.0f);
            pixels.setPixelColour (x, y, juce::Colour (grey, grey, grey));
        }
    }
}
} // namespace NuvexPictures
