// The group page's save and load commands for group preset files.

#include "panels/GroupPanel.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/Alerts.h"

namespace Nuvex
{
namespace
{
    // Groups are shown to the user counted from 1, so index 0 reads "1".
    juce::String groupNumber (int groupIndex) { return juce::String (groupIndex + 1); }

    // The default replace question: the result is 1 only for the first button, OK, so Cancel or
    // any other dismissal answers false.
    void askWithAlert (const juce::String& title, const juce::String& message, std::function<void (bool)> answer)
    {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                          .withTitle (title)
                                          .withMessage (message)
                                          .withButton ("OK")
                                          .withButton ("Cancel"),
                                      [answer = std::move (answer)] (int result)
                                      { answer (result == 1); });
    }
} // namespace

void GroupPanel::saveGroupPreset()
{
    const auto folder = PresetManager::getPresetFolder();
    // The lambda holds a copy of the shared pointer, which keeps the chooser alive after this
    // function returns and until its callback has run.
    auto chooser = std::make_shared<juce::FileChooser> ("Save GROUP " + groupNumber (groupIndex) + " Preset", folder, "*.nuvexgroup", true);
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                          [page = juce::Component::SafePointer<GroupPanel> (this), chooser] (const juce::FileChooser& dialog)
                          { finishSave (page, dialog.getResult()); });
}

void GroupPanel::loadGroupPreset()
{
    const auto presetFolder = PresetManager::getPresetFolder();
    // Loading starts one level above the preset folder; with no preset folder it falls back to a
    // default File.
    const auto documents = presetFolder == juce::File() ? juce::File() : presetFolder.getParentDirectory();
    auto chooser = std::make_shared<juce::FileChooser> ("Load GROUP Preset", documents, "*.nuvexgroup", true);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [page = juce::Component::SafePointer<GroupPanel> (this), chooser] (const juce::FileChooser& dialog)
                          { finishLoad (page, dialog.getResult()); });
}

void GroupPanel::finishSave (juce::Component::SafePointer<GroupPanel> page, const juce::File& chosen)
{
    // The page may have closed while the dialog was open, and an empty file means the dialog was
    // cancelled.
    if (page == nullptr || page->processor == nullptr || chosen == juce::File())
        return;

    // The group preset extension is added when missing, so a name typed as "Warm" is written as
    // "Warm" plus that extension.
    const auto file = chosen.hasFileExtension (PresetManager::groupPresetExtension)
                          ? chosen
                          : chosen.withFileExtension (PresetManager::groupPresetExtension);

    // The dialog only vouched for the file the user picked; a different one it would replace is asked about.
    if (file != chosen && file.exists())
    {
        // A test-supplied question is used when set; otherwise an OK/Cancel alert asks.
        const auto ask = page->askToReplace ? page->askToReplace : ReplaceQuestion (askWithAlert);
        ask ("Replace Preset?",
             "A preset named \"" + file.getFileName() + "\" already exists in:\n" + file.getParentDirectory().getFullPathName() + "\nReplace it?",
             [page, file] (bool replace)
             {
                 // The answer comes later, so the page is checked again before writing.
                 if (replace && page != nullptr)
                     page->writeGroupPreset (file);
             });
        // Writing now waits for the answer and must not also happen below.
        return;
    }

    page->writeGroupPreset (file);
}

void GroupPanel::writeGroupPreset (const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    // The folder is created when it does not exist yet, so saving into a new folder does not fail
    // for that reason.
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        folder.createDirectory();

    // Captures the group's current parameter values, then stamps name, author and date; the name
    // is the file name without its extension.
    auto preset = PresetManager::captureGroupPreset (processor->parameters, groupIndex);
    preset.name = file.getFileNameWithoutExtension();
    preset.author = "User";
    // The date reads as day, short month name and four-digit year.
    preset.date = juce::Time::getCurrentTime().formatted ("%d %b %Y");

    // A failed write is reported with a warning; success shows nothing.
    if (! processor->presetManager.saveGroupPreset (preset, file))
    {
        const auto failure = PresetFileResult::groupSaveFailed (file);
        Alerts::showWarning (failure.failureTitle, failure.failureMessage);
    }
}

void GroupPanel::finishLoad (juce::Component::SafePointer<GroupPanel> page, const juce::File& chosen)
{
    if (page == nullptr || page->processor == nullptr || chosen == juce::File())
        return;

    GroupPreset preset;
    // A file that cannot be read leaves the parameters unchanged and only shows the reader's
    // failure text.
    const auto result = PresetManager::readGroupPreset (chosen, preset);
    if (! result.succeeded)
    {
        Alerts::showWarning (result.failureTitle, result.failureMessage);
        return;
    }

    PresetManager::applyGroupPreset (page->processor->parameters, page->groupIndex, preset, true);
    // The confirmation names the preset stored in the file, not the file name.
    Alerts::show (juce::MessageBoxIconType::InfoIcon, "GROUP Preset Loaded", "Loaded preset '" + preset.name + "' to GROUP " + groupNumber (page->groupIndex));
}
} // namespace Nuvex
