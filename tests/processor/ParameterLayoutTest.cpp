/*
 * Checks the host-facing parameter list of NuvexAudioProcessor against a hand-written table of 100
 * rows, in index order, giving each parameter's ID, display name, JUCE class, range ends and
 * default. Further tests count parameters per class and set normalised values then read them back,
 * to see where skewed and stepped ranges land. They also look up choices by their text and confirm
 * that unknown IDs give null. The fixture holds one processor, and its helpers find parameters by
 * ID through the processor's parameter tree.
 */
#include "processor/ParameterLayout.h"
#include "processor/NuvexAudioProcessor.h"
#include <gtest/gtest.h>

namespace
{
// These values double as indices into the counts array of ClassCountsMatchTheLayout. Choice is
// also what kindOf returns for any class it does not recognise.
enum class Kind
{
    Float,
    Int,
    Bool,
    Choice
};

// minimum and maximum are compared with the range's start and end. defaultValue is a plain value
// before snapping, not a normalised one.
struct Row
{
    juce::String id;
    juce::String name;
    Kind kind;
    float minimum, maximum, defaultValue;
};

// The host order, written out independently of the layout code.
std::vector<Row> expectedTable()
{
    // The twelve global rows come first. With the rows appended below, the table reaches 100: 12 +
    // 4 + 8 + 4 + 1 + 24 + 3 + 4 + 4 + 4 + 16 + 13 + 3.
    std::vector<Row> rows {
        { "lowShelfGain", "Low Shelf Gain (dB)", Kind::Float, -24, 24, 0 },
        { "lowShelfFreq", "Low Shelf Freq (Hz)", Kind::Float, 20, 400, 120 },
        { "gainMatch", "Gain Match", Kind::Bool, 0, 1, 0 },
        { "inputGain", "Input Gain (dB)", Kind::Float, -12, 12, 0 },
        { "msWidth", "Stereo Width", Kind::Float, 0, 2, 1 },
        { "msSideGain", "Side Gain (dB)", Kind::Float, -12, 12, 0 },
        { "linkMS", "Link M/S", Kind::Bool, 0, 1, 0 },
        { "stereoGen", "Stereo Gen", Kind::Bool, 0, 1, 0 },
        { "oversamplingQuality", "Oversampling Quality", Kind::Choice, 0, 4, 0 },
        { "gridEnabled", "GRID Enabled", Kind::Bool, 0, 1, 0 },
        { "gridX", "GRID X Position", Kind::Float, 0, 1, 0.5f },
        { "gridY", "GRID Y Position", Kind::Float, 0, 1, 0.5f },
    };

    // Per-group defaults, indexed by group from 0. Only groups 1 and 2 start enabled, and each
    // group has its own position, hue, distortion pair, fold amount and clip amount.
    const bool enabled[] = { true, true, false, false };
    const float posX[] = { 0.25f, 0.75f, 0.0f, 1.0f }, posY[] = { 0.75f, 0.25f, 1.0f, 1.0f };
    const float hue[] = { 260, 300, 350, 20 };
    const float distX[] = { 1, 2, 0, 3 }, distY[] = { 256, 257, 258, 259 };
    const float fold[] = { 0, 0.5f, 0.7f, 0.3f }, clip[] = { 0, 0.5f, 0.3f, 0.7f };

    // n counts from 0, so n = 0 gives the ID "group1Enabled" and the name "GROUP 1 Enabled".
    // Suffixes that begin with an underscore give IDs such as "group1_gain".
    auto g = [] (int n, const char* suffix)
    { return "group" + juce::String (n + 1) + suffix; };
    auto gn = [] (int n, const char* suffix)
    { return "GROUP " + juce::String (n + 1) + " " + suffix; };

    for (int n = 0; n < 4; ++n)
        rows.push_back ({ g (n, "Enabled"), gn (n, "Enabled"), Kind::Bool, 0, 1, enabled[n] ? 1.0f : 0.0f });
    for (int n = 0; n < 4; ++n)
    {
        rows.push_back ({ g (n, "PosX"), gn (n, "Position X"), Kind::Float, 0, 1, posX[n] });
        rows.push_back ({ g (n, "PosY"), gn (n, "Position Y"), Kind::Float, 0, 1, posY[n] });
    }
    for (int n = 0; n < 4; ++n)
        rows.push_back ({ g (n, "Hue"), gn (n, "Hue"), Kind::Float, 0, 360, hue[n] });
    rows.push_back ({ "globalHue", "Global Hue", Kind::Float, 0, 360, 90 });
    for (int n = 0; n < 4; ++n)
    {
        rows.push_back ({ g (n, "DistortionX"), gn (n, "Distortion X"), Kind::Int, 0, 1535, distX[n] });
        rows.push_back ({ g (n, "DistortionY"), gn (n, "Distortion Y"), Kind::Int, 0, 1535, distY[n] });
        rows.push_back ({ g (n, "FoldAmount"), gn (n, "Fold Amount"), Kind::Float, 0, 1, fold[n] });
        rows.push_back ({ g (n, "ClipAmount"), gn (n, "Clip Amount"), Kind::Float, 0, 1, clip[n] });
        rows.push_back ({ g (n, "Bias"), gn (n, "Bias"), Kind::Float, -2.5f, 2.5f, 0 });
        rows.push_back ({ g (n, "Pan"), gn (n, "Pan"), Kind::Float, -1, 1, 0 });
    }
    // The solo index runs from −1 to 3 and defaults to −1; the skew test reads −1 at normalised 0.
    rows.push_back ({ "groupSoloIndex", "GROUP Solo Index", Kind::Int, -1, 3, -1 });
    rows.push_back ({ "manualSolo", "Manual Solo", Kind::Bool, 0, 1, 0 });
    rows.push_back ({ "oversamplingPhase", "Oversampling Phase", Kind::Int, 0, 1, 0 });
    for (int n = 0; n < 4; ++n)
        rows.push_back ({ g (n, "_radius"), gn (n, "Falloff"), Kind::Float, 0.1f, 5, 2.5f });
    for (int n = 0; n < 4; ++n)
        rows.push_back ({ g (n, "_mix"), gn (n, "Mix"), Kind::Float, 0, 1, 1 });
    for (int n = 0; n < 4; ++n)
        rows.push_back ({ g (n, "_gain"), gn (n, "Gain"), Kind::Float, -12, 12, 0 });
    for (int n = 0; n < 4; ++n)
    {
        // A choice range of 0 to 13 means 14 choices, as ChoicesAreFoundByTheirTexts checks.
        // oversamplingQuality's range of 0 to 4 likewise means five choices.
        rows.push_back ({ g (n, "_filter_type"), gn (n, "Filter Type"), Kind::Choice, 0, 13, 0 });
        rows.push_back ({ g (n, "_filter_freq"), gn (n, "Filter Frequency"), Kind::Float, 1, 20000, 200 });
        rows.push_back ({ g (n, "_filter_resonance"), gn (n, "Filter Resonance"), Kind::Float, 0, 1, 0 });
        rows.push_back ({ g (n, "_filter_stage"), gn (n, "Filter Stage"), Kind::Float, 0, 1, 1 });
    }
    rows.push_back ({ "globalEqEnabled", "Global EQ Enabled", Kind::Bool, 0, 1, 1 });
    rows.push_back ({ "globalEqLowGain", "Global EQ Low Gain", Kind::Float, -12, 12, 0 });
    rows.push_back ({ "globalEqLowFreq", "Global EQ Low Freq", Kind::Float, 20, 500, 200 });
    rows.push_back ({ "globalEqLowQ", "Global EQ Low Q", Kind::Float, 0.1f, 10, 0.707f });
    rows.push_back ({ "globalEqLowPrePost", "Global EQ Low Pre/Post", Kind::Float, 0, 1, 0.5f });
    rows.push_back ({ "globalEqMidGain", "Global EQ Mid Gain", Kind::Float, -12, 12, 0 });
    rows.push_back ({ "globalEqMidFreq", "Global EQ Mid Freq", Kind::Float, 200, 8000, 1000 });
    rows.push_back ({ "globalEqMidQ", "Global EQ Mid Q", Kind::Float, 0.1f, 10, 0.707f });
    rows.push_back ({ "globalEqMidPrePost", "Global EQ Mid Pre/Post", Kind::Float, 0, 1, 0.5f });
    rows.push_back ({ "globalEqHighGain", "Global EQ High Gain", Kind::Float, -12, 12, 0 });
    rows.push_back ({ "globalEqHighFreq", "Global EQ High Freq", Kind::Float, 1000, 20000, 5000 });
    rows.push_back ({ "globalEqHighQ", "Global EQ High Q", Kind::Float, 0.1f, 10, 0.707f });
    rows.push_back ({ "globalEqHighPrePost", "Global EQ High Pre/Post", Kind::Float, 0, 1, 0.5f });
    rows.push_back ({ "masterGain", "MASTER GAIN", Kind::Float, -12, 12, 0 });
    rows.push_back ({ "masterMix", "MASTER MIX", Kind::Float, 0, 1, 1 });
    rows.push_back ({ "gridBlendMode", "GRID BLEND MODE", Kind::Bool, 0, 1, 1 });
    return rows;
}

// The casts are tried in this order and the first match wins. A class that is none of float, int
// or bool is counted as a choice.
Kind kindOf (juce::AudioProcessorParameter* parameter)
{
    if (dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr)
        return Kind::Float;
    if (dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr)
        return Kind::Int;
    if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        return Kind::Bool;
    return Kind::Choice;
}

class ParameterLayoutTest : public ::testing::Test
{
protected:
    NuvexAudioProcessor processor;

