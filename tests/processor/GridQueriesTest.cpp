#include "ProcessorTestRig.h"

#include <cmath>

// The processor's grid queries over its parameters: the weights with the stored positions mirrored
// onto the grid and disabled groups left out, the modulated radius, and the blended group and
// filter settings the displays show.

namespace
{
juce::String groupId (int g, const char* name) { return "group" + juce::String (g) + name; }

float storedValue (ProcessorRig& rig, const juce::String& id)
{
    auto* value = rig.processor.parameters.getRawParameterValue (id);
    return value != nullptr ? value->load() : std::nanf ("");
}

// Groups 1 and 2 stored at (1, 1) and (0, 1), so they sit on the grid at (0, 0) and (1, 0); with
// radii 1 and 2 and the cursor at (0.5, 0), both are 0.5 away: raw weights 2 and 4, so 1/3 and 2/3.
// Group 3 is stored where the cursor is but disabled; group 4 is disabled too.
void placeTwoGroups (ProcessorRig& rig)
{
    const float posX[] = { 1.0f, 0.0f, 0.5f, 0.5f };
    const float posY[] = { 1.0f, 1.0f, 1.0f, 0.5f };
    const float radius[] = { 1.0f, 2.0f, 1.0f, 1.0f };
    for (int g = 1; g <= 4; ++g)
    {
        rig.set (groupId (g, "PosX"), posX[g - 1]);
        rig.set (groupId (g, "PosY"), posY[g - 1]);
        rig.set (groupId (g, "_radius"), radius[g - 1]);
        rig.set (groupId (g, "Enabled"), g <= 2 ? 1.0f : 0.0f);
    }
    rig.set ("gridX", 0.5f);
    rig.set ("gridY", 0.0f);
}

struct GroupValues
{
    float fold, clip, bias, pan, mix, gainDb, cutoff, resonance, stage;
};

// Distinct settings per group; group 3's would show if a disabled group leaked into a blend.
const GroupValues groupValues[] = {
    { 0.2f, 0.6f, -1.0f, -0.5f, 0.4f, -6.0f, 100.0f, 0.3f, 0.0f },
    { 0.8f, 0.3f, 2.0f, 0.5f, 1.0f, 9.0f, 6400.0f, 0.9f, 1.0f },
    { 1.0f, 1.0f, 2.5f, 1.0f, 0.0f, 12.0f, 20000.0f, 1.0f, 1.0f },
    { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 200.0f, 0.0f, 1.0f },
};

void setGroupValues (ProcessorRig& rig)
{
    for (int g = 1; g <= 4; ++g)
    {
        const auto& v = groupValues[g - 1];
        rig.set (groupId (g, "FoldAmount"), v.fold);
        rig.set (groupId (g, "ClipAmount"), v.clip);
        rig.set (groupId (g, "Bias"), v.bias);
        rig.set (groupId (g, "Pan"), v.pan);
        rig.set (groupId (g, "_mix"), v.mix);
        rig.set (groupId (g, "_gain"), v.gainDb);
        rig.set (groupId (g, "_filter_freq"), v.cutoff);
        rig.set (groupId (g, "_filter_resonance"), v.resonance);
        rig.set (groupId (g, "_filter_stage"), v.stage);
        rig.set (groupId (g, "_filter_type"), 3.0f);
    }
}

// The value of a setting as stored, blended with the weights 1/3 and 2/3 of groups 1 and 2.
float blendOfStored (ProcessorRig& rig, const char* name)
{
    return storedValue (rig, groupId (1, name)) / 3.0f + 2.0f * storedValue (rig, groupId (2, name)) / 3.0f;
}
} // namespace

