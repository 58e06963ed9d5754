// Capture and apply: moving values between the parameter store and the preset records.

#include "modulation/ModulationMatrix.h"
#include "presets/PresetManager.h"

#include <cmath>

namespace
{
using Store = juce::AudioProcessorValueTreeState;

// The same day, month and year layout the presets page stamps.
constexpr const char* captureDateFormat = "%d %b %Y";

juce::String today() { return juce::Time::getCurrentTime().formatted (captureDateFormat); }

// Reading leaves the field as it is when the parameter is missing or of another kind.
void readFloat (Store& store, const juce::String& id, float& field)
{
    // A null raw value means no parameter of that id; the field then keeps the record's default.
    if (auto* value = store.getRawParameterValue (id))
        field = value->load();
}

void readBool (Store& store, const juce::String& id, bool& field)
{
    // Anything above the midpoint reads as on.
    if (auto* value = store.getRawParameterValue (id))
        field = value->load() > 0.5f;
}

void readInt (Store& store, const juce::String& id, int& field)
{
    // The cast is null for a missing id or a parameter that is not an int, so a float parameter
    // under the same id is skipped rather than truncated.
    if (auto* parameter = dynamic_cast<juce::AudioParameterInt*> (store.getParameter (id)))
        field = parameter->get();
}

void readChoice (Store& store, const juce::String& id, int& field)
{
    // Stores the choice's index, not its normalised value.
    if (auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (store.getParameter (id)))
        field = parameter->getIndex();
}

// Writing goes through the parameter's own range, which clamps and snaps; a value that is not
// finite has no place in the range and leaves the parameter as it is.
void writeValue (Store& store, const juce::String& id, float value)
{
    if (! std::isfinite (value))
        return;

    if (auto* parameter = store.getParameter (id))
    {
        const auto range = parameter->getNormalisableRange();
        // Out-of-range values land at 0 or 1 after the clamp; setValueNotifyingHost also tells the
        // host and the parameter's listeners of the change.
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (value)));
    }
}

// Ints and choice indexes go through the float path, so a choice index k lands on the k-th step of
// its 0-based range.
void writeInt (Store& store, const juce::String& id, int value) { writeValue (store, id, (float) value); }

void writeBool (Store& store, const juce::String& id, bool value)
{
    // Booleans skip the range and write 0 or 1 directly, the normalised ends of any parameter.
    if (auto* parameter = store.getParameter (id))
        parameter->setValueNotifyingHost (value ? 1.0f : 0.0f);
}

void tellHostParameterInfoChanged (Store& store)
{
    // A single notice that parameter info changed, sent after a batch of writes.
    store.processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails {}.withParameterInfoChanged (true));
}

// Pointers to the record's fields let capture and apply walk the three EQ bands with one loop
// each: band "globalEqMid" with suffix "Q" addresses globalEqMidQ in both the id and the field.
struct EqBandFields
{
    const char* idPrefix;
    float GridPreset::*gainDb;
    float GridPreset::*freqHz;
    float GridPreset::*q;
    float GridPreset::*prePost;
};

constexpr EqBandFields eqBands[] = {
    { "globalEqLow", &GridPreset::globalEqLowGainDb, &GridPreset::globalEqLowFreqHz, &GridPreset::globalEqLowQ, &GridPreset::globalEqLowPrePost },
    { "globalEqMid", &GridPreset::globalEqMidGainDb, &GridPreset::globalEqMidFreqHz, &GridPreset::globalEqMidQ, &GridPreset::globalEqMidPrePost },
    { "globalEqHigh", &GridPreset::globalEqHighGainDb, &GridPreset::globalEqHighFreqHz, &GridPreset::globalEqHighQ, &GridPreset::globalEqHighPrePost },
};

// Index 0 with "PosX" gives "group1PosX"; the suffix is appended unchanged.
juce::String gridGroupId (int groupIndex, const char* suffix) { return "group" + juce::String (groupIndex + 1) + suffix; }
} // namespace

juce::String PresetManager::makeGroupParameterId (int groupIndex, const juce::String& suffix)
{
    // Upper-cases only the first character: index 2 with "foldAmount" gives "group3FoldAmount"; a
    // suffix already capitalised passes unchanged, matching gridGroupId.
    const auto capitalised = suffix.substring (0, 1).toUpperCase() + suffix.substring (1);
    return "group" + juce::String (groupIndex + 1) + capitalised;
}

