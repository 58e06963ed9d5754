#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Finds and loads the built VST3 bundle the way a VST3 host does, through JUCE's own VST3 hosting.
// A program using it defines NUVEX_VST3_BINARY_DIR, the folder of the bundle's binary.
namespace Vst3Bundle
{
inline juce::File file()
{
    // The binary sits in Nuvex.vst3/Contents/<architecture>/.
    return juce::File (NUVEX_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
}

// Every plug-in the bundle declares (one is expected).
inline juce::OwnedArray<juce::PluginDescription> findTypes (juce::VST3PluginFormat& format)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, file().getFullPathName());
    return found;
}

inline std::unique_ptr<juce::AudioPluginInstance> load (juce::VST3PluginFormat& format,
                                                        const juce::PluginDescription& description,
                                                        double sampleRate,
                                                        int blockSize,
                                                        juce::String& error)
{
    return format.createInstanceFromDescription (description, sampleRate, blockSize, error);
}
// The block a VST3 host keeps for a plug-in whose processor saved `processorState`: JUCE's
// hosting wraps the component state in its own element.
inline juce::MemoryBlock hostStateHolding (const juce::ValueTree& processorState)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*processorState.createXml(), block);
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
    juce::MemoryBlock hostBlock;
    juce::AudioProcessor::copyXmlToBinary (hostState, hostBlock);
    return hostBlock;
}
} // namespace Vst3Bundle
