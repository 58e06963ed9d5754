#pragma once

#include "dsp/AlgorithmCatalogue.h"
#include "dsp/FastMath.h"
#include "dsp/ShaperFactors.h"

// The ten wavefolders (category 0). Each algorithm is a struct with the derivation of its factors
// (prepare: once per amount/offset change) and its per-sample curve (process: audio thread, no
// allocation, no state). The plain functions below run both for one sample.

namespace Wavefolders
{
using namespace ShaperMath;

// Wavefolders add bias * 0.5 * gate to their fold argument.
inline float foldBias (float bias, float gate) noexcept { return bias * 0.5f * gate; }

struct SineFold
{
    static constexpr int code = AlgorithmCode::sineFold;
    static constexpr float driveBase = 5.0f;
    static constexpr float halfPi = 1.5707964f;

    // Sets drive, makeUp, phase, phaseSine.
    static ShaperFactors prepare (float amount, float offset, float /*character*/) noexcept
    {
        ShaperFactors factors;
        factors.amount = sanitiseAmount (amount);
        factors.drive = drive (driveBase, factors.amount);
        factors.makeUp = cubicMakeUp (factors.amount, 1.028817f, -1.519856f, 1.123485f, -0.273586f);
        factors.phase = offset * halfPi;
        factors.phaseSine = fastSin (factors.phase);
        return factors;
    }

    // Approximate cosh of the bias term; saturates where the exponential table ends.
    static float approximateCosh (float biasTerm) noexcept
    {
        const auto magnitude = std::abs (biasTerm);

        if (magnitude >= 10.0f)
            return 11013.0f;
        if (magnitude > 3.0f)
            return 0.5f / fastExpNeg (magnitude);

        const auto squared = magnitude * magnitude;
        return (1.0f + 0.5f * squared + 0.0416667f * squared * squared) / (1.0f - 0.0833333f * squared);
    }

    static float approximateSinh (float biasTerm) noexcept
    {
        if (biasTerm >= 10.0f)
            return 11013.0f;
        if (biasTerm <= -10.0f)
            return -11013.0f;
        if (biasTerm > 3.0f)
            return 0.5f / fastExpNeg (biasTerm);
        if (biasTerm < -3.0f)
            return -0.5f / fastExpNeg (-biasTerm);

        const auto squared = biasTerm * biasTerm;
        return biasTerm * (1.0f + 0.1666667f * squared + 0.0083333f * squared * squared) / (1.0f - 0.05f * squared);
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto driven = x * factors.drive;
        const auto biasTerm = biasGate (driven, envelope) * bias;
        const auto phaseSine = factors.phaseSine;

        // Without bias (the usual case) the terms below are cosh 1 and sinh +-0, exactly what the
        // approximations give for 0, and the division by cosh is by 1: the same value without the
        // three divisions. Adding the sinh product (+-0) leaves a non-zero sine as it is, so the
        // second sine is needed only for the sign of a zero.
        if (biasTerm == 0.0f)
        {
            const auto sine = fastSin (factors.phase + driven);
            const auto withSinh = sine != 0.0f ? sine : sine + fastSin (driven + halfPi) * biasTerm;
            return (withSinh - biasTerm - phaseSine - 0.0f * phaseSine) * factors.makeUp;
        }

        // The bias bends the fold through cosh/sinh terms instead of shifting its argument, so
        // the curve still passes through 0 at a silent input.
        auto coshTerm = 1.0f;
        auto sinhTerm = 0.0f;

        if (std::isfinite (biasTerm))
        {
            coshTerm = approximateCosh (biasTerm);
            sinhTerm = approximateSinh (biasTerm);
        }

        const auto shaped = (fastSin (factors.phase + driven) * coshTerm
                             + fastSin (driven + halfPi) * sinhTerm
                             - sinhTerm
                             - phaseSine
                             - (coshTerm - 1.0f) * phaseSine)
                            * (1.0f / coshTerm);
        return shaped * factors.makeUp;
    }
};

struct BasicFold
{
    static constexpr int code = AlgorithmCode::basicFold;
    static constexpr float driveBase = 5.0f;

    // Sets drive, makeUp, offset (doubled).
    static ShaperFactors prepare (float amount, float offset, float /*character*/) noexcept
    {
        ShaperFactors factors;
        factors.amount = sanitiseAmount (amount);
        factors.drive = drive (driveBase, factors.amount);
        factors.makeUp = cubicMakeUp (factors.amount, 1.003742f, -1.701185f, 1.65105f, -0.518436f);
        factors.offset = 2.0f * offset;
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto driven = x * factors.drive;
        const auto shaped = triangleFold (foldBias (bias, biasGate (driven, envelope)) + driven + factors.offset);
        return shaped * factors.makeUp;
    }
};

struct ChebyshevFold
{
    static constexpr int code = AlgorithmCode::chebyshevFold;
    static constexpr float driveBase = 3.0f;

