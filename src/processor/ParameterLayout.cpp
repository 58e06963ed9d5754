/*
 * Defines every parameter of the processor (its ID, display name, range, step, skew and default)
 * and gathers them into the value tree state's layout. The ID helpers in ParameterIDs are shared
 * with ParameterCache, which looks parameters up by the same strings. The choice lists fix the
 * meaning of each choice index, such as the oversampling factor index. createParameterLayout
 * appends the parameters in a fixed order, checks the count against ParameterIDs::numParameters,
 * and moves them into the layout.
 */
#include "processor/ParameterLayout.h"

namespace ParameterIDs
{
// Builds a camel-case group ID with one-based numbering: index 2 with "PosX" gives "group3PosX".
juce::String group (int groupIndex, const char* camelName)
{
    return "group" + juce::String (groupIndex + 1) + camelName;
}

// Builds a snake-case group ID: index 0 with "filter_type" gives "group1_filter_type".
juce::String groupSnake (int groupIndex, const char* snakeName)
{
    return "group" + juce::String (groupIndex + 1) + "_" + snakeName;
}

const juce::StringArray& oversamplingQualityChoices()
{
    // Choice index i stands for a 2^i ratio, so the five entries span indices 0..4, the same range
    // OversamplerBanks clamps its factor index to.
    static const juce::StringArray choices { "1x (None)", "2x (Low)", "4x (Standard)", "8x (High)", "16x (Ultra)" };
    return choices;
}

const juce::StringArray& filterTypeChoices()
{
    // The parameter's value is an index into this list, so inserting or reordering entries changes
    // what every stored index means. Index 0, Bypass, is the default.
    static const juce::StringArray choices { "Bypass",
                                             "Low-Pass",
                                             "High-Pass",
                                             "Band-Pass",
                                             "All-Pass",
                                             "Notch",
                                             "Formant A (ah)",
                                             "Formant E (ee)",
                                             "Formant I (ih)",
                                             "Formant O (oh)",
                                             "Formant U (oo)",
                                             "Comb Filter",
                                             "Phaser",
                                             "Ring Mod" };
    return choices;
}
} // namespace ParameterIDs

namespace
{
using Parameters = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// Every parameter carries ParameterIDs::versionHint in its ID.
juce::ParameterID makeId (const juce::String& id) { return { id, ParameterIDs::versionHint }; }

// Builds a display name with one-based group numbering: index 3 with "Pan" gives "GROUP 4 Pan".
juce::String groupName (int groupIndex, const juce::String& suffix)
{
    return "GROUP " + juce::String (groupIndex + 1) + " " + suffix;
}

void addFloat (Parameters& list, const juce::String& id, const juce::String& name, float minimum, float maximum, float interval, float skew, float defaultValue)
{
    // An interval of 0 makes the NormalisableRange continuous, and a skew below 1 gives more of
    // the control's travel to the low end. For 20..400 Hz with skew 0.5, the midpoint maps to 20 +
    // 380 × 0.5² = 115 Hz.
    list.push_back (std::make_unique<juce::AudioParameterFloat> (makeId (id), name, juce::NormalisableRange<float> (minimum, maximum, interval, skew), defaultValue));
}

void addInt (Parameters& list, const juce::String& id, const juce::String& name, int minimum, int maximum, int defaultValue)
{
    list.push_back (std::make_unique<juce::AudioParameterInt> (makeId (id), name, minimum, maximum, defaultValue));
}

void addBool (Parameters& list, const juce::String& id, const juce::String& name, bool defaultValue)
{
    list.push_back (std::make_unique<juce::AudioParameterBool> (makeId (id), name, defaultValue));
}

void addChoice (Parameters& list, const juce::String& id, const juce::String& name, const juce::StringArray& choices, int defaultIndex)
{
    list.push_back (std::make_unique<juce::AudioParameterChoice> (makeId (id), name, choices, defaultIndex));
}

// Per-group defaults differ between the four groups; index with the group index.
constexpr bool groupEnabledDefaults[] = { true, true, false, false };
// The positions are in the 0..1 space of the PosX and PosY parameters.
constexpr float groupPosXDefaults[] = { 0.25f, 0.75f, 0.0f, 1.0f };
constexpr float groupPosYDefaults[] = { 0.75f, 0.25f, 1.0f, 1.0f };
constexpr float groupHueDefaults[] = { 260.0f, 300.0f, 350.0f, 20.0f };
constexpr int groupDistortionXDefaults[] = { 1, 2, 0, 3 };
constexpr int groupDistortionYDefaults[] = { 256, 257, 258, 259 };
constexpr float groupFoldDefaults[] = { 0.0f, 0.5f, 0.7f, 0.3f };
constexpr float groupClipDefaults[] = { 0.0f, 0.5f, 0.3f, 0.7f };

// The largest algorithm code: six categories of 256 codes.
constexpr int maxAlgorithmCode = 6 * 256 - 1;
} // namespace

