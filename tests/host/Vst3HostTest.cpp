#include "host/Vst3Bundle.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

// Loads the built bundle the way a VST3 host does, through JUCE's own VST3 hosting.
namespace
{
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
