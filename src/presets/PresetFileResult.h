#pragma once

#include <juce_core/juce_core.h>

/**
    The outcome of a preset file operation, with the alert a caller shows the user on failure
    (always with the warning icon and an "OK" button). A success can still carry a warning the
    caller shows the same way: it did what was asked, but not all of it. The texts are the
    system's own and are shown word for word.
*/
struct PresetFileResult
{
    bool succeeded = false;
    juce::String failureTitle;
    juce::String failureMessage;
    juce::File file; // the file written, read, renamed to or deleted
    juce::String warningTitle;
    juce::String warningMessage;

    bool hasWarning() const noexcept { return warningTitle.isNotEmpty(); }

    static PresetFileResult success (const juce::File& file) { return { true, {}, {}, file, {}, {} }; }

    static PresetFileResult failure (const juce::String& title, const juce::String& message, const juce::File& file = {})
    {
        return { false, title, message, file, {}, {} };
    }

    static PresetFileResult emptySaveName() { return failure ("Invalid Preset Name", "Please enter a valid preset name."); }
    static PresetFileResult emptyRenameName() { return failure ("Invalid Name", "Preset name cannot be empty."); }
    static PresetFileResult invalidName() { return failure ("Invalid Name", "Preset name contains invalid characters."); }
    static PresetFileResult nameTaken (const juce::File& target) { return failure ("File Exists", "A preset with that name already exists.", target); }
    static PresetFileResult renameFailed (const juce::File& source) { return failure ("Rename Failed", "Could not rename preset file.", source); }

    /** An update saved under its new name, but the file of the old name could not be deleted. */
    static PresetFileResult oldFileKept (const juce::File& written, const juce::File& old)
    {
        auto result = success (written);
        result.warningTitle = "Delete Failed";
        result.warningMessage = "Saved as " + written.getFileName() + ", but could not delete the old preset file: " + old.getFileName();
        return result;
    }

    static PresetFileResult deleteFailed (const juce::File& target)
    {
        return failure ("Delete Failed", "Could not delete preset file: " + target.getFileName(), target);
    }

    static PresetFileResult groupSaveFailed (const juce::File& target)
    {
        return failure ("Save Failed", "Could not save GROUP preset to:\n" + target.getFullPathName(), target);
    }

    static PresetFileResult gridSaveFailed (const juce::File& target)
    {
        return failure ("Save Failed", "Could not save GRID preset to:\n" + target.getFullPathName(), target);
    }

    /** The preset an update was opened on is no longer there, so nothing is written. */
    static PresetFileResult updateTargetMissing (const juce::File& existing)
    {
        return failure ("Update Failed", "The preset file to update no longer exists:\n" + existing.getFullPathName() + "\n\nCancel, then Save to keep these settings as a new preset.", existing);
    }

    static PresetFileResult missingFile (const juce::File& source)
    {
        return failure ("Load Failed", "File does not exist:\n" + source.getFullPathName(), source);
    }

    static PresetFileResult unreadableFile (const juce::File& source)
    {
        return failure ("Load Failed", "Could not read preset file:\n" + source.getFullPathName(), source);
    }
};
