/*
 * Per-tick display arithmetic for the editor's timer. It scales and measures the scope's stereo
 * samples, then moves gain, activity and group levels one step toward a target at a rate that
 * depends on direction. Every function is stateless, so the caller keeps the smoothed values
 * between ticks.
 */
#include "editor/EditorTimer.h"

#include <cmath>

namespace EditorTimer
{
float widthCompensation (float msWidth) noexcept
{
    // Example: width 2 gives 0.5. Width 0.1, and likewise 0, is first raised to 0.25, giving 4, so
    // a zero width never divides by zero.
    return juce::jlimit (0.5f, 4.0f, 1.0f / juce::jmax (msWidth, 0.25f));
}

void applyGain (float* left, float* right, int count, float gain) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        left[i] *= gain;
        right[i] *= gain;
    }
}

float peakOf (const float* left, const float* right, int count) noexcept
{
    float peak = 0.0f;
    for (int i = 0; i < count; ++i)
        peak = juce::jmax (peak, std::abs (left[i]), std::abs (right[i]));
    return peak;
}

float nextAutoGain (float currentGain, float peak) noexcept
{
    // Example: a peak of 0.25 targets a gain of 2, and a peak of 0.02 targets 25, which the clamp
    // cuts to 10.
    const float target = peak > 0.001f ? juce::jlimit (0.1f, 10.0f, 0.5f / peak) : 1.0f;
    const float keep = currentGain > target ? 0.3f : 0.85f;
    return target * (1.0f - keep) + currentGain * keep;
}

float nextActivity (float currentActivity, bool active) noexcept
{
    const float target = active ? 1.0f : 0.0f;
    const float rate = target > currentActivity ? 0.85f : 0.03f;
    return currentActivity + (target - currentActivity) * rate;
}

bool isScopeActive (bool transportChanged, bool playing, float peak) noexcept
{
    return transportChanged ? playing : peak > 0.0001f;
}

float nextGroupLevel (float shownLevel, float measuredLevel) noexcept
{
    const float target = juce::jlimit (0.0f, 1.0f, 2.0f * measuredLevel);
    const float rate = target > shownLevel ? 0.7165f : 0.154f;
    return shownLevel + (target - shownLevel) * rate;
}

juce::Point<float> drivePointFor (float foldAmount, float clipAmount) noexcept
{
    // Example: fold 0 and clip 0 give a = b = 0.5 and the point (0, 1). Fold 1 and clip 0 give a =
    // -0.5, b = 0.5 and the point (-1, 0).
    const float a = ((1.0f - foldAmount) * 2.0f - 1.0f) / 1.4142135f * 0.70710677f;
    const float b = ((1.0f - clipAmount) * 2.0f - 1.0f) / 1.4142135f * 0.70710677f;
    return { a - b, a + b };
}
} // namespace EditorTimer
