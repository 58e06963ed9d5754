#pragma once

#include "modulation/ModulationSource.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Modulation
{
/**
    Smooth random movement: one-dimensional gradient noise (Perlin or simplex) summed over
    octaves, read along a coordinate that moves with the musical position. A seed shuffles
    the permutation table, so each source has a pattern of its own that a saved state
    reproduces exactly.

    Threads: `reseed` runs on the message thread and rebuilds the table the audio thread is
    not reading, then publishes it (release store, paired with the acquire load in the sums).
    Everything else follows the base: settings are relaxed atomics written by the editor.
*/
class NoiseModulator : public ModulationSource
{
public:
    using PermutationTable = std::array<int32_t, 256>;

    explicit NoiseModulator (int sourceId);

    float getNextValue (double sampleRate, double bpm, double positionInBeats) override;
    void reset() override;
    int getType() const override { return ModulatorType::noise; }
    void prepareBlock (double sampleRate, double bpm) override;
    void saveState (juce::ValueTree& element) const override;
    void loadState (const juce::ValueTree& element) override;

    /** Rebuilds the inactive table from the reference order and "Seed", then makes it the
            active one. Message thread; call after changing `seed`. */
    void reseed();

    /** Fractal sums over `octaves` octaves, each in -1..1 (simplex may overshoot slightly),
            reading the active table. Whole coordinates of every octave give 0. */
    float perlinNoise (float coordinate, float lacunarity, int octaves) const noexcept;
    float simplexNoise (float coordinate, float lacunarity, int octaves) const noexcept;

    /** An entry of the active permutation table (index taken modulo 256). */
    int32_t getPermutationEntry (int index) const noexcept;

    /** The published reference permutation of improved gradient noise: seed 0's table. */
    static const PermutationTable& getReferencePermutation() noexcept;

    //==============================================================================
    enum NoiseType : int
    {
        perlin = 0,
        simplex = 1
        // 2 and any other value are computed as Perlin noise.
    };

    static constexpr int defaultNoiseType = perlin;
    static constexpr float defaultRateHz = 1.0f;
    static constexpr float minRateHz = 0.01f;
    static constexpr float maxRateHz = 20.0f;
    static constexpr float defaultPhaseOffset = 0.0f;
    static constexpr float defaultLacunarity = 2.0f;
    static constexpr float minLacunarity = 1.5f;
    static constexpr float maxLacunarity = 3.0f;
    static constexpr int defaultOctaves = 4;
    static constexpr int minOctaves = 1;
    static constexpr int maxOctaves = 8;
    static constexpr int defaultSeed = 0;
    static constexpr int maxSeed = 999;
    static constexpr float defaultTension = 0.0f;

    /** One wrap of the coordinate covers this many lattice cells. */
    static constexpr float cellsPerWrap = 16.0f;

    /** Wraps per second of musical time per Hz of rate: one wrap takes 20 / rate seconds. */
    static constexpr double wrapsPerSecondPerHz = 0.05;

private:
    template <bool useSimplex>
    float fractalSum (float coordinate, float lacunarity, int octaves) const noexcept;

    using SharedTable = std::array<std::atomic<int32_t>, 256>;

    // Running state.
    double storedSampleRate = 0.0; // 0: not yet prepared

    juce::SmoothedValue<float> phaseOffsetSmoother { defaultPhaseOffset };

    // Two tables so reseed never writes the one being read; entries are atomics because a
    // reader may still finish an octave on a table a second quick reseed is rewriting.
    std::array<SharedTable, 2> permutationTables;
    std::atomic<int> activeTableIndex { 0 };

public:
    //==============================================================================
    // Values in effect, written by prepareBlock; the editor reads the effective* ones.
    int noiseTypeInEffect = defaultNoiseType;
    float phaseOffsetInEffect = defaultPhaseOffset;
    float lacunarityInEffect = defaultLacunarity;
    int octavesInEffect = defaultOctaves;
    RelaxedAtomic<float> effectiveRateHz { defaultRateHz };
    double secondsPerBeat = 0.5;
    RelaxedAtomic<float> effectiveTension { defaultTension };
    float tensionExponent = 1.0f;

    //==============================================================================
    // Settings, one per saved key; the editor writes them directly (clamped like loadState).
    RelaxedAtomic<int> noiseType { defaultNoiseType };
    RelaxedAtomic<float> rateHz { defaultRateHz };
    RelaxedAtomic<float> phaseOffset { defaultPhaseOffset };
    RelaxedAtomic<float> lacunarity { defaultLacunarity };
    RelaxedAtomic<int> octaves { defaultOctaves };
    RelaxedAtomic<int> seed { defaultSeed };
    RelaxedAtomic<float> tension { defaultTension };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoiseModulator)
};
} // namespace Modulation
