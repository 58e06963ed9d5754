/*
 * Tests the preset file format end to end through PresetManager. Records are built with distinct
 * field values, saved into a temporary home folder, read back and compared field by field, and the
 * written text is checked for section order, number formatting and escaping. Reader tests feed
 * hand-written JSON through parse into groupPresetFromJson and gridPresetFromJson to pin down
 * fallbacks for older, loose or non-finite values. The hostile-file tests write each case to one
 * file and read it as both a group and a grid record. Each case must either load or yield the
 * default record with a fixed failure title and message.
 */
#include "PresetTestSupport.h"

#include "presets/PresetInputLimits.h"

#include <limits>

using namespace PresetTestSupport;

namespace
{
// The std::string is decoded as UTF-8 before parsing, so non-ASCII test text reaches the reader
// intact.
juce::var parse (const std::string& text) { return juce::JSON::parse (juce::String::fromUTF8 (text.c_str())); }

// Most fields differ from their defaults, so a round trip that drops or swaps a field fails the
// comparison. The name carries quotes and a non-ASCII letter, and the description a line break, to
// exercise escaping.
GridPreset distinctGridPreset()
{
    GridPreset preset;
    preset.name = juce::String::fromUTF8 (u8"Gr\u00fcn \"Grid\"");
    preset.description = "Line one\nline two";
    preset.author = "Tester";
    preset.date = "02 Apr 2024";
    preset.category = "Pads";

    for (int i = 0; i < GridPreset::numGroups; ++i)
    {
        auto& entry = preset.groups[(size_t) i];
        // Odd indices are enabled, so entries alternate: index 0 disabled, index 1 enabled.
        entry.enabled = i % 2 == 1;
        // Each entry gets its own position; entry 0 sits at (0.1, 1.0) and entry 2 at (0.3, 0.7).
        entry.posX = 0.1f * (float) (i + 1);
        entry.posY = 1.0f - 0.15f * (float) i;
        entry.settings = distinctGroupPreset (i);
        // Grid files drop per-group name, category, author and date, as the "not stored" test
        // shows. Keeping them here would make the round-trip comparison fail.
        entry.settings.name = entry.settings.category = entry.settings.author = entry.settings.date = {};
    }

    preset.controlPointX = 0.3f;
    preset.controlPointY = 0.8f;
    preset.gridEnabled = true;
    preset.globalHueDegrees = 33.3f;
    preset.groupSoloIndex = 2;
    preset.oversamplingQuality = 4;
    preset.oversamplingPhase = 1;
    preset.gainMatch = false;
    preset.lowShelfGainDb = -4.5f;
    preset.lowShelfFreqHz = 90.0f;
    preset.inputGainDb = 2.25f;
    preset.msWidth = 1.5f;
    preset.msSideGainDb = -1.0f;
    preset.linkMS = true;
    preset.stereoGen = true;
    preset.globalEqEnabled = false;
    preset.globalEqLowGainDb = 1.0f;
    preset.globalEqLowFreqHz = 80.0f;
    preset.globalEqLowQ = 0.9f;
    preset.globalEqLowPrePost = 0.1f;
    preset.globalEqMidGainDb = -2.0f;
    preset.globalEqMidFreqHz = 900.0f;
    preset.globalEqMidQ = 1.7f;
    preset.globalEqMidPrePost = 0.6f;
    preset.globalEqHighGainDb = 3.0f;
    preset.globalEqHighFreqHz = 9000.0f;
    preset.globalEqHighQ = 0.4f;
    preset.globalEqHighPrePost = 0.9f;
    return preset;
}

// A modulation tree shaped like the matrix's saved form, with text that needs escaping in XML
// and in JSON.
juce::ValueTree modulationTree()
{
    // The tree nests root, Modulators, Modulator, Targets, Target; the round-trip test reads Name
    // back through the first child of Modulators.
    juce::ValueTree target ("Target");
    target.setProperty ("ParameterID", "group1FoldAmount", nullptr);
    target.setProperty ("Depth", 0.5, nullptr);

    juce::ValueTree targets ("Targets");
    targets.appendChild (target, nullptr);

    juce::ValueTree modulator ("Modulator");
    modulator.setProperty ("ID", 0, nullptr);
    modulator.setProperty ("Type", 1, nullptr);
    modulator.setProperty ("Enabled", true, nullptr);
    modulator.setProperty ("Name", juce::String::fromUTF8 (u8"Wob \"ble\" <&> \u00e9"), nullptr);
    modulator.appendChild (targets, nullptr);

    juce::ValueTree modulators ("Modulators");
    modulators.appendChild (modulator, nullptr);

    juce::ValueTree root ("ModulationPreset");
    root.appendChild (modulators, nullptr);
    return root;
}

// Gives depth opening brackets then as many closing ones, a valid array nested depth levels;
// nested (2) is "[[]]".
std::string nested (int depth) { return std::string ((size_t) depth, '[') + std::string ((size_t) depth, ']'); }

// Builds a declaration followed by depth nested <a> elements; nestedXml (2) ends with
// "<a><a></a></a>".
std::string nestedXml (int depth)
{
    std::string xml = "<?xml version=\"1.0\"?>";

    for (int i = 0; i < depth; ++i)
        xml += "<a>";

    for (int i = 0; i < depth; ++i)
        xml += "</a>";

    return xml;
}

// Used to build hostile XML inputs hundreds of thousands of characters long.
std::string repeated (const std::string& text, int count)
{
    std::string result;

    for (int i = 0; i < count; ++i)
        result += text;

    return result;
}

// Wraps raw XML as the string value of "modulation" in a minimal grid file named "m".
// JSON::toString on a String yields a quoted, escaped literal, so the XML needs no hand escaping.
std::string gridFileWithModulation (const std::string& xml)
{
    auto text = juce::JSON::toString (juce::String (xml.c_str()), true);
    return "{\"name\": \"m\", \"modulation\": " + text.toStdString() + "}";
}

// Each test gets a fresh PresetManager, and file names resolve inside the home folder set up by
// TemporaryHomeTest.
class PresetFiles : public TemporaryHomeTest
{
protected:
    juce::File fileNamed (const juce::String& name) { return home.getChildFile (name); }
    PresetManager manager;
};
} // namespace

