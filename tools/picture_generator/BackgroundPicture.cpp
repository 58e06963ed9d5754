#include "Pictures.h"

#include "gridview/GridViewPlacements.h"

#include <cmath>

namespace NuvexPictures
{
namespace
{
    juce::Point<float> at (juce::Point<float> viewOrigin, GridView::DesignPoint point)
    {
        return viewOrigin + juce::Point<float> (point.x, point.y);
    }

    // The grid view lights an active view button by drawing the lit panel over its square only,
    // so the unlit buttons and both panels' plates belong to the backdrop.
    void drawButtonPanels (juce::Graphics& g, juce::Point<float> viewOrigin)
    {
        constexpr int last = GridView::numPanelButtons - 1;
        drawButtonPlate (g, at (viewOrigin, GridView::viewButtonCentre (0)), at (viewOrigin, GridView::viewButtonCentre (last)));
        drawButtonPlate (g, at (viewOrigin, GridView::groupButtonCentre (0)), at (viewOrigin, GridView::groupButtonCentre (last)));
        for (int i = 0; i < GridView::numPanelButtons; ++i)
            drawUnlitViewButton (g, i, at (viewOrigin, GridView::viewButtonCentre (i)));
    }
} // namespace

// The editor's backdrop: dark blue-grey with a soft glow under the grid view (an 800 x 800
// square at viewOrigin) and a faint line pattern; the shelf area is left slightly darker. Over it
// the grid view's unlit view buttons and the names of its knobs and group buttons.
bool drawBackground (juce::Image& image, juce::Rectangle<int> viewArea, juce::Rectangle<int> shelfArea, const juce::Typeface::Ptr& nameFace)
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

    drawButtonPanels (g, viewArea.getPosition().toFloat());
    return drawControlNames (image, viewArea.getPosition(), nameFace);
}
} // namespace NuvexPictures
