#include "host/Vst3Bundle.h"
#include "realtime/LockstepThread.h"
#include "realtime/RealtimeGuard.h"
#include "vst3_realtime/Vst3ProcessCall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

// The plug-in's process call, through the VST3 wrapper compiled into the bundle, must neither
// allocate nor release memory, and take no lock but JUCE's own uncontended ones: the callback lock
// around every block and the listener locks of each parameter a block changes. The host side is
// played by this program with fixed-capacity queues, so everything counted is the plug-in's.

namespace
{
namespace Vst = Steinberg::Vst;
using Set = juce::AudioChannelSet;
using RealtimeGuard::CallKind;

// JUCE's callback lock, taken once around every block.
constexpr int callbackLocksPerBlock = 1;
// A parameter the block changes notifies its listeners under its own listener lock, then the
// processor's listener (the wrapper's controller) under the processor's listener lock.
constexpr int listenerLocksPerChange = 2;

void runMessageLoop (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

// What one block's process call did on the audio thread.
struct BlockCalls
{
    int allocations = 0, releases = 0, locks = 0;
    int changedParameters = 0;
};

// Totals over a stage, with the stacks of the first offending block for the failure message.
// Naming the frames takes a while, so a test names them once: later stages only count.
struct Tally
{
    static inline bool violationDescribed = false;

    int blocks = 0, allocations = 0, releases = 0, locks = 0;
    int blocksWithForeignLocks = 0, blocksWithoutCallbackLock = 0;
    std::string firstViolation;

    // Call right after the block, while no thread is armed.
    void add (const BlockCalls& calls)
    {
        ++blocks;
        allocations += calls.allocations;
        releases += calls.releases;
        locks += calls.locks;
        const bool foreignLocks = calls.locks > callbackLocksPerBlock + listenerLocksPerChange * calls.changedParameters;
        if (foreignLocks)
            ++blocksWithForeignLocks;
        if (calls.locks < callbackLocksPerBlock)
            ++blocksWithoutCallbackLock;
        if ((calls.allocations + calls.releases > 0 || foreignLocks) && ! violationDescribed)
        {
            firstViolation = "first offending block:\n" + RealtimeGuard::describeViolations();
            violationDescribed = true;
        }
    }

    std::string describe() const
    {
        return std::to_string (blocks) + " blocks: " + std::to_string (allocations) + " allocations, " + std::to_string (releases)
               + " releases, " + std::to_string (locks) + " locks (" + std::to_string (blocksWithForeignLocks)
               + " blocks with locks beyond the callback and listener locks)\n" + firstViolation;
    }

    void expectClean (const std::string& stage) const
    {
        EXPECT_EQ (allocations + releases, 0) << stage << ": " << describe();
        EXPECT_EQ (blocksWithForeignLocks, 0) << stage << ": " << describe();
        // Without the callback lock in the count the interception would not reach the bundle.
        EXPECT_EQ (blocksWithoutCallbackLock, 0) << stage << ": " << describe();
    }
};

// Plays a VST3 host around the bundle: JUCE's hosting loads it and sets it up on this thread; the
// process calls run on a lockstep audio thread with the host's buffers, parameter-change queues,
// notes and transport.
class WrapperHost
{
public:
    static constexpr int mainChannels = 2;

    WrapperHost (double rate, int maxBlock, Set sidechainLayout, juce::int64 seed)
        : sampleRate (rate), maxBlockSize (maxBlock), sidechain (sidechainLayout), random (seed)
    {
        // JUCE's own locks are expected in every block: the stacks kept go to allocations.
        RealtimeGuard::keepLockStacks (false);
    }

    ~WrapperHost()
    {
        RealtimeGuard::keepLockStacks (true);
        if (instance != nullptr)
            instance->releaseResources();
        if (processor != nullptr)
            processor->release();
    }

    // Loads the bundle with the sidechain layout and an optional processor state; the plug-in is
    // active afterwards. Empty on success, else what went wrong.
    juce::String load (const juce::ValueTree& processorState = {})
    {
        const auto types = Vst3Bundle::findTypes (format);
        if (types.size() != 1)
            return "the bundle declares " + juce::String (types.size()) + " plug-ins";

        juce::String error;
        instance = Vst3Bundle::load (format, *types[0], sampleRate, maxBlockSize, error);
        if (instance == nullptr)
            return error;

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = { Set::stereo(), sidechain };
        layout.outputBuses = { Set::stereo() };
        if (! instance->setBusesLayout (layout))
            return "the plug-in refused the sidechain layout " + sidechain.getDescription();

        if (processorState.isValid())
        {
            const auto state = Vst3Bundle::hostStateHolding (processorState);
            instance->setStateInformation (state.getData(), (int) state.getSize());
        }

        instance->prepareToPlay (sampleRate, maxBlockSize);

        struct ComponentFinder : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Vst::IComponent* component = nullptr;
        } finder;
        instance->getExtensions (finder);
        auto* component = finder.component;
        if (component == nullptr || component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor) != Steinberg::kResultOk)
            return "no audio processor interface";

        // A disabled bus still comes with the channels of its last layout, as hosts hand them.
        const int sidechainChannels = sidechain.isDisabled() ? 2 : sidechain.size();
        call = std::make_unique<Vst3ProcessCall::Call> (std::vector<int> { mainChannels, sidechainChannels }, std::vector<int> { mainChannels }, maxBlockSize);
        call->context.sampleRate = sampleRate;
        call->context.tempo = 120.0;
        call->context.timeSigNumerator = 4;
        call->context.timeSigDenominator = 4;

        for (auto* parameter : instance->getParameters())
            if (parameter != instance->getBypassParameter())
                if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                    parameters.push_back ({ (Vst::ParamID) hosted->getParameterID().getLargeIntValue(), hosted->getName (100), hosted->getNumSteps() });
        return {};
    }

