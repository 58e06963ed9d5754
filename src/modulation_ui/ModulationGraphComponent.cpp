/*
 * Draws the selected modulator's recent output as a line over a grid, refreshed by a 16 ms timer
 * that repaints only while selectedModulatorId is non-negative. The drop-down sets windowIndex: -1
 * means automatic, anything else is an index into graphWindowLengths. getCurrentWindowSettings
 * turns that index, the host tempo and the sample rate into a sample count and a decimation. paint
 * copies that many history values from the matrix and splits them into decimation-sized buckets.
 * It plots the midpoint of each bucket's minimum and maximum, so short spikes still bend the line
 * when many samples share one point.
 */
#include "modulation_ui/ModulationGraphComponent.h"

#include "modulation/ModulationMatrix.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/EdgeLines.h"
#include "ui/UiScale.h"

#include <algorithm>
#include <cmath>

namespace ModulationUI
{
namespace
{
    // Ids are index + 2, so no fixed length collides with this id and none uses the invalid id 0.
    // "Auto" maps to windowIndex -1 in onChange.
    constexpr int autoItemId = 1;
    // Item ids are table index + 2; the four shortest lengths are not offered.
    constexpr int firstOfferedIndex = 4;
    // Index 10 is 4 beats. This matches the header's default windowIndex.
    constexpr int initialIndex = 10;
} // namespace

ModulationGraphComponent::ModulationGraphComponent (NuvexAudioProcessor& owner)
    : accentColour (owner.colorManager.getGlobalColor()), processor (owner)
{
    setupWindowSizeSelector();
    startTimer (16);
}

ModulationGraphComponent::~ModulationGraphComponent()
{
    stopTimer();
    if (windowSelector != nullptr)
        windowSelector->setLookAndFeel (nullptr);
    // The combo is released before the look-and-feel it points to, and has been detached from it
    // first, so it never refers to a freed look-and-feel.
    windowSelector.reset();
    dropdownLookAndFeel.reset();
}

void ModulationGraphComponent::setupWindowSizeSelector()
{
    dropdownLookAndFeel = std::make_unique<VisualizerDropdownLookAndFeel>();
    windowSelector = std::make_unique<juce::ComboBox> (juce::String());
    windowSelector->setScrollWheelEnabled (true);

    windowSelector->addItem ("Auto", autoItemId);
    // Offers indices 4..12 (1/16 to 16 beats). For example, index 8 ("1") gets id 10.
    for (int i = firstOfferedIndex; i < (int) graphWindowLengths.size(); ++i)
        windowSelector->addItem (graphWindowLabels[i], i + 2);

    // The async notification reaches onChange after it is installed below. windowIndex is also set
    // directly so a paint before that message already uses 4 beats.
    windowSelector->setSelectedId (initialIndex + 2, juce::sendNotificationAsync);
    windowIndex = initialIndex;

    windowSelector->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x33ffffff));
    windowSelector->setColour (juce::ComboBox::outlineColourId, juce::Colour (0x80ffffff));
    windowSelector->setColour (juce::ComboBox::textColourId, juce::Colours::white);
    windowSelector->setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    windowSelector->setColour (juce::PopupMenu::highlightedBackgroundColourId, accentColour.withAlpha ((juce::uint8) 0x4c));
    windowSelector->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);

    windowSelector->setLookAndFeel (dropdownLookAndFeel.get());
    dropdownLookAndFeel->scale = scale;
    dropdownLookAndFeel->setAccentColor (accentColour);

    windowSelector->onChange = [this]
    {
        windowIndex = windowSelector->getSelectedId() - 2;
        repaint();
    };

    addAndMakeVisible (*windowSelector);
    windowSelector->setTooltip ("Modulation graph time window");
}

void ModulationGraphComponent::setAccentColor (juce::Colour colour)
{
    accentColour = colour;
    windowSelector->setColour (juce::PopupMenu::highlightedBackgroundColourId, colour.withAlpha ((juce::uint8) 0x4c));
    dropdownLookAndFeel->setAccentColor (colour);
    repaint();
}

void ModulationGraphComponent::resized()
{
    // A square 27 units wide at 6 units from the corner; at scale 2 that is 54 px at (12, 12). The
    // scale is copied again here because the page may change it after construction.
    const auto side = (int) (27.0f * scale);
    windowSelector->setBounds ((int) (6.0f * scale), (int) (6.0f * scale), side, side);
    dropdownLookAndFeel->scale = scale;
}

void ModulationGraphComponent::mouseDown (const juce::MouseEvent&)
{
    // Clicking the plot removes keyboard focus from any component.
    juce::Component::unfocusAllComponents();
}

