#include "modulation/NoiseModulator.h"
#include "modulation_ui/ParameterPanelFixture.h"
#include "ui/ModulatedSliderRig.h"

#include <array>

namespace
{
namespace ModulatorType = Modulation::ModulatorType;
using Modulation::NoiseModulator;

std::array<int, 256> tableOf (const NoiseModulator& noise)
{
    std::array<int, 256> table {};
    for (int i = 0; i < 256; ++i)
        table[(size_t) i] = noise.getPermutationEntry (i);
    return table;
}

std::array<int, 256> tableForSeed (int seed)
{
    NoiseModulator reference (99);
    reference.seed = seed;
    reference.reseed();
    return tableOf (reference);
}

/** Two left presses on the slider 100 ms apart, as the slider's own clock sees them. */
void doubleClick (Nuvex::ModulatedSlider& target, NuvexTest::ManualClock& clock)
{
    target.millisecondClock = clock.function();
    NuvexTest::clickSlider (target, 10.0f, 10.0f);
    clock.now += 100;
    NuvexTest::clickSlider (target, 10.0f, 10.0f);
}

using NoisePanelTest = NuvexTest::ParameterPanelFixture;
} // namespace

TEST_F (NoisePanelTest, SeedAndType)
{
    auto noise = addSource<NoiseModulator> (ModulatorType::noise);
    noise->seed = 40;
    noise->reseed();
    noise->noiseType = 0;
    showSource (*noise);
    const auto seed40 = tableOf (*noise);
    ASSERT_EQ (seed40, tableForSeed (40));

    // Its own value again: no notification, no reseed.
    auto& seed = slider ("Seed");
    EXPECT_EQ (seed.getValue(), 40.0);
    moveSlider (seed, 40.0);
    EXPECT_EQ (tableOf (*noise), seed40);

    // A new value rebuilds the table from it, once; values past the range are clamped.
    moveSlider (seed, 41.0);
    EXPECT_EQ ((int) noise->seed, 41);
    EXPECT_EQ (tableOf (*noise), tableForSeed (41));
    moveSlider (seed, 5000.0);
    EXPECT_EQ ((int) noise->seed, 999);
    EXPECT_EQ (tableOf (*noise), tableForSeed (999));

    // Only FBM shows Lacunarity; the rows after it close up.
    EXPECT_FALSE (isRowShown ("Lacunarity"));
    const auto seedLabelWithout = labelBounds ("Seed");
    choose (combo ("Noise Type"), 3);
    EXPECT_EQ ((int) noise->noiseType, 2);
    EXPECT_TRUE (isRowShown ("Lacunarity"));
    EXPECT_NE (labelBounds ("Seed"), seedLabelWithout);
    EXPECT_EQ (combo ("Noise Type").getTooltip(), "Layered noise octaves for complex, turbulent modulation");
    choose (combo ("Noise Type"), 2);
    EXPECT_FALSE (isRowShown ("Lacunarity"));
    EXPECT_EQ (labelBounds ("Seed"), seedLabelWithout);
    choose (combo ("Noise Type"), 1);
    EXPECT_EQ ((int) noise->noiseType, 0);

    // Levels truncate and clamp; a double click resets Levels to 4 and Lacunarity to 2.
    NuvexTest::ManualClock clock;
    auto& levels = slider ("Levels");
    moveSlider (levels, 7.0);
    EXPECT_EQ ((int) noise->octaves, 7);
    doubleClick (levels, clock);
    EXPECT_EQ (levels.getValue(), 4.0);
    EXPECT_EQ ((int) noise->octaves, 4);

    auto& lacunarity = slider ("Lacunarity");
    moveSlider (lacunarity, 2.8);
    EXPECT_FLOAT_EQ (noise->lacunarity, 2.8f);
    clock.now += 1000;
    doubleClick (lacunarity, clock);
    EXPECT_FLOAT_EQ (noise->lacunarity, 2.0f);

    moveSlider (slider ("Rate"), 0.0);
    EXPECT_FLOAT_EQ (noise->rateHz, 0.01f);
    moveSlider (slider ("Tension"), 0.5);
    EXPECT_FLOAT_EQ (noise->tension, 0.5f);
    EXPECT_EQ (slider ("Tension").getName(), "tension");
}
