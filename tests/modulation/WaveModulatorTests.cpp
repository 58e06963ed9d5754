/*
 * Tests WaveModulator by driving it as the modulation matrix does: prepareBlock once per block,
 * then getNextValue per sample with the host's beat position. Expected outputs come from the plain
 * reference formulas below, mapped from -1..1 onto the 0..1 range the modulator returns. Settings
 * are written straight into the modulator's fields and are taken up at the next prepare. The phase
 * offset ramps over 2205 samples, while skew and tension reach their smoothers one block later
 * still, which is why settle runs two blocks.
 */
#include "modulation/WaveModulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Modulation::WaveModulator;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr double twoPi = 6.283185307179586;
constexpr int rampSamples = 2205; // floor (0.05 s x 44100 Hz)
// Division-table index that the tests treat as one beat per cycle, so the phase equals the
// fractional beat position; loadState also falls back to 14 when the key is missing.
constexpr int quarterNoteIndex = 14;

// Bipolar reference shapes for a phase in 0..1: the triangle starts at -1 and peaks at 0.5, and
// the square is -1 for the first half. Any other code gives 0, which unipolar turns into 0.5, the
// value expected for codes such as 7 and -1.
double unskewedShape (int waveform, double phase)
{
    switch (waveform)
    {
        case WaveModulator::sine:
            return std::sin (twoPi * phase);
        case WaveModulator::triangle:
            return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        case WaveModulator::saw:
            return 2.0 * phase - 1.0;
        case WaveModulator::square:
            return phase < 0.5 ? -1.0 : 1.0;
        default:
            return 0.0;
    }
}

// Maps -1..1 onto 0..1, the range the modulator outputs here; a sine at phase 0 gives 0 and so
// 0.5.
double unipolar (double bipolarValue) { return (bipolarValue + 1.0) / 2.0; }

// Fractional part via floor, so negatives wrap upward: wrap (-0.25) is 0.75.
double wrap (double x) { return x - std::floor (x); }

/** Drives a modulator the way the matrix does: prepareBlock, then one value per sample. */
struct WaveDriver
{
    WaveModulator wave { 0 };
    double bpm = 120.0;

    void prepare() { wave.prepareBlock (sampleRate, bpm); }

    float next (double position) { return wave.getNextValue (sampleRate, bpm, position); }

    /** Lets every smoother reach its setting; skew and tension need a second block. */
    void settle (double position = 0.0)
    {
        // Each block runs rampSamples + 1 samples, one more than a ramp needs. The first block
        // finishes the ramps started at its prepare; the second finishes those of skew and
        // tension, which start a block late.
        for (int block = 0; block < 2; ++block)
        {
            prepare();
            for (int i = 0; i <= rampSamples; ++i)
                next (position);
        }
    }

    // tempoMultiplier holds a division-table index here, not a factor.
    void useSync (int divisionIndex)
    {
        wave.tempoSync = true;
        wave.tempoMultiplier = divisionIndex;
    }
};
} // namespace

TEST (WaveModulator, ShapesMatchTheirFormulasAtKnownPhases)
{
    // Each expected value is the unipolar reference: the triangle at phase 0.125 is 4 x 0.125 - 1
    // = -0.5, which maps to 0.25.
    struct Case
    {
        int waveform;
        double phase;
        float expected;
    };

    // 0.8535534 = (1 + sin (pi/4)) / 2; 0.1464466 = (1 - sin (pi/4)) / 2.
    const Case cases[] = {
        { WaveModulator::sine, 0.0, 0.5f },
        { WaveModulator::sine, 0.125, 0.8535534f },
        { WaveModulator::sine, 0.25, 1.0f },
        { WaveModulator::sine, 0.5, 0.5f },
        { WaveModulator::sine, 0.75, 0.0f },
        { WaveModulator::sine, 0.875, 0.1464466f },
        { WaveModulator::triangle, 0.0, 0.0f },
        { WaveModulator::triangle, 0.125, 0.25f },
        { WaveModulator::triangle, 0.5, 1.0f },
        { WaveModulator::triangle, 0.625, 0.75f },
        { WaveModulator::triangle, 0.875, 0.25f },
        { WaveModulator::saw, 0.0, 0.0f },
        { WaveModulator::saw, 0.25, 0.25f },
        { WaveModulator::saw, 0.5, 0.5f },
        { WaveModulator::saw, 0.875, 0.875f },
        { WaveModulator::square, 0.0, 0.0f },
        { WaveModulator::square, 0.49, 0.0f },
        { WaveModulator::square, 0.5, 1.0f },
        { WaveModulator::square, 0.99, 1.0f },
        { 7, 0.3, 0.5f },
        { -1, 0.8, 0.5f },
    };

    for (const auto& c : cases)
    {
        WaveDriver driver;
        driver.wave.waveform = c.waveform;
        driver.useSync (quarterNoteIndex);
        // A fresh driver per case is settled and then prepared once more, so no ramp is still
        // moving when the single sample is read.
        driver.settle();
        driver.prepare();

        // One beat per cycle: the phase is the fractional beat.
        EXPECT_NEAR (driver.next (3.0 + c.phase), c.expected, 2.0e-6f)
            << "waveform " << c.waveform << " at phase " << c.phase;
    }
}