    // Looks the ID up in the processor's parameter tree and records a failure naming the ID when
    // it is absent.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* found = processor.parameters.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    // Sets the normalised value as a host would, then converts the stored value back to plain. Any
    // snapping the range applies on the way in therefore shows in the result.
    float plainAtNormalised (const juce::String& id, float normalised)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (normalised);
        return p.convertFrom0to1 (p.getValue());
    }
};
} // namespace

TEST_F (ParameterLayoutTest, HostSeesTheHundredParametersInTableOrderWithNamesClassesRangesAndDefaults)
{
    const auto rows = expectedTable();
    const auto& hostParameters = processor.getParameters();
    // Both sizes are asserted first, so the loop's indices 0 to 99 exist in both lists.
    ASSERT_EQ (rows.size(), 100u);
    ASSERT_EQ (hostParameters.size(), 100);

    for (int index = 0; index < 100; ++index)
    {
        const auto& row = rows[(size_t) index];
        // Host order is the position in getParameters. Each entry must be a ranged parameter so it
        // can report its ID and range.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (hostParameters[index]);
        ASSERT_NE (ranged, nullptr) << index;
        SCOPED_TRACE (row.id);
        EXPECT_EQ (ranged->getParameterID(), row.id);
        EXPECT_EQ (ranged->getName (100), row.name);
        // Each parameter must report the same index it holds in the host list, along with version
        // hint 1.
        EXPECT_EQ (ranged->getParameterIndex(), index);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_EQ (kindOf (ranged), row.kind);
        EXPECT_FLOAT_EQ (ranged->getNormalisableRange().start, row.minimum);
        EXPECT_FLOAT_EQ (ranged->getNormalisableRange().end, row.maximum);
        // Defaults are declared exactly; the stored value is the nearest legal step (Q 0.707 reads 0.71).
        const auto& range = ranged->getNormalisableRange();
        EXPECT_NEAR (ranged->getDefaultValue(), range.convertTo0to1 (range.snapToLegalValue (row.defaultValue)), 1.0e-6f);
        // The raw value must be the snapped plain default, checked with a looser tolerance than
        // the normalised check.
        EXPECT_NEAR (*processor.parameters.getRawParameterValue (row.id), range.snapToLegalValue (row.defaultValue), 1.0e-4f);
        // Each parameter must be automatable, must not be a meta parameter, and must carry an
        // empty label. Units appear in the names instead, as in "Low Shelf Gain (dB)".
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_EQ (ranged->getLabel(), juce::String());
    }
}

