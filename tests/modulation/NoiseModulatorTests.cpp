/*
 * Checks NoiseModulator against formulas rewritten here: a seeded shuffle of the 256-entry
 * reference permutation, a one-dimensional fractal Perlin or simplex sum over that table, and the
 * mapping from song position to lattice coordinate. The helpers build the expected table and noise
 * value on their own. NoiseDriver calls prepareBlock once per block and then getNextValue once per
 * sample. Most tests compare the driver's output with toOutput applied to referenceNoise at
 * coordinateAt. Other tests cover phase-offset smoothing, tension, seeds, clamping of non-finite
 * or out-of-range settings, meta-modulation and saved state.
 */
#include "modulation/NoiseModulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using Modulation::NoiseModulator;

namespace
{
constexpr double sampleRate = 44100.0;
// The number of samples the phase-offset smoother needs to finish; settle and the ramp test both
// count with it.
constexpr int rampSamples = 2205; // floor (0.05 s x 44100 Hz)

using Table = std::array<int, 256>;

// Copies the modulator's fixed reference order into a plain array, so tables can be compared with
// == and indexed like the modulator's own.
Table referenceTable()
{
    Table table {};
    const auto& reference = NoiseModulator::getReferencePermutation();
    std::copy (reference.begin(), reference.end(), table.begin());
    return table;
}

/** The seeded shuffle written out from its definition: rand's recurrence modulo 2^31 and a
    backward swap pass. */
Table shuffledTable (int seed)
{
    auto table = referenceTable();
    // Seed 0 and every negative seed keep the unshuffled order, which the seed tests expect from
    // the modulator too.
    if (seed <= 0)
        return table;

    long long state = seed;
    for (int i = 255; i >= 1; --i)
    {
        // state stays in 0..2^31-1, so the product stays under 2^62 and fits in long long. For
        // seed 1 the first state is 1103527590.
        state = (state * 1103515245LL + 12345LL) % 2147483648LL;
        // Swaps entry i with one picked from 0..i, working down from the top. For seed 1 the first
        // pass swaps entry 255 with entry 1103527590 % 256 = 166.
        std::swap (table[(size_t) i], table[(size_t) (state % (i + 1))]);
    }
    return table;
}

/** The fractal sum written out from its definition (single-precision coordinate per octave,
    the rest in double). */
double referenceNoise (const Table& table, bool simplex, float coordinate, float lacunarity, int octaves)
{
    // Each octave has half the weight of the one before, and the sum is divided by the total
    // weight. With 2 octaves the weights are 1 and 0.5, so the result is (v0 + 0.5 v1) / 1.5.
    double sum = 0.0, amplitudeSum = 0.0, amplitude = 1.0;
    float frequency = 1.0f;

    for (int i = 0; i < octaves; ++i)
    {
        // x is computed in float to match the single-precision coordinate the modulator is
        // expected to use; f is taken in double after that.
        const float x = frequency * coordinate;
        const int k = (int) std::floor (x);
        const double f = (double) x - k;
        // Each gradient is +1 when the entry's parity differs from the octave's parity and -1
        // otherwise. In octave 0, entry 151 (odd) gives +1 and entry 160 (even) gives -1.
        const auto sign = [i] (int entry)
        { return (entry % 2) != (i % 2) ? 1.0 : -1.0; };
        // The double modulo maps negative cells into 0..255: k = -1 gives ((-1 % 256) + 256) % 256
        // = 255.
        const double g0 = sign (table[(size_t) (((k % 256) + 256) % 256)]) * f;
        const double g1 = sign (table[(size_t) ((((k + 1) % 256) + 256) % 256)]) * (f - 1.0);

        double value;
        // At f = 0 both terms are 0, because g0 is 0 and the second weight (1 - 1)^4 is 0. This is
        // why whole coordinates give 0.
        if (simplex)
            value = 1.6 * (std::pow (1.0 - f * f, 4.0) * g0 + std::pow (1.0 - (f - 1.0) * (f - 1.0), 4.0) * g1);
        else
        {
            // Quintic fade: fade(0.5) = 0.125 x (0.5 x (3 - 15) + 10) = 0.5, so the midpoint
            // blends g0 and g1 equally.
            const double fade = f * f * f * (f * (f * 6.0 - 15.0) + 10.0);
            value = g0 + fade * (g1 - g0);
        }

        sum += amplitude * value;
        amplitudeSum += amplitude;
        amplitude *= 0.5;
        frequency *= lacunarity;
    }

    return sum / amplitudeSum;
}

// Reads the modulator's current table one entry at a time, so tests can check what reseed and
// loadState left behind.
Table activeTable (const NoiseModulator& noise)
{
    Table table {};
    for (int i = 0; i < 256; ++i)
        table[(size_t) i] = noise.getPermutationEntry (i);
    return table;
}

/** Drives a modulator the way the matrix does: prepareBlock, then one value per sample. */
struct NoiseDriver
{
    // The 0 passed to the constructor matches the other tests' constructions. bpm can be changed
    // before prepare.
    NoiseModulator noise { 0 };
    double bpm = 120.0;