    int numParameters() const { return (int) parameters.size(); }
    int latency() const { return instance->getLatencySamples(); }

    // Queues a normalised value for a parameter, delivered inside the next block.
    void queue (const juce::String& name, float normalisedValue)
    {
        for (auto& parameter : parameters)
            if (parameter.name == name)
            {
                parameter.held = true;
                pending.push_back ({ parameter.id, normalisedValue });
                return;
            }
        ADD_FAILURE() << "no parameter " << name;
    }

    struct BlockSettings
    {
        bool automate = true;
        bool notes = true;
        bool varyLength = false;
        float mainLevel = -1.0f; // negative: random noise levels
        float sidechainLevel = -1.0f;
        bool sidechainInLastChannelOnly = false; // the host's last channel of the bus, the rest silent
    };

    // One host block: the process call runs armed on the audio thread. What it did is added to
    // the tally when one is given.
    void render (const BlockSettings& settings, Tally* tally = nullptr)
    {
        const int numSamples = settings.varyLength ? 1 + random.nextInt (maxBlockSize) : maxBlockSize;
        call->clear();
        int changed = deliverPending (numSamples);
        if (settings.automate)
            changed += automate (numSamples);
        if (settings.notes)
            addNotes (numSamples);
        fillInput (numSamples, settings);
        advanceTransport (numSamples);

        auto& data = call->data (numSamples);
        Steinberg::tresult result = Steinberg::kResultFalse;
        auto process = [&]
        { result = processor->process (data); };

        RealtimeGuard::clear();
        audioThread.run (process);
        if (tally != nullptr)
            tally->add ({ RealtimeGuard::count (CallKind::allocation), RealtimeGuard::count (CallKind::release), RealtimeGuard::count (CallKind::lock), changed });
        RealtimeGuard::clear();

        EXPECT_EQ (result, Steinberg::kResultTrue);
        lastBlockLength = numSamples;
    }

    // Output of the last block, channel by channel.
    const float* output (int channel) const { return call->outputs.channel (0, channel); }
    int lastBlockLength = 0;

private:
    struct Parameter
    {
        Vst::ParamID id;
        juce::String name;
        int numSteps;
        bool held = false;
    };

    struct PendingChange
    {
        Vst::ParamID id;
        float value;
    };

    int deliverPending (int numSamples)
    {
        for (const auto& change : pending)
            call->parameterChanges.add (change.id, random.nextInt (numSamples), change.value);
        const int delivered = (int) pending.size();
        pending.clear();
        return delivered;
    }

