/*
 * Produces a noise modulation value in 0..1 from the host's beat position. The position becomes a
 * wrapped coordinate, which is summed over octaves of one-dimensional gradient noise drawn from a
 * 256-entry permutation table and then shaped by tension. Two tables are kept: `reseed` on an
 * editing thread fills the inactive one and publishes it with a release store, while the audio
 * thread reads through acquire loads. `prepareBlock` must run each block before `getNextValue`,
 * because it clamps the settings, applies meta modulation and fixes the per-block values that
 * `getNextValue` reads. `loadState` triggers a reshuffle only when the seed changes.
 */
#include "modulation/NoiseModulator.h"

#include <cmath>

namespace Modulation
{
namespace
{
    const juce::Identifier noiseTypeKey { "NoiseType" };
    const juce::Identifier rateHzKey { "RateHz" };
    const juce::Identifier phaseOffsetKey { "PhaseOffset" };
    const juce::Identifier lacunarityKey { "Lacunarity" };
    const juce::Identifier octavesKey { "Octaves" };
    const juce::Identifier seedKey { "Seed" };
    const juce::Identifier tensionKey { "Tension" };

    constexpr double fallbackSampleRate = 44100.0;

    // The shuffle is the C library's simplest rand recurrence: fixed, so a saved seed gives
    // the same pattern on every platform and every run.
    constexpr uint64_t shuffleMultiplier = 1103515245u;
    constexpr uint64_t shuffleIncrement = 12345u;
    constexpr uint64_t shuffleModulusMask = (uint64_t (1) << 31) - 1;

