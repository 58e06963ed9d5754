/*
 * Turns modulatable parameter IDs into the short names that the target rows and the add-target
 * menu show. getTargetDisplayName tries fixed endings and exact IDs in order, and falls back to
 * splitting the camel-case ID into words. getTargetRowName builds on it: it adds a "G<n> " prefix
 * taken from getTargetGroupIndex and shortens the position pair.
 */
#include "modulation_ui/TargetNames.h"

namespace ModulationUI
{
int getTargetGroupIndex (const juce::String& parameterId)
{
    // "group" is five characters long, so the length check ensures that index 5, the group digit,
    // exists before it is read.
    if (! parameterId.startsWith ("group") || parameterId.length() < 6)
        return -1;

    const auto digit = parameterId[5];
    // For example, "group3Mix" gives '3' - '1' = 2, while a "group0" or "group5" prefix gives -1.
    return (digit >= '1' && digit <= '4') ? (int) (digit - '1') : -1;
}

namespace
{
    juce::String getGenericName (juce::String id)
    {
        // Every group prefix is removed wherever it appears in the ID, and so is every lower-case
        // "ms"; the replacement is case-sensitive, so "Ms" is kept.
        for (auto* prefix : { "group1", "group2", "group3", "group4" })
            id = id.replace (prefix, "");
        id = id.replace ("ms", "");

        juce::String spaced;
        for (int i = 0; i < id.length(); ++i)
        {
            const auto c = id[i];
            // A space goes before each capital except the first character, so "delayTime" becomes
            // "delay Time".
            if (i > 0 && juce::CharacterFunctions::isUpperCase (c))
                spaced << ' ';
            spaced << juce::String::charToString (c);
        }

        // Only the first character is upper-cased, giving "Delay Time"; the rest keeps its case.
        if (spaced.isNotEmpty())
            spaced = spaced.substring (0, 1).toUpperCase() + spaced.substring (1);
        return spaced.trim();
    }
} // namespace

juce::String getTargetDisplayName (const juce::String& parameterId)
{
    struct Suffix
    {
        const char* ending;
        const char* name;
    };

    // These endings are checked before the exact IDs and the trailing endings. Any ID with one of
    // these endings, grouped or not, takes this name, so "group2PosX" gives "Grid Pos X".
    static constexpr Suffix leadingSuffixes[] = { { "PosX", "Grid Pos X" }, { "PosY", "Grid Pos Y" }, { "FoldAmount", "Drive X" }, { "ClipAmount", "Drive Y" } };
    for (const auto& s : leadingSuffixes)
        if (parameterId.endsWith (s.ending))
            return s.name;

    if (parameterId == "gridX")
        return "Grid X";
    if (parameterId == "gridY")
        return "Grid Y";
    if (parameterId == "globalHue")
        return "Global Hue";

    // The first ending that matches wins. "Pan" has no underscore, so it matches any ID ending in
    // "Pan". IDs that match nothing fall through to the generic name.
    static constexpr Suffix trailingSuffixes[] = { { "_mix", "Mix" }, { "_gain", "Gain" }, { "_filter_freq", "Filter Freq" }, { "_filter_resonance", "Filter Res" }, { "_filter_stage", "Filter Pre/Post" }, { "_radius", "Falloff" }, { "Pan", "Pan" } };
    for (const auto& s : trailingSuffixes)
        if (parameterId.endsWith (s.ending))
            return s.name;

    return getGenericName (parameterId);
}

juce::String getTargetRowName (const juce::String& parameterId)
{
    juce::String name;
    const auto group = getTargetGroupIndex (parameterId);
    if (group >= 0)
        name << "G" << (group + 1) << " ";

    // Checked before the display name, which would say "Grid Pos X". So "group1PosX" shows "G1 Pos
    // X".
    if (parameterId.endsWith ("PosX"))
        return name + "Pos X";
    if (parameterId.endsWith ("PosY"))
        return name + "Pos Y";
    return name + getTargetDisplayName (parameterId);
}
} // namespace ModulationUI
