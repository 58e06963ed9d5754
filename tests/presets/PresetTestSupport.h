/*
 * Gives the preset tests a fixture base and field-by-field comparisons. TemporaryHomeTest gives
 * each test a fresh, uniquely named folder and points HOME and XDG_DOCUMENTS_DIR at it in SetUp,
 * so the preset manager works below that folder. TearDown puts both variables back, clears
 * read-only flags and deletes the folder. documents() and presetFolder() give the paths where the
 * tests expect the manager's files. The compare helpers check the fields they list with exact
 * equality, and distinctGroupPreset builds records in which a swapped or dropped field shows up.
 */
#pragma once

#include "presets/PresetManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace PresetTestSupport
{
/** Points the user's home (and so the documents folder) at a fresh temporary folder for one
    test and puts the environment back afterwards. JUCE 7 on Linux reads the documents folder from
    ~/.config/user-dirs.dirs, else ~/Documents; XDG_DOCUMENTS_DIR is set too for platforms that
    read the variable. */
class TemporaryHomeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ctest runs cases as parallel processes: a name picked as "not yet there" can be picked
        // twice, so each folder carries a unique suffix.
        home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nuvex-presets-test-" + juce::Uuid().toString());
        // Runs before any variable is changed, so a failed create leaves the environment
        // untouched.
        ASSERT_TRUE (home.createDirectory());
        // Recorded before setHome overwrites them. An unset variable is kept as nullopt, so
        // TearDown can unset it rather than set it empty.
        savedHome = readVariable ("HOME");
        savedDocuments = readVariable ("XDG_DOCUMENTS_DIR");
        setHome (home);
    }

    void TearDown() override
    {
        restoreVariable ("HOME", savedHome);
        restoreVariable ("XDG_DOCUMENTS_DIR", savedDocuments);
        // A test may leave a read-only folder behind, and removing entries from it would fail.
        // Flags are cleared before the delete.
        makeWritableRecursively (home);
        home.deleteRecursively();
    }

    // Static and separate from SetUp, so a test can repoint home midway. The saved values stay as
    // they were, so TearDown still restores the values from before the test.
    static void setHome (const juce::File& folder)
    {
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DOCUMENTS_DIR", folder.getChildFile ("Documents").getFullPathName().toRawUTF8(), 1);
    }

    // Built from the fixture's home, not from the last setHome call.
    juce::File documents() const { return home.getChildFile ("Documents"); }
    juce::File presetFolder() const { return documents().getChildFile ("Nuvex"); }

    // Deletes any existing file first, so the bytes replace its contents instead of being
    // appended. A failed ASSERT here ends only this helper, not the calling test.
    static void writeFile (const juce::File& file, const std::string& bytes)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        file.deleteFile();
        ASSERT_TRUE (file.create().wasOk());
        ASSERT_TRUE (file.appendData (bytes.data(), bytes.size()));
    }

    static std::string readBytes (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data.toString().toStdString();
    }

    // The temporary home created in SetUp. Tests also build their own paths from it.
    juce::File home;

private:
    static std::optional<std::string> readVariable (const char* name)
    {
        if (const char* value = std::getenv (name))
            return std::string (value);

        return std::nullopt;
    }

    // Unsets rather than sets an empty value when the variable was absent before the test.
    static void restoreVariable (const char* name, const std::optional<std::string>& value)
    {
        if (value.has_value())
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    // Without following links: a test builds link loops below the home folder.
    static void makeWritableRecursively (const juce::File& folder)
    {
        // Only the folder and its subfolders are made writable. Removing a file needs write access
        // to its folder, not to the file.
        folder.setReadOnly (false, false);

        for (const auto& child : folder.findChildFiles (juce::File::findDirectories, true, "*", juce::File::FollowSymlinks::no))
            child.setReadOnly (false, false);
    }

    // Values from before the test, or nullopt when the variable was unset.
    std::optional<std::string> savedHome, savedDocuments;
};

// compareStrings is false for groups nested in a grid preset, whose strings are not checked.
inline void expectSameGroupPreset (const GroupPreset& actual, const GroupPreset& expected, bool compareStrings = true)
{
    if (compareStrings)
    {
        EXPECT_EQ (actual.name, expected.name);
        EXPECT_EQ (actual.category, expected.category);
        EXPECT_EQ (actual.author, expected.author);
        EXPECT_EQ (actual.date, expected.date);
    }

    // Exact equality for floats, so a value that changes on the way through storage shows up.
    EXPECT_EQ (actual.distortionX, expected.distortionX);
    EXPECT_EQ (actual.distortionY, expected.distortionY);
    EXPECT_EQ (actual.foldAmount, expected.foldAmount);
    EXPECT_EQ (actual.clipAmount, expected.clipAmount);
    EXPECT_EQ (actual.bias, expected.bias);
    EXPECT_EQ (actual.pan, expected.pan);
    EXPECT_EQ (actual.mix, expected.mix);
    EXPECT_EQ (actual.gainDb, expected.gainDb);
    EXPECT_EQ (actual.filterType, expected.filterType);
    EXPECT_EQ (actual.filterFreqHz, expected.filterFreqHz);
    EXPECT_EQ (actual.filterRes, expected.filterRes);
    EXPECT_EQ (actual.filterStage, expected.filterStage);
    EXPECT_EQ (actual.hueDegrees, expected.hueDegrees);
    EXPECT_EQ (actual.radius, expected.radius);
}

