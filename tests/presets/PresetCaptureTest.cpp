/*
 * Tests PresetManager's capture and apply of group and grid presets against a real processor's
 * parameter store. Values are set in real units through setReal, captured, overwritten and applied
 * back, then compared within a tolerance that scales with each parameter's range. Other tests
 * cover the defaults in a fresh capture, clamping and the skipping of non-finite values, group
 * indices outside the four groups, how often the host is told of changed parameter info, and how a
 * grid preset carries the modulation matrix through a saved file.
 */
#include "PresetTestSupport.h"

#include "processor/NuvexAudioProcessor.h"

#include <limits>

using namespace PresetTestSupport;

namespace
{
using Store = juce::AudioProcessorValueTreeState;

void setReal (Store& store, const juce::String& id, float value)
{
    auto* parameter = store.getParameter (id);
    // ASSERT inside a helper returns only from the helper, so a missing ID is reported and the
    // caller's loop goes on.
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float realValue (Store& store, const juce::String& id)
{
    auto* value = store.getRawParameterValue (id);
    EXPECT_NE (value, nullptr) << id;
    // A missing ID yields 0 after the failed expectation, rather than a read through null.
    return value != nullptr ? value->load() : 0.0f;
}

// Tolerance for a value that went through a 0..1 mapping and back (32-bit floats).
float toleranceFor (Store& store, const juce::String& id)
{
    const auto range = store.getParameter (id)->getNormalisableRange();
    // For example, a range 20 units wide allows 0.0002, and a range of 0..1 allows 0.00001.
    return (range.end - range.start) * 1.0e-5f;
}

// The index counts from 0 and the ID from 1: groupId (0, "FoldAmount") gives "group1FoldAmount".
juce::String groupId (int groupIndex, const char* suffix) { return "group" + juce::String (groupIndex + 1) + suffix; }

// The fourteen parameters of a group with a value for each, all on the parameters' own steps.
struct GroupValue
{
    const char* suffix;
    float value;
};

// Every suffix gets a different value here than in otherGroupValues, so a restore that misses a
// parameter shows up as a failure.
const std::vector<GroupValue> distinctGroupValues {
    { "DistortionX", 517.0f },
    { "DistortionY", 1030.0f },
    { "FoldAmount", 0.37f },
    { "ClipAmount", 0.81f },
    { "Bias", 1.25f },
    { "Pan", -0.4f },
    { "_mix", 0.66f },
    { "_gain", -7.5f },
    { "_filter_type", 12.0f },
    { "_filter_freq", 4321.5f },
    { "_filter_resonance", 0.4321f },
    { "_filter_stage", 0.2468f },
    { "Hue", 123.45f },
    { "_radius", 3.3f },
};

const std::vector<GroupValue> otherGroupValues {
    { "DistortionX", 3.0f },
    { "DistortionY", 260.0f },
    { "FoldAmount", 0.1f },
    { "ClipAmount", 0.2f },
    { "Bias", -2.0f },
    { "Pan", 0.9f },
    { "_mix", 0.1f },
    { "_gain", 11.0f },
    { "_filter_type", 2.0f },
    { "_filter_freq", 50.0f },
    { "_filter_resonance", 0.9f },
    { "_filter_stage", 0.9f },
    { "Hue", 10.0f },
    { "_radius", 0.5f },
};

void setGroup (Store& store, int groupIndex, const std::vector<GroupValue>& values)
{
    for (const auto& entry : values)
        setReal (store, groupId (groupIndex, entry.suffix), entry.value);
}

void expectGroup (Store& store, int groupIndex, const std::vector<GroupValue>& values)
{
    for (const auto& entry : values)
    {
        const auto id = groupId (groupIndex, entry.suffix);
        EXPECT_NEAR (realValue (store, id), entry.value, toleranceFor (store, id)) << id;
    }
}

// Counts the change notices that flag parameterInfoChanged, which is how the apply functions tell
// the host about changed parameters.
class HostDisplayCounter : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.parameterInfoChanged)
            ++parameterInfoChanges;
    }

    int parameterInfoChanges = 0;
};

// Every parameter a grid record holds, with a value away from its default.
struct GridValue
{
    juce::String id;
    float value;
};

