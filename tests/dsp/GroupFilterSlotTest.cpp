/*
 * Tests GroupFilterSlot at 48 kHz: each choice index must give its filter design's magnitude
 * response, and out-of-range choices are limited. The ring modulator's side bands, its sub-1 Hz
 * carrier and the phase restart on reset are checked. Every choice must come back to finite output
 * one block after non-finite or huge input. makeSlot gives each case a freshly prepared and reset
 * slot. sine, allFinite and rms build inputs and judge outputs.
 */
#include "dsp/GroupFilterSlot.h"

#include "GroupFilterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace GroupFilterTestSupport;

namespace
{
// Every helper and expectation in this file assumes this rate, from sine's phase step to the model
// frequencies.
constexpr double sampleRate = 48000.0;

// prepare comes before reset, and the choice is set last; returning by value gives each case its
// own slot state.
GroupFilterSlot makeSlot (int choice)
{
    GroupFilterSlot slot;
    slot.prepare (sampleRate);
    slot.reset();
    slot.setChoice (choice);
    return slot;
}

// Sample n is amplitude * sin(2 pi f n / 48000); for example 1000 Hz over 4800 samples is exactly
// 100 periods, so the spectrum has no leakage.
std::vector<float> sine (double frequencyHz, size_t length, float amplitude = 1.0f)
{
    std::vector<float> samples (length);
    for (size_t n = 0; n < length; ++n)
        samples[n] = amplitude * (float) std::sin (2.0 * pi * frequencyHz * (double) n / sampleRate);
    return samples;
}

// Stops at the first NaN or infinity; an empty vector counts as finite.
bool allFinite (const std::vector<float>& samples)
{
    for (const auto sample : samples)
        if (! std::isfinite (sample))
            return false;
    return true;
}

// Accumulates in double; a sine of amplitude A over whole periods gives A / sqrt(2), which is why
// the ring test doubles the square.
double rms (const std::vector<float>& samples)
{
    double sum = 0.0;
    for (const auto sample : samples)
        sum += (double) sample * sample;
    return std::sqrt (sum / (double) samples.size());
}
} // namespace

// Compares magnitude only, at four probes around the 1000 Hz cutoff, for all 13 choices listed
// below.
TEST (GroupFilterSlot, EachChoiceRunsTheFilterItNames)
{
    // Choice index of "groupN_filter_type" against the design it must produce, at cutoff 1000 Hz and
    // resonance 0.5 (settings at which the comb and the formants sit exactly on their designs).
    enum class Kind
    {
        dry,
        low,
        high,
        band,
        notch,
        allPass,
        formant,
        comb,
        phaser
    };

    // One row of formant centre frequencies per vowel, indexed by Case::vowel; at cutoff 1000 Hz
    // the scale passed to formantModel is 1.0.
    static constexpr double vowels[5][5] {
        { 800, 1200, 2500, 3500, 4500 },
        { 400, 2200, 2600, 3200, 4500 },
        { 280, 2250, 2900, 3300, 4500 },
        { 450, 800, 2830, 3500, 4500 },
        { 325, 700, 2530, 3500, 4500 },
    };

    struct Case
    {
        int choice;
        const char* text;
        Kind kind;
        int vowel;
    };

    // The table fixes the mapping: choice 4 is All-Pass and 5 is Notch, the opposite of their
    // order in Kind.
    const Case cases[] {
        { 0, "Bypass", Kind::dry, 0 },
        { 1, "Low-Pass", Kind::low, 0 },
        { 2, "High-Pass", Kind::high, 0 },
        { 3, "Band-Pass", Kind::band, 0 },
        { 4, "All-Pass", Kind::allPass, 0 },
        { 5, "Notch", Kind::notch, 0 },
        { 6, "Formant A (ah)", Kind::formant, 0 },
        { 7, "Formant E (ee)", Kind::formant, 1 },
        { 8, "Formant I (ih)", Kind::formant, 2 },
        { 9, "Formant O (oh)", Kind::formant, 3 },
        { 10, "Formant U (oo)", Kind::formant, 4 },
        { 11, "Comb Filter", Kind::comb, 0 },
        { 12, "Phaser", Kind::phaser, 0 },
    };

    constexpr float cutoffHz = 1000.0f;
    constexpr float resonance = 0.5f;
    // Cutoff and resonance are fixed, so one coefficient and one damping serve every
    // state-variable case.
    const auto f = stateVariableCoefficient (cutoffHz, sampleRate);
    const auto q = stateVariableDamping (resonance);

    for (const auto& c : cases)
    {
        auto slot = makeSlot (c.choice);
        // An in-range choice must be stored unchanged.
        EXPECT_EQ (slot.getChoice(), c.choice);
        const auto response = settledImpulseResponse (slot, cutoffHz, resonance);

        for (const auto probeHz : { 400.0, 1000.0, 1500.0, 2500.0 })
        {
            const StateVariableModel svf (f, q, unitDelay (probeHz, sampleRate));
            // Bypass keeps this unit gain, so the dry path must pass every probe at magnitude 1.
            Complex expected { 1.0, 0.0 };
            switch (c.kind)
            {
                case Kind::dry:
                    break;
                case Kind::low:
                    expected = svf.low;
                    break;
                case Kind::high:
                    expected = svf.high;
                    break;
                case Kind::band:
                    expected = svf.band;
                    break;
                case Kind::notch:
                    expected = svf.notch;
                    break;
                case Kind::allPass:
                    expected = allPassModel (cutoffHz, resonance, probeHz, sampleRate);
                    break;
                case Kind::formant:
                    expected = formantModel (vowels[c.vowel], 1.0, resonance, probeHz, sampleRate);
                    break;
                case Kind::comb:
                    expected = combModel (cutoffHz, resonance, probeHz, sampleRate);
                    break;
                case Kind::phaser:
                    expected = phaserModel (cutoffHz, resonance, probeHz, sampleRate);
                    break;
            }

            // Tolerance is 1e-3 absolute plus 1 % relative: an expected magnitude of 2 allows
            // 0.021, and near-zero notch values rely on the absolute part.
            const auto expectedMagnitude = std::abs (expected);
            EXPECT_NEAR (std::abs (responseAt (response, probeHz, sampleRate)), expectedMagnitude, 1.0e-3 + 0.01 * expectedMagnitude)
                << c.text << " at " << probeHz << " Hz";
        }
    }
}

