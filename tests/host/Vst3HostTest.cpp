#include "../DelayMeasurement.h"
#include "host/Vst3Bundle.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <thread>

// Loads the built bundle the way a VST3 host does, through JUCE's own VST3 hosting.
namespace
{
// A host is an application: with a registered application factory JUCE sets Xlib up for threads
// and installs its X error handlers, as any JUCE host program has them. The plug-in's editor
// draws on its own GL thread. The factory is never called.
juce::JUCEApplicationBase* createNoApplication() { return nullptr; }
const bool hostIsAnApplication = (juce::JUCEApplicationBase::createInstance = &createNoApplication, true);

juce::File bundleFile() { return Vst3Bundle::file(); }

class Vst3Host : public ::testing::Test
{
protected:
    juce::VST3PluginFormat format;

    std::unique_ptr<juce::PluginDescription> describe()
    {
        const auto found = Vst3Bundle::findTypes (format);
        EXPECT_EQ (found.size(), 1);
        if (found.isEmpty())
            return nullptr;
        return std::make_unique<juce::PluginDescription> (*found[0]);
    }

    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512)
    {
        auto description = describe();
        if (description == nullptr)
            return nullptr;
        juce::String error;
        auto instance = Vst3Bundle::load (format, *description, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    static juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : pluginParameters (instance))
            if (parameter->getName (100) == name)
                return parameter;
        ADD_FAILURE() << "no parameter " << name;
        return nullptr;
    }

    // Runs the message loop a little, as a host's UI thread would between audio blocks.
    static void runMessageLoop (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Activates the plug-in; its latency reaches the host afterwards through the message loop,
    // as the VST3 rules have it (a restart request with the latency flag).
    static void activate (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
    {
        instance.prepareToPlay (sampleRate, blockSize);
        runMessageLoop (100);
    }

    // Sets a parameter as a host's automation does, by its plain value.
    static void setPlain (juce::AudioPluginInstance& instance, const juce::String& name, float plainValue, float minimum, float maximum)
    {
        if (auto* parameter = parameterNamed (instance, name))
            parameter->setValueNotifyingHost ((plainValue - minimum) / (maximum - minimum));
    }

    // A saved state holding one modulator of the given kind with its settings, driving one
    // parameter at the given depth.
    static juce::ValueTree stateWithModulator (int type, const juce::NamedValueSet& settings, const char* targetId, double depth)
    {
        juce::ValueTree state ("Parameters");
        juce::ValueTree modulators ("Modulators");
        juce::ValueTree modulator ("Modulator");
        modulator.setProperty ("ID", 0, nullptr).setProperty ("Type", type, nullptr);
        for (const auto& setting : settings)
            modulator.setProperty (setting.name, setting.value, nullptr);
        juce::ValueTree targets ("Targets");
        targets.appendChild (juce::ValueTree ("Target").setProperty ("ParameterID", targetId, nullptr).setProperty ("Depth", depth, nullptr), nullptr);
        modulator.appendChild (targets, nullptr);
        modulators.appendChild (modulator, nullptr);
        state.appendChild (modulators, nullptr);
        state.setProperty ("stateVersion", 4, nullptr);
        return state;
    }

    using Signal = std::function<float (int channel, long long sampleIndex)>;

    // Renders numSamples through the instance in host blocks; every input channel (main bus,
    // then sidechain) takes the signal of its index. With noteOn, a note-on goes with the first
    // block. Returns the two output channels.
    static juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, const Signal& signal, int numSamples, int blockSize = 512, long long startIndex = 0, bool noteOn = false)
    {
        const int channels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
        const int inputs = instance.getTotalNumInputChannels();
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::AudioBuffer<float> output (2, numSamples);
        for (int start = 0; start < numSamples; start += blockSize)
        {
            const int n = juce::jmin (blockSize, numSamples - start);
            buffer.setSize (channels, n, false, false, true);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (c, i, c < inputs ? signal (c, startIndex + start + i) : 0.0f);

            juce::MidiBuffer midi;
            if (noteOn && start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
            instance.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, start, buffer, c, 0, n);
        }
        return output;
    }

    static Signal noise (float amplitude, int seed)
    {
        return [amplitude, seed] (int channel, long long i)
        {
            auto x = (unsigned int) (i * 2654435761u) ^ (unsigned int) (seed * 97 + channel * 7919);
            x ^= x >> 13;
            x *= 0x5bd1e995u;
            x ^= x >> 15;
            return amplitude * ((float) (x & 0xffffff) / (float) 0x800000 - 1.0f);
        };
    }

    // How late the first input channel's signal comes out of the first output channel.
    static MeasuredDelay measure (juce::AudioPluginInstance& instance, const Signal& signal, long long startIndex, int numSamples)
    {
        const auto output = render (instance, signal, numSamples, 512, startIndex);
        std::vector<float> input ((size_t) numSamples);
        for (int i = 0; i < numSamples; ++i)
            input[(size_t) i] = signal (0, startIndex + i);
        return measureDelay (input.data(), output.getReadPointer (0), numSamples, 160);
    }

    // Renders a quiet tone and nulls the output against the tone delayed by the reported latency,
    // once the tone has filled every delay.
    static double nullAgainstDelayedInputDb (juce::AudioPluginInstance& instance, double toneHz, double sampleRate)
    {
        constexpr int length = 6144;
        const Signal tone = [toneHz, sampleRate] (int, long long i)
        { return 0.02f * (float) std::sin (juce::MathConstants<double>::twoPi * toneHz * (double) i / sampleRate); };
        const auto output = render (instance, tone, length);
        std::vector<float> input ((size_t) length);
        for (int i = 0; i < length; ++i)
            input[(size_t) i] = tone (0, i);
        return residualAgainstDelayedInputDb (input.data(), output.getReadPointer (0), length, instance.getLatencySamples(), 2048);
    }

    static float rmsOf (const juce::AudioBuffer<float>& buffer, int channel, int start)
    {
        return buffer.getRMSLevel (channel, start, buffer.getNumSamples() - start);
    }

    // The host's own bypass switch is not one of the plug-in's parameters.
    static juce::Array<juce::AudioProcessorParameter*> pluginParameters (juce::AudioPluginInstance& instance)
    {
        juce::Array<juce::AudioProcessorParameter*> result;
        for (auto* parameter : instance.getParameters())
            if (parameter != instance.getBypassParameter())
                result.add (parameter);
        return result;
    }
};
} // namespace

