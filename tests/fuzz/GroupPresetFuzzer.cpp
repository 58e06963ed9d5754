#include "fuzz/FuzzChecks.h"

// A group preset file with any content, read the way the preset browser reads it. A loaded record
// is applied to a group and written out and read back again.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzChecks::sharedProcessor();
    // One file for the whole run, removed when the run ends.
    static const juce::TemporaryFile input (PresetManager::groupPresetExtension);
    const auto& file = input.getFile();

    if (! file.replaceWithData (data, size))
        return 0;

    GroupPreset preset;
    PresetManager::readGroupPreset (file, preset);
    if (preset.name.isEmpty())
        return 0;

    PresetManager::applyGroupPreset (processor.parameters, (int) (size % 4), preset, false);
    const auto text = PresetManager::toPresetText (PresetManager::groupPresetToJson (preset));
    const auto again = PresetManager::groupPresetFromJson (juce::JSON::parse (text));
    if (again.name != preset.name)
        FuzzChecks::fail ("a group preset does not survive its own round trip");
    return 0;
}
