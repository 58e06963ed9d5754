/*
 * Carries an older saved tree forward. Each helper only adds a new attribute when it is absent, so
 * an attribute already under its new name wins. migrateRootAttributes turns old algorithm indexes
 * into codes, renames the per-group attributes and gives group 1 the single-group names.
 * applySlotOrderGate exchanges the fold and clip slots of states below slotOrderVersion, then
 * stamps that version.
 */
#include "processor/StateMigration.h"
#include "modulation/SavedNumber.h"

#include <cmath>

namespace StateMigration
{
namespace
{
    // Old algorithm indexes to codes. Saved in old projects: never change.
    constexpr int foldCodes[] = { 1, 2, 0, 3, 4, 5, 6 };
    constexpr int clipCodes[] = { 256, 257, 258, 259, 260, 261, 262, 263 };

    const juce::Identifier stateVersionId { "stateVersion" };

    // An integer attribute, or nullopt when the text is not a finite number in int range.
    std::optional<int> readInt (const juce::ValueTree& state, const juce::Identifier& name)
    {
        if (! state.hasProperty (name))
            return std::nullopt;
        const auto number = parseFiniteNumber (state.getProperty (name));
        // Values beyond int range are refused so the cast cannot overflow; fractions truncate
        // toward zero, so "2.7" reads as 2.
        if (! number || std::abs (*number) > (double) std::numeric_limits<int>::max())
            return std::nullopt;
        return (int) *number;
    }

    template <size_t N>
    void convertSlot (juce::ValueTree& state, const char* oldName, const char* newName, const int (&codes)[N])
    {
        // The old attribute stays in place. Example: wavefolderType 2 sets distortionX to
        // foldCodes[2], which is 0; an index outside the table adds nothing.
        if (! state.hasProperty (oldName) || state.hasProperty (newName))
            return;
        if (const auto index = readInt (state, oldName); index && *index >= 0 && *index < (int) N)
            state.setProperty (newName, codes[*index], nullptr);
    }

    void moveAttribute (juce::ValueTree& state, const juce::String& oldName, const juce::String& newName)
    {
        if (! state.hasProperty (oldName) || state.hasProperty (newName))
            return;
        state.setProperty (newName, state.getProperty (oldName), nullptr);
        state.removeProperty (oldName, nullptr);
    }

    // Unlike moveAttribute, this keeps the old name.
    void copyAttribute (juce::ValueTree& state, const char* oldName, const char* newName)
    {
        if (state.hasProperty (oldName) && ! state.hasProperty (newName))
            state.setProperty (newName, state.getProperty (oldName), nullptr);
    }

    // If either attribute is missing, both stay as they are.
    void exchangeAttributes (juce::ValueTree& state, const juce::String& first, const juce::String& second)
    {
        if (! state.hasProperty (first) || ! state.hasProperty (second))
            return;
        const auto firstValue = state.getProperty (first);
        state.setProperty (first, state.getProperty (second), nullptr);
        state.setProperty (second, firstValue, nullptr);
    }

    // group(3, "Pan") gives "group3Pan".
    juce::String group (int n, const char* suffix) { return "group" + juce::String (n) + suffix; }
} // namespace

std::optional<double> parseFiniteNumber (const juce::var& value)
{
    // A bool counts as 0 or 1; infinities and NaN are rejected. Any other var is read as text.
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        const double number = (double) value;
        return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
    }

    return SavedNumber::readFinite (value.toString());
}

int readStateVersion (const juce::ValueTree& state)
{
    return readInt (state, stateVersionId).value_or (1);
}

void migrateRootAttributes (juce::ValueTree& state)
{
    // This has to run before the copies below, so group1DistortionX receives the converted code
    // and not the raw index.
    convertSlot (state, "wavefolderType", "distortionX", foldCodes);
    convertSlot (state, "clipperType", "distortionY", clipCodes);
    for (int n = 2; n <= 4; ++n)
    {
        const auto folding = "algo" + juce::String (n) + "Folding";
        const auto clipping = "algo" + juce::String (n) + "Clipping";
        convertSlot (state, folding.toRawUTF8(), group (n, "DistortionX").toRawUTF8(), foldCodes);
        convertSlot (state, clipping.toRawUTF8(), group (n, "DistortionY").toRawUTF8(), clipCodes);
    }

    for (int n = 2; n <= 4; ++n)
    {
        const auto old = "algo" + juce::String (n);
        moveAttribute (state, old + "FoldAmount", group (n, "FoldAmount"));
        moveAttribute (state, old + "ClipAmount", group (n, "ClipAmount"));
        moveAttribute (state, old + "Bias", group (n, "Bias"));
        // The old Shift value is moved unchanged into the group's Pan.
        moveAttribute (state, old + "Shift", group (n, "Pan"));
    }

    copyAttribute (state, "distortionX", "group1DistortionX");
    copyAttribute (state, "distortionY", "group1DistortionY");
    copyAttribute (state, "saturation", "group1FoldAmount");
    copyAttribute (state, "clip", "group1ClipAmount");
    copyAttribute (state, "bias", "group1Bias");
    // Only the presence of "shift" is checked; group1Pan gets 0.0, not shift's value.
    if (state.hasProperty ("shift") && ! state.hasProperty ("group1Pan"))
        state.setProperty ("group1Pan", 0.0, nullptr);
}

void applySlotOrderGate (juce::ValueTree& state, juce::ValueTree modulators)
{
    // At version 2 or later nothing changes, so after the stamp below a second call does nothing.
    if (readStateVersion (state) >= slotOrderVersion)
        return;

    for (int n = 1; n <= 4; ++n)
    {
        // Group 1 is included; it has its group names only after migrateRootAttributes has run.
        exchangeAttributes (state, group (n, "DistortionX"), group (n, "DistortionY"));
        exchangeAttributes (state, group (n, "FoldAmount"), group (n, "ClipAmount"));
    }

    // Without a valid Modulators tree only the root attributes are exchanged, and the version is
    // still stamped.
    if (modulators.isValid())
    {
        for (auto modulator : modulators)
        {
            auto targets = modulator.getChildWithName ("Targets");
            for (auto target : targets)
            {
                const auto parameterId = target.getProperty ("ParameterID").toString();
                // parameterId is a copy, so a target just renamed is not matched again and swapped
                // back; the search stops at the first group that matches.
                for (int n = 1; n <= 4; ++n)
                {
                    if (parameterId == group (n, "FoldAmount"))
                    {
                        target.setProperty ("ParameterID", group (n, "ClipAmount"), nullptr);
                        break;
                    }
                    if (parameterId == group (n, "ClipAmount"))
                    {
                        target.setProperty ("ParameterID", group (n, "FoldAmount"), nullptr);
                        break;
                    }
                }
            }
        }
    }

    state.setProperty (stateVersionId, slotOrderVersion, nullptr);
}
} // namespace StateMigration
