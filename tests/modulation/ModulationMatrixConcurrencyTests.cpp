/*
 * Stress-tests ModulationMatrix with an editing thread and an audio thread running at once. In
 * each test the audio thread loops over noteOn, feedAudio, evaluateInChunks and reads of modulated
 * values. It stops only once the editing thread has finished and at least 20 blocks have run, so
 * some audio always overlaps the edits. The main thread makes a fixed number of edits and reads,
 * sets the done flag and joins. Problems seen on the audio side are recorded in an atomic flag, so
 * every expectation runs on the test's own thread after the join.
 */
#include "MatrixTestFixture.h"
#include "modulation/ADHSRModulator.h"
#include "modulation/EnvelopeModulator.h"
#include "modulation/NoiseModulator.h"
#include "modulation/NoteModulator.h"
#include "modulation/WaveModulator.h"

#include <atomic>
#include <random>
#include <thread>

using namespace NuvexTests;
namespace ModulatorType = Modulation::ModulatorType;

// Structural edits on one thread while another runs the audio side: the audio thread must only
// ever see complete snapshots and finite offsets. Meant to run under ThreadSanitizer too.
TEST (MatrixConcurrency, EditsDuringAudioLeaveEverySnapshotComplete)
{
    MatrixRig rig;
    auto& matrix = rig.matrix;
    const juce::StringArray parameterIds { "mix", "drive", "cutoffHz", "steps", "gridX", "gridY" };

    // Adds four constant sources with outputs 0.2, 0.4, 0.6 and 0.8, for type codes 0 to 3, so
    // there is something to route from the very first edit.
    for (int i = 0; i < 4; ++i)
        rig.addConstant (i, 0.2f * (float) (i + 1));

    std::atomic<bool> editingDone { false };
    std::atomic<int> blocksRun { 0 };
    std::atomic<bool> audioSawNonFinite { false };

    std::thread audioThread ([&]
                             {
        std::array<float, 256> left {}, right {};
        const float* channels[] = { left.data(), right.data() };
        // The parameter pointer and its index are fetched once, before the loop, and reused for
        // every block's read.
        auto* cutoff = dynamic_cast<juce::RangedAudioParameter*> (rig.host.store.getParameter ("cutoffHz"));
        const auto cutoffIndex = matrix.getParameterIndex ("cutoffHz");
        double ppq = 0.0;

        // Checking blocksRun as well as the done flag keeps a fast editing loop from ending the
        // test before the audio side has done real work.
        while (! editingDone.load() || blocksRun.load() < 20)
        {
            matrix.noteOn (60, 100);
            // The same two silent buffers are passed as both channel sets, and a note is started
            // and stopped in every block.
            matrix.feedAudio (channels, channels, 256, 2, 2);
            matrix.evaluateInChunks (256, MatrixRig::sampleRate, MatrixRig::bpm, ppq, true);
            matrix.noteOff (60);
            // One block of 256 samples at 48 kHz and 120 bpm is 256 / 24000 of a beat, about
            // 0.0107.
            ppq += 256.0 / 24000.0;

            const auto value = matrix.getModulatedValueByIndex (cutoff, cutoffIndex);

            // A value outside the cutoff's 20..20000 Hz range is flagged as well, not only NaN or
            // infinity.
            if (! std::isfinite (value) || value < 20.0f || value > 20000.0f)
                audioSawNonFinite = true;

            ++blocksRun;
        } });

    // The fixed seed makes the edit sequence the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random (77);
    const auto pick = [&] (int count)
    { return (int) (random() % (unsigned) count); };

    for (int edit = 0; edit < 300; ++edit)
    {
        const auto ids = matrix.getModulatorIds();
        // The two ids are drawn independently and may be equal; -1 is used when the list is empty.
        const auto someId = ids.empty() ? -1 : ids[(size_t) pick ((int) ids.size())];
        const auto otherId = ids.empty() ? -1 : ids[(size_t) pick ((int) ids.size())];

        switch (pick (8))
        {
            case 0:
                matrix.addModulator (pick (ModulatorType::numTypes));
                break;
            case 1:
                // Removal happens only while more than two sources exist, so at least two always
                // remain to route between.
                if (ids.size() > 2)
                    matrix.removeModulator (someId);
                break;
            case 2:
                // Depths run from -1.00 to 0.99 in steps of 0.01; for example, pick 150 gives 0.5.
                matrix.addTarget (someId, parameterIds[pick (parameterIds.size())], (float) pick (200) / 100.0f - 1.0f);
                break;
            case 3:
                matrix.removeTarget (someId, 0);
                break;
            case 4:
                // A meta target needs an existing target source and one of its modulatable
                // parameter names, so both are checked before someId is routed onto it.
                if (auto target = matrix.getModulator (otherId))
                    if (const auto names = target->getModulatableParameters(); ! names.isEmpty())
                        matrix.addMetaTarget (someId, otherId, names[pick (names.size())], 0.5f);
                break;
            case 5:
                matrix.removeMetaTarget (someId, 0);
                break;
            case 6:
            {
                // The editor's in-place edits: depths and depth modulators, then a rebuild.
                const juce::ScopedLock sl (matrix.getLock());

                // targets is written directly here, so the lock is held across both the write and
                // rebuildRoutingSnapshot; the audio side is meant to see only the rebuilt
                // snapshot, never a half-edited map.
                if (auto entry = matrix.targets.find (someId); entry != matrix.targets.end() && ! entry->second.empty())
                {
                    entry->second[0].depth = 0.3f;
                    entry->second[0].depthModulatorId = otherId;
                    matrix.rebuildRoutingSnapshot();
                }

                break;
            }
            default:
                if (auto source = matrix.getModulator (someId))
                    source->enabled = ! source->isEnabled();
                // The name carries the edit number, so every rename is a real change.
                matrix.setModulatorName (someId, "Edit " + juce::String (edit));
                break;
        }

        // Readers on the editing side.
        EXPECT_TRUE (std::isfinite (matrix.getModulationOffset (parameterIds[pick (parameterIds.size())])));
        // The results are unused; these calls are made only so the reads run alongside the audio
        // thread.
        matrix.isParameterModulated ("mix");
        matrix.getHistory (someId, 64);
    }

    editingDone = true;
    // Joined before the checks, so the audio thread's flag and block count are final.
    audioThread.join();

    EXPECT_FALSE (audioSawNonFinite.load());
    EXPECT_GE (blocksRun.load(), 20);
}