// The list holds 28 grid-wide entries plus 17 per group (Enabled, PosX, PosY and the fourteen
// group values), 96 in all.
std::vector<GridValue> distinctGridValues()
{
    std::vector<GridValue> values {
        { "gridX", 0.123f },
        { "gridY", 0.987f },
        { "gridEnabled", 1.0f },
        { "globalHue", 271.5f },
        { "groupSoloIndex", 2.0f },
        { "oversamplingQuality", 3.0f },
        { "oversamplingPhase", 1.0f },
        { "gainMatch", 1.0f },
        { "lowShelfGain", -3.5f },
        { "lowShelfFreq", 250.25f },
        { "inputGain", 4.5f },
        { "msWidth", 1.75f },
        { "msSideGain", -2.25f },
        { "linkMS", 1.0f },
        { "stereoGen", 1.0f },
        { "globalEqEnabled", 0.0f },
        { "globalEqLowGain", 3.0f },
        { "globalEqLowFreq", 300.0f },
        { "globalEqLowQ", 2.5f },
        { "globalEqLowPrePost", 0.2f },
        { "globalEqMidGain", -4.0f },
        { "globalEqMidFreq", 2500.0f },
        { "globalEqMidQ", 0.5f },
        { "globalEqMidPrePost", 0.8f },
        { "globalEqHighGain", 6.0f },
        { "globalEqHighFreq", 12000.0f },
        { "globalEqHighQ", 4.0f },
        { "globalEqHighPrePost", 0.3f },
    };

    for (int groupIndex = 0; groupIndex < 4; ++groupIndex)
    {
        // Enabled alternates by group index: groups 1 and 3 are off, groups 2 and 4 are on.
        values.push_back ({ groupId (groupIndex, "Enabled"), groupIndex % 2 == 0 ? 0.0f : 1.0f });
        values.push_back ({ groupId (groupIndex, "PosX"), 0.11f * (float) (groupIndex + 1) });
        // PosX runs 0.11, 0.22, 0.33, 0.44 and PosY runs 0.9, 0.7, 0.5, 0.3, so no two groups
        // share a position.
        values.push_back ({ groupId (groupIndex, "PosY"), 0.9f - 0.2f * (float) groupIndex });

        for (const auto& entry : distinctGroupValues)
            values.push_back ({ groupId (groupIndex, entry.suffix), entry.value });
    }

    return values;
}
} // namespace

TEST (PresetCapture, GroupCaptureOfAFreshProcessorHoldsTheParameterDefaults)
{
    NuvexAudioProcessor processor;
    const auto preset = PresetManager::captureGroupPreset (processor.parameters, 0);

    EXPECT_EQ (preset.name, "Untitled");
    EXPECT_EQ (preset.category, "Uncategorized");
    EXPECT_EQ (preset.author, "User");
    // Capture stamps the current date as day, short month name and year.
    EXPECT_EQ (preset.date, juce::Time::getCurrentTime().formatted ("%d %b %Y"));

    EXPECT_EQ (preset.distortionX, 1);
    EXPECT_EQ (preset.distortionY, 256);
    EXPECT_EQ (preset.foldAmount, 0.0f);
    EXPECT_EQ (preset.mix, 1.0f);
    EXPECT_EQ (preset.filterType, 0);
    EXPECT_EQ (preset.filterFreqHz, 200.0f);
    EXPECT_EQ (preset.filterStage, 1.0f); // the parameter's default, not the record's 0
    EXPECT_EQ (preset.hueDegrees, 260.0f);
    EXPECT_FLOAT_EQ (preset.radius, 2.5f); // not the record's 0.7
}

TEST (PresetCapture, CaptureThenApplyRestoresEveryParameterOfTheGroup)
{
    NuvexAudioProcessor processor;
    auto& store = processor.parameters;

    setGroup (store, 2, distinctGroupValues);
    const auto captured = PresetManager::captureGroupPreset (store, 2);

    setGroup (store, 2, otherGroupValues);
    // The last argument true is the form that notifies the host, as
    // HostIsToldOncePerGridApplyAndPerNotifyingGroupApply checks.
    PresetManager::applyGroupPreset (store, 2, captured, true);
    expectGroup (store, 2, distinctGroupValues);

    // the record goes to whichever group it is applied to, and only there
    setGroup (store, 0, otherGroupValues);
    // Group 3 is given other values and never has the record applied, so the check below shows
    // that apply writes only to the group it is given.
    setGroup (store, 3, otherGroupValues);
    PresetManager::applyGroupPreset (store, 0, captured, true);
    expectGroup (store, 0, distinctGroupValues);
    expectGroup (store, 3, otherGroupValues);
}

