// The rows of a noise source.

#include "modulation/NoiseModulator.h"
#include "modulation_ui/ParameterListComponent.h"

namespace ModulationUI
{
namespace
{
    // The values follow the order in which createNoiseParameters adds its rows, starting with the
    // combo at 0.
    enum NoiseRow : int
    {
        noiseTypeRow = 0,
        rateRow,
        phaseOffsetRow,
        levelsRow,
        lacunarityRow,
        seedRow,
        tensionRow
    };

    // Only the layered type uses the lacunarity, so only it shows the row.
    constexpr int layeredNoiseType = 2;

    // Entry n stands for noiseType code n, so FBM, the third, is code 2, the layered type.
    const ParameterListComponent::ComboItems noiseTypeItems {
        { "Perlin", "Smooth gradient noise with natural, flowing movement" },
        { "Simplex", "Fast smooth noise with efficient higher-dimensional scaling" },
        { "FBM", "Layered noise octaves for complex, turbulent modulation" },
    };
} // namespace

void ParameterListComponent::createNoiseParameters()
{
    using Noise = Modulation::NoiseModulator;

    // With no selected noise source, no rows are added.
    const auto source = findSelectedSource<Noise>();
    if (source == nullptr)
        return;

    // Combo ids are the type code plus 1, since a combo box reserves id 0 for no selection.
    auto& noiseType = addComboRow ("Noise Type", noiseTypeItems, source->noiseType.load() + 1);

    auto& rate = addSliderRow ("Rate", { 0.01, 20.0, 0.0 }, source->rateHz.load(), "Modulation rate");
    rate.defaultValue = Noise::defaultRateHz;
    rate.hasDefaultValue = true;
    rate.modulatedValueProvider = [source]
    { return source->effectiveRateHz.load(); };

    auto& phaseOffset = addSliderRow ("Phase Offset", { 0.0, 1.0, 0.0 }, source->phaseOffset.load(), "Phase offset (degrees)");
    phaseOffset.defaultValue = Noise::defaultPhaseOffset;
    phaseOffset.hasDefaultValue = true;

    auto& levels = addSliderRow ("Levels", { 1.0, 8.0, 1.0 }, source->octaves.load(), "Number of noise octave layers");
    levels.defaultValue = Noise::defaultOctaves;
    levels.hasDefaultValue = true;

    auto& lacunarity = addSliderRow ("Lacunarity", { 1.5, 3.0, 0.0 }, source->lacunarity.load(), "Frequency multiplier between octave layers");
    lacunarity.defaultValue = Noise::defaultLacunarity;
    lacunarity.hasDefaultValue = true;

    auto& seed = addSliderRow ("Seed", { 0.0, 999.0, 1.0 }, source->seed.load(), "Random seed for noise generation");
    seed.defaultValue = Noise::defaultSeed;
    seed.hasDefaultValue = true;

    auto& tension = addSliderRow ("Tension", { -1.0, 1.0, 0.0 }, source->tension.load(), "Biases noise values upward (+) or downward (-)", "tension");
    tension.defaultValue = Noise::defaultTension;
    tension.hasDefaultValue = true;
    tension.modulatedValueProvider = [source]
    { return source->effectiveTension.load(); };

    // Each callback drops a non-finite value, clamps to its slider's range and writes only inside
    // writeIfCurrent, which is given the source pointer.
    rate.onValueChange = [this, source, &rate]
    {
        if (const auto value = finiteValueOf (rate))
            writeIfCurrent (source.get(), [&]
                            { source->rateHz = juce::jlimit (0.01f, 20.0f, (float) *value); });
    };
    phaseOffset.onValueChange = [this, source, &phaseOffset]
    {
        if (const auto value = finiteValueOf (phaseOffset))
            writeIfCurrent (source.get(), [&]
                            { source->phaseOffset = juce::jlimit (0.0f, 1.0f, (float) *value); });
    };
    levels.onValueChange = [this, source, &levels]
    {
        if (const auto value = finiteValueOf (levels))
            writeIfCurrent (source.get(), [&]
                            { source->octaves = (int) juce::jlimit (1.0, 8.0, *value); });
    };
    lacunarity.onValueChange = [this, source, &lacunarity]
    {
        if (const auto value = finiteValueOf (lacunarity))
            writeIfCurrent (source.get(), [&]
                            { source->lacunarity = juce::jlimit (1.5f, 3.0f, (float) *value); });
    };
    seed.onValueChange = [this, source, &seed]
    {
        if (const auto value = finiteValueOf (seed))
            writeIfCurrent (source.get(), [&]
                            {
                // The table is rebuilt only for a seed it was not built from.
                const auto newSeed = (int) juce::jlimit (0.0, 999.0, *value);
                if (newSeed != source->seed.load())
                {
                    source->seed = newSeed;
                    // The new seed is stored before reseed runs.
                    source->reseed();
                } });
    };
    tension.onValueChange = [this, source, &tension]
    {
        if (const auto value = finiteValueOf (tension))
            writeIfCurrent (source.get(), [&]
                            { source->tension = juce::jlimit (-1.0f, 1.0f, (float) *value); });
    };

    // Lacunarity shows only for code 2 (FBM); resized lays the rows out again with or without it.
    setRowVisible (lacunarityRow, source->noiseType.load() == layeredNoiseType);
    resized();

    noiseType.onChange = [this, source, &noiseType]
    {
        // If writeIfCurrent returns false, the tooltip and the lacunarity row stay as they were.
        if (! writeIfCurrent (source.get(), [&]
                              { source->noiseType = noiseType.getSelectedId() - 1; }))
            return;
        noiseType.setTooltip (describeSelection (noiseTypeItems, noiseType.getSelectedId()));
        // The test reads the stored code back, so the row follows what the source holds.
        setRowVisible (lacunarityRow, source->noiseType.load() == layeredNoiseType);
        resized();
    };
    noiseType.setTooltip (describeSelection (noiseTypeItems, noiseType.getSelectedId()));
}
} // namespace ModulationUI