    float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    // Gradient of a lattice point for octave i: +1 when the entry's lowest bit differs from
    // i's, else -1, so neighbouring octaves do not line up.
    float gradientSign (int32_t entry, int octaveIndex) noexcept
    {
        // For example, an even entry such as 6 gives -1 at octave 0 and +1 at octave 1.
        return ((entry & 1) != (octaveIndex & 1)) ? 1.0f : -1.0f;
    }
} // namespace

const NoiseModulator::PermutationTable& NoiseModulator::getReferencePermutation() noexcept
{
    static const PermutationTable reference {
        151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37, 240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63, 161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100, 109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, 97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192, 214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222, 114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180
    };

    return reference;
}

NoiseModulator::NoiseModulator (int sourceId)
    : ModulationSource (sourceId)
{
    // Both tables start as the reference order, so reads made before any reseed see it unshuffled.
    const auto& reference = getReferencePermutation();

    for (auto& table : permutationTables)
        for (size_t i = 0; i < table.size(); ++i)
            table[i].store (reference[i], std::memory_order_relaxed);
}

//==============================================================================
void NoiseModulator::reseed()
{
    // message thread: only the inactive table is written
    const auto target = 1 - activeTableIndex.load (std::memory_order_relaxed);
    auto shuffled = getReferencePermutation();

    // A seed of 0 leaves the reference order unshuffled.
    if (const auto seedValue = seed.load(); seedValue > 0)
    {
        auto state = (uint64_t) seedValue;

        // A Fisher–Yates shuffle from the last index down to 1, with j in 0..i; stopping at 1
        // keeps the unsigned index from wrapping below 0.
        for (size_t i = shuffled.size() - 1; i >= 1; --i)
        {
            // The state stays below 2^31 and the multiplier is too, so the product fits in 64 bits
            // before the mask.
            state = (state * shuffleMultiplier + shuffleIncrement) & shuffleModulusMask;
            const auto j = (size_t) (state % (i + 1));
            std::swap (shuffled[i], shuffled[j]);
        }
    }

    auto& table = permutationTables[(size_t) target];
    // Relaxed stores are enough here because the release store of the index orders them.
    for (size_t i = 0; i < shuffled.size(); ++i)
        table[i].store (shuffled[i], std::memory_order_relaxed);

    // Release: a reader that sees the new index also sees the entries written above.
    activeTableIndex.store (target, std::memory_order_release);
}

int32_t NoiseModulator::getPermutationEntry (int index) const noexcept
{
    const auto active = activeTableIndex.load (std::memory_order_acquire);
    // Masking with 255 also wraps negative indices, so -1 reads entry 255.
    return permutationTables[(size_t) active][(size_t) (index & 255)].load (std::memory_order_relaxed);
}

//==============================================================================
template <bool useSimplex>
float NoiseModulator::fractalSum (float coordinate, float lacunarityValue, int numOctaves) const noexcept
{
    // audio thread: no locks, no allocation
    auto sum = 0.0f;
    auto amplitudeSum = 0.0f;
    auto amplitude = 1.0f;
    auto frequency = 1.0f;

    for (int octave = 0; octave < numOctaves; ++octave)
    {
        const auto x = frequency * coordinate;
        const auto cellFloor = std::floor (x);
        const auto cell = (int) cellFloor;
        // Flooring keeps f in [0, 1) for negative x too: x = -0.25 gives cell -1 and f = 0.75.
        const auto f = x - cellFloor;

        // Acquire pairs with reseed's release; the table is held for this octave only.
        const auto& table = permutationTables[(size_t) activeTableIndex.load (std::memory_order_acquire)];
        const auto h0 = table[(size_t) (cell & 255)].load (std::memory_order_relaxed);
        const auto h1 = table[(size_t) ((cell + 1) & 255)].load (std::memory_order_relaxed);

        const auto g0 = gradientSign (h0, octave) * f;
        // Each term is the gradient times the distance to that lattice point, so every octave is 0
        // exactly at lattice points.
        const auto g1 = gradientSign (h1, octave) * (f - 1.0f);

        float octaveValue;

        if constexpr (useSimplex)
        {
            // The weights fall off as (1 - d²)^4 with distance d to each neighbour; at f = 0.5
            // both weights are 0.75.
            const auto w0 = 1.0f - f * f;
            const auto w1 = 1.0f - (f - 1.0f) * (f - 1.0f);
            const auto w0Squared = w0 * w0;
            const auto w1Squared = w1 * w1;
            octaveValue = 1.6f * (w0Squared * w0Squared * g0 + w1Squared * w1Squared * g1);
        }
        else
        {
            // The quintic fade 6f⁵ - 15f⁴ + 10f³ goes from 0 to 1 with flat ends, so the blend has
            // no kinks at cell edges; at f = 0.5 it is 0.5.
            const auto fade = ((6.0f * f - 15.0f) * f + 10.0f) * f * f * f;
            octaveValue = g0 + fade * (g1 - g0);
        }

        sum += amplitude * octaveValue;
        amplitudeSum += amplitude;
        amplitude *= 0.5f;
        frequency *= lacunarityValue;
    }

    // Dividing by the amplitude sum keeps the range independent of the octave count: three octaves
    // divide by 1.75. Zero octaves give 0.
    return amplitudeSum > 0.0f ? sum / amplitudeSum : 0.0f;
}

float NoiseModulator::perlinNoise (float coordinate, float lacunarityValue, int numOctaves) const noexcept
{
    return fractalSum<false> (coordinate, lacunarityValue, numOctaves);
}

float NoiseModulator::simplexNoise (float coordinate, float lacunarityValue, int numOctaves) const noexcept
{
    return fractalSum<true> (coordinate, lacunarityValue, numOctaves);
}

//==============================================================================
void NoiseModulator::prepareBlock (double sampleRate, double bpm)
{
    // audio thread: no locks, no allocation

    // Non-finite settings count as their defaults. Phase offset, octaves and lacunarity are
    // held to their ranges here too: the sums need an octave, and a huge coordinate would
    // overflow the cell index.
    noiseTypeInEffect = noiseType;
    phaseOffsetInEffect = juce::jlimit (0.0f, 1.0f, finiteOr (phaseOffset, defaultPhaseOffset));
    lacunarityInEffect = juce::jlimit (minLacunarity, maxLacunarity, finiteOr (lacunarity, defaultLacunarity));
    octavesInEffect = juce::jlimit (minOctaves, maxOctaves, octaves.load());

    const auto inEffect = [this] (int slot, float setting, float defaultValue)
    {
        const auto* row = getMetaSetting (ModulatorType::noise, slot);
        const auto base = juce::jlimit (row->minimum, row->maximum, finiteOr (setting, defaultValue));
        // The base is first held to the meta row's range, then modulated; a non-finite modulated
        // result falls back to the base.
        return finiteOr (getMetaModulatedSetting (slot, base), base);
    };

    effectiveRateHz = inEffect (MetaSlot::Noise::rate, rateHz, defaultRateHz);
    secondsPerBeat = getSecondsPerBeat (bpm);

    // A missing or broken host rate keeps the one in use (44100 Hz before the first).
    const auto rate = (std::isfinite (sampleRate) && sampleRate > 0.0)
                          ? sampleRate
                          : (storedSampleRate > 0.0 ? storedSampleRate : fallbackSampleRate);

    // The smoother is reset only when the rate changes, so blocks at a steady rate keep their
    // ongoing ramp.
    if (rate != storedSampleRate)
    {
        resetSettingSmoother (phaseOffsetSmoother, rate);
        storedSampleRate = rate;
    }

    phaseOffsetSmoother.setTargetValue (phaseOffsetInEffect);

    effectiveTension = inEffect (MetaSlot::Noise::tension, tension, defaultTension);
    // Tension 1 gives an exponent of 1/3, which lifts values; -1 gives 3, which lowers them; 0
    // gives 1.
    tensionExponent = std::pow (3.0f, -effectiveTension.load());
}

float NoiseModulator::getNextValue (double, double, double positionInBeats)
{
    // audio thread: no locks, no allocation
    if (! enabled)
        return 0.0f;

    // A broken position or tempo reads the start of the pattern rather than NaN.
    auto travel = std::fmod (positionInBeats * secondsPerBeat * (double) effectiveRateHz.load() * wrapsPerSecondPerHz, 1.0);
    if (! std::isfinite (travel))
        travel = 0.0;

    // Only the fractional part of the total wraps is kept; `fmod` of a negative position is
    // negative, so it is folded back into [0, 1) below.
    auto wrapPosition = (float) travel;
    if (wrapPosition < 0.0f)
        wrapPosition += 1.0f;

    auto q = wrapPosition + phaseOffsetSmoother.getNextValue();
    // Both terms lie in [0, 1), so their sum is below 2 and one subtraction wraps it.
    if (q >= 1.0f)
        q -= 1.0f;

    const auto coordinate = cellsPerWrap * q;
    const auto noise = noiseTypeInEffect == simplex
                           ? simplexNoise (coordinate, lacunarityInEffect, octavesInEffect)
                           : perlinNoise (coordinate, lacunarityInEffect, octavesInEffect);

    // Noise between -0.5 and 0.5 maps linearly onto 0..1, so 0.2 gives 0.7; anything beyond is
    // clamped.
    auto value = juce::jlimit (0.0f, 1.0f, (2.0f * noise + 1.0f) * 0.5f);

    if (std::abs (effectiveTension.load()) >= tensionEpsilon)
        value = std::pow (value, tensionExponent);

    value = juce::jlimit (0.0f, 1.0f, value);
    storeLastValue (value);
    return value;
}

void NoiseModulator::reset()
{
    // Nothing runs freely: the coordinate follows the position, and tables and smoother stay.
}

//==============================================================================
void NoiseModulator::saveState (juce::ValueTree& element) const
{
    // The raw settings are saved, not the clamped or meta-modulated values in effect.
    saveIntSetting (element, noiseTypeKey, noiseType);
    saveFloatSetting (element, rateHzKey, rateHz);
    saveFloatSetting (element, phaseOffsetKey, phaseOffset);
    saveFloatSetting (element, lacunarityKey, lacunarity);
    saveIntSetting (element, octavesKey, octaves);
    saveIntSetting (element, seedKey, seed);
    saveFloatSetting (element, tensionKey, tension);
}

void NoiseModulator::loadState (const juce::ValueTree& element)
{
    noiseType = loadIntSetting (element, noiseTypeKey, defaultNoiseType);
    rateHz = loadFloatSetting (element, rateHzKey, defaultRateHz, minRateHz, maxRateHz);
    phaseOffset = loadFloatSetting (element, phaseOffsetKey, defaultPhaseOffset, 0.0f, 1.0f);
    lacunarity = loadFloatSetting (element, lacunarityKey, defaultLacunarity, minLacunarity, maxLacunarity);
    octaves = loadIntSetting (element, octavesKey, defaultOctaves, minOctaves, maxOctaves);

    const auto loadedSeed = loadIntSetting (element, seedKey, defaultSeed, 0, maxSeed);
    // Compared before the store, so loading the seed already in use keeps the current table
    // without a reshuffle.
    const auto seedChanged = loadedSeed != seed.load();
    seed = loadedSeed;

    if (seedChanged)
        reseed();

    tension = loadFloatSetting (element, tensionKey, defaultTension, -1.0f, 1.0f);
}
} // namespace Modulation
