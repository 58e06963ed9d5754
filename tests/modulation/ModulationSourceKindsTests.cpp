/*
 * Checks the factory that turns a modulator type code into a source object, and how the matrix
 * passes notes and audio on to the kinds that listen for them. KindsRig owns a parameter host and
 * a ModulationMatrix prepared at 48 kHz. Tests add sources through the matrix and cast them back
 * to their concrete class to set fields directly, then run blocks so the matrix picks the new
 * sources up. Notes and fed audio reach sources at once, but the sidechain query sees an added or
 * removed source only after a block has run.
 */
#include "MatrixTestFixture.h"
#include "modulation/ADHSRModulator.h"
#include "modulation/EnvelopeModulator.h"
#include "modulation/ModulationSourceKinds.h"
#include "modulation/NoiseModulator.h"
#include "modulation/NoteModulator.h"
#include "modulation/WaveModulator.h"

using namespace NuvexTests;
using Modulation::ModulationSourceKinds;
namespace ModulatorType = Modulation::ModulatorType;

namespace
{
/** The processor's set-up: a matrix that makes the real kinds. */
struct KindsRig
{
    // reset comes after prepareToPlay, so each test starts from cleared source state at the
    // prepared rate with a 512-sample maximum block.
    KindsRig()
    {
        matrix.prepareToPlay (sampleRate, 512);
        matrix.reset();
    }

    // Returns a reference to the object the matrix keeps, so a test can change its fields and see
    // the effect in later blocks. A negative id marks a refused add, and a failed cast means the
    // type code made a class other than Kind.
    template <typename Kind>
    Kind& add (int type)
    {
        const auto id = matrix.addModulator (type);
        EXPECT_GE (id, 0);
        auto* kind = dynamic_cast<Kind*> (matrix.getModulator (id).get());
        EXPECT_NE (kind, nullptr);
        return *kind;
    }

    // Evaluates one block at the rig's rate, 120 bpm and position 0. Tests run one after adding
    // sources, because the sidechain query does not count a newly added source until a block has
    // run.
    void runBlock (int numSamples = 512) { matrix.evaluateInChunks (numSamples, sampleRate, 120.0, 0.0, false); }

    static constexpr double sampleRate = 48000.0;
    ParameterHostProcessor host;
    // Declared after host, so by C++ member order the host and its store already exist when the
    // matrix is constructed on that store.
    ModulationMatrix matrix { host.store };
};
} // namespace

TEST (ModulationSourceKinds, EachTypeCodeMakesItsKind)
{
    // Each code from 0 to numTypes - 1 must give a source that reports the same code and the given
    // id. It must also have one modulatable parameter per meta setting of its kind.
    for (int type = 0; type < ModulatorType::numTypes; ++type)
    {
        const auto source = ModulationSourceKinds::create (type, 7);
        ASSERT_NE (source, nullptr) << type;
        EXPECT_EQ (source->getType(), type);
        EXPECT_EQ (source->id, 7);
        EXPECT_EQ (source->getModulatableParameters().size(), Modulation::ModulationSource::getNumMetaSettings (type));
    }

    // Codes outside that range, such as 5 and -1, give nullptr instead of a source.
    EXPECT_EQ (ModulationSourceKinds::create (5, 0), nullptr);
    EXPECT_EQ (ModulationSourceKinds::create (-1, 0), nullptr);

    // New noise sources draw a seed 0..999.
    for (int i = 0; i < 20; ++i)
    {
        // Twenty sources with different ids are drawn, so one lucky seed cannot pass the range
        // check by itself.
        const auto noise = std::static_pointer_cast<Modulation::NoiseModulator> (ModulationSourceKinds::create (ModulatorType::noise, i));
        EXPECT_GE (noise->seed.load(), 0);
        EXPECT_LE (noise->seed.load(), 999);
    }
}

TEST (ModulationSourceKinds, OnlyAnUnskewedWaveUsesItsPhaseForMetaModulation)
{
    Modulation::WaveModulator wave (0);
    // A fresh wave has skew 0. A skew as small as -0.5e-4 still counts as unskewed, but 0.5 does
    // not. A noise source does not take this path.
    EXPECT_TRUE (ModulationSourceKinds::usesPhaseBlockValue (wave));
    wave.skew = 0.5f;
    EXPECT_FALSE (ModulationSourceKinds::usesPhaseBlockValue (wave));
    wave.skew = -0.5e-4f;
    EXPECT_TRUE (ModulationSourceKinds::usesPhaseBlockValue (wave));

    Modulation::NoiseModulator noise (1);
    EXPECT_FALSE (ModulationSourceKinds::usesPhaseBlockValue (noise));
}

TEST (ModulationSourceKinds, NotesReachNoteSourcesThroughTheMatrix)
{
    KindsRig rig;
    auto& gate = rig.add<Modulation::NoteModulator> (ModulatorType::note);
    gate.outputMode = Modulation::NoteModulator::gateOutput;
    // Depth 0.5 on "mix". The block after addTarget lets the matrix use the new routing before any
    // note arrives.
    ASSERT_TRUE (rig.matrix.addTarget (gate.id, "mix", 0.5f));
    rig.runBlock();

    rig.matrix.noteOn (64, 100);
    rig.runBlock();
    // The expected offsets fit depth × (gate - 0.5): 0.5 × (1 - 0.5) = 0.25 while the note is
    // held, and 0.5 × (0 - 0.5) = -0.25 after release.
    EXPECT_NEAR (rig.matrix.getModulationOffset ("mix"), 0.25f, 1.0e-6f); // gate 1, bipolar

    rig.matrix.noteOff (64);
    rig.runBlock();
    EXPECT_NEAR (rig.matrix.getModulationOffset ("mix"), -0.25f, 1.0e-6f);

    // Out-of-range notes are clamped before they reach the source.
    rig.matrix.noteOn (300, 500);
    // No block runs here. The note reaches the source inside noteOn, and 300 is clamped to 127.
    EXPECT_EQ (gate.currentNote.load(), 127);
}

