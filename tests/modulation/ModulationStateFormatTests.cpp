/*
 * Checks how ModulationMatrix writes its whole model into a "Modulators" child of a ValueTree and
 * rebuilds the model from such a child. Helpers read each source's settings from its members, give
 * each kind non-default settings, copy the model under the matrix lock, and compare two copies.
 * Another helper checks the invariants of any loaded matrix and evaluates one block.
 * StateFormatTest builds a full set-up on a real NuvexAudioProcessor so parameter IDs resolve. The
 * tests round-trip it through three transports, check the written layout and which child save
 * writes and load reads, load malformed trees as built and as text, run an audio thread against
 * repeated loads, and pin down the saved-number readers.
 */
#include "MatrixTestFixture.h"
#include "modulation/ADHSRModulator.h"
#include "modulation/EnvelopeModulator.h"
#include "modulation/ModulationStateFormat.h"
#include "modulation/NoiseModulator.h"
#include "modulation/NoteModulator.h"
#include "modulation/WaveModulator.h"
#include "processor/NuvexAudioProcessor.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <thread>

using namespace NuvexTests;
using namespace Modulation;

namespace
{
using Settings = std::vector<std::pair<juce::String, double>>;

/** Every saved setting of a source, read from its members (not from its saved tree). */
Settings settingsOf (const ModulationSource& source)
{
    // Each kind's members are listed in a fixed order and widened to double, so two sources of one
    // kind compare element by element. A fresh source's list lines up with a configured one's. The
    // first cast that matches wins; any other class records a non-fatal failure and gives an empty
    // list.
    if (const auto* wave = dynamic_cast<const WaveModulator*> (&source))
        return { { "waveform", wave->waveform.load() },
                 { "rateHz", wave->rateHz.load() },
                 { "tempoSync", wave->tempoSync.load() },
                 { "tempoMultiplier", wave->tempoMultiplier.load() },
                 { "phaseOffset", wave->phaseOffset.load() },
                 { "bipolar", wave->bipolar.load() },
                 { "retriggerMode", wave->retriggerMode.load() },
                 { "tension", wave->tension.load() },
                 { "skew", wave->skew.load() } };

    if (const auto* noise = dynamic_cast<const NoiseModulator*> (&source))
        return { { "noiseType", noise->noiseType.load() },
                 { "rateHz", noise->rateHz.load() },
                 { "phaseOffset", noise->phaseOffset.load() },
                 { "lacunarity", noise->lacunarity.load() },
                 { "octaves", noise->octaves.load() },
                 { "seed", noise->seed.load() },
                 { "tension", noise->tension.load() } };

    if (const auto* envelope = dynamic_cast<const EnvelopeModulator*> (&source))
        return { { "source", envelope->source.load() },
                 { "attackMs", envelope->attackMs.load() },
                 { "releaseMs", envelope->releaseMs.load() },
                 { "attackTension", envelope->attackTension.load() },
                 { "releaseTension", envelope->releaseTension.load() },
                 { "gainDb", envelope->gainDb.load() } };

    if (const auto* adhsr = dynamic_cast<const ADHSRModulator*> (&source))
        return { { "triggerSource", adhsr->triggerSource.load() },
                 { "attackMs", adhsr->attackMs.load() },
                 { "decayMs", adhsr->decayMs.load() },
                 { "sustainLevel", adhsr->sustainLevel.load() },
                 { "releaseMs", adhsr->releaseMs.load() },
                 { "audioThreshold", adhsr->audioThreshold.load() } };

    if (const auto* note = dynamic_cast<const NoteModulator*> (&source))
        return { { "outputMode", note->outputMode.load() },
                 { "noteLowRange", note->noteLowRange.load() },
                 { "noteHighRange", note->noteHighRange.load() },
                 { "glideTimeMs", note->glideTimeMs.load() } };

    ADD_FAILURE() << "unknown kind";
    return {};
}

// Builds a source of the kind with its constructor defaults; settingsOf does not read the id. Any
// code other than the first four gives the note kind.
std::unique_ptr<ModulationSource> makeWithDefaults (int type)
{
    switch (type)
    {
        case ModulatorType::wave:
            return std::make_unique<WaveModulator> (99);
        case ModulatorType::noise:
            return std::make_unique<NoiseModulator> (99);
        case ModulatorType::envelope:
            return std::make_unique<EnvelopeModulator> (99);
        case ModulatorType::adhsr:
            return std::make_unique<ADHSRModulator> (99);
        default:
            return std::make_unique<NoteModulator> (99);
    }
}

/** Values inside every range, none of them a default. */
void setNonDefaultSettings (ModulationSource& source)
{
    // Each value lies inside its setting's range and differs from the default. The round-trip test
    // checks the second rule field by field, so a setting that is not saved or loaded cannot pass
    // by matching its default.
    if (auto* wave = dynamic_cast<WaveModulator*> (&source))
    {
        wave->waveform = 2;
        wave->rateHz = 3.75f;
        wave->tempoSync = true;
        wave->tempoMultiplier = 20;
        wave->phaseOffset = 0.3f;
        wave->bipolar = true;
        wave->retriggerMode = 1;
        wave->tension = -0.4f;
        wave->skew = 0.6f;
    }
    else if (auto* noise = dynamic_cast<NoiseModulator*> (&source))
    {
        noise->noiseType = 1;
        noise->rateHz = 7.3f;
        noise->phaseOffset = 0.6f;
        noise->lacunarity = 2.55f;
        noise->octaves = 6;
        noise->seed = 123;
        noise->reseed();
        noise->tension = 0.35f;
    }
    else if (auto* envelope = dynamic_cast<EnvelopeModulator*> (&source))
    {
        envelope->source = EnvelopeModulator::sourceSidechain;
        envelope->attackMs = 25.1f;
        envelope->releaseMs = 480.0f;
        envelope->attackTension = 0.2f;
        envelope->releaseTension = -0.7f;
        envelope->gainDb = 6.5f;
    }
    else if (auto* adhsr = dynamic_cast<ADHSRModulator*> (&source))
    {
        adhsr->triggerSource = ADHSRModulator::triggerFromAudio;
        adhsr->attackMs = 3.3f;
        adhsr->decayMs = 250.0f;
        adhsr->sustainLevel = 0.65f;
        adhsr->releaseMs = 1234.5f;
        adhsr->audioThreshold = 0.25f;
    }
    else if (auto* note = dynamic_cast<NoteModulator*> (&source))
    {
        note->outputMode = 1;
        note->noteLowRange = 36;
        note->noteHighRange = 84;
        note->glideTimeMs = 120.0f;
    }
}

/** The whole model of a matrix, copied under its lock. */
struct ModelCopy
{
    // One source's state as the comparison sees it: id, kind, enabled flag, name, settings, and
    // both link lists.
    struct Source
    {
        int id;
        int type;
        bool enabled;
        juce::String name;
        Settings settings;
        std::vector<ModulationTarget> targets;
        std::vector<MetaTarget> metaTargets;
    };

