/*
 * Tests that every algorithm in the catalogue behaves the same through its three entry points: the
 * plain dispatcher `processAlgorithm` (with an envelope), a `PreparedAlgorithm` slot that holds an
 * amount and its derived factors, and `processAlgorithmStandalone`. The tables in the anonymous
 * namespace give inputs, biases, envelopes and offset/character settings. The tests loop over
 * these tables to check several things: finite output on extreme values, silence kept silent, odd
 * symmetry, bit-exact agreement between paths and between block and per-sample processing,
 * pass-through of unknown codes, and caches that stay separate per thread.
 */
#include "dsp/AlgorithmCatalogue.h"
#include "dsp/AlgorithmDispatch.h"
#include "dsp/PreparedAlgorithm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace
{
// Takes the ids from the algorithm table itself, so each test that loops over this list covers
// every entry the table holds.
std::vector<int> allCodes()
{
    std::vector<int> codes;
    for (const auto& info : getAlgorithmTable())
        codes.push_back (info.id);
    return codes;
}

// Gives 21 amounts, 0, 0.05, ... up to step 20, so both ends of the 0 to 1 range are included.
std::vector<float> amountsAcrossTheRange()
{
    std::vector<float> amounts;
    for (int step = 0; step <= 20; ++step)
        amounts.push_back ((float) step * 0.05f);
    return amounts;
}

// Compares the stored bits rather than using ==, so +0 and -0 count as different and a NaN can
// equal an identical NaN.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

constexpr float smallestSubnormal = std::numeric_limits<float>::denorm_min();

constexpr float largestFloat = std::numeric_limits<float>::max();
constexpr float infinity = std::numeric_limits<float>::infinity();

// Covers huge magnitudes up to the largest float, subnormals (1e-40f is below the smallest normal
// float too), both signed zeros and plus or minus one.
const float extremeInputs[] = { 1.0e6f, -1.0e6f, 1.0e30f, -1.0e30f, 1.0e37f, -1.0e37f, largestFloat, -largestFloat, smallestSubnormal, -smallestSubnormal, 1.0e-40f, -1.0e-40f, 0.0f, -0.0f, 1.0f, -1.0f };
const float ordinaryInputs[] = { -2.3f, -1.07f, -0.61f, -0.23f, -0.013f, 0.0f, 0.004f, 0.15f, 0.48f, 0.93f, 1.6f };
// Biases stay within -1..1 here; the extreme list adds 1e30, the most negative float and both
// infinities, and is used only for the finite-output test.
const float biases[] = { -1.0f, 0.0f, 0.45f, 1.0f };
const float extremeBiases[] = { -1.0f, 0.0f, 0.45f, 1.0f, 1.0e30f, -largestFloat, infinity, -infinity };
// -1 is also the envelope value the block tests pass when no envelope row is given.
const float envelopes[] = { -1.0f, 0.0f, 0.3f, 1.0f };

// One offset and character pair, given unchanged to every entry point in a test.
struct Setting
{
    float offset;
    float character;
};

// The chain's offset 0 and character 0, and the audit's 0.5 and 0.5.
const Setting settings[] = { { 0.0f, 0.0f }, { 0.5f, 0.5f } };

// Curves that are odd functions of the input when bias and offset are 0.
const int oddSymmetricCodes[] = {
    AlgorithmCode::sineFold,
    AlgorithmCode::basicFold,
    AlgorithmCode::chebyshevFold,
    AlgorithmCode::buchlaFold,
    AlgorithmCode::sergeFold,
    AlgorithmCode::polynomialFold,
    AlgorithmCode::sineWaveshaper,
    AlgorithmCode::moduloFold,
    AlgorithmCode::hardClip,
    AlgorithmCode::tanhClip,
    AlgorithmCode::cubicClip,
    AlgorithmCode::atanClip,
    AlgorithmCode::asinhClip,
    AlgorithmCode::variableClip,
    AlgorithmCode::diodeClip,
    AlgorithmCode::variableHardnessClip,
    AlgorithmCode::softKneeClip,
    AlgorithmCode::sineClip,
    AlgorithmCode::softHardClip,
    AlgorithmCode::transistorFetSaturation,
    AlgorithmCode::tubeScreamerOverdrive,
    AlgorithmCode::classicOverdrive,
    AlgorithmCode::siliconFuzz,
    AlgorithmCode::sampleHold
};

// Everything else that still maps silence to silence with a gated (or absent) bias; left out are
// the curves with an offset at zero (asymmetric clip, bitcrusher, quantize, 1-bit crush) and the
// ungated bias of Blues Drive.
const int otherSilentCodes[] = { AlgorithmCode::rectifyFold, AlgorithmCode::westCoastFold, AlgorithmCode::tubeSaturation, AlgorithmCode::tapeSaturation, AlgorithmCode::transistorBjtSaturation, AlgorithmCode::germaniumFuzz };
} // namespace

