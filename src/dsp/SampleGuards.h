#pragma once

#include <cmath>
#include <limits>

// Guards the DSP stages share for samples and filter states on the audio path.
namespace SampleGuards
{
// Magnitudes below this are no signal, only a decaying tail that would turn denormal.
constexpr float tinyMagnitude = 1.0e-30f;

// NaN and infinity become 0; every finite value passes.
inline float finiteOrZero (float x) noexcept
{
    return std::abs (x) <= std::numeric_limits<float>::max() ? x : 0.0f;
}

// Values closer to 0 than tinyMagnitude become 0.
inline float flushTiny (float value) noexcept
{
    return std::abs (value) < tinyMagnitude ? 0.0f : value;
}
} // namespace SampleGuards
