/*
 * Holds a filter type, cutoff and resonance for display. The setters drop non-finite input, clamp
 * the rest, and ignore changes within a tolerance so tiny moves cause no repaint. Each accepted
 * change marks the response stale. The next paint recomputes the curve once, draws the grid and
 * the 0 dB line, then draws either a comb-atlas frame or the analytic curve in the group's colour.
 */
#include "panels/FilterVisualizer.h"

#include "panels/CurveViewDrawing.h"
#include "ui/UiScale.h"

#include <cmath>

namespace Nuvex
{
void FilterVisualizer::setFilterType (int type)
{
    // The comparison runs before clamping, so an out-of-range type that clamps to the current one
    // still marks the response stale.
    if (type == filterType)
        return;
    filterType = juce::jlimit (0, FilterViewType::last, type);
    markStale();
}

void FilterVisualizer::setCutoff (float newCutoffHz)
{
    if (! std::isfinite (newCutoffHz))
        return;
    const float clamped = juce::jlimit (minCutoffHz, maxCutoffHz, newCutoffHz);
    // A change of 0.01 Hz or less is dropped. For example, 1000.005 after 1000 neither stores nor
    // repaints.
    if (std::abs (cutoffHz - clamped) <= cutoffTolerance)
        return;
    cutoffHz = clamped;
    markStale();
}

void FilterVisualizer::setResonance (float newResonance)
{
    if (! std::isfinite (newResonance))
        return;
    const float clamped = juce::jlimit (0.0f, 1.0f, newResonance);
    if (std::abs (resonance - clamped) <= resonanceTolerance)
        return;
    resonance = clamped;
    markStale();
}

void FilterVisualizer::setGroupIndex (int index)
{
    // The group only picks the curve colour, so this repaints without marking the response stale.
    if (index == groupIndex || index < 0 || index > 3)
        return;
    groupIndex = index;
    repaint();
}

void FilterVisualizer::markStale()
{
    responseStale = true;
    repaint();
}

void FilterVisualizer::mouseDown (const juce::MouseEvent&)
{
    juce::Component::unfocusAllComponents();
}

void FilterVisualizer::paint (juce::Graphics& g)
{
    // The curve is computed lazily, so several setter calls between two paints cost one
    // computation.
    if (responseStale)
    {
        computeFilterResponse (filterType, cutoffHz, resonance, response);
        responseStale = false;
    }

    const auto width = (float) getWidth();
    const float scale = uiScaleOf (*this);
    const float plotHeight = CurveViewDrawing::drawPlotBackground (g, width, (float) getHeight(), scale);
    // When the background leaves no plot height, nothing else is drawn.
    if (plotHeight <= 0.0f)
        return;

    g.setColour (juce::Colour (0x20ffffff));
    for (const float gridHz : { 100.0f, 1000.0f, 10000.0f })
        g.fillRect ((float) (int) (std::log10 (gridHz) / std::log10 (filterResponseTopHz) * width), scale, 1.0f, plotHeight);
    for (int i = 1; i <= 3; ++i)
        g.fillRect (0.0f, (float) (int) ((float) i * plotHeight * 0.25f + scale), width, 1.0f);

    // 0 dB sits a third of the way down the 12..-24 dB axis.
    g.setColour (juce::Colour (0x40ffffff));
    g.fillRect (0.0f, (float) (int) (plotHeight / 3.0f + scale), width, 1.0f);

    const auto colour = CurveViewDrawing::curveColour (colorSource, groupIndex);
    g.setColour (colour);
    // The comb type returns early only if the atlas drew; otherwise it falls through to the
    // analytic curve.
    if (filterType == FilterViewType::comb && drawCombAtlas (g, width, plotHeight, scale))
        return;

    drawCurve (g, width, plotHeight, scale, colour);
}

bool FilterVisualizer::drawCombAtlas (juce::Graphics& g, float width, float plotHeight, float scale)
{
    const auto& atlas = combAtlas->getImage();
    if (! atlas.isValid())
        return false; // draw the analytic curve; the next paint tries to decode again

    // Resonance picks the atlas frame (row band) and cutoff the horizontal offset. The windowWidth
    // by frameHeight source window is then stretched over the whole plot.
    const int frame = combAtlasFrameIndex (resonance);
    const int offset = combAtlasWindowOffset (cutoffHz);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImage (atlas, 0, (int) scale, (int) width, (int) plotHeight, offset, frame * CombAtlasLayout::frameHeight, CombAtlasLayout::windowWidth, CombAtlasLayout::frameHeight, true);
    return true;
}

void FilterVisualizer::drawCurve (juce::Graphics& g, float width, float plotHeight, float scale, juce::Colour colour)
{
    const auto range = filterResponseMaxDb - filterResponseMinDb;
    // Each response point is normalised to 0..1 over minDb..maxDb before curveThrough turns it
    // into plot coordinates.
    const auto curve = CurveViewDrawing::curveThrough (filterResponsePointCount, width, plotHeight, scale, [this, range] (int i)
                                                       { return (response[(size_t) i] - filterResponseMinDb) / range; });
    CurveViewDrawing::strokeCurve (g, curve, colour, scale);
}
} // namespace Nuvex
