/*
 * Evaluates closed-form magnitude curves for each filter type the view shows, and maps resonance
 * and cutoff onto the comb atlas. Most types share a second-order denominator in x = f / cutoff
 * with a Q taken from resonance. computeFilterResponse samples getMagnitudeDb at 1024 log-spaced
 * frequencies and clamps each point to the view's dB range. The atlas functions pick the frame and
 * the horizontal window drawn for the comb type.
 */
#include "panels/FilterResponse.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace Nuvex
{
namespace
{
    constexpr double pi = juce::MathConstants<double>::pi;

    // Magnitudes are floored at 1e-6, so zero or a negative value gives -120 dB instead of minus
    // infinity or NaN.
    double decibels (double magnitude) { return 20.0 * std::log10 (std::max (magnitude, 1.0e-6)); }

    // Formant frequencies (F1, F2, F3) in Hz of the vowels A, E, I, O, U at a 1 kHz cutoff.
    constexpr double formantTable[5][3] = {
        { 730.0, 1090.0, 2440.0 },
        { 660.0, 1720.0, 2410.0 },
        { 390.0, 1990.0, 2550.0 },
        { 570.0, 840.0, 2410.0 },
        { 440.0, 1020.0, 2240.0 },
    };
    constexpr double formantWeights[3] = { 1.0, 0.75, 0.5 };

    double formantMagnitudeDb (int vowel, double f, double fc, double r)
    {
        const double shift = fc / 1000.0;
        // Formant bandwidth narrows with resonance: qf runs from 8 at r = 0 to 20 at r = 1.
        const double qf = 12.0 * r + 8.0;
        double sum = 0.0;
        for (int j = 0; j < 3; ++j)
        {
            // x is 1 at a formant moved by shift, so a 2 kHz cutoff doubles every formant; at x =
            // 1 the band term reduces to 1 and adds the full weight.
            const double x = f / (shift * formantTable[vowel][j]);
            const double band = (x / qf) * (x / qf);
            sum += formantWeights[j] * std::sqrt (band / ((1.0 - x * x) * (1.0 - x * x) + band));
        }
        return decibels (sum);
    }
} // namespace

float getMagnitudeDb (int filterType, float frequencyHz, float cutoffHz, float resonance)
{
    const double f = frequencyHz, fc = cutoffHz, r = resonance;
    const double x = f / fc;
    // Q grows with the square of resonance, from 1 at r = 0 to 20 at r = 1. At the cutoff d = 1 /
    // q², so the low-pass peak is q: 0 dB at r = 0 and about 26 dB at r = 1, before the view's 12
    // dB clamp.
    const double q = 19.0 * r * r + 1.0;
    const double d = (1.0 - x * x) * (1.0 - x * x) + (x / q) * (x / q);

    switch (filterType)
    {
        case FilterViewType::lowPass:
            return (float) decibels (std::sqrt (1.0 / d));
        case FilterViewType::highPass:
            return (float) decibels (std::sqrt (x * x * x * x / d));
        case FilterViewType::bandPass:
            return (float) decibels (std::sqrt ((x / q) * (x / q) / d));
        case FilterViewType::allPass:
        {
            // A phase-like curve: 48 far below the cutoff before the clamp, 24 at it, 0 far above.
            if (fc < 1.0 || f < 1.0)
                return 0.0f;
            const double y = 24.0 * (1.0 - (2.0 / pi) * std::atan ((x - 1.0 / x) * (9.5 * r + 0.5)));
            return (float) juce::jlimit (-24.0, 24.0, y);
        }
        case FilterViewType::notch:
            return (float) decibels (std::sqrt ((1.0 - x * x) * (1.0 - x * x) / d));
        case FilterViewType::comb:
        {
            // Depth c runs 0.3..0.95; peaks of 1 + c fall where f is a whole multiple of the
            // cutoff and dips of 1 - c halfway between, so at r = 1 they are about +5.8 and -26
            // dB.
            const double c = 0.65 * r + 0.3;
            return (float) decibels (std::sqrt (1.0 + 2.0 * c * std::cos (2.0 * pi * x) + c * c));
        }
        case FilterViewType::phaser:
        {
            if (fc < 1.0 || f < 1.0)
                return 0.0f;
            // 12 atan (x) sweeps 0..6π across the axis, giving dips at x ≈ 0.27, 1 and 3.73 and
            // peaks of 1 / (1 - b) at x ≈ 0.58 and 1.73; at r = 1 that peak is about 16.5 dB.
            const double b = 0.85 * r;
            const double m = 1.0 - 2.0 * b * std::cos (12.0 * std::atan (x)) + b * b;
            return (float) juce::jlimit (-24.0, 24.0, decibels (std::sqrt (1.0 / std::max (m, 1.0e-6))));
        }
        case FilterViewType::ringMod:
        {
            if (fc < 1.0)
                return 0.0f;
            // A narrow band pass scaled by 2r: at the cutoff it equals 2r, so r = 0.5 gives 0 dB
            // and r = 0 falls to the -24 dB floor.
            const double p = (x / 20.0) * (x / 20.0);
            return (float) juce::jlimit (-24.0, 12.0, decibels (2.0 * r * std::sqrt (p / ((1.0 - x * x) * (1.0 - x * x) + p))));
        }
        default:
            // Types 6..10 map to the vowel rows A..U by subtracting formantA.
            if (filterType >= FilterViewType::formantA && filterType <= FilterViewType::formantU)
                return (float) formantMagnitudeDb (filterType - FilterViewType::formantA, f, fc, r);
            return 0.0f; // bypass and unknown types
    }
}

float filterResponseFrequency (int pointIndex)
{
    // pow (20000, i / 1023): point 0 is 1 Hz, point 1023 is 20 kHz, and the point near the middle
    // is about 141 Hz.
    return (float) std::pow ((double) filterResponseTopHz, pointIndex / (double) (filterResponsePointCount - 1));
}

void computeFilterResponse (int filterType, float cutoffHz, float resonance, FilterResponse& response)
{
    for (int i = 0; i < filterResponsePointCount; ++i)
        response[(size_t) i] = juce::jlimit (filterResponseMinDb, filterResponseMaxDb, getMagnitudeDb (filterType, filterResponseFrequency (i), cutoffHz, resonance));
}

int combAtlasFrameIndex (float resonance)
{
    // Non-finite resonance counts as 0; resonance 0.345 scales to 34.5 and rounds to frame 35.
    const float scaled = std::isfinite (resonance) ? juce::jlimit (0.0f, 100.0f, resonance * 100.0f) : 0.0f;
    return juce::jmin (CombAtlasLayout::frameCount - 1, (int) std::floor (scaled + 0.5f));
}

int combAtlasWindowOffset (float cutoffHz)
{
    using namespace CombAtlasLayout;
    // log10 of 1 / cutoff, floored at 5e-5: a cutoff of 20 kHz or more, or a negative one, gives
    // -4.301 and column 0, while 1 kHz gives -3 and column 1.301 / 8.602 x 800 ≈ 121.
    const double decade = std::log10 (std::max (5.0e-5, 1.0 / (double) cutoffHz));
    const double column = (decade - firstDecade) / decadesAcross * width;
    return (int) std::lround (juce::jlimit (0.0, (double) (width - windowWidth), column));
}
} // namespace Nuvex
