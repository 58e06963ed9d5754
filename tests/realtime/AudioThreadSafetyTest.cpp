#include "modulation/EnvelopeModulator.h"
#include "modulation/WaveModulator.h"
#include "processor/ParameterLayout.h"
#include "processor/ProcessorTestRig.h"
#include "realtime/LockstepAudioThread.h"
#include "realtime/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The processor's block must neither allocate, release nor lock, whatever the host and the editor
// do around it: every rate and block size, every oversampling setting (with its rebuild on the
// message thread in between), solo and grid switches, transport starts and stops, notes, sidechain
// audio, sixteen routed modulators with routing edits between blocks, and every parameter moving.

namespace
{
using ModulatorType = Modulation::ModulatorType::Code;

struct Scenario
{
    double sampleRate;
    int blockSize;
};

// Plays the host (buffers, notes, transport, automation) and the message thread (oversampling
// rebuilds, modulation edits) around a processor whose blocks run on a lockstep audio thread.
class AudioThreadHost
{
public:
    static constexpr int numChannels = 4; // main stereo in and out, then the stereo sidechain

    explicit AudioThreadHost (const Scenario& s)
        : scenario (s), random ((juce::int64) (s.sampleRate + s.blockSize)), buffer (numChannels, s.blockSize)
    {
        processor.setPlayHead (&playHead);
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                parameters.push_back (ranged);

        // Every event a block can carry is reserved up front, as a host does.
        midi.ensureSize (4096);
    }

    ~AudioThreadHost() { processor.setPlayHead (nullptr); }

    void prepare()
    {
        processor.prepareToPlay (scenario.sampleRate, scenario.blockSize);
        runMessageThreadWork();
    }

    // Sixteen modulators of every kind, each with as many parameter targets as it takes and meta
    // targets into the others; some envelopes follow the sidechain, some waves run tempo-synced.
    void addModulators()
    {
        auto& matrix = processor.modulationMatrix;
        for (int i = 0; i < ModulationMatrix::maxSources; ++i)
            addModulator ((ModulatorType) (i % Modulation::ModulatorType::numTypes));

        const auto ids = matrix.getModulatorIds();
        ASSERT_EQ ((int) ids.size(), ModulationMatrix::maxSources);
        for (size_t i = 0; i + 1 < ids.size(); ++i)
        {
            const auto targetType = matrix.getModulator (ids[i + 1])->getType();
            if (const auto* setting = Modulation::ModulationSource::getMetaSetting (targetType, 0))
                matrix.addMetaTarget (ids[i], ids[i + 1], setting->name, randomDepth());
        }
    }

    // Holds the oversampling at one setting (or frees it when factorIndex < 0) for the automation.
    void holdOversampling (int factorIndex, int phase)
    {
        heldFactor = factorIndex;
        heldPhase = phase;
        if (factorIndex >= 0)
        {
            setPlain ("oversamplingQuality", (float) factorIndex);
            setPlain ("oversamplingPhase", (float) phase);
        }
    }

    // Renders blocks until the held oversampling factor is the one in use; false if it never is.
    bool settleOversampling()
    {
        for (int block = 0; block < 8; ++block)
        {
            renderBlock (false);
            if (processor.getActiveOversamplingFactorIndex() == heldFactor)
                return true;
        }
        return false;
    }

    // One host block: new parameter values, notes, transport, then the block on the audio thread,
    // then the message thread's work.
    void renderBlock (bool everyParameterJumps, bool varyLength = false)
    {
        // Hosts may hand any length up to the announced one; the buffer keeps its allocation.
        const int length = varyLength ? 1 + random.nextInt (scenario.blockSize) : scenario.blockSize;
        buffer.setSize (numChannels, length, false, false, true);

        automate (everyParameterJumps);
        fillInput();
        fillMidi();
        advanceTransport();
        processor.editorVisible.store (random.nextInt (4) != 0);
        // The editor's refresh asks for group levels while the view shows them.
        processor.levelsWanted.store (random.nextInt (3) != 0, std::memory_order_relaxed);

        audioThread.process (buffer, midi);
        if (buffer.getMagnitude (0, 0, buffer.getNumSamples()) > 0.0f)
            ++audibleBlocks;

        runMessageThreadWork();
        if (random.nextInt (16) == 0)
            editRouting();
    }

