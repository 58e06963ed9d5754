// The JSON forms of the two preset records: objects written in a fixed member order, and readers
// that take whatever they find and fall back to the record defaults for the rest.

#include "modulation/SavedNumber.h"
#include "presets/PresetInputLimits.h"
#include "presets/PresetJsonWriter.h"
#include "presets/PresetManager.h"

#include <cmath>
#include <limits>

namespace
{
using Object = juce::DynamicObject;

// Each object is a new juce::DynamicObject owned by the returned var through its reference count,
// so the var can be stored or nested without any further bookkeeping.
juce::var makeObject() { return juce::var (new Object()); }

// Dereferences without a null check, so its argument must hold an object; every call here passes a
// var just made by makeObject or positionObject.
Object& objectOf (juce::var& value) { return *value.getDynamicObject(); }

// Null for any var that is not an object (void, string, number, array), so a section of the wrong
// type reads the same as a missing one.
const Object* asObject (const juce::var& value) { return value.getDynamicObject(); }

// Void for a null object or a missing key, which lets lookups be chained through absent sections
// without checks: asObject of the result is null again.
juce::var member (const Object* object, const char* key)
{
    return object != nullptr ? object->getProperty (key) : juce::var();
}

bool has (const Object* object, const char* key) { return object != nullptr && object->hasProperty (key); }

// The readers below convert as juce::var does, except that a number that is not finite counts
// as absent and a conversion never leaves the range of its type.
bool toFiniteDouble (const juce::var& value, double& result)
{
    // Strings go through SavedNumber::read, and every other type uses juce::var's own conversion
    // to double; a string that reads as NaN or infinity makes the member count as absent.
    result = value.isString() ? SavedNumber::read (value.toString()) : (double) value;
    return std::isfinite (result);
}

// On false the field is left as it was, so the caller's default survives a missing, non-numeric or
// non-finite member.
bool readNumber (const Object* object, const char* key, float& field)
{
    double value = 0.0;

    if (! has (object, key) || ! toFiniteDouble (object->getProperty (key), value))
        return false;

    constexpr auto largest = (double) std::numeric_limits<float>::max();
    // Clamping before narrowing keeps a huge double finite: 1e300 becomes the largest float
    // instead of infinity, and -1e300 becomes its negative.
    field = (float) juce::jlimit (-largest, largest, value);
    return true;
}

bool readInteger (const Object* object, const char* key, int& field)
{
    if (! has (object, key))
        return false;

    const auto& value = object->getProperty (key);

    // Ints and bools convert directly, so true gives 1 and false gives 0.
    if (value.isInt() || value.isBool())
    {
        field = (int) value;
        return true;
    }

    double number = 0.0;

    if (! toFiniteDouble (value, number))
        return false;

    // toward zero, as juce::var converts, but held inside the int range
    constexpr auto lowest = (double) std::numeric_limits<int>::min();
    constexpr auto highest = (double) std::numeric_limits<int>::max();
    // Clamping comes first because converting a double outside the int range to int is undefined:
    // 5e9 becomes 2147483647, and -3.7 truncates to -3.
    field = (int) std::trunc (juce::jlimit (lowest, highest, number));
    return true;
}

bool readBoolean (const Object* object, const char* key, bool& field)
{
    if (! has (object, key))
        return false;

    const auto& value = object->getProperty (key);

    // A string always sets the field: "2" and " Yes " give true, while "0.9" (truncated to 0),
    // "off" and "" give false.
    if (value.isString())
    {
        const auto text = value.toString().trim();
        double number = 0.0;
        field = (toFiniteDouble (value, number) && std::trunc (number) != 0.0)
                || text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("yes");
        return true;
    }

    // A non-finite double counts as absent and leaves the field alone; any other type uses
    // juce::var's bool conversion.
    if (value.isDouble() && ! std::isfinite ((double) value))
        return false;

    field = (bool) value;
    return true;
}

// A missing member gives an empty string, which replaces the record default rather than keeping
// it.
juce::String readText (const Object* object, const char* key) { return member (object, key).toString(); }

juce::var positionObject (float x, float y)
{
    auto position = makeObject();
    objectOf (position).setProperty ("x", (double) x);
    objectOf (position).setProperty ("y", (double) y);
    return position;
}

// A missing or non-object "parameters" leaves every field unchanged; otherwise each key is read on
// its own, so a partial object updates only the fields it names.
void readGroupParameters (const juce::var& parametersValue, GroupPreset& preset)
{
    const auto* parameters = asObject (parametersValue);

    if (parameters == nullptr)
        return;

    readInteger (parameters, "distortionX", preset.distortionX);
    readInteger (parameters, "distortionY", preset.distortionY);
    readNumber (parameters, "foldAmount", preset.foldAmount);
    readNumber (parameters, "clipAmount", preset.clipAmount);
    readNumber (parameters, "bias", preset.bias);

    // "shift" is the older name of "pan"
    if (! readNumber (parameters, "pan", preset.pan))
        readNumber (parameters, "shift", preset.pan);

    readNumber (parameters, "mix", preset.mix);
    // The JSON keys differ from the field names ("gain" fills gainDb, "filterFreq" fills
    // filterFreqHz), and they must stay in step with groupPresetToJson.
    readNumber (parameters, "gain", preset.gainDb);
    readInteger (parameters, "filterType", preset.filterType);
    readNumber (parameters, "filterFreq", preset.filterFreqHz);
    readNumber (parameters, "filterRes", preset.filterRes);
    readNumber (parameters, "filterStage", preset.filterStage);
    readNumber (parameters, "hue", preset.hueDegrees);
    readNumber (parameters, "radius", preset.radius);
}

// One row per EQ band, holding pointers to members so that the reader and the writer share a
// single list; key names the band's sub-object inside "globalEq".
struct EqBandMembers
{
    const char* key;
    float GridPreset::*gainDb;
    float GridPreset::*freqHz;
    float GridPreset::*q;
    float GridPreset::*prePost;
};

// Row order sets the order in which the bands are written into "globalEq".
constexpr EqBandMembers eqBands[] = {
    { "low", &GridPreset::globalEqLowGainDb, &GridPreset::globalEqLowFreqHz, &GridPreset::globalEqLowQ, &GridPreset::globalEqLowPrePost },
    { "mid", &GridPreset::globalEqMidGainDb, &GridPreset::globalEqMidFreqHz, &GridPreset::globalEqMidQ, &GridPreset::globalEqMidPrePost },
    { "high", &GridPreset::globalEqHighGainDb, &GridPreset::globalEqHighFreqHz, &GridPreset::globalEqHighQ, &GridPreset::globalEqHighPrePost },
};

// Empty text when the tree gives no XML; otherwise a full XML document with the default header and
// CRLF line breaks, stored as one JSON string.
juce::String modulationText (const juce::ValueTree& modulation)
{
    const auto xml = modulation.createXml();

    if (xml == nullptr)
        return {};

    juce::XmlElement::TextFormat format;
    format.dtd = {};
    format.customHeader = {};
    format.customEncoding = {};
    format.addDefaultHeader = true;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return xml->toString (format);
}

// A non-array "groups" leaves every group as it was; elements beyond GridPreset::numGroups are
// ignored, and a shorter array leaves the remaining groups untouched.
void readGridGroups (const juce::var& groupsValue, GridPreset& preset)
{
    const auto* groups = groupsValue.getArray();

    if (groups == nullptr)
        return;

    // array order decides which group an element fills; "index" is never read
    const auto count = juce::jmin (groups->size(), GridPreset::numGroups);

    for (int i = 0; i < count; ++i)
    {
        const auto* group = asObject (groups->getReference (i));

        // A non-object element is skipped, so that group keeps its defaults entirely, not just the
        // members it lacks.
        if (group == nullptr)
            continue;

        auto& entry = preset.groups[(size_t) i];
        // Reset before reading so that a group object without "enabled" is disabled, whatever the
        // record default is.
        entry.enabled = false;
        readBoolean (group, "enabled", entry.enabled);

        if (const auto* position = asObject (member (group, "position")))
        {
            // Coordinates fall back to zero only when a position object exists; with no position
            // at all, the defaults stay.
            entry.posX = 0.0f;
            entry.posY = 0.0f;
            readNumber (position, "x", entry.posX);
            readNumber (position, "y", entry.posY);
        }

        // Settings start from a default GroupPreset, so keys missing from "parameters" take
        // GroupPreset's defaults.
        entry.settings = GroupPreset();
        readGroupParameters (member (group, "parameters"), entry.settings);
    }
}

// Each section is optional: a missing or non-object section keeps GridPreset's defaults for all
// its fields, and a present one updates only the members it names.
void readGridSections (const Object& root, GridPreset& preset)
{
    if (const auto* controlPoint = asObject (member (&root, "controlPoint")))
    {
        // As with group positions, a present controlPoint object sets any missing coordinate to
        // zero.
        preset.controlPointX = 0.0f;
        preset.controlPointY = 0.0f;
        readNumber (controlPoint, "x", preset.controlPointX);
        readNumber (controlPoint, "y", preset.controlPointY);
    }

    if (const auto* global = asObject (member (&root, "global")))
    {
        readBoolean (global, "gridEnabled", preset.gridEnabled);
        readNumber (global, "globalHue", preset.globalHueDegrees);
        readInteger (global, "groupSoloIndex", preset.groupSoloIndex);
    }

    if (const auto* oversampling = asObject (member (&root, "oversampling")))
    {
        // older files without a quality meant the standard 4x
        preset.oversamplingQuality = 2;
        readInteger (oversampling, "quality", preset.oversamplingQuality);
        readInteger (oversampling, "phase", preset.oversamplingPhase);
    }

    if (const auto* processing = asObject (member (&root, "processing")))
    {
        readBoolean (processing, "gainMatch", preset.gainMatch);
        readNumber (processing, "lowShelfGain", preset.lowShelfGainDb);
        readNumber (processing, "lowShelfFreq", preset.lowShelfFreqHz);
        readNumber (processing, "inputGain", preset.inputGainDb);
    }

    if (const auto* stereo = asObject (member (&root, "stereo")))
    {
        readNumber (stereo, "msWidth", preset.msWidth);
        readNumber (stereo, "msSideGain", preset.msSideGainDb);
        readBoolean (stereo, "msLinkMS", preset.linkMS);
        readBoolean (stereo, "stereoGen", preset.stereoGen);
    }

    if (const auto* globalEq = asObject (member (&root, "globalEq")))
    {
        readBoolean (globalEq, "enabled", preset.globalEqEnabled);

        // The same eqBands table drives writing, so a band missing from the file keeps its
        // defaults while the others are still read.
        for (const auto& band : eqBands)
        {
            if (const auto* bandObject = asObject (member (globalEq, band.key)))
            {
                readNumber (bandObject, "gain", preset.*band.gainDb);
                readNumber (bandObject, "freq", preset.*band.freqHz);
                readNumber (bandObject, "q", preset.*band.q);
                readNumber (bandObject, "prePost", preset.*band.prePost);
            }
        }
    }
}
} // namespace