    // Holds the matrix lock for the whole copy, so no edit lands halfway through it. sources and
    // modulatorIds are parallel vectors indexed together. A missing name becomes an empty string
    // and a missing meta list an empty vector, but targets.at throws if a source has no target
    // list, which is the invariant expectConsistentMatrix checks.
    explicit ModelCopy (ModulationMatrix& matrix)
    {
        const juce::ScopedLock sl (matrix.getLock());
        nextId = matrix.nextModulatorId;

        for (size_t i = 0; i < matrix.sources.size(); ++i)
        {
            const auto id = matrix.modulatorIds[i];
            const auto& source = *matrix.sources[i];
            const auto name = matrix.modulatorNames.find (id);
            const auto meta = matrix.metaTargets.find (id);
            sources.push_back ({ id,
                                 source.getType(),
                                 source.isEnabled(),
                                 name != matrix.modulatorNames.end() ? name->second : juce::String(),
                                 settingsOf (source),
                                 matrix.targets.at (id),
                                 meta != matrix.metaTargets.end() ? meta->second : std::vector<MetaTarget> {} });
        }
    }

    std::vector<Source> sources;
    int nextId = 0;
};

// The comparison depends on order: sources and links must come back in the same order. A size
// mismatch stops the test through ASSERT before the loops index past the shorter list.
void expectSameModel (const ModelCopy& expected, const ModelCopy& actual)
{
    EXPECT_EQ (actual.nextId, expected.nextId);
    ASSERT_EQ (actual.sources.size(), expected.sources.size());

    for (size_t i = 0; i < expected.sources.size(); ++i)
    {
        const auto& e = expected.sources[i];
        const auto& a = actual.sources[i];
        SCOPED_TRACE ("source " + juce::String (e.id).toStdString());

        EXPECT_EQ (a.id, e.id);
        EXPECT_EQ (a.type, e.type);
        EXPECT_EQ (a.enabled, e.enabled);
        EXPECT_EQ (a.name, e.name);
        EXPECT_EQ (a.settings, e.settings);

        ASSERT_EQ (a.targets.size(), e.targets.size());

        for (size_t t = 0; t < e.targets.size(); ++t)
        {
            EXPECT_EQ (a.targets[t].parameterId, e.targets[t].parameterId);
            EXPECT_EQ (a.targets[t].depth, e.targets[t].depth);
            EXPECT_EQ (a.targets[t].parameterIndex, e.targets[t].parameterIndex);
            EXPECT_EQ (a.targets[t].depthModulatorId, e.targets[t].depthModulatorId);
            EXPECT_EQ (a.targets[t].depthModAmount, e.targets[t].depthModAmount);
            // The parameter pointer is not compared with the original's. It must be resolved again
            // on load and point at a parameter whose ID matches the saved one.
            ASSERT_NE (a.targets[t].parameter, nullptr);
            EXPECT_EQ (a.targets[t].parameter->getParameterID(), e.targets[t].parameterId);
        }

        ASSERT_EQ (a.metaTargets.size(), e.metaTargets.size());

        for (size_t m = 0; m < e.metaTargets.size(); ++m)
        {
            EXPECT_EQ (a.metaTargets[m].targetModulatorId, e.metaTargets[m].targetModulatorId);
            EXPECT_EQ (a.metaTargets[m].parameterName, e.metaTargets[m].parameterName);
            EXPECT_EQ (a.metaTargets[m].depth, e.metaTargets[m].depth);
        }
    }
}

/** The invariants every loaded matrix must keep, then one evaluated block with finite values. */
void expectConsistentMatrix (ModulationMatrix& matrix, juce::AudioProcessorValueTreeState& store)
{
    {
        // The structural checks run in their own scope, so the lock is released before the matrix
        // is prepared and evaluated below.
        const juce::ScopedLock sl (matrix.getLock());

        // sources and modulatorIds are parallel, at most maxSources long, and hold unique ids.
        // Each id must lie in 0..nextModulatorId - 1, so the next source added cannot reuse a
        // loaded id.
        ASSERT_EQ (matrix.sources.size(), matrix.modulatorIds.size());
        EXPECT_LE ((int) matrix.sources.size(), ModulationMatrix::maxSources);

        const std::set<int> ids (matrix.modulatorIds.begin(), matrix.modulatorIds.end());
        EXPECT_EQ (ids.size(), matrix.modulatorIds.size()) << "ids are unique";

        for (size_t i = 0; i < matrix.sources.size(); ++i)
        {
            const auto id = matrix.modulatorIds[i];
            ASSERT_NE (matrix.sources[i], nullptr);
            EXPECT_EQ (matrix.sources[i]->id, id);
            EXPECT_GE (id, 0);
            EXPECT_LT (id, matrix.nextModulatorId);
            EXPECT_EQ (matrix.targets.count (id), 1u) << "every source has a target list";
            // getHistory (id, 4) must return four values for every source, which proves each
            // loaded source has history storage.
            EXPECT_EQ (matrix.getHistory (id, 4).size(), 4u) << "every source has a history";
        }

        // The targets map holds exactly one list per loaded id: it has the same size as the id
        // set, and each key below must be one of those ids.
        EXPECT_EQ (matrix.targets.size(), ids.size());

        for (const auto& [ownerId, list] : matrix.targets)
        {
            EXPECT_EQ (ids.count (ownerId), 1u);
            EXPECT_LE ((int) list.size(), ModulationMatrix::maxTargetsPerSource);

            for (const auto& target : list)
            {
                ASSERT_NE (target.parameter, nullptr);
                EXPECT_EQ (target.parameter->getParameterID(), target.parameterId);
                EXPECT_TRUE (std::isfinite (target.depth));
                EXPECT_TRUE (std::isfinite (target.depthModAmount));
                // A depth modulator is either -1, meaning none, or the id of a loaded source.
                EXPECT_TRUE (target.depthModulatorId == -1 || ids.count (target.depthModulatorId) == 1);
            }
        }

        // A meta list is never kept empty. Each entry must name another loaded source and, by
        // exact name, one of that source's modulatable parameters.
        for (const auto& [sourceId, list] : matrix.metaTargets)
        {
            EXPECT_EQ (ids.count (sourceId), 1u);
            EXPECT_FALSE (list.empty());
            EXPECT_LE ((int) list.size(), ModulationMatrix::maxMetaTargetsPerSource);

            for (const auto& metaTarget : list)
            {
                const auto target = matrix.getModulator (metaTarget.targetModulatorId);
                ASSERT_NE (target, nullptr);
                EXPECT_NE (metaTarget.targetModulatorId, sourceId);
                EXPECT_TRUE (target->getModulatableParameters().contains (metaTarget.parameterName));
                EXPECT_TRUE (std::isfinite (metaTarget.depth));
            }
        }

        for (const auto& [id, name] : matrix.modulatorNames)
            EXPECT_EQ (ids.count (id), 1u);
    }

    // After the checks, three blocks drive every kind at once with a held note, a 0.5-amplitude
    // sine on both the main input and the sidechain, and an evaluation whose position advances 0.5
    // per block. Each ranged parameter's modulated value must then be finite.
    matrix.prepareToPlay (48000.0, 512);
    matrix.reset();
    juce::AudioBuffer<float> input (2, 512);

    for (int i = 0; i < 512; ++i)
        input.setSample (0, i, 0.5f * std::sin ((float) i * 0.05f));

    // Channel 1 copies channel 0, so both channels carry the same sine.
    input.copyFrom (1, 0, input, 0, 0, 512);

    for (int block = 0; block < 3; ++block)
    {
        matrix.noteOn (60, 100);
        matrix.feedAudio (input.getArrayOfReadPointers(), input.getArrayOfReadPointers(), 512, 2, 2);
        matrix.evaluateInChunks (512, 48000.0, 120.0, block * 0.5, true);
    }

    for (auto* parameter : store.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged != nullptr)
        {
            EXPECT_TRUE (std::isfinite (matrix.getModulatedValue (ranged->getParameterID()))) << ranged->getParameterID();
        }
    }

