/*
 * Draws the GLOBAL EQ's three bands and lets the pointer edit them. Values arrive through the
 * setters, which clamp them, ignore changes within small thresholds and mark the cached responses
 * dirty; paint recomputes the responses lazily before drawing. Drags, double-clicks and wheel
 * moves edit the same stored values and report them through the per-band change callbacks, and
 * each drag is wrapped in the drag started/ended callbacks. A timer slides each pre/post bar above
 * or below its handle as the band's gain changes sign. Hover tooltips appear after a delay that a
 * serial number keeps current.
 */
#include "panels/GlobalEQVisualizer.h"

#include "processor/ColorManager.h"
#include "ui/NuvexLookAndFeel.h"
#include "ui/UiScale.h"

#include <cmath>

namespace Nuvex
{
namespace
{
    // Setter and drag changes at or within these distances of the stored value are ignored, so a
    // value echoed back from a linked slider causes no extra repaint or callback.
    constexpr float gainThreshold = 0.01f;
    constexpr float frequencyThreshold = 0.5f;
    constexpr float qThreshold = 0.01f;
    constexpr float prePostThreshold = 0.001f;
    constexpr float minQ = 0.1f;
    constexpr float maxQ = 10.0f;

    bool validBand (int band) { return band >= 0 && band < 3; }

    // Rounds a scaled width to whole pixels between 1 and 8: u = 1.4 gives 1 px, and 2u gives 3
    // px.
    int lineThickness (float units) { return juce::jlimit (1, 8, juce::roundToInt (units)); }

    // Tooltip texts for the handles, indexed by band.
    const char* const handleNames[] { "Low Shelf", "Middle Band", "High Shelf" };