TEST (WaveModulator, SkewEndPointsMovePeaksAndKeepTheEnds)
{
    // With skew s the curve exponent is 0.85 |s| away from 1; at |s| = 1 the moved extremes
    // sit where |u|^0.15 = 0.5, i.e. |u| = 0.5^(1/0.15), half of that in phase.
    const double moved = std::pow (0.5, 1.0 / 0.15) / 2.0;

    // Finds the phase of the maximum or minimum by scanning 200000 evenly spaced phases, a step of
    // 5e-6 that sits well inside the 2e-5 tolerance; the strict comparison keeps the first of
    // equal extremes.
    const auto argExtreme = [] (auto shape, bool findMax)
    {
        double best = 0.0, bestValue = findMax ? -2.0 : 2.0;
        for (int i = 0; i < 200000; ++i)
        {
            const auto phase = i / 200000.0;
            const auto value = (double) shape ((float) phase);
            if (findMax ? value > bestValue : value < bestValue)
            {
                bestValue = value;
                best = phase;
            }
        }
        return best;
    };

    struct Case
    {
        const char* name;
        float (*shape) (float, float);
        float skew;
        double peak;
        double trough;
    };

    // With moved about 0.0049, a skew of 1 pulls the sine's peak from 0.25 to about 0.0049 and its
    // trough from 0.75 to about 0.9951. Negative skew draws both toward 0.5, and the triangle's
    // extremes land just either side of 0.75 or 0.25.
    const Case cases[] = {
        { "sine", WaveModulator::sineShape, 1.0f, moved, 1.0 - moved },
        { "sine", WaveModulator::sineShape, -1.0f, 0.5 - moved, 0.5 + moved },
        { "triangle", WaveModulator::triangleShape, 1.0f, 0.75 - moved, 0.75 + moved },
        { "triangle", WaveModulator::triangleShape, -1.0f, 0.25 + moved, 0.25 - moved },
    };

    for (const auto& c : cases)
    {
        const auto shape = [&] (float phase)
        { return c.shape (phase, c.skew); };
        EXPECT_NEAR (argExtreme (shape, true), c.peak, 2.0e-5) << c.name << " skew " << c.skew;
        EXPECT_NEAR (argExtreme (shape, false), c.trough, 2.0e-5) << c.name << " skew " << c.skew;
    }

    // The sine's zero crossings stay at phases 0 and 0.5.
    for (const auto s : { -1.0f, -0.3f, 0.3f, 1.0f })
    {
        EXPECT_NEAR (WaveModulator::sineShape (0.0f, s), 0.0f, 1.0e-6f);
        EXPECT_NEAR (WaveModulator::sineShape (0.5f, s), 0.0f, 1.0e-6f);
    }

    // Saw: |z|^(0.85 s) z, ends untouched.
    EXPECT_NEAR (WaveModulator::sawShape (0.75f, 1.0f), std::pow (0.5, 1.85), 1.0e-6);
    EXPECT_NEAR (WaveModulator::sawShape (0.75f, -1.0f), std::pow (0.5, 0.15), 1.0e-6);
    EXPECT_NEAR (WaveModulator::sawShape (0.25f, 1.0f), -std::pow (0.5, 1.85), 1.0e-6);
    EXPECT_FLOAT_EQ (WaveModulator::sawShape (0.0f, 1.0f), -1.0f);
    EXPECT_FLOAT_EQ (WaveModulator::sawShape (0.0f, -1.0f), -1.0f);

    // Square: pulse width 0.5 + 0.3825 s.
    EXPECT_EQ (WaveModulator::squareShape (0.88f, 1.0f, 0.0f), -1.0f);
    EXPECT_EQ (WaveModulator::squareShape (0.885f, 1.0f, 0.0f), 1.0f);
    EXPECT_EQ (WaveModulator::squareShape (0.115f, -1.0f, 0.0f), -1.0f);
    EXPECT_EQ (WaveModulator::squareShape (0.12f, -1.0f, 0.0f), 1.0f);
}

