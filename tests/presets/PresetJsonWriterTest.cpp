/*
 * Checks PresetJsonWriter's text output directly: double formatting, which characters quoteString
 * escapes, and how toText lays out nested objects, arrays and literals. It also checks that group
 * records from PresetManager come out byte for byte as expected and parse back to the same values.
 */
#include "presets/PresetJsonWriter.h"
#include "presets/PresetManager.h"

#include <gtest/gtest.h>

#include <limits>

// Expected texts are written by hand from the preset text rules: one space after colons and
// commas, UTF-8 for non-ASCII, short escapes, \u with lower-case hex for other control
// characters, integral doubles with one decimal, exponent form at or beyond 1e6 and 1e-5,
// otherwise up to 15 decimals without trailing zeros.

TEST (PresetJsonWriter, FormatsDoublesByTheFileRules)
{
    struct Case
    {
        double value;
        const char* expected;
    };

    // The cases sit on both sides of each switch: 999999.0 stays plain while 1.0e6 changes form,
    // and 2.0e-5 stays plain while 1.0e-5 changes. Floats cast to double show their widened value,
    // as 0.7f does. Negative zero loses its sign, and NaN and both infinities become null.
    const Case cases[] = {
        { 0.0, "0.0" },
        { -0.0, "0.0" },
        { 1.0, "1.0" },
        { 200.0, "200.0" },
        { -12.0, "-12.0" },
        { 999999.0, "999999.0" },
        { 0.5, "0.5" },
        { 0.1, "0.1" },
        { 1.0 / 3.0, "0.333333333333333" },
        { 123456.789, "123456.789000000004307" }, // the double's own digits to the 15th decimal
        { (double) 0.7f, "0.699999988079071" },
        { (double) 0.71f, "0.709999978542328" },
        { 2.0e-5, "0.00002" },
        { 1.0e-5, "1.0e-5" },
        { 1.5e-6, "1.5e-6" },
        { 1.0e6, "1.0e6" },
        { 1234567.0, "1.234567e6" },
        { -2.5e7, "-2.5e7" },
        { (double) 1.0e-6f, "9.999999974752427e-7" },
        { std::numeric_limits<double>::quiet_NaN(), "null" },
        { std::numeric_limits<double>::infinity(), "null" },
        { -std::numeric_limits<double>::infinity(), "null" },
    };

    for (const auto& testCase : cases)
        EXPECT_EQ (PresetJsonWriter::formatDouble (testCase.value), testCase.expected) << "value " << testCase.value;
}

TEST (PresetJsonWriter, EscapesOnlyWhatJsonRequiresAndKeepsUtf8)
{
    // Covers each short escape, control characters 0x01 and 0x1f, an unescaped forward slash and
    // DEL, and characters up to one outside the basic plane.
    const auto text = juce::String::fromUTF8 (u8"q\"b\\s/t\tn\nr\rf\fb\bc\x01\x1f d\x7f \u00e9\u4e2d\U0001F525");
    const auto expected = juce::String::fromUTF8 (u8"\"q\\\"b\\\\s/t\\tn\\nr\\rf\\fb\\bc\\u0001\\u001f d\x7f \u00e9\u4e2d\U0001F525\"");
    // quoteString supplies the surrounding quotes itself.
    EXPECT_EQ (PresetJsonWriter::quoteString (text), expected);
}

TEST (PresetJsonWriter, WritesTheDefaultGroupRecordAsOneLine)
{
    // Empty metadata is still written as empty strings, and radius 0.7f shows its widened double
    // digits.
    const auto text = PresetManager::toPresetText (PresetManager::groupPresetToJson (GroupPreset()));
    EXPECT_EQ (text,
               "{\"version\": \"1.0\", \"type\": \"NuvexGroupPreset\", \"name\": \"\", \"category\": \"\", \"author\": \"\", \"date\": \"\", "
               "\"parameters\": {\"distortionX\": 0, \"distortionY\": 0, \"foldAmount\": 0.0, \"clipAmount\": 0.0, \"bias\": 0.0, "
               "\"pan\": 0.0, \"mix\": 1.0, \"gain\": 0.0, \"filterType\": 0, \"filterFreq\": 200.0, \"filterRes\": 0.0, "
               "\"filterStage\": 0.0, \"hue\": 260.0, \"radius\": 0.699999988079071}}");
}

