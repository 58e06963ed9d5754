/*
 * Tests GroupFilter kind by kind. Magnitude responses are matched to the support models. Gain at
 * cutoff must follow resonance, and wet kinds must be bit-exact dry at zero resonance. Cutoff is
 * limited to 20..20000 Hz and resonance to 0..1. Cutoff and resonance glide over 64 samples, but
 * only after a large enough change, and the formant scale glides over 128 samples. The comb
 * retunes, crossfades and keeps its full echo, and non-finite settings are ignored. Several tests
 * read single output samples from a filter fresh after reset, which the comments below treat as
 * sitting at 1000 Hz and resonance 0. makeFilter builds each filter; cutoffSeenAtSample and
 * echoDelaySamples turn those samples back into a cutoff or a delay.
 */
#include "dsp/GroupFilter.h"

#include "GroupFilterTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <string>

using namespace GroupFilterTestSupport;

namespace
{
constexpr double sampleRate = 48000.0;

// The rate argument lets the 44.1 kHz cases prepare at their own rate; prepare, reset, setType is
// the order every test uses.
GroupFilter makeFilter (int type, double rate = sampleRate)
{
    GroupFilter filter;
    filter.prepare (rate);
    filter.reset();
    filter.setType (type);
    return filter;
}

// A fixed seed makes the noise repeatable, so two filters fed copies can be compared sample for
// sample with EXPECT_EQ.
std::vector<float> noise (size_t length, unsigned seed = 1)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> samples (length);
    for (auto& sample : samples)
        sample = distribution (generator);
    return samples;
}

// Phase is ignored; the tolerance is 1e-3 absolute plus 1 % of the expected magnitude.
void expectMagnitudeNear (Complex measured, Complex expected, const std::string& where)
{
    const auto expectedMagnitude = std::abs (expected);
    EXPECT_NEAR (std::abs (measured), expectedMagnitude, 1.0e-3 + 0.01 * expectedMagnitude) << where;
}

// The cutoff the state-variable core ran with at sample k of a block that moved the settings away
// from (startCutoffHz, resonance 0): from silence, an impulse at k leaves exactly the coefficient
// 2 sin(pi fc / rate) in the band output.
double cutoffSeenAtSample (int type, float startCutoffHz, float cutoffHz, float resonance, int k)
{
    auto filter = makeFilter (type);
    std::vector<float> settle (256, 0.0f);
    // 256 silent samples at the start cutoff and resonance 0 leave the state at zero, so the next
    // block counts as a move away from those settings.
    filter.process (settle.data(), (int) settle.size(), startCutoffHz, 0.0f);

    std::vector<float> block ((size_t) k + 1, 0.0f);
    block[(size_t) k] = 1.0f;
    filter.process (block.data(), (int) block.size(), cutoffHz, resonance);
    // Inverts 2 sin(pi fc / rate): a band value of about 0.1308 maps back to 1000 Hz at 48 kHz.
    return std::asin (block[(size_t) k] / 2.0) * sampleRate / pi;
}

// Skips index 0, which holds the dry impulse. The first later nonzero sample n is refined by how
// the echo splits with n + 1: equal halves at 47 and 48 give 47.5, a clean echo at 48 gives 48.0.
// Returns 0 when there is no echo.
double echoDelaySamples (const std::vector<float>& impulseResponse)
{
    for (size_t n = 1; n + 1 < impulseResponse.size(); ++n)
        if (impulseResponse[n] != 0.0f)
            return (double) n + impulseResponse[n + 1] / (double) (impulseResponse[n] + impulseResponse[n + 1]);
    return 0.0;
}
} // namespace

