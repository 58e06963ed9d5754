#pragma once

#include "dsp/AlgorithmCatalogue.h"
#include "dsp/FastMath.h"
#include "dsp/ShaperFactors.h"

// Saturators (category 2), overdrives (category 3) and fuzz (category 4): the analogue-flavoured
// shapers that take a character. Only the saturators use the bias gate; the overdrives and fuzz
// take the bias ungated or not at all. prepare() once per amount/character change, process() per
// sample on any thread without allocation.

namespace Saturators
{
using namespace ShaperMath;

struct TubeSaturation
{
    static constexpr int code = AlgorithmCode::tubeSaturation;
    static constexpr float driveBase = 10.0f;

    // characterScale: 0.3 c + 0.2, the compression of the positive half.
    static ShaperFactors prepare (float amount, float /*offset*/, float character) noexcept
    {
        auto factors = prepareDriveAndMakeUp (driveBase, amount, 1.085736f, -2.000533f, 1.939946f, -0.661935f);
        factors.characterScale = 0.3f * sanitiseCharacter (character) + 0.2f;
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto u = drivenWithBias (x, bias, envelope, factors);
        const auto shaped = u > 0.0f ? u / (factors.characterScale * u * u + 1.0f) : u / (u * u + 1.0f);
        return shaped * factors.makeUp;
    }
};

struct TapeSaturation
{
    static constexpr int code = AlgorithmCode::tapeSaturation;
    static constexpr float driveBase = 10.0f;

    // characterScale: 1.5 c + 1, the tanh drive.
    static ShaperFactors prepare (float amount, float /*offset*/, float character) noexcept
    {
        auto factors = prepareDriveAndMakeUp (driveBase, amount, 1.045848f, -2.077306f, 2.103528f, -0.784388f);
        factors.characterScale = 1.5f * sanitiseCharacter (character) + 1.0f;
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto u = drivenWithBias (x, bias, envelope, factors);
        return fastTanh (factors.characterScale * u) * (1.0f + 0.05f * u) * factors.makeUp;
    }
};

struct TransistorBjtSaturation
{
    static constexpr int code = AlgorithmCode::transistorBjtSaturation;
    static constexpr float driveBase = 8.0f;

    // characterScale: k = c + 1.5 for the positive half; characterScaleNegative: (0.5 c + 1) k.
    static ShaperFactors prepare (float amount, float /*offset*/, float character) noexcept
    {
        auto factors = prepareDriveAndMakeUp (driveBase, amount, 0.868195f, -1.313801f, 1.136584f, -0.382051f);
        const auto c = sanitiseCharacter (character);
        factors.characterScale = c + 1.5f;
        factors.characterScaleNegative = (0.5f * c + 1.0f) * factors.characterScale;
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto u = drivenWithBias (x, bias, envelope, factors);
        const auto magnitude = std::abs (u);
        const auto shaped = u >= 0.0f ? 1.0f - fastExpNeg (magnitude * factors.characterScale)
                                      : -(1.0f - fastExpNeg (factors.characterScaleNegative * magnitude));
        return shaped * factors.makeUp;
    }
};

struct TransistorFetSaturation
{
    static constexpr int code = AlgorithmCode::transistorFetSaturation;
    static constexpr float driveBase = 8.0f;

    // wetMix: sqrt(a); characterScale: o = 0.3 c, the share of tanh in the quiet region.
    static ShaperFactors prepare (float amount, float /*offset*/, float character) noexcept
    {
        auto factors = prepareDriveAndMakeUp (driveBase, amount, 1.037904f, -0.473384f, -1.37223f, 1.142211f);
        factors.wetMix = std::sqrt (factors.amount);
        factors.characterScale = 0.3f * sanitiseCharacter (character);
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto u = drivenWithBias (x, bias, envelope, factors);
        const auto rounded = fastTanh (u);
        const auto magnitude = std::abs (u);
        const auto square = magnitude * magnitude;
        const auto tanhShare = square < 1.0f ? square : 1.0f;
        const auto o = factors.characterScale;

        // Square-law curve while quiet, crossfading into tanh by |u| = 1. At full crossfade the
        // quiet term has weight 0: skip it, since for huge u it would be inf * 0.
        const auto shaped = tanhShare < 1.0f
                                ? ((2.0f - magnitude) * u * 0.5f * (1.0f - o) + o * rounded) * (1.0f - tanhShare) + tanhShare * rounded
                                : rounded;
        const auto wet = factors.wetMix;
        return (shaped * wet + (1.0f - wet) * limitMagnitude (x)) * factors.makeUp;
    }
};
} // namespace Saturators

namespace Overdrives
{
using namespace ShaperMath;

struct TubeScreamer
{
    static constexpr int code = AlgorithmCode::tubeScreamerOverdrive;
    static constexpr float driveBase = 10.0f;

    // characterScale: e = 0.5 c, the share of the clean driven signal.
    static ShaperFactors prepare (float amount, float /*offset*/, float character) noexcept
    {
        auto factors = prepareDriveAndMakeUp (driveBase, amount, 1.134595f, -1.849698f, 1.619904f, -0.568283f);
        factors.characterScale = 0.5f * sanitiseCharacter (character);
        return factors;
    }