// Floats are widened to double before storing, while ints and strings go in as they are.
juce::var PresetManager::groupPresetToJson (const GroupPreset& preset)
{
    auto root = makeObject();
    auto& rootObject = objectOf (root);
    // Members are added in a fixed sequence, which the writer then emits as the member order. The
    // version and type are written, but groupPresetFromJson never checks them.
    rootObject.setProperty ("version", "1.0");
    rootObject.setProperty ("type", "NuvexGroupPreset");
    rootObject.setProperty ("name", preset.name);
    rootObject.setProperty ("category", preset.category);
    rootObject.setProperty ("author", preset.author);
    rootObject.setProperty ("date", preset.date);

    auto parameters = makeObject();
    auto& parametersObject = objectOf (parameters);
    parametersObject.setProperty ("distortionX", preset.distortionX);
    parametersObject.setProperty ("distortionY", preset.distortionY);
    parametersObject.setProperty ("foldAmount", (double) preset.foldAmount);
    parametersObject.setProperty ("clipAmount", (double) preset.clipAmount);
    parametersObject.setProperty ("bias", (double) preset.bias);
    parametersObject.setProperty ("pan", (double) preset.pan);
    parametersObject.setProperty ("mix", (double) preset.mix);
    parametersObject.setProperty ("gain", (double) preset.gainDb);
    parametersObject.setProperty ("filterType", preset.filterType);
    parametersObject.setProperty ("filterFreq", (double) preset.filterFreqHz);
    parametersObject.setProperty ("filterRes", (double) preset.filterRes);
    parametersObject.setProperty ("filterStage", (double) preset.filterStage);
    parametersObject.setProperty ("hue", (double) preset.hueDegrees);
    parametersObject.setProperty ("radius", (double) preset.radius);

    rootObject.setProperty ("parameters", parameters);
    return root;
}