GroupPreset PresetManager::captureGroupPreset (Store& store, int groupIndex)
{
    GroupPreset preset;
    // Placeholder metadata stamped with today's date; a grid capture keeps it inside each group
    // entry.
    preset.name = "Untitled";
    preset.category = "Uncategorized";
    preset.author = "User";
    preset.date = today();

    const auto id = [groupIndex] (const char* suffix)
    { return gridGroupId (groupIndex, suffix); };

    // The algorithm codes are read only from int parameters; the other fields take the raw value
    // in the parameter's own units.
    readInt (store, id ("DistortionX"), preset.distortionX);
    readInt (store, id ("DistortionY"), preset.distortionY);
    readFloat (store, makeGroupParameterId (groupIndex, "FoldAmount"), preset.foldAmount);
    readFloat (store, makeGroupParameterId (groupIndex, "ClipAmount"), preset.clipAmount);
    readFloat (store, makeGroupParameterId (groupIndex, "Bias"), preset.bias);
    readFloat (store, makeGroupParameterId (groupIndex, "Pan"), preset.pan);
    readFloat (store, id ("_mix"), preset.mix);
    readFloat (store, id ("_gain"), preset.gainDb);
    readChoice (store, id ("_filter_type"), preset.filterType);
    readFloat (store, id ("_filter_freq"), preset.filterFreqHz);
    readFloat (store, id ("_filter_resonance"), preset.filterRes);
    readFloat (store, id ("_filter_stage"), preset.filterStage);
    readFloat (store, id ("Hue"), preset.hueDegrees);
    readFloat (store, id ("_radius"), preset.radius);
    return preset;
}

void PresetManager::applyGroupPreset (Store& store, int groupIndex, const GroupPreset& preset, bool notifyHost)
{
    const auto id = [groupIndex] (const char* suffix)
    { return gridGroupId (groupIndex, suffix); };

    // Each write goes out on its own; the single host notice below is sent only when notifyHost is
    // set.
    writeInt (store, id ("DistortionX"), preset.distortionX);
    writeInt (store, id ("DistortionY"), preset.distortionY);
    writeValue (store, makeGroupParameterId (groupIndex, "FoldAmount"), preset.foldAmount);
    writeValue (store, makeGroupParameterId (groupIndex, "ClipAmount"), preset.clipAmount);
    writeValue (store, makeGroupParameterId (groupIndex, "Bias"), preset.bias);
    writeValue (store, makeGroupParameterId (groupIndex, "Pan"), preset.pan);
    writeValue (store, id ("_mix"), preset.mix);
    writeValue (store, id ("_gain"), preset.gainDb);
    writeInt (store, id ("_filter_type"), preset.filterType);
    writeValue (store, id ("_filter_freq"), preset.filterFreqHz);
    writeValue (store, id ("_filter_resonance"), preset.filterRes);
    writeValue (store, id ("_filter_stage"), preset.filterStage);
    writeValue (store, id ("Hue"), preset.hueDegrees);
    writeValue (store, id ("_radius"), preset.radius);

    // A grid apply passes false and sends one notice after all four groups and the globals are
    // written.
    if (notifyHost)
        tellHostParameterInfoChanged (store);
}