    // JUCE 7.0.5 builds its X11 dragging-hand cursor from a GIF whose first LZW read indexes the
    // decoder's buffer at -2 (juce_GIFLoader.cpp, getCode); the checking build's bounds check stops
    // there. The pointing hand stands in while a handle or bar is dragged.
    constexpr auto dragCursor = juce::MouseCursor::PointingHandCursor;
} // namespace

GlobalEQVisualizer::GlobalEQVisualizer()
{
    setOpaque (false);
}

GlobalEQVisualizer::~GlobalEQVisualizer()
{
    // Stops the bar animation so that no timer tick reaches a component that is being destroyed.
    stopTimer();
}

float GlobalEQVisualizer::minFrequency (int band)
{
    // The band is clamped to 0..2, so an out-of-range band reads the low or high entry.
    constexpr float values[] { 20.0f, 200.0f, 1000.0f };
    return values[juce::jlimit (0, 2, band)];
}

float GlobalEQVisualizer::maxFrequency (int band)
{
    constexpr float values[] { 500.0f, 8000.0f, 20000.0f };
    return values[juce::jlimit (0, 2, band)];
}

float GlobalEQVisualizer::defaultFrequency (int band)
{
    constexpr float values[] { 200.0f, 1000.0f, 5000.0f };
    return values[juce::jlimit (0, 2, band)];
}

void GlobalEQVisualizer::setGain (int band, float dB)
{
    if (! std::isfinite (dB))
        return;
    // Example: 15 dB is stored as 12 dB.
    const float clamped = juce::jlimit (-GlobalEq::maxBandGainDb, GlobalEq::maxBandGainDb, dB);
    auto& stored = bandGain[(size_t) band];
    if (std::abs (clamped - stored) <= gainThreshold)
        return;
    stored = clamped;
    responseDirty = true;
    // Only a gain change can move the pre/post bar, because the bar's side follows the sign of the
    // gain.
    updateBarTarget (band);
    repaint();
}

void GlobalEQVisualizer::setFrequency (int band, float hz)
{
    if (! std::isfinite (hz))
        return;
    // Each band has its own range: a mid frequency of 150 Hz is stored as 200 Hz.
    const float clamped = juce::jlimit (minFrequency (band), maxFrequency (band), hz);
    auto& stored = bandFrequency[(size_t) band];
    if (std::abs (clamped - stored) <= frequencyThreshold)
        return;
    stored = clamped;
    responseDirty = true;
    repaint();
}

void GlobalEQVisualizer::setQ (int band, float q)
{
    if (! std::isfinite (q))
        return;
    const float clamped = juce::jlimit (minQ, maxQ, q);
    auto& stored = bandQ[(size_t) band];
    if (std::abs (clamped - stored) <= qThreshold)
        return;
    stored = clamped;
    responseDirty = true;
    repaint();
}

void GlobalEQVisualizer::setPrePost (int band, float share)
{
    if (! std::isfinite (share))
        return;
    const float clamped = juce::jlimit (0.0f, 1.0f, share);
    auto& stored = prePost[(size_t) band];
    if (std::abs (clamped - stored) <= prePostThreshold)
        return;
    // The pre/post share does not change the curve, so the cached response stays valid.
    stored = clamped;
    repaint();
}

void GlobalEQVisualizer::updateBarTarget (int band)
{
    // A cut (negative gain) sends the bar below its handle (1); zero or a boost places it above
    // (0).
    const float target = bandGain[(size_t) band] < 0.0f ? 1.0f : 0.0f;
    auto& stored = barBelowTarget[(size_t) band];
    if (std::abs (target - stored) <= 0.01f)
        return;
    stored = target;
    // The timer starts only when the target actually moved and the timer is not already running.
    if (! isTimerRunning())
        startTimer (animationIntervalMs);
}

void GlobalEQVisualizer::timerCallback()
{
    bool moved = false;
    for (size_t band = 0; band < 3; ++band)
    {
        // A bar within 0.001 of its target counts as settled; stepTowards snaps to the target, so
        // each bar comes to rest exactly on it.
        if (std::abs (barBelow[band] - barBelowTarget[band]) <= 0.001f)
            continue;
        barBelow[band] = GlobalEq::stepTowards (barBelow[band], barBelowTarget[band]);
        moved = true;
    }
    // The timer stops itself once a tick moves no bar.
    if (! moved)
        stopTimer();
    else
        repaint();
}

void GlobalEQVisualizer::setShowCurve (bool shouldShow)
{
    if (curveShown == shouldShow)
        return;
    curveShown = shouldShow;
    repaint();
}

void GlobalEQVisualizer::setStereoGenFrequency (float hz)
{
    if (! std::isfinite (hz))
        return;
    stereoGenFrequency = juce::jlimit (20.0f, 500.0f, hz);
    repaint();
}

void GlobalEQVisualizer::setStereoGenEnabled (bool enabled)
{
    if (stereoGenEnabled == enabled)
        return;
    stereoGenEnabled = enabled;
    repaint();
}

juce::Colour GlobalEQVisualizer::getBandColour (int band) const
{
    // Without a colour source, every band uses defaultBandColour. Otherwise the low and high bands
    // take group colours 0 and 1, and the middle band takes the global colour.
    if (colourSource == nullptr)
        return juce::Colour (defaultBandColour);
    if (band == Low)
        return colourSource->getGroupColor (0);
    if (band == High)
        return colourSource->getGroupColor (1);
    return colourSource->getGlobalColor();
}

juce::Point<float> GlobalEQVisualizer::getHandlePosition (int band) const
{
    const auto b = (size_t) juce::jlimit (0, 2, band);
    // x comes from the frequency and y from the gain, in current component pixels, so handles
    // follow a resize without any stored positions.
    return { GlobalEq::frequencyToX (bandFrequency[b], (float) getWidth()), GlobalEq::gainToY (bandGain[b], (float) getHeight()) };
}

int GlobalEQVisualizer::findHandleAt (juce::Point<float> point) const
{
    return GlobalEq::findNearestHandle ({ getHandlePosition (0), getHandlePosition (1), getHandlePosition (2) }, point);
}

juce::Rectangle<float> GlobalEQVisualizer::getPrePostToggleBounds (int band) const
{
    const auto b = juce::jlimit (0, 2, band);
    return GlobalEq::prePostBarBounds (getHandlePosition (b), barBelow[(size_t) b], (float) getWidth(), (float) getHeight(), uiScaleOf (*this));
}

int GlobalEQVisualizer::findPrePostToggleAt (juce::Point<float> point) const
{
    // Bars are placed from the animated barBelow, so hit tests match where each bar is drawn at
    // that moment.
    return GlobalEq::findPrePostThumb ({ getPrePostToggleBounds (0), getPrePostToggleBounds (1), getPrePostToggleBounds (2) }, prePost, point, uiScaleOf (*this));
}

void GlobalEQVisualizer::computeResponse()
{
    constexpr GlobalEq::BandShape shapes[] { GlobalEq::BandShape::lowShelf, GlobalEq::BandShape::peak, GlobalEq::BandShape::highShelf };
    // Fills each band's cached response; paint calls this only while responseDirty is set.
    for (size_t band = 0; band < 3; ++band)
        GlobalEq::computeBandResponse (shapes[band], bandGain[band], bandFrequency[band], bandQ[band], bandResponseDb[band]);
    responseDirty = false;
}

// Callbacks ------------------------------------------------------------------------------------

void GlobalEQVisualizer::callGain (int band, float value) const
{
    // Any band other than Low or Mid, including an out-of-range value, reaches the High callback.
    const auto& callback = band == Low ? onLowGainChanged : band == Mid ? onMidGainChanged
                                                                        : onHighGainChanged;
    if (callback)
        callback (value);
}

void GlobalEQVisualizer::callFrequency (int band, float value) const
{
    const auto& callback = band == Low ? onLowFrequencyChanged : band == Mid ? onMidFrequencyChanged
                                                                             : onHighFrequencyChanged;
    if (callback)
        callback (value);
}

void GlobalEQVisualizer::callQ (int band, float value) const
{
    const auto& callback = band == Low ? onLowQChanged : band == Mid ? onMidQChanged
                                                                     : onHighQChanged;
    if (callback)
        callback (value);
}

void GlobalEQVisualizer::callPrePost (int band, float value) const
{
    const auto& callback = band == Low ? onLowPrePostChanged : band == Mid ? onMidPrePostChanged
                                                                           : onHighPrePostChanged;
    if (callback)
        callback (value);
}

// Pointer --------------------------------------------------------------------------------------

void GlobalEQVisualizer::hideTooltip()
{
    tooltipVisible = false;
    tooltipPending = false;
}

void GlobalEQVisualizer::mouseMove (const juce::MouseEvent& e)
{
    if (! curveShown)
        return;

    // Kept so that a delayed tooltip appears next to where the pointer is when it fires, not where
    // it was when the tooltip was scheduled.
    lastPointer = e.position;
    const int previousHandle = hoveredHandle, previousBar = hoveredPrePost;
    const bool previousVisible = tooltipVisible, previousPending = tooltipPending;

    hoveredPrePost = findPrePostToggleAt (e.position);
    hoveredHandle = findHandleAt (e.position);
    setMouseCursor (hoveredPrePost >= 0 || hoveredHandle >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (tooltipsEnabled)
    {
        // kind 2 is a pre/post thumb, 1 is a handle and 0 is nothing; a thumb wins when both are
        // under the pointer.
        const int kind = hoveredPrePost >= 0 ? 2 : hoveredHandle >= 0 ? 1
                                                                      : 0;
        const int band = kind == 2 ? hoveredPrePost : kind == 1 ? hoveredHandle
                                                                : -1;
        if (kind != tooltipKind || band != tooltipIndex)
        {
            hideTooltip();
            tooltipKind = kind;
            tooltipIndex = band;
            // Bumping the serial invalidates any delayed tooltip aimed at an earlier target,
            // because showPendingTooltip compares the serial.
            const int serial = ++tooltipSerial;
            if (kind != 0)
            {
                tooltipPending = true;
                // The SafePointer turns the delayed call into a no-op if the view was deleted
                // during the delay.
                juce::Component::SafePointer<GlobalEQVisualizer> view (this);
                juce::Timer::callAfterDelay (tooltipDelayMs, [view, kind, band, serial]
                                             {
                                                 if (view != nullptr)
                                                     view->showPendingTooltip (kind, band, serial); });
            }
        }
    }

    // Repaints only when hover or tooltip state changed, so plain pointer motion over empty space
    // draws nothing.
    if (previousHandle != hoveredHandle || previousBar != hoveredPrePost || previousVisible != tooltipVisible || previousPending != tooltipPending)
        repaint();
}

void GlobalEQVisualizer::showPendingTooltip (int kind, int band, int serial)
{
    // The call is dropped if the pointer has moved to another target, if the pending flag was
    // cleared (by a press, by leaving the view or by turning tips off), or if a newer request
    // replaced it.
    if (! tooltipPending || serial != tooltipSerial || kind != tooltipKind || band != tooltipIndex)
        return;
    tooltipText = kind == 2 ? juce::String ("Pre/Post") : juce::String (handleNames[juce::jlimit (0, 2, band)]);
    tooltipPosition = lastPointer + juce::Point<float> (12.0f, 0.0f);
    tooltipVisible = true;
    tooltipPending = false;
    repaint();
}

void GlobalEQVisualizer::mouseDown (const juce::MouseEvent& e)
{
    if (! curveShown)
        return;
    // A press hides any tooltip and cancels a pending one.
    hideTooltip();

    // Thumbs are tested before handles, so a press on a thumb that overlaps a handle drags the
    // bar.
    if (const int bar = findPrePostToggleAt (e.position); bar >= 0)
    {
        draggedPrePost = bar;
        setMouseCursor (dragCursor);
        // The started callback opens host gestures; mouseUp sends the matching ended callback for
        // the same band.
        if (onPrePostDragStarted)
            onPrePostDragStarted ((Band) bar);
    }
    else if (const int handle = findHandleAt (e.position); handle >= 0)
    {
        draggedHandle = handle;
        setMouseCursor (dragCursor);
        if (onBandDragStarted)
            onBandDragStarted ((Band) handle);
    }
    repaint();
}

void GlobalEQVisualizer::mouseDrag (const juce::MouseEvent& e)
{
    if (! curveShown || ! hasPointerArea())
        return;

    if (draggedPrePost >= 0)
    {
        const auto bar = getPrePostToggleBounds (draggedPrePost);
        // The share follows the pointer's x across the bar: with the bar at x 250 and 100 px wide,
        // a pointer at 275 gives 0.25.
        const float v = juce::jlimit (0.0f, 1.0f, (e.position.x - bar.getX()) / bar.getWidth());
        auto& stored = prePost[(size_t) draggedPrePost];
        if (std::abs (v - stored) > prePostThreshold)
        {
            stored = v;
            callPrePost (draggedPrePost, v);
            repaint();
        }
        return;
    }

    if (draggedHandle < 0)
        return;

    const int band = draggedHandle;
    const float w = (float) getWidth(), h = (float) getHeight();
    // Frequency and gain both come from the pointer and are clamped to the band's range and to ±12
    // dB, as the setters do.
    const float frequency = juce::jlimit (minFrequency (band), maxFrequency (band), GlobalEq::xToFrequency (e.position.x, w));
    const float gain = juce::jlimit (-GlobalEq::maxBandGainDb, GlobalEq::maxBandGainDb, GlobalEq::yToGain (e.position.y, h));

    // Each value is reported only when it moved beyond its threshold, so a purely horizontal drag
    // sends frequency callbacks and no gain callbacks.
    if (std::abs (frequency - bandFrequency[(size_t) band]) > frequencyThreshold)
    {
        bandFrequency[(size_t) band] = frequency;
        callFrequency (band, frequency);
    }
    if (std::abs (gain - bandGain[(size_t) band]) > gainThreshold)
    {
        bandGain[(size_t) band] = gain;
        // The bar target follows the new gain sign, which starts the slide when the sign flipped.
        updateBarTarget (band);
        callGain (band, gain);
    }
    responseDirty = true;
    repaint();
}

void GlobalEQVisualizer::mouseUp (const juce::MouseEvent&)
{
    // Only one of the two drags can be active; the drag index is cleared before its ended callback
    // is sent.
    if (draggedPrePost >= 0)
    {
        const int band = draggedPrePost;
        draggedPrePost = -1;
        if (onPrePostDragEnded)
            onPrePostDragEnded ((Band) band);
    }
    else if (draggedHandle >= 0)
    {
        const int band = draggedHandle;
        draggedHandle = -1;
        if (onBandDragEnded)
            onBandDragEnded ((Band) band);
    }
    // The cursor falls back to the hover state, because mouseDown switched it to the drag cursor.
    setMouseCursor (hoveredHandle >= 0 || hoveredPrePost >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void GlobalEQVisualizer::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! curveShown || ! hasPointerArea())
        return;
    const int band = findHandleAt (e.position);
    if (! validBand (band))
        return;

    const auto b = (size_t) band;
    // A double-click on a handle resets that band to 0 dB, its default frequency and defaultQ, and
    // reports each value through its callback.
    bandGain[b] = 0.0f;
    bandFrequency[b] = defaultFrequency (band);
    bandQ[b] = defaultQ;
    callGain (band, 0.0f);
    callFrequency (band, bandFrequency[b]);
    callQ (band, defaultQ);
    updateBarTarget (band);
    responseDirty = true;
    repaint();
}

void GlobalEQVisualizer::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! curveShown || ! hasPointerArea() || ! std::isfinite (wheel.deltaY))
        return;
    const int band = findHandleAt (e.position);
    if (! validBand (band))
        return;

