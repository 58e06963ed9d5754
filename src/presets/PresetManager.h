#pragma once

#include "presets/GridPreset.h"
#include "presets/GroupPreset.h"
#include "presets/PresetFileResult.h"
#include "presets/PresetNames.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ModulationMatrix;

/**
    The preset store of the processor: moves values between the parameter store and the two preset
    records, converts the records to and from their JSON files, knows the preset folders and keeps
    cached lists of the preset files in them.

    Message thread only; it takes no lock. The capture, apply and conversion operations use no
    state of the manager and are static.
*/
class PresetManager
{
public:
    static constexpr const char* groupPresetExtension = ".nuvexgroup";
    static constexpr const char* gridPresetExtension = ".nuvexgrid";

    PresetManager() = default;

    //==============================================================================
    // Records and the parameter store.

    /** "group" + (groupIndex + 1) + suffix with its first character upper-cased. */
    static juce::String makeGroupParameterId (int groupIndex, const juce::String& suffix);

    /** The group's current values, named "Untitled" and dated today. */
    static GroupPreset captureGroupPreset (juce::AudioProcessorValueTreeState& store, int groupIndex);

    /** Writes the group's fourteen parameters as a user's edit would; values beyond a parameter's
        range land on its nearest end, values that are not finite are skipped. */
    static void applyGroupPreset (juce::AudioProcessorValueTreeState& store, int groupIndex, const GroupPreset& preset, bool notifyHost);

    /** All grid parameters and, with a matrix, its modulation state. */
    static GridPreset captureGridPreset (juce::AudioProcessorValueTreeState& store, ModulationMatrix* matrix);

    /** Writes all grid parameters and, with a matrix, replaces its modulation state (clearing it
        when the record has none); then tells the host once that parameter information changed. */
    static void applyGridPreset (juce::AudioProcessorValueTreeState& store, const GridPreset& preset, ModulationMatrix* matrix);

    //==============================================================================
    // The JSON forms of the records.

    static juce::var groupPresetToJson (const GroupPreset& preset);
    static GroupPreset groupPresetFromJson (const juce::var& json);
    static juce::var gridPresetToJson (const GridPreset& preset);
    static GridPreset gridPresetFromJson (const juce::var& json);

    /** The one-line text a preset file holds. */
    static juce::String toPresetText (const juce::var& json);

    //==============================================================================
    // Folders and cached lists.

    /** "Nuvex" in the user's documents folder, created when missing (the outcome of the creation
        shows in the file operations). The empty file when the platform has no documents folder. */
    static juce::File getPresetFolder();

    /** Where getPresetFolder is, without making it (for showing it). */
    static juce::File presetFolderLocation();

    /** Full paths of the preset files of the factory folder (searched recursively) and of the
        preset folder's top level, in display-name order. Rebuilt only after an invalidation. */
    juce::StringArray getGroupPresetFiles();
    juce::StringArray getGridPresetFiles();

    void invalidateFileLists() noexcept;

    /** Goes up with every invalidation: a holder of a list taken earlier compares it to know
        that the files may have changed since. */
    std::uint64_t getFileListGeneration() const noexcept { return fileListGeneration; }

    //==============================================================================
    // Files. A save replaces the target whole or not at all, neither adds an extension nor makes
    // folders, and on success marks both lists stale. A load gives the default record (empty
    // name) for anything it cannot read.

    bool saveGroupPreset (const GroupPreset& preset, const juce::File& file);
    static GroupPreset loadGroupPreset (const juce::File& file);
    bool saveGridPreset (const GridPreset& preset, const juce::File& file);
    static GridPreset loadGridPreset (const juce::File& file);

    /** The same loads with their outcome: on failure the record is the default one, never a
        partly read file. */
    static PresetFileResult readGroupPreset (const juce::File& file, GroupPreset& preset);
    static PresetFileResult readGridPreset (const juce::File& file, GridPreset& preset);

    //==============================================================================
    // Operations on names a user typed. Each checks the trimmed name, keeps the file inside its
    // folder, never replaces another preset, and on success marks both lists stale.

    /** A new grid preset named after the record, in the preset folder, storing the trimmed name
        that names its file. An existing file of that name is replaced. */
    PresetFileResult saveNewGridPreset (const GridPreset& preset);

    /** Rewrites a listed grid preset from the record, in the same folder, storing the trimmed
        name. When the record's name names another file, that file is written and the old one
        deleted; an existing preset of the new name is never replaced. When the old file cannot be
        deleted the result is a success with a warning that says so. */
    PresetFileResult updateGridPreset (const juce::File& existingFile, const GridPreset& preset);

    /** Renames a preset file within its folder, keeping its extension, and sets the "name" inside
        it to the new name. */
    PresetFileResult renamePresetFile (const juce::File& file, const juce::String& newName);

    PresetFileResult deletePresetFile (const juce::File& file);

private:
    juce::StringArray scanPresetFiles (const juce::String& extension) const;
    bool writePresetText (const juce::String& text, const juce::File& file);

    juce::StringArray groupFiles;
    juce::StringArray gridFiles;
    bool groupFilesValid = false;
    bool gridFilesValid = false;
    std::uint64_t fileListGeneration = 0;
};