TEST_F (Vst3Host, FindsOneDistortionEffectByOrvane)
{
    ASSERT_TRUE (bundleFile().isDirectory()) << bundleFile().getFullPathName();
    auto description = describe();
    ASSERT_NE (description, nullptr);
    EXPECT_EQ (description->name, "Nuvex");
    EXPECT_EQ (description->manufacturerName, "Orvane");
    EXPECT_EQ (description->version, "23.2.21");
    EXPECT_TRUE (description->category.contains ("Distortion")) << description->category;
    EXPECT_TRUE (description->category.contains ("Fx")) << description->category;
    EXPECT_FALSE (description->isInstrument);
}

TEST_F (Vst3Host, ListsExactlyTheHundredParametersInOrder)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    const auto parameters = pluginParameters (*instance);
    ASSERT_EQ (parameters.size(), 100);

    struct Probe
    {
        int index;
        const char* name;
    };

    for (const auto& probe : { Probe { 0, "Low Shelf Gain (dB)" },
                               Probe { 10, "GRID X Position" },
                               Probe { 29, "GROUP 1 Distortion X" },
                               Probe { 53, "GROUP Solo Index" },
                               Probe { 56, "GROUP 1 Falloff" },
                               Probe { 83, "GROUP 4 Filter Stage" },
                               Probe { 97, "MASTER GAIN" },
                               Probe { 99, "GRID BLEND MODE" } })
        EXPECT_EQ (parameters[probe.index]->getName (100), probe.name) << probe.index;

    juce::StringArray names;
    for (auto* parameter : parameters)
        names.addIfNotAlreadyThere (parameter->getName (100));
    EXPECT_EQ (names.size(), 100);
}

TEST_F (Vst3Host, AcceptsAndRefusesBusLayoutsLikeTheProcessor)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    using Set = juce::AudioChannelSet;

    auto layoutOf = [] (Set input, Set sidechain, Set output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.inputBuses.add (sidechain);
        layout.outputBuses.add (output);
        return layout;
    };

    EXPECT_TRUE (instance->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo(), Set::stereo())));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo(), Set::mono())));
}

