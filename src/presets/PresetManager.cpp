// Preset folders, the cached file lists and the file operations.

#include "presets/PresetManager.h"

#include "presets/PresetInputLimits.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr const char* presetFolderName = "Nuvex";
constexpr const char* factoryFolderName = "Factory";

void sortByDisplayName (juce::StringArray& paths)
{
    std::stable_sort (paths.begin(), paths.end(), [] (const juce::String& a, const juce::String& b)
                      { return comparePresetFileNames (a, b) < 0; });
}

// Hidden files are not presets: among them the temporary files a save writes beside its target,
// which a crash can leave behind.
constexpr int presetFilesOnly = juce::File::findFiles | juce::File::ignoreHiddenFiles;

void appendPaths (juce::StringArray& paths, const juce::Array<juce::File>& files)
{
    // Windows hides by attribute, so a leading dot is checked as well
    for (const auto& file : files)
        if (! file.getFileName().startsWithChar ('.'))
            paths.add (file.getFullPathName());
}

// Moves the written temporary file over the target in one step where the platform allows, so a
// failed save leaves the old file whole.
bool replaceWithTemporary (const juce::File& temporary, const juce::File& target)
{
#if JUCE_WINDOWS
    return temporary.replaceFileIn (target);
#else
    return std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
#endif
}

// A loaded record counts only when it has a name: every caller takes an empty name as nothing
// loaded.
template <typename Record, typename Reader>
PresetFileResult readRecord (const juce::File& file, Record& preset, Reader reader)
{
    preset = Record();

    if (file == juce::File() || ! file.existsAsFile())
        return PresetFileResult::missingFile (file);

    juce::String text;

    if (! PresetInputLimits::readText (file, text))
        return PresetFileResult::unreadableFile (file);

    auto loaded = reader (PresetInputLimits::parseJson (text));

    if (loaded.name.isEmpty())
        return PresetFileResult::unreadableFile (file);

    preset = std::move (loaded);
    return PresetFileResult::success (file);
}

// The record as it is stored: under the trimmed name that also names its file.
GridPreset withName (const GridPreset& preset, const juce::String& name)
{
    auto stored = preset;
    stored.name = name;
    return stored;
}

PresetFileResult nameProblemForSave (PresetNames::Problem problem)
{
    return problem == PresetNames::Problem::empty ? PresetFileResult::emptySaveName() : PresetFileResult::invalidName();
}
} // namespace

//==============================================================================
juce::File PresetManager::presetFolderLocation()
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    if (documents == juce::File())
        return {};

    return documents.getChildFile (presetFolderName);
}

juce::File PresetManager::getPresetFolder()
{
    auto folder = presetFolderLocation();
    if (folder == juce::File())
        return {};

    // a failure shows later: the lists come back empty and saves into the folder fail
    if (! folder.exists())
        folder.createDirectory();

    return folder;
}

juce::StringArray PresetManager::getGroupPresetFiles()
{
    if (! groupFilesValid)
    {
        groupFiles = scanPresetFiles (groupPresetExtension);
        groupFilesValid = true;
    }

    return groupFiles;
}

juce::StringArray PresetManager::getGridPresetFiles()
{
    if (! gridFilesValid)
    {
        gridFiles = scanPresetFiles (gridPresetExtension);
        gridFilesValid = true;
    }

    return gridFiles;
}

void PresetManager::invalidateFileLists() noexcept
{
    groupFilesValid = false;
    gridFilesValid = false;
    ++fileListGeneration;
}

juce::StringArray PresetManager::scanPresetFiles (const juce::String& extension) const
{
    const auto pattern = "*" + extension;
    juce::StringArray paths;

    const auto userFolder = getPresetFolder();

    if (userFolder == juce::File())
        return paths;

    // Links inside the factory tree may point back up it; such loops are not followed.
    const auto factoryFolder = userFolder.getChildFile (factoryFolderName);

    if (factoryFolder.isDirectory())
        appendPaths (paths, factoryFolder.findChildFiles (presetFilesOnly, true, pattern, juce::File::FollowSymlinks::noCycles));

    if (userFolder.isDirectory())
        appendPaths (paths, userFolder.findChildFiles (presetFilesOnly, false, pattern, juce::File::FollowSymlinks::noCycles));

    if (paths.size() > 1)
        sortByDisplayName (paths);

    return paths;
}

//==============================================================================
bool PresetManager::writePresetText (const juce::String& text, const juce::File& file)
{
    // an empty folder in the target's place would otherwise be replaced by the file
    if (file == juce::File() || file.isDirectory())
        return false;

    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream stream (temporary.getFile());

        // One line, UTF-8 without byte-order mark or final line break; a fresh temporary file,
        // so nothing is appended to old content.
        if (! stream.openedOk() || ! stream.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return false;

        stream.flush();

        if (stream.getStatus().failed())
            return false;
    }

    // A short write (a full disk, a file size limit) is not an error to the stream: only the size
    // of the closed file shows it, and a cut preset must not replace a whole one.
    if (temporary.getFile().getSize() != (juce::int64) text.getNumBytesAsUTF8())
        return false;

    if (! replaceWithTemporary (temporary.getFile(), file))
        return false;

    invalidateFileLists();
    return true;
}