//==============================================================================
TEST_F (PresetFiles, GroupRecordWrittenThenReadIsEqualFieldByField)
{
    const auto preset = distinctGroupPreset (1);
    const auto file = fileNamed ("g.nuvexgroup");
    ASSERT_TRUE (manager.saveGroupPreset (preset, file));

    GroupPreset loaded;
    // The file is read twice: readGroupPreset reports success, while loadGroupPreset returns the
    // record directly. Both must match what was saved.
    const auto result = PresetManager::readGroupPreset (file, loaded);
    EXPECT_TRUE (result.succeeded);
    expectSameGroupPreset (loaded, preset);
    expectSameGroupPreset (PresetManager::loadGroupPreset (file), preset);
}

TEST_F (PresetFiles, GridRecordWithModulationWrittenThenReadIsEqualFieldByField)
{
    auto preset = distinctGridPreset();
    preset.modulation = modulationTree();
    const auto file = fileNamed ("g.nuvexgrid");
    ASSERT_TRUE (manager.saveGridPreset (preset, file));

    const auto loaded = PresetManager::loadGridPreset (file);
    expectSameGridPreset (loaded, preset);
    EXPECT_EQ (loaded.modulation.getChildWithName ("Modulators").getChild (0).getProperty ("Name").toString(),
               juce::String::fromUTF8 (u8"Wob \"ble\" <&> \u00e9"));

    // the XML keeps its own line breaks, escaped inside the one-line JSON text
    const auto text = file.loadFileAsString();
    // containsAnyOf tests each character, so any raw carriage return or line feed in the file
    // fails this.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    // Pins the exact start of the stored string: a declaration naming UTF-8, two escaped CRLF
    // pairs, then the root element. A change in how the tree is serialised shows up here.
    EXPECT_TRUE (text.contains ("\"modulation\": \"<?xml version=\\\"1.0\\\" encoding=\\\"UTF-8\\\"?>\\r\\n\\r\\n<ModulationPreset>"));
}