    // Editing goes on from the loaded state.
    const auto expectedId = matrix.nextModulatorId;
    const auto canAdd = (int) matrix.getModulatorIds().size() < ModulationMatrix::maxSources;
    EXPECT_EQ (matrix.addModulator (ModulatorType::note), canAdd ? expectedId : -1);
}

/** A tree element with properties and children, in the order given. */
juce::ValueTree element (const char* type,
                         std::initializer_list<std::pair<const char*, juce::var>> properties,
                         std::initializer_list<juce::ValueTree> children = {})
{
    // ValueTree keeps properties and children in insertion order, which the layout and load tests
    // rely on.
    juce::ValueTree tree (type);

    for (const auto& [key, value] : properties)
        tree.setProperty (key, value, nullptr);

    for (const auto& child : children)
        tree.appendChild (child, nullptr);

    return tree;
}

/** The tree as it reads back from XML, every property text; non-finite reals are spelled the
    way a hand-edited file would hold them. */
juce::ValueTree asText (const juce::ValueTree& tree)
{
    // Reproduces what a read from XML gives: each property becomes text, and children are
    // converted recursively. Values that are not doubles count as finite and go through toString.
    juce::ValueTree copy (tree.getType());

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        const auto value = tree[name];
        const auto real = (double) value;
        const auto finite = ! value.isDouble() || std::isfinite (real);
        // A NaN double becomes "nan", +infinity "inf" and -infinity "-inf".
        const juce::String text = finite ? value.toString() : (std::isnan (real) ? "nan" : (real > 0.0 ? "inf" : "-inf"));

        copy.setProperty (name, text, nullptr);
    }

    for (const auto& child : tree)
        copy.appendChild (asText (child), nullptr);

    return copy;
}

/** A state tree holding a copy of the given "Modulators" tree (a tree has only one parent). */
juce::ValueTree stateWith (const juce::ValueTree& modulators)
{
    // The copy sits under a "Parameters" parent, so loadFromValueTree finds it as a child.
    return element ("Parameters", {}, { modulators.createCopy() });
}

const auto notANumber = std::numeric_limits<double>::quiet_NaN();
const auto infiniteValue = std::numeric_limits<double>::infinity();

class StateFormatTest : public ::testing::Test
{
protected:
    /** The set-up of the round trip: every kind, ids with gaps, names, a disabled source,
        non-default settings, depth modulators and meta targets to earlier and later sources. */
    void buildFullSetUp()
    {
        // Seven sources get ids 0 to 6: wave, noise, noise, envelope, adhsr, note, wave.
        for (auto type : { ModulatorType::wave, ModulatorType::noise, ModulatorType::noise, ModulatorType::envelope, ModulatorType::adhsr, ModulatorType::note, ModulatorType::wave })
            ASSERT_GE (matrix.addModulator (type), 0);

        // Removing the second noise leaves a gap, so neither the saved ids nor the next-id counter
        // can follow from positions.
        ASSERT_TRUE (matrix.removeModulator (1)); // ids 0, 2, 3, 4, 5, 6

        for (const auto id : matrix.getModulatorIds())
            setNonDefaultSettings (*matrix.getModulator (id));

        // Source 3, the envelope, is disabled. The second name holds XML-special characters and
        // quotes, which the text transports must carry through intact.
        matrix.getModulator (3)->enabled = false;
        matrix.setModulatorName (0, "Slow wobble");
        matrix.setModulatorName (5, "Keys <&> \"pitch\"");

        ASSERT_TRUE (matrix.addTarget (0, "group1FoldAmount", 0.25f));
        ASSERT_TRUE (matrix.addTarget (0, "gridX", -0.75f));
        ASSERT_TRUE (matrix.addTarget (3, "inputGain", 0.4f));
        ASSERT_TRUE (matrix.addTarget (4, "group2ClipAmount", -0.3f));
        ASSERT_TRUE (matrix.addTarget (4, "group2ClipAmount", 1.5f)); // repeats and out-of-range depths are kept
        ASSERT_TRUE (matrix.addTarget (6, "group3PosY", 0.9f));

        {
            // The depth-modulator fields are written straight into the targets map under the lock.
            // rebuildRoutingSnapshot then brings the matrix's evaluated routing up to date.
            // targets[3][0] is the inputGain target, and targets[4][1] is the second
            // group2ClipAmount target.
            const juce::ScopedLock sl (matrix.getLock());
            matrix.targets[3][0].depthModulatorId = 6; // a later source
            matrix.targets[3][0].depthModAmount = -0.6f;
            matrix.targets[4][1].depthModulatorId = 0; // an earlier source
            matrix.targets[4][1].depthModAmount = 0.8f;
            matrix.rebuildRoutingSnapshot();
        }

        ASSERT_TRUE (matrix.addMetaTarget (0, 6, "phase", -0.4f)); // first to last
        ASSERT_TRUE (matrix.addMetaTarget (0, 2, "rate", 0.3f));
        ASSERT_TRUE (matrix.addMetaTarget (6, 4, "sustain", 0.2f));
        ASSERT_TRUE (matrix.addMetaTarget (6, 3, "attack", -1.0f));
    }

    // A full processor supplies the parameter store, so IDs such as "gridX" and "inputGain"
    // resolve to real parameters.
    NuvexAudioProcessor processor;
    ModulationMatrix& matrix = processor.modulationMatrix;
};
} // namespace

