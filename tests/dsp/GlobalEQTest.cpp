/*
 * Tests an equaliser with low, mid and high bands, each of which can run before the distortion
 * (processPre), after it (processPost), or split between the two by a share per band. Helpers
 * build a prepared, enabled EQ, render cosines or seeded noise through it in 512-sample blocks,
 * and measure the gain at one frequency with a least-squares fit over the settled tail. Measured
 * gains in decibels are compared with the band settings, and outputs are compared sample for
 * sample wherever the sound must not change. Further tests cover stability, parameter ranges,
 * channel limits and recovery from non-finite input, and require the fused pre/post pass to match
 * the band-by-band processBand path bit for bit.
 */
#include "dsp/GlobalEQ.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace
{
constexpr double testSampleRate = 48000.0;
// Block size given to prepare. No loop in this file passes the EQ a longer block, and a buffer
// that is not a multiple of it ends in a shorter block.
constexpr int testBlockSize = 512;
constexpr double pi = juce::MathConstants<double>::pi;

// Selects which chain points render calls. With both, each block goes through the pre point and
// its result then goes through the post point.
enum class Position
{
    pre,
    post,
    both
};

// Band 0 sets the low controls and 1 the mid ones. Any other index, 2 included, falls to the high
// controls through default. Gain, frequency and Q are always set together.
void setBand (GlobalEQ& eq, int band, float gainDb, float freqHz, float q)
{
    switch (band)
    {
        case 0:
            eq.setLowGain (gainDb);
            eq.setLowFreq (freqHz);
            eq.setLowQ (q);
            break;
        case 1:
            eq.setMidGain (gainDb);
            eq.setMidFreq (freqHz);
            eq.setMidQ (q);
            break;
        default:
            eq.setHighGain (gainDb);
            eq.setHighFreq (freqHz);
            eq.setHighQ (q);
            break;
    }
}

// Prepares at the test block size and then enables. The EQ is returned by value, so each test owns
// a separate EQ with its own filter state. Tests that need another order of prepare, setters and
// setEnabled build the EQ by hand.
GlobalEQ makeEq (double sampleRate)
{
    GlobalEQ eq;
    eq.prepare (sampleRate, testBlockSize);
    eq.setEnabled (true);
    return eq;
}

// Runs the buffer through the EQ block by block, at the chain points the position names.
void render (GlobalEQ& eq, juce::AudioBuffer<float>& buffer, Position position, float prePost)
{
    for (int start = 0; start < buffer.getNumSamples(); start += testBlockSize)
    {
        const int length = std::min (testBlockSize, buffer.getNumSamples() - start);
        // The block borrows the buffer's channel pointers at offset start, so processing writes
        // straight into buffer. For 48000 samples this gives 93 full blocks and a last one of
        // 48000 - 93 × 512 = 384.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        // The same prePost value goes to all three bands.
        if (position != Position::post)
            eq.processPre (block, prePost, prePost, prePost);
        if (position != Position::pre)
            eq.processPost (block, prePost, prePost, prePost);
    }
}

// Every channel gets the same 0.25-amplitude cosine with zero phase at sample 0, the index
// amplitudeAt also counts from. At +12 dB its peak reaches about 0.25 × 3.98 ≈ 1.0.
juce::AudioBuffer<float> makeCosine (int numChannels, int numSamples, double omega)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, (float) (0.25 * std::cos (omega * i)));
    return buffer;
}

juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, unsigned seed)
{
    // A fixed seed makes the noise identical on every call, so two renders from one seed can be
    // compared sample for sample. Channels take successive draws and so differ from each other.
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-0.5f, 0.5f);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, distribution (generator));
    return buffer;
}