TEST_F (Vst3Host, ProcessesBlocksOfEverySizeAtCommonRatesWithFiniteOutput)
{
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        auto instance = load (sampleRate, 4096);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (sampleRate, 4096);
        const int channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());

        for (const int blockSize : { 1, 64, 512, 4096 })
        {
            juce::AudioBuffer<float> buffer (channels, blockSize);
            juce::MidiBuffer midi;
            for (int block = 0; block < 4; ++block)
            {
                for (int channel = 0; channel < channels; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (channel, i, 0.5f * std::sin (0.05f * (float) (block * blockSize + i)));

                instance->processBlock (buffer, midi);

                for (int channel = 0; channel < instance->getTotalNumOutputChannels(); ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << sampleRate << " Hz, block " << blockSize;
            }
        }
        instance->releaseResources();
    }
}

TEST_F (Vst3Host, StateSavedByOneInstanceRestoresAnother)
{
    auto first = load();
    auto second = load();
    auto fresh = load();
    ASSERT_TRUE (first != nullptr && second != nullptr && fresh != nullptr);
    auto firstParameters = pluginParameters (*first);
    auto secondParameters = pluginParameters (*second);
    auto freshParameters = pluginParameters (*fresh);
    ASSERT_EQ (firstParameters.size(), 100);
    ASSERT_EQ (secondParameters.size(), 100);

    juce::Random random (1234);
    for (auto* parameter : firstParameters)
    {
        auto value = random.nextFloat();
        const int steps = parameter->getNumSteps();
        if (parameter->isDiscrete() && steps > 1)
            value = std::round (value * (float) (steps - 1)) / (float) (steps - 1);
        parameter->setValueNotifyingHost (value);
    }

    juce::MemoryBlock state;
    first->getStateInformation (state);

    // Reloading its own state shows the host the values the plug-in really holds (snapped to steps).
    first->setStateInformation (state.getData(), (int) state.getSize());
    second->setStateInformation (state.getData(), (int) state.getSize());

    int changedFromDefault = 0;
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_FLOAT_EQ (secondParameters[i]->getValue(), firstParameters[i]->getValue()) << firstParameters[i]->getName (100);
        if (std::abs (secondParameters[i]->getValue() - freshParameters[i]->getValue()) > 1.0e-4f)
            ++changedFromDefault;
    }
    EXPECT_GT (changedFromDefault, 80);
}

TEST_F (Vst3Host, ProcessesASineThroughTheWholeChainAtEveryOversamplingFactor)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    int previousLatency = -1;

    for (int quality = 0; quality <= 4; ++quality)
    {
        auto instance = load (sampleRate, blockSize);
        ASSERT_NE (instance, nullptr);
        auto* qualityParameter = parameterNamed (*instance, "Oversampling Quality");
        auto* gridParameter = parameterNamed (*instance, "GRID Enabled");
        ASSERT_TRUE (qualityParameter != nullptr && gridParameter != nullptr);
        qualityParameter->setValueNotifyingHost ((float) quality / 4.0f);
        gridParameter->setValueNotifyingHost (1.0f);
        instance->prepareToPlay (sampleRate, blockSize);

        const int channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        long long position = 0;

        for (int block = 0; block < 200; ++block)
        {
            for (int channel = 0; channel < channels; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, 0.6f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (double) (position + i) / sampleRate));
            position += blockSize;

            instance->processBlock (buffer, midi);
            if (block % 20 == 0)
                runMessageLoop (20); // lets the plug-in carry out the oversampling change

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float sample = buffer.getSample (channel, i);
                    ASSERT_TRUE (std::isfinite (sample)) << "quality " << quality;
                    ASSERT_LE (std::abs (sample), 0.944f + 1.0e-6f) << "quality " << quality;
                    if (block >= 100)
                        peak = juce::jmax (peak, std::abs (sample));
                }
        }

        EXPECT_GT (peak, 0.05f) << "quality " << quality;
        const int latency = instance->getLatencySamples();
        if (quality == 0)
            EXPECT_EQ (latency, 0);
        else
            EXPECT_GT (latency, previousLatency) << "quality " << quality;
        previousLatency = latency;
        instance->releaseResources();
    }
}