TEST (WaveModulator, SmallSkewTendsToTheUnskewedShape)
{
    // Only sine, triangle and saw are compared. The phases sit at the centres of 40 equal bins, so
    // none lands on 0 or 0.5, and a skew of 1e-3 must stay within 1e-2 of the reference.
    for (int waveform = 0; waveform < 3; ++waveform)
    {
        for (const auto s : { -1.0e-3f, 1.0e-3f })
        {
            for (int i = 0; i < 40; ++i)
            {
                const auto phase = ((float) i + 0.5f) / 40.0f;
                const auto value = waveform == 0   ? WaveModulator::sineShape (phase, s)
                                   : waveform == 1 ? WaveModulator::triangleShape (phase, s)
                                                   : WaveModulator::sawShape (phase, s);
                EXPECT_NEAR (value, unskewedShape (waveform, phase), 1.0e-2) << waveform << " " << s << " " << phase;
            }
        }
    }
}

TEST (WaveModulator, TensionEndPointsBendTheCurve)
{
    struct Case
    {
        int waveform;
        float tension;
        double phase;
        float expected;
    };

    // At tension 1 a unipolar value v becomes v^(1/3), at -1 it becomes v^3: the saw's 0.125
    // becomes 0.5, its 0.5 becomes 0.125, and code 7's flat 0.5 becomes 0.7937.
    const Case cases[] = {
        // Sine value 0.25 at phase 7/12: 0.25^(1/3) = 0.63 and 0.25^3.
        { WaveModulator::sine, 1.0f, 7.0 / 12.0, 0.6299605f },
        { WaveModulator::sine, -1.0f, 7.0 / 12.0, 0.015625f },
        { WaveModulator::saw, 1.0f, 0.125, 0.5f },
        { WaveModulator::saw, -1.0f, 0.5, 0.125f },
        { 7, 1.0f, 0.2, 0.7937005f },
        // Square flats slope: down with positive tension, up with negative.
        { WaveModulator::square, 1.0f, 0.0, 0.5f },
        { WaveModulator::square, 1.0f, 0.25, 0.25f },
        { WaveModulator::square, 1.0f, 0.5, 1.0f },
        { WaveModulator::square, 1.0f, 0.75, 0.75f },
        { WaveModulator::square, -1.0f, 0.0, 0.0f },
        { WaveModulator::square, -1.0f, 0.25, 0.25f },
        { WaveModulator::square, -1.0f, 0.5, 0.5f },
        { WaveModulator::square, -1.0f, 0.75, 0.75f },
    };

    for (const auto& c : cases)
    {
        WaveDriver driver;
        driver.wave.waveform = c.waveform;
        driver.wave.tension = c.tension;
        driver.useSync (quarterNoteIndex);
        driver.settle();
        driver.prepare();
        // Position 5 + phase puts the one-beat cycle at the case's phase.
        EXPECT_NEAR (driver.next (5.0 + c.phase), c.expected, 2.0e-6f)
            << "waveform " << c.waveform << " tension " << c.tension << " phase " << c.phase;
    }
}

TEST (WaveModulator, SkewAndTensionReachTheirSmoothersOneBlockLate)
{
    WaveDriver driver;
    driver.wave.waveform = WaveModulator::saw;
    driver.useSync (quarterNoteIndex);
    // Settled at beat 0.25, the saw reads 0.25, so a tension of 1 should lift it toward
    // 0.25^(1/3), about 0.63.
    driver.settle (0.25);

    driver.wave.tension = 1.0f;
    // Tension is set before this prepare, yet the whole block, longer than a ramp, must still read
    // 0.25.
    driver.prepare();
    for (int i = 0; i < rampSamples + 10; ++i)
        ASSERT_FLOAT_EQ (driver.next (0.25), 0.25f); // still untensioned

    // Only from this prepare does the ramp run: the first sample already rises above 0.25, the
    // 2204th is still short of the target and the 2205th reaches it.
    driver.prepare();
    std::vector<float> values;
    for (int i = 0; i < rampSamples + 10; ++i)
        values.push_back (driver.next (0.25));

    EXPECT_GT (values.front(), 0.25f);
    EXPECT_LT (values[rampSamples - 2], std::pow (0.25f, 1.0f / 3.0f));
    EXPECT_NEAR (values[rampSamples - 1], std::pow (0.25, 1.0 / 3.0), 1.0e-6); // ramp done after 2205 samples
    EXPECT_NEAR (values.back(), std::pow (0.25, 1.0 / 3.0), 1.0e-6);
}