//==============================================================================
TEST_F (StateFormatTest, RoundTripKeepsEveryKindSettingNameAndLink)
{
    buildFullSetUp();
    // The snapshot is taken before saving; each loaded copy is compared against it.
    const ModelCopy original (matrix);

    // The set-up really leaves the defaults: a fresh source of each kind differs in every field.
    for (const auto& source : original.sources)
    {
        // makeWithDefaults gives a fresh source of the same kind. If a field here equalled its
        // default, its round trip would prove nothing.
        const auto defaults = settingsOf (*makeWithDefaults (source.type));
        ASSERT_EQ (defaults.size(), source.settings.size());

        for (size_t i = 0; i < defaults.size(); ++i)
            EXPECT_NE (defaults[i].second, source.settings[i].second) << source.type << " " << defaults[i].first;
    }

    juce::ValueTree saved ("Parameters");
    matrix.saveToValueTree (saved);

    struct Transport
    {
        const char* name;
        std::function<juce::ValueTree (const juce::ValueTree&)> carry;
    };

    // The same saved tree travels three ways: as a deep copy, as XML text parsed back (where every
    // property becomes a string), and as the binary block built by copyXmlToBinary and read back
    // by getXmlFromBinary.
    const Transport transports[] = {
        { "tree", [] (const juce::ValueTree& tree)
          { return tree.createCopy(); } },
        { "XML text", [] (const juce::ValueTree& tree)
          { return juce::ValueTree::fromXml (tree.toXmlString()); } },
        { "binary XML", [] (const juce::ValueTree& tree)
          {
              juce::MemoryBlock block;
              juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);
              const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
              // If the binary block fails to decode, an invalid tree goes to the load, which
              // leaves the matrix empty. The model comparison then fails instead of dereferencing
              // null.
              return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
          } },
    };

    for (const auto& transport : transports)
    {
        SCOPED_TRACE (transport.name);

        NuvexAudioProcessor other;
        // This source, id 0, must be replaced by the load, not merged with the loaded sources.
        other.modulationMatrix.addModulator (ModulatorType::note); // replaced by the load
        other.modulationMatrix.loadFromValueTree (transport.carry (saved));

        expectSameModel (original, ModelCopy (other.modulationMatrix));

        // Saving the loaded model again writes the same tree.
        juce::ValueTree savedAgain ("Parameters");
        other.modulationMatrix.saveToValueTree (savedAgain);
        // isEquivalentTo compares types, properties and children recursively. A second save that
        // matches the first shows the load kept everything the save writes.
        EXPECT_TRUE (savedAgain.isEquivalentTo (saved));

        // The next source continues above the loaded ids.
        EXPECT_EQ (other.modulationMatrix.addModulator (ModulatorType::wave), 7);
    }
}

TEST_F (StateFormatTest, WrittenTreeFollowsTheSavedLayout)
{
    buildFullSetUp();

    // The parent is not of type "Parameters", and save still adds its child to it.
    juce::ValueTree parent ("ModulationPreset");
    matrix.saveToValueTree (parent);

    ASSERT_EQ (parent.getNumChildren(), 1);
    const auto modulators = parent.getChild (0);
    EXPECT_TRUE (modulators.hasType ("Modulators"));
    EXPECT_EQ (modulators.getNumProperties(), 0);
    // Six sources remain after the removal, written in id order 0, 2, 3, 4, 5, 6.
    ASSERT_EQ (modulators.getNumChildren(), 6);

    const std::vector<int> expectedIds { 0, 2, 3, 4, 5, 6 };

    for (int i = 0; i < modulators.getNumChildren(); ++i)
    {
        const auto saved = modulators.getChild (i);
        const auto id = expectedIds[(size_t) i];
        const auto source = matrix.getModulator (id);
        SCOPED_TRACE (id);

        EXPECT_TRUE (saved.hasType ("Modulator"));
        EXPECT_TRUE (saved["ID"].isInt());
        EXPECT_EQ ((int) saved["ID"], id);
        EXPECT_TRUE (saved["Type"].isInt());
        EXPECT_EQ ((int) saved["Type"], source->getType());
        EXPECT_TRUE (saved["Enabled"].isBool());
        EXPECT_EQ ((bool) saved["Enabled"], id != 3);

        // "ID", "Type", "Enabled", then "Name" only when named, then the kind's own keys.
        juce::ValueTree kindKeys ("Modulator");
        // saveState on a bare element gives the kind's own keys in order. They must appear
        // unchanged at the end of the saved element.
        source->saveState (kindKeys);
        // Sources 0 and 5 are the named ones.
        const auto named = id == 0 || id == 5;
        const juce::StringArray head { "ID", "Type", "Enabled" };
        ASSERT_EQ (saved.getNumProperties(), 3 + (named ? 1 : 0) + kindKeys.getNumProperties());

        for (int p = 0; p < 3; ++p)
            EXPECT_EQ (saved.getPropertyName (p).toString(), head[p]);

        if (named)
        {
            EXPECT_EQ (saved.getPropertyName (3).toString(), "Name");
        }

        for (int p = 0; p < kindKeys.getNumProperties(); ++p)
            EXPECT_EQ (saved.getPropertyName (saved.getNumProperties() - kindKeys.getNumProperties() + p).toString(), kindKeys.getPropertyName (p).toString());

        // "Targets" always (empty for the note source), "MetaTargets" only for sources that have some.
        const auto hasMeta = id == 0 || id == 6;
        // Sources 0 and 6 own meta targets.
        ASSERT_EQ (saved.getNumChildren(), hasMeta ? 2 : 1);
        EXPECT_TRUE (saved.getChild (0).hasType ("Targets"));
        EXPECT_EQ (saved.getChild (0).getNumChildren(), (int) matrix.getTargets (id).size());

        if (hasMeta)
        {
            EXPECT_TRUE (saved.getChild (1).hasType ("MetaTargets"));
        }
    }

    // A target with a depth modulator, one without, and a meta target.
    const auto plainTarget = modulators.getChild (0).getChild (0).getChild (1);
    EXPECT_EQ (plainTarget["ParameterID"].toString(), "gridX");
    EXPECT_TRUE (plainTarget["Depth"].isDouble());
    EXPECT_EQ ((double) plainTarget["Depth"], -0.75);
    EXPECT_EQ (plainTarget.getNumProperties(), 2);

    // Child 2 is source 3. Its target carries DepthModID 6 and the amount, stored as the float
    // -0.6 widened to double.
    const auto modulatedTarget = modulators.getChild (2).getChild (0).getChild (0);
    EXPECT_EQ (modulatedTarget["ParameterID"].toString(), "inputGain");
    EXPECT_TRUE (modulatedTarget["DepthModID"].isInt());
    EXPECT_EQ ((int) modulatedTarget["DepthModID"], 6);
    EXPECT_TRUE (modulatedTarget["DepthModAmount"].isDouble());
    EXPECT_EQ ((double) modulatedTarget["DepthModAmount"], (double) -0.6f);

    // Source 0's first meta target is the link to source 6's phase, with properties in the order
    // TargetModID, ParamName, Depth.
    const auto metaTarget = modulators.getChild (0).getChild (1).getChild (0);
    EXPECT_TRUE (metaTarget.hasType ("MetaTarget"));
    EXPECT_EQ (metaTarget.getPropertyName (0).toString(), "TargetModID");
    EXPECT_EQ (metaTarget.getPropertyName (1).toString(), "ParamName");
    EXPECT_EQ (metaTarget.getPropertyName (2).toString(), "Depth");
    EXPECT_EQ ((int) metaTarget["TargetModID"], 6);
    EXPECT_EQ (metaTarget["ParamName"].toString(), "phase");
}

