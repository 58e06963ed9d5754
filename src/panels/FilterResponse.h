#pragma once

#include <array>

namespace Nuvex
{
/** The filter view's own analytic curves: an approximate magnitude response per filter type
    (it does not run the audio filter), and where the comb filter's picture comes from in the
    comb atlas. Pure arithmetic, any thread. */

/** Filter types as the view numbers them: the filter combo's item id - 1. */
namespace FilterViewType
{
    constexpr int bypass = 0, lowPass = 1, highPass = 2, bandPass = 3, allPass = 4, notch = 5,
                  formantA = 6, formantU = 10, comb = 11, phaser = 12, ringMod = 13;
    constexpr int last = ringMod;
} // namespace FilterViewType

constexpr int filterResponsePointCount = 1024;
constexpr float filterResponseTopHz = 20000.0f; // the axis runs from 1 Hz up to this
constexpr float filterResponseMinDb = -24.0f;
constexpr float filterResponseMaxDb = 12.0f;

using FilterResponse = std::array<float, filterResponsePointCount>;

/** The magnitude in dB of a filter type at a frequency, for a cutoff in Hz and a resonance
    0..1. Types outside 0..13 give 0 dB. */
float getMagnitudeDb (int filterType, float frequencyHz, float cutoffHz, float resonance);

/** Frequency of response point i: 1 Hz to 20 kHz, logarithmic. */
float filterResponseFrequency (int pointIndex);

/** The response points, each clamped to -24..12 dB. */
void computeFilterResponse (int filterType, float cutoffHz, float resonance, FilterResponse& response);

/** The comb atlas: 101 frames of 800 x 400 pixels, frame k for resonance k / 100; column x
    shows log10 (f / cutoff) = x * 8.602 / 800 - 4.301, twice the view's 1 Hz..20 kHz, so a
    400-column window chosen by the cutoff lines the cutoff up with the view's axis. */
namespace CombAtlasLayout
{
    constexpr int width = 800;
    constexpr int frameHeight = 400;
    constexpr int frameCount = 101;
    constexpr int windowWidth = 400;
    constexpr double decadesAcross = 8.602;
    constexpr double firstDecade = -4.301;
} // namespace CombAtlasLayout

/** The atlas frame for a resonance: resonance x 100 in 0..100, halves rounded up. */
int combAtlasFrameIndex (float resonance);

/** The first atlas column of the view's window for a cutoff: 0 at 20 kHz, 400 at 1 Hz. */
int combAtlasWindowOffset (float cutoffHz);
} // namespace Nuvex