TEST (WaveModulator, PhaseOffsetRampsOverFiftyMilliseconds)
{
    WaveDriver driver;
    driver.wave.waveform = WaveModulator::saw;
    driver.useSync (quarterNoteIndex);
    driver.settle();

    // With the saw at position 0 the output equals the phase offset, so the samples trace its
    // ramp: sample 441 should read 0.5 x 441 / 2205 = 0.1, and from sample 2205 on exactly 0.5.
    driver.wave.phaseOffset = 0.5f;
    driver.prepare();

    for (int k = 1; k <= rampSamples + 5; ++k)
    {
        const auto expected = 0.5 * std::min (k, rampSamples) / rampSamples;
        if (k >= rampSamples)
        {
            ASSERT_EQ (driver.next (0.0), 0.5f) << "sample " << k;
            continue;
        }
        ASSERT_NEAR (driver.next (0.0), expected, 1.0e-4) << "sample " << k; // steps summed in float
    }
}

TEST (WaveModulator, SyncedPhaseFollowsThePositionAcrossBlocksAndJumps)
{
    struct Case
    {
        int divisionIndex;
        double divisionBeats;
        double bpm;
    };

    // Other indices give other cycle lengths: 9 is a third of a beat, 19 six beats, 0 a 24th and
    // 26 sixteen. Indices outside the table fall back to one beat.
    const Case cases[] = {
        { quarterNoteIndex, 1.0, 120.0 },
        { 9, 1.0 / 3.0, 120.0 },
        { 19, 6.0, 97.0 },
        { 0, 1.0 / 24.0, 140.0 },
        { 26, 16.0, 60.0 },
        { 27, 1.0, 120.0 }, // outside the table: one beat
        { -3, 1.0, 120.0 },
        { quarterNoteIndex, 1.0, 0.0 }, // no tempo needed when synced
    };

    for (const auto& c : cases)
    {
        WaveDriver driver;
        driver.bpm = c.bpm;
        driver.useSync (c.divisionIndex);
        driver.settle();

        // The step only advances the position; 120 BPM is used when the case has no tempo, since
        // the synced output depends on the position alone.
        const auto beatsPerSample = (c.bpm > 0.0 ? c.bpm : 120.0) / 60.0 / sampleRate;
        auto position = 0.0;

        for (int block = 0; block < 12; ++block)
        {
            // After the jump the expected phase is still taken straight from the position, so the
            // modulator must follow it at once.
            if (block == 6)
                position = 37.3; // transport jump

            driver.prepare();
            for (int i = 0; i < 509; ++i, position += beatsPerSample)
            {
                // The division is held in beats as a float.
                const auto expected = unipolar (std::sin (twoPi * wrap (position / (double) (float) c.divisionBeats)));
                ASSERT_NEAR (driver.next (position), expected, 2.0e-5)
                    << "division " << c.divisionIndex << " block " << block << " sample " << i;
            }
        }
    }
}

TEST (WaveModulator, FreeCycleAnchorsToThePositionAndFollowsOnlyRealJumps)
{
    WaveDriver driver; // 1 Hz, 120 BPM: half a cycle per beat
    driver.settle();
    // reset leaves the free cycle unanchored, so the next sample takes its phase from the
    // position.
    driver.wave.reset();

    driver.prepare();
    driver.next (3.0);
    EXPECT_NEAR (driver.wave.getPhase(), 0.5, 1.0e-9); // frac (3 x 0.5 x 1)

    const auto beatsPerSample = 2.0 / sampleRate;
    auto position = 3.0;
    // Each sample adds 1 / 44100 of a cycle, while the position advances at the matching 2 beats
    // per second, so both agree.
    for (int i = 1; i <= 1000; ++i)
    {
        position += beatsPerSample;
        const auto value = driver.next (position);
        const auto expectedPhase = 0.5 + i / sampleRate;
        ASSERT_NEAR (driver.wave.getPhase(), expectedPhase, 1.0e-6);
        ASSERT_NEAR (value, unipolar (std::sin (twoPi * expectedPhase)), 2.0e-5);
    }

    // A 0.4-beat step is not a jump: the cycle keeps counting samples.
    const auto phaseBefore = (double) driver.wave.getPhase();
    driver.next (position + 0.4);
    EXPECT_NEAR (driver.wave.getPhase(), phaseBefore + 1.0 / sampleRate, 1.0e-6);

    // A 2-beat jump re-anchors at the new position.
    position += 0.4 + 2.0;
    // Position is now about 5.4454 beats, giving phase about 0.7227.
    driver.next (position);
    EXPECT_NEAR (driver.wave.getPhase(), wrap (position * 0.5), 1.0e-6);
}