TEST_F (Vst3Host, LoadsAStateWrittenByTheStandaloneProgramAndSavesItBack)
{
    // The standalone program keeps the same block its processor writes: build one by hand.
    juce::ValueTree state ("Parameters");
    auto entry = [&state] (const char* id, double value)
    {
        state.appendChild (juce::ValueTree ("PARAM").setProperty ("id", id, nullptr).setProperty ("value", value, nullptr), nullptr);
    };
    entry ("gridX", 0.25);
    entry ("group3Bias", -1.5);
    entry ("oversamplingQuality", 2.0);
    juce::ValueTree modulators ("Modulators");
    juce::ValueTree modulator ("Modulator");
    modulator.setProperty ("ID", 0, nullptr).setProperty ("Type", 0, nullptr);
    juce::ValueTree targets ("Targets");
    targets.appendChild (juce::ValueTree ("Target").setProperty ("ParameterID", "gridY", nullptr).setProperty ("Depth", 0.5, nullptr), nullptr);
    modulator.appendChild (targets, nullptr);
    modulators.appendChild (modulator, nullptr);
    state.appendChild (modulators, nullptr);
    state.setProperty ("stateVersion", 4, nullptr);

    // A VST3 host keeps the processor's block as the component state inside its own wrapper.
    const auto hostBlock = Vst3Bundle::hostStateHolding (state);

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    instance->setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());
    EXPECT_NEAR (parameterNamed (*instance, "GRID X Position")->getValue(), 0.25f, 1.0e-6f);
    EXPECT_NEAR (parameterNamed (*instance, "GROUP 3 Bias")->getValue(), 0.2f, 1.0e-6f);

    juce::MemoryBlock savedByHost;
    instance->getStateInformation (savedByHost);
    const auto savedHostState = juce::AudioProcessor::getXmlFromBinary (savedByHost.getData(), (int) savedByHost.getSize());
    ASSERT_NE (savedHostState, nullptr);
    auto* component = savedHostState->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    juce::MemoryBlock saved;
    ASSERT_TRUE (saved.fromBase64Encoding (component->getAllSubText()));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    const auto reloaded = juce::ValueTree::fromXml (*xml);
    EXPECT_EQ ((int) reloaded.getProperty ("stateVersion"), 4);
    const auto savedModulators = reloaded.getChildWithName ("Modulators");
    ASSERT_EQ (savedModulators.getNumChildren(), 1);
    EXPECT_EQ (savedModulators.getChild (0).getChildWithName ("Targets").getChild (0).getProperty ("ParameterID").toString(), "gridY");
    for (const auto& child : reloaded)
        if (child.getProperty ("id").toString() == "gridX")
            EXPECT_DOUBLE_EQ ((double) child.getProperty ("value"), 0.25);
}

// The delay a host's compensation sees (cross-correlation of noise) against the latency the host
// reads, in each group mode: exactly the report for the linear-phase filters; within 2 samples,
// and the same in every mode, for the polyphase IIR filters, whose delay depends on frequency.
TEST_F (Vst3Host, OutputComesAsLateAsTheReportedLatencyInEveryModeFactorAndPhase)
{
    constexpr double sampleRate = 48000.0;
    for (int phase : { 0, 1 })
    {
        for (int factor = 0; factor <= 4; ++factor)
        {
            auto instance = load (sampleRate, 512);
            ASSERT_NE (instance, nullptr);
            setPlain (*instance, "Oversampling Quality", (float) factor, 0.0f, 4.0f);
            setPlain (*instance, "Oversampling Phase", (float) phase, 0.0f, 1.0f);
            activate (*instance, sampleRate, 512);
            const int reported = instance->getLatencySamples();

            const auto signal = noise (0.1f, 1);
            long long position = 0;
            std::array<double, 3> delays {};
            for (int mode = 0; mode < 3; ++mode)
            {
                SCOPED_TRACE (testing::Message() << "phase " << phase << ", factor index " << factor << ", mode " << (mode == 0 ? "none" : (mode == 1 ? "solo" : "grid")));
                setPlain (*instance, "GROUP Solo Index", mode == 1 ? 0.0f : -1.0f, -1.0f, 3.0f);
                setPlain (*instance, "GRID Enabled", mode == 2 ? 1.0f : 0.0f, 0.0f, 1.0f);
                // The switch's fade out and in lie within this stretch; the next one is the new mode alone.
                const auto throughTheSwitch = measure (*instance, signal, position, 9600);
                position += 9600;
                EXPECT_NEAR (throughTheSwitch.samples, reported, phase == 0 ? 0.05 : 2.0);

                const auto measured = measure (*instance, signal, position, 24000);
                position += 24000;
                EXPECT_EQ (instance->getLatencySamples(), reported);
                EXPECT_GT (measured.peakCorrelation, 0.3);
                EXPECT_NEAR (measured.samples, reported, phase == 0 ? 0.05 : 2.0);
                delays[(size_t) mode] = measured.samples;
            }
            EXPECT_NEAR (delays[1], delays[0], 0.05) << "phase " << phase << ", factor index " << factor;
            EXPECT_NEAR (delays[2], delays[0], 0.05) << "phase " << phase << ", factor index " << factor;
            instance->releaseResources();
        }
    }
}