TEST (GroupFilter, StateVariableKindsMatchTheirDesign)
{
    struct Case
    {
        int type;
        float cutoffHz;
        float resonance;
    };

    const Case cases[] {
        { GroupFilterType::lowPass, 1000.0f, 0.0f },
        { GroupFilterType::lowPass, 3000.0f, 1.0f },
        { GroupFilterType::highPass, 1000.0f, 0.0f },
        { GroupFilterType::highPass, 250.0f, 0.7f },
        { GroupFilterType::bandPass, 2000.0f, 0.5f },
        { GroupFilterType::notch, 1000.0f, 0.3f },
        { GroupFilterType::notch, 5000.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        auto filter = makeFilter (c.type);
        const auto response = settledImpulseResponse (filter, c.cutoffHz, c.resonance);
        const auto f = stateVariableCoefficient (c.cutoffHz, sampleRate);
        const auto q = stateVariableDamping (c.resonance);

        // Probes at half, equal and double the cutoff; the 250 Hz case probes 125, 250 and 500 Hz.
        for (const auto probeHz : { c.cutoffHz * 0.5, (double) c.cutoffHz, c.cutoffHz * 2.0 })
        {
            const StateVariableModel model (f, q, unitDelay (probeHz, sampleRate));
            // Any type other than low-, high- or band-pass falls through to the notch model.
            const auto expected = c.type == GroupFilterType::lowPass    ? model.low
                                  : c.type == GroupFilterType::highPass ? model.high
                                  : c.type == GroupFilterType::bandPass ? model.band
                                                                        : model.notch;
            expectMagnitudeNear (responseAt (response, probeHz, sampleRate),
                                 expected,
                                 "type " + std::to_string (c.type) + " cutoff " + std::to_string (c.cutoffHz) + " probe " + std::to_string (probeHz));
        }
    }
}

TEST (GroupFilter, ResonanceSetsTheGainAtCutoffFromUnityToTwentyTimes)
{
    // Damping 1 at resonance 0 and 0.05 at resonance 1: the low- and band-pass peak at cutoff is 1/damping.
    struct Case
    {
        int type;
        float resonance;
        double probeRatio;
        double expectedDb;
    };

    // 26.02 dB is 20 log10(20), the 1 / 0.05 peak. -11.14 dB is 1 / sqrt(13), and at ratio 4 the
    // gain is 1 / sqrt(15^2 + 16) = 1 / sqrt(241), or -23.82 dB. The high-pass at ratio 0.5
    // mirrors the low-pass at 2.
    const Case cases[] {
        { GroupFilterType::lowPass, 0.0f, 1.0, 0.0 },
        { GroupFilterType::lowPass, 1.0f, 1.0, 26.02 },
        { GroupFilterType::lowPass, 0.0f, 2.0, -11.14 }, // second order: 1 / sqrt(9 + 4)
        { GroupFilterType::lowPass, 0.0f, 4.0, -23.82 },
        { GroupFilterType::highPass, 0.0f, 1.0, 0.0 },
        { GroupFilterType::highPass, 0.0f, 0.5, -11.14 },
        { GroupFilterType::bandPass, 0.0f, 1.0, 0.0 },
        { GroupFilterType::bandPass, 1.0f, 1.0, 26.02 },
    };

    constexpr float cutoffHz = 500.0f; // far below Nyquist, where the digital filter follows its analogue model

    for (const auto& c : cases)
    {
        auto filter = makeFilter (c.type);
        const auto response = settledImpulseResponse (filter, cutoffHz, c.resonance);
        const auto measuredDb = decibels (std::abs (responseAt (response, cutoffHz * c.probeRatio, sampleRate)));
        EXPECT_NEAR (measuredDb, c.expectedDb, 0.5) << "type " << c.type << " resonance " << c.resonance << " probe x" << c.probeRatio;
    }

    // At zero resonance the notch must fall below -40 dB at cutoff and be flat within 0.5 dB at
    // 4000 Hz, three octaves up.
    auto notch = makeFilter (GroupFilterType::notch);
    const auto response = settledImpulseResponse (notch, cutoffHz, 0.0f);
    EXPECT_LT (decibels (std::abs (responseAt (response, cutoffHz, sampleRate))), -40.0);
    EXPECT_NEAR (decibels (std::abs (responseAt (response, cutoffHz * 8.0, sampleRate))), 0.0, 0.5);
}

TEST (GroupFilter, AllPassPhaserFormantsAndCombMatchTheirDesign)
{
    static constexpr double vowels[5][5] {
        { 800, 1200, 2500, 3500, 4500 },
        { 400, 2200, 2600, 3200, 4500 },
        { 280, 2250, 2900, 3300, 4500 },
        { 450, 800, 2830, 3500, 4500 },
        { 325, 700, 2530, 3500, 4500 },
    };

    using Model = std::function<Complex (double cutoffHz, double resonance, double probeHz, double rate)>;

    // The lambda captures the vowel index and scales the centres by cutoff / 1000, so at 1000 Hz
    // they are exactly the table values.
    auto formant = [] (int vowel)
    {
        return Model ([vowel] (double cutoffHz, double resonance, double probeHz, double rate)
                      { return formantModel (vowels[vowel], cutoffHz / 1000.0, resonance, probeHz, rate); });
    };

    struct Case
    {
        int type;
        float cutoffHz;
        float resonance;
        double rate;
        Model model;
        std::vector<double> probesHz;
    };

    // Formant A and comb also run at 44.1 kHz, so the designs must follow the prepared rate. The
    // middle formant probes (1300, 1260, 620, 510 Hz) sit roughly between the first two formants,
    // where the response dips.
    const std::vector<Case> cases {
        { GroupFilterType::allPass, 1000.0f, 0.5f, 48000.0, allPassModel, { 500.0, 1000.0, 2000.0 } },
        { GroupFilterType::allPass, 4000.0f, 1.0f, 48000.0, allPassModel, { 2000.0, 4000.0, 8000.0 } },
        { GroupFilterType::phaser, 1000.0f, 0.5f, 48000.0, phaserModel, { 500.0, 1000.0, 2000.0, 5000.0 } },
        { GroupFilterType::phaser, 300.0f, 0.9f, 48000.0, phaserModel, { 150.0, 300.0, 600.0, 3000.0 } },
        { GroupFilterType::formantA, 1000.0f, 1.0f, 48000.0, formant (0), { 800.0, 1000.0, 1200.0, 2500.0 } },
        { GroupFilterType::formantE, 1000.0f, 1.0f, 48000.0, formant (1), { 400.0, 1300.0, 2200.0 } },
        { GroupFilterType::formantI, 1000.0f, 1.0f, 48000.0, formant (2), { 280.0, 1260.0, 2250.0 } },
        { GroupFilterType::formantO, 1000.0f, 1.0f, 48000.0, formant (3), { 450.0, 620.0, 800.0 } },
        { GroupFilterType::formantU, 1000.0f, 1.0f, 48000.0, formant (4), { 325.0, 510.0, 700.0 } },
        { GroupFilterType::formantA, 1000.0f, 0.4f, 44100.0, formant (0), { 800.0, 1200.0, 4500.0 } },
        { GroupFilterType::comb, 1000.0f, 1.0f, 48000.0, combModel, { 1000.0, 1500.0, 3000.0, 3250.0 } },
        { GroupFilterType::comb, 1000.0f, 0.6f, 44100.0, combModel, { 1000.0, 1500.0, 2205.0 } },
    };

    for (const auto& c : cases)
    {
        auto filter = makeFilter (c.type, c.rate);
        const auto response = settledImpulseResponse (filter, c.cutoffHz, c.resonance);

        for (const auto probeHz : c.probesHz)
            expectMagnitudeNear (responseAt (response, probeHz, c.rate),
                                 c.model (c.cutoffHz, c.resonance, probeHz, c.rate),
                                 "type " + std::to_string (c.type) + " probe " + std::to_string (probeHz) + " at " + std::to_string (c.rate));
    }
}

TEST (GroupFilter, AllPassAtHalfResonanceCancelsAtCutoffAndPassesElsewhere)
{
    // Half wet: the all-pass is -1 at its cutoff, so wet and dry cancel there.
    auto filter = makeFilter (GroupFilterType::allPass);
    // At 2000 Hz and half resonance, 100 Hz and 20000 Hz must both stay within 0.5 dB of unity.
    const auto response = settledImpulseResponse (filter, 2000.0f, 0.5f);
    EXPECT_LT (decibels (std::abs (responseAt (response, 2000.0, sampleRate))), -40.0);
    EXPECT_GT (decibels (std::abs (responseAt (response, 100.0, sampleRate))), -0.5);
    EXPECT_GT (decibels (std::abs (responseAt (response, 20000.0, sampleRate))), -0.5);
}

TEST (GroupFilter, FormantPeaksSitAtTheVowelCentresScaledByCutoff)
{
    struct Case
    {
        int type;
        double firstFormantHz;
    };

    const Case cases[] {
        { GroupFilterType::formantA, 800.0 },
        { GroupFilterType::formantE, 400.0 },
        { GroupFilterType::formantI, 280.0 },
        { GroupFilterType::formantO, 450.0 },
        { GroupFilterType::formantU, 325.0 },
    };

    for (const auto& c : cases)
    {
        for (const auto cutoffHz : { 1000.0f, 1500.0f })
        {
            auto filter = makeFilter (c.type);
            const auto response = settledImpulseResponse (filter, cutoffHz, 1.0f);
            // The vowel centre moves with the cutoff: vowel O at 1500 Hz puts its first formant at
            // 675 Hz.
            const auto centreHz = c.firstFormantHz * cutoffHz / 1000.0;
            const auto atCentre = std::abs (responseAt (response, centreHz, sampleRate));

            // More than 12 dB at the centre, and above the points 7 % either side, proves a real
            // local peak and not just a slope.
            EXPECT_GT (decibels (atCentre), 12.0) << "type " << c.type;
            EXPECT_GT (atCentre, std::abs (responseAt (response, centreHz * 0.93, sampleRate))) << "type " << c.type;
            EXPECT_GT (atCentre, std::abs (responseAt (response, centreHz * 1.07, sampleRate))) << "type " << c.type;
        }
    }
}

TEST (GroupFilter, KindsWithAWetMixAreExactlyDryAtZeroResonance)
{
    for (const auto type : { GroupFilterType::allPass,
                             GroupFilterType::phaser,
                             GroupFilterType::comb,
                             GroupFilterType::formantA,
                             GroupFilterType::formantE,
                             GroupFilterType::formantI,
                             GroupFilterType::formantO,
                             GroupFilterType::formantU })
    {
        auto filter = makeFilter (type);
        const auto input = noise (4096);
        auto output = input;
        renderInBlocks (filter, output, 1000.0f, 0.0f);
        // Exact equality, not a tolerance: zero resonance must leave the input untouched.
        EXPECT_EQ (output, input) << "type " << type;
    }
}

TEST (GroupFilter, CutoffAndResonanceAreLimitedToTheirRanges)
{
    struct Case
    {
        float cutoffHz, resonance;
        float limitedCutoffHz, limitedResonance;
    };

    // Each pair is a request and its limit: 5 Hz to 20, 30000 Hz to 20000, resonance 1.5 to 1 and
    // -0.5 to 0.
    const Case cases[] {
        { 5.0f, 0.5f, 20.0f, 0.5f },
        { 30000.0f, 0.5f, 20000.0f, 0.5f },
        { 1000.0f, 1.5f, 1000.0f, 1.0f },
        { 1000.0f, -0.5f, 1000.0f, 0.0f },
    };

    for (const auto type : { GroupFilterType::lowPass, GroupFilterType::allPass, GroupFilterType::phaser })
    {
        for (const auto& c : cases)
        {
            auto outOfRange = makeFilter (type);
            auto inRange = makeFilter (type);
            auto a = noise (2048);
            auto b = a;
            renderInBlocks (outOfRange, a, c.cutoffHz, c.resonance);
            renderInBlocks (inRange, b, c.limitedCutoffHz, c.limitedResonance);
            // Identical output shows the out-of-range request behaves exactly as its limit.
            EXPECT_EQ (a, b) << "type " << type << " cutoff " << c.cutoffHz << " resonance " << c.resonance;
        }
    }
}

TEST (GroupFilter, CutoffGlidesLinearlyToItsTargetOver64Samples)
{
    // From 1000 Hz (the state after reset) to 4000 Hz: sample k runs at 1000 + 3000 k / 64.
    for (const auto k : { 0, 1, 16, 32, 48, 63, 64, 65, 100 })
    {
        // For example k = 16 gives 1000 + 750 = 1750 Hz; from sample 64 on, the target 4000 Hz is
        // reached.
        const auto expectedHz = k < 64 ? 1000.0 + 3000.0 * k / 64.0 : 4000.0;
        // Resonance stays 0 in both blocks, so only the cutoff moves.
        EXPECT_NEAR (cutoffSeenAtSample (GroupFilterType::bandPass, 1000.0f, 4000.0f, 0.0f, k), expectedHz, 1.0) << "sample " << k;
    }
}

TEST (GroupFilter, ResonanceGlidesLinearlyToItsTargetOver64Samples)
{
    // From silence, an impulse at k gives notch = -damping(k + 1) * f one sample later.
    constexpr float cutoffHz = 1000.0f;
    const auto f = stateVariableCoefficient (cutoffHz, sampleRate);

    for (const auto k : { 0, 20, 40, 62, 63, 80 })
    {
        // A fresh filter starts the resonance glide from 0 and goes towards the requested 1.
        auto filter = makeFilter (GroupFilterType::notch);
        std::vector<float> block ((size_t) k + 2, 0.0f);
        block[(size_t) k] = 1.0f;
        filter.process (block.data(), (int) block.size(), cutoffHz, 1.0f);

        // Reads the notch sample one after the impulse and divides by -f to recover the damping in
        // use then.
        const auto damping = -block[(size_t) k + 1] / f;
        // Position (k + 1) / 64: k = 40 gives 41 / 64, about 0.64 resonance; from k = 63 on, the
        // full target.
        const auto glidePosition = k + 1 < 64 ? (k + 1) / 64.0 : 1.0;
        EXPECT_NEAR (damping, stateVariableDamping (glidePosition), 1.0e-4) << "sample " << k + 1;
    }
}

TEST (GroupFilter, OnlyChangesAboveTheThresholdsStartAGlide)
{
    struct Case
    {
        float cutoffHz;
        float resonance;
        bool glides;
    };

    // Near the threshold on either side: cutoff changes of 0.4 % do not glide and 0.6 % do. A
    // 0.0005 resonance change does not glide, while 0.002 does even alongside a 0.3 % cutoff
    // change.
    const Case cases[] {
        { 1004.0f, 0.0f, false }, // 0.4 % of the cutoff
        { 1006.0f, 0.0f, true }, // 0.6 %
        { 996.0f, 0.0f, false },
        { 1000.0f, 0.0005f, false },
        { 1003.0f, 0.002f, true }, // the resonance change alone starts it
    };

    for (const auto& c : cases)
    {
        const auto firstSampleHz = cutoffSeenAtSample (GroupFilterType::bandPass, 1000.0f, c.cutoffHz, c.resonance, 0);
        // A gliding case still runs at the old 1000 Hz on sample 0; a non-gliding one jumps to the
        // new cutoff, such as 1004 Hz, within 0.2 Hz.
        EXPECT_NEAR (firstSampleHz, c.glides ? 1000.0 : c.cutoffHz, 0.2) << "cutoff " << c.cutoffHz << " resonance " << c.resonance;
    }
}

TEST (GroupFilter, FormantScaleGlidesOver128Samples)
{
    // Settled on vowel A at 1000 Hz and full resonance, then moved to 2000 Hz (scale 1 to 2). From
    // silence an impulse at k gives 1 + 0.5 * sum of gain * coefficient of each formant at sample k.
    static constexpr double vowelA[5] { 800, 1200, 2500, 3500, 4500 };
    // Relative weight of each formant in the sum, in the same order as vowelA.
    static constexpr double gain[5] { 1.0, 0.7, 0.4, 0.2, 0.1 };

    auto expectedAt = [] (double scale)
    {
        double sum = 0.0;
        for (int j = 0; j < 5; ++j)
            sum += gain[j] * std::min (1.0, stateVariableCoefficient (scale * vowelA[j], sampleRate));
        return 1.0 + 0.5 * sum;
    };

    for (const auto k : { 0, 32, 64, 100, 127, 128, 200 })
    {
        auto filter = makeFilter (GroupFilterType::formantA);
        std::vector<float> settle (256, 0.0f);
        // Settles at 1000 Hz and full resonance so that only the formant scale moves in the next
        // block.
        filter.process (settle.data(), (int) settle.size(), 1000.0f, 1.0f);

        std::vector<float> block ((size_t) k + 1, 0.0f);
        block[(size_t) k] = 1.0f;
        filter.process (block.data(), (int) block.size(), 2000.0f, 1.0f);

        // Scale moves from 1 to 2 over 128 samples; k = 64 gives 1.5.
        const auto scale = k < 128 ? 1.0 + k / 128.0 : 2.0;
        EXPECT_NEAR (block[(size_t) k], expectedAt (scale), 1.0e-4) << "sample " << k;
    }
}

TEST (GroupFilter, CombRetunesToFollowTheCutoff)
{
    struct Case
    {
        float newCutoffHz;
        double expectedDelaySamples;
    };

    // A retune takes the smoothed cutoff, so the new delay lands within 5 % of rate / cutoff.
    const Case cases[] {
        { 600.0f, 80.0 },
        { 2000.0f, 24.0 },
        { 250.0f, 192.0 },
    };

    for (const auto& c : cases)
    {
        auto filter = makeFilter (GroupFilterType::comb);
        // At 1000 Hz the echo sits at exactly 48 samples, with nothing spilling into sample 49.
        EXPECT_DOUBLE_EQ (echoDelaySamples (settledImpulseResponse (filter, 1000.0f, 1.0f)), 48.0);

        // The same filter, still holding its 1000 Hz tuning, is moved to the new cutoff.
        const auto delay = echoDelaySamples (settledImpulseResponse (filter, c.newCutoffHz, 1.0f, 48000));
        EXPECT_NEAR (delay, c.expectedDelaySamples, 0.05 * c.expectedDelaySamples) << "cutoff " << c.newCutoffHz;
    }
}

TEST (GroupFilter, CombSettlesOnTheRequestedDelayWithAFullEchoAfterAnyMove)
{
    // Moves of any size end on the requested delay; a tap left detuned would damp its echo away.
    for (const auto newCutoffHz : { 1030.0f, 970.0f, 1060.0f, 940.0f, 600.0f, 100.0f })
    {
        auto filter = makeFilter (GroupFilterType::comb);
        settledImpulseResponse (filter, 1000.0f, 1.0f);

        const auto response = settledImpulseResponse (filter, newCutoffHz, 1.0f, 48000);
        // For example 48000 / 970 is about 49.5 samples, and 100 Hz needs 480.
        const auto expectedDelay = sampleRate / newCutoffHz;
        const auto delay = echoDelaySamples (response);
        EXPECT_NEAR (delay, expectedDelay, 0.5) << "cutoff " << newCutoffHz;

        // The echo can split over two samples, and the cast takes the lower of the pair, so both
        // are summed.
        const auto echo = response[(size_t) delay] + response[(size_t) delay + 1];
        EXPECT_GT (echo, 0.75f) << "cutoff " << newCutoffHz; // full feedback 0.85, detune damping at most 10 %
    }
}

TEST (GroupFilter, CombKeepsItsTapWhileTheCutoffGlidesWithinFivePercent)
{
    // Right after a small move the cutoff is still gliding: the running tap stays as it was.
    auto filter = makeFilter (GroupFilterType::comb);
    settledImpulseResponse (filter, 1000.0f, 1.0f);
    const auto response = settledImpulseResponse (filter, 1030.0f, 1.0f, 200, 100);
    // Still exactly 48 samples: the small move did not replace the running tap.
    EXPECT_DOUBLE_EQ (echoDelaySamples (response), 48.0);
}

TEST (GroupFilter, CombCrossfadesToTheRetunedDelayOver512Samples)
{
    // The first retune after reset (resonance 0 to 1) fades the new tap in with a quarter sine over
    // 512 samples while the feedback smoother rises towards 0.85. An impulse at k echoes 48 samples
    // later with the fade gain and the smoothed feedback of that sample.
    for (const auto k : { 0, 128, 256, 400, 500 })
    {
        auto filter = makeFilter (GroupFilterType::comb);
        std::vector<float> block ((size_t) k + 49, 0.0f);
        block[(size_t) k] = 1.0f;
        filter.process (block.data(), (int) block.size(), 1000.0f, 1.0f);

        const auto echoSample = k + 48;
        // For an impulse at 128 the echo lands on 176, with gain sin(176 / 512 x pi / 2).
        const auto fadeGain = echoSample < 512 ? std::sin (echoSample / 512.0 * pi / 2.0) : 1.0;
        // A one-pole rise towards 0.85 by a factor of 0.999 per sample; the echo of an impulse at
        // 0 gets about 0.85 x (1 - 0.999^49), roughly 0.0407.
        const auto smoothedFeedback = 0.85 * (1.0 - std::pow (0.999, echoSample + 1));
        EXPECT_NEAR (block[(size_t) echoSample], fadeGain * smoothedFeedback, 1.0e-4) << "impulse at " << k;
    }
}

TEST (GroupFilter, NonFiniteSettingsKeepThePreviousOnes)
{
    for (const auto type : { GroupFilterType::lowPass, GroupFilterType::formantO, GroupFilterType::comb, GroupFilterType::phaser, GroupFilterType::allPass })
    {
        auto withBadSettings = makeFilter (type);
        auto reference = makeFilter (type);
        auto a = noise (1024, 7);
        auto b = a;

        // Both filters run the first 512 samples at 3000 Hz and 0.7, so their states match before
        // the bad settings arrive.
        withBadSettings.process (a.data(), 512, 3000.0f, 0.7f);
        reference.process (b.data(), 512, 3000.0f, 0.7f);
        // NaN cutoff and infinite resonance on the second half; matching the reference proves the
        // filter kept 3000 Hz and 0.7.
        withBadSettings.process (a.data() + 512, 512, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
        reference.process (b.data() + 512, 512, 3000.0f, 0.7f);

        EXPECT_EQ (a, b) << "type " << type;
    }
}