    // prepareBlock has to come before a block of next calls, because per-block settings such as
    // the meta-modulated rate and tension are taken there.
    void prepare() { noise.prepareBlock (sampleRate, bpm); }
    float next (double position) { return noise.getNextValue (sampleRate, bpm, position); }

    /** Lets the phase-offset smoother reach its setting. */
    void settle()
    {
        prepare();
        // Runs rampSamples + 1 samples at position 0 so any pending offset change has fully
        // landed.
        for (int i = 0; i <= rampSamples; ++i)
            next (0.0);
        // Opens a fresh block, so a test that changes a setting after settle starts from a
        // prepared state.
        prepare();
    }

    /** The coordinate at a position: 16 lattice cells per wrap, one wrap per 20 / rate seconds. */
    float coordinateAt (double position, double rateHz = 1.0) const
    {
        const auto secondsPerBeat = 60.0 / bpm;
        // The position is in beats. At 120 BPM and 1 Hz, position 2 gives 2 x 0.5 x 1 x 0.05 =
        // 0.05 of a wrap, which is 0.8 cells.
        auto wrapped = (float) std::fmod (position * secondsPerBeat * rateHz * 0.05, 1.0);
        // fmod keeps the sign of a negative position, so the result is moved back into [0, 1).
        if (wrapped < 0.0f)
            wrapped += 1.0f;
        return 16.0f * wrapped;
    }
};

// Shifts a noise value by 0.5 and clamps it into 0..1: noise 0 gives 0.5, and noise 0.5 gives 1.
double toOutput (double noiseValue) { return std::clamp ((2.0 * noiseValue + 1.0) / 2.0, 0.0, 1.0); }
} // namespace

