#pragma once

#include <juce_core/juce_core.h>

namespace ModulationUI
{
/** The group (0..3) of a group parameter ID ("group" + digit 1..4 + ...), or -1. */
int getTargetGroupIndex (const juce::String& parameterId);

/** The short name of a modulatable parameter, as the add-target menu lists it ("Drive X",
    "Global Eq Low Q"). */
juce::String getTargetDisplayName (const juce::String& parameterId);

/** The name a target row shows: the display name with a "G<n> " prefix for group parameters and
    the position pair shortened ("G1 Pos X"). */
juce::String getTargetRowName (const juce::String& parameterId);
} // namespace ModulationUI