// With linear phase the dry and wet shares line up to the sample: the half-dry output nulls
// against the input delayed by the report at high frequencies, where a wet share a fraction of a
// sample late leaves a comb (-24 dB at 8 kHz for an eighth of a sample).
TEST_F (Vst3Host, HalfDryMixesGiveOneAlignedCopy)
{
    constexpr double sampleRate = 48000.0;
    for (int phase : { 0, 1 })
    {
        for (int factor : { 1, 2, 3, 4 })
        {
            SCOPED_TRACE (testing::Message() << "phase " << phase << ", factor index " << factor);
            auto instance = load (sampleRate, 512);
            ASSERT_NE (instance, nullptr);
            setPlain (*instance, "Oversampling Quality", (float) factor, 0.0f, 4.0f);
            setPlain (*instance, "Oversampling Phase", (float) phase, 0.0f, 1.0f);
            setPlain (*instance, "MASTER MIX", 0.5f, 0.0f, 1.0f);
            setPlain (*instance, "GROUP 1 Mix", 0.5f, 0.0f, 1.0f);
            activate (*instance, sampleRate, 512);

            const auto signal = noise (0.1f, 2);
            render (*instance, signal, 4800);
            const auto measured = measure (*instance, signal, 4800, 24000);
            EXPECT_NEAR (measured.samples, instance->getLatencySamples(), phase == 0 ? 0.05 : 2.0);
            EXPECT_LT (measured.strongestOtherPeak, 0.3 * measured.peakCorrelation);
            if (phase == 0)
                for (const double toneHz : { 8000.0, 16000.0 })
                    EXPECT_LT (nullAgainstDelayedInputDb (*instance, toneHz, sampleRate), -40.0) << toneHz << " Hz";
            instance->releaseResources();
        }
    }
}

TEST_F (Vst3Host, ANoteFromTheHostReachesANoteModulator)
{
    // A note gate drives the input gain over its whole range: -12 dB without a note, +12 dB with one.
    juce::NamedValueSet gate;
    gate.set ("OutputMode", 2);
    const auto hostBlock = Vst3Bundle::hostStateHolding (stateWithModulator (4, gate, "inputGain", 1.0));

    auto instance = load (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    instance->setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());
    activate (*instance, 48000.0, 512);

    const Signal tone = [] (int, long long i)
    { return 0.05f * (float) std::sin (0.1 * (double) i); };
    const auto withoutNote = render (*instance, tone, 9600);
    const auto withNote = render (*instance, tone, 9600, 512, 9600, true);

    const float riseDb = juce::Decibels::gainToDecibels (rmsOf (withNote, 0, 4800) / rmsOf (withoutNote, 0, 4800));
    EXPECT_NEAR (riseDb, 24.0f, 1.0f);
    instance->releaseResources();
}

TEST_F (Vst3Host, TheSidechainBusDrivesAnEnvelopeFollower)
{
    // The follower listens to the sidechain and raises the input gain with its level.
    juce::NamedValueSet sidechain;
    sidechain.set ("Source", 0);
    const auto hostBlock = Vst3Bundle::hostStateHolding (stateWithModulator (2, sidechain, "inputGain", 1.0));

    auto instance = load (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    instance->setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());
    activate (*instance, 48000.0, 512);
    const int mainInputs = instance->getMainBusNumInputChannels();
    ASSERT_EQ (instance->getTotalNumInputChannels(), mainInputs + 2) << "the sidechain bus is active";

    auto signalWithSidechain = [mainInputs] (float sidechainLevel) -> Signal
    {
        return [mainInputs, sidechainLevel] (int channel, long long i)
        {
            const float tone = (float) std::sin (0.1 * (double) i);
            return channel < mainInputs ? 0.05f * tone : sidechainLevel * tone;
        };
    };

    const auto quiet = render (*instance, signalWithSidechain (0.0f), 9600);
    const auto loud = render (*instance, signalWithSidechain (0.9f), 9600, 512, 9600);
    const float riseDb = juce::Decibels::gainToDecibels (rmsOf (loud, 0, 4800) / rmsOf (quiet, 0, 4800));
    EXPECT_GT (riseDb, 4.0f);
    instance->releaseResources();
}