TEST (NoiseModulator, SeedShufflesTheReferencePermutationReproducibly)
{
    // The reference must be a permutation of 0..255 with known first and last entries, because the
    // shuffle and gradient rules all start from it.
    const auto reference = referenceTable();
    auto sorted = reference;
    std::sort (sorted.begin(), sorted.end());
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (sorted[(size_t) i], i) << "not a permutation of 0..255";

    const int head[] = { 151, 160, 137, 91, 90, 15 };
    const int tail[] = { 215, 61, 156, 180 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (reference[(size_t) i], head[i]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (reference[(size_t) (252 + i)], tail[i]);

    NoiseModulator noise (0);
    EXPECT_EQ (activeTable (noise), reference);

    // Seeds 1 and 2 come back after other seeds, with 0 in between. Equal tables each time show
    // that reseed shuffles from the reference order and not from the current table.
    for (const auto seed : { 1, 2, 999, 1, 0, 2 })
    {
        noise.seed = seed;
        noise.reseed();
        EXPECT_EQ (activeTable (noise), shuffledTable (seed)) << "seed " << seed;
    }

    // Different seeds must give different orders, or the seed setting would have no effect.
    EXPECT_NE (shuffledTable (1), shuffledTable (2));
    EXPECT_NE (shuffledTable (1), reference);

    // A seed below 0 (only the editor could write one) leaves the reference order.
    noise.seed = -5;
    // The negative-seed check runs after a shuffled seed, so reseed also has to restore the
    // reference order.
    noise.reseed();
    EXPECT_EQ (activeTable (noise), reference);
}

TEST (NoiseModulator, FractalSumsMatchTheirDefinition)
{
    for (const auto seed : { 0, 7, 512 })
    {
        NoiseModulator noise (0);
        noise.seed = seed;
        noise.reseed();
        const auto table = shuffledTable (seed);

        for (const auto lacunarity : { 1.5f, 2.0f, 2.7f, 3.0f })
            for (const auto octaves : { 1, 2, 4, 8 })
                for (int i = 0; i < 400; ++i)
                {
                    // Spreads 400 coordinates over the 16-cell range, shifted by 0.37 of a step so
                    // that none is whole and the tests sample the inside of cells.
                    const auto coordinate = 16.0f * ((float) i + 0.37f) / 400.0f;
                    // The 2e-5 bound allows for float rounding in the modulator while still
                    // catching a wrong fade, kernel or octave weight.
                    ASSERT_NEAR (noise.perlinNoise (coordinate, lacunarity, octaves), referenceNoise (table, false, coordinate, lacunarity, octaves), 2.0e-5)
                        << seed << " " << lacunarity << " " << octaves << " " << coordinate;
                    ASSERT_NEAR (noise.simplexNoise (coordinate, lacunarity, octaves), referenceNoise (table, true, coordinate, lacunarity, octaves), 2.0e-5)
                        << seed << " " << lacunarity << " " << octaves << " " << coordinate;
                }
    }
}

TEST (NoiseModulator, WholeCoordinatesGiveTheMidpoint)
{
    NoiseModulator noise (0);
    noise.seed = 321;
    noise.reseed();

    for (int k = 0; k <= 16; ++k)
    {
        // At a whole coordinate f is 0 in every term, so both sums are exactly 0 rather than
        // merely close to it.
        EXPECT_EQ (noise.perlinNoise ((float) k, 2.0f, 1), 0.0f);
        EXPECT_EQ (noise.simplexNoise ((float) k, 2.0f, 1), 0.0f);
        // With lacunarity 2 every octave's X is whole too.
        EXPECT_EQ (noise.perlinNoise ((float) k, 2.0f, 8), 0.0f);
    }

    // At coordinate 0, x is 0 for every octave whatever the lacunarity, so even a non-integer
    // lacunarity gives exactly 0.
    for (const auto lacunarity : { 1.5f, 2.3f, 3.0f })
        EXPECT_EQ (noise.simplexNoise (0.0f, lacunarity, 8), 0.0f);

    // Through the output: at 120 BPM and 1 Hz the coordinate is 0.4 x position, so position 2.5
    // is cell 1, and position 40 has wrapped back to 0.
    for (const auto noiseType : { 0, 1 })
    {
        NoiseDriver driver;
        driver.noise.noiseType = noiseType;
        driver.noise.octaves = 1;
        driver.noise.seed = 45;
        driver.noise.reseed();
        driver.prepare();
        // Position 0 is coordinate 0, which gives noise 0 and output 0.5. This holds for Perlin
        // (type 0) and simplex (type 1).
        EXPECT_EQ (driver.next (0.0), 0.5f);
        EXPECT_EQ (driver.next (2.5), 0.5f);
        EXPECT_EQ (driver.next (40.0), 0.5f);
    }
}

TEST (NoiseModulator, PerlinReachesTheTopBetweenAnUpAndADownGradient)
{
    // Reference table: entry 151 (odd, gradient +1) then 160 (even, -1) for the first octave.
    NoiseDriver driver;
    driver.noise.octaves = 1;
    driver.prepare();
    // With f = 0.5, g0 = +1 x 0.5 and g1 = -1 x -0.5 = 0.5, so the blend is 0.5. Through toOutput
    // that becomes the top value, 1.0.
    EXPECT_FLOAT_EQ (driver.noise.perlinNoise (0.5f, 2.0f, 1), 0.5f);
    EXPECT_FLOAT_EQ (driver.next (1.25), 1.0f); // coordinate 0.4 x 1.25 = 0.5
}

TEST (NoiseModulator, CoordinateTravelsWithThePositionAndWraps)
{
    struct Case
    {
        double bpm;
        float rateHz;
        int noiseType;
    };

    // The rates reach both ends of the range used elsewhere (0.01 and 20 Hz), and tempos run from
    // 60 to 174 BPM. Perlin and simplex alternate.
    const Case cases[] = { { 120.0, 1.0f, 0 }, { 90.0, 7.5f, 1 }, { 174.0, 20.0f, 0 }, { 60.0, 0.01f, 1 } };

    for (const auto& c : cases)
    {
        NoiseDriver driver;
        driver.bpm = c.bpm;
        driver.noise.rateHz = c.rateHz;
        driver.noise.noiseType = c.noiseType;
        driver.noise.seed = 17;
        driver.noise.reseed();
        const auto table = shuffledTable (17);

        auto position = 3.0;
        for (int block = 0; block < 20; ++block)
        {
            if (block == 10)
                position = 123.4; // transport jump: the noise follows at once
            driver.prepare();
            // Each sample moves 50 times faster than real time: at 120 BPM a step is 2 / 44100 x
            // 50, about 0.002268 beats. This covers several cells within 20 short blocks.
            for (int i = 0; i < 256; ++i, position += c.bpm / 60.0 / sampleRate * 50.0)
            {
                const auto coordinate = driver.coordinateAt (position, c.rateHz);
                // Lacunarity 2 and 4 octaves are the driver's untouched settings; they match the
                // defaults loadState restores when keys are missing.
                const auto expected = toOutput (referenceNoise (table, c.noiseType == 1, coordinate, 2.0f, 4));
                ASSERT_NEAR (driver.next (position), expected, 2.0e-5) << c.bpm << " " << c.rateHz << " at " << position;
            }
        }
    }

    // 120 BPM, 1 Hz: 0.8 cell per second (2 beats), back to 0 after 40 beats.
    NoiseDriver driver;
    EXPECT_NEAR (driver.coordinateAt (2.0), 0.8f, 1.0e-6f);
    // 39.99 beats at 120 BPM and 1 Hz is 0.99975 of a wrap, so just under 16 cells.
    EXPECT_NEAR (driver.coordinateAt (39.99), 15.996f, 1.0e-3f);
    EXPECT_NEAR (driver.coordinateAt (40.0), 0.0f, 1.0e-4f);
}

TEST (NoiseModulator, FbmTypeComputesAsPerlinAndOctavesActOnEveryType)
{
    NoiseDriver perlin, fbm, fewerOctaves;
    // Type 2 has the default 4 octaves, and fewerOctaves differs only in octave count, so any
    // difference between them comes from the octaves.
    fbm.noise.noiseType = 2;
    fewerOctaves.noise.noiseType = 2;
    fewerOctaves.noise.octaves = 2;
    perlin.prepare();
    fbm.prepare();
    fewerOctaves.prepare();

    int differing = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const auto position = i * 0.0173;
        const auto value = fbm.next (position);
        // Exact equality: type 2 must take the very same path as Perlin, not just a close one.
        ASSERT_EQ (value, perlin.next (position));
        differing += std::abs (value - fewerOctaves.next (position)) > 1.0e-3f ? 1 : 0;
    }
    // More than half of the 2000 positions must move by over 1e-3, so the octave count truly
    // changes type 2's output.
    EXPECT_GT (differing, 1000);
}

TEST (NoiseModulator, TensionBendsTheOutputCurve)
{
    for (const auto tension : { 1.0f, -1.0f, 0.4f })
    {
        NoiseDriver straight, bent;
        bent.noise.tension = tension;
        straight.prepare();
        bent.prepare();

        // Tension t raises the straight output to 3^-t. Tension 1 gives a cube root, -1 gives a
        // cube, and 0.4 gives about 0.644.
        const auto exponent = std::pow (3.0, -tension);
        for (int i = 0; i < 1000; ++i)
        {
            const auto position = 0.3 + i * 0.041;
            ASSERT_NEAR (bent.next (position), std::pow ((double) straight.next (position), exponent), 1.0e-5) << tension;
        }
    }
}

TEST (NoiseModulator, PhaseOffsetRampsOverFiftyMilliseconds)
{
    NoiseDriver driver;
    // Starting from a settled driver means the ramp below begins at offset 0 and is not mixed with
    // any earlier smoothing.
    driver.settle();

    driver.noise.phaseOffset = 0.5f;
    driver.prepare();

    // Position 0: the coordinate is 16 x the smoothed offset, 8 cells (output 0.5) at the end.
    // The linear ramp sums its steps in single precision, hence the loose per-sample bound.
    const auto table = referenceTable();
    std::vector<float> values;
    for (int k = 1; k <= rampSamples + 5; ++k)
    {
        // The expected offset grows linearly and then holds: sample 1 gives 0.5 / 2205, about
        // 0.000227, which is 0.00363 cells.
        const auto offset = 0.5f * (float) std::min (k, rampSamples) / (float) rampSamples;
        const auto expected = toOutput (referenceNoise (table, false, 16.0f * offset, 2.0f, 4));
        values.push_back (driver.next (0.0));
        ASSERT_NEAR (values.back(), expected, 2.0e-3) << "sample " << k;
    }

    // values[2203] is sample 2204, one step short of the end, so it must still differ from 0.5.
    EXPECT_GT (std::abs (values[rampSamples - 2] - 0.5f), 1.0e-3f); // still moving at 2204
    // Sample 2205 lands on offset 0.5 (coordinate 8, a whole cell), which must give exactly 0.5.
    EXPECT_EQ (values[rampSamples - 1], 0.5f); // there at 2205
    EXPECT_EQ (values.back(), 0.5f);
}

TEST (NoiseModulator, SameSeedGivesTheSamePatternOtherSeedsDiffer)
{
    NoiseDriver first, second, other;
    for (auto* driver : { &first, &second })
    {
        driver->noise.seed = 123;
        driver->noise.reseed();
    }
    other.noise.seed = 124;
    other.noise.reseed();

    first.prepare();
    second.prepare();
    other.prepare();

    int differing = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const auto position = i * 0.0391;
        const auto value = first.next (position);
        // Two drivers with the same seed must agree bit for bit at every position, since each has
        // its own table built from the seed.
        ASSERT_EQ (value, second.next (position));
        differing += std::abs (value - other.next (position)) > 1.0e-3f ? 1 : 0;
    }
    EXPECT_GT (differing, 1000);

    // reset changes nothing: the coordinate comes from the position.
    const auto before = first.next (12.34);
    // The value at a position is compared before and after reset. Equality shows the output
    // depends only on the position and settings, not on running state.
    first.noise.reset();
    EXPECT_EQ (first.next (12.34), before);
}