TEST (GroupFilterSlot, ChoicesOutsideTheListAreLimited)
{
    struct Case
    {
        int requested, stored;
    };

    // Negative requests store 0 and anything from 13 up stores 13, one past Phaser, the last
    // choice in the table above.
    const Case cases[] { { -1, 0 }, { -100, 0 }, { 13, 13 }, { 14, 13 }, { 1000, 13 } };

    for (const auto& c : cases)
    {
        // Starting on Notch lets the check below see that moving to choice 0 or 13 left the
        // filter's kind alone.
        auto slot = makeSlot (5);
        slot.setChoice (c.requested);
        EXPECT_EQ (slot.getChoice(), c.stored) << "requested " << c.requested;
        EXPECT_EQ (slot.getFilter().getType(), GroupFilterType::notch) << "bypass and ring modulation keep the filter kind";
    }
}

TEST (GroupFilterSlot, RingModulationPutsTheSignalAtSumAndDifferenceFrequencies)
{
    // x + depth (sin(carrier) x - x): the input keeps 1 - depth, each side band gets depth / 2.
    // Depth is min(carrier / 500, 1) x resonance.
    struct Case
    {
        float carrierHz, resonance;
        double inputLevel, sideBandLevel;
    };

    // Worked case: carrier 600 Hz gives min(1.2, 1) x 1 = depth 1, so the input vanishes and 0.5
    // lands at 400 Hz and 1600 Hz.
    const Case cases[] {
        { 600.0f, 1.0f, 0.0, 0.5 },
        { 250.0f, 1.0f, 0.5, 0.25 }, // depth 0.5
        { 3000.0f, 0.4f, 0.6, 0.2 },
    };

    constexpr double inputHz = 1000.0;

    for (const auto& c : cases)
    {
        auto slot = makeSlot (GroupFilterSlot::ringModulatorChoice);
        // Every component in these cases (400, 750, 1250, 1600, 2000, 4000 Hz and the input) fits
        // a whole number of cycles in 0.1 s.
        auto output = sine (inputHz, 4800); // 0.1 s: a whole number of periods of every component
        // Blocks of 100 make the carrier phase carry across process calls.
        renderInBlocks (slot, output, c.carrierHz, c.resonance, 100);

        const auto where = "carrier " + std::to_string (c.carrierHz);
        EXPECT_NEAR (amplitudeAt (output, inputHz, sampleRate), c.inputLevel, 2.0e-3) << where;
        // std::abs handles carriers above the input: 3000 Hz against 1000 Hz puts the lower side
        // band at 2000 Hz.
        EXPECT_NEAR (amplitudeAt (output, std::abs (inputHz - c.carrierHz), sampleRate), c.sideBandLevel, 2.0e-3) << where;
        EXPECT_NEAR (amplitudeAt (output, inputHz + c.carrierHz, sampleRate), c.sideBandLevel, 2.0e-3) << where;
        // The mean square of separate sinusoids is half the sum of their squared amplitudes; for
        // the 250 Hz case 0.25 + 2 x 0.0625 = 0.375.
        EXPECT_NEAR (rms (output) * rms (output) * 2.0, c.inputLevel * c.inputLevel + 2.0 * c.sideBandLevel * c.sideBandLevel, 1.0e-3)
            << "no energy elsewhere, " << where;
    }
}

