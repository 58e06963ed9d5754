#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace Nuvex::GlobalEq
{
/** The response display: 256 points from 20 Hz to 20 kHz on a log axis, always at 48 kHz. */
constexpr int displayPoints = 256;
constexpr double displaySampleRate = 48000.0;
constexpr float minDisplayHz = 20.0f;
constexpr float displayDecades = 1000.0f; // 20 Hz .. 20 kHz
constexpr float displayRangeDb = 18.0f; // +18 dB at the top, -18 dB at the bottom
constexpr float maxBandGainDb = 12.0f;
constexpr float flatGainDb = 0.01f; // a band this close to 0 dB draws flat
constexpr float handleReachPx = 12.0f;

enum class BandShape
{
    lowShelf,
    peak,
    highShelf
};

using Response = std::array<float, displayPoints>;

/** Frequency of display point 0..255. */
float displayFrequency (int index);

/** One band's magnitude in dB at the display points (shelves and peak of the RBJ cookbook at
    48 kHz). A band within `flatGainDb` of 0 dB, or one whose arguments are not finite, is flat. */
void computeBandResponse (BandShape shape, float gainDb, float frequencyHz, float q, Response& out);

/** Frequency to x and back for a view `width` pixels wide (20 Hz left, 20 kHz right). */
float frequencyToX (float frequencyHz, float width);
float xToFrequency (float x, float width);
/** Level to y and back for a view `height` pixels high (+18 dB top, 0 dB middle). */
float gainToY (float gainDb, float height);
float yToGain (float y, float height);

/** The band (0..2) whose handle lies nearest the point, counting only distances below 12 px;
    equal distances go to the lower band; -1 when none is near. */
int findNearestHandle (const std::array<juce::Point<float>, 3>& handles, juce::Point<float> point);

/** The pre/post bar of a band: 100u x 3.8u, centred on the handle but inside the view, above the
    handle when `barBelow` is 0 and below it when 1. */
juce::Rectangle<float> prePostBarBounds (juce::Point<float> handle, float barBelow, float width, float height, float u);

/** Centre of a bar's thumb for a pre/post share 0..1. */
juce::Point<float> prePostThumbCentre (juce::Rectangle<float> bar, float prePost);

/** The first band (0..2) whose thumb centre is closer than 10u to the point; -1 when none. */
int findPrePostThumb (const std::array<juce::Rectangle<float>, 3>& bars, const std::array<float, 3>& prePost, juce::Point<float> point, float u);

/** A stretch of display points to fill between the curve and the 0 dB line. */
struct FillRun
{
    int first = 0;
    int last = 0; // inclusive
    bool boost = true; // the run lies above 0 dB
};

/** Cuts a response into runs where its sign flips by more than a wobble (one side beyond
    +-0.1 dB) and returns the runs worth filling. */
std::vector<FillRun> findFillRuns (const float* levelsDb, int count);

/** One animation step of a pre/post bar towards its side: 5/12 of the gap, at least 0.02,
    never past the target. */
float stepTowards (float current, float target);
} // namespace Nuvex::GlobalEq
