#include "Pictures.h"

#include "gridview/GridViewPlacements.h"

namespace NuvexPictures
{
// A panel of five round buttons on the diagonal, at the centres the grid view lays out and hit
// tests. lightLevel 1 draws them lit, lower levels dimmer; the grid view blends the two panels
// per button. The group panel shows the same picture mirrored, so nothing here may read as text.
void drawButtonPanel (juce::Image& image, float lightLevel, bool withIcons)
{
    constexpr float radius = GridView::panelButtonRadius;
    const auto& centres = GridView::viewButtonCentres;
    juce::Graphics g (image);
    drawButtonPlate (g, { centres.front(), centres.front() }, { centres.back(), centres.back() });

    for (size_t i = 0; i < centres.size(); ++i)
    {
        const float c = centres[i];
        const juce::Rectangle<float> disc (c - radius, c - radius, 2.0f * radius, 2.0f * radius);

        // Glow around a lit button.
        juce::ColourGradient glow (baseHue (0.8f, 1.0f, 0.55f * lightLevel), c, c, baseHue (0.8f, 1.0f, 0.0f), c + radius + 6.0f, c, true);
        g.setGradientFill (glow);
        g.fillEllipse (disc.expanded (6.0f));

        juce::ColourGradient face (baseHue (0.55f, 0.25f + 0.75f * lightLevel), c - 5.0f, c - 6.0f, baseHue (0.85f, 0.12f + 0.45f * lightLevel), c + radius, c + radius, true);
        g.setGradientFill (face);
        g.fillEllipse (disc);

        g.setColour (baseHue (0.4f, 0.2f + 0.8f * lightLevel, 0.9f));
        g.drawEllipse (disc.reduced (1.0f), 1.5f);

        if (withIcons)
            drawButtonIcon (g, (int) i, { c, c }, baseHue (0.9f, 0.16f));
    }
}
} // namespace NuvexPictures
