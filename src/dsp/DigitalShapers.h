#pragma once

#include "dsp/AlgorithmCatalogue.h"
#include "dsp/ShaperFactors.h"

// The four digital shapers (category 5): amplitude quantisers and a 1-bit blend. No drive and no
// bias. Their step sizes cost exponentials, so prepare() (or the per-thread caches of the plain
// function) keeps those out of the per-sample path while the amount holds still.

namespace DigitalShapers
{
using namespace ShaperMath;

// Halves away from zero.
inline float nearest (float value) noexcept { return std::round (value); }

// The crush depth used by the bit-depth shapers: 0.8 a, at most 0.8.
inline float crushDepth (float amount) noexcept
{
    const auto depth = 0.8f * amount;
    return depth < 0.8f ? depth : 0.8f;
}

struct Bitcrusher
{
    static constexpr int code = AlgorithmCode::bitcrusher;

    // steps: L, half the number of steps of a word length from 16 bits (a = 0) to about 2.6 bits.
    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        ShaperFactors factors;
        factors.amount = sanitiseAmount (amount);
        factors.makeUp = cubicMakeUp (factors.amount, 1.007376f, -0.124103f, 0.42171f, -0.379639f);
        const auto bits = 16.0f - 15.0f * std::sqrt (crushDepth (factors.amount));
        factors.steps = (std::exp2 (bits) - 1.0f) * 0.5f;
        return factors;
    }

    static float process (float x, float /*bias*/, float /*envelope*/, const ShaperFactors& factors) noexcept
    {
        const auto steps = factors.steps;
        return (nearest ((limitMagnitude (x) + 1.0f) * steps) / steps - 1.0f) * factors.makeUp;
    }
};

struct SampleHold
{
    static constexpr int code = AlgorithmCode::sampleHold;

    // steps: G, 256 steps per unit at a = 0 down to 2 at a = 1; stepDivisor: max(1, G - 1).
    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        ShaperFactors factors;
        factors.amount = sanitiseAmount (amount);
        factors.makeUp = cubicMakeUp (factors.amount, 1.009524f, -0.324141f, 1.167338f, -1.400011f);
        factors.steps = 256.0f * std::pow (0.0078125f, factors.amount);
        const auto divisor = factors.steps - 1.0f;
        factors.stepDivisor = divisor > 1.0f ? divisor : 1.0f;
        return factors;
    }

    // Despite the name it quantises the amplitude; it holds no samples.
    static float process (float x, float /*bias*/, float /*envelope*/, const ShaperFactors& factors) noexcept
    {
        return nearest (limitMagnitude (x) * factors.steps) / factors.stepDivisor * factors.makeUp;
    }
};

struct Quantize
{
    static constexpr int code = AlgorithmCode::quantize;

    // steps: L = (256 * 0.0078125^q - 1) / 2 for the crush depth q.
    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        ShaperFactors factors;
        factors.amount = sanitiseAmount (amount);
        factors.makeUp = cubicMakeUp (factors.amount, 1.007524f, -0.130388f, 0.4542f, -0.434005f);
        factors.steps = (256.0f * std::pow (0.0078125f, crushDepth (factors.amount)) - 1.0f) * 0.5f;
        return factors;
    }

    static float process (float x, float /*bias*/, float /*envelope*/, const ShaperFactors& factors) noexcept
    {
        const auto steps = factors.steps;
        return (nearest ((limitMagnitude (x) + 1.0f) * steps) / steps - 1.0f) * factors.makeUp;
    }
};

struct OneBitCrush
{
    static constexpr int code = AlgorithmCode::oneBitCrush;

    // wetMix: sqrt(a); the make-up is a reciprocal rather than a polynomial.
    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        ShaperFactors factors;
        factors.amount = sanitiseAmount (amount);
        factors.wetMix = std::sqrt (factors.amount);
        const auto wet = factors.wetMix;
        factors.makeUp = factors.amount > 0.0f ? 1.0f / (1.0f - wet + 3.87f * wet) : 1.0f;
        return factors;
    }

    static float process (float x, float /*bias*/, float /*envelope*/, const ShaperFactors& factors) noexcept
    {
        const auto wet = factors.wetMix;
        return (wet * (x > 0.0f ? 1.0f : -1.0f) + (1.0f - wet) * x) * factors.makeUp;
    }
};
} // namespace DigitalShapers

// One sample through a digital shaper by index (x unchanged for an index of 4 or more). Each of the
// three quantisers keeps a per-thread cache of the last amount and its step values.
float digitalShaper (float x, int index, float amount) noexcept;