    // Sets drive, makeUp, offset.
    static ShaperFactors prepare (float amount, float offset, float /*character*/) noexcept
    {
        ShaperFactors factors;
        factors.amount = sanitiseAmount (amount);
        factors.drive = drive (driveBase, factors.amount);
        factors.makeUp = cubicMakeUp (factors.amount, 0.562716f, -0.479047f, 0.334061f, -0.064498f);
        factors.offset = offset;
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto driven = x * factors.drive;
        const auto t = fastTanh ((foldBias (bias, biasGate (driven, envelope)) + driven + factors.offset) * 0.4f);
        const auto t2 = t * t;
        const auto t3 = t2 * t;
        const auto t5 = t3 * t2;
        const auto shaped = 16.0f * t5 - 20.0f * t3 + 5.0f * t; // fifth Chebyshev polynomial
        return shaped * factors.makeUp;
    }
};

struct BuchlaFold
{
    static constexpr int code = AlgorithmCode::buchlaFold;
    static constexpr float driveBase = 2.76f;
    static constexpr int numStages = 5;

    // Sets drive, makeUp (fifth order), offset, shapeGain (stage gain 1 + 1.3 a).
    static ShaperFactors prepare (float amount, float offset, float /*character*/) noexcept
    {
        ShaperFactors factors;
        const auto a = sanitiseAmount (amount);
        factors.amount = a;
        factors.drive = drive (driveBase, a);
        factors.offset = offset;
        factors.shapeGain = 1.0f + 1.3f * a;

        if (a > 0.0f)
        {
            const auto a2 = a * a;
            const auto a3 = a2 * a;
            factors.makeUp = 1.0041f - 2.6653f * a + 4.9831f * a2 + 4.3485f * a3 - 16.5126f * a3 * a + 9.3339f * a3 * a2;
        }

        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto driven = x * factors.drive;
        const auto input = foldBias (bias, biasGate (driven, envelope)) + driven + factors.offset;

        // Five stages, each folding what the previous ones left over. Written out rather than
        // looped: GCC vectorises a sample loop only when its body holds no inner loop.
        auto remainder = input;
        auto sum = 0.0f;
        const auto stage = [&]
        {
            const auto folded = triangleFold (factors.shapeGain * remainder);
            remainder = input - folded;
            sum = sum + 0.333f * folded;
        };
        static_assert (numStages == 5);
        stage();
        stage();
        stage();
        stage();
        stage();

        return sum * factors.makeUp;
    }
};

struct SergeFold
{
    static constexpr int code = AlgorithmCode::sergeFold;
    static constexpr float driveBase = 4.0f;
    static constexpr int numStages = 3;

    // Sets drive, makeUp, offset, shapeGain (stage gain 1 + 0.5 a).
    static ShaperFactors prepare (float amount, float offset, float /*character*/) noexcept
    {
        ShaperFactors factors;
        factors.amount = sanitiseAmount (amount);
        factors.drive = drive (driveBase, factors.amount);
        factors.makeUp = cubicMakeUp (factors.amount, 0.995117f, -2.300159f, 2.812767f, -1.158731f);
        factors.offset = offset;
        factors.shapeGain = 1.0f + 0.5f * factors.amount;
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto driven = x * factors.drive;
        auto folded = foldBias (bias, biasGate (driven, envelope)) + driven + factors.offset;

        // Written out rather than looped, so sample loops over the curve vectorise.
        static_assert (numStages == 3);
        folded = triangleFold (folded) * factors.shapeGain;
        folded = triangleFold (folded) * factors.shapeGain;
        folded = triangleFold (folded) * factors.shapeGain;

        return folded / factors.shapeGain * factors.makeUp;
    }
};

struct RectifyFold
{
    static constexpr int code = AlgorithmCode::rectifyFold;
    static constexpr float driveBase = 5.0f;

    // Sets drive, makeUp, offset.
    static ShaperFactors prepare (float amount, float offset, float /*character*/) noexcept
    {
        ShaperFactors factors;
        factors.amount = sanitiseAmount (amount);
        factors.drive = drive (driveBase, factors.amount);
        factors.makeUp = cubicMakeUp (factors.amount, 1.003742f, -1.701185f, 1.65105f, -0.518436f);
        factors.offset = offset;
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto driven = x * factors.drive;
        const auto shaped = triangleFold (std::abs (foldBias (bias, biasGate (driven, envelope)) + driven + factors.offset));
        return shaped * factors.makeUp;
    }
};

struct WestCoastFold
{
    static constexpr int code = AlgorithmCode::westCoastFold;
    static constexpr float driveBase = 4.0f;

