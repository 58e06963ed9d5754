#include "fuzz/FuzzChecks.h"
#include "presets/PresetInputLimits.h"

// A grid preset file with any content, read the way the preset browser reads it, with the same
// agreement of the JSON limits and the parser as for group presets. A loaded record
// is applied with its modulation state, which is then evaluated, and written, read back and
// written again to the same text.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzChecks::sharedProcessor();
    // One file for the whole run, removed when the run ends.
    static const juce::TemporaryFile input (PresetManager::gridPresetExtension);
    const auto& file = input.getFile();

    if (! file.replaceWithData (data, size))
        return 0;

    juce::String inputText;
    if (PresetInputLimits::readText (file, inputText))
        FuzzChecks::expectParserAgrees (inputText);

    GridPreset preset;
    PresetManager::readGridPreset (file, preset);
    if (preset.name.isEmpty())
        return 0;

    PresetManager::applyGridPreset (processor.parameters, preset, &processor.modulationMatrix);
    FuzzChecks::evaluateModulation (processor);

    const auto text = PresetManager::toPresetText (PresetManager::gridPresetToJson (preset));
    const auto again = PresetManager::gridPresetFromJson (PresetInputLimits::parseJson (text));
    FuzzChecks::expectSameText (text, PresetManager::toPresetText (PresetManager::gridPresetToJson (again)), "a grid preset does not survive its own round trip");
    return 0;
}
