#pragma once

#include "processor/ColorManager.h"

#include <unordered_map>

class NuvexLookAndFeel;

/** Remembers which colour of which colour model each registered look-and-feel follows, and
    re-applies it on request: the pages call applyColor from their own colour callbacks. Roles:
    0 the global colour, 1..4 the colour of group 1..4, anything else the default accent.
    Holds raw pointers: owners unregister before they delete a look-and-feel. Message thread only. */
class AccentColorRegistry
{
public:
    static AccentColorRegistry& getInstance();

    /** Creates or replaces the entry and applies its colour at once; null arguments are ignored. */
    void registerLookAndFeel (NuvexLookAndFeel* lookAndFeel, int role, const ColorManager* colours);
    void unregisterLookAndFeel (NuvexLookAndFeel* lookAndFeel);
    /** Sets the registered look-and-feel's accent from its model now; unknown ones are left alone. */
    void applyColor (NuvexLookAndFeel* lookAndFeel);

    static constexpr juce::uint32 defaultAccent = 0xff06a8f8;

private:
    struct Registration
    {
        int role;
        const ColorManager* colours;
    };

    static juce::Colour colourOf (const Registration& registration);

    std::unordered_map<NuvexLookAndFeel*, Registration> registrations;
};
