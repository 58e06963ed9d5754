/*
 * Defines each clipper as a stateless struct with two static steps. prepare turns an amount into
 * ShaperFactors: drive and make-up from driveBase and four coefficients, plus knee or hardness
 * fields for some curves. process drives one sample with bias and envelope, bends it through the
 * curve and multiplies by makeUp. process only reads the factors, so one prepared set can serve
 * any number of samples. code ties each struct to its AlgorithmCode entry. The variable-hardness
 * clipper also exposes its preparation in halves, so a caller can cache the costly hardness part.
 */
#pragma once

#include "dsp/AlgorithmCatalogue.h"
#include "dsp/FastMath.h"
#include "dsp/ShaperFactors.h"

// The twelve clippers (category 1): curves of different hardness that limit the driven signal to
// about +-1. Same shape as the wavefolders: prepare() once per amount change, process() per sample
// on any thread without allocation.

namespace Clippers
{
using namespace ShaperMath;

struct HardClip
{
    static constexpr int code = AlgorithmCode::hardClip;
    static constexpr float driveBase = 10.0f;

    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        return prepareDriveAndMakeUp (driveBase, amount, 0.997445f, -2.270803f, 2.601579f, -1.053181f);
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto u = drivenWithBias (x, bias, envelope, factors);
        // Clamps to [-1, 1], so every magnitude above 1 gives the same ±1 before make-up.
        const auto shaped = u > 1.0f ? 1.0f : (u < -1.0f ? -1.0f : u);
        return shaped * factors.makeUp;
    }
};

struct TanhClip
{
    static constexpr int code = AlgorithmCode::tanhClip;
    static constexpr float driveBase = 12.0f;

    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        return prepareDriveAndMakeUp (driveBase, amount, 1.04495f, -2.214518f, 2.360279f, -0.909794f);
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        return fastTanh (drivenWithBias (x, bias, envelope, factors)) * factors.makeUp;
    }
};

struct CubicClip
{
    static constexpr int code = AlgorithmCode::cubicClip;
    static constexpr float driveBase = 6.0f;

    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        return prepareDriveAndMakeUp (driveBase, amount, 0.707212f, -1.086371f, 1.047883f, -0.379377f);
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto u = drivenWithBias (x, bias, envelope, factors);
        // u - u³/3 reaches 2/3 with zero slope at |u| = 1, so the flat ±2/3 outside joins
        // smoothly; the 1.5 scales that plateau to ±1. Example: u = 0.5 gives 0.4583, then 0.6875.
        const auto cubic = u > 1.0f ? 0.6666667f : (u < -1.0f ? -0.6666667f : u - u * u * u / 3.0f);
        return 1.5f * cubic * factors.makeUp;
    }
};

struct AtanClip
{
    static constexpr int code = AlgorithmCode::atanClip;
    static constexpr float driveBase = 20.0f;

    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        return prepareDriveAndMakeUp (driveBase, amount, 1.63803f, -4.009203f, 4.563377f, -1.878723f);
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        // Unlike the other clippers this takes drivenWithBiasUnlimited, so the finiteness check is
        // done here, and a non-finite u gives 0.
        const auto u = drivenWithBiasUnlimited (x, bias, envelope, factors);

        if (! std::isfinite (u))
            return 0.0f;

        // Polynomial arctangent on [0, 1]; larger magnitudes use atan(h) = pi/2 - atan(1/h).
        const auto magnitude = std::abs (u);
        const auto reflected = magnitude > 1.0f;
        // Example: u = 2 gives h = 0.5, a polynomial angle near 0.4636, and after reflection
        // 1.1071.
        const auto h = reflected ? 1.0f / magnitude : magnitude;
        const auto m = h * h;
        auto angle = ((((0.0208351f * m - 0.085133f) * m + 0.180141f) * m - 0.3302995f) * m + 0.999866f) * h;

        if (reflected)
            angle = 1.5707963f - angle;