// Least-squares amplitude of a sinusoid of the given angular frequency over the last samples.
double amplitudeAt (const juce::AudioBuffer<float>& buffer, int channel, double omega, int length)
{
    // Only the last length samples are fitted, which keeps the filter's start-up transient out of
    // the measurement.
    const int start = buffer.getNumSamples() - length;
    // At DC and at Nyquist, sin(omega × i) is zero or negligible for every i, so ss and the
    // determinant vanish and only the cosine term can be fitted. At Nyquist, cos(pi × i)
    // alternates between +1 and -1.
    const bool realOnly = omega < 1.0e-9 || std::abs (omega - pi) < 1.0e-9;
    double cc = 0, cs = 0, ss = 0, xc = 0, xs = 0;

    for (int i = start; i < buffer.getNumSamples(); ++i)
    {
        const double c = std::cos (omega * i), s = std::sin (omega * i), x = buffer.getSample (channel, i);
        cc += c * c;
        cs += c * s;
        ss += s * s;
        xc += x * c;
        xs += x * s;
    }

    // Single-term least squares. At DC, cc equals length and xc is the sum of the samples, so the
    // result is the magnitude of their mean.
    if (realOnly)
        return std::abs (xc / cc);

    // Solves the 2×2 normal equations for x ≈ a·cos + b·sin by Cramer's rule. The amplitude
    // sqrt(a² + b²) does not depend on the phase shift the filter adds.
    const double determinant = cc * ss - cs * cs;
    const double a = (xc * ss - xs * cs) / determinant;
    const double b = (xs * cc - xc * cs) / determinant;
    return std::sqrt (a * a + b * b);
}

// Measures channel 0 of a one-second stereo cosine, fitting the last 16384 samples and dividing by
// the input amplitude 0.25. A zero amplitude maps to the -300 dB floor instead of minus infinity.
double gainDbAt (GlobalEQ& eq, double omega, Position position, float prePost)
{
    auto buffer = makeCosine (2, 48000, omega);
    render (eq, buffer, position, prePost);
    return juce::Decibels::gainToDecibels (amplitudeAt (buffer, 0, omega, 16384) / 0.25, -300.0);
}

// Converts hertz to radians per sample: 1000 Hz at 48 kHz gives 2π × 1000 / 48000 ≈ 0.1309.
double omegaOf (double freqHz, double sampleRate = testSampleRate) { return 2.0 * pi * freqHz / sampleRate; }

// Largest absolute difference on one channel over a's length, so b must have at least as many
// samples. Tests demand 0 for an untouched signal and a small limit for a near match.
double maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    double largest = 0.0;
    for (int i = 0; i < a.getNumSamples(); ++i)
        largest = std::max (largest, (double) std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return largest;
}

// Where each band's response is real and equals its full gain: the shelves on their plateau (DC for
// the low shelf, Nyquist for the high shelf), the peak at its centre.
struct BandProbe
{
    // Index passed to setBand: 0 low, 1 mid, 2 high.
    int band;
    float freqHz;
    // Angular frequency, in radians per sample, at which gainDbAt measures.
    double probeOmega;
};

// Low shelf at 200 Hz measured at DC, peak at 1000 Hz measured at its centre, and high shelf at
// 5000 Hz measured at Nyquist (π). The probes at 0 and π take the real-only branch of amplitudeAt.
const BandProbe bandProbes[] = {
    { 0, 200.0f, 0.0 },
    { 1, 1000.0f, omegaOf (1000.0) },
    { 2, 5000.0f, pi },
};
} // namespace