TEST (PresetJsonWriter, WritesAFixtureGroupRecordByteForByte)
{
    // Values reach each formatting path: a four-byte character, a tab and newline in author, a low
    // control character and carriage return in date, negative integers, and floats in both
    // exponent ranges.
    GroupPreset preset;
    preset.name = juce::String::fromUTF8 (u8"Cr\u00e8me \"Br\u00fbl\u00e9e\" \\ \U0001F525");
    preset.category = "Leads/Bright";
    preset.author = "Tab\there\nnext";
    preset.date = juce::String::fromUTF8 ("\x1f"
                                          "01 Mar 2024\r");
    preset.distortionX = 1535;
    preset.distortionY = -1;
    preset.foldAmount = 0.5f;
    preset.clipAmount = 0.25f;
    preset.bias = -1.5f;
    preset.pan = 0.1f;
    preset.mix = 1.0f;
    preset.gainDb = -12.0f;
    preset.filterType = 13;
    preset.filterFreqHz = 19999.5f;
    preset.filterRes = 1.0e-6f;
    preset.filterStage = 0.3f;
    preset.hueDegrees = 1.0e6f;
    preset.radius = 2.5f;

    const auto text = PresetManager::toPresetText (PresetManager::groupPresetToJson (preset));

    // Non-ASCII is spelled as raw bytes, so the comparison is on UTF-8 output, not on a string
    // class's own conversion.
    const std::string expected = "{\"version\": \"1.0\", \"type\": \"NuvexGroupPreset\", "
                                 "\"name\": \"Cr\xc3\xa8me \\\"Br\xc3\xbbl\xc3\xa9\x65\\\" \\\\ \xf0\x9f\x94\xa5\", "
                                 "\"category\": \"Leads/Bright\", \"author\": \"Tab\\there\\nnext\", "
                                 "\"date\": \"\\u001f01 Mar 2024\\r\", "
                                 "\"parameters\": {\"distortionX\": 1535, \"distortionY\": -1, \"foldAmount\": 0.5, "
                                 "\"clipAmount\": 0.25, \"bias\": -1.5, \"pan\": 0.100000001490116, \"mix\": 1.0, "
                                 "\"gain\": -12.0, \"filterType\": 13, \"filterFreq\": 19999.5, "
                                 "\"filterRes\": 9.999999974752427e-7, \"filterStage\": 0.300000011920929, "
                                 "\"hue\": 1.0e6, \"radius\": 2.5}}";

    EXPECT_EQ (std::string (text.toRawUTF8()), expected);
}

TEST (PresetJsonWriter, WritesNestedArraysObjectsAndLiterals)
{
    auto object = juce::var (new juce::DynamicObject());
    object.getDynamicObject()->setProperty ("empty", juce::var (new juce::DynamicObject()));
    object.getDynamicObject()->setProperty ("list", juce::Array<juce::var> { juce::var (1), juce::var (true), juce::var(), juce::var ((juce::int64) 5000000000) });
    object.getDynamicObject()->setProperty ("none", juce::Array<juce::var>());
    object.getDynamicObject()->setProperty ("off", false);

    // Properties keep insertion order, an int64 beyond 32-bit range is written in full, a void var
    // becomes null, and empty containers become {} and [].
    EXPECT_EQ (PresetJsonWriter::toText (object), "{\"empty\": {}, \"list\": [1, true, null, 5000000000], \"none\": [], \"off\": false}");
}

TEST (PresetJsonWriter, TextParsesBackToTheSameValues)
{
    // The values stress the round trip: a control character in the name, a pan with many
    // significant digits, and a filterRes in exponent form.
    GroupPreset preset;
    preset.name = juce::String::fromUTF8 (u8"\u00c9t\u00e9 \"x\"\t\x02");
    preset.pan = -0.123456789f;
    preset.filterRes = 1.0e-7f;

    const auto parsed = juce::JSON::parse (PresetManager::toPresetText (PresetManager::groupPresetToJson (preset)));
    ASSERT_TRUE (parsed.isObject());
    EXPECT_EQ (parsed["name"].toString(), preset.name);
    // Narrowing the parsed double back to float must give the original float, so the written
    // digits are enough to recover these values.
    EXPECT_EQ ((float) (double) parsed["parameters"]["pan"], preset.pan);
    EXPECT_EQ ((float) (double) parsed["parameters"]["filterRes"], preset.filterRes);
}