    const auto b = (size_t) band;
    // The wheel delta scales wheelQStep, and the result is held within 0.1..10.
    const float q = juce::jlimit (minQ, maxQ, bandQ[b] + wheel.deltaY * wheelQStep);
    if (std::abs (q - bandQ[b]) > 0.001f)
    {
        bandQ[b] = q;
        callQ (band, q);
    }
    responseDirty = true;
    repaint();
}

void GlobalEQVisualizer::mouseExit (const juce::MouseEvent&)
{
    // Leaving the view drops hover and pending tooltip state; it repaints and resets the cursor
    // only if any of that state was set.
    bool changed = hoveredHandle != -1 || hoveredPrePost != -1 || tooltipPending;
    hoveredHandle = hoveredPrePost = -1;
    tooltipPending = false;
    if (tooltipVisible)
    {
        tooltipVisible = false;
        tooltipKind = 0;
        tooltipIndex = -1;
        changed = true;
    }
    if (changed)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaint();
    }
}

// Painting -------------------------------------------------------------------------------------

void GlobalEQVisualizer::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Below 2 px nothing is drawn; below 10 px only the background and its inner shadow are drawn.
    if (w < 2.0f || h < 2.0f)
        return;

    juce::Path background;
    background.addRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1d24), 0.0f, 0.0f, juce::Colour (0xff171a20), 0.0f, h, false));
    g.fillPath (background);
    innerShadow.render (g, background);

    if (w < 10.0f || h < 10.0f)
        return;

    const float u = uiScaleOf (*this);
    drawGrid (g, w, h, u);

    // The response is recomputed here at most once per paint, however many setter calls came
    // before it.
    if (responseDirty)
        computeResponse();
    for (int band = 0; band < 3; ++band)
        drawBand (g, band, w, h, u);

    // Handles and bars are drawn after the curves so that they sit on top of them.
    drawHandlesAndBars (g, u);

    {
        // The bottom line is clipped to the rounded background so it does not cross the rounded
        // corners.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (background);
        g.setColour (juce::Colour (0x1affffff));
        g.fillRect (0.0f, h - u, w, u);
    }

    // The tooltip is drawn last so nothing covers it.
    drawHoverTooltip (g);
}