TEST (NoiseModulator, OutputStaysFiniteAndInRangeForEverySettingAndTempo)
{
    // The tempos include zero, negative, tiny, huge, infinite and NaN values; each reaches both
    // prepareBlock and getNextValue.
    const double tempos[] = { 120.0, 0.0, -10.0, 1.0e-9, 1.0e9, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() };
    const double positions[] = { 0.0, 0.37, 1.0e6, -3.2, 1.0e15, std::numeric_limits<double>::quiet_NaN() };

    // 3 types x 2 octave counts x 2 lacunarities x 3 tensions x 2 rates x 7 tempos gives 504
    // drivers, each run at 6 x 30 positions.
    for (const auto noiseType : { 0, 1, 2 })
        for (const auto octaves : { 1, 8 })
            for (const auto lacunarity : { 1.5f, 3.0f })
                for (const auto tension : { -1.0f, 0.0f, 1.0f })
                    for (const auto rateHz : { 0.01f, 20.0f })
                        for (const auto bpm : tempos)
                        {
                            NoiseDriver driver;
                            driver.bpm = bpm;
                            driver.noise.noiseType = noiseType;
                            driver.noise.octaves = octaves;
                            driver.noise.lacunarity = lacunarity;
                            driver.noise.tension = tension;
                            driver.noise.rateHz = rateHz;
                            // A full phase offset of 1 is set so the offset term is active while
                            // the tempo and position are broken.
                            driver.noise.phaseOffset = 1.0f;
                            driver.noise.seed = 999;
                            driver.noise.reseed();
                            driver.prepare();

                            for (const auto position : positions)
                                for (int i = 0; i < 30; ++i)
                                {
                                    const auto value = driver.next (position + i * 0.01);
                                    ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f)
                                        << noiseType << " " << octaves << " " << lacunarity << " " << tension << " " << bpm;
                                }
                        }
}

