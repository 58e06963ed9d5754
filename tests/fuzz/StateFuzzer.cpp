#include "fuzz/FuzzChecks.h"

// setStateInformation with whatever a host's project might hold. An input that starts with '<' is
// taken as the XML text of a state and wrapped the way getStateInformation wraps it, so the seeds
// stay readable and most mutations reach the state reader; any other input is the block itself.
// Every parameter and the modulation set-up are replaced by each load, and the audio state is
// released after each run, so a run depends little on the ones before.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryBlock block;
    if (size > 0 && data[0] == '<')
    {
        constexpr juce::uint32 stateMagic = 0x21324356; // copyXmlToBinary's block header
        block.append (&stateMagic, sizeof (stateMagic));
        const auto textSize = (juce::uint32) size;
        block.append (&textSize, sizeof (textSize));
        block.append (data, size);
        block.append ("", 1);
    }
    else if (size > 0)
    {
        block.append (data, size);
    }

    auto& processor = FuzzChecks::sharedProcessor();
    processor.setStateInformation (block.getData(), (int) block.getSize());

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    FuzzChecks::evaluateModulation (processor);
    FuzzChecks::renderBlock (processor);
    processor.releaseResources();
    return 0;
}