// The order of the calls below sets each parameter's index in the processor, so inserting a
// parameter shifts the index of every parameter after it.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace ParameterIDs;
    Parameters list;
    // numParameters must equal the number of add calls below, which the assertion at the end
    // checks. The calls shown add 100 parameters.
    list.reserve (numParameters);

    addFloat (list, "lowShelfGain", "Low Shelf Gain (dB)", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f);
    addFloat (list, "lowShelfFreq", "Low Shelf Freq (Hz)", 20.0f, 400.0f, 0.01f, 0.5f, 120.0f);
    addBool (list, "gainMatch", "Gain Match", false);
    addFloat (list, "inputGain", "Input Gain (dB)", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f);
    addFloat (list, "msWidth", "Stereo Width", 0.0f, 2.0f, 0.01f, 1.0f, 1.0f);
    addFloat (list, "msSideGain", "Side Gain (dB)", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f);
    addBool (list, "linkMS", "Link M/S", false);
    addBool (list, "stereoGen", "Stereo Gen", false);
    addChoice (list, "oversamplingQuality", "Oversampling Quality", oversamplingQualityChoices(), 0);
    addBool (list, "gridEnabled", "GRID Enabled", false);
    addFloat (list, "gridX", "GRID X Position", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f);
    addFloat (list, "gridY", "GRID Y Position", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f);

    // Groups are added one attribute at a time across all four groups, not one group at a time,
    // and this fixes their index order.
    for (int g = 0; g < numGroups; ++g)
        addBool (list, group (g, "Enabled"), groupName (g, "Enabled"), groupEnabledDefaults[g]);

    for (int g = 0; g < numGroups; ++g)
    {
        addFloat (list, group (g, "PosX"), groupName (g, "Position X"), 0.0f, 1.0f, 0.0f, 1.0f, groupPosXDefaults[g]);
        addFloat (list, group (g, "PosY"), groupName (g, "Position Y"), 0.0f, 1.0f, 0.0f, 1.0f, groupPosYDefaults[g]);
    }

    for (int g = 0; g < numGroups; ++g)
        addFloat (list, group (g, "Hue"), groupName (g, "Hue"), 0.0f, 360.0f, 0.01f, 1.0f, groupHueDefaults[g]);

    addFloat (list, "globalHue", "Global Hue", 0.0f, 360.0f, 0.01f, 1.0f, 90.0f);

    for (int g = 0; g < numGroups; ++g)
    {
        // Algorithm codes run from 0 to 1535.
        addInt (list, group (g, "DistortionX"), groupName (g, "Distortion X"), 0, maxAlgorithmCode, groupDistortionXDefaults[g]);
        addInt (list, group (g, "DistortionY"), groupName (g, "Distortion Y"), 0, maxAlgorithmCode, groupDistortionYDefaults[g]);
        addFloat (list, group (g, "FoldAmount"), groupName (g, "Fold Amount"), 0.0f, 1.0f, 0.0f, 1.0f, groupFoldDefaults[g]);
        addFloat (list, group (g, "ClipAmount"), groupName (g, "Clip Amount"), 0.0f, 1.0f, 0.0f, 1.0f, groupClipDefaults[g]);
        addFloat (list, group (g, "Bias"), groupName (g, "Bias"), -2.5f, 2.5f, 0.01f, 1.0f, 0.0f);
        addFloat (list, group (g, "Pan"), groupName (g, "Pan"), -1.0f, 1.0f, 0.01f, 1.0f, 0.0f);
    }

    // The range covers -1 plus the four group indices 0..3.
    addInt (list, "groupSoloIndex", "GROUP Solo Index", -1, 3, -1);
    addBool (list, "manualSolo", "Manual Solo", false);
    // OversamplerBanks uses FIR equiripple filters for 0 and polyphase IIR filters for 1.
    addInt (list, "oversamplingPhase", "Oversampling Phase", 0, 1, 0);

    for (int g = 0; g < numGroups; ++g)
        addFloat (list, groupSnake (g, "radius"), groupName (g, "Falloff"), 0.1f, 5.0f, 0.01f, 0.5f, 2.5f);

    for (int g = 0; g < numGroups; ++g)
        addFloat (list, groupSnake (g, "mix"), groupName (g, "Mix"), 0.0f, 1.0f, 0.01f, 1.0f, 1.0f);

    for (int g = 0; g < numGroups; ++g)
        addFloat (list, groupSnake (g, "gain"), groupName (g, "Gain"), -12.0f, 12.0f, 0.1f, 1.0f, 0.0f);

    for (int g = 0; g < numGroups; ++g)
    {
        addChoice (list, groupSnake (g, "filter_type"), groupName (g, "Filter Type"), filterTypeChoices(), 0);
        addFloat (list, groupSnake (g, "filter_freq"), groupName (g, "Filter Frequency"), 1.0f, 20000.0f, 0.01f, 0.3f, 200.0f);
        addFloat (list, groupSnake (g, "filter_resonance"), groupName (g, "Filter Resonance"), 0.0f, 1.0f, 0.0001f, 1.0f, 0.0f);
        addFloat (list, groupSnake (g, "filter_stage"), groupName (g, "Filter Stage"), 0.0f, 1.0f, 0.0001f, 1.0f, 1.0f);
    }

    addBool (list, "globalEqEnabled", "Global EQ Enabled", true);

    struct EqBand
    {
        const char* name;
        float minFreqHz, maxFreqHz, freqSkew, defaultFreqHz;
    };

    // Each band has its own frequency range, skew and default, with a one-hertz step. The Gain, Q
    // and Pre/Post ranges are the same for all three bands.
    for (const auto& band : { EqBand { "Low", 20.0f, 500.0f, 0.5f, 200.0f },
                              EqBand { "Mid", 200.0f, 8000.0f, 0.3f, 1000.0f },
                              EqBand { "High", 1000.0f, 20000.0f, 0.3f, 5000.0f } })
    {
        // Produces IDs such as "globalEqLowGain", matching eqId in ParameterCache.
        const juce::String id = juce::String ("globalEq") + band.name;
        const juce::String name = juce::String ("Global EQ ") + band.name;
        addFloat (list, id + "Gain", name + " Gain", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f);
        addFloat (list, id + "Freq", name + " Freq", band.minFreqHz, band.maxFreqHz, 1.0f, band.freqSkew, band.defaultFreqHz);
        addFloat (list, id + "Q", name + " Q", 0.1f, 10.0f, 0.01f, 0.5f, 0.707f);
        addFloat (list, id + "PrePost", name + " Pre/Post", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f);
    }

    addFloat (list, "masterGain", "MASTER GAIN", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f);
    addFloat (list, "masterMix", "MASTER MIX", 0.0f, 1.0f, 0.0001f, 1.0f, 1.0f);
    // ParameterCache keeps this bool as a raw float pointer, as it does the other bools.
    addBool (list, "gridBlendMode", "GRID BLEND MODE", true);

    // Fires in debug builds when numParameters and the number of added parameters disagree.
    jassert ((int) list.size() == numParameters);
    // Moves each unique_ptr out of the vector into the layout, which leaves the list holding
    // nulls.
    return { std::make_move_iterator (list.begin()), std::make_move_iterator (list.end()) };
}