void GlobalEQVisualizer::drawGrid (juce::Graphics& g, float w, float h, float u)
{
    const int t = lineThickness (u);
    // Grid lines are an octave apart, starting at 31.25 Hz; the labels show rounded values.
    constexpr float gridHz[] { 31.25f, 62.5f, 125.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f, 16000.0f };
    const char* const labels[] { "32", "63", "125", "250", "500", "1k", "2k", "4k", "8k", "16k" };

    g.setColour (juce::Colour (0x20ffffff));
    for (const float hz : gridHz)
        g.fillRect (GlobalEq::frequencyToX (hz, w) - (float) t * 0.5f, 0.0f, (float) t, h);

    const auto font = NuvexLookAndFeel::getInterFont (18.0f * u, juce::Font::plain);
    g.setFont (font);
    g.setColour (juce::Colour (0x60ffffff));
    for (size_t i = 0; i < std::size (gridHz); ++i)
    {
        const int boxWidth = juce::roundToInt (font.getStringWidthFloat (labels[i]) + 4.0f);
        const float centre = GlobalEq::frequencyToX (gridHz[i], w);
        // Each label box is centred on its line but clamped inside the view, so labels near either
        // edge shift inward instead of being cut off.
        const int x = juce::jlimit (0, juce::jmax (0, juce::roundToInt (w) - boxWidth), juce::roundToInt (centre - (float) boxWidth * 0.5f));
        g.drawText (labels[i], x, (int) (h - 22.0f * u), boxWidth, (int) (20.0f * u), juce::Justification::centred, false);
    }

    // Lines at quarter heights mark +9, 0 and -9 dB; the 0 dB line is then drawn again, brighter.
    for (const float y : { h * 0.25f, h * 0.5f, h * 0.75f })
        g.fillRect (0.0f, y - (float) t * 0.5f, w, (float) t);
    g.setColour (juce::Colour (0x40ffffff));
    g.fillRect (0.0f, h * 0.5f - (float) t * 0.5f, w, (float) t);

    // When enabled, the stereo generator's frequency is marked with its own vertical line.
    if (stereoGenEnabled && stereoGenFrequency > 0.0f)
    {
        const int st = lineThickness (1.5f * u);
        g.setColour (juce::Colour (0x50ffa040));
        g.fillRect (GlobalEq::frequencyToX (stereoGenFrequency, w) - (float) st * 0.5f, 0.0f, (float) st, h);
    }
}

