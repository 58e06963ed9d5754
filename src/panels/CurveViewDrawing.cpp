/*
 * Paints the shared pieces of the small curve views: the rounded gradient panel with its edge
 * strips, the plot height between them and a two-layer curve stroke. A view calls
 * drawPlotBackground, builds its path with curveThrough from the returned height, then strokes it
 * with strokeCurve in the colour given by curveColour.
 */
#include "panels/CurveViewDrawing.h"

#include "processor/ColorManager.h"
#include "ui/EdgeLines.h"

namespace Nuvex::CurveViewDrawing
{
namespace
{
    constexpr float cornerSize = 4.0f;
    constexpr juce::uint8 glowAlpha = 38; // 0.15 of full
} // namespace

void drawBackground (juce::Graphics& g, float width, float height, float scale)
{
    // A vertical gradient from the top to the bottom of the view, in fixed colours that do not
    // depend on scale.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1d24), 0.0f, 0.0f, juce::Colour (0xff171a20), 0.0f, height, false));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, cornerSize);

    drawEdgeLines (g, { width, height }, scale, cornerSize);
}

float drawPlotBackground (juce::Graphics& g, float width, float height, float scale)
{
    if (width < 2.0f || height < 2.0f)
        return 0.0f;
    drawBackground (g, width, height, scale);

    // One scale-high strip above and below the plot: a height of 120 at scale 1.5 leaves 117.
    const float plotHeight = height - 2.0f * scale;
    return width < 10.0f || plotHeight < 10.0f ? 0.0f : plotHeight;
}

juce::Colour curveColour (const ColorManager* colours, int groupIndex)
{
    return colours != nullptr ? colours->getGroupColor (groupIndex) : juce::Colour (0xff00a0e0);
}

void strokeCurve (juce::Graphics& g, const juce::Path& curve, juce::Colour colour, float scale)
{
    g.setColour (colour.withAlpha (glowAlpha));
    // Widths scale but have floors, so at scale 0.25 the glow is 2 and the core 1 pixel wide
    // instead of vanishing.
    g.strokePath (curve, juce::PathStrokeType (juce::jmax (6.0f * scale, 2.0f), juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (juce::jmax (2.0f * scale, 1.0f), juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}
} // namespace Nuvex::CurveViewDrawing