TEST (GridQueries, WeightsMirrorTheStoredPositionsAndSkipDisabledGroups)
{
    ProcessorRig rig;
    placeTwoGroups (rig);

    // Unmirrored, both groups would be equally far from the cursor, and group 3 would sit on it.
    const auto weights = rig.processor.computeGroupWeights (0.5f, 0.0f, { 1.0f, 2.0f, 1.0f, 1.0f });
    EXPECT_NEAR (weights[0], 1.0f / 3.0f, 1.0e-3f);
    EXPECT_NEAR (weights[1], 2.0f / 3.0f, 1.0e-3f);
    EXPECT_EQ (weights[2], 0.0f);
    EXPECT_EQ (weights[3], 0.0f);

    // One enabled group takes all the weight, however far away it is.
    rig.set (groupId (2, "Enabled"), 0.0f);
    const auto alone = rig.processor.computeGroupWeights (1.0f, 1.0f, { 1.0f, 1.0f, 1.0f, 1.0f });
    EXPECT_EQ (alone[0], 1.0f);
    EXPECT_EQ (alone[1] + alone[2] + alone[3], 0.0f);
}

TEST (GridQueries, ModulatedRadiusIsTheStoredOneAndOneOutsideTheGroups)
{
    ProcessorRig rig;
    placeTwoGroups (rig);
    EXPECT_FLOAT_EQ (rig.processor.getModulatedGroupRadius (0), 1.0f);
    EXPECT_FLOAT_EQ (rig.processor.getModulatedGroupRadius (1), 2.0f);
    EXPECT_EQ (rig.processor.getModulatedGroupRadius (4), 1.0f);
    EXPECT_EQ (rig.processor.getModulatedGroupRadius (-1), 1.0f);
}

TEST (GridQueries, BlendedSettingsWeighTheGroupsAtTheCursor)
{
    ProcessorRig rig;
    placeTwoGroups (rig);
    setGroupValues (rig);

    const auto group = rig.processor.getBlendedGroupSettings();
    EXPECT_NEAR (group.foldAmount, blendOfStored (rig, "FoldAmount"), 1.0e-3f);
    EXPECT_NEAR (group.clipAmount, blendOfStored (rig, "ClipAmount"), 1.0e-3f);
    EXPECT_NEAR (group.bias, blendOfStored (rig, "Bias"), 2.0e-3f);
    EXPECT_NEAR (group.pan, blendOfStored (rig, "Pan"), 1.0e-3f);
    EXPECT_NEAR (group.mix, blendOfStored (rig, "_mix"), 1.0e-3f);
    EXPECT_NEAR (group.gainDb, blendOfStored (rig, "_gain"), 1.0e-2f);
    EXPECT_EQ (group.distortionX, 0);
    EXPECT_EQ (group.distortionY, 0);

    // Geometric in the cutoff: 100^(1/3) x 6400^(2/3) = 1600 Hz; linear in resonance and stage.
    const auto filter = rig.processor.getBlendedFilterSettings();
    EXPECT_NEAR (filter.cutoffHz, 1600.0f, 1.6f);
    EXPECT_NEAR (filter.resonance, blendOfStored (rig, "_filter_resonance"), 1.0e-3f);
    EXPECT_NEAR (filter.stage, blendOfStored (rig, "_filter_stage"), 1.0e-3f);
    EXPECT_EQ (filter.choice, 0);
}

TEST (GridQueries, WithoutWeightsTheBlendsShowGroupOne)
{
    ProcessorRig rig;
    placeTwoGroups (rig);
    setGroupValues (rig);
    for (int g = 1; g <= 4; ++g)
        rig.set (groupId (g, "Enabled"), 0.0f);

    const auto group = rig.processor.getBlendedGroupSettings();
    EXPECT_EQ (group.foldAmount, storedValue (rig, "group1FoldAmount"));
    EXPECT_EQ (group.clipAmount, storedValue (rig, "group1ClipAmount"));
    EXPECT_EQ (group.bias, storedValue (rig, "group1Bias"));
    EXPECT_EQ (group.pan, storedValue (rig, "group1Pan"));
    EXPECT_EQ (group.mix, storedValue (rig, "group1_mix"));
    EXPECT_EQ (group.gainDb, storedValue (rig, "group1_gain"));

    const auto filter = rig.processor.getBlendedFilterSettings();
    EXPECT_NEAR (filter.cutoffHz, storedValue (rig, "group1_filter_freq"), 1.0e-2f);
    EXPECT_NEAR (filter.resonance, storedValue (rig, "group1_filter_resonance"), 1.0e-6f);
    EXPECT_NEAR (filter.stage, storedValue (rig, "group1_filter_stage"), 1.0e-6f);
    EXPECT_EQ (filter.choice, 0);
}