// Each probe band runs at +9 and -6 dB, first fully at the pre point with share 0, then fully at
// the post point with share 1. The active point must give the set gain within 0.05 dB. An EQ
// rendered only at the opposite point must leave noise unchanged bit for bit.
TEST (GlobalEQ, EachBandReachesItsGainFullyBeforeOrFullyAfterTheDistortion)
{
    for (const auto& probe : bandProbes)
        for (float gainDb : { 9.0f, -6.0f })
            for (auto [position, prePost, idlePosition] : { std::tuple { Position::pre, 0.0f, Position::post },
                                                            std::tuple { Position::post, 1.0f, Position::pre } })
            {
                SCOPED_TRACE ("band " + std::to_string (probe.band) + " gain " + std::to_string (gainDb) + " prePost " + std::to_string (prePost));

                auto eq = makeEq (testSampleRate);
                setBand (eq, probe.band, gainDb, probe.freqHz, 1.5f);
                EXPECT_NEAR (gainDbAt (eq, probe.probeOmega, position, prePost), gainDb, 0.05);

                // The other point skips the band entirely.
                auto idle = makeEq (testSampleRate);
                setBand (idle, probe.band, gainDb, probe.freqHz, 1.5f);
                auto input = makeNoise (2, 4096, 7);
                auto output = input;
                render (idle, output, idlePosition, prePost);
                // Exact zero: skipping the band must not even round the samples.
                EXPECT_EQ (maxDifference (input, output, 0), 0.0);
            }
}

// A shelf at its corner frequency must give half its decibel gain within 0.05 dB, so +12 dB
// becomes +6 dB and -8 dB becomes -4 dB. The corner is 300 Hz for the low shelf and 4000 Hz for
// the high one.
TEST (GlobalEQ, ShelvesGiveHalfTheirGainAtTheirCornerFrequency)
{
    for (int band : { 0, 2 })
        for (float gainDb : { 12.0f, -8.0f })
        {
            SCOPED_TRACE ("band " + std::to_string (band) + " gain " + std::to_string (gainDb));
            const float cornerHz = band == 0 ? 300.0f : 4000.0f;
            auto eq = makeEq (testSampleRate);
            setBand (eq, band, gainDb, cornerHz, 0.707f);
            EXPECT_NEAR (gainDbAt (eq, omegaOf (cornerHz), Position::pre, 0.0f), gainDb * 0.5, 0.05);
        }
}

TEST (GlobalEQ, HalfSharesBlendTheBandHalfWetAtBothPoints)
{
    const float gainDb = 9.0f;
    const double fullGain = std::pow (10.0, gainDb / 20.0);
    // A half share mixes processed and unprocessed signal in linear gain: 10^(9/20) ≈ 2.818, so
    // 0.5 × 2.818 + 0.5 ≈ 1.659, about +4.40 dB. With both points at share 0.5 the blend applies
    // twice: 1.659² ≈ 2.752, about +8.79 dB.
    const double halfWetGain = 0.5 * fullGain + 0.5;

    for (const auto& probe : bandProbes)
        for (auto [position, expectedGain] : { std::pair { Position::pre, halfWetGain },
                                               std::pair { Position::post, halfWetGain },
                                               std::pair { Position::both, halfWetGain * halfWetGain } })
        {
            SCOPED_TRACE ("band " + std::to_string (probe.band) + " position " + std::to_string ((int) position));
            auto eq = makeEq (testSampleRate);
            setBand (eq, probe.band, gainDb, probe.freqHz, 1.5f);
            EXPECT_NEAR (gainDbAt (eq, probe.probeOmega, position, 0.5f), juce::Decibels::gainToDecibels (expectedGain), 0.05);
        }
}