TEST (WaveModulator, RateChangeContinuesFromTheCurrentPhase)
{
    WaveDriver driver;
    driver.settle();
    driver.wave.reset();

    driver.prepare();
    auto position = 10.2;
    const auto beatsPerSample = 2.0 / sampleRate;
    for (int i = 0; i < 1000; ++i, position += beatsPerSample)
        driver.next (position);

    // The rate changes between blocks. From the first sample of the next block, the phase must
    // advance by 2 / 44100 per sample from where it stood, with no ramp and no jump.
    const auto phaseAtChange = (double) driver.wave.getPhase();
    driver.wave.rateHz = 2.0f;
    driver.prepare();

    for (int i = 1; i <= 500; ++i, position += beatsPerSample)
    {
        driver.next (position);
        ASSERT_NEAR (driver.wave.getPhase(), wrap (phaseAtChange + 2.0 * i / sampleRate), 1.0e-6) << i;
    }
}

TEST (WaveModulator, NoteOnRestartsTheCycleOnlyWhenRetriggering)
{
    struct Case
    {
        int waveform;
        bool synced;
        float expectedAtRestart;
    };

    // Restart values are each shape's unipolar value at phase 0: sine 0.5, the others 0.
    const Case cases[] = {
        { WaveModulator::sine, true, 0.5f },
        { WaveModulator::triangle, true, 0.0f },
        { WaveModulator::saw, true, 0.0f },
        { WaveModulator::square, true, 0.0f },
        { WaveModulator::sine, false, 0.5f },
        { WaveModulator::saw, false, 0.0f },
    };

    const auto beatsPerSample = 2.0 / sampleRate;

    for (const auto& c : cases)
    {
        for (const auto retriggerMode : { 0, 1 })
        {
            WaveDriver driver;
            driver.wave.waveform = c.waveform;
            driver.wave.retriggerMode = retriggerMode;
            if (c.synced)
                driver.useSync (quarterNoteIndex);
            driver.settle();

            driver.prepare();
            auto position = 20.6; // mid-cycle in both modes, away from every shape's phase-0 value
            driver.next (position);
            position += beatsPerSample;

            // noteOn comes between two samples, so the very next value shows whether the cycle
            // restarted.
            driver.wave.noteOn();
            const auto atNote = driver.next (position);

            if (retriggerMode == 1)
            {
                EXPECT_NEAR (atNote, c.expectedAtRestart, 1.0e-6f) << c.waveform << (c.synced ? " synced" : " free");

                // Time is measured from the note: a quarter cycle later is a quarter of the shape.
                const auto later = position + (c.synced ? 0.25 : 0.5);
                // A quarter cycle is 0.25 beat with the one-beat division and 0.5 beat at 1 Hz and
                // 120 BPM. At phase 0.25 the shapes read sine 1, triangle 0.5, saw 0.25 and square
                // 0.
                auto value = 0.0f;
                // Steps sample by sample to just short of later, where the half-step margin keeps
                // float drift from overshooting, then reads the exact target position.
                for (auto p = position + beatsPerSample; p < later - beatsPerSample / 2; p += beatsPerSample)
                    value = driver.next (p);
                value = driver.next (later);
                EXPECT_NEAR (value, unipolar (unskewedShape (c.waveform, 0.25)), 1.0e-3) << c.waveform;
            }
            else
            {
                EXPECT_GT (std::abs (atNote - c.expectedAtRestart), 0.05f) << "no restart expected";
            }
        }
    }
}

TEST (WaveModulator, RetriggeredTimeWrapsWithTheStoppedBeatCount)
{
    // The stopped transport's beat count wraps at 4000: a position below the note's is 4000 later.
    WaveDriver driver;
    driver.wave.waveform = WaveModulator::saw;
    driver.wave.retriggerMode = 1;
    driver.useSync (19); // six beats: 4000 beats is not a whole number of cycles
    driver.settle();

    driver.prepare();
    driver.wave.noteOn();
    driver.next (3999.75);
    // 0.25 beat into a six-beat saw is 0.25 / 6, about 0.0417.
    EXPECT_NEAR (driver.next (0.0), 0.25 / 6.0, 1.0e-6); // 0 - 3999.75 + 4000 = 0.25 beat
}