    // Sets drive, makeUp, offset.
    static ShaperFactors prepare (float amount, float offset, float /*character*/) noexcept
    {
        ShaperFactors factors;
        factors.amount = sanitiseAmount (amount);
        factors.drive = drive (driveBase, factors.amount);
        factors.makeUp = cubicMakeUp (factors.amount, 0.525864f, -0.310871f, 0.030052f, 0.08253f);
        factors.offset = offset;
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto driven = x * factors.drive;
        const auto input = foldBias (bias, biasGate (driven, envelope)) + driven + factors.offset;

        // Root-like above zero, a square below: the two halves fold very differently.
        const auto bent = input > 0.0f ? std::pow (input, 0.33333f) : -(input * input);
        return triangleFold (bent) * factors.makeUp;
    }
};

struct PolynomialFold
{
    static constexpr int code = AlgorithmCode::polynomialFold;
    static constexpr float driveBase = 5.0f;

    // Sets drive, makeUp, offset (doubled).
    static ShaperFactors prepare (float amount, float offset, float /*character*/) noexcept
    {
        ShaperFactors factors;
        factors.amount = sanitiseAmount (amount);
        factors.drive = drive (driveBase, factors.amount);
        factors.makeUp = cubicMakeUp (factors.amount, 0.752383f, -1.009613f, 0.828549f, -0.258366f);
        factors.offset = 2.0f * offset;
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto driven = x * factors.drive;
        const auto t = 1.2f * fastTanh ((foldBias (bias, biasGate (driven, envelope)) + driven + factors.offset) * 0.8f);
        const auto shaped = 1.5f * t - 0.5f * t * t * t;
        return shaped * factors.makeUp;
    }
};

struct SineWaveshaper
{
    static constexpr int code = AlgorithmCode::sineWaveshaper;
    static constexpr float driveBase = 8.0f;

    // Sets drive, makeUp, offset (doubled), wetMix, shapeGain (tanh drive 1 + 7 a).
    static ShaperFactors prepare (float amount, float offset, float /*character*/) noexcept
    {
        ShaperFactors factors;
        factors.amount = sanitiseAmount (amount);
        factors.drive = drive (driveBase, factors.amount);
        factors.makeUp = cubicMakeUp (factors.amount, 0.973864f, -2.757331f, 3.904823f, -1.881503f);
        factors.offset = 2.0f * offset;
        factors.wetMix = std::sqrt (factors.amount);
        factors.shapeGain = 1.0f + 7.0f * factors.amount;
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        const auto driven = x * factors.drive;
        const auto argument = (foldBias (bias, biasGate (driven, envelope)) + driven + factors.offset) * 1.5707964f;
        const auto shaped = fastTanh (fastSin (argument) * factors.shapeGain);
        const auto wet = factors.wetMix;
        return (shaped * wet + (1.0f - wet) * x) * factors.makeUp;
    }
};

struct ModuloFold
{
    static constexpr int code = AlgorithmCode::moduloFold;
    static constexpr float driveBase = 5.0f;

    // Sets drive, makeUp, offset (doubled), wetMix.
    static ShaperFactors prepare (float amount, float offset, float /*character*/) noexcept
    {
        ShaperFactors factors;
        factors.amount = sanitiseAmount (amount);
        factors.drive = drive (driveBase, factors.amount);
        factors.makeUp = cubicMakeUp (factors.amount, 1.015759f, -0.745014f, -0.211056f, 0.381467f);
        factors.offset = 2.0f * offset;
        factors.wetMix = std::sqrt (factors.amount);
        return factors;
    }

    static float process (float x, float bias, float envelope, const ShaperFactors& factors) noexcept
    {
        // Limited so that the remainder's argument and the blend stay finite for any input.
        x = limitMagnitude (x);
        const auto driven = x * factors.drive;
        auto wrapped = std::fmod (limitMagnitude (foldBias (bias, biasGate (driven, envelope))) + driven + factors.offset + 1.0f, 2.0f);

        if (wrapped < 0.0f)
            wrapped += 2.0f;

        const auto wet = factors.wetMix;
        return ((wrapped - 1.0f) * wet + (1.0f - wet) * x) * factors.makeUp;
    }
};
} // namespace Wavefolders

// One sample through each wavefolder, deriving the factors on every call (display and audit paths).
float sineFold (float x, float bias, float offset, float amount, float envelope) noexcept;
float basicFold (float x, float bias, float offset, float amount, float envelope) noexcept;
float chebyshevFold (float x, float bias, float offset, float amount, float envelope) noexcept;
float buchlaFold (float x, float bias, float offset, float amount, float envelope) noexcept;
float sergeFold (float x, float bias, float offset, float amount, float envelope) noexcept;
float rectifyFold (float x, float bias, float offset, float amount, float envelope) noexcept;
float westCoastFold (float x, float bias, float offset, float amount, float envelope) noexcept;
float polynomialFold (float x, float bias, float offset, float amount, float envelope) noexcept;
float sineWaveshaper (float x, float bias, float offset, float amount, float envelope) noexcept;
float moduloFold (float x, float bias, float offset, float amount, float envelope) noexcept;
