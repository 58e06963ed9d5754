#pragma once

#include "editor/support/DisplayFocus.h"
#include "editor/support/EditorRig.h"
#include "editor/support/PeerInput.h"
#include "editor/support/Screenshots.h"
#include "journeys/WindowCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace NuvexJourney
{
/** Parts of the editor that land separately; a step that needs one not yet built is skipped with
    its reason. The grid view's pointer handling is recognised by its own mouseDown. */
constexpr bool gridViewHandlesPointer = ! std::is_same_v<decltype (&NanoVGVectorScopeComponent::mouseDown),
                                                         void (juce::Component::*) (const juce::MouseEvent&)>;
/** The GL picture of the grid view (background, frame, nodes): set once its renderer draws them. */
constexpr bool gridViewDrawsItsPicture = true;
/** The GRID page's 16 ms refresh of the view's group nodes from the parameters (issue 37). */
constexpr bool gridPageRefreshesNodes = true;

inline float parameterValue (NuvexAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.parameters.getParameter (id);
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : std::nanf ("");
}

/** Changes a parameter as a host's automation does (not through the editor). */
inline void setParameterFromHost (NuvexAudioProcessor& processor, const juce::String& id, float plainValue)
{
    if (auto* parameter = processor.parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** The window as the display shows it (GL picture included), written as
    <screenshot folder>/<name>.png. An invalid image when it could not be read. */
inline juce::Image captureWindow (juce::Component& window, const juce::String& name)
{
    auto image = NuvexTest::captureWindow (window);
    if (image.isValid())
        NuvexTest::writeScreenshot (image, name);
    return image;
}

/** Mean perceived brightness of a region of the image. */
inline float meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return 0.0f;
    double sum = 0.0;
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2, ++count)
            sum += NuvexTest::brightnessOf (image.getPixelAt (x, y));
    return count > 0 ? (float) (sum / count) : 0.0f;
}

/** Runs a 220 Hz tone through the processor for a while (the smoothers settle first) and hands
    back the left channel of the last block. */
inline std::vector<float> outputForTone (NuvexAudioProcessor& processor, int blocks = 40)
{
    constexpr int blockSize = 512;
    juce::AudioBuffer<float> buffer (juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    static double phase = 0.0;
    std::vector<float> last;
    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        for (int i = 0; i < blockSize; ++i)
        {
            const auto sample = 0.6f * (float) std::sin (phase);
            phase += juce::MathConstants<double>::twoPi * 220.0 / 48000.0;
            buffer.setSample (0, i, sample);
            buffer.setSample (1, i, sample);
        }
        processor.processBlock (buffer, midi);
    }
    last.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    return last;
}

/** Level and peak of a take: takes start at different phases of the tone, so their shapes are
    compared through these rather than sample by sample. */
struct ToneShape
{
    float rms = 0.0f;
    float peak = 0.0f;
};

inline ToneShape shapeOf (const std::vector<float>& samples)
{
    ToneShape shape;
    double sum = 0.0;
    for (auto s : samples)
    {
        sum += (double) s * s;
        shape.peak = juce::jmax (shape.peak, std::abs (s));
    }
    shape.rms = samples.empty() ? 0.0f : (float) std::sqrt (sum / (double) samples.size());
    return shape;
}
} // namespace NuvexJourney
