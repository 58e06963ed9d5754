#include "Pictures.h"

#include <cmath>

namespace NuvexPictures
{
// The editor's backdrop: dark blue-grey with a soft glow under the grid view (an 800 x 800
// square at viewOrigin) and a faint line pattern; the shelf area is left slightly darker.
void drawBackground (juce::Image& image, juce::Rectangle<int> viewArea, juce::Rectangle<int> shelfArea)
{
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        const auto centre = viewArea.toFloat().getCentre();
        const float glowRadius = (float) viewArea.getWidth() * 0.62f;
        juce::Random noise (195);

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const float distance = centre.getDistanceFrom ({ (float) x, (float) y }) / glowRadius;
                const float glow = std::exp (-2.2f * distance * distance);
                // Fine dither keeps the gradient free of bands after 8-bit quantisation.
                const float grain = (noise.nextFloat() - 0.5f) * 0.012f;
                float brightness = 0.075f + 0.11f * glow + grain;
                if (shelfArea.contains (x, y))
                    brightness *= 0.82f;
                pixels.setPixelColour (x, y, baseHue (0.45f - 0.15f * glow, juce::jlimit (0.0f, 1.0f, brightness)));
            }
        }
    }

    juce::Graphics g (image);
    // Diagonal hairlines across the view, the same rotation as the grid frame.
    g.setColour (baseHue (0.4f, 0.6f, 0.035f));
    const auto view = viewArea.toFloat();
    for (float t = -view.getWidth(); t < view.getWidth(); t += 40.0f)
    {
        g.drawLine (view.getX() + t, view.getY(), view.getX() + t + view.getHeight(), view.getBottom(), 1.0f);
        g.drawLine (view.getX() + t, view.getBottom(), view.getX() + t + view.getHeight(), view.getY(), 1.0f);
    }

    if (! shelfArea.isEmpty())
    {
        g.setColour (baseHue (0.5f, 0.8f, 0.12f));
        g.drawRect (shelfArea.toFloat().reduced (0.5f), 1.0f);
    }
}
} // namespace NuvexPictures