TEST (PresetCapture, ApplyClampsOutOfRangeValuesAndSkipsValuesThatAreNotFinite)
{
    NuvexAudioProcessor processor;
    auto& store = processor.parameters;
    setGroup (store, 1, otherGroupValues);

    auto preset = PresetManager::captureGroupPreset (store, 1);
    preset.distortionX = 99999;
    preset.distortionY = -5;
    preset.foldAmount = 7.0f;
    preset.bias = -1.0e30f;
    preset.filterType = 40;
    preset.filterFreqHz = std::numeric_limits<float>::max();
    preset.clipAmount = std::numeric_limits<float>::quiet_NaN();
    preset.pan = std::numeric_limits<float>::infinity();
    preset.hueDegrees = -std::numeric_limits<float>::infinity();

    // Each out-of-range value is clamped to the end of the parameter's range that it overshoots;
    // NaN and the infinities are skipped.
    PresetManager::applyGroupPreset (store, 1, preset, false);

    // 99999 lands on the top of the range at 1535, and -5 lands on the bottom at 0.
    EXPECT_EQ (realValue (store, "group2DistortionX"), 1535.0f);
    EXPECT_EQ (realValue (store, "group2DistortionY"), 0.0f);
    EXPECT_EQ (realValue (store, "group2FoldAmount"), 1.0f);
    EXPECT_EQ (realValue (store, "group2Bias"), -2.5f);
    EXPECT_EQ (realValue (store, "group2_filter_type"), 13.0f);
    EXPECT_EQ (realValue (store, "group2_filter_freq"), 20000.0f);

    // not finite: the parameters keep what they had
    EXPECT_NEAR (realValue (store, "group2ClipAmount"), 0.2f, 1.0e-6f);
    EXPECT_NEAR (realValue (store, "group2Pan"), 0.9f, 1.0e-6f);
    EXPECT_NEAR (realValue (store, "group2Hue"), 10.0f, 1.0e-3f);
}

TEST (PresetCapture, GroupIndexOutsideTheFourGroupsChangesNothing)
{
    NuvexAudioProcessor processor;
    auto& store = processor.parameters;
    // A grid capture is used as a snapshot of every grid parameter, so that any write by the calls
    // below would show up.
    const auto before = PresetManager::captureGridPreset (store, nullptr);

    PresetManager::applyGroupPreset (store, 4, distinctGroupPreset (1), false);
    PresetManager::applyGroupPreset (store, -1, distinctGroupPreset (1), false);

    auto after = PresetManager::captureGridPreset (store, nullptr);
    // The two captures run at different moments, so the dates are made equal and only parameter
    // values are compared.
    after.date = before.date;
    expectSameGridPreset (after, before);

    // Capturing a group outside 0..3 yields a default GroupPreset that still carries the name
    // "Untitled".
    const auto outside = PresetManager::captureGroupPreset (store, 7);
    expectSameGroupPreset (outside, GroupPreset(), false);
    EXPECT_EQ (outside.name, "Untitled");
}

TEST (PresetCapture, GridCaptureThenApplyRestoresEveryGridParameter)
{
    NuvexAudioProcessor source;
    const auto values = distinctGridValues();

    for (const auto& entry : values)
        setReal (source.parameters, entry.id, entry.value);

    const auto captured = PresetManager::captureGridPreset (source.parameters, nullptr);
    EXPECT_EQ (captured.name, "Untitled GRID");
    EXPECT_EQ (captured.description, "User GRID configuration");
    EXPECT_EQ (captured.author, "User");
    EXPECT_EQ (captured.category, "Uncategorized");
    EXPECT_FALSE (captured.modulation.isValid());

    NuvexAudioProcessor target;
    // The target is given a non-default masterGain so that the check after apply can show that a
    // grid record leaves it alone.
    setReal (target.parameters, "masterGain", -3.0f);
    PresetManager::applyGridPreset (target.parameters, captured, nullptr);

    for (const auto& entry : values)
        EXPECT_NEAR (realValue (target.parameters, entry.id), entry.value, toleranceFor (target.parameters, entry.id)) << entry.id;

    // what a grid record does not hold stays as it was
    EXPECT_NEAR (realValue (target.parameters, "masterGain"), -3.0f, 1.0e-4f);
    EXPECT_EQ (realValue (target.parameters, "masterMix"), 1.0f);
    EXPECT_EQ (realValue (target.parameters, "gridBlendMode"), 1.0f);
}

TEST (PresetCapture, HostIsToldOncePerGridApplyAndPerNotifyingGroupApply)
{
    NuvexAudioProcessor processor;
    HostDisplayCounter counter;
    processor.addListener (&counter);

    const auto grid = PresetManager::captureGridPreset (processor.parameters, nullptr);
    const auto group = PresetManager::captureGroupPreset (processor.parameters, 0);

    PresetManager::applyGridPreset (processor.parameters, grid, nullptr);
    // One notice for the whole grid apply, however many parameters it changes.
    EXPECT_EQ (counter.parameterInfoChanges, 1);

    PresetManager::applyGroupPreset (processor.parameters, 0, group, false);
    // Applying a group with false sends no notice.
    EXPECT_EQ (counter.parameterInfoChanges, 1);

    PresetManager::applyGroupPreset (processor.parameters, 0, group, true);
    // Applying a group with true adds exactly one notice.
    EXPECT_EQ (counter.parameterInfoChanges, 2);

    processor.removeListener (&counter);
}