TEST_F (PresetFiles, GridRecordKeepsSectionsInTheirOrderAndDropsGroupMetadata)
{
    auto preset = distinctGridPreset();
    preset.groups[0].settings.name = "not stored";
    // Builds the text in memory through gridPresetToJson and toPresetText, so no file is involved.
    const auto text = PresetManager::toPresetText (PresetManager::gridPresetToJson (preset));

    // Floats are widened to double before formatting, so 0.1f appears as 0.100000001490116 while
    // 1.0 stays exact. Group "index" values in the file start at 1.
    EXPECT_TRUE (text.startsWith (juce::String::fromUTF8 (u8"{\"version\": \"2.0\", \"type\": \"NuvexGridPreset\", \"name\": \"Gr\u00fcn \\\"Grid\\\"\", "
                                                          "\"description\": \"Line one\\nline two\", \"author\": \"Tester\", \"date\": \"02 Apr 2024\", "
                                                          "\"category\": \"Pads\", \"groups\": [{\"index\": 1, \"enabled\": false, \"position\": {\"x\": 0.100000001490116, \"y\": 1.0}, "
                                                          "\"parameters\": {\"distortionX\": 2, ")));
    // The first group's name was set just above and must not appear, because grid entries carry
    // settings only.
    EXPECT_FALSE (text.contains ("not stored"));

    const char* sectionsInOrder[] = { "\"groups\"", "\"controlPoint\"", "\"global\"", "\"oversampling\"", "\"processing\"", "\"stereo\"", "\"globalEq\"" };
    int lastPosition = -1;

    // indexOf returns -1 for an absent key, which fails against lastPosition. This loop therefore
    // also proves that every section is present, not just that they are ordered.
    for (const auto* section : sectionsInOrder)
    {
        const auto position = text.indexOf (section);
        EXPECT_GT (position, lastPosition) << section;
        lastPosition = position;
    }

    // globalEq comes last, and the text closes the high band, globalEq and the record with three
    // braces.
    EXPECT_TRUE (text.endsWith ("\"globalEq\": {\"enabled\": false, \"low\": {\"gain\": 1.0, \"freq\": 80.0, \"q\": 0.899999976158142, \"prePost\": 0.100000001490116}, "
                                "\"mid\": {\"gain\": -2.0, \"freq\": 900.0, \"q\": 1.700000047683716, \"prePost\": 0.600000023841858}, "
                                "\"high\": {\"gain\": 3.0, \"freq\": 9000.0, \"q\": 0.400000005960464, \"prePost\": 0.899999976158142}}}"));
}

TEST_F (PresetFiles, ModulationIsWrittenOnlyWhenTheTreeHasContent)
{
    auto preset = distinctGridPreset();
    EXPECT_FALSE (PresetManager::toPresetText (PresetManager::gridPresetToJson (preset)).contains ("modulation"));

    // A valid tree holding only its type name is still left out, so validity alone does not cause
    // a modulation key to be written.
    preset.modulation = juce::ValueTree ("ModulationPreset");
    EXPECT_FALSE (PresetManager::toPresetText (PresetManager::gridPresetToJson (preset)).contains ("modulation"));
}