TEST_F (ParameterLayoutTest, ClassCountsMatchTheLayout)
{
    // The four expected counts add up to the table's 100, so a parameter of any other class would
    // show up as an extra in the Choice count.
    int counts[4] {};
    for (auto* p : processor.getParameters())
        ++counts[(int) kindOf (p)];

    EXPECT_EQ (counts[(int) Kind::Float], 74);
    EXPECT_EQ (counts[(int) Kind::Int], 10);
    EXPECT_EQ (counts[(int) Kind::Bool], 11);
    EXPECT_EQ (counts[(int) Kind::Choice], 5);
}

TEST_F (ParameterLayoutTest, SkewedRangesPutTheirMidpointWhereExpected)
{
    struct Case
    {
        const char* id;
        float normalised;
        float expected;
    };

    // Linear midpoints would be 210 Hz for lowShelfFreq (20 to 400) and 260 Hz for globalEqLowFreq
    // (20 to 500). Reading 115 and 140 shows both are skewed toward their low end. groupSoloIndex
    // stays linear: −1 at 0, 3 at 1 and 1 halfway.
    for (const auto& c : { Case { "lowShelfFreq", 0.5f, 115.0f },
                           Case { "globalEqLowFreq", 0.5f, 140.0f },
                           Case { "group1_filter_freq", 0.0f, 1.0f },
                           Case { "groupSoloIndex", 0.0f, -1.0f },
                           Case { "groupSoloIndex", 1.0f, 3.0f },
                           Case { "groupSoloIndex", 0.5f, 1.0f } })
    {
        EXPECT_NEAR (plainAtNormalised (c.id, c.normalised), c.expected, 1.0e-3f) << c.id << " at " << c.normalised;
    }
}