// Anything other than an object yields a default GroupPreset. Because "version" and "type" are not
// checked, a grid file's root can be read here as well, though its group settings sit under
// "groups" and are not reached.
GroupPreset PresetManager::groupPresetFromJson (const juce::var& json)
{
    GroupPreset preset;
    const auto* root = asObject (json);

    if (root == nullptr)
        return preset;

    preset.name = readText (root, "name");
    preset.category = readText (root, "category");
    preset.author = readText (root, "author");
    preset.date = readText (root, "date");
    readGroupParameters (member (root, "parameters"), preset);
    return preset;
}

// Every group slot is written, enabled or not, and its "index" is 1-based; readGridGroups goes by
// array position and never reads "index".
juce::var PresetManager::gridPresetToJson (const GridPreset& preset)
{
    auto root = makeObject();
    auto& rootObject = objectOf (root);
    rootObject.setProperty ("version", "2.0");
    rootObject.setProperty ("type", "NuvexGridPreset");
    rootObject.setProperty ("name", preset.name);
    rootObject.setProperty ("description", preset.description);
    rootObject.setProperty ("author", preset.author);
    rootObject.setProperty ("date", preset.date);
    rootObject.setProperty ("category", preset.category);

    juce::Array<juce::var> groups;

    for (int groupIndex = 0; groupIndex < GridPreset::numGroups; ++groupIndex)
    {
        const auto& entry = preset.groups[(size_t) groupIndex];
        auto group = makeObject();
        objectOf (group).setProperty ("index", groupIndex + 1);
        objectOf (group).setProperty ("enabled", entry.enabled);
        objectOf (group).setProperty ("position", positionObject (entry.posX, entry.posY));

        // the entry's metadata strings stay out of grid files
        const auto settings = groupPresetToJson (entry.settings);

        // Only the "parameters" sub-object is copied, so grid files hold the group settings
        // without each group's name, category, author or date.
        if (settings.isObject())
            objectOf (group).setProperty ("parameters", settings.getProperty ("parameters", {}));

        groups.add (group);
    }

    rootObject.setProperty ("groups", groups);
    rootObject.setProperty ("controlPoint", positionObject (preset.controlPointX, preset.controlPointY));

    auto global = makeObject();
    objectOf (global).setProperty ("gridEnabled", preset.gridEnabled);
    objectOf (global).setProperty ("globalHue", (double) preset.globalHueDegrees);
    objectOf (global).setProperty ("groupSoloIndex", preset.groupSoloIndex);
    rootObject.setProperty ("global", global);

    auto oversampling = makeObject();
    objectOf (oversampling).setProperty ("quality", preset.oversamplingQuality);
    objectOf (oversampling).setProperty ("phase", preset.oversamplingPhase);
    rootObject.setProperty ("oversampling", oversampling);

    auto processing = makeObject();
    objectOf (processing).setProperty ("gainMatch", preset.gainMatch);
    objectOf (processing).setProperty ("lowShelfGain", (double) preset.lowShelfGainDb);
    objectOf (processing).setProperty ("lowShelfFreq", (double) preset.lowShelfFreqHz);
    objectOf (processing).setProperty ("inputGain", (double) preset.inputGainDb);
    rootObject.setProperty ("processing", processing);

    auto stereo = makeObject();
    objectOf (stereo).setProperty ("msWidth", (double) preset.msWidth);
    objectOf (stereo).setProperty ("msSideGain", (double) preset.msSideGainDb);
    objectOf (stereo).setProperty ("msLinkMS", preset.linkMS);
    objectOf (stereo).setProperty ("stereoGen", preset.stereoGen);
    rootObject.setProperty ("stereo", stereo);

    auto globalEq = makeObject();
    objectOf (globalEq).setProperty ("enabled", preset.globalEqEnabled);

    // Each band's object is written under its key from eqBands, in table order.
    for (const auto& band : eqBands)
    {
        auto bandObject = makeObject();
        objectOf (bandObject).setProperty ("gain", (double) (preset.*band.gainDb));
        objectOf (bandObject).setProperty ("freq", (double) (preset.*band.freqHz));
        objectOf (bandObject).setProperty ("q", (double) (preset.*band.q));
        objectOf (bandObject).setProperty ("prePost", (double) (preset.*band.prePost));
        objectOf (globalEq).setProperty (band.key, bandObject);
    }

    rootObject.setProperty ("globalEq", globalEq);

    // An invalid or childless tree writes no "modulation" member at all, and reading such a file
    // leaves the modulation empty.
    if (preset.modulation.isValid() && preset.modulation.getNumChildren() > 0)
        rootObject.setProperty ("modulation", modulationText (preset.modulation));

    return root;
}