    int numParameters() const { return (int) parameters.size(); }

    // Blocks whose output was not silent: the check means little if the blocks did no work.
    int audibleBlocks = 0;

    NuvexAudioProcessor processor;

private:
    float randomDepth() { return random.nextFloat() * 2.0f - 1.0f; }

    void setPlain (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    void addModulator (ModulatorType type)
    {
        auto& matrix = processor.modulationMatrix;
        const int id = matrix.addModulator (type);
        if (id < 0)
            return;

        if (auto source = matrix.getModulator (id))
        {
            if (auto* envelope = dynamic_cast<Modulation::EnvelopeModulator*> (source.get()))
                envelope->source = random.nextBool() ? Modulation::EnvelopeModulator::sourceSidechain : Modulation::EnvelopeModulator::sourceMainInput;
            if (auto* wave = dynamic_cast<Modulation::WaveModulator*> (source.get()))
            {
                wave->tempoSync = random.nextBool();
                wave->retriggerMode = random.nextInt (2);
            }
        }

        for (int t = 0; t < ModulationMatrix::maxTargetsPerSource; ++t)
        {
            const auto* parameter = parameters[(size_t) random.nextInt ((int) parameters.size())];
            matrix.addTarget (id, parameter->getParameterID(), randomDepth());
        }
    }

    // Editor-side routing changes: depths moved in place, a modulator replaced by a new one.
    void editRouting()
    {
        auto& matrix = processor.modulationMatrix;
        const auto ids = matrix.getModulatorIds();
        if (ids.empty())
            return;

        const int id = ids[(size_t) random.nextInt ((int) ids.size())];
        if (random.nextBool())
        {
            const juce::ScopedLock hold (matrix.getLock());
            for (auto& target : matrix.targets[id])
                target.depth = randomDepth();
            matrix.rebuildRoutingSnapshot();
        }
        else
        {
            matrix.removeModulator (id);
            addModulator ((ModulatorType) random.nextInt (Modulation::ModulatorType::numTypes));
        }
    }

    // Every parameter gets a value, the range ends often. Switch-like parameters (solo, grid,
    // choices) jump every block in a storm and now and then otherwise, so both their fades and the
    // settled states run.
    void automate (bool everyParameterJumps)
    {
        for (auto* parameter : parameters)
        {
            const auto& id = parameter->getParameterID();
            if (heldFactor >= 0 && (id == "oversamplingQuality" || id == "oversamplingPhase"))
                continue;

            const bool switchLike = parameter->getNumSteps() < 64;
            if (switchLike && ! everyParameterJumps && random.nextInt (32) != 0)
                continue;

            const int pick = random.nextInt (8);
            const float value = pick == 0 ? 0.0f : pick == 1 ? 1.0f
                                                             : random.nextFloat();
            parameter->setValueNotifyingHost (value);
        }
    }

    // Noise at varied levels in the main input and the sidechain, with silent stretches that put
    // the processor to sleep and wake it.
    void fillInput()
    {
        if (random.nextInt (64) == 0)
            silentBlocks = random.nextInt (8) + 1;

        const float mainLevel = silentBlocks > 0 ? 0.0f : 0.05f + random.nextFloat();
        const float sidechainLevel = random.nextFloat();
        silentBlocks = juce::jmax (0, silentBlocks - 1);

        for (int c = 0; c < numChannels; ++c)
        {
            const float level = c < 2 ? mainLevel : sidechainLevel;
            auto* samples = buffer.getWritePointer (c);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                samples[i] = level * (random.nextFloat() * 2.0f - 1.0f);
        }
    }

    void fillMidi()
    {
        midi.clear();
        const int numEvents = random.nextInt (4);
        for (int e = 0; e < numEvents; ++e)
        {
            const int position = random.nextInt (buffer.getNumSamples());
            const int note = random.nextInt (128);
            if (random.nextBool())
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + random.nextInt (127))), position);
            else
                midi.addEvent (juce::MidiMessage::noteOff (1, note), position);
        }
    }

    // Starts and stops now and then, with tempo changes and loop jumps while playing.
    void advanceTransport()
    {
        if (random.nextInt (24) == 0)
            playHead.playing = ! playHead.playing;
        if (random.nextInt (32) == 0)
            playHead.bpm = 40.0 + random.nextFloat() * 260.0;
        if (random.nextInt (48) == 0)
            playHead.ppq = random.nextFloat() * 64.0;
        if (playHead.playing)
            playHead.ppq += buffer.getNumSamples() / scenario.sampleRate * playHead.bpm / 60.0;
    }

    // The editor's timer: a pending oversampling change is built here, off the audio thread.
    void runMessageThreadWork() { processor.handleAsyncUpdate(); }

    Scenario scenario;
    juce::Random random;
    TestPlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::vector<juce::RangedAudioParameter*> parameters;
    int heldFactor = -1, heldPhase = 0;
    int silentBlocks = 0;
    LockstepAudioThread audioThread { processor };
};

