#include "Pictures.h"

namespace NuvexPictures
{
namespace
{
    // Disc centres along the panel's diagonal and their radius, in image pixels: the grid view hit
    // tests the same numbers.
    constexpr float discCentres[] = { 28.0f, 64.0f, 100.0f, 135.0f, 172.0f };
    constexpr float discRadius = 18.0f;
} // namespace

// A panel of five round buttons on the diagonal. lightLevel 1 draws them lit, lower levels dimmer;
// the grid view blends the two panels per button.
void drawButtonPanel (juce::Image& image, float lightLevel)
{
    juce::Graphics g (image);

    // The plate that carries the buttons: a capsule along the diagonal.
    juce::Path plate;
    plate.startNewSubPath (discCentres[0], discCentres[0]);
    plate.lineTo (discCentres[4], discCentres[4]);
    juce::Path plateOutline;
    juce::PathStrokeType (2.0f * discRadius + 12.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (plateOutline, plate);
    g.setColour (juce::Colour (0xe0101318));
    g.fillPath (plateOutline);
    g.setColour (baseHue (0.35f, 0.35f, 0.6f));
    g.strokePath (plateOutline, juce::PathStrokeType (1.5f));

    for (const float c : discCentres)
    {
        const juce::Rectangle<float> disc (c - discRadius, c - discRadius, 2.0f * discRadius, 2.0f * discRadius);

        // Glow around a lit button.
        juce::ColourGradient glow (baseHue (0.8f, 1.0f, 0.55f * lightLevel), c, c, baseHue (0.8f, 1.0f, 0.0f), c + discRadius + 6.0f, c, true);
        g.setGradientFill (glow);
        g.fillEllipse (disc.expanded (6.0f));

        juce::ColourGradient face (baseHue (0.55f, 0.25f + 0.75f * lightLevel), c - 5.0f, c - 6.0f, baseHue (0.85f, 0.12f + 0.45f * lightLevel), c + discRadius, c + discRadius, true);
        g.setGradientFill (face);
        g.fillEllipse (disc);

        g.setColour (baseHue (0.4f, 0.2f + 0.8f * lightLevel, 0.9f));
        g.drawEllipse (disc.reduced (1.0f), 1.5f);
    }
}
} // namespace NuvexPictures
