/*
 * Tests saving, restoring and migrating the processor's whole state, carried as XML inside the
 * binary block getStateInformation produces. The helpers convert between a ValueTree and that
 * block, build minimal states with chosen root attributes or a Modulators child, and read
 * parameters back as plain values. The tests cover a full round trip of parameters, modulation and
 * editor attributes, what a save writes, which editor attributes a load accepts, renaming and
 * exchanging of older attributes and modulation targets, and that malformed or hostile blocks
 * leave parameters unchanged or finite.
 */
#include "processor/NuvexAudioProcessor.h"
#include "processor/StateMigration.h"
#include <gtest/gtest.h>

// Save, restore and migration of the whole processor state.

namespace
{
// An invalid tree gives no XML and then an empty block, which a load must ignore.
juce::MemoryBlock blockOf (const juce::ValueTree& state)
{
    juce::MemoryBlock block;
    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

juce::ValueTree treeOf (const juce::MemoryBlock& block)
{
    // A block that does not parse gives an invalid ValueTree.
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

juce::ValueTree savedTree (NuvexAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return treeOf (block);
}

void load (NuvexAudioProcessor& processor, const juce::ValueTree& state)
{
    const auto block = blockOf (state);
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

float plainValue (NuvexAudioProcessor& processor, const juce::String& id)
{
    // Reads the plain value through the raw parameter atomic, so comparisons are in the
    // parameter's own units rather than normalised.
    return processor.parameters.getRawParameterValue (id)->load();
}

// A minimal state as an older version wrote it: the parameter entries and root attributes.
juce::ValueTree olderState (std::initializer_list<std::pair<const char*, juce::var>> attributes)
{
    // The root tag is Parameters and no stateVersion is set unless a case adds one; the loads
    // below treat such a tree as predating version two.
    juce::ValueTree state ("Parameters");
    for (const auto& [name, value] : attributes)
        state.setProperty (name, value, nullptr);
    return state;
}

juce::ValueTree modulatorsTargeting (const juce::String& parameterId)
{
    juce::ValueTree modulators ("Modulators");
    juce::ValueTree modulator ("Modulator");
    // One modulator with id 0 and type 0, holding one target at depth 0.25 on the given parameter.
    modulator.setProperty ("ID", 0, nullptr).setProperty ("Type", 0, nullptr);
    juce::ValueTree targets ("Targets");
    targets.appendChild (juce::ValueTree ("Target").setProperty ("ParameterID", parameterId, nullptr).setProperty ("Depth", 0.25, nullptr), nullptr);
    modulator.appendChild (targets, nullptr);
    modulators.appendChild (modulator, nullptr);
    return modulators;
}
} // namespace

TEST (SavedState, RoundTripRestoresParametersModulationAndEditorAttributes)
{
    NuvexAudioProcessor source;
    // A fixed seed gives the same random parameter values on every run, so a failure reproduces.
    juce::Random random (99);
    for (auto* parameter : source.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());

    // addModulator returns the new modulator's id and a negative value on failure, hence the
    // checks below.
    const int wave = source.modulationMatrix.addModulator (0);
    const int noise = source.modulationMatrix.addModulator (1);
    ASSERT_GE (wave, 0);
    ASSERT_GE (noise, 0);
    ASSERT_TRUE (source.modulationMatrix.addTarget (wave, "group2FoldAmount", 0.4f));
    ASSERT_TRUE (source.modulationMatrix.addTarget (noise, "gridX", -0.3f));
    // The meta target lets the noise modulator drive the wave modulator's rate; it is stored under
    // the noise modulator's id.
    ASSERT_TRUE (source.modulationMatrix.addMetaTarget (noise, wave, "rate", 0.2f));
    source.modulationMatrix.setModulatorName (wave, "Wobble");

    // Non-default editor values, so the round trip proves each one is saved and restored.
    source.editorWidth = 1000;
    source.editorHeight = 900;
    source.editorWindowMode = 2;
    source.visualizationMode = 1;
    source.windowModeAutoSelected = false;

    juce::MemoryBlock block;
    source.getStateInformation (block);
    NuvexAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    for (auto* parameter : source.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        EXPECT_FLOAT_EQ (plainValue (restored, id), plainValue (source, id)) << id;
    }

    EXPECT_EQ (restored.modulationMatrix.getModulatorIds(), source.modulationMatrix.getModulatorIds());
    const auto targets = restored.modulationMatrix.getTargets (wave);
    ASSERT_EQ (targets.size(), 1u);
    EXPECT_EQ (targets[0].parameterId, "group2FoldAmount");
    EXPECT_FLOAT_EQ (targets[0].depth, 0.4f);
    EXPECT_EQ (restored.modulationMatrix.getModulatorName (wave), "Wobble");
    {
        // metaTargets is read directly, so the matrix lock is held as for any other reader.
        const juce::ScopedLock lock (restored.modulationMatrix.getLock());
        ASSERT_EQ (restored.modulationMatrix.metaTargets[noise].size(), 1u);
        EXPECT_EQ (restored.modulationMatrix.metaTargets[noise][0].parameterName, "rate");
    }

    EXPECT_EQ (restored.editorWidth.load(), 1000);
    EXPECT_EQ (restored.editorHeight.load(), 900);
    EXPECT_EQ (restored.editorWindowMode.load(), 2);
    EXPECT_EQ (restored.visualizationMode.load(), 1);
    EXPECT_FALSE (restored.windowModeAutoSelected);

    // Saving again gives the same state (attribute order aside).
    juce::MemoryBlock again;
    restored.getStateInformation (again);
    // Properties are compared by name because their order in the saved XML may differ; children
    // are compared in order and must match one to one.
    const auto first = treeOf (block), second = treeOf (again);
    ASSERT_EQ (first.getNumProperties(), second.getNumProperties());
    for (int i = 0; i < first.getNumProperties(); ++i)
        EXPECT_EQ (first.getProperty (first.getPropertyName (i)), second.getProperty (first.getPropertyName (i))) << first.getPropertyName (i).toString();
    ASSERT_EQ (first.getNumChildren(), second.getNumChildren());
    for (int i = 0; i < first.getNumChildren(); ++i)
        EXPECT_TRUE (first.getChild (i).isEquivalentTo (second.getChild (i))) << first.getChild (i).toXmlString();
}

TEST (SavedState, ASaveWritesVersionFourOneModulatorsChildAndNoUnsetSize)
{
    NuvexAudioProcessor processor;
    auto state = savedTree (processor);
    // A fresh processor saves version 4 and leaves out editorWidth and editorHeight while no size
    // is set.
    EXPECT_EQ ((int) state.getProperty ("stateVersion"), 4);
    EXPECT_FALSE (state.hasProperty ("editorWidth"));
    EXPECT_FALSE (state.hasProperty ("editorHeight"));

    // Load a state carrying a stale size and two modulation trees, then save again.
    state.setProperty ("editorWidth", 700, nullptr).setProperty ("editorHeight", 700, nullptr);
    // The tree now has two Modulators children: the one the save wrote plus this empty one.
    state.appendChild (juce::ValueTree ("Modulators"), nullptr);
    load (processor, state);
    // Zeroing the size after the load leaves it unset again, so the stale 700 must not come back
    // in the save.
    processor.editorWidth = 0;
    processor.editorHeight = 0;
    const auto saved = savedTree (processor);

    int modulatorsChildren = 0;
    for (const auto& child : saved)
        modulatorsChildren += child.hasType ("Modulators") ? 1 : 0;
    // Exactly one Modulators child, however many the loaded tree carried.
    EXPECT_EQ (modulatorsChildren, 1);
    EXPECT_FALSE (saved.hasProperty ("editorWidth"));
}

TEST (SavedState, EditorAttributesAreTakenOnlyWithinTheirRanges)
{
    struct Case
    {
        std::initializer_list<std::pair<const char*, juce::var>> attributes;
        int width, height, windowMode, scopeMode;
        bool autoSelected;
    };

    // The processor starts at width 500, height 500, window mode 1, scope mode 0, not auto-selected.
    const Case cases[] = {
        { { { "editorWidth", 1601 }, { "editorHeight", 800 } }, 500, 500, 1, 0, true },
        { { { "editorWidth", 1600 }, { "editorHeight", 1440 } }, 1600, 1440, 1, 0, true },
        { { { "editorWidth", 800 } }, 500, 500, 1, 0, true },
        { { { "editorWindowMode", 3 } }, 500, 500, 1, 0, true },
        { { { "editorWindowMode", -1 } }, 500, 500, 1, 0, true },
        { { { "editorWindowMode", 2 }, { "windowModeAutoSelected", false } }, 500, 500, 2, 0, false },
        { { { "visualizationMode", 0.5 } }, 500, 500, 1, 1, true },
        { { { "visualizationMode", 0.25 } }, 500, 500, 1, 1, true },
        { { { "visualizationMode", 0.75 } }, 500, 500, 1, 2, true },
        { { { "visualizationMode", 1 } }, 500, 500, 1, 1, true },
        { { { "visualizationMode", 1.7 } }, 500, 500, 1, 1, true },
        { { { "visualizationMode", 7 } }, 500, 500, 1, 2, true },
        { { { "visualizationMode", -3 } }, 500, 500, 1, 0, true },
        { { { "visualizationMode", "nan" }, { "editorWidth", "inf" }, { "editorHeight", 900 } }, 500, 500, 1, 0, true },
        { { { "editorWindowMode", "1e300" } }, 500, 500, 1, 0, true },
    };

    // Reading the table: width and height are taken only as a pair, and 1600 by 1440 is taken
    // while 1601 or a width alone is not; window mode 2 is taken while 3 and -1 are not; the scope
    // mode lands on 0, 1 or 2 as each row lists, with -3 and nan giving 0; nan, inf and 1e300
    // given as strings leave the values as set.
    for (const auto& c : cases)
    {
        NuvexAudioProcessor processor;
        processor.editorWidth = 500;
        processor.editorHeight = 500;
        processor.editorWindowMode = 1;
        processor.visualizationMode = 0;
        // Every case starts from these known values; windowModeAutoSelected ends true in each case
        // except the one whose state stores false.
        processor.windowModeAutoSelected = false;
        const auto state = olderState (c.attributes);
        load (processor, state);
        SCOPED_TRACE (state.toXmlString());
        EXPECT_EQ (processor.editorWidth.load(), c.width);
        EXPECT_EQ (processor.editorHeight.load(), c.height);
        EXPECT_EQ (processor.editorWindowMode.load(), c.windowMode);
        EXPECT_EQ (processor.visualizationMode.load(), c.scopeMode);
        EXPECT_EQ (processor.windowModeAutoSelected, c.autoSelected);
    }
}

TEST (SavedState, OlderRootAttributesMigrateToTheirCurrentNames)
{
    struct Case
    {
        std::initializer_list<std::pair<const char*, juce::var>> before;
        std::initializer_list<std::pair<const char*, juce::var>> expected; // attribute, value
        std::initializer_list<const char*> absent;
    };

    // Each row gives the attributes before migration, those expected after with their values, and
    // those that must be absent. wavefolderType gains its new names and stays, while algo3Bias and
    // algo4Shift are replaced; when both old and new names exist, as with group3Bias, the new
    // value wins and the old one stays; shift maps to group1Pan 0 whatever its value; a
    // wavefolderType of 7 or nan adds nothing.
    const Case cases[] = {
        { { { "wavefolderType", 2 } }, { { "distortionX", 0 }, { "group1DistortionX", 0 }, { "wavefolderType", 2 } }, {} },
        { { { "wavefolderType", 7 } }, {}, { "distortionX", "group1DistortionX" } },
        { { { "clipperType", 7 } }, { { "distortionY", 263 }, { "group1DistortionY", 263 } }, {} },
        { { { "algo3Folding", 0 }, { "algo3Clipping", 1 } }, { { "group3DistortionX", 1 }, { "group3DistortionY", 257 } }, {} },
        { { { "algo3Bias", 0.7 } }, { { "group3Bias", 0.7 } }, { "algo3Bias" } },
        { { { "algo3Bias", 0.7 }, { "group3Bias", 0.2 } }, { { "group3Bias", 0.2 }, { "algo3Bias", 0.7 } }, {} },
        { { { "algo4Shift", 0.3 } }, { { "group4Pan", 0.3 } }, { "algo4Shift" } },
        { { { "shift", 0.8 } }, { { "group1Pan", 0.0 } }, {} },
        { { { "saturation", 0.4 }, { "clip", 0.6 }, { "bias", 0.1 } }, { { "group1FoldAmount", 0.4 }, { "group1ClipAmount", 0.6 }, { "group1Bias", 0.1 } }, {} },
        { { { "wavefolderType", "nan" } }, {}, { "distortionX" } },
    };

    for (const auto& c : cases)
    {
        auto state = olderState (c.before);
        state.setProperty ("stateVersion", 3, nullptr); // keeps the slot-order exchange out of this table
        SCOPED_TRACE (state.toXmlString());
        StateMigration::migrateRootAttributes (state);
        for (const auto& [name, value] : c.expected)
        {
            ASSERT_TRUE (state.hasProperty (name)) << name;
            // Both sides are read as doubles, so an int 263 and a double 263.0 compare equal.
            EXPECT_DOUBLE_EQ ((double) state.getProperty (name), (double) value) << name;
        }
        for (const auto* name : c.absent)
            EXPECT_FALSE (state.hasProperty (name)) << name;
    }
}

TEST (SavedState, StatesBeforeVersionTwoExchangeFoldAndClipInAttributesAndModulationTargets)
{
    // The same tree is loaded once without a stateVersion and once as version 4; only the
    // unversioned load must exchange fold with clip.
    for (const bool versioned : { false, true })
    {
        auto state = olderState ({ { "group2DistortionX", 256 }, { "group2DistortionY", 3 }, { "group1FoldAmount", 0.1 }, { "group1ClipAmount", 0.9 } });
        if (versioned)
            state.setProperty ("stateVersion", 4, nullptr);
        state.appendChild (modulatorsTargeting ("group2FoldAmount"), nullptr);

        NuvexAudioProcessor processor;
        load (processor, state);

        const auto ids = processor.modulationMatrix.getModulatorIds();
        ASSERT_EQ (ids.size(), 1u);
        const auto targets = processor.modulationMatrix.getTargets (ids[0]);
        ASSERT_EQ (targets.size(), 1u);
        // Unversioned, the target on group2FoldAmount moves to group2ClipAmount; at version 4 it
        // stays where it was.
        EXPECT_EQ (targets[0].parameterId, versioned ? "group2FoldAmount" : "group2ClipAmount");

        const auto stored = processor.parameters.copyState();
        // Unversioned, group2DistortionX takes the Y value 3 and group1FoldAmount takes the clip
        // amount 0.9; version 4 keeps 256 and 0.1.
        EXPECT_EQ ((int) stored.getProperty ("group2DistortionX"), versioned ? 256 : 3);
        EXPECT_DOUBLE_EQ ((double) stored.getProperty ("group1FoldAmount"), versioned ? 0.1 : 0.9);
        // After the load the stored tree is marked version 3 or later, whatever was loaded.
        EXPECT_GE ((int) stored.getProperty ("stateVersion"), 3);

        // Root attributes never reach parameter values.
        EXPECT_EQ (plainValue (processor, "group2DistortionX"), 2.0f);
    }
}

TEST (SavedState, GarbageBlocksChangeNothingAndLeaveFiniteValues)
{
    NuvexAudioProcessor processor;
    processor.parameters.getParameter ("group1Bias")->setValueNotifyingHost (0.8f);
    const float biasBefore = plainValue (processor, "group1Bias");

    std::vector<juce::MemoryBlock> blocks;
    // An empty block is the first bad input.
    blocks.emplace_back();
    juce::Random random (7);
    for (int i = 0; i < 20; ++i)
    {
        // Twenty random blocks of 1 to 399 bytes from a fixed seed.
        juce::MemoryBlock noise ((size_t) random.nextInt ({ 1, 400 }));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        blocks.push_back (noise);
    }

    NuvexAudioProcessor other;
    juce::MemoryBlock valid;
    other.getStateInformation (valid);
    // A valid state cut to 3 bytes, 9 bytes, half its length and all but its last 20 bytes.
    for (size_t cut : { (size_t) 3, (size_t) 9, valid.getSize() / 2, valid.getSize() - 20 })
        blocks.emplace_back (valid.getData(), cut);

    // Deep nesting would overflow a recursive parser's stack.
    const auto deep = "<Parameters>" + juce::String::repeatedString ("<a>", 100000);
    {
        // The deep text is wrapped in the layout getXmlFromBinary reads: a leading int, the byte
        // count including the terminating zero, then the UTF-8 text; the tags are never closed, so
        // the XML is both deep and malformed.
        juce::MemoryOutputStream stream;
        stream.writeInt (0x21324356);
        stream.writeInt ((int) deep.getNumBytesAsUTF8() + 1);
        stream.write (deep.toRawUTF8(), deep.getNumBytesAsUTF8() + 1);
        blocks.push_back (stream.getMemoryBlock());
    }

    for (const auto& block : blocks)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
        // The message gives the block's size next to the valid state's size, so truncated blocks
        // can be told apart from random ones.
        ASSERT_FLOAT_EQ (plainValue (processor, "group1Bias"), biasBefore) << block.getSize() << " of " << valid.getSize();
    }

    // Valid XML with hostile values: non-finite values are dropped, the rest held to range.
    auto hostile = olderState ({ { "stateVersion", 4 } });
    // Each call adds a PARAM child carrying an id and a value.
    auto entry = [&] (const char* id, const juce::var& value)
    {
        hostile.appendChild (juce::ValueTree ("PARAM").setProperty ("id", id, nullptr).setProperty ("value", value, nullptr), nullptr);
    };
    entry ("group1Bias", "nan");
    entry ("group2Bias", "inf");
    entry ("masterGain", 1.0e30);
    entry ("inputGain", -1.0e30);
    // The value given as the string "0.3" must still load as the number 0.3.
    entry ("gridX", "0.3");
    // group1Bias is still 0.8 from above, so this load must replace it.
    load (processor, hostile);

    for (auto* parameter : processor.getParameters())
        ASSERT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (100);
    EXPECT_FLOAT_EQ (plainValue (processor, "group1Bias"), 0.0f); // dropped: back to its default
    // 1e30 and -1e30 are clamped to masterGain's top and inputGain's bottom, 12 and -12.
    EXPECT_FLOAT_EQ (plainValue (processor, "masterGain"), 12.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "inputGain"), -12.0f);
    EXPECT_NEAR (plainValue (processor, "gridX"), 0.3f, 1.0e-6f);

    // Another tag is accepted and loads like ours.
    auto otherTag = hostile.createCopy();
    juce::ValueTree renamed ("SomethingElse");
    // The same properties and children under a different root tag.
    renamed.copyPropertiesAndChildrenFrom (otherTag, nullptr);
    load (processor, renamed);
    EXPECT_NEAR (plainValue (processor, "gridX"), 0.3f, 1.0e-6f);
    // The stored state keeps the Parameters type even though the loaded root had another name.
    EXPECT_EQ (processor.parameters.state.getType().toString(), "Parameters");
}

TEST (SavedState, TheSlotOrderFixRewritesTheModulationTreeThatIsLoaded)
{
    // With two "Modulators" children the matrix loads one of them: that one must be converted.
    auto state = olderState ({});
    // Two Modulators children and no stateVersion, each targeting a different parameter.
    state.appendChild (modulatorsTargeting ("group1FoldAmount"), nullptr);
    state.appendChild (modulatorsTargeting ("group3ClipAmount"), nullptr);

    NuvexAudioProcessor processor;
    load (processor, state);
    const auto ids = processor.modulationMatrix.getModulatorIds();
    ASSERT_EQ (ids.size(), 1u);
    const auto targets = processor.modulationMatrix.getTargets (ids[0]);
    ASSERT_EQ (targets.size(), 1u);
    // The single target left is group3FoldAmount, so the tree the matrix loaded is the one the
    // conversion rewrote.
    EXPECT_EQ (targets[0].parameterId, "group3FoldAmount");
}
