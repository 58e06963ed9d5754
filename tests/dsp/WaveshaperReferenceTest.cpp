/*
 * Holds the float algorithm bank against the double-precision reference and against hand-traced
 * values. The main test walks the algorithm table over every combination of settings, amounts,
 * biases, envelopes and inputs, and skips the cases the reference marks as near a jump. Further
 * tests pin single shapers to worked numbers and check that the standalone dispatch equals an
 * envelope of −1. They also probe which families use the bias, continuity and monotonicity at
 * joins, evenness, and non-finite input.
 */
#include "WaveshaperReference.h"

#include "dsp/AlgorithmBank.h"
#include "dsp/AlgorithmCatalogue.h"
#include "dsp/AlgorithmDispatch.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Float against double, tables against library functions: a few parts in 1e5 of full scale.
// The folds that iterate (five Buchla stages with gains up to 2.3) amplify rounding most.
double toleranceFor (int code, double expected)
{
    // Absolute for |expected| ≤ 1 and relative above it: an expected value of 2.5 allows 7.5e-5.
    // The five-stage iterated fold gets 2e-4.
    const auto scale = std::max (1.0, std::abs (expected));
    return (code == AlgorithmCode::buchlaFold ? 2.0e-4 : 3.0e-5) * scale;
}

struct Setting
{
    float offset;
    float character;
};

// The chain runs offset 0 and character 0; the audit offset 0.5 and character 0.5.
const Setting settings[] = { { 0.0f, 0.0f }, { 0.5f, 0.5f } };
// Inputs go beyond ±1 and include zero and tiny values, so the gates and folds are reached.
const float inputs[] = { -1.7f, -0.83f, -0.31f, -0.042f, 0.0f, 0.013f, 0.27f, 0.64f, 1.21f, 2.5f };
const float amounts[] = { 0.0f, 0.1f, 0.37f, 0.75f, 1.0f };
// 4.5 and −13 push the folding shapers through several periods.
const float biases[] = { 0.0f, 0.35f, -0.6f, 4.5f, -13.0f };
// −1 selects the gate derived from the driven input, 0 shuts the gated bias off, and 0.8 scales
// it.
const float envelopes[] = { -1.0f, 0.0f, 0.8f };
} // namespace

TEST (WaveshaperBank, EveryAlgorithmFollowsItsFormula)
{
    for (const auto& info : getAlgorithmTable())
    {
        SCOPED_TRACE (info.name);
        // 2·5·5·3·10 = 1500 combinations per algorithm, so at most 299 may be skipped and still
        // pass the final check.
        int compared = 0;

        for (const auto& setting : settings)
            for (const auto amount : amounts)
                for (const auto bias : biases)
                    for (const auto envelope : envelopes)
                        for (const auto x : inputs)
                        {
                            const auto expected = WaveshaperReference::shape (info.id, x, amount, bias, setting.offset, setting.character, envelope);

                            // The reference gave no value here because the input sits on a jump,
                            // so this case is neither compared nor counted.
                            if (! expected.has_value())
                                continue;

                            const auto actual = processAlgorithm (x, info.id, amount, bias, setting.offset, setting.character, envelope);
                            // ASSERT_NEAR ends the whole test at the first mismatch. SCOPED_TRACE
                            // adds the algorithm name to the report.
                            ASSERT_NEAR (actual, *expected, toleranceFor (info.id, *expected))
                                << "x " << x << " amount " << amount << " bias " << bias << " envelope " << envelope
                                << " offset " << setting.offset << " character " << setting.character;
                            ++compared;
                        }

        // The jump guards of the reference may skip a few cases, never most of them.
        EXPECT_GT (compared, 1200);
    }
}

TEST (WaveshaperBank, StandaloneDispatchGatesTheBiasFromTheDrivenInput)
{
    for (const auto& info : getAlgorithmTable())
        for (const auto x : inputs)
            for (const auto bias : { 0.0f, 0.35f, -0.6f })
                ASSERT_EQ (processAlgorithmStandalone (x, info.id, 0.37f, bias, 0.5f, 0.5f),
                           processAlgorithm (x, info.id, 0.37f, bias, 0.5f, 0.5f, -1.0f))
                    << info.name << " x " << x;
}

