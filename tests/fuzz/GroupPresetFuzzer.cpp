#include "fuzz/FuzzChecks.h"
#include "presets/PresetInputLimits.h"

// A group preset file with any content, read the way the preset browser reads it. JSON that the
// input limits measure as well-formed and within bounds must be JSON the parser accepts. A loaded
// record is applied to a group, and written, read back and written again to the same text.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzChecks::sharedProcessor();
    // One file for the whole run, removed when the run ends.
    static const juce::TemporaryFile input (PresetManager::groupPresetExtension);
    const auto& file = input.getFile();

    if (! file.replaceWithData (data, size))
        return 0;

    juce::String inputText;
    if (PresetInputLimits::readText (file, inputText))
        FuzzChecks::expectParserAgrees (inputText);

    GroupPreset preset;
    PresetManager::readGroupPreset (file, preset);
    if (preset.name.isEmpty())
        return 0;

    PresetManager::applyGroupPreset (processor.parameters, (int) (size % 4), preset, false);
    const auto text = PresetManager::toPresetText (PresetManager::groupPresetToJson (preset));
    const auto again = PresetManager::groupPresetFromJson (PresetInputLimits::parseJson (text));
    FuzzChecks::expectSameText (text, PresetManager::toPresetText (PresetManager::groupPresetToJson (again)), "a group preset does not survive its own round trip");
    return 0;
}