// What the modulation editor does while audio runs: it writes settings of every kind directly,
// reseeds noise, recomputes coefficients, pitch goals and glides, and reads the running values
// for its graphs. Under ThreadSanitizer every one of these accesses must be race-free.
TEST (MatrixConcurrency, EditorWritesAndReadsOfEveryKindDuringAudioAreRaceFree)
{
    ParameterHostProcessor host;
    // Built without a factory, so addModulator creates the real modulator classes; each
    // static_pointer_cast below depends on a type code yielding its matching class.
    ModulationMatrix matrix { host.store };
    matrix.prepareToPlay (MatrixRig::sampleRate, 256);
    matrix.reset();

    std::array<int, ModulatorType::numTypes> ids {};
    // Indexed by type code in the loop below, so these five names require numTypes to be at most
    // five.
    const char* targets[] = { "mix", "drive", "cutoffHz", "steps", "gridX" };

    for (int type = 0; type < ModulatorType::numTypes; ++type)
    {
        ids[(size_t) type] = matrix.addModulator (type);
        ASSERT_TRUE (matrix.addTarget (ids[(size_t) type], targets[type], 0.4f));
    }

    // Routes the wave source onto the ADHSR source's decay, so meta modulation is evaluated while
    // decay is also being edited.
    ASSERT_TRUE (matrix.addMetaTarget (ids[ModulatorType::wave], ids[ModulatorType::adhsr], "decay", 0.5f));

    const auto kind = [&] (int type)
    { return matrix.getModulator (ids[(size_t) type]); };
    auto wave = std::static_pointer_cast<Modulation::WaveModulator> (kind (ModulatorType::wave));
    auto noise = std::static_pointer_cast<Modulation::NoiseModulator> (kind (ModulatorType::noise));
    auto envelope = std::static_pointer_cast<Modulation::EnvelopeModulator> (kind (ModulatorType::envelope));
    auto adhsr = std::static_pointer_cast<Modulation::ADHSRModulator> (kind (ModulatorType::adhsr));
    auto note = std::static_pointer_cast<Modulation::NoteModulator> (kind (ModulatorType::note));

    std::atomic<bool> editingDone { false };
    std::atomic<int> blocksRun { 0 };
    std::atomic<bool> audioSawNonFinite { false };

    std::thread audioThread ([&]
                             {
        std::array<float, 256> left {}, right {};
        const float* channels[] = { left.data(), right.data() };
        double ppq = 0.0;

        for (int block = 0; ! editingDone.load() || blocksRun.load() < 20; ++block)
        {
            // Two blocks at 0.5 are followed by two of silence, with the right channel inverted,
            // so the input level keeps rising and falling across blocks.
            const auto level = (block % 4) < 2 ? 0.5f : 0.0f; // crosses the audio trigger
            left.fill (level);
            right.fill (-level);

            // Notes cycle through 48 to 71, but only note 60 is ever released, every third block.
            matrix.noteOn (48 + block % 24, 100);
            matrix.feedAudio (channels, channels, 256, 2, 2);
            // The transport starts playing and toggles between playing and stopped every 50
            // blocks.
            matrix.evaluateInChunks (256, MatrixRig::sampleRate, MatrixRig::bpm, ppq, (block / 50) % 2 == 0);

            if (block % 3 == 0)
                matrix.noteOff (60);

            // The same advance as in the first test: 256 x 120 / 60 / 48000, about 0.0107 beats
            // per block.
            ppq += 256.0 * MatrixRig::bpm / 60.0 / MatrixRig::sampleRate;

            for (const auto* id : { "mix", "drive", "cutoffHz" })
                if (! std::isfinite (matrix.getModulatedValue (id)))
                    audioSawNonFinite = true;

            ++blocksRun;
        } });

    float displaySum = 0.0f;

    for (int edit = 0; edit < 400; ++edit)
    {
        // step cycles through 0.0, 0.1 and on to 0.9, so each setting sweeps its range every ten
        // edits.
        const auto step = (float) (edit % 10) / 10.0f;

        wave->waveform = edit % 4;
        wave->rateHz = 0.5f + 10.0f * step;
        wave->tempoSync = edit % 5 == 0;
        wave->phaseOffset = step;
        wave->skew = step - 0.5f;
        wave->retriggerMode = edit % 2;

        noise->rateHz = 1.0f + step;
        noise->octaves = 1 + edit % 4;
        noise->seed = edit;
        // reseed is called right after the seed changes and runs on this thread while the audio
        // thread evaluates.
        noise->reseed();

        envelope->attackMs = 1.0f + 100.0f * step;
        envelope->releaseMs = 10.0f + 500.0f * step;
        envelope->source = edit % 2;
        // Recomputes from the stored rate, the path the editor takes after a time change.
        envelope->updateCoefficients (envelope->sampleRate);

        adhsr->attackMs = 0.1f + 50.0f * step;
        adhsr->decayMs = 1.0f + 2000.0f * step;
        adhsr->sustainLevel = step;
        adhsr->triggerSource = edit % 2;

        note->outputMode = edit % 3;
        note->noteLowRange = edit % 60;
        // pitchTarget is recomputed from the current note once the range has changed.
        note->pitchTarget = note->mapNoteToRange (note->currentNote);
        note->glideTimeMs = 100.0f * step;
        note->updateGlideCoefficient (note->sampleRate);

        // Every 50 edits one type's enabled flag flips, moving to the next type code each time.
        if (edit % 50 == 0)
            if (auto source = kind (edit / 50 % ModulatorType::numTypes))
                source->enabled = ! source->isEnabled();

        // The graphs and displays of the editor.
        displaySum += wave->getPhase() + wave->effectiveRateHz + wave->effectivePhaseOffset + wave->divisionInBeats
                      + (float) wave->secondsPerBeat + (float) wave->waveformInEffect + (wave->tempoSyncInEffect ? 1.0f : 0.0f)
                      + (float) wave->retriggerModeInEffect + noise->effectiveRateHz + noise->effectiveTension
                      + envelope->getLevel() + envelope->getAttackCoefficient() + envelope->getReleaseCoefficient()
                      + adhsr->getLevel() + (float) adhsr->getStage() + adhsr->getAttackCoefficient() + adhsr->getDecayCoefficient()
                      + adhsr->getReleaseCoefficient() + adhsr->getSustainInEffect() + note->getGlidedPitch()
                      + (note->isGateOn() ? 1.0f : 0.0f) + note->getGlideCoefficient();

        for (const auto& id : ids)
            if (auto source = matrix.getModulator (id))
                displaySum += source->lastValue + source->blockSum + source->previousBlockAverage;

        // Reads history of length 128 from a different source on each edit.
        matrix.getHistory (ids[(size_t) (edit % ModulatorType::numTypes)], 128);
    }

    editingDone = true;
    audioThread.join();

    EXPECT_TRUE (std::isfinite (displaySum));
    EXPECT_FALSE (audioSawNonFinite.load());
    EXPECT_GE (blocksRun.load(), 20);
}
