#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Carries a saved state of an older version forward. Works on the loaded tree only; parameter
// values always come from the parameter entries, so these steps never change a parameter's value.
namespace StateMigration
{
constexpr int currentVersion = 4;
// From version 2 on the fold and clip slots hold what older states stored the other way round.
constexpr int slotOrderVersion = 2;
constexpr int minimumLoadedVersion = 3;

// "stateVersion" as an integer, 1 when missing or not a finite number.
int readStateVersion (const juce::ValueTree& state);

// Older root attributes: algorithm indexes become codes, amounts move to their group IDs and
// group 1 takes over the single-group names.
void migrateRootAttributes (juce::ValueTree& state);

// States before version 2 had the fold and clip slots exchanged, in the root attributes and in
// the modulation targets of the given "Modulators" tree. Raises the version to 2.
void applySlotOrderGate (juce::ValueTree& state, juce::ValueTree modulators);

// A saved number as text: nullopt when it is not a finite number.
std::optional<double> parseFiniteNumber (const juce::var& value);
} // namespace StateMigration