void GlobalEQVisualizer::drawBand (juce::Graphics& g, int band, float w, float h, float u)
{
    const auto& levels = bandResponseDb[(size_t) band];
    const auto colour = getBandColour (band);
    const float zeroY = h * 0.5f;
    const auto pointAt = [&] (int i)
    {
        // Display points are log-spaced, so placing point i linearly at i/255 of the width matches
        // frequencyToX of its frequency. Each level is clamped into the view.
        return juce::Point<float> ((float) i / (float) (GlobalEq::displayPoints - 1) * w, juce::jlimit (0.0f, h, GlobalEq::gainToY (levels[(size_t) i], h)));
    };

    for (const auto& run : GlobalEq::findFillRuns (levels.data(), (int) levels.size()))
    {
        juce::Path fill;
        // Each fill is a closed shape that rises from the 0 dB line, follows the curve and returns
        // to the 0 dB line.
        fill.startNewSubPath (pointAt (run.first).x, zeroY);
        float farY = zeroY;
        for (int i = run.first; i <= run.last; ++i)
        {
            const auto p = pointAt (i);
            fill.lineTo (p);
            // farY tracks the point farthest from 0 dB (the topmost for a boost, the lowest for a
            // cut), so the gradient spans exactly the run's depth.
            farY = run.boost ? juce::jmin (farY, p.y) : juce::jmax (farY, p.y);
        }
        fill.lineTo (pointAt (run.last).x, zeroY);
        fill.closeSubPath();
        // The gradient fades from 25% opacity at the farthest point to fully transparent at 0 dB.
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.25f), 0.0f, farY, colour.withAlpha (0.0f), 0.0f, zeroY, false));
        g.fillPath (fill);
    }

    juce::Path curve;
    curve.startNewSubPath (pointAt (0));
    for (int i = 1; i < GlobalEq::displayPoints; ++i)
        curve.lineTo (pointAt (i));
    g.setColour (colour.withAlpha (0.5f));
    g.strokePath (curve, juce::PathStrokeType ((float) lineThickness (2.0f * u)));
}