TEST_F (ParameterLayoutTest, ContinuousParametersDoNotSnapWhileSteppedOnesDo)
{
    // These ranges run from 0 to 1, so the plain value equals the normalised one. 0.123457 must
    // come back unchanged, which shows no step is applied.
    for (const char* id : { "group1PosX", "gridX", "group1FoldAmount", "group1ClipAmount" })
        EXPECT_FLOAT_EQ (plainAtNormalised (id, 0.123457f), 0.123457f) << id;

    // Stepped ones snap: masterMix returns 0.1235. A gain of 3.14 dB, normalised as (3.14 + 12) /
    // 24 ≈ 0.6308, returns 3.1.
    EXPECT_NEAR (plainAtNormalised ("masterMix", 0.123457f), 0.1235f, 1.0e-6f);
    EXPECT_NEAR (plainAtNormalised ("group1_gain", (3.14f + 12.0f) / 24.0f), 3.1f, 1.0e-4f);
}

TEST_F (ParameterLayoutTest, ChoicesAreFoundByTheirTexts)
{
    auto& quality = parameter ("oversamplingQuality");
    // getValueForText turns the choice's text into its normalised value, which converts back to
    // index 3.
    EXPECT_EQ (quality.convertFrom0to1 (quality.getValueForText ("8x (High)")), 3.0f);

    auto* filterType = dynamic_cast<juce::AudioParameterChoice*> (&parameter ("group3_filter_type"));
    ASSERT_NE (filterType, nullptr);
    // Group 3's filter type has 14 choices, with "Bypass" first and "Ring Mod" last at index 13.
    EXPECT_EQ (filterType->choices.size(), 14);
    EXPECT_EQ (filterType->choices.indexOf ("Ring Mod"), 13);
    EXPECT_EQ (filterType->choices[0], "Bypass");
}

TEST_F (ParameterLayoutTest, UnknownIdsGiveNothing)
{
    // There are only four groups, so a group 5 ID, like any unknown ID, gives null from both
    // lookups.
    EXPECT_EQ (processor.parameters.getParameter ("group5FoldAmount"), nullptr);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("nope"), nullptr);
}