TEST (WaveModulator, BlockValueIsTheExactMeanOfTheShapeOverAPhaseSpan)
{
    // Square: mean -1 over 0.1..0.3, 0 over 0.4..0.6.
    {
        WaveDriver driver;
        driver.wave.waveform = WaveModulator::square;
        driver.prepare();
        // Those means map through unipolar to 0 and 0.5.
        EXPECT_NEAR (driver.wave.getBlockValue (0.1f, 0.3f), 0.0f, 1.0e-6f);
        EXPECT_NEAR (driver.wave.getBlockValue (0.4f, 0.6f), 0.5f, 1.0e-6f);
    }

    // Against a brute-force mean of the shape, including spans that wrap past 1.
    struct Case
    {
        float start;
        float end;
    };
    const Case spans[] = { { 0.1f, 0.3f }, { 0.2f, 0.7f }, { 0.45f, 0.55f }, { 0.6f, 0.95f }, { 0.8f, 0.15f }, { 0.95f, 0.6f } };

    for (int waveform = 0; waveform < 4; ++waveform)
    {
        WaveDriver driver;
        driver.wave.waveform = waveform;
        driver.prepare();

        for (const auto& span : spans)
        {
            // A span whose end is below its start wraps through 1: 0.8..0.15 covers 0.35 of a
            // cycle.
            const auto length = span.end >= span.start ? span.end - span.start : 1.0 - span.start + span.end;
            constexpr int steps = 100000;
            // A midpoint sum over 100000 sub-steps comes close enough to the exact mean for the
            // 1e-4 tolerance.
            double sum = 0.0;
            for (int i = 0; i < steps; ++i)
                sum += unskewedShape (waveform, wrap (span.start + (i + 0.5) / steps * length));

            EXPECT_NEAR (driver.wave.getBlockValue (span.start, span.end), unipolar (sum / steps), 1.0e-4)
                << "waveform " << waveform << " span " << span.start << ".." << span.end;
        }
    }

    // No movement: the current block's average, without the previous block blended in.
    WaveDriver driver;
    // Equal start and end give no span, so the value comes from the block's running sum: 0.9 over
    // 3 samples is 0.3. With no samples counted, lastValue 0.7 is returned.
    driver.wave.blockSum = 0.9f;
    driver.wave.blockCount = 3;
    EXPECT_FLOAT_EQ (driver.wave.getBlockValue (0.4f, 0.4f), 0.3f);
    driver.wave.blockCount = 0;
    driver.wave.lastValue = 0.7f;
    EXPECT_FLOAT_EQ (driver.wave.getBlockValue (0.4f, 0.4f), 0.7f);
}

TEST (WaveModulator, BlockValueAgreesWithThePerSampleValuesOfTheBlock)
{
    for (int waveform = 0; waveform < 4; ++waveform)
    {
        WaveDriver driver;
        driver.wave.waveform = waveform;
        driver.wave.phaseOffset = 0.5f;
        driver.settle();
        // reset after settling, so the next sample anchors the free cycle to position 1.7 with the
        // 0.5 offset already ramped in.
        driver.wave.reset();

        driver.prepare();
        auto position = 1.7;
        driver.next (position);

        // 0.3 s at 1 Hz: a span that crosses the square's edges.
        const auto phaseStart = driver.wave.getPhase();
        double sum = 0.0;
        constexpr int blockSize = 13230;
        for (int i = 0; i < blockSize; ++i)
        {
            position += 2.0 / sampleRate;
            sum += driver.next (position);
        }

        // The exact mean over the phases the block moved through must match the plain average of
        // its per-sample outputs within 1e-3.
        EXPECT_NEAR (driver.wave.getBlockValue (phaseStart, driver.wave.getPhase()), sum / blockSize, 1.0e-3) << waveform;
    }
}