TEST_F (Vst3Host, AMonoMainInputComesOutOnTheFirstChannelAloneAndOnTime)
{
    auto instance = load (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    auto layout = instance->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (instance->setBusesLayout (layout));
    setPlain (*instance, "Oversampling Quality", 2.0f, 0.0f, 4.0f);
    activate (*instance, 48000.0, 512);
    ASSERT_EQ (instance->getMainBusNumInputChannels(), 1);

    // The main input plays noise; the sidechain, which follows it in the buffer, a loud tone that
    // must not leak into the unused second output.
    const auto main = noise (0.1f, 3);
    const Signal signal = [main] (int channel, long long i)
    { return channel == 0 ? main (0, i) : 0.8f * (float) std::sin (0.2 * (double) i); };

    const auto measured = measure (*instance, signal, 0, 24000);
    EXPECT_NEAR (measured.samples, instance->getLatencySamples(), 0.05);
    EXPECT_GT (measured.peakCorrelation, 0.5);

    const auto output = render (*instance, signal, 4800, 512, 24000);
    EXPECT_GT (output.getMagnitude (0, 0, 4800), 0.05f);
    EXPECT_EQ (output.getMagnitude (1, 0, 4800), 0.0f);
    instance->releaseResources();
}

// The host opens the editor, resizes it within its layout's aspect and closes it, ten times,
// while its audio thread keeps processing. The plug-in's saved state tells the size the editor
// itself took.
TEST_F (Vst3Host, OpensResizesAndClosesTheEditorTenTimesWhileAudioRuns)
{
    auto instance = load (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());
    activate (*instance, 48000.0, 512);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audioThread ([&]
                             {
                                 const int channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
                                 juce::AudioBuffer<float> buffer (channels, 512);
                                 juce::MidiBuffer midi;
                                 long long index = 0;
                                 while (running.load())
                                 {
                                     for (int c = 0; c < channels; ++c)
                                         for (int i = 0; i < 512; ++i)
                                             buffer.setSample (c, i, 0.3f * (float) std::sin (0.05 * (double) (index + i)));
                                     index += 512;
                                     instance->processBlock (buffer, midi);
                                     ++blocks;
                                     std::this_thread::sleep_for (std::chrono::milliseconds (2));
                                 } });

    const auto savedEditorSize = [&instance]
    {
        // The processor's own block is the component state inside the host's wrapper.
        juce::MemoryBlock hostBlock, state;
        instance->getStateInformation (hostBlock);
        const auto hostState = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
        auto* component = hostState != nullptr ? hostState->getChildByName ("IComponent") : nullptr;
        if (component == nullptr || ! state.fromBase64Encoding (component->getAllSubText()))
            return juce::Point<int>();
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        return xml == nullptr ? juce::Point<int>() : juce::Point<int> (xml->getIntAttribute ("editorWidth"), xml->getIntAttribute ("editorHeight"));
    };

    // The test display is 1600 x 1200: a first open picks the wide layout at its full size.
    juce::Point<int> expectedOpenSize { 1600, 800 };
    for (int open = 0; open < 10; ++open)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "open " << open;
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        runMessageLoop (100);
        EXPECT_EQ (juce::Point<int> (editor->getWidth(), editor->getHeight()), expectedOpenSize) << "open " << open;
        EXPECT_EQ (savedEditorSize(), expectedOpenSize) << "open " << open;

        const juce::Point<int> resized = open % 2 == 0 ? juce::Point<int> (1200, 600) : juce::Point<int> (1000, 500);
        editor->setSize (resized.x, resized.y);
        runMessageLoop (100);
        EXPECT_EQ (savedEditorSize(), resized) << "open " << open;
        expectedOpenSize = resized;

        // JUCE's hosting window answers X configure events with an async call that holds a raw
        // pointer to itself: the events of hiding are let through before the window goes.
        editor->setVisible (false);
        editor->removeFromDesktop();
        runMessageLoop (100);
        runMessageLoop (50);
        editor.reset();
        runMessageLoop (20);
    }

    running.store (false);
    audioThread.join();
    EXPECT_GT (blocks.load(), 10);
    instance->releaseResources();
}