// Every band is set to +12 dB at Q 10, with the mid and high frequencies high against Nyquist at
// 22050 and 8000 Hz. The two-second impulse response must stay finite and peak below 100. Its last
// quarter must hold less than 1e-9 of the total energy.
TEST (GlobalEQ, StaysStableAtLowSampleRatesWithEveryBandAtItsMaximum)
{
    for (double sampleRate : { 22050.0, 8000.0 })
    {
        SCOPED_TRACE ("sample rate " + std::to_string (sampleRate));
        auto eq = makeEq (sampleRate);
        setBand (eq, 0, 12.0f, 500.0f, 10.0f);
        setBand (eq, 1, 12.0f, 8000.0f, 10.0f);
        setBand (eq, 2, 12.0f, 20000.0f, 10.0f);

        // Two seconds at the given rate: 44100 samples at 22050 Hz, 16000 at 8000 Hz.
        const int numSamples = (int) sampleRate * 2;
        juce::AudioBuffer<float> impulse (2, numSamples);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 0, 1.0f);

        // Both chain points run every band fully.
        for (int start = 0; start < numSamples; start += testBlockSize)
        {
            juce::AudioBuffer<float> block (impulse.getArrayOfWritePointers(), 2, start, std::min (testBlockSize, numSamples - start));
            // Share 0 at the pre point and share 1 at the post point run each band in full at both
            // points, so the impulse passes every band twice.
            eq.processPre (block, 0.0f, 0.0f, 0.0f);
            eq.processPost (block, 1.0f, 1.0f, 1.0f);
        }

        float peak = 0.0f;
        double totalEnergy = 0.0, tailEnergy = 0.0;
        bool allFinite = true;
        for (int i = 0; i < numSamples; ++i)
        {
            const float sample = impulse.getSample (0, i);
            allFinite = allFinite && std::isfinite (sample);
            peak = std::max (peak, std::abs (sample));
            totalEnergy += (double) sample * sample;
            // The tail is the last quarter, for example from sample 33075 of 44100 at 22050 Hz.
            if (i >= numSamples * 3 / 4)
                tailEnergy += (double) sample * sample;
        }

        EXPECT_TRUE (allFinite);
        EXPECT_LT (peak, 100.0f);
        EXPECT_LT (tailEnergy, totalEnergy * 1.0e-9) << "the impulse response does not die away";
    }
}

// At 22050 Hz a high shelf set to 20000 Hz, above Nyquist, must still give its full +12 dB at
// Nyquist. It must also leave 200 Hz at 0 dB, both within 0.05 dB.
TEST (GlobalEQ, HighShelfStillLiftsTheTopBelowFortyKilohertz)
{
    const double sampleRate = 22050.0;
    auto eq = makeEq (sampleRate);
    setBand (eq, 2, 12.0f, 20000.0f, 0.707f);
    EXPECT_NEAR (gainDbAt (eq, pi, Position::pre, 0.0f), 12.0, 0.05);
    EXPECT_NEAR (gainDbAt (eq, omegaOf (200.0, sampleRate), Position::pre, 0.0f), 0.0, 0.05);
}

// Each case renders noise through two EQs with the same base settings, one given the change and
// one the reference, and compares channel 0. The cases put the low-frequency upper limit at 500
// Hz, the mid gain limit at 12 dB and the high-Q lower limit at 0.1. A 0.4 Hz move must be ignored
// while 0.6 Hz is heard, and a 0.005 dB gain move and a NaN gain must both be ignored.
TEST (GlobalEQ, SettersKeepToTheirRangesAndIgnoreTinyMoves)
{
    struct Case
    {
        const char* what;
        // Applied after the base settings.
        std::function<void (GlobalEQ&)> change;
        // Applied instead of change. An empty reference keeps the base settings.
        std::function<void (GlobalEQ&)> reference;
        // True demands an exact match; false demands a difference above 1e-5.
        bool expectSameSound;
    };

    const Case cases[] = {
        { "low frequency above range", [] (GlobalEQ& eq)
          { eq.setLowFreq (600.0f); },
          [] (GlobalEQ& eq)
          { eq.setLowFreq (500.0f); },
          true },
        { "low frequency moved 0.4 Hz", [] (GlobalEQ& eq)
          { eq.setLowFreq (200.4f); },
          [] (GlobalEQ&) {},
          true },
        { "low frequency moved 0.6 Hz", [] (GlobalEQ& eq)
          { eq.setLowFreq (200.6f); },
          [] (GlobalEQ&) {},
          false },
        { "mid gain above range", [] (GlobalEQ& eq)
          { eq.setMidGain (30.0f); },
          [] (GlobalEQ& eq)
          { eq.setMidGain (12.0f); },
          true },
        { "mid gain moved 0.005 dB", [] (GlobalEQ& eq)
          { eq.setMidGain (6.005f); },
          [] (GlobalEQ&) {},
          true },
        { "high Q below range", [] (GlobalEQ& eq)
          { eq.setHighQ (0.01f); },
          [] (GlobalEQ& eq)
          { eq.setHighQ (0.1f); },
          true },
        { "NaN gain", [] (GlobalEQ& eq)
          { eq.setLowGain (std::numeric_limits<float>::quiet_NaN()); },
          [] (GlobalEQ&) {},
          true },
    };

    const auto input = makeNoise (2, 8192, 3);

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        // Base settings: low +12 dB at 200 Hz, mid +6 dB at 1000 Hz, high +12 dB at 5000 Hz, all
        // at Q 0.707 and fully pre. The setting then runs on top, so a change the EQ ignores gives
        // identical output.
        auto renderWith = [&] (const std::function<void (GlobalEQ&)>& setting)
        {
            auto eq = makeEq (testSampleRate);
            setBand (eq, 0, 12.0f, 200.0f, 0.707f);
            setBand (eq, 1, 6.0f, 1000.0f, 0.707f);
            setBand (eq, 2, 12.0f, 5000.0f, 0.707f);
            setting (eq);
            auto output = input;
            render (eq, output, Position::pre, 0.0f);
            return output;
        };

        const double difference = maxDifference (renderWith (testCase.change), renderWith (testCase.reference), 0);
        if (testCase.expectSameSound)
            EXPECT_EQ (difference, 0.0);
        else
            EXPECT_GT (difference, 1.0e-5);
    }
}

