/*
 * Checks the tables that label the algorithm and filter-type combo boxes: name and description
 * lookups by algorithm code, the six category submenus that populateAlgorithmCombo builds, and the
 * flat menu that populateFilterTypeCombo builds against the parameter's choice list. Algorithm
 * codes sit in blocks of 256, one block per category, and each menu item id is its code plus one.
 * Callers of the lookups must not confuse the two.
 */
#include "panels/AlgorithmTables.h"
#include "panels/FilterTypeTables.h"
#include "processor/ParameterLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Submenu
{
    juce::String title;
    std::vector<int> itemIds;
};

// Walks only the top level of the root menu and skips items that have no submenu. For each submenu
// it records the title and the item ids in menu order, without looking any deeper.
std::vector<Submenu> submenusOf (juce::ComboBox& combo)
{
    std::vector<Submenu> submenus;
    juce::PopupMenu::MenuItemIterator root (*combo.getRootMenu());
    while (root.next())
    {
        const auto& item = root.getItem();
        if (item.subMenu == nullptr)
            continue;
        Submenu submenu { item.text, {} };
        juce::PopupMenu::MenuItemIterator inner (*item.subMenu);
        while (inner.next())
            submenu.itemIds.push_back (inner.getItem().itemID);
        submenus.push_back (submenu);
    }
    return submenus;
}

// Converts to std::string so comparisons and failure output work on the raw UTF-8 bytes.
std::string utf8Bytes (const juce::String& text) { return text.toStdString(); }
} // namespace

TEST (AlgorithmTablesTest, Names)
{
    struct Case
    {
        int code;
        const char* name;
        const char* description;
    };
    // The first and last row of each category, the one with an ampersand, and Bypass.
    const Case rows[] = {
        { 0, "Sine Fold", "Smooth organic wavefolder using hyperbolic harmonic generation" },
        { 9, "Modulo Fold", "Digital modulo wrapping for aggressive, inharmonic tones" },
        { 256, "Hard Clip", "Abrupt threshold limiting with harsh odd harmonics" },
        { 267, "Soft Hard Clip", "Hard clipper with smooth tanh tails to prevent clicks" },
        { 512, "Tube Saturation", "Warm asymmetric saturation emulating vacuum tube character" },
        { 515, "Transistor FET", "Smooth quadratic saturation modelling field-effect transistors" },
        { 768, "Tube Screamer OD", "Mid-boosted soft clipping inspired by the TS-808" },
        { 770, "Classic Overdrive", "Symmetrical diode-style overdrive with clean blend" },
        { 1024, "Germanium Fuzz", "Asymmetric vintage fuzz with sputtery gate behaviour" },
        { 1025, "Silicon Fuzz", "Symmetrical hard-clipping fuzz with sustain compression" },
        { 1280, "Bitcrusher", "Reduces bit depth from 16 to 1 bit for lo-fi digital grit" },
        { 1281, "Sample & Hold", "Step quantization for aliased, staircase-like output" },
        { 1283, "1-Bit Crush", "Extreme binary crushing to just +1 or -1 output states" },
        { 1535, "Bypass", "Signal passes through unprocessed" },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ (utf8Bytes (Nuvex::getAlgorithmName (row.code)), row.name) << row.code;
        EXPECT_STREQ (Nuvex::getAlgorithmDescription (row.code), row.description) << row.code;
    }

    // Codes next to the table, item ids mistaken for codes, and negative codes have no row.
    EXPECT_EQ (Nuvex::getAlgorithmName (10), "Algorithm 10");
    EXPECT_EQ (Nuvex::getAlgorithmName (268), "Algorithm 268");
    EXPECT_EQ (Nuvex::getAlgorithmName (-1), "Algorithm -1");
    for (const int code : { 10, 268, 516, 771, 1026, 1284, 1534, -1 })
        EXPECT_STREQ (Nuvex::getAlgorithmDescription (code), "") << code;
}