        // 0.63661975 is 2/pi, which maps the arctangent's ±pi/2 range onto ±1; the example u = 2
        // ends near 0.705 before make-up.
        return signOf (u) * angle * 0.63661975f * factors.makeUp;
    }
};

struct AsinhClip
{
    static constexpr int code = AlgorithmCode::asinhClip;
    static constexpr float driveBase = 8.0f;

    // Beyond this the square overflows; the curve has long since reached +-1 in float.
    static constexpr float saturatedMagnitude = 1.0e18f;

    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        return prepareDriveAndMakeUp (driveBase, amount, 1.076014f, -1.848954f, 1.716298f, -0.614087f);
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto u = drivenWithBias (x, bias, envelope, factors);
        // u / sqrt(u² + 1) tends to ±1: u = 1 gives 0.7071 and u = 3 gives 0.9487. Huge magnitudes
        // take signOf(u) directly.
        const auto shaped = std::abs (u) > saturatedMagnitude ? signOf (u) : u / std::sqrt (u * u + 1.0f);
        return shaped * factors.makeUp;
    }
};

struct VariableClip
{
    static constexpr int code = AlgorithmCode::variableClip;
    static constexpr float driveBase = 10.0f;

    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        return prepareDriveAndMakeUp (driveBase, amount, 1.049583f, -2.203518f, 2.201167f, -0.790883f);
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto u = drivenWithBias (x, bias, envelope, factors);
        const auto rounded = fastTanh (u);
        const auto magnitude = std::abs (u);

        // Near-linear curve with a soft knee at 0.95; the amount blends it in over the tanh.
        const auto knee = magnitude >= 0.95f ? signOf (u) * (0.95f + 0.15f * fastTanh ((magnitude - 0.95f) * 10.0f)) : u;
        // a is the prepared amount: a = 0 leaves only the tanh and a = 1 only the knee curve,
        // which equals u up to 0.95 and then rises toward 1.1 (0.95 + 0.15). Both knee branches
        // meet at 0.95 because tanh(0) = 0; a = 0.5 averages the two curves.
        const auto a = factors.amount;
        return ((1.0f - a) * rounded + a * knee) * factors.makeUp;
    }
};

struct DiodeClip
{
    static constexpr int code = AlgorithmCode::diodeClip;
    static constexpr float driveBase = 10.0f;

    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        return prepareDriveAndMakeUp (driveBase, amount, 1.197015f, -2.167252f, 1.990744f, -0.699345f);
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto u = drivenWithBias (x, bias, envelope, factors);
        // The negative branch mirrors the positive one, so the curve is odd and both sides give 0
        // at u = 0.
        const auto shaped = u > 0.0f ? 1.0f - fastExpNeg (u) : -(1.0f - fastExpNeg (-u));
        return shaped * factors.makeUp;
    }
};

struct AsymmetricClip
{
    static constexpr int code = AlgorithmCode::asymmetricClip;
    static constexpr float driveBase = 10.0f;
    static constexpr float joinWidth = 0.03f; // half-width of the smooth step between the branches

    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        return prepareDriveAndMakeUp (driveBase, amount, 0.653173f, -1.081038f, 1.188259f, -0.486607f);
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto u = drivenWithBias (x, bias, envelope, factors);
        float shaped;

        // Above +joinWidth the curve is plain tanh and below -joinWidth it is 2u; a smoothstep
        // between them bridges the change of slope at zero.
        if (u > joinWidth)
        {
            shaped = fastTanh (u);
        }
        else if (u < -joinWidth)
        {
            // Twice as steep below zero, with a soft floor approaching -1.
            auto doubled = 2.0f * u;

            // 2u reaches -0.9 at u = -0.45; past that a tanh tail of height 0.1 takes over,
            // starting at -0.9 and flattening toward -1.
            if (doubled < -0.9f)
                doubled = 0.1f * fastTanh ((doubled + 0.9f) * 8.0f) - 0.9f;

            shaped = doubled;
        }
        else
        {
            // 0.06 is twice joinWidth, so s runs from 0 at -joinWidth to 1 at +joinWidth; -0.06 is
            // the doubled branch's value at -joinWidth. Example: u = 0 gives s = 0.5 and shaped ≈
            // -0.015.
            auto s = (u + joinWidth) / 0.06f;
            s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
            shaped = -0.06f + (fastTanh (joinWidth) + 0.06f) * s * s * (3.0f - 2.0f * s);
        }