// Three cases in which no band may alter the signal by 1e-6 or more: the EQ disabled, a pre share
// of 1 - 0.9995 = 0.0005, and band values given before prepare instead of after.
TEST (GlobalEQ, LeavesTheSignalAloneWhereNoBandShouldRun)
{
    const auto input = makeNoise (2, 4096, 11);

    struct Case
    {
        const char* what;
        bool enabled;
        bool setBandsBeforePrepare;
        float prePost;
    };

    const Case cases[] = {
        { "disabled", false, false, 0.0f },
        { "share of 1 - 0.9995 before the distortion", true, false, 0.9995f },
        { "band values set before prepare", true, true, 0.0f },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        GlobalEQ eq;
        // The band values come before prepare, and the test expects them not to make the bands
        // run.
        if (testCase.setBandsBeforePrepare)
            for (int band = 0; band < GlobalEQ::numBands; ++band)
                setBand (eq, band, 12.0f, 1000.0f, 2.0f);

        eq.prepare (testSampleRate, testBlockSize);
        eq.setEnabled (testCase.enabled);
        if (! testCase.setBandsBeforePrepare)
            for (int band = 0; band < GlobalEQ::numBands; ++band)
                setBand (eq, band, 12.0f, 1000.0f, 2.0f);

        auto output = input;
        render (eq, output, Position::pre, testCase.prePost);
        EXPECT_LT (maxDifference (input, output, 0), 1.0e-6);
    }
}

// Mono and three-channel noise goes through a +12 dB mid band. Channels 0 and 1, where present,
// must change by more than 1e-3, and channel 2 must stay exactly as it was.
TEST (GlobalEQ, FiltersOnlyTheFirstTwoChannels)
{
    for (int numChannels : { 1, 3 })
    {
        SCOPED_TRACE (std::to_string (numChannels) + " channels");
        auto eq = makeEq (testSampleRate);
        setBand (eq, 1, 12.0f, 1000.0f, 1.0f);

        const auto input = makeNoise (numChannels, 4096, 5);
        auto output = input;
        render (eq, output, Position::pre, 0.0f);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            if (channel < 2)
                EXPECT_GT (maxDifference (input, output, channel), 1.0e-3);
            else
                EXPECT_EQ (maxDifference (input, output, channel), 0.0);
        }
    }
}