// For each code this runs 2 settings x 21 amounts x 8 biases x 4 envelopes x 16 inputs, which is
// 21504 cases per entry point. ASSERT stops at the first non-finite result, and the message names
// the algorithm and the values. The standalone call takes no envelope, so it repeats across the
// envelope loop.
TEST (WaveshaperBank, ExtremeInputsGiveFiniteOutputAtEveryAmount)
{
    for (const auto code : allCodes())
        for (const auto& setting : settings)
            for (const auto amount : amountsAcrossTheRange())
            {
                // Built once per amount and reused across the inner loops; `process` is const, so
                // it cannot carry state from one case to the next.
                const PreparedAlgorithm prepared (code, amount, setting.offset, setting.character);

                for (const auto bias : extremeBiases)
                    for (const auto envelope : envelopes)
                        for (const auto x : extremeInputs)
                        {
                            const auto plain = processAlgorithm (x, code, amount, bias, setting.offset, setting.character, envelope);
                            ASSERT_TRUE (std::isfinite (plain)) << findAlgorithmInfo (code)->name << " x " << x << " amount " << amount
                                                                << " bias " << bias << " envelope " << envelope;
                            ASSERT_TRUE (std::isfinite (prepared.process (x, bias, envelope))) << findAlgorithmInfo (code)->name << " x " << x
                                                                                               << " amount " << amount << " bias " << bias;
                            ASSERT_TRUE (std::isfinite (processAlgorithmStandalone (x, code, amount, bias, setting.offset, setting.character)))
                                << findAlgorithmInfo (code)->name << " x " << x << " amount " << amount << " bias " << bias;
                        }
            }
}

// A NaN amount or character must give a finite result as well. The amount and the character are
// each varied alone, with bias 0.3 and offset 0 held fixed.
TEST (WaveshaperBank, NegativeAmountsAndCharactersStayFinite)
{
    // No caller passes them, but the square roots and divisions of the curves must not turn them
    // into NaN.
    for (const auto code : allCodes())
        for (const auto x : ordinaryInputs)
            for (const auto badValue : { -0.5f, -2.0f, -1.0e6f, std::numeric_limits<float>::quiet_NaN() })
            {
                ASSERT_TRUE (std::isfinite (processAlgorithmStandalone (x, code, badValue, 0.3f, 0.0f, 0.5f))) << findAlgorithmInfo (code)->name;
                ASSERT_TRUE (std::isfinite (processAlgorithmStandalone (x, code, 0.6f, 0.3f, 0.0f, badValue))) << findAlgorithmInfo (code)->name;
            }
}

// Each curve must return exactly 0 for input 0 under a gated bias of 0 or plus or minus 0.7.
// ASSERT_EQ treats -0 as equal to 0, so the sign of the zero is not checked.
TEST (WaveshaperBank, SilenceStaysSilentWhateverTheGatedBias)
{
    std::vector<int> silentCodes (std::begin (oddSymmetricCodes), std::end (oddSymmetricCodes));
    silentCodes.insert (silentCodes.end(), std::begin (otherSilentCodes), std::end (otherSilentCodes));

    for (const auto code : silentCodes)
        for (const auto amount : amountsAcrossTheRange())
            for (const auto character : { 0.0f, 0.5f })
                for (const auto bias : { 0.0f, 0.7f, -0.7f })
                    ASSERT_EQ (processAlgorithmStandalone (0.0f, code, amount, bias, 0.0f, character), 0.0f)
                        << findAlgorithmInfo (code)->name << " amount " << amount << " bias " << bias;
}

// Runs with bias and offset at 0 and character 0.5. The tolerance is relative above magnitude 1
// and absolute below it: positive 3.0 allows 6e-5, and positive 0.2 allows 2e-5.
TEST (WaveshaperBank, OddCurvesMirrorNegativeInputs)
{
    for (const auto code : oddSymmetricCodes)
        for (const auto amount : amountsAcrossTheRange())
            for (const auto x : ordinaryInputs)
            {
                const auto positive = processAlgorithmStandalone (x, code, amount, 0.0f, 0.0f, 0.5f);
                const auto negative = processAlgorithmStandalone (-x, code, amount, 0.0f, 0.0f, 0.5f);
                ASSERT_NEAR (negative, -positive, 2.0e-5f * std::max (1.0f, std::abs (positive)))
                    << findAlgorithmInfo (code)->name << " x " << x << " amount " << amount;
            }
}