TEST_F (PresetFiles, SavedFileIsOneUtf8LineWithoutMarkOrFinalBreak)
{
    auto preset = distinctGroupPreset (0);
    preset.name = juce::String::fromUTF8 (u8"Qu\"ote \u00e9");
    const auto file = fileNamed ("one.nuvexgroup");

    // a longer old file must be replaced whole, not written over or appended to
    writeFile (file, std::string (5000, 'x'));
    ASSERT_TRUE (manager.saveGroupPreset (preset, file));

    const auto bytes = readBytes (file);
    // The saved bytes must equal the in-memory text exactly. That rules out a byte-order mark, a
    // final newline and leftovers from the 5000-byte file.
    EXPECT_EQ (bytes, std::string (PresetManager::toPresetText (PresetManager::groupPresetToJson (preset)).toRawUTF8()));
    // rfind from position 0 can only match at the start, so the file must begin with the version
    // key.
    EXPECT_EQ (bytes.rfind ("{\"version\"", 0), 0u);
    EXPECT_NE (bytes.find ("\"name\": \"Qu\\\"ote \xc3\xa9\""), std::string::npos);
    EXPECT_EQ (bytes.find ('\n'), std::string::npos);
    EXPECT_EQ (bytes.back(), '}');
    EXPECT_EQ (PresetManager::loadGroupPreset (file).name, preset.name);

    // no temporary file is left beside it
    EXPECT_EQ (home.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (PresetFiles, SaveDoesNotCreateFoldersOrReplaceAFolder)
{
    // Saving fails rather than creating the parent folder, fails on a folder and leaves it a
    // folder, and fails for a File with no path.
    EXPECT_FALSE (manager.saveGroupPreset (GroupPreset(), home.getChildFile ("missing/x.nuvexgroup")));
    EXPECT_FALSE (home.getChildFile ("missing").exists());

    const auto folder = home.getChildFile ("folder.nuvexgrid");
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_FALSE (manager.saveGridPreset (GridPreset(), folder));
    EXPECT_TRUE (folder.isDirectory());

    EXPECT_FALSE (manager.saveGridPreset (GridPreset(), juce::File()));
}

//==============================================================================
TEST (PresetReaders, GroupReaderToleratesOlderAndLooseFiles)
{
    // The older key "shift" is read as pan when "pan" is absent; the next line shows "pan" wins
    // when both are present.
    EXPECT_EQ (PresetManager::groupPresetFromJson (parse ("{\"parameters\": {\"shift\": -0.5}}")).pan, -0.5f);
    EXPECT_EQ (PresetManager::groupPresetFromJson (parse ("{\"parameters\": {\"pan\": 0.2, \"shift\": -0.5}}")).pan, 0.2f);
    // Fractional values truncate for integer fields: 2.9 becomes 2.
    EXPECT_EQ (PresetManager::groupPresetFromJson (parse ("{\"parameters\": {\"distortionX\": 2.9}}")).distortionX, 2);
    // Numeric strings convert, so "7" reads as 7; the next two lines check the same for mix, and
    // that gain true reads as 1.0.
    EXPECT_EQ (PresetManager::groupPresetFromJson (parse ("{\"parameters\": {\"distortionX\": \"7\", \"mix\": \"0.5\", \"gain\": true}}")).distortionX, 7);
    EXPECT_EQ (PresetManager::groupPresetFromJson (parse ("{\"parameters\": {\"mix\": \"0.5\"}}")).mix, 0.5f);
    EXPECT_EQ (PresetManager::groupPresetFromJson (parse ("{\"parameters\": {\"gain\": true}}")).gainDb, 1.0f);
    // A numeric name converts to its text, "12".
    EXPECT_EQ (PresetManager::groupPresetFromJson (parse ("{\"name\": 12}")).name, "12");

    // The older keys "folding" and "clipping" are not mapped, so distortionX and distortionY stay
    // at 0.
    const auto old = PresetManager::groupPresetFromJson (parse ("{\"name\": \"old\", \"parameters\": {\"folding\": 3, \"clipping\": 4}}"));
    EXPECT_EQ (old.distortionX, 0);
    EXPECT_EQ (old.distortionY, 0);

    // An empty object gives exactly the default record, so every field's fallback equals its
    // default.
    expectSameGroupPreset (PresetManager::groupPresetFromJson (parse ("{}")), GroupPreset());
}

TEST (PresetReaders, NumbersThatAreNotFiniteCountAsAbsentAndHugeOnesStayInRange)
{
    // "nan", "inf" and values beyond double range count as absent and take the default. Finite
    // values beyond the field type's range clamp to its limits instead.
    const auto preset = PresetManager::groupPresetFromJson (parse ("{\"parameters\": {\"foldAmount\": \"nan\", \"mix\": 1e999, \"hue\": -1e999, "
                                                                   "\"pan\": \"inf\", \"shift\": 0.25, \"filterFreq\": 1e300, \"distortionX\": 1e300, "
                                                                   "\"distortionY\": -1e300, \"filterType\": \"nan\"}}"));
    EXPECT_EQ (preset.foldAmount, 0.0f);
    EXPECT_EQ (preset.mix, 1.0f);
    EXPECT_EQ (preset.hueDegrees, 260.0f);
    // An unusable "pan" falls back to the older "shift" rather than to the default.
    EXPECT_EQ (preset.pan, 0.25f); // an unusable "pan" falls back to the older "shift"
    // 1e300 is finite as a double but too large for float, so it clamps to the largest float.
    EXPECT_EQ (preset.filterFreqHz, std::numeric_limits<float>::max());
    EXPECT_EQ (preset.distortionX, std::numeric_limits<int>::max());
    EXPECT_EQ (preset.distortionY, std::numeric_limits<int>::min());
    // Integer fields clamp the same way, and an unusable filterType takes 0.
    EXPECT_EQ (preset.filterType, 0);

    const auto grid = PresetManager::gridPresetFromJson (parse ("{\"global\": {\"gridEnabled\": 1e999, \"globalHue\": \"nan\"}, "
                                                                "\"controlPoint\": {\"x\": \"nan\", \"y\": 0.25}}"));
    // Grid sections follow the same rule: gridEnabled stays false and globalHue takes 195.
    EXPECT_FALSE (grid.gridEnabled);
    EXPECT_EQ (grid.globalHueDegrees, 195.0f);
    // Inside a present controlPoint object an unusable x reads 0.0, not the 0.5 used when the
    // whole section is absent.
    EXPECT_EQ (grid.controlPointX, 0.0f);
    EXPECT_EQ (grid.controlPointY, 0.25f);
}

TEST (PresetReaders, GridReaderFillsGroupsInArrayOrderWithTheirFallbacks)
{
    const auto preset = PresetManager::gridPresetFromJson (parse ("{\"groups\": [{\"index\": 4, \"enabled\": true, \"position\": {\"y\": 0.5}, "
                                                                  "\"parameters\": {\"mix\": 0.25}}, {\"index\": 3}, 7]}"));
    // Entries fill by array position, not by their "index" key, so the object tagged 4 lands in
    // groups[0].
    EXPECT_TRUE (preset.groups[0].enabled);
    EXPECT_EQ (preset.groups[0].posX, 0.0f);
    EXPECT_EQ (preset.groups[0].posY, 0.5f);
    EXPECT_EQ (preset.groups[0].settings.mix, 0.25f);
    EXPECT_FALSE (preset.groups[1].enabled); // an object without "enabled" is disabled
    EXPECT_TRUE (preset.groups[2].enabled); // a non-object keeps the entry defaults
    EXPECT_TRUE (preset.groups[3].enabled); // beyond a short array too

    const auto five = PresetManager::gridPresetFromJson (parse ("{\"groups\": [{}, {}, {}, {}, {\"enabled\": false}]}"));
    // groups[3] comes from the fourth empty object, which counts as disabled, unlike groups[3]
    // above, which lay beyond a three-element array.
    EXPECT_FALSE (five.groups[3].enabled);

    // An oversampling section without a quality gives 2, while no section gives 0, so the fallback
    // depends on whether the section exists.
    EXPECT_EQ (PresetManager::gridPresetFromJson (parse ("{\"oversampling\": {\"phase\": 1}}")).oversamplingQuality, 2);
    EXPECT_EQ (PresetManager::gridPresetFromJson (parse ("{}")).oversamplingQuality, 0);
    EXPECT_EQ (PresetManager::gridPresetFromJson (parse ("{\"controlPoint\": {\"y\": 0.1}}")).controlPointX, 0.0f);
    EXPECT_EQ (PresetManager::gridPresetFromJson (parse ("{}")).controlPointX, 0.5f);

    // mid keeps its given q while its other fields fall back, as in 1000 Hz. A non-object "low"
    // keeps q 0.71, and enabled falls back to true.
    const auto eq = PresetManager::gridPresetFromJson (parse ("{\"globalEq\": {\"mid\": {\"q\": 3}, \"low\": 5}}"));
    EXPECT_EQ (eq.globalEqMidQ, 3.0f);
    EXPECT_EQ (eq.globalEqMidFreqHz, 1000.0f);
    EXPECT_EQ (eq.globalEqLowQ, 0.71f);
    EXPECT_TRUE (eq.globalEqEnabled);
}

TEST (PresetReaders, MalformedModulationXmlLeavesTheModulationEmpty)
{
    // Unclosed elements make the XML unreadable, yet the file still loads with name "m" and an
    // invalid modulation tree. The hostile XML below refuses the whole file instead.
    const auto preset = PresetManager::gridPresetFromJson (parse (gridFileWithModulation ("<ModulationPreset><Modulators>")));
    EXPECT_EQ (preset.name, "m");
    EXPECT_FALSE (preset.modulation.isValid());
}

//==============================================================================
// Hostile or broken files. Where the file format lets a reader take a file (an object always
// converts, "version" and "type" are not checked), it still loads; everything else loads as the
// default record with a failure.
TEST_F (PresetFiles, HostileFilesLoadAsTheDefaultRecordWithAFailure)
{
    // Each case holds the file text and whether both readers must report success.
    struct Case
    {
        const char* label;
        std::string content;
        bool loads;
    };

    // The padding alone is maxFileBytes long, so with the object in front the file exceeds the
    // limit even though trailing spaces are valid JSON.
    const std::string bigPadding ((size_t) PresetInputLimits::maxFileBytes, ' ');

    // The root object adds a level: maxJsonDepth brackets make maxJsonDepth + 1 levels and fail,
    // while one fewer loads. The single-quoted cases check that a quote inside '...' hides neither
    // nesting nor long numbers from the limits. A long integer is refused, a long fraction loads,
    // and a missing or empty name fails.
    const Case cases[] = {
        { "larger than the size limit", "{\"name\": \"big\"}" + bigPadding, false },
        { "100000 nested brackets", "{\"name\": \"deep\", \"x\": " + nested (100000) + "}", false },
        { "nested past the depth limit", "{\"name\": \"deep\", \"x\": " + nested (PresetInputLimits::maxJsonDepth) + "}", false },
        { "nested within the depth limit", "{\"name\": \"fine\", \"x\": " + nested (PresetInputLimits::maxJsonDepth - 1) + "}", true },
        { "an integer too long for the parser", "{\"name\": \"n\", \"parameters\": {\"distortionX\": 123456789012345678901234567890}}", false },
        { "nesting behind a single-quoted quote", "['\"'," + std::string (100000, '['), false },
        { "a long integer behind a single-quoted quote", "{\"name\": \"n\", \"x\": ['\"', 123456789012345678901234567890]}", false },
        { "a long exponent behind a single-quoted quote", "{\"name\": \"n\", \"x\": ['\"', 1.5e99999999999]}", false },
        { "a minus sign before a quoted integer", "{\"name\": \"n\", \"x\": -\"123456789012345678901234567890\"}", false },
        { "a minus sign before a point", "{\"name\": \"n\", \"x\": -.123456789012345678901234567890}", false },
        { "a minus sign at the end", "{\"name\": \"n\", \"x\": -", false },
        { "single-quoted strings and trailing commas", "{\"name\": 'single', \"category\": '\"', \"x\": [- 1.5e-1, -12,],}", true },
        { "a long fraction", "{\"name\": \"f\", \"parameters\": {\"mix\": 0.12345678901234567890123456789}}", true },
        { "not JSON", "hello", false },
        { "truncated JSON", "{\"name\": \"cut\", \"parameters\": {", false },
        { "empty file", "", false },
        { "binary", std::string ("\x00\xff\xfe\x01", 4), false },
        { "array root", "[1, 2]", false },
        { "string root", "\"name\"", false },
        { "no name", "{\"parameters\": {\"mix\": 0.5}}", false },
        { "empty name", "{\"name\": \"\"}", false },
        { "not-a-number fields", "{\"name\": \"nan\", \"parameters\": {\"mix\": \"nan\", \"hue\": 1e999}}", true },
        { "wrong member types", "{\"name\": \"types\", \"parameters\": [1, 2], \"groups\": {\"a\": 1}, \"global\": 3}", true },
        { "other version and type", "{\"version\": \"9.9\", \"type\": \"SomethingElse\", \"name\": \"other\"}", true },
    };

    // One file is rewritten for every case, so each read sees only that case's content.
    const auto file = fileNamed ("hostile.nuvexgrid");

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.label);
        writeFile (file, testCase.content);

        // Both records start from non-default values, so a failed read that leaves fields
        // untouched instead of resetting them is caught.
        GroupPreset group = distinctGroupPreset (2);
        const auto groupResult = PresetManager::readGroupPreset (file, group);
        GridPreset grid = distinctGridPreset();
        const auto gridResult = PresetManager::readGridPreset (file, grid);

        EXPECT_EQ (groupResult.succeeded, testCase.loads);
        EXPECT_EQ (gridResult.succeeded, testCase.loads);

        if (! testCase.loads)
        {
            expectSameGroupPreset (group, GroupPreset());
            expectSameGridPreset (grid, GridPreset());
            EXPECT_EQ (groupResult.failureTitle, "Load Failed");
            EXPECT_EQ (groupResult.failureMessage, "Could not read preset file:\n" + file.getFullPathName());
        }
        else
        {
            EXPECT_FALSE (group.name.isEmpty());
            // Only the long-fraction case sets mix, which must read as the nearest float; every
            // other loadable case keeps the default 1.0.
            EXPECT_EQ (group.mix, testCase.content.find ("\"mix\": 0.12") != std::string::npos ? 0.12345678901234567890f : 1.0f);
            // No loadable case gives a usable hue; in "not-a-number fields" 1e999 is dropped
            // rather than clamped, so 260 remains.
            EXPECT_EQ (group.hueDegrees, 260.0f);
        }
    }
}