    static float process (float x, float /*bias*/, float /*envelope*/, const ShaperFactors& factors) noexcept
    {
        const auto w = limitMagnitude (factors.drive * x);
        const auto e = factors.characterScale;
        return (w / (std::abs (w) + 1.0f) * 1.2f * (1.0f - e) + w * e) * factors.makeUp;
    }
};

struct BluesDrive
{
    static constexpr int code = AlgorithmCode::bluesDriveOverdrive;
    static constexpr float driveBase = 10.0f;

    // shapeGain: a + 1, the tanh drive of the positive half; characterScale: d = 0.4 c.
    static ShaperFactors prepare (float amount, float /*offset*/, float character) noexcept
    {
        auto factors = prepareDriveAndMakeUp (driveBase, amount, 1.215375f, -2.83542f, 3.357718f, -1.403506f);
        factors.shapeGain = factors.amount + 1.0f;
        factors.characterScale = 0.4f * sanitiseCharacter (character);
        return factors;
    }

    // The bias shifts the curve directly, without the gate.
    static float process (float x, float bias, float /*envelope*/, const ShaperFactors& factors) noexcept
    {
        const auto drivenInput = limitMagnitude (factors.drive * x);
        auto shaped = limitMagnitude (0.15f * bias) + drivenInput;
        shaped = shaped > 0.0f ? fastTanh (factors.shapeGain * shaped) : shaped / (1.5f * std::abs (shaped) + 1.0f);
        const auto d = factors.characterScale;
        return ((1.0f - d) * shaped + d * drivenInput) * factors.makeUp;
    }
};

struct ClassicOverdrive
{
    static constexpr int code = AlgorithmCode::classicOverdrive;
    static constexpr float driveBase = 10.0f;

    // characterScale: e = 0.5 c, the share of the clean driven signal.
    static ShaperFactors prepare (float amount, float /*offset*/, float character) noexcept
    {
        auto factors = prepareDriveAndMakeUp (driveBase, amount, 0.996418f, -2.15582f, 2.279783f, -0.816142f);
        factors.characterScale = 0.5f * sanitiseCharacter (character);
        return factors;
    }

    static float process (float x, float /*bias*/, float /*envelope*/, const ShaperFactors& factors) noexcept
    {
        const auto w = limitMagnitude (factors.drive * x);
        const auto magnitude = std::abs (w);
        const auto kneed = magnitude < 0.6f ? w : signOf (w) * (fastTanh (magnitude - 0.6f) + 0.6f);
        const auto e = factors.characterScale;
        const auto k = (1.0f - e) * kneed + e * w;
        const auto a = factors.amount;
        return (fastTanh (k) * a + (1.0f - a) * k) * factors.makeUp;
    }
};
} // namespace Overdrives

namespace Fuzz
{
using namespace ShaperMath;

struct GermaniumFuzz
{
    static constexpr int code = AlgorithmCode::germaniumFuzz;
    static constexpr float driveBase = 15.0f;

    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        return prepareDriveAndMakeUp (driveBase, amount, 0.895932f, -2.19683f, 2.770049f, -1.209871f);
    }

    static float process (float x, float bias, float /*envelope*/, const ShaperFactors& factors) noexcept
    {
        const auto f = factors.drive;
        auto g = f * x;

        // Signals under the bias-dependent threshold drop by 20 dB (the gated, sputtering fuzz).
        if (0.3f * bias * f > std::abs (g))
            g = 0.1f * g;

        if (g > 0.0f)
        {
            if (g > 0.7f)
                g = 0.7f + 0.3f * fastTanh ((g - 0.7f) * 2.0f);
        }
        else
        {
            g = 1.2f * g;
            g = g < -1.0f ? -1.0f : g;
        }

        return g * factors.makeUp;
    }
};

struct SiliconFuzz
{
    static constexpr int code = AlgorithmCode::siliconFuzz;
    static constexpr float driveBase = 15.0f;

    // characterScale: 0.7 c, the softness of the compression.
    static ShaperFactors prepare (float amount, float /*offset*/, float character) noexcept
    {
        auto factors = prepareDriveAndMakeUp (driveBase, amount, 0.992111f, -2.560006f, 3.228967f, -1.401841f);
        factors.characterScale = 0.7f * sanitiseCharacter (character);
        return factors;
    }

    static float process (float x, float /*bias*/, float /*envelope*/, const ShaperFactors& factors) noexcept
    {
        const auto driven = limitMagnitude (factors.drive * x);
        auto g = driven / (std::abs (driven) * factors.characterScale + 1.0f);
        const auto magnitude = std::abs (g);

        if (magnitude > 0.9f)
            g = signOf (g) * (0.9f + 0.1f * fastTanh ((magnitude - 0.9f) * 10.0f));

        return g * factors.makeUp;
    }
};
} // namespace Fuzz

// One sample through each shaper, deriving the factors on every call. The family functions select
// their algorithm by index and return x for an index they do not list.
float tubeSaturation (float x, float amount, float bias, float character, float envelope) noexcept;
float tapeSaturation (float x, float amount, float bias, float character, float envelope) noexcept;
float transistorBjtSaturation (float x, float amount, float bias, float character, float envelope) noexcept;
float transistorFetSaturation (float x, float amount, float bias, float character, float envelope) noexcept;
float overdriveShaper (float x, int index, float amount, float bias, float character) noexcept;
float fuzzShaper (float x, int index, float amount, float bias, float character) noexcept;