void GlobalEQVisualizer::drawHandlesAndBars (juce::Graphics& g, float u)
{
    // The handle radius is 8u and the halo 4u, each at least 1 px so they stay visible at tiny
    // scales.
    const float r = juce::jmax (8.0f * u, 1.0f);
    const float halo = juce::jmax (4.0f * u, 1.0f);
    for (int band = 0; band < 3; ++band)
    {
        const auto colour = getBandColour (band);
        const auto centre = getHandlePosition (band);
        // The halo shows while the handle is hovered or dragged.
        if (band == hoveredHandle || band == draggedHandle)
        {
            g.setColour (colour.withAlpha (0.3f));
            g.fillEllipse (juce::Rectangle<float> (2.0f * (r + halo), 2.0f * (r + halo)).withCentre (centre));
        }
        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre));
    }

    // Bars are drawn after all handles, so a bar that overlaps another band's handle covers it.
    const float thumb = juce::jmax (6.25f * u, 1.0f);
    for (int band = 0; band < 3; ++band)
    {
        const auto colour = getBandColour (band);
        const auto bar = getPrePostToggleBounds (band);
        g.setColour (colour.withAlpha (0.4f));
        g.fillRoundedRectangle (bar, bar.getHeight() * 0.5f);

        const auto centre = GlobalEq::prePostThumbCentre (bar, prePost[(size_t) band]);
        if (band == hoveredPrePost || band == draggedPrePost)
        {
            const float halo3 = thumb + 3.0f * u;
            g.setColour (colour.withAlpha (0.3f));
            g.fillEllipse (juce::Rectangle<float> (2.0f * halo3, 2.0f * halo3).withCentre (centre));
        }
        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (2.0f * thumb, 2.0f * thumb).withCentre (centre));
    }
}