    // A few parameters change inside the block, each through one to three points at rising
    // offsets; switch-like ones (solo, grid, choices) less often, so their settled states run too.
    int automate (int numSamples)
    {
        int changed = 0;
        const int count = random.nextInt (6);
        for (int i = 0; i < count; ++i)
        {
            const auto& parameter = parameters[(size_t) random.nextInt ((int) parameters.size())];
            if (parameter.held || (parameter.numSteps < 64 && random.nextInt (8) != 0))
                continue;

            int offset = random.nextInt (numSamples);
            const int points = 1 + random.nextInt (3);
            for (int p = 0; p < points; ++p)
            {
                const int pick = random.nextInt (8);
                const double value = pick == 0 ? 0.0 : pick == 1 ? 1.0
                                                                 : random.nextDouble();
                call->parameterChanges.add (parameter.id, offset, value);
                offset = juce::jmin (numSamples - 1, offset + random.nextInt (numSamples));
            }
            ++changed;
        }
        return changed;
    }

    // A few notes in most blocks; now and then a dense block, as a chord dump or a MIDI file's
    // first beat brings. JUCE's wrapper reserves 2048 bytes for a block's MIDI when it prepares,
    // about 227 notes: a denser block still makes it grow once (one reallocation, then never again).
    void addNotes (int numSamples)
    {
        const int count = random.nextInt (16) == 0 ? 200 : random.nextInt (4);
        for (int e = 0; e < count; ++e)
            call->events.addNote (random.nextBool(), random.nextInt (numSamples), (Steinberg::int16) random.nextInt (128), random.nextFloat());
    }

    void fillInput (int numSamples, const BlockSettings& settings)
    {
        auto fill = [&] (int bus, float level, bool lastChannelOnly = false)
        {
            const int numChannels = call->inputs.numChannels (bus);
            for (int c = 0; c < numChannels; ++c)
            {
                auto* samples = call->inputs.channel (bus, c);
                const float channelLevel = lastChannelOnly && c < numChannels - 1 ? 0.0f : level;
                for (int i = 0; i < numSamples; ++i)
                    samples[i] = channelLevel * (random.nextFloat() * 2.0f - 1.0f);
            }
        };

        if (settings.mainLevel >= 0.0f)
        {
            // A steady sine of whole cycles in a 512-sample block at 48 kHz, so levels compare
            // between blocks.
            for (int c = 0; c < mainChannels; ++c)
            {
                auto* samples = call->inputs.channel (0, c);
                for (int i = 0; i < numSamples; ++i)
                    samples[i] = settings.mainLevel * (float) std::sin (juce::MathConstants<double>::twoPi * 375.0 * (double) (samplePosition + i) / sampleRate);
            }
        }
        else
        {
            fill (0, 0.05f + random.nextFloat());
        }
        fill (1, settings.sidechainLevel >= 0.0f ? settings.sidechainLevel : random.nextFloat(), settings.sidechainInLastChannelOnly);
    }

    // Playing with tempo changes, stopping and starting now and then.
    void advanceTransport (int numSamples)
    {
        auto& context = call->context;
        if (random.nextInt (24) == 0)
            playing = ! playing;
        if (random.nextInt (32) == 0)
            context.tempo = 40.0 + random.nextDouble() * 260.0;
        context.state = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kProjectTimeMusicValid
                        | Vst::ProcessContext::kTimeSigValid | (playing ? Vst::ProcessContext::kPlaying : 0);
        context.projectTimeSamples = samplePosition;
        context.projectTimeMusic = (double) samplePosition / sampleRate * context.tempo / 60.0;
        samplePosition += numSamples;
    }

    double sampleRate;
    int maxBlockSize;
    Set sidechain;
    juce::Random random;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    Vst::IAudioProcessor* processor = nullptr;
    std::unique_ptr<Vst3ProcessCall::Call> call;
    std::vector<Parameter> parameters;
    std::vector<PendingChange> pending;
    juce::int64 samplePosition = 0;
    bool playing = true;
    LockstepThread audioThread;
};

bool finite (const WrapperHost& host)
{
    for (int c = 0; c < WrapperHost::mainChannels; ++c)
        for (int i = 0; i < host.lastBlockLength; ++i)
            if (! std::isfinite (host.output (c)[i]))
                return false;
    return true;
}

