#include "MatrixTestFixture.h"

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

    for (int i = 0; i < 4; ++i)
        rig.addConstant (i, 0.2f * (float) (i + 1));

    std::atomic<bool> editingDone { false };
    std::atomic<int> blocksRun { 0 };
    std::atomic<bool> audioSawNonFinite { false };

    std::thread audioThread ([&]
                             {
        std::array<float, 256> left {}, right {};
        const float* channels[] = { left.data(), right.data() };
        auto* cutoff = dynamic_cast<juce::RangedAudioParameter*> (rig.host.store.getParameter ("cutoffHz"));
        const auto cutoffIndex = matrix.getParameterIndex ("cutoffHz");
        double ppq = 0.0;

        while (! editingDone.load() || blocksRun.load() < 20)
        {
            matrix.noteOn (60, 100);
            matrix.feedAudio (channels, channels, 256, 2, 2);
            matrix.evaluateInChunks (256, MatrixRig::sampleRate, MatrixRig::bpm, ppq, true);
            matrix.noteOff (60);
            ppq += 256.0 / 24000.0;

            const auto value = matrix.getModulatedValueByIndex (cutoff, cutoffIndex);

            if (! std::isfinite (value) || value < 20.0f || value > 20000.0f)
                audioSawNonFinite = true;

            ++blocksRun;
        } });

    std::mt19937 random (77);
    const auto pick = [&] (int count)
    { return (int) (random() % (unsigned) count); };

    for (int edit = 0; edit < 300; ++edit)
    {
        const auto ids = matrix.getModulatorIds();
        const auto someId = ids.empty() ? -1 : ids[(size_t) pick ((int) ids.size())];
        const auto otherId = ids.empty() ? -1 : ids[(size_t) pick ((int) ids.size())];

        switch (pick (8))
        {
            case 0:
                matrix.addModulator (pick (ModulatorType::numTypes));
                break;
            case 1:
                if (ids.size() > 2)
                    matrix.removeModulator (someId);
                break;
            case 2:
                matrix.addTarget (someId, parameterIds[pick (parameterIds.size())], (float) pick (200) / 100.0f - 1.0f);
                break;
            case 3:
                matrix.removeTarget (someId, 0);
                break;
            case 4:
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
                matrix.setModulatorName (someId, "Edit " + juce::String (edit));
                break;
        }

        // Readers on the editing side.
        EXPECT_TRUE (std::isfinite (matrix.getModulationOffset (parameterIds[pick (parameterIds.size())])));
        matrix.isParameterModulated ("mix");
        matrix.getHistory (someId, 64);
    }

    editingDone = true;
    audioThread.join();

    EXPECT_FALSE (audioSawNonFinite.load());
    EXPECT_GE (blocksRun.load(), 20);
}