bool PresetManager::saveGroupPreset (const GroupPreset& preset, const juce::File& file)
{
    return writePresetText (toPresetText (groupPresetToJson (preset)), file);
}

bool PresetManager::saveGridPreset (const GridPreset& preset, const juce::File& file)
{
    return writePresetText (toPresetText (gridPresetToJson (preset)), file);
}

PresetFileResult PresetManager::readGroupPreset (const juce::File& file, GroupPreset& preset)
{
    return readRecord (file, preset, [] (const juce::var& json)
                       { return groupPresetFromJson (json); });
}

PresetFileResult PresetManager::readGridPreset (const juce::File& file, GridPreset& preset)
{
    return readRecord (file, preset, [] (const juce::var& json)
                       { return gridPresetFromJson (json); });
}

GroupPreset PresetManager::loadGroupPreset (const juce::File& file)
{
    GroupPreset preset;
    readGroupPreset (file, preset);
    return preset;
}

GridPreset PresetManager::loadGridPreset (const juce::File& file)
{
    GridPreset preset;
    readGridPreset (file, preset);
    return preset;
}

//==============================================================================
PresetFileResult PresetManager::saveNewGridPreset (const GridPreset& preset)
{
    const auto name = preset.name.trim();

    if (const auto problem = PresetNames::check (name); problem != PresetNames::Problem::none)
        return nameProblemForSave (problem);

    const auto folder = getPresetFolder();
    const auto target = PresetNames::fileInFolder (folder, name, gridPresetExtension);

    if (target == juce::File())
        return PresetFileResult::gridSaveFailed (target);

    return saveGridPreset (withName (preset, name), target) ? PresetFileResult::success (target) : PresetFileResult::gridSaveFailed (target);
}

PresetFileResult PresetManager::updateGridPreset (const juce::File& existingFile, const GridPreset& preset)
{
    const auto name = preset.name.trim();

    if (const auto problem = PresetNames::check (name); problem != PresetNames::Problem::none)
        return nameProblemForSave (problem);

    const auto folder = existingFile.getParentDirectory();
    const auto target = PresetNames::fileInFolder (folder, name, gridPresetExtension);

    if (target == juce::File())
        return PresetFileResult::gridSaveFailed (existingFile);

    // Files are told apart as the file system tells them: on a case-sensitive one "Lead" and
    // "lead" are two presets, and updating one under the other's name must not replace it.
    const bool nameChanged = target != existingFile;

    if (nameChanged && target.exists())
        return PresetFileResult::nameTaken (target);

    if (! saveGridPreset (withName (preset, name), target))
        return PresetFileResult::gridSaveFailed (target);

    if (nameChanged && existingFile.existsAsFile() && ! existingFile.deleteFile())
        return PresetFileResult::oldFileKept (target, existingFile);

    return PresetFileResult::success (target);
}

PresetFileResult PresetManager::renamePresetFile (const juce::File& file, const juce::String& newName)
{
    const auto name = newName.trim();

    if (const auto problem = PresetNames::check (name); problem != PresetNames::Problem::none)
        return problem == PresetNames::Problem::empty ? PresetFileResult::emptyRenameName() : PresetFileResult::invalidName();

    if (! file.existsAsFile())
        return PresetFileResult::renameFailed (file);

    const auto target = PresetNames::fileInFolder (file.getParentDirectory(), name, file.getFileExtension());

    if (target == juce::File())
        return PresetFileResult::renameFailed (file);

    // Only the very same path is "no move"; another spelling that the file system takes for
    // another file must not be overwritten (moving deletes an existing target first).
    if (target.getFullPathName() != file.getFullPathName())
    {
        if (target.exists() && target != file)
            return PresetFileResult::nameTaken (target);

        if (! file.moveFileTo (target))
            return PresetFileResult::renameFailed (file);
    }

    // The name stored inside follows the file name. A file that holds no JSON object keeps its
    // content; one that cannot be rewritten goes back to its old name.
    juce::String text;

    if (PresetInputLimits::readText (target, text))
    {
        const auto json = PresetInputLimits::parseJson (text);

        if (auto* object = json.getDynamicObject())
        {
            object->setProperty ("name", name);

            if (! writePresetText (toPresetText (json), target))
            {
                if (target.getFullPathName() != file.getFullPathName())
                    target.moveFileTo (file);

                return PresetFileResult::renameFailed (file);
            }
        }
    }

    invalidateFileLists();
    return PresetFileResult::success (target);
}

PresetFileResult PresetManager::deletePresetFile (const juce::File& file)
{
    // only files: juce::File::deleteFile would also remove an empty folder
    if (! file.existsAsFile() || ! file.deleteFile())
        return PresetFileResult::deleteFailed (file);

    invalidateFileLists();
    return PresetFileResult::success (file);
}
