#include "fuzz/FuzzChecks.h"
#include "modulation/ModulationStateFormat.h"
#include "presets/PresetInputLimits.h"

// The "Modulators" loader with any tree: the input is the XML text of the tree that holds the
// "Modulators" child (a saved state or a grid preset's modulation tree). Text that the readers in
// front of the loader refuse (larger than a preset file, not UTF-8, nested too deep) is skipped. After the load the set-up
// is saved again and evaluated.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzChecks::sharedProcessor();
    const auto* bytes = reinterpret_cast<const char*> (data);
    if (size > (size_t) PresetInputLimits::maxFileBytes || ! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return 0;
    const auto text = juce::String::fromUTF8 (bytes, (int) size);
    if (! PresetInputLimits::isAcceptableXml (text))
        return 0;

    const auto xml = juce::parseXML (text);
    const auto parent = xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree ("Parameters");
    ModulationStateFormat::load (processor.modulationMatrix, parent);

    juce::ValueTree saved ("Parameters");
    ModulationStateFormat::save (processor.modulationMatrix, saved);
    FuzzChecks::evaluateModulation (processor);
    return 0;
}
