#include "Pictures.h"

#include "gridview/GridViewPlacements.h"

#include <cmath>

namespace NuvexPictures
{
namespace
{
    constexpr float radius = GridView::panelButtonRadius;
    // The icon spans this radius; the 3.6 px ring outside it is the button's face.
    constexpr float iconRadius = 10.5f;
    constexpr float iconStroke = 2.4f;

    juce::PathStrokeType iconLine() { return { iconStroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded }; }

    juce::Path wave()
    {
        // One and a half periods of a cosine: its crest sits above the centre, not on it.
        juce::Path path;
        constexpr int steps = 48;
        for (int i = 0; i <= steps; ++i)
        {
            const float x = -1.0f + 2.0f * (float) i / (float) steps;
            const float y = -0.5f * std::cos (1.5f * juce::MathConstants<float>::pi * x);
            if (i == 0)
                path.startNewSubPath (x, y);
            else
                path.lineTo (x, y);
        }
        return path;
    }

    juce::Path tiltedEllipse()
    {
        // What a vectorscope shows for a correlated stereo signal.
        juce::Path path;
        path.addEllipse (-1.0f, -0.4f, 2.0f, 0.8f);
        path.applyTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::pi / 4.0f));
        return path;
    }

    juce::Path rings()
    {
        juce::Path path;
        for (const float r : { 0.48f, 1.0f })
            path.addEllipse (-r, -r, 2.0f * r, 2.0f * r);
        return path;
    }

    juce::Path layoutFrame()
    {
        // A window with a panel at its side: the grid and the shelf.
        juce::Path path;
        path.addRoundedRectangle (-1.0f, -0.76f, 2.0f, 1.52f, 0.18f);
        path.startNewSubPath (0.3f, -0.76f);
        path.lineTo (0.3f, 0.76f);
        return path;
    }
} // namespace

void drawButtonPlate (juce::Graphics& g, juce::Point<float> firstCentre, juce::Point<float> lastCentre)
{
    juce::Path spine;
    spine.startNewSubPath (firstCentre);
    spine.lineTo (lastCentre);
    juce::Path plate;
    juce::PathStrokeType (2.0f * radius + 12.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (plate, spine);
    g.setColour (juce::Colour (0xe0101318));
    g.fillPath (plate);
    g.setColour (baseHue (0.35f, 0.35f, 0.6f));
    g.strokePath (plate, juce::PathStrokeType (1.5f));
}

void drawButtonIcon (juce::Graphics& g, int viewButton, juce::Point<float> centre, juce::Colour colour)
{
    const auto place = juce::AffineTransform::scale (iconRadius).translated (centre);
    g.setColour (colour);
    switch (viewButton)
    {
        case 0:
            g.strokePath (wave(), iconLine(), place);
            break;
        case 1:
            g.strokePath (tiltedEllipse(), iconLine(), place);
            break;
        case 2:
            g.strokePath (rings(), iconLine(), place);
            break;
        case 3:
        {
            // Four nodes on a diamond, as the groups sit on the grid.
            const float dot = 0.22f * iconRadius;
            for (const auto& offset : { juce::Point<float> (0.0f, -0.72f), { 0.72f, 0.0f }, { 0.0f, 0.72f }, { -0.72f, 0.0f } })
                g.fillEllipse (juce::Rectangle<float> (2.0f * dot, 2.0f * dot).withCentre (centre + offset * iconRadius));
            break;
        }
        case 4:
        {
            g.strokePath (layoutFrame(), iconLine(), place);
            juce::Path shelf;
            shelf.addRectangle (0.3f, -0.76f, 0.7f, 1.52f);
            g.setColour (colour.withMultipliedAlpha (0.45f));
            g.fillPath (shelf, place);
            break;
        }
        default:
            break;
    }
}

void drawUnlitViewButton (juce::Graphics& g, int viewButton, juce::Point<float> centre)
{
    const auto disc = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
    juce::ColourGradient face (baseHue (0.35f, 0.2f), centre.x - 5.0f, centre.y - 6.0f, baseHue (0.5f, 0.1f), centre.x + radius, centre.y + radius, true);
    g.setGradientFill (face);
    g.fillEllipse (disc);
    // Wide enough to stay whole where the editor shows the backdrop at a small scale.
    g.setColour (baseHue (0.3f, 0.55f, 0.9f));
    g.drawEllipse (disc.reduced (1.0f), 2.0f);
    drawButtonIcon (g, viewButton, centre, baseHue (0.12f, 0.82f));
}
} // namespace NuvexPictures