double sumOfSquares (const WrapperHost& host)
{
    double sum = 0.0;
    for (int c = 0; c < WrapperHost::mainChannels; ++c)
        for (int i = 0; i < host.lastBlockLength; ++i)
            sum += (double) host.output (c)[i] * host.output (c)[i];
    return sum;
}

struct Scenario
{
    double sampleRate;
    int blockSize;
    bool sidechain;
};

// Blocks per oversampling setting: enough for fades and switches at the smallest blocks, a few
// blocks at the largest.
int blocksPerSetting (int blockSize) { return juce::jlimit (6, 96, 8192 / blockSize); }

constexpr int warmUpBlocks = 4;
constexpr int maxSettleRounds = 40;
constexpr int numOversamplingFactors = 5;

class Vst3AudioThread : public ::testing::TestWithParam<Scenario>
{
protected:
    void SetUp() override { Tally::violationDescribed = false; }
};
} // namespace

TEST_P (Vst3AudioThread, ProcessCallsNeitherAllocateNorTakeForeignLocks)
{
    const auto scenario = GetParam();
    WrapperHost host (scenario.sampleRate, scenario.blockSize, scenario.sidechain ? Set::stereo() : Set::disabled(), (juce::int64) scenario.sampleRate + scenario.blockSize);
    const auto error = host.load();
    ASSERT_TRUE (error.isEmpty()) << error;
    ASSERT_EQ (host.numParameters(), 100);

    for (int block = 0; block < warmUpBlocks; ++block)
        host.render ({});
    runMessageLoop (5);

    int audibleBlocks = 0, renderedBlocks = 0;
    std::vector<int> latencies;
    for (int factor = 0; factor < numOversamplingFactors; ++factor)
    {
        for (int phase = 0; phase <= 1; ++phase)
        {
            const auto stage = "oversampling index " + std::to_string (factor) + ", phase " + std::to_string (phase);
            Tally tally;
            host.queue ("Oversampling Quality", (float) factor / (float) (numOversamplingFactors - 1));
            host.queue ("Oversampling Phase", (float) phase);

            // The plug-in rebuilds its oversampling on the message thread and then reports the
            // new latency; a setting with the latency of the one before gets the whole wait.
            const int latencyBefore = host.latency();
            for (int round = 0; round < maxSettleRounds; ++round)
            {
                host.render ({}, &tally);
                runMessageLoop (10);
                if (host.latency() != latencyBefore)
                    break;
            }
            if (phase == 0)
                latencies.push_back (host.latency());

            const int blocks = blocksPerSetting (scenario.blockSize);
            for (int block = 0; block < blocks; ++block)
            {
                WrapperHost::BlockSettings settings;
                settings.varyLength = block % 4 == 3;
                host.render (settings, &tally);
                ASSERT_TRUE (finite (host)) << stage;
                if (sumOfSquares (host) > 0.0)
                    ++audibleBlocks;
                ++renderedBlocks;
                if (block % 16 == 15)
                    runMessageLoop (1);
            }
            tally.expectClean (stage);
            std::cout << scenario.sampleRate << " Hz, " << scenario.blockSize << " samples, sidechain " << (scenario.sidechain ? "on" : "off") << ", " << stage << ": " << tally.describe();
        }
    }

    EXPECT_GT (audibleBlocks, renderedBlocks / 2);
    ASSERT_EQ ((int) latencies.size(), numOversamplingFactors);
    EXPECT_EQ (latencies.front(), 0);
    for (int factor = 1; factor < numOversamplingFactors; ++factor)
        EXPECT_GT (latencies[(size_t) factor], latencies[(size_t) factor - 1]) << "oversampling index " << factor << " never came into use";
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes,
                          Vst3AudioThread,
                          ::testing::ValuesIn ([]
                                               {
                                                   std::vector<Scenario> scenarios;
                                                   for (const double rate : { 44100.0, 48000.0, 96000.0 })
                                                       for (const int blockSize : { 1, 64, 512, 4096 })
                                                           for (const bool sidechain : { true, false })
                                                               scenarios.push_back ({ rate, blockSize, sidechain });
                                                   return scenarios; }()),
                          [] (const ::testing::TestParamInfo<Scenario>& paramInfo)
                          { return std::to_string ((int) paramInfo.param.sampleRate) + "Hz_" + std::to_string (paramInfo.param.blockSize) + "Samples" + (paramInfo.param.sidechain ? "" : "_NoSidechain"); });