TEST (ModulationSourceKinds, NotesTriggerMidiEnvelopesOnly)
{
    KindsRig rig;
    auto& midiTriggered = rig.add<Modulation::ADHSRModulator> (ModulatorType::adhsr);
    auto& audioTriggered = rig.add<Modulation::ADHSRModulator> (ModulatorType::adhsr);
    audioTriggered.triggerSource = Modulation::ADHSRModulator::triggerFromAudio;
    // One block runs first, so both envelopes are in the routing when the note arrives. noteOn
    // then moves the note-triggered envelope to attack at once and leaves the audio-triggered one
    // idle.
    rig.runBlock();

    rig.matrix.noteOn (60, 90);
    EXPECT_EQ (midiTriggered.getStage(), Modulation::ADHSRModulator::Stage::attack);
    EXPECT_EQ (audioTriggered.getStage(), Modulation::ADHSRModulator::Stage::idle);
}

TEST (ModulationSourceKinds, AudioReachesTheFollowersThatListenToIt)
{
    KindsRig rig;
    auto& sidechainFollower = rig.add<Modulation::EnvelopeModulator> (ModulatorType::envelope);
    auto& inputFollower = rig.add<Modulation::EnvelopeModulator> (ModulatorType::envelope);
    auto& audioTriggered = rig.add<Modulation::ADHSRModulator> (ModulatorType::adhsr);
    sidechainFollower.source = Modulation::EnvelopeModulator::sourceSidechain;
    inputFollower.source = Modulation::EnvelopeModulator::sourceMainInput;
    audioTriggered.triggerSource = Modulation::ADHSRModulator::triggerFromAudio;
    rig.runBlock();

    std::vector<float> loud (512, 0.8f), silent (512, 0.0f);
    const float* sidechain[] = { loud.data(), loud.data() };
    const float* input[] = { silent.data() };

    // After the sample count come the main-input channel count (1) and the sidechain channel count
    // (2). Only the sidechain is loud, so only the sidechain follower rises; the audio-triggered
    // envelope stays idle.
    rig.matrix.feedAudio (sidechain, input, 512, 1, 2);
    EXPECT_GT (sidechainFollower.getLevel(), 0.0f);
    EXPECT_EQ (inputFollower.getLevel(), 0.0f);
    EXPECT_EQ (audioTriggered.getStage(), Modulation::ADHSRModulator::Stage::idle);

    // No channel data: nothing happens, nothing crashes.
    rig.matrix.feedAudio (nullptr, nullptr, 512, 0, 0);
    // With both channel counts at zero, the pointers are not read, whether they are null or valid.
    rig.matrix.feedAudio (sidechain, input, 512, 0, 0);

    // A loud main input reaches the input follower and the audio-triggered envelope.
    const float* loudInput[] = { loud.data(), loud.data() };

    for (int block = 0; block < 4; ++block)
        rig.matrix.feedAudio (nullptr, loudInput, 512, 2, 0);

    EXPECT_GT (inputFollower.getLevel(), 0.0f);
    EXPECT_NE (audioTriggered.getStage(), Modulation::ADHSRModulator::Stage::idle);
}

TEST (ModulationSourceKinds, TheSidechainIsWantedOnlyWhileAFollowerOfTheRoutingInUseListensToIt)
{
    KindsRig rig;
    rig.runBlock();
    EXPECT_FALSE (rig.matrix.anySourceFollowsSidechain()) << "no sources";

    // Every other kind, an audio-triggered envelope included, takes the main input at most.
    rig.add<Modulation::WaveModulator> (ModulatorType::wave);
    rig.add<Modulation::NoiseModulator> (ModulatorType::noise);
    rig.add<Modulation::NoteModulator> (ModulatorType::note);
    rig.add<Modulation::ADHSRModulator> (ModulatorType::adhsr).triggerSource = Modulation::ADHSRModulator::triggerFromAudio;
    auto& follower = rig.add<Modulation::EnvelopeModulator> (ModulatorType::envelope);
    follower.source = Modulation::EnvelopeModulator::sourceSidechain;
    // The follower is in the matrix, but no block has run since it was added, so the query still
    // answers false.
    EXPECT_FALSE (rig.matrix.anySourceFollowsSidechain()) << "the follower is not in the routing the audio thread runs yet";

    rig.runBlock();
    EXPECT_TRUE (rig.matrix.anySourceFollowsSidechain());

    follower.source = Modulation::EnvelopeModulator::sourceMainInput;
    // The next query sees a change to the follower's source field without a block, unlike adding
    // or removing a source.
    EXPECT_FALSE (rig.matrix.anySourceFollowsSidechain()) << "switched to the main input";
    follower.source = Modulation::EnvelopeModulator::sourceSidechain;
    EXPECT_TRUE (rig.matrix.anySourceFollowsSidechain());

    const auto ids = rig.matrix.getModulatorIds();
    // The last id belongs to the sidechain follower, which was added last. Its removal, like its
    // addition, shows only after a block.
    rig.matrix.removeModulator (ids.back());
    rig.runBlock();
    EXPECT_FALSE (rig.matrix.anySourceFollowsSidechain()) << "removed";
}