void ModulationGraphComponent::timerCallback()
{
    if (selectedModulatorId >= 0)
        repaint();
}

double ModulationGraphComponent::getHistorySampleRate() const
{
    const auto rate = processor.getSampleRate();
    return rate > 0.0 ? rate : 44100.0;
}

GraphWindowSettings ModulationGraphComponent::getWindowSettings (double tempo)
{
    const auto sampleRate = getHistorySampleRate();
    // Reuses the cached window while the tempo has moved less than 0.01 BPM and the rate is
    // unchanged. The zero-initialised cachedSampleRate forces the first call to compute, since the
    // rate here is always positive.
    if (std::abs (tempo - cachedTempo) < 0.01 && sampleRate == cachedSampleRate)
        return cachedWindow;

    cachedWindow = computeAutomaticGraphWindow (tempo, sampleRate);
    // Stores the tempo clamped the same way getGraphSamplesPerBeat clamps it.
    cachedTempo = std::isfinite (tempo) ? std::max (tempo, minimumGraphTempo) : minimumGraphTempo;
    cachedSampleRate = sampleRate;
    return cachedWindow;
}

GraphWindowSettings ModulationGraphComponent::getCurrentWindowSettings (double tempo)
{
    // -1 ("Auto") and any other out-of-table index fall back to the automatic window.
    if (windowIndex < 0 || windowIndex >= (int) graphWindowLengths.size())
        return getWindowSettings (tempo);
    return computeFixedGraphWindow (windowIndex, tempo, getHistorySampleRate());
}

void ModulationGraphComponent::drawGrid (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (juce::Colour (0x20ffffff));
    if (w > 0.0f)
        for (int i = 1; i <= 3; ++i)
            g.drawHorizontalLine ((int) (y + h - (float) i * 0.25f * h), x, x + w);
    if (h > 0.0f)
        for (int i = 1; i <= 7; ++i)
            g.drawVerticalLine ((int) (x + (float) i * 0.125f * w), y, y + h);

    g.setColour (juce::Colour (0x40ffffff));
    // Redraws the middle line brighter, on top of the half-height grid line.
    g.drawHorizontalLine ((int) (y + 0.5f * h), x, x + w);
}

void ModulationGraphComponent::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto s = scale;
    if (W < 2.0f || H < 2.0f)
        return;

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1a1d24), 0.0f, juce::Colour (0xff171a20), H));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 4.0f);
    Nuvex::drawEdgeLines (g, { W, H }, s, 4.0f);

    // Background and edges are drawn even with nothing selected; only the grid and trace need a
    // modulator.
    if (selectedModulatorId < 0)
        return;

    drawGrid (g, { 0.0f, s, W, H - 2.0f * s });

    auto& matrix = processor.modulationMatrix;
    const auto window = getCurrentWindowSettings (processor.bpm.load (std::memory_order_relaxed));
    // The ring may return fewer values than window.numSamples, so counts below use the returned
    // size.
    const auto history = matrix.getHistory (selectedModulatorId, window.numSamples);
    const auto size = (int) history.size();
    const auto decimation = std::max (1, window.decimation);
    const auto n = getGraphPointCount (size, decimation);
    if (n < 2)
        return;

    // Points run from i = 1, skipping bucket 0, so the line spans x = step to x = W.
    const auto step = W / (float) (n - 1);
    juce::Path path;
    for (int i = 1; i < n; ++i)
    {
        const auto start = i * decimation;
        if (start >= size)
            break;

        // The last bucket may be partial: end is capped at the history size.
        const auto end = std::min (start + decimation, size);
        const auto [lo, hi] = std::minmax_element (history.begin() + start, history.begin() + end);
        const auto x = (float) i * step;
        // A value of 0 lands at H - s and 1 at s, inside the grid's inset. For H = 100 and s = 1,
        // a bucket with minimum 0.4 and maximum 0.6 plots at 99 - 0.5 x 98 = 50.
        const auto y = (H - s) - (*lo + *hi) * 0.5f * (H - 2.0f * s);
        if (i == 1)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    // The trace dims to 80% while the transport is stopped.
    const auto m = matrix.isTransportPlaying() ? 1.0f : 0.8f;
    const auto u = Nuvex::uiScaleOf (*this);

    // A wide stroke at 15% alpha is drawn under the main line as a glow. Widths never drop below 2
    // px and 1 px at small UI scales.
    g.setColour (accentColour.withAlpha (0.15f * m));
    g.strokePath (path, juce::PathStrokeType (std::max (6.0f * u, 2.0f), juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    g.setColour (accentColour.withAlpha (m));
    g.strokePath (path, juce::PathStrokeType (std::max (2.0f * u, 1.0f), juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}
} // namespace ModulationUI