TEST (WaveModulator, MetaModulationShiftsTheValuesInEffect)
{
    WaveDriver driver;
    driver.wave.phaseOffset = 0.2f;

    driver.wave.addParameterModulation ("rate", 0.5f);
    driver.wave.addParameterModulation ("phase", 0.3f);
    driver.wave.addParameterModulation ("tension", 0.25f);
    driver.wave.addParameterModulation ("skew", 0.75f);
    driver.wave.addParameterModulation ("depth", 1.0f); // not a setting of this kind
    driver.prepare();

    // Each amount is scaled by its setting's span before adding: rate 1 + 0.5 x 19.99 = 10.995 Hz,
    // offset 0.2 + 0.3 = 0.5, tension 0.25 x 2 = 0.5, skew 0.75 x 2 = 1.5, held at 1.
    EXPECT_NEAR (driver.wave.effectiveRateHz, 1.0f + 0.5f * 19.99f, 1.0e-5f);
    EXPECT_NEAR (driver.wave.effectivePhaseOffset, 0.5f, 1.0e-6f);
    EXPECT_NEAR (driver.wave.effectiveTension, 0.5f, 1.0e-6f);
    EXPECT_NEAR (driver.wave.effectiveSkew, 1.0f, 1.0e-6f); // clamped

    // Synced: the free rate keeps its last value.
    driver.wave.clearParameterModulation();
    driver.useSync (quarterNoteIndex);
    driver.prepare();
    // The free rate is not recomputed while synced, so it stays 10.995; phase offset and tension
    // drop back to their own settings once modulation is cleared.
    EXPECT_NEAR (driver.wave.effectiveRateHz, 1.0f + 0.5f * 19.99f, 1.0e-5f);
    EXPECT_NEAR (driver.wave.effectivePhaseOffset, 0.2f, 1.0e-6f);
    EXPECT_NEAR (driver.wave.effectiveTension, 0.0f, 1.0e-6f);

    // Only these four names count, and an unknown name such as "Depth" is shown as given.
    EXPECT_EQ (driver.wave.getModulatableParameters(), juce::StringArray ({ "rate", "phase", "tension", "skew" }));
    EXPECT_EQ (driver.wave.getParameterDisplayName ("skew"), "Skew");
    EXPECT_EQ (driver.wave.getParameterDisplayName ("Depth"), "Depth");
    EXPECT_TRUE (driver.wave.hasPhase());
    EXPECT_EQ (driver.wave.getType(), 0);
}

TEST (WaveModulator, DisabledSourceYieldsZeroAndKeepsItsLastValue)
{
    WaveDriver driver;
    driver.useSync (quarterNoteIndex);
    driver.prepare();
    const auto produced = driver.next (0.25);

    // Disabling makes getNextValue return 0 without storing it, so lastValue still holds the last
    // enabled output.
    driver.wave.enabled = false;
    EXPECT_EQ (driver.next (0.5), 0.0f);
    EXPECT_EQ (driver.wave.lastValue.load(), produced);
}

TEST (WaveModulator, OutputStaysFiniteAndInRangeForEverySettingAndTempo)
{
    const double tempos[] = { 120.0, 0.0, -40.0, 1.0e-9, 1.0e9, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() };
    const double positions[] = { 0.0, 0.37, 1.0e6, -3.2, 1.0e15 };

    // Waveform 4 lies outside the four shapes, and the tempos include zero, negative, tiny, huge,
    // infinite and NaN values. Rate 20 Hz, a full phase offset, retriggering and division 0, a
    // 24th of a beat, are all set at once.
    for (int waveform = 0; waveform <= 4; ++waveform)
        for (const auto skew : { -1.0f, -0.5f, 0.0f, 0.5f, 1.0f })
            for (const auto tension : { -1.0f, 0.0f, 1.0f })
                for (const auto synced : { false, true })
                    for (const auto bpm : tempos)
                    {
                        WaveDriver driver;
                        driver.bpm = bpm;
                        driver.wave.waveform = waveform;
                        driver.wave.skew = skew;
                        driver.wave.tension = tension;
                        driver.wave.rateHz = 20.0f;
                        driver.wave.phaseOffset = 1.0f;
                        driver.wave.retriggerMode = 1;
                        driver.wave.tempoSync = synced;
                        driver.wave.tempoMultiplier = 0;

                        // Two blocks let the settings reach their smoothers, with a note in each
                        // block. Every sample must stay finite and within 0..1, and the wrapping
                        // block value must be finite.
                        for (int block = 0; block < 2; ++block)
                        {
                            driver.prepare();
                            driver.wave.noteOn();
                            for (const auto position : positions)
                                for (int i = 0; i < 20; ++i)
                                {
                                    const auto value = driver.next (position + i * 1.0e-3);
                                    ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f)
                                        << waveform << " " << skew << " " << tension << " " << synced << " " << bpm;
                                }
                            ASSERT_TRUE (std::isfinite (driver.wave.getBlockValue (0.9f, 0.2f)));
                        }
                    }
}