TEST (WaveshaperBank, ShapersMatchTheirWorkedExamples)
{
    struct Case
    {
        const char* what;
        float actual;
        float expected;
    };

    // Rebuilds the asymmetric clip at u = 0: the smoothstep at s = 0.5 is 0.5, and the rational
    // tanh of 0.03 is written out.
    const auto asymmetricAtZero = -0.06f + (0.03f * (27.0f + 0.0009f) / (27.0f + 9.0f * 0.0009f) + 0.06f) * 0.5f;
    // Make-up at amount 1 is the sum of the cubic's coefficients.
    const auto hardnessMakeUpAtOne = 1.044219f - 2.567635f + 3.123427f - 1.330261f;

    // Amount 0 means drive 1 and make-up 1, so most of these show the bare curve.
    const Case cases[] = {
        { "basic fold keeps silence", basicFold (0.0f, 0.0f, 0.0f, 0.0f, -1.0f), 0.0f },
        { "basic fold passes 0.2", basicFold (0.2f, 0.0f, 0.0f, 0.0f, -1.0f), 0.2f },
        { "basic fold folds 1.5", basicFold (1.5f, 0.0f, 0.0f, 0.0f, -1.0f), 0.5f },
        { "basic fold folds 3", basicFold (3.0f, 0.0f, 0.0f, 0.0f, -1.0f), -1.0f },
        { "west coast squares below zero", westCoastFold (-0.5f, 0.0f, 0.0f, 0.0f, -1.0f), -0.25f },
        { "modulo fold at amount 0 is dry", moduloFold (0.77f, 0.3f, 0.5f, 0.0f, 0.6f), 0.77f },
        { "sine waveshaper at amount 0 is dry", sineWaveshaper (-0.41f, 0.3f, 0.5f, 0.0f, 0.6f), -0.41f },
        { "asinh clip reaches 1 for huge input", asinhClip (1.0e30f, 0.0f, 0.0f, -1.0f), 1.0f },
        { "asinh clip reaches -1 for huge negative input", asinhClip (-1.0e30f, 0.0f, 0.0f, -1.0f), -1.0f },
        { "hard clip limits at amount 0", hardClip (1.8f, 0.0f, 0.0f, -1.0f), 1.0f },
        { "hard clip passes at amount 0", hardClip (-0.6f, 0.0f, 0.0f, -1.0f), -0.6f },
        { "asymmetric clip at zero", asymmetricClip (0.0f, 0.0f, 0.0f, -1.0f), asymmetricAtZero },
        { "variable hardness passes tiny input", variableHardnessClip (1.0e-32f, 0.0f, 1.0f, -1.0f), 10.0f * 1.0e-32f * hardnessMakeUpAtOne },
        { "variable hardness limits huge input", variableHardnessClip (50.0f, 0.0f, 1.0f, -1.0f), std::pow (1.5707963f, 0.01f) * hardnessMakeUpAtOne },
        { "variable hardness limits huge negative input", variableHardnessClip (-50.0f, 0.0f, 1.0f, -1.0f), -std::pow (1.5707963f, 0.01f) * hardnessMakeUpAtOne },
        { "sine clip wraps rather than limits", sineClip (3.5f, 0.0f, 0.0f, -1.0f), (float) std::sin (3.5) },
        { "germanium fuzz gates quiet input by 20 dB", fuzzShaper (0.2f, 0, 0.0f, 1.0f, 0.0f), 0.02f },
        { "germanium fuzz gates quiet negative input", fuzzShaper (-0.2f, 0, 0.0f, 1.0f, 0.0f), -0.024f },
        { "germanium fuzz without bias never gates", fuzzShaper (0.01f, 0, 0.0f, 0.0f, 0.0f), 0.01f },
        { "bitcrusher at amount 0 has 16-bit steps", digitalShaper (-1.0f + 3.0f * 2.0f / 65535.0f, 0, 0.0f), -1.0f + 3.0f * 2.0f / 65535.0f },
        { "quantize at amount 0 steps by 1/127.5", digitalShaper (-1.0f + 1.4f / 127.5f, 2, 0.0f), -1.0f + 1.0f / 127.5f },
        { "sample hold at amount 0 divides by 255", digitalShaper (0.5f, 1, 0.0f), 128.0f / 255.0f },
        { "1-bit crush of a positive input", digitalShaper (0.2f, 3, 1.0f), 1.0f / 3.87f },
        { "1-bit crush of zero", digitalShaper (0.0f, 3, 1.0f), -1.0f / 3.87f },
        { "1-bit crush of a negative input", digitalShaper (-0.9f, 3, 1.0f), -1.0f / 3.87f },
        { "overdrive index past the family", overdriveShaper (0.37f, 3, 0.8f, 0.2f, 0.5f), 0.37f },
        { "fuzz index past the family", fuzzShaper (0.37f, 2, 0.8f, 0.2f, 0.5f), 0.37f },
        { "digital index past the family", digitalShaper (0.37f, 4, 0.8f), 0.37f },
    };

    // For example, variable hardness at amount 1 drives 1e-32 by 10, far below tau ≈ 0.5, so it
    // passes linearly. At 50 the drive gives 500, whose 100th power exceeds 1e6, so the limit is
    // returned.
    for (const auto& c : cases)
        EXPECT_NEAR (c.actual, c.expected, 2.0e-6f) << c.what;
}