// Anything other than an object yields a default GridPreset. Groups are read before the sections,
// and the modulation is read last, so its XML check can still throw away everything read before
// it.
GridPreset PresetManager::gridPresetFromJson (const juce::var& json)
{
    GridPreset preset;
    const auto* root = asObject (json);

    if (root == nullptr)
        return preset;

    preset.name = readText (root, "name");
    preset.description = readText (root, "description");
    preset.author = readText (root, "author");
    preset.date = readText (root, "date");
    preset.category = readText (root, "category");

    readGridGroups (member (root, "groups"), preset);
    readGridSections (*root, preset);

    if (has (root, "modulation"))
    {
        // A non-string "modulation" becomes its text form through readText; an empty result is
        // treated as no modulation.
        const auto text = readText (root, "modulation");

        if (text.isNotEmpty())
        {
            // XML that could expand or recurse without bound refuses the whole file
            if (! PresetInputLimits::isAcceptableXml (text))
                return {};

            // malformed XML leaves the modulation empty, as a file without modulation
            if (const auto element = juce::XmlDocument (text).getDocumentElement())
                preset.modulation = juce::ValueTree::fromXml (*element);
        }
    }

    return preset;
}

// Delegates to PresetJsonWriter, which serialises the objects built by the two ToJson methods in
// their insertion order.
juce::String PresetManager::toPresetText (const juce::var& json) { return PresetJsonWriter::toText (json); }