// The slot is built at amount 0 and then moved with `setAmount`. It must agree to the bit with the
// dispatcher over 27 inputs, the ordinary ones plus the extreme ones.
TEST (WaveshaperBank, PreparedSlotMatchesThePlainDispatcherBitForBit)
{
    std::vector<float> inputs (std::begin (ordinaryInputs), std::end (ordinaryInputs));
    inputs.insert (inputs.end(), std::begin (extremeInputs), std::end (extremeInputs));

    for (const auto code : allCodes())
        for (const auto& setting : settings)
        {
            PreparedAlgorithm slot (code, 0.0f, setting.offset, setting.character);

            // The amount changes on every call, so the plain shapers' per-thread caches must follow.
            for (const auto x : inputs)
                for (const auto amount : amountsAcrossTheRange())
                {
                    slot.setAmount (amount);

                    for (const auto bias : biases)
                        for (const auto envelope : envelopes)
                        {
                            const auto plain = processAlgorithm (x, code, amount, bias, setting.offset, setting.character, envelope);
                            const auto fast = slot.process (x, bias, envelope);
                            ASSERT_TRUE (sameBits (plain, fast)) << findAlgorithmInfo (code)->name << " x " << x << " amount " << amount
                                                                 << " bias " << bias << " envelope " << envelope << ": " << plain << " vs " << fast;
                        }
                }
        }
}

// `processRun` over 64 samples must equal `process` called sample by sample, with the same bias of
// 0.2 and the same envelope or -1.
TEST (WaveshaperBank, RunOverABlockMatchesSampleBySample)
{
    constexpr int blockSize = 64;
    std::array<float, blockSize> input {}, envelope {};

    for (int i = 0; i < blockSize; ++i)
    {
        input[(size_t) i] = 0.9f * std::sin (0.37f * (float) i) + 0.05f * std::sin (2.9f * (float) i);
        envelope[(size_t) i] = 0.5f + 0.5f * std::sin (0.11f * (float) i);
    }

    for (const auto code : allCodes())
    {
        // Only the code and amount are given, so the slot's defaults supply offset and character.
        const PreparedAlgorithm slot (code, 0.62f);

        // Runs once with an envelope row and once with a null row. With the null row the expected
        // per-sample value uses envelope -1.
        for (const auto* envelopeRow : { static_cast<const float*> (envelope.data()), static_cast<const float*> (nullptr) })
        {
            auto block = input;
            slot.processRun (block.data(), blockSize, 0.2f, envelopeRow);

            for (int i = 0; i < blockSize; ++i)
            {
                const auto expected = slot.process (input[(size_t) i], 0.2f, envelopeRow != nullptr ? envelopeRow[i] : -1.0f);
                ASSERT_TRUE (sameBits (block[(size_t) i], expected)) << findAlgorithmInfo (code)->name << " sample " << i;
            }
        }
    }
}