TEST (WaveshaperBank, SoftKneeStartsWhereTheAmountPutsIt)
{
    struct Case
    {
        float amount;
        float drive;
        float makeUp;
        float kneeStart;
    };

    // At amount 1 the drive is 6 and the knee sits at 0.95; at amount 0 the drive is 1 and the
    // knee sits at 0.5.
    const Case cases[] = {
        { 0.0f, 1.0f, 1.0f, 0.5f },
        { 1.0f, 6.0f, 0.952977f - 1.818162f + 1.867385f - 0.701316f, 0.95f },
    };

    // Linear up to the knee, bent from there on (u = x * drive with no bias).
    for (const auto& c : cases)
    {
        // Just below the knee the output must be linear within 1e-5. Just above it, the output
        // must leave the line by more than 1e-3 of the make-up.
        const auto below = c.kneeStart - 0.01f;
        const auto above = c.kneeStart + 0.01f;
        EXPECT_NEAR (softKneeClip (below / c.drive, 0.0f, c.amount, -1.0f), below * c.makeUp, 1.0e-5f) << c.amount;
        EXPECT_GT (std::abs (softKneeClip (above / c.drive, 0.0f, c.amount, -1.0f) - above * c.makeUp), 1.0e-3f * c.makeUp) << c.amount;
    }
}

TEST (WaveshaperBank, AsymmetricClipJoinsItsBranchesSmoothly)
{
    // Amount 0: u = x. Continuous at both joins and rising across the step between them.
    EXPECT_NEAR (asymmetricClip (-0.03f, 0.0f, 0.0f, -1.0f), -0.06f, 1.0e-6f);
    // Each join is compared with a point 1e-6 beyond it.
    EXPECT_NEAR (asymmetricClip (0.030001f, 0.0f, 0.0f, -1.0f), asymmetricClip (0.03f, 0.0f, 0.0f, -1.0f), 1.0e-5f);
    EXPECT_NEAR (asymmetricClip (-0.030001f, 0.0f, 0.0f, -1.0f), asymmetricClip (-0.03f, 0.0f, 0.0f, -1.0f), 1.0e-5f);

    auto previous = asymmetricClip (-0.03f, 0.0f, 0.0f, -1.0f);
    // 600 steps of 1e-4 span −0.03 to 0.03, the smoothstep region, and the output must never
    // decrease across it.
    for (int step = 1; step <= 600; ++step)
    {
        const auto value = asymmetricClip (-0.03f + 0.0001f * (float) step, 0.0f, 0.0f, -1.0f);
        ASSERT_GE (value, previous) << step;
        previous = value;
    }
}

