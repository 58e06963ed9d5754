#pragma once

#include <array>
#include <cmath>
#include <limits>

// Cheap stand-ins for sin, exp(-x), tanh and pow used inside the per-sample paths of the distortion
// DSP (waveshapers, filters, soft limit, grid weighting). Safe on any thread: the two tables are
// built once, under the thread-safe initialisation of function-local statics, and never written again.
// Preparation builds them (FastMathTables::buildTables) so that the first use, with its guard and its
// few thousand library calls, never falls on the audio thread.

// Asks the compiler to inline everything a hot loop calls (curves, table look-ups), so the loop
// body is one piece it can schedule and, where the curve allows, vectorise.
#if defined(__GNUC__)
    #define NUVEX_FLATTEN __attribute__ ((flatten))
#else
    #define NUVEX_FLATTEN
#endif

// The shapers' loops are also compiled for AVX2 (eight lanes instead of four) and the processor
// picks the version at run time, so the plug-in still runs on any x86-64. AVX2 brings no fused
// multiply-add, so both versions compute the same values.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__)
    #define NUVEX_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
    #define NUVEX_VECTOR_CLONES
#endif

namespace FastMathTables
{
// One period of the sine in 4096 steps, plus the closing entry so interpolation never wraps.
struct SineTable
{
    static constexpr int numSteps = 4096;
    std::array<float, numSteps + 1> values {};

    SineTable() noexcept
    {
        constexpr double twoPi = 6.283185307179586476925286766559;
        for (int i = 0; i <= numSteps; ++i)
            values[(size_t) i] = (float) std::sin ((double) i * twoPi / (double) numSteps);
    }
};

// e^-x over 0..10 in 2048 steps, plus the closing entry.
struct NegativeExpTable
{
    static constexpr int numSteps = 2048;
    std::array<float, numSteps + 1> values {};

    NegativeExpTable() noexcept
    {
        for (int i = 0; i <= numSteps; ++i)
            values[(size_t) i] = (float) std::exp (-((double) i * 10.0 / (double) numSteps));
    }
};

inline const SineTable& sineTable() noexcept
{
    static const SineTable table;
    return table;
}

inline const NegativeExpTable& negativeExpTable() noexcept
{
    static const NegativeExpTable table;
    return table;
}

// Builds both tables now, if that has not happened yet. Set-up threads only.
inline void buildTables() noexcept
{
    (void) sineTable();
    (void) negativeExpTable();
}
} // namespace FastMathTables

// Table sine with linear interpolation; a non-finite argument gives 0.
inline float fastSin (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;

    const auto& table = FastMathTables::sineTable().values;
    constexpr int lastIndex = FastMathTables::SineTable::numSteps - 1;

    auto phase = (x - std::floor (x * 0.15915494f) * 6.2831855f) * 0.15915494f * 4096.0f;

    // Float rounding of the period reduction can leave the phase slightly outside 0..4096 (and, for
    // very large |x|, far outside it). Keep it within one step of the table so the index stays valid
    // and the interpolation cannot run away; ordinary arguments are untouched.
    phase = phase > (float) (lastIndex + 2) ? (float) (lastIndex + 2) : (phase > -1.0f ? phase : -1.0f);

    auto index = (int) phase;
    index = index > lastIndex ? lastIndex : (index < 0 ? 0 : index);

    const auto below = table[(size_t) index];
    return below + (table[(size_t) index + 1] - below) * (phase - (float) index);
}

// Approximation of e^-x from a table over 0..10; a non-finite argument gives 0 (minus infinity too).
inline float fastExpNeg (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    if (x <= 0.0f)
        return 1.0f;
    if (x >= 10.0f)
        return 0.0f;

    const auto& table = FastMathTables::negativeExpTable().values;
    constexpr int lastIndex = FastMathTables::NegativeExpTable::numSteps - 1;

    const auto position = x * 0.1f * 2048.0f;
    auto index = (int) position;
    index = index > lastIndex ? lastIndex : index; // rounding just below 10 must not read past the end

    const auto below = table[(size_t) index];
    return below + (table[(size_t) index + 1] - below) * (position - (float) index);
}

// Rational tanh, exact at the +-3 joins to the constant tails; a non-finite argument gives 0.
// Written as selects rather than early returns, so loops over it vectorise.
inline float fastTanh (float x) noexcept
{
    const auto squared = x * x;
    const auto rational = x * (27.0f + squared) / (27.0f + 9.0f * squared);
    const auto limited = x >= 3.0f ? 1.0f : (x <= -3.0f ? -1.0f : rational);
    return std::abs (x) <= std::numeric_limits<float>::max() ? limited : 0.0f;
}

// Power of a positive base; exponents near 1..5 are done by multiplication. A base that is not
// positive (NaN included) gives 0.
inline float fastPow (float base, float exponent) noexcept
{
    if (! (base > 0.0f))
        return 0.0f;

    if (exponent >= 0.99f && exponent <= 1.01f)
        return base;
    if (exponent >= 1.99f && exponent <= 2.01f)
        return base * base;
    if (exponent >= 2.99f && exponent <= 3.01f)
        return base * base * base;
    if (exponent >= 3.99f && exponent <= 4.01f)
        return base * base * base * base;
    if (exponent >= 4.99f && exponent <= 5.01f)
        return base * base * base * base * base;

    return std::exp2 (std::log2 (base) * exponent);
}