namespace
{
// An envelope follower on the sidechain, 24 dB up, that raises the input gain with the
// sidechain's level.
juce::ValueTree stateFollowingTheSidechain()
{
    juce::ValueTree state ("Parameters");
    juce::ValueTree modulators ("Modulators");
    juce::ValueTree envelope ("Modulator");
    envelope.setProperty ("ID", 0, nullptr).setProperty ("Type", 2, nullptr).setProperty ("Source", 0, nullptr).setProperty ("GainDb", 24.0, nullptr);
    juce::ValueTree targets ("Targets");
    targets.appendChild (juce::ValueTree ("Target").setProperty ("ParameterID", "inputGain", nullptr).setProperty ("Depth", 1.0, nullptr), nullptr);
    envelope.appendChild (targets, nullptr);
    modulators.appendChild (envelope, nullptr);
    state.appendChild (modulators, nullptr);
    state.setProperty ("stateVersion", 4, nullptr);
    return state;
}

struct SidechainCase
{
    const char* name;
    Set layout;
};

class Vst3Sidechain : public ::testing::TestWithParam<SidechainCase>
{
protected:
    void SetUp() override { Tally::violationDescribed = false; }
};
} // namespace

// A quiet steady input with the sidechain silent in one run and loud in its last channel in
// another: the follower must hear every channel of the sidechain on every enabled layout (the
// input gain rises) and nothing of the buffers a host still hands for a disabled bus.
TEST_P (Vst3Sidechain, EveryLayoutIsFollowedWithoutAllocating)
{
    const auto sidechainCase = GetParam();
    constexpr int blocks = 48, measuredBlocks = 12;

    double energy[2] {};
    for (int loud = 0; loud <= 1; ++loud)
    {
        WrapperHost host (48000.0, 512, sidechainCase.layout, 77);
        const auto error = host.load (stateFollowingTheSidechain());
        ASSERT_TRUE (error.isEmpty()) << error;

        WrapperHost::BlockSettings settings;
        settings.automate = false;
        settings.notes = false;
        settings.mainLevel = 0.05f;
        settings.sidechainLevel = loud == 1 ? 0.7f : 0.0f;
        settings.sidechainInLastChannelOnly = true;
        for (int block = 0; block < warmUpBlocks; ++block)
            host.render (settings);

        Tally tally;
        for (int block = 0; block < blocks; ++block)
        {
            host.render (settings, &tally);
            ASSERT_TRUE (finite (host)) << sidechainCase.name;
            if (block >= blocks - measuredBlocks)
                energy[loud] += sumOfSquares (host);
        }
        const auto stage = std::string (sidechainCase.name) + (loud == 1 ? ", loud sidechain" : ", silent sidechain");
        tally.expectClean (stage);
        std::cout << stage << ": " << tally.describe();
    }

    ASSERT_GT (energy[0], 0.0) << sidechainCase.name;
    const double gainDb = 10.0 * std::log10 (energy[1] / energy[0]);
    std::cout << sidechainCase.name << ": the loud sidechain moves the output by " << gainDb << " dB\n";
    if (sidechainCase.layout.isDisabled())
        EXPECT_NEAR (gainDb, 0.0, 1.0e-6) << sidechainCase.name;
    else
        EXPECT_GT (gainDb, 6.0) << sidechainCase.name;
}

INSTANTIATE_TEST_SUITE_P (Layouts,
                          Vst3Sidechain,
                          ::testing::Values (SidechainCase { "Mono", Set::mono() },
                                             SidechainCase { "Stereo", Set::stereo() },
                                             SidechainCase { "Surround51", Set::create5point1() },
                                             SidechainCase { "Surround71", Set::create7point1() },
                                             SidechainCase { "Disabled", Set::disabled() }),
                          [] (const ::testing::TestParamInfo<SidechainCase>& paramInfo)
                          { return std::string (paramInfo.param.name); });