TEST (PresetCapture, GridCaptureWithTheMatrixHoldsAModulationPresetTree)
{
    NuvexAudioProcessor processor;
    // Passing the matrix makes the capture include a modulation tree; with nullptr,
    // captured.modulation stays invalid, as the grid round trip test above checks.
    const auto captured = PresetManager::captureGridPreset (processor.parameters, &processor.modulationMatrix);
    ASSERT_TRUE (captured.modulation.isValid());
    EXPECT_EQ (captured.modulation.getType().toString(), "ModulationPreset");
}

TEST (PresetCapture, MakesGroupIdsWithACapitalisedSuffix)
{
    EXPECT_EQ (PresetManager::makeGroupParameterId (0, "FoldAmount"), "group1FoldAmount");
    EXPECT_EQ (PresetManager::makeGroupParameterId (3, "pan"), "group4Pan");
}

TEST (PresetCapture, GridPresetCarriesTheModulationThroughItsFileAndAnEmptyOneClearsIt)
{
    NuvexAudioProcessor source;
    const int lfo = source.modulationMatrix.addModulator (0);
    const int follower = source.modulationMatrix.addModulator (2);
    ASSERT_TRUE (source.modulationMatrix.addTarget (lfo, "group1FoldAmount", 0.6f));
    ASSERT_TRUE (source.modulationMatrix.addTarget (follower, "masterGain", -0.2f));
    // A meta target from follower onto lfo's "rate", which the check under the lock below expects
    // to find again after the file round trip.
    ASSERT_TRUE (source.modulationMatrix.addMetaTarget (follower, lfo, "rate", 0.3f));

    auto preset = PresetManager::captureGridPreset (source.parameters, &source.modulationMatrix);
    preset.name = "Moving";
    juce::TemporaryFile file (".nuvexgrid");
    PresetManager manager;
    ASSERT_TRUE (manager.saveGridPreset (preset, file.getFile()));
    const auto loaded = manager.loadGridPreset (file.getFile());
    ASSERT_EQ (loaded.name, "Moving");

    NuvexAudioProcessor target;
    PresetManager::applyGridPreset (target.parameters, loaded, &target.modulationMatrix);
    // The modulator IDs come back the same as in the source, so follower and lfo still name the
    // same modulators in the target.
    EXPECT_EQ (target.modulationMatrix.getModulatorIds(), source.modulationMatrix.getModulatorIds());
    const auto targets = target.modulationMatrix.getTargets (follower);
    ASSERT_EQ (targets.size(), 1u);
    EXPECT_EQ (targets[0].parameterId, "masterGain");
    EXPECT_FLOAT_EQ (targets[0].depth, -0.2f);
    {
        // metaTargets is read under the matrix's own lock.
        const juce::ScopedLock lock (target.modulationMatrix.getLock());
        ASSERT_EQ (target.modulationMatrix.metaTargets[follower].size(), 1u);
        EXPECT_EQ (target.modulationMatrix.metaTargets[follower][0].targetModulatorId, lfo);
    }

    // without a matrix only the parameters change: neither an empty nor another set-up reaches
    // the modulation
    auto withoutModulation = loaded;
    // The two records differ in their msWidth values (1.5 and 0.5), so each apply's parameter
    // write can be seen while the modulation checks show the matrix unchanged.
    withoutModulation.modulation = juce::ValueTree();
    withoutModulation.msWidth = 1.5f;
    NuvexAudioProcessor unmodulated;
    auto otherModulation = PresetManager::captureGridPreset (unmodulated.parameters, &unmodulated.modulationMatrix);
    otherModulation.msWidth = 0.5f;

    for (const auto* record : { &withoutModulation, &otherModulation })
    {
        PresetManager::applyGridPreset (target.parameters, *record, nullptr);
        EXPECT_EQ (target.modulationMatrix.getModulatorIds(), source.modulationMatrix.getModulatorIds());
        EXPECT_EQ (target.modulationMatrix.getTargets (follower).size(), 1u);
        EXPECT_FLOAT_EQ (target.parameters.getRawParameterValue ("msWidth")->load(), record->msWidth);
    }

    // With the matrix passed in, an empty modulation tree removes every modulator.
    PresetManager::applyGridPreset (target.parameters, withoutModulation, &target.modulationMatrix);
    EXPECT_TRUE (target.modulationMatrix.getModulatorIds().empty());
}