void GlobalEQVisualizer::drawHoverTooltip (juce::Graphics& g)
{
    if (! tooltipVisible || tooltipText.isEmpty())
        return;

    const auto font = NuvexLookAndFeel::getInterFont (15.0f, juce::Font::bold);
    const float textWidth = font.getStringWidthFloat (tooltipText);
    const float bw = textWidth + 20.0f;
    const float bh = font.getHeight() + 10.0f;
    // The box is clamped to stay 5 px from the top and left edges and 8 or 10 px from the right
    // and bottom edges, and it is vertically centred on the pointer.
    const float x = juce::jmax (5.0f, juce::jmin (tooltipPosition.x, (float) getWidth() - bw - 8.0f));
    const float y = juce::jmax (5.0f, juce::jmin (tooltipPosition.y - bh * 0.5f, (float) getHeight() - bh - 10.0f));

    juce::Graphics::ScopedSaveState state (g);
    // The translation lets drawTooltipBox and the text be drawn relative to the box's own origin.
    g.addTransform (juce::AffineTransform::translation (x, y));
    NuvexLookAndFeel::drawTooltipBox (g, bw, bh);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (tooltipText, 8, 5, (int) (textWidth + 4.0f), (int) font.getHeight(), juce::Justification::centredLeft, false);
}
} // namespace Nuvex
