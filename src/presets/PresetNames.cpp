#include "presets/PresetNames.h"

namespace
{
// Characters that separate folders or are refused by some file system the presets travel to.
constexpr const char* forbiddenCharacters = "\\/:*?\"<>|";

// Device names that cannot be used as file names on Windows, with or without an extension.
bool isReservedDeviceName (const juce::String& name)
{
    const auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

    for (const char* device : { "CON", "PRN", "AUX", "NUL" })
        if (stem == device)
            return true;

    if (stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT")))
        return juce::CharacterFunctions::isDigit (stem[3]) && stem[3] != '0';

    return false;
}

bool hasControlCharacter (const juce::String& name)
{
    for (auto pointer = name.getCharPointer(); ! pointer.isEmpty();)
    {
        const auto character = pointer.getAndAdvance();

        if (character < 32 || character == 127)
            return true;
    }

    return false;
}
} // namespace

juce::String PresetNames::displayNameOf (const juce::String& fullPath)
{
    const auto separator = fullPath.lastIndexOfChar (juce::File::getSeparatorChar());
    const auto dot = fullPath.lastIndexOfChar ('.');

    if (dot > separator + 1)
        return fullPath.substring (separator + 1, dot);

    return fullPath.substring (separator + 1);
}

PresetNames::Problem PresetNames::check (const juce::String& name)
{
    if (name.isEmpty())
        return Problem::empty;

    if (name.containsAnyOf (forbiddenCharacters) || hasControlCharacter (name))
        return Problem::invalid;

    // "." and ".." name folders, and any name with a leading dot makes a hidden file, which is not
    // listed; a leading "~" names a home folder to juce::File; Windows drops trailing dots and
    // spaces, which would make two names one file. Dots inside a name are fine.
    if (name.startsWithChar ('.') || name.startsWithChar ('~') || name.endsWithChar ('.') || name.endsWithChar (' '))
        return Problem::invalid;

    return isReservedDeviceName (name) ? Problem::invalid : Problem::none;
}

juce::File PresetNames::fileInFolder (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    if (folder == juce::File() || check (name) != Problem::none)
        return {};

    const auto fileName = name + extension;
    const auto file = folder.getChildFile (fileName);

    // the check above should already guarantee this; a file outside the folder is never returned
    if (file.getParentDirectory() != folder || file.getFileName() != fileName)
        return {};

    return file;
}

int comparePresetFileNames (const juce::String& firstPath, const juce::String& secondPath)
{
    return PresetNames::displayNameOf (firstPath).compareIgnoreCase (PresetNames::displayNameOf (secondPath));
}
