/*
 * Draws a distortion unit's waveshaper over a fixed 4096-point table, either as a transfer curve
 * or as the output for one sine cycle. The setters drop unchanged or invalid values. Any other
 * value marks the table stale and repaints. Paint recomputes the table only when it is stale, so
 * several setter calls in a row cost one computation. A left click flips the mode through the same
 * stale path.
 */
#include "panels/UnitVisualizer.h"

#include "dsp/AlgorithmDispatch.h"
#include "panels/CurveViewDrawing.h"
#include "ui/UiScale.h"

#include <cmath>

namespace Nuvex
{
float transferCurveInput (int pointIndex, bool waveformMode)
{
    // Point i sits at i / 4095: i = 0 gives −1 on the ramp and 0 on the sine, and i = 4095 gives 1
    // on the ramp and, one full cycle later, about 0 on the sine.
    const float position = (float) pointIndex / (float) (transferCurvePointCount - 1);
    return waveformMode ? std::sin (position * juce::MathConstants<float>::twoPi) : position * 2.0f - 1.0f;
}

void computeTransferCurve (int algorithmCode, float amount, bool waveformMode, TransferCurve& curve)
{
    // The same shaper the processor runs, with its envelope derived from the input.
    constexpr float bias = 0.0f, offset = 0.0f, character = 0.5f;
    // Amount 0.5 becomes drive 0.25.
    const float drive = amount * amount;
    for (int i = 0; i < transferCurvePointCount; ++i)
    {
        const float output = processAlgorithmStandalone (transferCurveInput (i, waveformMode), algorithmCode, drive, bias, offset, character);
        curve[(size_t) i] = juce::jlimit (-1.0f, 1.0f, output);
    }
}

void UnitVisualizer::setAlgorithm (int code)
{
    if (code == algorithmCode)
        return;
    algorithmCode = code;
    markStale();
}

void UnitVisualizer::setAmount (float newAmount)
{
    if (! std::isfinite (newAmount))
        return;
    const float clamped = juce::jlimit (0.0f, 1.0f, newAmount);
    // Changes within 0.001 of the current value skip the recompute.
    if (std::abs (amount - clamped) <= amountTolerance)
        return;
    amount = clamped;
    markStale();
}

void UnitVisualizer::setGroupIndex (int index)
{
    if (index == groupIndex || index < 0 || index > 3)
        return;
    groupIndex = index;
    repaint();
}

void UnitVisualizer::markStale()
{
    curveStale = true;
    repaint();
}

void UnitVisualizer::mouseDown (const juce::MouseEvent& event)
{
    // Any click drops keyboard focus elsewhere; only the left button switches mode.
    juce::Component::unfocusAllComponents();
    if (event.mods.isLeftButtonDown())
    {
        waveformMode = ! waveformMode;
        markStale();
    }
}

void UnitVisualizer::paint (juce::Graphics& g)
{
    if (curveStale)
    {
        computeTransferCurve (algorithmCode, amount, waveformMode, curve);
        curveStale = false;
    }

    const auto width = (float) getWidth();
    const float scale = uiScaleOf (*this);
    const float plotHeight = CurveViewDrawing::drawPlotBackground (g, width, (float) getHeight(), scale);
    if (plotHeight <= 0.0f)
        return;

    g.setColour (juce::Colour (0x20ffffff));
    for (int i = 1; i <= 3; ++i)
    {
        // Quarter lines are truncated to whole pixels; the horizontal ones are offset down by one
        // design unit, like the vertical lines' top.
        g.fillRect ((float) (int) ((float) i * width * 0.25f), scale, 1.0f, plotHeight);
        g.fillRect (0.0f, (float) (int) ((float) i * plotHeight * 0.25f + scale), width, 1.0f);
    }

    g.setColour (juce::Colour (0x40ffffff));
    g.fillRect ((float) (int) (width * 0.5f), scale, 1.0f, plotHeight);
    g.fillRect (0.0f, (float) (int) (plotHeight * 0.5f + scale), width, 1.0f);

    drawModeIcon (g, scale);

    // Maps the clamped −1..1 output to 0..1 for the plot: −1 → 0, 0 → 0.5, 1 → 1.
    const auto path = CurveViewDrawing::curveThrough (transferCurvePointCount, width, plotHeight, scale, [this] (int i)
                                                      { return (curve[(size_t) i] + 1.0f) * 0.5f; });
    CurveViewDrawing::strokeCurve (g, path, CurveViewDrawing::curveColour (colorSource, groupIndex), scale);
}

// A diagonal for the transfer curve, a sine cycle for the waveform, in the top-left corner.
void UnitVisualizer::drawModeIcon (juce::Graphics& g, float scale) const
{
    g.setColour (juce::Colour (0x60ffffff));
    if (! waveformMode)
    {
        g.drawLine (3.0f * scale, 12.0f * scale, 11.0f * scale, 4.0f * scale, 1.0f);
        return;
    }

    juce::Path icon;
    for (int k = 0; k <= 8; ++k)
    {
        const float x = 3.0f * scale + (float) k * scale;
        // Nine points one unit apart with a step of π/4 trace one full sine cycle, 3.2 units
        // either side of y = 8.
        const float y = 8.0f * scale - 3.2f * scale * std::sin ((float) k * juce::MathConstants<float>::pi / 4.0f);
        if (k == 0)
            icon.startNewSubPath (x, y);
        else
            icon.lineTo (x, y);
    }
    g.strokePath (icon, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace Nuvex
