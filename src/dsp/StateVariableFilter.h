#pragma once

#include <cmath>

/** Chamberlin state-variable core of the group filter: each tick advances the four responses by one
    sample and the caller reads the one it wants. Audio thread only.

    The state cleans itself after every tick (non-finite values become 0, magnitudes are bounded and
    tiny values flushed), so a bad input sample cannot stay in the filter.
*/
struct StateVariableFilter
{
    float low = 0.0f;
    float band = 0.0f;
    float high = 0.0f;
    float notch = 0.0f;

    // Bounds a resonant overload so it cannot run away.
    static constexpr float stateLimit = 1000.0f;

    // Denormal guard.
    static constexpr float flushThreshold = 1.0e-30f;

    void tick (float input, float frequencyCoefficient, float damping) noexcept
    {
        const auto f = frequencyCoefficient < 1.0f ? frequencyCoefficient : 1.0f;

        low = low + f * band;
        high = input - low - damping * band; // band still holds the previous sample here
        notch = high + low;
        band = band + f * high;

        low = sanitise (low);
        band = sanitise (band);
        high = sanitise (high);
        notch = sanitise (notch);
    }

    void reset() noexcept { low = band = high = notch = 0.0f; }

private:
    static float sanitise (float value) noexcept
    {
        if (! std::isfinite (value))
            return 0.0f;

        value = value < -stateLimit ? -stateLimit : (value > stateLimit ? stateLimit : value);
        return std::abs (value) < flushThreshold ? 0.0f : value;
    }
};