TEST (NoiseModulator, NonFiniteOrWildSettingsActAsDefaultsOrLimits)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    NoiseDriver reference, broken;
    // Every setting is given a NaN or infinite value, and the rate modulations are also infinite
    // in both directions. The output must still match an untouched driver sample for sample.
    broken.noise.rateHz = nan;
    broken.noise.phaseOffset = inf;
    broken.noise.lacunarity = nan;
    broken.noise.tension = -inf;
    broken.noise.addParameterModulation ("rate", inf);
    broken.noise.addParameterModulation ("rate", -inf);
    broken.noise.addParameterModulation ("tension", nan);

    reference.prepare();
    broken.prepare();
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ (broken.next (i * 0.013), reference.next (i * 0.013)) << i;

    // Octaves the sums cannot use are held to 1..8.
    NoiseDriver zeroOctaves, oneOctave, manyOctaves, eightOctaves;
    zeroOctaves.noise.octaves = 0;
    oneOctave.noise.octaves = 1;
    manyOctaves.noise.octaves = 1000000;
    eightOctaves.noise.octaves = 8;
    for (auto* driver : { &zeroOctaves, &oneOctave, &manyOctaves, &eightOctaves })
        driver->prepare();
    for (int i = 0; i < 500; ++i)
    {
        // Octave count 0 must give exactly the one-octave output, and 1000000 exactly the
        // eight-octave output.
        ASSERT_EQ (zeroOctaves.next (i * 0.07), oneOctave.next (i * 0.07));
        ASSERT_EQ (manyOctaves.next (i * 0.07), eightOctaves.next (i * 0.07));
    }

    // A NaN sample rate and tempo passed to prepareBlock must still leave the next sample finite.
    broken.noise.prepareBlock (std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE (std::isfinite (broken.next (3.0)));
}

