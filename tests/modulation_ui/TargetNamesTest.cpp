/*
 * Checks the naming helpers against a table of parameter ids: the display name used in menus, the
 * row name that adds a "G" and group number for group parameters, and the zero-based group index.
 */
#include "modulation_ui/TargetNames.h"

#include <gtest/gtest.h>

TEST (TargetNamesTest, Table)
{
    struct Case
    {
        const char* id;
        const char* displayName;
        const char* rowName;
    };

    const Case cases[] = {
        { "group1PosX", "Grid Pos X", "G1 Pos X" },
        { "group3PosY", "Grid Pos Y", "G3 Pos Y" },
        { "group4ClipAmount", "Drive Y", "G4 Drive Y" },
        { "group2FoldAmount", "Drive X", "G2 Drive X" },
        { "gridX", "Grid X", "Grid X" },
        { "gridY", "Grid Y", "Grid Y" },
        { "globalHue", "Global Hue", "Global Hue" },
        { "group2Hue", "Hue", "G2 Hue" },
        { "group3Bias", "Bias", "G3 Bias" },
        { "group1Pan", "Pan", "G1 Pan" },
        { "group4_mix", "Mix", "G4 Mix" },
        { "group2_gain", "Gain", "G2 Gain" },
        { "group1_filter_freq", "Filter Freq", "G1 Filter Freq" },
        { "group1_filter_resonance", "Filter Res", "G1 Filter Res" },
        { "group3_filter_stage", "Filter Pre/Post", "G3 Filter Pre/Post" },
        { "group2_radius", "Falloff", "G2 Falloff" },
        { "msSideGain", "Side Gain", "Side Gain" },
        { "globalEqLowQ", "Global Eq Low Q", "Global Eq Low Q" },
        { "globalEqHighFreq", "Global Eq High Freq", "Global Eq High Freq" },
        // Not a group: the sixth character is not 1..4.
        { "group5Hue", "Group5 Hue", "Group5 Hue" },
    };

    // Each failure is tagged with the id under test.
    for (const auto& c : cases)
    {
        EXPECT_EQ (ModulationUI::getTargetDisplayName (c.id), c.displayName) << c.id;
        EXPECT_EQ (ModulationUI::getTargetRowName (c.id), c.rowName) << c.id;
    }

    // Group numbers 1 to 4 map to indexes 0 to 3; an id too short to hold a group digit, or one
    // not starting with "group", yields -1.
    EXPECT_EQ (ModulationUI::getTargetGroupIndex ("group4_mix"), 3);
    EXPECT_EQ (ModulationUI::getTargetGroupIndex ("group"), -1);
    EXPECT_EQ (ModulationUI::getTargetGroupIndex ("gridX"), -1);
}
