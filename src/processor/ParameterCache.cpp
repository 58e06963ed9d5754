/*
 * Turns parameter IDs into the pointers and modulation pairs that ParameterCache holds, so the
 * audio thread never looks a parameter up by string. cacheRawPointers fills the atomic value
 * pointers, and cacheModulationPairs pairs each parameter that can be modulated with its slot in
 * the ModulationMatrix. Both build IDs with the same helpers as the layout (ParameterIDs::group,
 * groupSnake and eqId). An ID that stops matching leaves a null pointer, and ParameterCache::read
 * then returns its fallback.
 */
#include "processor/ParameterCache.h"
#include "modulation/ModulationMatrix.h"
#include "processor/ParameterLayout.h"

namespace
{
// The order matches eqBands (low, mid, high) and the band names the layout uses to build the
// globalEq IDs.
constexpr const char* eqBandNames[] = { "Low", "Mid", "High" };

// Builds a global EQ ID: band 1 with the suffix "Freq" gives "globalEqMidFreq". The band must be
// 0..2 to index eqBandNames.
juce::String eqId (int band, const char* suffix)
{
    return juce::String ("globalEq") + eqBandNames[band] + suffix;
}
} // namespace

void ParameterCache::cacheRawPointers (juce::AudioProcessorValueTreeState& store)
{
    // getRawParameterValue returns null for an unknown ID, which is why any Raw field may be null.
    auto raw = [&store] (const juce::String& id)
    { return store.getRawParameterValue (id); };

    lowShelfGain = raw ("lowShelfGain");
    lowShelfFreq = raw ("lowShelfFreq");
    gainMatch = raw ("gainMatch");
    inputGain = raw ("inputGain");
    masterGain = raw ("masterGain");
    masterMix = raw ("masterMix");
    gridBlendMode = raw ("gridBlendMode");
    oversamplingQuality = raw ("oversamplingQuality");
    msSideGain = raw ("msSideGain");
    gridEnabled = raw ("gridEnabled");
    gridX = raw ("gridX");
    gridY = raw ("gridY");
    groupSoloIndex = raw ("groupSoloIndex");
    manualSolo = raw ("manualSolo");
    oversamplingPhase = raw ("oversamplingPhase");
    globalEqEnabled = raw ("globalEqEnabled");
    stereoGen = raw ("stereoGen");

    for (int band = 0; band < 3; ++band)
    {
        auto& eq = eqBands[(size_t) band];
        eq.gain = raw (eqId (band, "Gain"));
        eq.freq = raw (eqId (band, "Freq"));
        eq.q = raw (eqId (band, "Q"));
        eq.prePost = raw (eqId (band, "PrePost"));
    }

    // Group index 0..3 becomes "group1".."group4" in the IDs.
    for (int g = 0; g < 4; ++g)
    {
        using namespace ParameterIDs;
        auto& group = groups[(size_t) g];
        group.enabled = raw (ParameterIDs::group (g, "Enabled"));
        group.posX = raw (ParameterIDs::group (g, "PosX"));
        group.posY = raw (ParameterIDs::group (g, "PosY"));
        group.distortionX = raw (ParameterIDs::group (g, "DistortionX"));
        group.distortionY = raw (ParameterIDs::group (g, "DistortionY"));
        group.foldAmount = raw (ParameterIDs::group (g, "FoldAmount"));
        group.clipAmount = raw (ParameterIDs::group (g, "ClipAmount"));
        group.bias = raw (ParameterIDs::group (g, "Bias"));
        group.pan = raw (ParameterIDs::group (g, "Pan"));
        // These parameters use the snake-case ID form: group 0 with "radius" gives
        // "group1_radius".
        group.radius = raw (groupSnake (g, "radius"));
        group.mix = raw (groupSnake (g, "mix"));
        group.gainDb = raw (groupSnake (g, "gain"));
        group.filterType = raw (groupSnake (g, "filter_type"));
        group.filterFreq = raw (groupSnake (g, "filter_freq"));
        group.filterResonance = raw (groupSnake (g, "filter_resonance"));
        group.filterStage = raw (groupSnake (g, "filter_stage"));
    }
}

// Touches only the mod fields, so it does not depend on cacheRawPointers having run. The indices
// are the ones the matrix reports at the time of the call.
void ParameterCache::cacheModulationPairs (juce::AudioProcessorValueTreeState& store, const ModulationMatrix& matrix)
{
    auto pair = [&] (const juce::String& id)
    {
        // getParameter yields null for an unknown ID. The index comes from the matrix and is -1
        // for a parameter it does not modulate.
        return ModulatedParameter { store.getParameter (id), matrix.getParameterIndex (id) };
    };

    for (int g = 0; g < 4; ++g)
    {
        using namespace ParameterIDs;
        auto& group = groups[(size_t) g];
        group.modMix = pair (groupSnake (g, "mix"));
        group.modGain = pair (groupSnake (g, "gain"));
        group.modFold = pair (ParameterIDs::group (g, "FoldAmount"));
        group.modClip = pair (ParameterIDs::group (g, "ClipAmount"));
        group.modBias = pair (ParameterIDs::group (g, "Bias"));
        group.modPan = pair (ParameterIDs::group (g, "Pan"));
        group.modRadius = pair (groupSnake (g, "radius"));
        group.modPosX = pair (ParameterIDs::group (g, "PosX"));
        group.modPosY = pair (ParameterIDs::group (g, "PosY"));
        group.modFilterFreq = pair (groupSnake (g, "filter_freq"));
        group.modFilterResonance = pair (groupSnake (g, "filter_resonance"));
        group.modFilterStage = pair (groupSnake (g, "filter_stage"));
    }

    // These are the only global parameters that get modulation pairs.
    modLowShelfGain = pair ("lowShelfGain");
    modLowShelfFreq = pair ("lowShelfFreq");
    for (int band = 0; band < 3; ++band)
    {
        auto& eq = eqBands[(size_t) band];
        eq.modGain = pair (eqId (band, "Gain"));
        eq.modFreq = pair (eqId (band, "Freq"));
        eq.modQ = pair (eqId (band, "Q"));
    }
    modInputGain = pair ("inputGain");
    modSideGain = pair ("msSideGain");
    modGridX = pair ("gridX");
    modGridY = pair ("gridY");
}