TEST (WaveModulator, NonFiniteSettingsAndInputsActAsDefaults)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // The broken driver's non-finite settings and modulation amounts must give output bit for bit
    // equal to the defaults' over four blocks.
    WaveDriver reference;
    WaveDriver broken;
    broken.wave.rateHz = nan;
    broken.wave.phaseOffset = inf;
    broken.wave.tension = nan;
    broken.wave.skew = -inf;
    broken.wave.addParameterModulation ("rate", nan);
    broken.wave.addParameterModulation ("skew", inf);
    broken.wave.addParameterModulation ("skew", -inf);

    auto position = 0.0;
    for (int block = 0; block < 4; ++block)
    {
        reference.prepare();
        broken.prepare();
        for (int i = 0; i < 1000; ++i, position += 2.0 / sampleRate)
            ASSERT_EQ (broken.next (position), reference.next (position)) << block << " " << i;
    }

    // A broken sample rate, tempo or position cannot poison the cycle either.
    broken.wave.prepareBlock (std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE (std::isfinite (broken.wave.getNextValue (0.0, 120.0, std::numeric_limits<double>::quiet_NaN())));
    broken.wave.prepareBlock (0.0, 120.0);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE (std::isfinite (broken.next (position + i * 1.0e-4)));
    EXPECT_TRUE (std::isfinite (broken.wave.getPhase()));
}

TEST (WaveModulator, SavesItsSettingsAndLoadsThemWithDefaultsAndClamps)
{
    WaveModulator saved (3);
    saved.waveform = 2;
    saved.rateHz = 4.5f;
    saved.tempoSync = true;
    saved.tempoMultiplier = 20;
    saved.phaseOffset = 0.25f;
    saved.bipolar = true;
    saved.retriggerMode = 1;
    saved.tension = -0.5f;
    saved.skew = 0.75f;

    juce::ValueTree element ("Modulator");
    saved.saveState (element);

    const char* keys[] = { "Waveform", "RateHz", "TempoSync", "TempoMultiplier", "PhaseOffset", "Bipolar", "RetriggerMode", "Tension", "Skew" };
    // There must be exactly nine keys in this order, with the waveform stored as an int, the rate
    // as a double and sync as a bool.
    ASSERT_EQ (element.getNumProperties(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (element.getPropertyName (i).toString(), keys[i]);

    EXPECT_TRUE (element["Waveform"].isInt());
    EXPECT_TRUE (element["RateHz"].isDouble());
    EXPECT_TRUE (element["TempoSync"].isBool());

    WaveModulator loaded (4);
    // Loading into a modulator with a different id restores every field.
    loaded.loadState (element);
    EXPECT_EQ (loaded.waveform.load(), 2);
    EXPECT_FLOAT_EQ (loaded.rateHz, 4.5f);
    EXPECT_TRUE (loaded.tempoSync.load());
    EXPECT_EQ (loaded.tempoMultiplier.load(), 20);
    EXPECT_FLOAT_EQ (loaded.phaseOffset, 0.25f);
    EXPECT_TRUE (loaded.bipolar.load());
    EXPECT_EQ (loaded.retriggerMode.load(), 1);
    EXPECT_FLOAT_EQ (loaded.tension, -0.5f);
    EXPECT_FLOAT_EQ (loaded.skew, 0.75f);

    // Reals are clamped, integers kept as they are, missing keys give defaults.
    juce::ValueTree odd ("Modulator");
    odd.setProperty ("Waveform", 9, nullptr);
    odd.setProperty ("TempoMultiplier", 40, nullptr);
    odd.setProperty ("RateHz", 50.0, nullptr);
    odd.setProperty ("PhaseOffset", -1.0, nullptr);
    odd.setProperty ("Skew", "nan", nullptr);
    // Rate 50 becomes 20 and offset -1 becomes 0, while waveform 9 and multiplier 40 stay. Keys
    // absent from this tree reset to defaults instead of keeping the values loaded before, as
    // tempoSync, retrigger mode and tension show.
    loaded.loadState (odd);
    EXPECT_EQ (loaded.waveform.load(), 9);
    EXPECT_EQ (loaded.tempoMultiplier.load(), 40);
    EXPECT_FLOAT_EQ (loaded.rateHz, 20.0f);
    EXPECT_FLOAT_EQ (loaded.phaseOffset, 0.0f);
    EXPECT_FLOAT_EQ (loaded.skew, 0.0f);
    EXPECT_FALSE (loaded.tempoSync.load());
    EXPECT_EQ (loaded.retriggerMode.load(), 0);
    EXPECT_FLOAT_EQ (loaded.tension, 0.0f);

    // An empty tree gives the defaults: waveform 0, 1 Hz and division index 14.
    loaded.loadState (juce::ValueTree());
    EXPECT_EQ (loaded.waveform.load(), 0);
    EXPECT_FLOAT_EQ (loaded.rateHz, 1.0f);
    EXPECT_EQ (loaded.tempoMultiplier.load(), 14);
}