// `processBlock` takes rows at the base rate but processes `numBaseSamples * factor` samples.
// Oversampled sample i uses row entry i / factor: with factor 4, sample 9 uses base entry 2. The
// envelope row is at the oversampled rate.
TEST (WaveshaperBank, BlockWithMovingAmountsMatchesThePlainDispatcher)
{
    // Per base-rate sample rows (a ramping amount, a moving bias) over oversampled runs: every
    // sample must equal the plain formula with that base sample's amount and bias.
    constexpr int numBaseSamples = 48;

    for (const auto factor : { 1, 2, 4 })
    {
        const auto numSamples = numBaseSamples * factor;
        std::vector<float> input ((size_t) numSamples), envelope ((size_t) numSamples);
        std::vector<float> amounts ((size_t) numBaseSamples), biasRow ((size_t) numBaseSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            input[(size_t) i] = 1.3f * std::sin (0.21f * (float) i);
            envelope[(size_t) i] = 0.5f + 0.5f * std::cos (0.05f * (float) i);
        }

        for (int base = 0; base < numBaseSamples; ++base)
        {
            // Steady stretches and a ramp, so both the re-derive and the keep paths run.
            const auto ramp = std::min (1.0f, std::max (0.0f, (float) (base - 10) / 20.0f));
            amounts[(size_t) base] = ramp * ramp;
            biasRow[(size_t) base] = 0.3f * std::sin (0.4f * (float) base);
        }

        for (const auto code : allCodes())
            for (const auto* envelopeRow : { static_cast<const float*> (envelope.data()), static_cast<const float*> (nullptr) })
            {
                PreparedAlgorithm slot (code, 0.9f);
                auto block = input;
                slot.processBlock (block.data(), numBaseSamples, factor, amounts.data(), biasRow.data(), envelopeRow);

                for (int i = 0; i < numSamples; ++i)
                {
                    const auto base = (size_t) (i / factor);
                    // The slot was built from a code and amount only, yet it is checked against
                    // the dispatcher with offset 0 and character 0.
                    const auto expected = processAlgorithm (input[(size_t) i], code, amounts[base], biasRow[base], 0.0f, 0.0f, envelopeRow != nullptr ? envelopeRow[i] : -1.0f);
                    ASSERT_TRUE (sameBits (block[(size_t) i], expected)) << findAlgorithmInfo (code)->name << " factor " << factor << " sample " << i;
                }

                // After the block the slot keeps the last row's amount, here 1.
                EXPECT_EQ (slot.getAmount(), amounts.back());
            }
    }
}

// Every listed code must report `passesThrough` and leave samples untouched through both
// `processRun` and `process`, even after `setAmount`. A default-constructed slot passes through
// too.
TEST (WaveshaperBank, PreparedSlotPassesThroughUnknownCodes)
{
    for (const auto code : { AlgorithmCode::bypass, 1536, -1, 10, 268, 516, 771, 1026, 1284 })
    {
        PreparedAlgorithm slot (code, 0.8f, 0.5f, 0.5f);
        EXPECT_TRUE (slot.passesThrough());
        slot.setAmount (0.3f);

        std::array<float, 4> block { -0.9f, 0.0f, 0.25f, 3.0f };
        const auto original = block;
        slot.processRun (block.data(), (int) block.size(), 0.4f, nullptr);
        EXPECT_EQ (block, original);
        EXPECT_EQ (slot.process (0.77f, 0.4f, 0.5f), 0.77f);
    }

    EXPECT_EQ (PreparedAlgorithm().process (-0.3f, 0.2f, 0.1f), -0.3f);
}

// Setting the same amount must leave the derived drive unchanged. At amount 1, hardClip's drive is
// 10.
TEST (WaveshaperBank, SetAmountRederivesOnlyWhenTheAmountMoves)
{
    PreparedAlgorithm slot (AlgorithmCode::hardClip, 0.5f);
    const auto driveAtHalf = slot.getFactors().drive;

    slot.setAmount (0.5f);
    EXPECT_EQ (slot.getFactors().drive, driveAtHalf);

    slot.setAmount (1.0f);
    EXPECT_FLOAT_EQ (slot.getFactors().drive, 10.0f);
    EXPECT_EQ (slot.getAmount(), 1.0f);
    EXPECT_EQ (slot.getCode(), AlgorithmCode::hardClip);
}

TEST (WaveshaperBank, CachedShapersKeepTheirCachesPerThread)
{
    // Two threads alternate their own amounts through the cached shapers; a cache shared between
    // them would hand one thread the other's step sizes.
    const int cachedCodes[] = { AlgorithmCode::bitcrusher, AlgorithmCode::sampleHold, AlgorithmCode::quantize, AlgorithmCode::variableHardnessClip };
    // Each thread alternates between its own two amounts, and no amount is shared between the
    // threads.
    const float threadAmounts[2][2] = { { 0.15f, 0.9f }, { 0.55f, 0.35f } };
    const auto x = 0.4321f;

    // Atomic because both threads increment it.
    std::atomic<int> mismatches { 0 };

    auto work = [&] (int thread)
    {
        for (int iteration = 0; iteration < 4000; ++iteration)
            for (const auto code : cachedCodes)
            {
                const auto amount = threadAmounts[thread][iteration % 2];
                // A fresh slot for each call gives a reference that holds no cache at all.
                const auto expected = PreparedAlgorithm (code, amount).process (x, 0.0f, -1.0f);

                if (! sameBits (processAlgorithmStandalone (x, code, amount, 0.0f, 0.0f, 0.0f), expected))
                    ++mismatches;
            }
    };

    std::thread first (work, 0), second (work, 1);
    first.join();
    second.join();

    EXPECT_EQ (mismatches.load(), 0);
}