TEST (NoiseModulator, MetaModulationShiftsRateAndTension)
{
    NoiseDriver driver;
    driver.noise.rateHz = 4.0f;
    driver.noise.tension = 0.5f;
    // Rate is modulated by a quarter of its 19.99 span, while tension's modulation is large enough
    // to go past -1.
    driver.noise.addParameterModulation ("rate", 0.25f);
    driver.noise.addParameterModulation ("tension", -1.0f);
    driver.noise.addParameterModulation ("skew", 1.0f); // not a setting of this kind
    driver.prepare();

    // 4 + 0.25 x 19.99 = 8.9975 Hz; effectiveRateHz is read after prepare, which is where the
    // modulation is applied.
    EXPECT_NEAR (driver.noise.effectiveRateHz, 4.0f + 0.25f * 19.99f, 1.0e-5f);
    EXPECT_NEAR (driver.noise.effectiveTension, -1.0f, 1.0e-6f); // clamped

    // Clearing takes effect at the next prepare, which brings the effective values back to the
    // plain settings.
    driver.noise.clearParameterModulation();
    driver.prepare();
    EXPECT_NEAR (driver.noise.effectiveRateHz, 4.0f, 1.0e-6f);
    EXPECT_NEAR (driver.noise.effectiveTension, 0.5f, 1.0e-6f);

    EXPECT_EQ (driver.noise.getModulatableParameters(), juce::StringArray ({ "rate", "tension" }));
    EXPECT_EQ (driver.noise.getParameterDisplayName ("rate"), "Rate");
    // An unknown parameter's display name is the identifier itself.
    EXPECT_EQ (driver.noise.getParameterDisplayName ("phase"), "phase");
    EXPECT_FALSE (driver.noise.hasPhase());
    EXPECT_EQ (driver.noise.getType(), 1);
}