// Blocks per oversampling setting: enough for fades and switches at the smallest blocks, a few
// seconds of audio in all at the largest.
int blocksPerSetting (int blockSize) { return juce::jlimit (6, 160, 8192 / blockSize); }

class AudioThreadSafety : public ::testing::TestWithParam<Scenario>
{
protected:
    void SetUp() override { RealtimeGuard::clear(); }

    static void expectNoViolations (const char* stage)
    {
        EXPECT_EQ (RealtimeGuard::totalCount(), 0)
            << stage << ": " << RealtimeGuard::count (RealtimeGuard::CallKind::allocation) << " allocations, "
            << RealtimeGuard::count (RealtimeGuard::CallKind::release) << " releases, "
            << RealtimeGuard::count (RealtimeGuard::CallKind::lock) << " locks\n"
            << RealtimeGuard::describeViolations();
        RealtimeGuard::clear();
    }
};
} // namespace

TEST_P (AudioThreadSafety, BlocksNeitherAllocateNorLock)
{
    const auto scenario = GetParam();
    AudioThreadHost host (scenario);
    ASSERT_EQ (host.numParameters(), ParameterIDs::numParameters);

    host.addModulators();
    host.prepare();
    const int blocks = blocksPerSetting (scenario.blockSize);

    for (int factor = 0; factor <= OversamplerBanks::maximumFactorIndex; ++factor)
    {
        for (int phase = 0; phase <= 1; ++phase)
        {
            host.holdOversampling (factor, phase);
            ASSERT_TRUE (host.settleOversampling()) << "factor index " << factor << " never came into use";
            for (int block = 0; block < blocks; ++block)
                host.renderBlock (block % 8 < 2);

            const auto stage = "oversampling index " + std::to_string (factor) + ", phase " + std::to_string (phase);
            expectNoViolations (stage.c_str());
        }
    }

    // Everything free, the oversampling setting included, and blocks of any length.
    host.holdOversampling (-1, 0);
    for (int block = 0; block < blocks; ++block)
        host.renderBlock (true, block % 2 == 1);
    expectNoViolations ("free automation");
    EXPECT_GT (host.audibleBlocks, 11 * blocks / 2);
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes,
                          AudioThreadSafety,
                          ::testing::ValuesIn ([]
                                               {
                                                   std::vector<Scenario> scenarios;
                                                   for (const double rate : { 44100.0, 48000.0, 96000.0 })
                                                       for (const int blockSize : { 1, 32, 64, 512, 4096 })
                                                           scenarios.push_back ({ rate, blockSize });
                                                   return scenarios; }()),
                          [] (const ::testing::TestParamInfo<Scenario>& paramInfo)
                          { return std::to_string ((int) paramInfo.param.sampleRate) + "Hz_" + std::to_string (paramInfo.param.blockSize) + "Samples"; });
