#include "fuzz/FuzzChecks.h"

// A grid preset file with any content, read the way the preset browser reads it. A loaded record
// is applied with its modulation state, which is then evaluated, and written out and read back.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzChecks::sharedProcessor();
    // One file for the whole run, removed when the run ends.
    static const juce::TemporaryFile input (PresetManager::gridPresetExtension);
    const auto& file = input.getFile();

    if (! file.replaceWithData (data, size))
        return 0;

    GridPreset preset;
    PresetManager::readGridPreset (file, preset);
    if (preset.name.isEmpty())
        return 0;

    PresetManager::applyGridPreset (processor.parameters, preset, &processor.modulationMatrix);
    FuzzChecks::evaluateModulation (processor);

    const auto text = PresetManager::toPresetText (PresetManager::gridPresetToJson (preset));
    const auto again = PresetManager::gridPresetFromJson (juce::JSON::parse (text));
    if (again.name != preset.name)
        FuzzChecks::fail ("a grid preset does not survive its own round trip");
    return 0;
}
