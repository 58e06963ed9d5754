#include "dsp/FastMath.h"
#include "dsp/ShaperFactors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST (FastMath, SineFollowsTheLibrarySineOverManyPeriods)
{
    double worstError = 0.0;

    for (int step = -200000; step <= 200000; ++step)
    {
        const auto x = (float) step * 0.00037f; // +-74 rad, crossing every period seam
        worstError = std::max (worstError, std::abs ((double) fastSin (x) - std::sin ((double) x)));
    }

    // Linear interpolation over 4096 steps per period: error h^2/8 ~ 3e-7, plus float phase error.
    EXPECT_LT (worstError, 2.0e-5);
}

TEST (FastMath, SineStaysBoundedForHugeArguments)
{
    // Float rounding of the period reduction throws the table phase outside one period here; the
    // index must stay inside the table and the value inside the sine's range.
    for (double magnitude = 1.0e3; magnitude < 1.0e38; magnitude *= 1.0173)
    {
        for (const auto sign : { 1.0, -1.0 })
        {
            const auto y = fastSin ((float) (sign * magnitude));
            ASSERT_TRUE (std::isfinite (y)) << sign * magnitude;
            ASSERT_LE (std::abs (y), 1.002f) << sign * magnitude;
        }
    }
}

TEST (FastMath, NonFiniteArgumentsGiveTheirDocumentedValues)
{
    for (const auto x : { infinity, -infinity, notANumber })
    {
        EXPECT_EQ (fastSin (x), 0.0f);
        EXPECT_EQ (fastExpNeg (x), 0.0f); // minus infinity too: 0, not 1
        EXPECT_EQ (fastTanh (x), 0.0f);
    }
}

TEST (FastMath, NegativeExponentialMatchesItsEndsAndTheLibrary)
{
    EXPECT_EQ (fastExpNeg (0.0f), 1.0f);
    EXPECT_EQ (fastExpNeg (-3.0f), 1.0f);
    EXPECT_EQ (fastExpNeg (10.0f), 0.0f);
    EXPECT_EQ (fastExpNeg (25.0f), 0.0f);

    for (float x = 0.001f; x < 10.0f; x += 0.0137f)
        ASSERT_NEAR (fastExpNeg (x), std::exp (-(double) x), 4.0e-6) << x;

    // The last float below 10 must interpolate inside the table, not past its end.
    const auto justBelowTen = std::nextafter (10.0f, 0.0f);
    EXPECT_NEAR (fastExpNeg (justBelowTen), std::exp (-10.0), 1.0e-6);
}

TEST (FastMath, TanhIsTheRationalCurveWithFlatTails)
{
    for (const auto x : { -2.9f, -1.0f, -0.25f, 0.0f, 0.4f, 1.7f, 2.99f })
    {
        const auto xd = (double) x;
        EXPECT_NEAR (fastTanh (x), xd * (27.0 + xd * xd) / (27.0 + 9.0 * xd * xd), 1.0e-6) << x;
    }

    EXPECT_EQ (fastTanh (3.0f), 1.0f);
    EXPECT_EQ (fastTanh (1.0e30f), 1.0f);
    EXPECT_EQ (fastTanh (-3.0f), -1.0f);
    EXPECT_EQ (fastTanh (-1.0e30f), -1.0f);
}

TEST (FastMath, PowerUsesExactProductsNearSmallIntegerExponents)
{
    EXPECT_EQ (fastPow (2.0f, 2.005f), 4.0f);
    EXPECT_EQ (fastPow (2.0f, 0.99f), 2.0f);
    EXPECT_EQ (fastPow (3.0f, 3.01f), 27.0f);
    EXPECT_EQ (fastPow (2.0f, 4.0f), 16.0f);
    EXPECT_EQ (fastPow (2.0f, 4.995f), 32.0f);
    EXPECT_EQ (fastPow (0.0f, 3.0f), 0.0f);
    EXPECT_EQ (fastPow (-1.0f, 2.0f), 0.0f);
    EXPECT_EQ (fastPow (notANumber, 2.0f), 0.0f);

    for (const auto& [base, exponent] : { std::pair { 2.0f, 0.5f }, { 0.3f, 1.7f }, { 7.5f, -1.25f }, { 1.1f, 12.0f } })
        EXPECT_NEAR (fastPow (base, exponent), std::pow ((double) base, (double) exponent), 1.0e-5 * std::pow ((double) base, (double) exponent));
}

// The fold the wavefolders chain has no branch: its period reduction must still agree with fmod
// where fmod is exact, from inside the first period up to where every float is a multiple of 4,
// and the non-finite arguments must land at -1.
TEST (FastMath, TriangleFoldAgreesWithItsFmodDefinition)
{
    const auto byFmod = [] (float value)
    {
        auto folded = std::fmod (value + 1.0f, 4.0f);
        folded = folded < 0.0f ? folded + 4.0f : folded;
        folded = folded > 2.0f ? 4.0f - folded : folded;
        return folded - 1.0f;
    };

    const float values[] = { 0.0f, 0.25f, 1.0f, 2.5f, 2.999f, 3.0f, 4.0f, 6.75f, 123.4567f, 8388607.0f, 16777215.0f, 33554428.0f, 33554432.0f, 67108864.0f, 1.0e20f, std::numeric_limits<float>::max() };

    for (const auto magnitude : values)
        for (const auto value : { magnitude, -magnitude })
            EXPECT_EQ (ShaperMath::triangleFold (value), byFmod (value)) << value;

    EXPECT_EQ (ShaperMath::triangleFold (std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_EQ (ShaperMath::triangleFold (-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_EQ (ShaperMath::triangleFold (std::numeric_limits<float>::quiet_NaN()), -1.0f);
}