TEST (GroupFilterSlot, RingModulationBelowOneHertzRunsAOneHertzCarrierAtLowDepth)
{
    // Cutoff 0.5 Hz: carrier 1 Hz, depth 1 / 500 x resonance. A constant input shows the carrier.
    auto slot = makeSlot (GroupFilterSlot::ringModulatorChoice);
    // 24000 samples is 0.5 s; the probes at steps of 6000 fall at carrier phases 0, pi/4, pi/2 and
    // 3pi/4.
    std::vector<float> ones (24000, 1.0f);
    renderInBlocks (slot, ones, 0.5f, 1.0f);

    for (const size_t n : { (size_t) 0, (size_t) 6000, (size_t) 12000, (size_t) 18000 })
    {
        // With depth 0.002 the sample is 1 + 0.002 (sin - 1): 0.998 at n = 0 and exactly 1 at n =
        // 12000.
        const auto expected = 1.0 + 0.002 * (std::sin (2.0 * pi * (double) n / sampleRate) - 1.0);
        EXPECT_NEAR (ones[n], expected, 1.0e-5) << "sample " << n;
    }
}

TEST (GroupFilterSlot, ResetRestartsTheRingCarrierAtZeroPhase)
{
    auto slot = makeSlot (GroupFilterSlot::ringModulatorChoice);
    std::vector<float> ones (1000, 1.0f);
    // 1000 samples of a 600 Hz carrier leave its phase away from zero before the reset.
    renderInBlocks (slot, ones, 600.0f, 1.0f);

    // reset alone, without prepare, must bring the carrier back to phase zero.
    slot.reset();
    std::vector<float> again (1, 1.0f);
    slot.process (again.data(), 1, 600.0f, 1.0f);
    EXPECT_FLOAT_EQ (again[0], 0.0f); // sin(0) x input at full depth
}

TEST (GroupFilterSlot, EveryChoiceRecoversFromNonFiniteInputWithinOneBlock)
{
    constexpr int blockSize = 256;
    // 3.0e38f stays finite but is close enough to the float maximum that feedback sums overflow.
    const float badValues[] { std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              3.0e38f }; // finite, but overflows inside the feedback loops

    for (int choice = 0; choice < GroupFilterSlot::numChoices; ++choice)
    {
        for (const auto bad : badValues)
        {
            for (const auto resonance : { 0.3f, 1.0f })
            {
                auto slot = makeSlot (choice);
                auto warmUp = sine (440.0, 4096, 0.5f);
                renderInBlocks (slot, warmUp, 1000.0f, resonance, blockSize);

                auto faulty = sine (440.0, blockSize, 0.5f);
                // The bad value and its negation sit side by side: NaN twice, +inf then -inf, or
                // 3e38 then -3e38.
                faulty[10] = bad;
                faulty[11] = -bad;
                slot.process (faulty.data(), blockSize, 1000.0f, resonance);

                const auto where = "choice " + std::to_string (choice) + " bad " + std::to_string (bad) + " resonance " + std::to_string (resonance);
                auto recovery = sine (440.0, blockSize, 0.5f);
                // The block right after the faulty one must already be all finite, which is the
                // one-block recovery limit.
                slot.process (recovery.data(), blockSize, 1000.0f, resonance);
                EXPECT_TRUE (allFinite (recovery)) << where;

                // Still a working filter afterwards, not a silenced one.
                auto after = sine (440.0, 8192, 0.5f);
                renderInBlocks (slot, after, 1000.0f, resonance, blockSize);
                EXPECT_TRUE (allFinite (after)) << where;
                // The 0.5-amplitude input has an rms of about 0.354; requiring more than 0.01
                // rejects a slot that recovers by muting.
                EXPECT_GT (rms (after), 0.01) << where;
            }
        }
    }
}