TEST_F (StateFormatTest, SaveAppendsOneChildAndLeavesTheRest)
{
    matrix.addModulator (ModulatorType::wave);

    // Saving into an invalid tree leaves it invalid.
    juce::ValueTree invalid;
    matrix.saveToValueTree (invalid);
    EXPECT_FALSE (invalid.isValid());

    auto state = element ("Parameters", {}, { element ("PARAM", { { "id", "gridX" } }), element ("Modulators", {}) });
    // The state already holds a PARAM child and an empty "Modulators" child. Save appends a second
    // "Modulators" child and does not overwrite the first.
    matrix.saveToValueTree (state);

    ASSERT_EQ (state.getNumChildren(), 3);
    EXPECT_TRUE (state.getChild (0).hasType ("PARAM"));
    EXPECT_EQ (state.getChild (1).getNumChildren(), 0) << "an existing child is left as it was";
    EXPECT_EQ (state.getChild (2).getNumChildren(), 1) << "the new child goes at the end";
}

TEST_F (StateFormatTest, LoadReadsTheRightModulatorsChild)
{
    // Builds a "Modulators" tree holding one source with the given id and type code.
    const auto withSource = [] (int id, int type)
    { return element ("Modulators", {}, { element ("Modulator", { { "ID", id }, { "Type", type } }) }); };

    struct Case
    {
        const char* what;
        juce::ValueTree parent;
        std::vector<int> expectedIds;
    };

    // The expected ids show the rule: load reads the last "Modulators" child that has children and
    // ignores empty ones. So an empty child after a full one leaves the full one in effect, and a
    // child of another type is not read.
    const Case cases[] = {
        { "no child", element ("Parameters", {}), {} },
        { "an invalid tree", juce::ValueTree(), {} },
        { "an empty preset", element ("EmptyPreset", {}), {} },
        { "only an empty child", element ("Parameters", {}, { element ("Modulators", {}) }), {} },
        { "an empty child after a full one", element ("Parameters", {}, { withSource (4, 1), element ("Modulators", {}) }), { 4 } },
        { "two full children", element ("Parameters", {}, { withSource (4, 1), withSource (7, 2), element ("Modulators", {}) }), { 7 } },
        { "a different child type", element ("Parameters", {}, { element ("Modulator", { { "ID", 2 } }) }), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Each case starts from a fresh processor holding two sources, a target on gridY and a
        // name. The checks then prove that load clears all of them, even when it finds nothing to
        // read.
        NuvexAudioProcessor fresh;
        auto& loaded = fresh.modulationMatrix;
        loaded.addModulator (ModulatorType::wave);
        loaded.addModulator (ModulatorType::noise);
        loaded.addTarget (1, "gridY", 0.5f);
        loaded.setModulatorName (0, "Old");

        loaded.loadFromValueTree (c.parent);

        EXPECT_EQ (loaded.getModulatorIds(), c.expectedIds);
        EXPECT_EQ (loaded.getModulatorName (0), juce::String());
        // After a load, the counter is one above the loaded id, or 0 when nothing was read.
        EXPECT_EQ (loaded.nextModulatorId, c.expectedIds.empty() ? 0 : c.expectedIds.back() + 1);
        EXPECT_FALSE (loaded.isParameterModulated ("gridY"));
        expectConsistentMatrix (loaded, fresh.parameters);
    }
}

TEST_F (StateFormatTest, HostileTreesLoadToAValidMatrix)
{
    // Builders for the malformed trees below. Each takes values as juce::var, so a value can be a
    // number, text, NaN or infinity.
    const auto modulators = [] (std::initializer_list<juce::ValueTree> children)
    { return element ("Modulators", {}, children); };

    const auto source = [] (juce::var id, juce::var type, std::initializer_list<juce::ValueTree> children = {})
    { return element ("Modulator", { { "ID", id }, { "Type", type } }, children); };

    const auto wave = [source] (juce::var id, std::initializer_list<juce::ValueTree> children = {})
    { return source (id, ModulatorType::wave, children); };

    const auto targets = [] (std::initializer_list<juce::ValueTree> children)
    { return element ("Targets", {}, children); };

    const auto metaTargets = [] (std::initializer_list<juce::ValueTree> children)
    { return element ("MetaTargets", {}, children); };

    const auto target = [] (std::initializer_list<std::pair<const char*, juce::var>> properties)
    { return element ("Target", properties); };

    const auto metaTarget = [] (juce::var targetId, juce::var name)
    { return element ("MetaTarget", { { "TargetModID", targetId }, { "ParamName", name } }); };

    const auto repeated = [] (const char* type, int count, const juce::ValueTree& child)
    {
        juce::ValueTree tree (type);

        for (int i = 0; i < count; ++i)
            tree.appendChild (child.createCopy(), nullptr);

        return tree;
    };

    struct Case
    {
        const char* what;
        juce::ValueTree modulators;
        std::function<void (ModulationMatrix&)> check;
    };

    // Each case pairs a malformed "Modulators" tree with checks run on the matrix after loading
    // it.
    const Case cases[] = {
        { "non-finite and huge depths and amounts read as missing",
          modulators ({ wave (0, { targets ({ target ({ { "ParameterID", "gridX" }, { "Depth", "nan" }, { "DepthModID", 1 }, { "DepthModAmount", "inf" } }), target ({ { "ParameterID", "gridY" }, { "Depth", notANumber } }), target ({ { "ParameterID", "gridY" }, { "Depth", -infiniteValue } }), target ({ { "ParameterID", "gridY" }, { "Depth", 1.0e300 } }) }) }),
                        wave (1) }),
          [] (ModulationMatrix& m)
          {
              // Each unreadable depth takes the default 0.5: text or real NaN, -infinity, and
              // 1e300, which does not fit a float. The "inf" amount takes the default 1.0, and the
              // DepthModID is kept because source 1 is loaded.
              const auto list = m.getTargets (0);
              ASSERT_EQ (list.size(), 4u);

              for (const auto& t : list)
                  EXPECT_EQ (t.depth, 0.5f);

              EXPECT_EQ (list[0].depthModulatorId, 1);
              EXPECT_EQ (list[0].depthModAmount, 1.0f);
          } },

        { "non-finite and huge settings read as missing",
          modulators ({ element ("Modulator", { { "ID", 0 }, { "Type", 0 }, { "RateHz", "nan" }, { "Waveform", notANumber }, { "TempoMultiplier", 1.0e300 }, { "PhaseOffset", "-inf" }, { "Tension", infiniteValue } }),
                        element ("Modulator", { { "ID", 1 }, { "Type", 1 }, { "Octaves", "nan" }, { "Seed", 1.0e12 }, { "Lacunarity", notANumber } }),
                        element ("Modulator", { { "ID", 2 }, { "Type", 4 }, { "NoteLowRange", (juce::int64) 1 << 40 }, { "GlideTimeMs", "1e999" } }) }),
          [] (ModulationMatrix& m)
          {
              // Type 0 is the wave kind, 1 noise and 4 note. Each unreadable or oversized setting
              // takes its kind's default instead of being clamped.
              auto& waveSource = dynamic_cast<WaveModulator&> (*m.getModulator (0));
              EXPECT_EQ (waveSource.rateHz.load(), WaveModulator::defaultRateHz);
              EXPECT_EQ (waveSource.waveform.load(), WaveModulator::defaultWaveform);
              EXPECT_EQ (waveSource.tempoMultiplier.load(), WaveModulator::defaultTempoMultiplier);
              EXPECT_EQ (waveSource.phaseOffset.load(), WaveModulator::defaultPhaseOffset);
              EXPECT_EQ (waveSource.tension.load(), WaveModulator::defaultTension);

              auto& noiseSource = dynamic_cast<NoiseModulator&> (*m.getModulator (1));
              EXPECT_EQ (noiseSource.octaves.load(), NoiseModulator::defaultOctaves);
              EXPECT_EQ (noiseSource.seed.load(), NoiseModulator::defaultSeed);
              EXPECT_EQ (noiseSource.lacunarity.load(), NoiseModulator::defaultLacunarity);

              auto& noteSource = dynamic_cast<NoteModulator&> (*m.getModulator (2));
              EXPECT_EQ (noteSource.noteLowRange.load(), NoteModulator::defaultNoteLowRange);
              EXPECT_EQ (noteSource.glideTimeMs.load(), NoteModulator::defaultGlideTimeMs);
          } },

        { "ids beyond the bound, negative, missing or not numbers are skipped",
          modulators ({ wave (std::numeric_limits<int>::max()),
                        wave ("99999999999"),
                        wave ("4294967297"), // wraps to 1 in var's own text-to-int reading
                        wave (ModulationStateFormat::maxLoadableModulatorId + 1),
                        wave (-5),
                        wave ("abc"),
                        wave (""),
                        wave (notANumber),
                        element ("Modulator", { { "Type", 0 } }),
                        wave (3) }),
          [] (ModulationMatrix& m)
          {
              // Only id 3 remains. The other ids are negative, missing, unreadable or above
              // maxLoadableModulatorId, and none of them raises the counter.
              EXPECT_EQ (m.getModulatorIds(), std::vector<int> { 3 });
              EXPECT_EQ (m.nextModulatorId, 4);
          } },

        { "the largest valid id keeps the counter from overflowing",
          modulators ({ wave (ModulationStateFormat::maxLoadableModulatorId), wave (2) }),
          [] (ModulationMatrix& m)
          {
              // The ids keep file order, not sorted order. The counter is one above the largest
              // loaded id, not the last one.
              EXPECT_EQ (m.getModulatorIds(), (std::vector<int> { ModulationStateFormat::maxLoadableModulatorId, 2 }));
              EXPECT_EQ (m.nextModulatorId, ModulationStateFormat::maxLoadableModulatorId + 1);
          } },

        { "unknown kinds are skipped, unreadable kinds read as the default",
          modulators ({ source (0, 7), source (1, -1), source (2, "noise"), source (3, notANumber), element ("Modulator", { { "ID", 4 } }), source (5, "3") }),
          [] (ModulationMatrix& m)
          {
              // Codes 7 and -1 are readable but name no kind, so those sources are dropped.
              // Non-numeric text, NaN and a missing Type read as the wave kind, and the text "3"
              // reads as adhsr.
              EXPECT_EQ (m.getModulatorIds(), (std::vector<int> { 2, 3, 4, 5 }));

              for (const auto id : { 2, 3, 4 })
                  EXPECT_EQ (m.getModulator (id)->getType(), ModulatorType::wave);

              EXPECT_EQ (m.getModulator (5)->getType(), ModulatorType::adhsr);
              EXPECT_EQ (m.nextModulatorId, 6);
          } },

        { "a repeated id keeps the first",
          modulators ({ element ("Modulator", { { "ID", 2 }, { "Type", 1 }, { "Name", "first" } }),
                        element ("Modulator", { { "ID", 2 }, { "Type", 3 }, { "Name", "second" } }) }),
          [] (ModulationMatrix& m)
          {
              // The second element with id 2 is ignored entirely, its type and name included.
              EXPECT_EQ (m.getModulatorIds(), std::vector<int> { 2 });
              EXPECT_EQ (m.getModulator (2)->getType(), ModulatorType::noise);
              EXPECT_EQ (m.getModulatorName (2), "first");
          } },

        { "sources beyond the sixteenth are skipped",
          [&]
          {
              juce::ValueTree tree ("Modulators");

              // Twenty sources, ids 0 to 19, with type codes cycling through every kind.
              for (int i = 0; i < 20; ++i)
                  tree.appendChild (source (i, i % ModulatorType::numTypes), nullptr);

              return tree;
          }(),
          [] (ModulationMatrix& m)
          {
              EXPECT_EQ ((int) m.getModulatorIds().size(), ModulationMatrix::maxSources);
              EXPECT_EQ (m.getModulatorIds().back(), 15);
              // Ids 16 to 19 are dropped at the limit, but the counter still moves to 20, above
              // them too.
              EXPECT_EQ (m.nextModulatorId, 20);
          } },

        { "thousands of targets stop at the limit",
          modulators ({ wave (0, { repeated ("Targets", 3000, target ({ { "ParameterID", "gridX" }, { "Depth", 0.1 } })) }) }),
          [] (ModulationMatrix& m)
          { EXPECT_EQ ((int) m.getTargets (0).size(), ModulationMatrix::maxTargetsPerSource); } },

        { "thousands of meta targets stop at the limit",
          modulators ({ wave (0, { repeated ("MetaTargets", 3000, metaTarget (1, "rate")) }), source (1, ModulatorType::noise) }),
          [] (ModulationMatrix& m)
          {
              // Each of the 3000 copies links to noise 1's rate, a valid link, so only the count
              // limit shortens the list.
              const juce::ScopedLock sl (m.getLock());
              EXPECT_EQ ((int) m.metaTargets.at (0).size(), ModulationMatrix::maxMetaTargetsPerSource);
          } },

        { "targets without or with unknown parameters are dropped, their depth modulators too",
          modulators ({ wave (0, { targets ({ target ({ { "ParameterID", "noSuchParameter" }, { "DepthModID", 1 } }), target ({ { "ParameterID", "gridX" } }), target ({ { "Depth", 0.9 } }), target ({ { "ParameterID", "" }, { "Depth", 0.9 } }), target ({ { "ParameterID", 7 } }), target ({ { "ParameterID", "gridY" }, { "DepthModID", -1 }, { "DepthModAmount", 0.3 } }) }) }),
                        wave (1) }),
          [] (ModulationMatrix& m)
          {
              // Targets naming an unknown parameter, no parameter, an empty string or the number 7
              // are dropped. gridX keeps the default depth 0.5. gridY's DepthModID -1 means no
              // modulator, so its amount 0.3 is set back to 1.0.
              const auto list = m.getTargets (0);
              ASSERT_EQ (list.size(), 2u);
              EXPECT_EQ (list[0].parameterId, "gridX");
              EXPECT_EQ (list[0].depth, 0.5f);
              EXPECT_EQ (list[0].depthModulatorId, -1);
              EXPECT_EQ (list[1].parameterId, "gridY");
              EXPECT_EQ (list[1].depthModulatorId, -1);
              EXPECT_EQ (list[1].depthModAmount, 1.0f);
          } },

        { "a depth modulator that names no loaded source is dropped",
          modulators ({ wave (0, { targets ({ target ({ { "ParameterID", "gridX" }, { "DepthModID", 40 }, { "DepthModAmount", 0.3 } }), target ({ { "ParameterID", "gridX" }, { "DepthModID", "1e300" } }) }) }) }),
          [] (ModulationMatrix& m)
          {
              // Id 40 names no loaded source, and "1e300" cannot be read as an int. Both targets
              // lose their depth modulator, and their amount returns to 1.0.
              for (const auto& t : m.getTargets (0))
              {
                  EXPECT_EQ (t.depthModulatorId, -1);
                  EXPECT_EQ (t.depthModAmount, 1.0f);
              }
          } },

        { "meta targets that loop, name nothing or point nowhere are dropped",
          modulators ({ source (0, ModulatorType::wave, { metaTargets ({ metaTarget (1, "rate"), metaTarget (3, "rate"), // a note source has no settings to drive
                                                                         metaTarget (9, "rate"),
                                                                         metaTarget (1, "Rate"),
                                                                         element ("MetaTarget", { { "TargetModID", 1 } }),
                                                                         element ("MetaTarget", { { "ParamName", "rate" } }) }) }),
                        source (1, ModulatorType::noise, { metaTargets ({ metaTarget (0, "rate"), // back along 0 -> 1
                                                                          metaTarget (1, "tension"),
                                                                          element ("MetaTarget", { { "TargetModID", 2 }, { "ParamName", "attack" }, { "Depth", "nan" } }) }) }),
                        source (2, ModulatorType::adhsr),
                        source (3, ModulatorType::note) }),
          [] (ModulationMatrix& m)
          {
              // Source 0 keeps only the link to noise 1's rate, at the default depth 0.5. Note 3
              // has no settings, 9 does not exist, "Rate" has the wrong case, and two entries lack
              // a field. Source 1 loses its link back to 0, which would close a loop with the link
              // already read, and its link to itself. It keeps the NaN-depth link to adhsr 2, at
              // depth 0.5.
              const juce::ScopedLock sl (m.getLock());
              ASSERT_EQ (m.metaTargets.at (0).size(), 1u);
              EXPECT_EQ (m.metaTargets.at (0)[0].targetModulatorId, 1);
              EXPECT_EQ (m.metaTargets.at (0)[0].depth, 0.5f);
              ASSERT_EQ (m.metaTargets.at (1).size(), 1u);
              EXPECT_EQ (m.metaTargets.at (1)[0].targetModulatorId, 2);
              EXPECT_EQ (m.metaTargets.at (1)[0].depth, 0.5f);
          } },

        { "depth modulators that drive each other still evaluate",
          modulators ({ wave (0, { targets ({ target ({ { "ParameterID", "gridX" }, { "DepthModID", 1 } }) }) }),
                        wave (1, { targets ({ target ({ { "ParameterID", "gridY" }, { "DepthModID", 0 } }), target ({ { "ParameterID", "gridY" }, { "DepthModID", 1 } }) }) }) }),
          [] (ModulationMatrix& m)
          {
              // Unlike meta targets, depth modulators that form a loop are kept, including a
              // source that modulates its own depth. expectConsistentMatrix then requires finite
              // values after evaluating them.
              EXPECT_EQ (m.getTargets (0)[0].depthModulatorId, 1);
              EXPECT_EQ (m.getTargets (1)[0].depthModulatorId, 0);
              EXPECT_EQ (m.getTargets (1)[1].depthModulatorId, 1);
          } },

        { "stray children and wrong-typed attributes",
          modulators ({ element ("Junk", { { "ID", 4 }, { "Type", 2 }, { "Name", 42 }, { "Enabled", "0" }, { "AttackMs", "fast" } }),
                        element ("Modulator",
                                 { { "ID", 5 }, { "Type", 2 }, { "Targets", "gridX" } },
                                 { targets ({ element ("Bogus", { { "ParameterID", "gridX" }, { "Depth", "deep" } }) }),
                                   targets ({ target ({ { "ParameterID", "gridY" } }) }) }),
                        element ("Modulator", { { "ID", 6 }, { "Type", 0 }, { "Name", notANumber } }, { targets ({ target ({ { "ParameterID", notANumber } }) }) }) }),
          [] (ModulationMatrix& m)
          {
              // A child of type "Junk" still loads as a source, here the envelope kind (type 2).
              // Its numeric Name becomes the text "42", "0" reads as disabled, and the unreadable
              // "fast" gives the default attack.
              EXPECT_EQ (m.getModulatorIds(), (std::vector<int> { 4, 5, 6 }));
              // Source 6's only target has a NaN ParameterID, which names no parameter, so its
              // list is empty.
              EXPECT_TRUE (m.getTargets (6).empty());
              EXPECT_EQ (m.getModulatorName (4), "42");
              EXPECT_FALSE (m.getModulator (4)->isEnabled());
              EXPECT_EQ (dynamic_cast<EnvelopeModulator&> (*m.getModulator (4)).attackMs.load(), EnvelopeModulator::defaultAttackMs);

              // Only the first "Targets" child is read; its children count whatever their type.
              const auto list = m.getTargets (5);
              // Source 5's "Targets" property is ignored. Its first "Targets" child gives one
              // target from the "Bogus" child, with the unreadable "deep" depth taken as 0.5. The
              // gridY target in the second child is never read.
              ASSERT_EQ (list.size(), 1u);
              EXPECT_EQ (list[0].parameterId, "gridX");
              EXPECT_EQ (list[0].depth, 0.5f);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        NuvexAudioProcessor fresh;
        auto& loaded = fresh.modulationMatrix;
        // Each case starts from a note source with a gridX target, which a load must replace.
        loaded.addModulator (ModulatorType::note);
        loaded.addTarget (0, "gridX", 0.5f);

        // Both as built and as text, as every property reads back from XML.
        for (const auto& parent : { stateWith (c.modulators), asText (stateWith (c.modulators)) })
        {
            // The same matrix loads the built tree and then the text tree, so the second load also
            // shows that one loaded state is fully replaced by the next.
            loaded.loadFromValueTree (parent);
            c.check (loaded);
            expectConsistentMatrix (loaded, fresh.parameters);
        }
    }
}

//==============================================================================
// The model is built aside and swapped in whole: an audio thread that keeps evaluating while
// states load sees either all of a state's routing or none of it, never a part.
TEST (ModulationStateLoad, AudioThreadSeesWholeStatesOnly)
{
    MatrixRig rig;
    auto& matrix = rig.matrix;
    constexpr int sourcesPerState = 8;
    constexpr float depthPerSource = 0.05f;

    // Each state holds eight envelope sources, ids 0 to 7. Each drives "mix" with depth +0.05 or
    // -0.05, depending on the state.
    const auto makeState = [&] (float depthSign)
    {
        juce::ValueTree modulators ("Modulators");

        for (int i = 0; i < sourcesPerState; ++i)
            modulators.appendChild (element ("Modulator",
                                             { { "ID", i }, { "Type", ModulatorType::envelope }, { "Output", 1.0 } },
                                             { element ("Targets", {}, { element ("Target", { { "ParameterID", "mix" }, { "Depth", depthSign * depthPerSource } }) }) }),
                                    nullptr);

        return stateWith (modulators);
    };

    const juce::ValueTree states[] = { makeState (1.0f), makeState (-1.0f) };

    // Base 0.5 plus all eight offsets of one state, or none while a new state's sources have
    // not produced a value yet.
    const float allowed[] = { 0.5f, 0.5f + sourcesPerState * depthPerSource, 0.5f - sourcesPerState * depthPerSource };

    // These flags and counters are shared between the loading thread and the audio thread, hence
    // atomics.
    std::atomic<bool> loadingDone { false };
    std::atomic<int> blocksRun { 0 };
    std::atomic<int> partialStatesSeen { 0 };

    std::thread audioThread ([&]
                             {
        auto* mix = dynamic_cast<juce::RangedAudioParameter*> (rig.host.store.getParameter ("mix"));
        const auto mixIndex = matrix.getParameterIndex ("mix");

        // The audio thread keeps evaluating 64-sample chunks while the loads go on. It stops only
        // once loading is done and at least 20 blocks have run.
        while (! loadingDone.load() || blocksRun.load() < 20)
        {
            matrix.evaluateInChunks (64, MatrixRig::sampleRate, MatrixRig::bpm, 0.0, false);
            const auto value = matrix.getModulatedValueByIndex (mix, mixIndex);

            // Any value more than 1e-4 away from 0.5, from 0.5 + 8 × 0.05 = 0.9 and from 0.5 - 0.4
            // = 0.1 is counted as a block that mixed sources from two states.
            if (std::none_of (std::begin (allowed), std::end (allowed), [value] (float a) { return std::abs (value - a) < 1.0e-4f; }))
                ++partialStatesSeen;

            ++blocksRun;
        } });

    // Forty loads alternate between the two states, so the last one loaded is the -0.05 state.
    for (int load = 0; load < 40; ++load)
        matrix.loadFromValueTree (states[load % 2]);

    loadingDone = true;
    audioThread.join();

    // After join, no partial value may have been seen, and the last state's eight sources must be
    // in place.
    EXPECT_EQ (partialStatesSeen.load(), 0);
    EXPECT_EQ ((int) matrix.getModulatorIds().size(), sourcesPerState);
}

//==============================================================================
TEST (SavedNumberReading, RefusesWhatCannotBeConvertedSafely)
{
    struct Case
    {
        juce::var saved;
        std::optional<int> asInt;
        std::optional<float> asFloat;
    };

    // Ints truncate toward zero (" -3.75" gives -3, 2.5 gives 2), allow leading spaces, and read
    // true as 1. They refuse anything outside int range: 2147483647 is kept, but 2147483648, 2^40
    // and -2147483649 are not. Floats take any finite value a float can hold, so 2^40 and
    // 4294967297 pass, while 1e300 is above the float maximum. NaN, infinities, non-numeric or
    // empty text, a void var and an array give no value for either.
    const Case cases[] = {
        { 12, 12, 12.0f },
        { "12", 12, 12.0f },
        { " -3.75", -3, -3.75f },
        { 2.5, 2, 2.5f },
        { true, 1, 1.0f },
        { (juce::int64) 1 << 40, std::nullopt, (float) ((juce::int64) 1 << 40) },
        { 2147483647.0, 2147483647, 2147483647.0f },
        { 2147483648.0, std::nullopt, 2147483648.0f },
        { "4294967297", std::nullopt, 4294967297.0f },
        { -2147483649.0, std::nullopt, -2147483649.0f },
        { 1.0e300, std::nullopt, std::nullopt },
        { notANumber, std::nullopt, std::nullopt },
        { "nan", std::nullopt, std::nullopt },
        { "-inf", std::nullopt, std::nullopt },
        { infiniteValue, std::nullopt, std::nullopt },
        { "fast", std::nullopt, std::nullopt },
        { "", std::nullopt, std::nullopt },
        { juce::var(), std::nullopt, std::nullopt },
        { juce::Array<juce::var> { 1, 2 }, std::nullopt, std::nullopt },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE ("case " + std::to_string (i));
        EXPECT_EQ (ModulationSource::readSavedInt (c.saved), c.asInt);
        EXPECT_EQ (ModulationSource::readSavedFloat (c.saved), c.asFloat);
    }

    // The loaders fall back to their defaults for all of these, then clamp what they read.
    juce::ValueTree element ("Modulator");
    element.setProperty ("Octaves", notANumber, nullptr);
    element.setProperty ("Seed", 1.0e12, nullptr);
    element.setProperty ("Waveform", 7.9, nullptr);
    // A value that readSavedInt refuses gives the default without clamping, so Seed 1e12 gives 0,
    // not 999. A readable value is truncated, then clamped: 7.9 reads as 7 and clamps to 3.
    EXPECT_EQ (ModulationSource::loadIntSetting (element, "Octaves", 4, 1, 8), 4);
    EXPECT_EQ (ModulationSource::loadIntSetting (element, "Seed", 0, 0, 999), 0);
    EXPECT_EQ (ModulationSource::loadIntSetting (element, "Waveform", 0, 0, 3), 3);
}