TEST_F (PresetFiles, HostileModulationXmlRefusesTheGridFile)
{
    struct Case
    {
        const char* label;
        std::string xml;
        bool loads;
    };

    // A DOCTYPE refuses the file even in lower case. nestedXml (maxXmlDepth) loads and one more
    // level fails. In the last case, markup inside comments, instructions, CDATA and quoted
    // attribute values must neither count toward depth nor break parsing.
    const Case cases[] = {
        { "entity expansion", "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><ModulationPreset x=\"&b;\"/>", false },
        { "lower-case doctype", "<!doctype m><ModulationPreset/>", false },
        { "elements nested 100000 deep", nestedXml (100000), false },
        { "elements nested past the limit", nestedXml (PresetInputLimits::maxXmlDepth + 1), false },
        { "elements nested within the limit", nestedXml (PresetInputLimits::maxXmlDepth), true },
        // the parser searches for the end of a processing instruction or comment after its opener
        { "processing instructions that look closed", repeated ("<a><?></>?>", 90000), false },
        { "comments that look closed", repeated ("<a><!--></a>-->", 60000), false },
        { "a comment inside a tag hiding a quote",
          "<r <!-- \" -->>" + repeated ("<b>", 40) + "<c x=\"\"/>" + repeated ("</b>", 40) + "</r>",
          false },
        { "an entity the parser reads as elements", "<r>&" + repeated ("<b>", 40) + ";</r>", false },
        { "a character reference cut off at the end", "<r>&#x", false },
        { "comments, instructions and self-closing tags",
          "<a><!-- <b><b><b> --><?pi <c><c> ?><b/><![CDATA[<c><c>]]><d x=\"a>b\" <!-- <e> -->/>&lt;e&gt;</a>",
          true },
    };

    const auto file = fileNamed ("xml.nuvexgrid");

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.label);
        // The XML is embedded in a grid file, so a refusal applies to the whole file, not only its
        // modulation.
        writeFile (file, gridFileWithModulation (testCase.xml));

        GridPreset grid;
        EXPECT_EQ (PresetManager::readGridPreset (file, grid).succeeded, testCase.loads);

        if (testCase.loads)
        {
            EXPECT_TRUE (grid.modulation.isValid());
        }
        else
        {
            // A refused file resets every field to the default record, modulation included.
            expectSameGridPreset (grid, GridPreset());
        }
    }
}

TEST_F (PresetFiles, MissingPathsAndFoldersLoadAsTheDefaultRecord)
{
    // Covers a File with no path, a path with nothing at it, and a folder; each is reported as not
    // existing, with its full path.
    const juce::File candidates[] = { juce::File(), home.getChildFile ("nothing.nuvexgroup"), home };

    for (const auto& candidate : candidates)
    {
        GroupPreset preset = distinctGroupPreset (0);
        const auto result = PresetManager::readGroupPreset (candidate, preset);
        EXPECT_FALSE (result.succeeded);
        EXPECT_EQ (result.failureTitle, "Load Failed");
        EXPECT_EQ (result.failureMessage, "File does not exist:\n" + candidate.getFullPathName());
        // The name started non-empty, so an empty name shows the record was reset.
        EXPECT_TRUE (preset.name.isEmpty());
        // loadGridPreset gives no result flag but still returns a default record with an empty
        // name.
        EXPECT_TRUE (PresetManager::loadGridPreset (candidate).name.isEmpty());
    }
}