TEST (NoiseModulator, SavesItsSettingsAndLoadsThemWithDefaultsAndClamps)
{
    NoiseModulator saved (2);
    saved.noiseType = 1;
    saved.rateHz = 3.25f;
    saved.phaseOffset = 0.75f;
    saved.lacunarity = 2.5f;
    saved.octaves = 6;
    saved.seed = 77;
    saved.tension = 0.125f;

    juce::ValueTree element ("Modulator");
    // Saving must write exactly these 7 keys in this order, with Seed stored as an int and
    // Lacunarity as a double.
    saved.saveState (element);

    const char* keys[] = { "NoiseType", "RateHz", "PhaseOffset", "Lacunarity", "Octaves", "Seed", "Tension" };
    ASSERT_EQ (element.getNumProperties(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (element.getPropertyName (i).toString(), keys[i]);
    EXPECT_TRUE (element["Seed"].isInt());
    EXPECT_TRUE (element["Lacunarity"].isDouble());

    NoiseModulator loaded (5);
    // loaded starts with seed 0, so getting table 77 shows that loading a changed seed also
    // reseeds.
    loaded.loadState (element);
    EXPECT_EQ (loaded.noiseType.load(), 1);
    EXPECT_FLOAT_EQ (loaded.rateHz, 3.25f);
    EXPECT_FLOAT_EQ (loaded.phaseOffset, 0.75f);
    EXPECT_FLOAT_EQ (loaded.lacunarity, 2.5f);
    EXPECT_EQ (loaded.octaves.load(), 6);
    EXPECT_EQ (loaded.seed.load(), 77);
    EXPECT_FLOAT_EQ (loaded.tension, 0.125f);
    EXPECT_EQ (activeTable (loaded), shuffledTable (77)); // a changed seed reseeds

    juce::ValueTree odd ("Modulator");
    odd.setProperty ("NoiseType", 5, nullptr);
    odd.setProperty ("Octaves", 0, nullptr);
    odd.setProperty ("Seed", 5000, nullptr);
    odd.setProperty ("Lacunarity", 10.0, nullptr);
    odd.setProperty ("RateHz", "nan", nullptr);
    // NoiseType 5 is kept as is, while Octaves 0 goes up to 1, Seed 5000 down to 999 and
    // Lacunarity 10 down to 3. The unparsable rate and the missing phase offset fall back to 1 and
    // 0.
    loaded.loadState (odd);
    EXPECT_EQ (loaded.noiseType.load(), 5);
    EXPECT_EQ (loaded.octaves.load(), 1);
    EXPECT_EQ (loaded.seed.load(), 999);
    EXPECT_FLOAT_EQ (loaded.lacunarity, 3.0f);
    EXPECT_FLOAT_EQ (loaded.rateHz, 1.0f);
    EXPECT_FLOAT_EQ (loaded.phaseOffset, 0.0f);
    EXPECT_EQ (activeTable (loaded), shuffledTable (999));

    // Missing keys: defaults, and seed 0 brings the reference table back.
    loaded.loadState (juce::ValueTree ("Modulator"));
    EXPECT_EQ (loaded.octaves.load(), 4);
    EXPECT_FLOAT_EQ (loaded.lacunarity, 2.0f);
    EXPECT_EQ (loaded.seed.load(), 0);
    EXPECT_EQ (activeTable (loaded), referenceTable());
}