        return shaped * factors.makeUp;
    }
};

struct VariableHardnessClip
{
    static constexpr int code = AlgorithmCode::variableHardnessClip;
    static constexpr float driveBase = 10.0f;

    // Beyond this power the arctangent is pi/2 to float precision.
    static constexpr float saturatedPower = 1000000.0f;

    // Maps the amount to the exponent n: 0 gives 1, 0.5 gives 25.75, and 1 gives 100.
    static float hardnessOf (float amount) noexcept { return 1.0f + 99.0f * amount * amount; }

    // Sets hardness, inverseHardness, hardnessThreshold and hardnessLimit from n = hardness.
    static void deriveHardness (float hardness, ShaperFactors& factors) noexcept
    {
        factors.hardness = hardness;
        factors.inverseHardness = 1.0f / hardness;
        // For n > 10, below the threshold |u|^n is under 1e-30, where atan(p) equals p in float,
        // so atan(p)^(1/n) would return |u| and process skips the work. For smaller n a fixed
        // 0.001 is used. Example: n = 25.75 gives about 0.068.
        factors.hardnessThreshold = hardness > 10.0f ? std::pow (1.0e-30f, factors.inverseHardness) : 0.001f;
        // The output once the power saturates, (pi/2)^(1/n): about 1.018 at n = 25.75 and 1.571 at
        // n = 1.
        factors.hardnessLimit = std::pow (1.5707963f, factors.inverseHardness);
    }

    static ShaperFactors prepareWithoutHardness (float amount) noexcept
    {
        // Sets drive and make-up only; the hardness fields are not set here.
        return prepareDriveAndMakeUp (driveBase, amount, 1.044219f, -2.567635f, 3.123427f, -1.330261f);
    }

    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        auto factors = prepareWithoutHardness (amount);
        deriveHardness (hardnessOf (factors.amount), factors);
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        auto u = drivenWithBias (x, bias, envelope, factors);
        const auto magnitude = std::abs (u);

        // atan(|u|^n)^(1/n): hard knee at 1 for large n; tiny inputs skip the power entirely.
        if (magnitude >= factors.hardnessThreshold)
        {
            // Example with n = 25.75: |u| = 0.9 gives a power near 0.066 and an output still near
            // 0.9, while |u| = 1.2 gives a power near 109 and an output near 1.017.
            const auto power = std::pow (magnitude, factors.hardness);
            // Non-finite or very large powers take the precomputed limit, so std::atan and the
            // second std::pow never see them.
            const auto limited = (! std::isfinite (power) || power > saturatedPower)
                                     ? factors.hardnessLimit
                                     : std::pow (std::atan (power), factors.inverseHardness);
            u = u >= 0.0f ? limited : -limited;
        }

        return u * factors.makeUp;
    }
};

struct SoftKneeClip
{
    static constexpr int code = AlgorithmCode::softKneeClip;
    static constexpr float driveBase = 6.0f;

    // Sets drive, makeUp, kneeStart t = 1 - k, kneeWidth max(0.001, k), kneeHeight 0.2 k + 1 - t
    // for the knee width k = 0.5 - 0.45 a.
    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        auto factors = prepareDriveAndMakeUp (driveBase, amount, 0.952977f, -1.818162f, 1.867385f, -0.701316f);
        const auto width = 0.5f - 0.45f * factors.amount;
        // Example: a = 0 gives width 0.5, start 0.5 and height 0.6, so the curve tops out at 1.1;
        // a = 1 gives width 0.05, start 0.95 and height 0.06, with a ceiling of 1.01.
        factors.kneeStart = 1.0f - width;
        factors.kneeWidth = width > 0.001f ? width : 0.001f;
        factors.kneeHeight = 0.2f * width + 1.0f - factors.kneeStart;
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        auto u = drivenWithBias (x, bias, envelope, factors);
        const auto magnitude = std::abs (u);
        const auto start = factors.kneeStart;