TEST (WaveshaperBank, BiasUsageFollowsEachFamily)
{
    // Tube Screamer, Classic OD and Silicon Fuzz ignore the bias; Blues Drive and Germanium Fuzz use
    // it even without a gate (an envelope of 0 would silence a gated bias).
    for (const auto x : { -0.4f, 0.05f, 0.3f })
    {
        // Envelope 0 zeroes any gated bias, so only a bias used without the gate can change the
        // output.
        EXPECT_EQ (processAlgorithm (x, AlgorithmCode::tubeScreamerOverdrive, 0.5f, 0.9f, 0.0f, 0.5f, 0.0f),
                   processAlgorithm (x, AlgorithmCode::tubeScreamerOverdrive, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f));
        EXPECT_EQ (processAlgorithm (x, AlgorithmCode::classicOverdrive, 0.5f, 0.9f, 0.0f, 0.5f, 0.0f),
                   processAlgorithm (x, AlgorithmCode::classicOverdrive, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f));
        EXPECT_EQ (processAlgorithm (x, AlgorithmCode::siliconFuzz, 0.5f, 0.9f, 0.0f, 0.5f, 0.0f),
                   processAlgorithm (x, AlgorithmCode::siliconFuzz, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f));
        EXPECT_NE (processAlgorithm (x, AlgorithmCode::bluesDriveOverdrive, 0.5f, 0.9f, 0.0f, 0.5f, 0.0f),
                   processAlgorithm (x, AlgorithmCode::bluesDriveOverdrive, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f));
        // At amount 0 the fuzz threshold is 0.3·0.9 = 0.27, above 0.05, so bias 0.9 gives 0.005
        // where bias 0 gives 0.05.
        EXPECT_NE (processAlgorithm (0.05f, AlgorithmCode::germaniumFuzz, 0.0f, 0.9f, 0.0f, 0.5f, 0.0f),
                   processAlgorithm (0.05f, AlgorithmCode::germaniumFuzz, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f));
    }
}

TEST (WaveshaperBank, SineFoldIgnoresANonFiniteBiasTerm)
{
    const auto infinity = std::numeric_limits<float>::infinity();

    for (const auto x : { -0.6f, 0.1f, 0.9f })
    {
        // An infinite or NaN bias takes the c = 1, s = 0 path, the same result as bias 0. The
        // expected value is sin(x·5^0.4) times the make-up at amount 0.4, whose powers are 0.16
        // and 0.064.
        const auto plain = sineFold (x, 0.0f, 0.0f, 0.4f, 0.7f);
        EXPECT_EQ (sineFold (x, infinity, 0.0f, 0.4f, 0.7f), plain);
        EXPECT_EQ (sineFold (x, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.4f, 0.7f), plain);
        EXPECT_NEAR (plain, std::sin (x * std::pow (5.0, 0.4)) * (1.028817 - 1.519856 * 0.4 + 1.123485 * 0.16 - 0.273586 * 0.064), 2.0e-5);
    }
}

TEST (WaveshaperBank, RectifyFoldIsEven)
{
    // With bias and offset 0, x and −x must give identical output.
    for (const auto amount : amounts)
        for (const auto x : inputs)
            EXPECT_EQ (rectifyFold (x, 0.0f, 0.0f, amount, -1.0f), rectifyFold (-x, 0.0f, 0.0f, amount, -1.0f)) << x;
}

TEST (WaveshaperBank, AtanClipSilencesNonFiniteDrive)
{
    // The isfinite check returns 0 for both infinities and for NaN, before any comparison on the
    // sign of u.
    EXPECT_EQ (atanClip (std::numeric_limits<float>::infinity(), 0.0f, 0.5f, -1.0f), 0.0f);
    EXPECT_EQ (atanClip (-std::numeric_limits<float>::infinity(), 0.0f, 0.5f, -1.0f), 0.0f);
    EXPECT_EQ (atanClip (std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.5f, -1.0f), 0.0f);
}