TEST (AlgorithmTablesTest, Combos)
{
    juce::ComboBox combo;
    Nuvex::populateAlgorithmCombo (combo);
    // The box is cleared before it is filled, so a second call must not add the submenus twice.
    Nuvex::populateAlgorithmCombo (combo); // cleared first: still six submenus

    const auto submenus = submenusOf (combo);
    struct Expected
    {
        const char* title;
        int firstCode;
        int count;
    };
    const Expected expected[] = {
        { "Wavefold", 0, 10 },
        { "Clip", 256, 12 },
        { "Saturate", 512, 4 },
        { "Overdrive", 768, 3 },
        { "Fuzz", 1024, 2 },
        { "Digital", 1280, 4 },
    };
    ASSERT_EQ (submenus.size(), std::size (expected));
    int total = 0;
    for (size_t i = 0; i < submenus.size(); ++i)
    {
        const auto& submenu = submenus[i];
        // Each title is the category name followed by a space and a fixed suffix written here as
        // escaped UTF-8 bytes.
        EXPECT_EQ (utf8Bytes (submenu.title), std::string (expected[i].title) + " \xe2\x86\x92");
        ASSERT_EQ ((int) submenu.itemIds.size(), expected[i].count) << expected[i].title;
        // Item ids run on from the category's first code plus one, so Clip's twelve items are 257
        // to 268.
        for (int k = 0; k < expected[i].count; ++k)
            EXPECT_EQ (submenu.itemIds[(size_t) k], expected[i].firstCode + k + 1) << expected[i].title;
        total += (int) submenu.itemIds.size();
    }
    // 10 + 12 + 4 + 3 + 2 + 4 = 35 items. Bypass, whose item id would be 1536, is not offered.
    EXPECT_EQ (total, 35);
    EXPECT_EQ (combo.indexOfItemId (1536), -1);

    // The box finds ids inside its submenus and shows the algorithm's name.
    combo.setSelectedId (258, juce::dontSendNotification);
    EXPECT_EQ (combo.getText(), "Tanh Clip");
    combo.setSelectedId (1284, juce::dontSendNotification);
    EXPECT_EQ (combo.getText(), "1-Bit Crush");

    // Filter types: the parameter's choices in order, separators after Bypass, Notch, Formant U.
    juce::ComboBox filterCombo;
    Nuvex::populateFilterTypeCombo (filterCombo);
    const auto& choices = ParameterIDs::filterTypeChoices();
    ASSERT_EQ (choices.size(), Nuvex::filterTypeItemCount);
    std::vector<int> separatorsAfter;
    int lastItemId = 0;
    juce::PopupMenu::MenuItemIterator items (*filterCombo.getRootMenu());
    // Records the last item id seen before each separator. It also checks that ids count up by one
    // from 1 and that each text equals choices[id - 1].
    while (items.next())
    {
        const auto& item = items.getItem();
        if (item.isSeparator)
        {
            separatorsAfter.push_back (lastItemId);
            continue;
        }
        EXPECT_EQ (item.itemID, lastItemId + 1);
        lastItemId = item.itemID;
        EXPECT_EQ (item.text, choices[item.itemID - 1]);
        EXPECT_STREQ (Nuvex::getFilterTypeComboText (item.itemID), choices[item.itemID - 1].toRawUTF8());
    }
    EXPECT_EQ (lastItemId, 14);
    EXPECT_EQ (separatorsAfter, (std::vector<int> { 1, 6, 11 }));

    // Descriptions and resonance labels are looked up by item id, 1 to 14. Ids 0 and 15 fall
    // outside and give empty strings.
    EXPECT_STREQ (Nuvex::getFilterTypeDescription (0), "");
    EXPECT_STREQ (Nuvex::getFilterTypeDescription (15), "");
    EXPECT_STREQ (Nuvex::getFilterTypeDescription (1), "Filter disabled, signal passes through");
    EXPECT_STREQ (Nuvex::getFilterTypeDescription (7), "Parallel bandpass bank shaping an open \"ah\" vowel sound");
    EXPECT_STREQ (Nuvex::getFilterTypeDescription (14), "Amplitude modulation via carrier frequency multiplication");
    EXPECT_STREQ (Nuvex::getFilterResonanceLabel (11), "RES");
    EXPECT_STREQ (Nuvex::getFilterResonanceLabel (12), "DEPTH");
    EXPECT_STREQ (Nuvex::getFilterResonanceLabel (14), "DEPTH");
    EXPECT_STREQ (Nuvex::getFilterResonanceLabel (15), "");
}