        if (magnitude >= start)
        {
            // The curve is continuous at the knee because tanh(0) = 0 keeps the output at start;
            // above it the magnitude approaches start + kneeHeight.
            const auto knee = fastTanh ((magnitude - start) / factors.kneeWidth * 2.0f);
            u = signOf (u) * (knee * factors.kneeHeight + start);
        }

        return u * factors.makeUp;
    }
};

struct SineClip
{
    static constexpr int code = AlgorithmCode::sineClip;
    static constexpr float driveBase = 8.0f;

    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        return prepareDriveAndMakeUp (driveBase, amount, 1.028954f, -1.963354f, 1.868607f, -0.579827f);
    }

    // No limiting beyond the sine itself: a large drive wraps around it.
    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        return fastSin (drivenWithBias (x, bias, envelope, factors)) * factors.makeUp;
    }
};

struct SoftHardClip
{
    static constexpr int code = AlgorithmCode::softHardClip;
    static constexpr float driveBase = 10.0f;

    // Sets drive, makeUp, kneeStart t = 0.95 - 0.15 a, kneeWidth max(0.001, 1 - t), kneeHeight 1 - t.
    static ShaperFactors prepare (float amount, float /*offset*/, float /*character*/) noexcept
    {
        auto factors = prepareDriveAndMakeUp (driveBase, amount, 0.997292f, -2.267485f, 2.599204f, -1.053445f);
        factors.kneeStart = 0.95f - 0.15f * factors.amount;
        factors.kneeHeight = 1.0f - factors.kneeStart;
        // While kneeHeight exceeds 0.001, kneeWidth equals it, so the tanh's slope at the knee is
        // 1, matching the straight part below, and the ceiling is exactly 1. Example: a = 1 gives
        // start 0.8 and height 0.2, and u = 1 gives 0.8 + 0.2 tanh(1) ≈ 0.952.
        factors.kneeWidth = factors.kneeHeight > 0.001f ? factors.kneeHeight : 0.001f;
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        auto u = drivenWithBias (x, bias, envelope, factors);
        const auto magnitude = std::abs (u);
        const auto start = factors.kneeStart;

        if (magnitude >= start)
        {
            const auto knee = start + factors.kneeHeight * fastTanh ((magnitude - start) / factors.kneeWidth);
            u = u >= 0.0f ? knee : -knee;
        }

        return u * factors.makeUp;
    }
};
} // namespace Clippers

// One sample through each clipper, deriving the factors on every call ("Variable Hardness" keeps a
// per-thread cache of its hardness-derived values so that only a new amount pays for the powers).
float hardClip (float x, float bias, float amount, float envelope) noexcept;
float tanhClip (float x, float bias, float amount, float envelope) noexcept;
float cubicClip (float x, float bias, float amount, float envelope) noexcept;
float atanClip (float x, float bias, float amount, float envelope) noexcept;
float asinhClip (float x, float bias, float amount, float envelope) noexcept;
float variableClip (float x, float bias, float amount, float envelope) noexcept;
float diodeClip (float x, float bias, float amount, float envelope) noexcept;
float asymmetricClip (float x, float bias, float amount, float envelope) noexcept;
float variableHardnessClip (float x, float bias, float amount, float envelope) noexcept;
float softKneeClip (float x, float bias, float amount, float envelope) noexcept;
float sineClip (float x, float bias, float amount, float envelope) noexcept;
float softHardClip (float x, float bias, float amount, float envelope) noexcept;
