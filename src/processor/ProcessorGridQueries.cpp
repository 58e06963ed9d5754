/*
 * Computes per-group grid weights and the group and filter settings blended by them, reading the
 * parameter cache and modulation matrix without changing any state. computeGroupWeights places
 * each group at its modulated position, marks it enabled or not, and lets GridWeighting turn the
 * cursor, those points and the modulated radii into four weights. The two blending queries take
 * the cursor from the modulated grid X and Y, weight each group's values and clamp the bounded
 * results.
 */
#include "dsp/GridWeighting.h"
#include "processor/NuvexAudioProcessor.h"

// The grid weighting over the processor's parameters. Read-only: the audio thread calls
// computeGroupWeights on its smoothed cursor, the displays call every query on the message thread.

std::array<float, 4> NuvexAudioProcessor::computeGroupWeights (float cursorX, float cursorY, const std::array<float, 4>& radii) const
{
    std::array<GridWeighting::Point, 4> points;
    std::array<bool, 4> enabled;
    for (size_t g = 0; g < 4; ++g)
    {
        const auto& group = cache.groups[g];
        // The cached position is only the fallback: a group with a modulation pair uses its
        // modulated value, and a missing parameter falls back to 0.5.
        points[g] = GridWeighting::groupPointFromPosition (modulated (group.modPosX, ParameterCache::read (group.posX, 0.5f)),
                                                           modulated (group.modPosY, ParameterCache::read (group.posY, 0.5f)));
        // A missing enable parameter counts as enabled.
        enabled[g] = ParameterCache::isOn (group.enabled, true);
    }
    return GridWeighting::calculateGridWeights ({ cursorX, cursorY }, points, enabled, radii);
}

// Groups without a radius modulation pair get GridWeighting's default radius.
std::array<float, 4> NuvexAudioProcessor::modulatedRadii() const noexcept
{
    std::array<float, 4> radii;
    for (size_t g = 0; g < 4; ++g)
        radii[g] = modulated (cache.groups[g].modRadius, GridWeighting::defaultRadius);
    return radii;
}

// An index outside 0..3 returns the default radius instead of reading past the four groups.
float NuvexAudioProcessor::getModulatedGroupRadius (int groupIndex) const
{
    if (groupIndex < 0 || groupIndex >= numGroups)
        return GridWeighting::defaultRadius;
    return modulated (cache.groups[(size_t) groupIndex].modRadius, GridWeighting::defaultRadius);
}

GroupParameterSnapshot NuvexAudioProcessor::getBlendedGroupSettings() const
{
    const auto weights = computeGroupWeights (modulated (cache.modGridX, 0.5f), modulated (cache.modGridY, 0.5f), modulatedRadii());
    const float weightSum = weights[0] + weights[1] + weights[2] + weights[3];

    auto valuesOf = [this] (size_t g)
    {
        const auto& group = cache.groups[g];
        GroupParameterSnapshot values;
        values.foldAmount = ParameterCache::read (group.foldAmount, 0.0f);
        values.clipAmount = ParameterCache::read (group.clipAmount, 0.0f);
        values.bias = ParameterCache::read (group.bias, 0.0f);
        values.pan = ParameterCache::read (group.pan, 0.0f);
        values.mix = ParameterCache::read (group.mix, 1.0f);
        values.gainDb = ParameterCache::read (group.gainDb, 0.0f);
        return values;
    };

    // When the weights sum to zero, the result is group 1's own values, unblended.
    GroupParameterSnapshot blended = valuesOf (0);
    if (weightSum > 0.0f)
    {
        // Mix is zeroed explicitly so its weighted sum starts from 0, whatever the snapshot's
        // default mix is.
        blended = {};
        blended.mix = 0.0f;
        for (size_t g = 0; g < 4; ++g)
        {
            const auto values = valuesOf (g);
            // The weights are used as given, not divided by weightSum: weights {0.5, 0, 0, 0} with
            // fold 0.8 give 0.4.
            blended.foldAmount += weights[g] * values.foldAmount;
            blended.clipAmount += weights[g] * values.clipAmount;
            blended.bias += weights[g] * values.bias;
            blended.pan += weights[g] * values.pan;
            blended.mix += weights[g] * values.mix;
            blended.gainDb += weights[g] * values.gainDb;
        }
    }

    // Only the three 0..1 amounts are limited; bias, pan and gainDb are left unclamped.
    blended.foldAmount = juce::jlimit (0.0f, 1.0f, blended.foldAmount);
    blended.clipAmount = juce::jlimit (0.0f, 1.0f, blended.clipAmount);
    blended.mix = juce::jlimit (0.0f, 1.0f, blended.mix);
    // The distortion selections are not blended and come back as 0.
    blended.distortionX = blended.distortionY = 0;
    return blended;
}

GroupFilterSettings NuvexAudioProcessor::getBlendedFilterSettings() const
{
    const auto weights = computeGroupWeights (modulated (cache.modGridX, 0.5f), modulated (cache.modGridY, 0.5f), modulatedRadii());

    // Filter choice is 0 for every group; when a parameter is missing, frequency falls back to
    // 200, resonance to 0 and stage to 1.
    auto filterOf = [this] (size_t g)
    {
        const auto& group = cache.groups[g];
        return GroupFilterSettings { 0,
                                     modulated (group.modFilterFreq, ParameterCache::read (group.filterFreq, 200.0f)),
                                     modulated (group.modFilterResonance, ParameterCache::read (group.filterResonance, 0.0f)),
                                     modulated (group.modFilterStage, ParameterCache::read (group.filterStage, 1.0f)) };
    };

    std::array<GroupFilterSettings, 4> filters {};
    for (size_t g = 0; g < 4; ++g)
        filters[g] = filterOf (g);

    auto blended = GridWeighting::blendFilterSettings (weights, filters);
    // Only resonance and stage are clamped; the blended frequency passes through.
    blended.resonance = juce::jlimit (0.0f, 1.0f, blended.resonance);
    blended.stage = juce::jlimit (0.0f, 1.0f, blended.stage);
    return blended;
}