// A NaN or an infinity at sample 10 of an otherwise silent block goes through a +12 dB, Q 4 mid
// band. The 2048 samples of 1000 Hz cosine that follow must all be finite and peak above 0.3, more
// than the input's 0.25, so the band still boosts.
TEST (GlobalEQ, RecoversFromNonFiniteInput)
{
    for (float poison : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        auto eq = makeEq (testSampleRate);
        setBand (eq, 1, 12.0f, 1000.0f, 4.0f);

        juce::AudioBuffer<float> bad (2, testBlockSize);
        bad.clear();
        bad.setSample (0, 10, poison);
        bad.setSample (1, 10, poison);
        eq.processPre (bad, 0.0f, 0.0f, 0.0f);

        auto good = makeCosine (2, testBlockSize * 4, omegaOf (1000.0));
        render (eq, good, Position::pre, 0.0f);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < good.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (good.getSample (channel, i))) << "sample " << i;

        EXPECT_GT (good.getMagnitude (0, 0, good.getNumSamples()), 0.3f) << "the band stopped working";
    }
}

// The shares are run in one fused pass over both channels; band by band through processBand (the
// one-band path) the samples and the states that follow must come out the same to the bit, for any
// set of running bands, mono or stereo, and across a non-finite sample that resets a state.
TEST (GlobalEQ, FusedSharesEqualTheBandByBandPathToTheBit)
{
    struct Case
    {
        int channels;
        std::array<float, 3> prePost;
        bool poison;
    };

    // Cases cover equal shares, bands fully pre or fully post, all bands pre, mono, three channels
    // where both paths must treat channel 2 alike, and a NaN in block 2.
    const Case cases[] = { { 2, { 0.5f, 0.5f, 0.5f }, false }, { 2, { 0.0f, 1.0f, 0.3f }, false }, { 2, { 1.0f, 0.0f, 1.0f }, false }, { 2, { 0.0f, 0.0f, 0.0f }, false }, { 1, { 0.25f, 0.75f, 0.5f }, false }, { 1, { 1.0f, 1.0f, 0.0f }, false }, { 3, { 0.4f, 0.6f, 0.2f }, false }, { 2, { 0.5f, 0.2f, 0.9f }, true } };

    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (const auto& c : cases)
    {
        auto fused = makeEq (testSampleRate);
        auto reference = makeEq (testSampleRate);
        for (auto* eq : { &fused, &reference })
        {
            setBand (*eq, 0, 6.0f, 150.0f, 0.9f);
            setBand (*eq, 1, -9.0f, 1200.0f, 3.0f);
            setBand (*eq, 2, 4.5f, 7000.0f, 0.6f);
        }
        // Only the reference has updateBand called for each band. The fused EQ goes from the
        // setters straight to processPre.
        for (int band = 0; band < GlobalEQ::numBands; ++band)
            reference.updateBand (band);

        for (int block = 0; block < 6; ++block)
        {
            // Block lengths are 512, 475, 438, 401, 364 and 327, so the size changes from block to
            // block.
            juce::AudioBuffer<float> a (c.channels, testBlockSize - 37 * block);
            for (int channel = 0; channel < a.getNumChannels(); ++channel)
                for (int i = 0; i < a.getNumSamples(); ++i)
                    a.setSample (channel, i, noise (random));
            // In the poison case one NaN goes into channel 0 of the third block.
            if (c.poison && block == 2)
                a.setSample (0, 40, std::numeric_limits<float>::quiet_NaN());

            juce::AudioBuffer<float> b (a);
            fused.processPre (a, c.prePost[0], c.prePost[1], c.prePost[2]);
            fused.processPost (a, c.prePost[0], c.prePost[1], c.prePost[2]);

            for (int band = 0; band < GlobalEQ::numBands; ++band)
                reference.processBand (b, band, 0, 1.0f - c.prePost[(size_t) band]);
            for (int band = 0; band < GlobalEQ::numBands; ++band)
                reference.processBand (b, band, 1, c.prePost[(size_t) band]);

            for (int channel = 0; channel < a.getNumChannels(); ++channel)
                ASSERT_EQ (0, std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()))
                    << "channels " << c.channels << ", block " << block << ", channel " << channel;
        }
    }
}