inline void expectSameGridPreset (const GridPreset& actual, const GridPreset& expected)
{
    EXPECT_EQ (actual.name, expected.name);
    EXPECT_EQ (actual.description, expected.description);
    EXPECT_EQ (actual.author, expected.author);
    EXPECT_EQ (actual.date, expected.date);
    EXPECT_EQ (actual.category, expected.category);

    // Entries are matched by index, and their strings are skipped.
    for (size_t i = 0; i < actual.groups.size(); ++i)
    {
        SCOPED_TRACE ("group entry " + std::to_string (i));
        EXPECT_EQ (actual.groups[i].enabled, expected.groups[i].enabled);
        EXPECT_EQ (actual.groups[i].posX, expected.groups[i].posX);
        EXPECT_EQ (actual.groups[i].posY, expected.groups[i].posY);
        expectSameGroupPreset (actual.groups[i].settings, expected.groups[i].settings, false);
    }

    EXPECT_EQ (actual.controlPointX, expected.controlPointX);
    EXPECT_EQ (actual.controlPointY, expected.controlPointY);
    EXPECT_EQ (actual.gridEnabled, expected.gridEnabled);
    EXPECT_EQ (actual.globalHueDegrees, expected.globalHueDegrees);
    EXPECT_EQ (actual.groupSoloIndex, expected.groupSoloIndex);
    EXPECT_EQ (actual.oversamplingQuality, expected.oversamplingQuality);
    EXPECT_EQ (actual.oversamplingPhase, expected.oversamplingPhase);
    EXPECT_EQ (actual.gainMatch, expected.gainMatch);
    EXPECT_EQ (actual.lowShelfGainDb, expected.lowShelfGainDb);
    EXPECT_EQ (actual.lowShelfFreqHz, expected.lowShelfFreqHz);
    EXPECT_EQ (actual.inputGainDb, expected.inputGainDb);
    EXPECT_EQ (actual.msWidth, expected.msWidth);
    EXPECT_EQ (actual.msSideGainDb, expected.msSideGainDb);
    EXPECT_EQ (actual.linkMS, expected.linkMS);
    EXPECT_EQ (actual.stereoGen, expected.stereoGen);
    EXPECT_EQ (actual.globalEqEnabled, expected.globalEqEnabled);
    EXPECT_EQ (actual.globalEqLowGainDb, expected.globalEqLowGainDb);
    EXPECT_EQ (actual.globalEqLowFreqHz, expected.globalEqLowFreqHz);
    EXPECT_EQ (actual.globalEqLowQ, expected.globalEqLowQ);
    EXPECT_EQ (actual.globalEqLowPrePost, expected.globalEqLowPrePost);
    EXPECT_EQ (actual.globalEqMidGainDb, expected.globalEqMidGainDb);
    EXPECT_EQ (actual.globalEqMidFreqHz, expected.globalEqMidFreqHz);
    EXPECT_EQ (actual.globalEqMidQ, expected.globalEqMidQ);
    EXPECT_EQ (actual.globalEqMidPrePost, expected.globalEqMidPrePost);
    EXPECT_EQ (actual.globalEqHighGainDb, expected.globalEqHighGainDb);
    EXPECT_EQ (actual.globalEqHighFreqHz, expected.globalEqHighFreqHz);
    EXPECT_EQ (actual.globalEqHighQ, expected.globalEqHighQ);
    EXPECT_EQ (actual.globalEqHighPrePost, expected.globalEqHighPrePost);

    // Validity must match on both sides, and the trees are compared only when both are valid.
    EXPECT_EQ (actual.modulation.isValid(), expected.modulation.isValid());

    if (actual.modulation.isValid() && expected.modulation.isValid())
    {
        // With false, attribute order counts as well.
        EXPECT_TRUE (actual.modulation.createXml()->isEquivalentTo (expected.modulation.createXml().get(), false));
    }
}

/** A record whose every number differs from the defaults, the capture strings and the other
    groups. */
inline GroupPreset distinctGroupPreset (int seed)
{
    // Every number moves with seed. For seed 1: distortionX 3, distortionY 259, gainDb -5.5,
    // filterFreqHz 2234.5.
    GroupPreset preset;
    preset.name = "Group " + juce::String (seed);
    preset.category = "Bass";
    preset.author = "Tester";
    preset.date = "01 Mar 2024";
    preset.distortionX = 2 + seed;
    preset.distortionY = 258 + seed;
    preset.foldAmount = 0.125f + 0.1f * (float) seed;
    preset.clipAmount = 0.875f - 0.1f * (float) seed;
    preset.bias = -1.25f + (float) seed;
    preset.pan = 0.5f - 0.25f * (float) seed;
    preset.mix = 0.75f;
    preset.gainDb = -6.5f + (float) seed;
    preset.filterType = 3 + seed;
    preset.filterFreqHz = 1234.5f + 1000.0f * (float) seed;
    preset.filterRes = 0.3f;
    preset.filterStage = 0.6f;
    preset.hueDegrees = 45.0f + 10.0f * (float) seed;
    preset.radius = 1.5f + (float) seed;
    return preset;
}
} // namespace PresetTestSupport