GridPreset PresetManager::captureGridPreset (Store& store, ModulationMatrix* matrix)
{
    GridPreset preset;
    preset.name = "Untitled GRID";
    preset.description = "User GRID configuration";
    preset.author = "User";
    preset.date = today();
    preset.category = "Uncategorized";

    for (int groupIndex = 0; groupIndex < GridPreset::numGroups; ++groupIndex)
    {
        // Each group contributes its enabled flag and grid position, then its full settings
        // through captureGroupPreset.
        auto& entry = preset.groups[(size_t) groupIndex];
        readBool (store, gridGroupId (groupIndex, "Enabled"), entry.enabled);
        readFloat (store, gridGroupId (groupIndex, "PosX"), entry.posX);
        readFloat (store, gridGroupId (groupIndex, "PosY"), entry.posY);
        entry.settings = captureGroupPreset (store, groupIndex);
    }

    readFloat (store, "gridX", preset.controlPointX);
    readFloat (store, "gridY", preset.controlPointY);
    readBool (store, "gridEnabled", preset.gridEnabled);
    readFloat (store, "globalHue", preset.globalHueDegrees);
    // groupSoloIndex keeps its record default of -1 when no int parameter of that id exists.
    readInt (store, "groupSoloIndex", preset.groupSoloIndex);
    // Read as a choice index and written back through writeInt, which maps that index through the
    // choice's range.
    readChoice (store, "oversamplingQuality", preset.oversamplingQuality);
    readInt (store, "oversamplingPhase", preset.oversamplingPhase);
    readBool (store, "gainMatch", preset.gainMatch);
    readFloat (store, "lowShelfGain", preset.lowShelfGainDb);
    readFloat (store, "lowShelfFreq", preset.lowShelfFreqHz);
    readFloat (store, "inputGain", preset.inputGainDb);
    readFloat (store, "msWidth", preset.msWidth);
    readFloat (store, "msSideGain", preset.msSideGainDb);
    readBool (store, "linkMS", preset.linkMS);
    readBool (store, "stereoGen", preset.stereoGen);
    readBool (store, "globalEqEnabled", preset.globalEqEnabled);

    for (const auto& band : eqBands)
    {
        const juce::String prefix (band.idPrefix);
        readFloat (store, prefix + "Gain", preset.*band.gainDb);
        readFloat (store, prefix + "Freq", preset.*band.freqHz);
        readFloat (store, prefix + "Q", preset.*band.q);
        readFloat (store, prefix + "PrePost", preset.*band.prePost);
    }

    if (matrix != nullptr)
    {
        // A fresh tree each time, so the record never shares modulation state with an earlier
        // capture; with no matrix the tree stays invalid and applyGridPreset treats it as no
        // modulation.
        preset.modulation = juce::ValueTree ("ModulationPreset");
        matrix->saveToValueTree (preset.modulation);
    }

    return preset;
}

void PresetManager::applyGridPreset (Store& store, const GridPreset& preset, ModulationMatrix* matrix)
{
    // Groups first, then the globals and EQ bands, then the matrix, and one host notice at the
    // end; applyGroupPreset is told not to notify so the four groups do not each send one.
    for (int groupIndex = 0; groupIndex < GridPreset::numGroups; ++groupIndex)
    {
        const auto& entry = preset.groups[(size_t) groupIndex];
        writeBool (store, gridGroupId (groupIndex, "Enabled"), entry.enabled);
        writeValue (store, gridGroupId (groupIndex, "PosX"), entry.posX);
        writeValue (store, gridGroupId (groupIndex, "PosY"), entry.posY);
        applyGroupPreset (store, groupIndex, entry.settings, false);
    }

    writeValue (store, "gridX", preset.controlPointX);
    writeValue (store, "gridY", preset.controlPointY);
    writeBool (store, "gridEnabled", preset.gridEnabled);
    writeValue (store, "globalHue", preset.globalHueDegrees);
    // -1 passes through the range like any other int and lands at the range's start if it lies
    // below.
    writeInt (store, "groupSoloIndex", preset.groupSoloIndex);
    writeInt (store, "oversamplingQuality", preset.oversamplingQuality);
    writeInt (store, "oversamplingPhase", preset.oversamplingPhase);
    writeBool (store, "gainMatch", preset.gainMatch);
    writeValue (store, "lowShelfGain", preset.lowShelfGainDb);
    writeValue (store, "lowShelfFreq", preset.lowShelfFreqHz);
    writeValue (store, "inputGain", preset.inputGainDb);
    writeValue (store, "msWidth", preset.msWidth);
    writeValue (store, "msSideGain", preset.msSideGainDb);
    writeBool (store, "linkMS", preset.linkMS);
    writeBool (store, "stereoGen", preset.stereoGen);
    writeBool (store, "globalEqEnabled", preset.globalEqEnabled);

    for (const auto& band : eqBands)
    {
        const juce::String prefix (band.idPrefix);
        writeValue (store, prefix + "Gain", preset.*band.gainDb);
        writeValue (store, prefix + "Freq", preset.*band.freqHz);
        writeValue (store, prefix + "Q", preset.*band.q);
        writeValue (store, prefix + "PrePost", preset.*band.prePost);
    }

    if (matrix != nullptr)
    {
        // a record without modulation clears the matrix rather than keeping another preset's
        matrix->loadFromValueTree (preset.modulation.isValid() ? preset.modulation : juce::ValueTree ("EmptyPreset"));
    }

    // Sent even when no matrix was given, so the host always hears of the parameter writes.
    tellHostParameterInfoChanged (store);
}
