#pragma once

#include <cmath>
#include <limits>

// The values a waveshaper derives from its amount, offset and character alone. They are constant
// while those settings hold still, so callers on the audio path compute them once per block or per
// base-rate sample (PreparedAlgorithm) instead of once per oversampled sample. Each algorithm fills
// only the fields it reads; its prepare() says which.
struct ShaperFactors
{
    float amount = 0.0f; // the amount as the shaper sees it, never negative
    float drive = 1.0f; // driveBase^amount
    float makeUp = 1.0f; // make-up gain M(amount)
    float wetMix = 0.0f; // sqrt(amount): weight of the shaped value against the undriven input
    float offset = 0.0f; // the fold offset as it enters the fold argument (doubled by some folds)
    float phase = 0.0f; // "Sine Fold": offset turned into a phase
    float phaseSine = 0.0f;
    float shapeGain = 1.0f; // a gain inside the curve (fold stages, tanh drive, ...)
    float kneeStart = 0.0f; // clippers with a knee: where it starts, its width and height
    float kneeWidth = 1.0f;
    float kneeHeight = 0.0f;
    float hardness = 1.0f; // "Variable Hardness": exponent n, 1 / n, threshold and limit
    float inverseHardness = 1.0f;
    float hardnessThreshold = 0.0f;
    float hardnessLimit = 1.0f;
    float characterScale = 0.0f; // character-derived curve constants of saturators, overdrives, fuzz
    float characterScaleNegative = 0.0f;
    float steps = 1.0f; // digital shapers: quantiser steps and their divisor
    float stepDivisor = 1.0f;
};

namespace ShaperMath
{
// Amounts are 0..1 on every caller; a negative or NaN amount is taken as 0 so that the square
// roots and divisions of the curves stay defined.
inline float sanitiseAmount (float amount) noexcept { return amount > 0.0f ? amount : 0.0f; }

// Same treatment for the character (0 or 0.5 on every caller): a negative one could zero a
// denominator of the tube and silicon curves.
inline float sanitiseCharacter (float character) noexcept { return character > 0.0f ? character : 0.0f; }

// c0 + c1 a + c2 a^2 + c3 a^3, and 1 at amount 0.
inline float cubicMakeUp (float amount, float c0, float c1, float c2, float c3) noexcept
{
    if (amount <= 0.0f)
        return 1.0f;

    return c0 + c1 * amount + c2 * amount * amount + c3 * amount * amount * amount;
}

inline float drive (float driveBase, float amount) noexcept { return std::pow (driveBase, amount); }

// The amount, its drive driveBase^a and the cubic make-up: what most shapers derive first.
inline ShaperFactors prepareDriveAndMakeUp (float driveBase, float amount, float c0, float c1, float c2, float c3) noexcept
{
    ShaperFactors factors;
    factors.amount = sanitiseAmount (amount);
    factors.drive = drive (driveBase, factors.amount);
    factors.makeUp = cubicMakeUp (factors.amount, c0, c1, c2, c3);
    return factors;
}

// Far beyond where every curve has reached its limit or folded into noise. Arguments kept within
// it keep the sums, squares and make-up products of the curves finite for any finite input and any
// bias (display and audit callers pass such values; the audio path never does).
constexpr float maxArgumentMagnitude = 1.0e30f;

// Limits a value to +-maxArgumentMagnitude; NaN (an infinite bias behind a closed gate) gives 0.
inline float limitMagnitude (float value) noexcept
{
    if (value > maxArgumentMagnitude)
        return maxArgumentMagnitude;
    if (value < -maxArgumentMagnitude)
        return -maxArgumentMagnitude;

    return value == value ? value : 0.0f;
}

// The bias gate: a real envelope (>= 0) passes through; a negative one means "derive it from
// the driven sample", so the bias fades in above 1e-6 and vanishes in exact silence.
inline float biasGate (float driven, float envelope) noexcept
{
    if (envelope >= 0.0f)
        return envelope;

    const auto gate = std::abs (driven) * 1000000.0f;
    return gate < 1.0f ? gate : 1.0f;
}

// Front end of the clippers and saturators: drive, then bias * 0.3 * gate added to the driven
// sample. This form is not limited; "Atan Clip" uses it because it silences a non-finite result.
inline float drivenWithBiasUnlimited (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
{
    const auto driven = x * factors.drive;
    return driven + bias * 0.3f * biasGate (driven, envelope);
}

// The same front end with the driven sample and the bias term limited, so that no later step
// overflows.
inline float drivenWithBias (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
{
    const auto driven = limitMagnitude (x * factors.drive);
    return driven + limitMagnitude (bias * 0.3f * biasGate (driven, envelope));
}

inline float signOf (float value) noexcept { return value >= 0.0f ? 1.0f : -1.0f; }

// std::fmod (value, 4) for a finite value (up to the sign of a zero result), without the library
// call: folds run it several times per oversampled sample, in chains. It is exact like fmod:
// value / 4, the whole number of fours below it and their difference (Sterbenz) are all exact in
// float; below 4 that number is 0 and the value comes back as it is, and from 2^25 up every float
// is itself a multiple of 4, which the truncation leaves whole. No branch, so loops over it
// vectorise.
inline float remainderOfFour (float value) noexcept
{
    return value - 4.0f * std::trunc (value * 0.25f);
}

// Triangle fold: identity on [-1, 1], folded back into it with period 4 outside. A non-finite
// argument (a square that overflowed) gives -1, where every finite argument beyond 2^26 lands,
// rather than NaN. Written as selects, so loops over it vectorise.
inline float triangleFold (float value) noexcept
{
    auto folded = remainderOfFour (value + 1.0f);
    folded = folded < 0.0f ? folded + 4.0f : folded;
    folded = folded > 2.0f ? 4.0f - folded : folded;
    return std::abs (value) <= std::numeric_limits<float>::max() ? folded - 1.0f : -1.0f;
}
} // namespace ShaperMath
