/*
 * Checks how the accent registry turns a look-and-feel's role into a colour. Role 0 takes the
 * global colour, roles 1 to 4 take group colours 0 to 3, and roles such as 5, 7 or -1 take the
 * default accent. The registry reads the colour model only when registering and when applyColor is
 * called. Registering the same look-and-feel again replaces its role. Unknown entries, removed
 * entries and null arguments leave colours as they were.
 */
#include "ui/AccentColorRegistry.h"
#include "ui/NuvexLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Registers into the process-wide registry and removes its entries when the test ends.
struct AccentRegistry : ::testing::Test
{
    // The registry outlives every fixture, so both look-and-feels are removed from it before they
    // are destroyed. Removing one that was never registered must be harmless, because several
    // tests register only one of them.
    ~AccentRegistry() override
    {
        for (auto* lookAndFeel : { &first, &second })
            registry.unregisterLookAndFeel (lookAndFeel);
    }

    AccentColorRegistry& registry = AccentColorRegistry::getInstance();
    ColorManager colours;
    NuvexLookAndFeel first, second;
};

// The colour roles 5, 7 and -1 are expected to take, and the colour a fresh look-and-feel starts
// with.
const juce::Colour defaultAccent (0xff06a8f8);
const juce::Colour marker (0xff123456);
} // namespace

TEST_F (AccentRegistry, RolesPickTheGlobalOrAGroupColour)
{
    colours.setGlobalHue (100.0f);
    // The loop runs to ColorManager::numGroups, giving groups 0 to 3 the hues 30, 100, 170 and
    // 240.
    for (int group = 0; group < ColorManager::numGroups; ++group)
        colours.setGroupHue (group, 30.0f + 70.0f * (float) group);

    struct Case
    {
        int role;
        juce::Colour expected;
    };
    const Case cases[] = {
        { 0, colours.getGlobalColor() },
        { 1, colours.getGroupColor (0) },
        { 2, colours.getGroupColor (1) },
        { 3, colours.getGroupColor (2) },
        { 4, colours.getGroupColor (3) },
        { 5, defaultAccent },
        { 7, defaultAccent },
        { -1, defaultAccent },
    };
    for (const auto& c : cases)
    {
        // Registering applies the colour at once. The test checks both the accentColour field and
        // the combo box arrow colour, which setAccentColor also sets.
        registry.registerLookAndFeel (&first, c.role, &colours);
        EXPECT_EQ (first.accentColour, c.expected) << "role " << c.role;
        EXPECT_EQ (first.findColour (juce::ComboBox::arrowColourId), c.expected) << "through setAccentColor";
    }
}

TEST_F (AccentRegistry, ApplyReadsTheModelAtThatMoment)
{
    // Both entries are made before the model changes, so they hold the colours from the old hues.
    registry.registerLookAndFeel (&first, 2, &colours);
    registry.registerLookAndFeel (&second, 7, &colours);
    colours.setGroupHue (1, 123.0f);
    colours.setGlobalHue (10.0f);
    EXPECT_NE (first.accentColour, colours.getGroupColor (1)) << "the registry does not listen by itself";

    // Only these calls read the changed hues. Group 1's new colour reaches first, while second's
    // role 7 keeps it on the default.
    registry.applyColor (&first);
    registry.applyColor (&second);
    EXPECT_EQ (first.accentColour, colours.getGroupColor (1));
    EXPECT_EQ (second.accentColour, defaultAccent) << "role 7 stays on the default whatever the model does";
}

TEST_F (AccentRegistry, SecondRegistrationReplacesTheFirst)
{
    registry.registerLookAndFeel (&first, 1, &colours);
    // Role 0 replaces role 1, so applying afterwards follows the new global hue and not group 0's
    // hue of 250.
    registry.registerLookAndFeel (&first, 0, &colours);
    colours.setGlobalHue (42.0f);
    colours.setGroupHue (0, 250.0f);
    registry.applyColor (&first);
    EXPECT_EQ (first.accentColour, colours.getGlobalColor());
}

TEST_F (AccentRegistry, UnknownOrRemovedEntriesAndNullArgumentsChangeNothing)
{
    // The marker colour is set by hand, so any later change by the registry would show.
    second.setAccentColor (marker);
    registry.applyColor (&second);
    EXPECT_EQ (second.accentColour, marker) << "never registered";

    registry.registerLookAndFeel (&first, 0, &colours);
    registry.unregisterLookAndFeel (&first);
    first.setAccentColor (marker);
    colours.setGlobalHue (300.0f);
    registry.applyColor (&first);
    EXPECT_EQ (first.accentColour, marker) << "unregistered";

    registry.registerLookAndFeel (&second, 0, nullptr);
    EXPECT_EQ (second.accentColour, marker) << "a null model does not even set the accent";
    registry.applyColor (&second);
    EXPECT_EQ (second.accentColour, marker);

    // These calls only have to return. Nothing is checked after them.
    registry.registerLookAndFeel (nullptr, 0, &colours);
    registry.applyColor (nullptr);
    registry.unregisterLookAndFeel (nullptr);
}
