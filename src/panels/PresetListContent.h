#pragma once

#include "panels/SimplePresetTabs.h"
#include "presets/PresetFileResult.h"

/** The left column of the preset browser: Save, Update and the search box above the list of grid
    preset files. A click shows a preset's metadata, a double click loads it, a right click offers
    deletion, F2 renames. Dialogs and menus are asynchronous and may outlive the column: their
    callbacks hold safe pointers and capture the file they act on. Message thread only. */
class SimplePresetTabs::PresetListContent : public juce::Component
{
public:
    /** A text editor that draws its own well and a placeholder while empty. */
    class SearchTextEditor : public juce::TextEditor
    {
    public:
        void paint (juce::Graphics&) override;

        juce::String placeholderText;
        juce::Colour placeholderColour;
    };

    class PresetListModel : public juce::ListBoxModel
    {
    public:
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent&) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;

        std::function<void (int row)> onRowClicked, onRowDoubleClicked;
        /** The file the right click was on, once the deletion is confirmed. */
        std::function<void (const juce::String& path)> onDeleteRequested;
        juce::StringArray files;
        float scale = 1.0f;
        juce::LookAndFeel* popupLookAndFeel = nullptr;
        juce::Colour accentColour { 0xff06a8f8 };
        /** Lets the confirm menu's callback tell whether the list still exists. */
        juce::Component::SafePointer<juce::Component> listBox;
    };

    PresetListContent (SimplePresetTabs& owner, PresetType type);
    ~PresetListContent() override;

    /** Shows the entries of the full list whose display name holds the search text. */
    void filterPresets();
    /** Moves the highlight only; with none, either way picks row 0. */
    void moveSelection (int delta);
    /** Highlights the first shown row of that display name. */
    void selectPresetByName (const juce::String& name);
    void selectRow (int row);
    void loadRow (int row);
    void beginUpdateSelectedPreset();
    void updateButtonStates();
    /** Deletes the highlighted row's file at once. */
    void deleteSelectedPreset();
    void renameSelectedPreset();
    /** Deletes a file the user confirmed in the row menu. */
    void deletePresetFile (const juce::String& path);
    void setScale (float newScale);
    void setAccentColor (juce::Colour colour);

    /** Sets both lists from the preset manager's list; the browser's refresh calls it. */
    void setPresetFiles (const juce::StringArray& files);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    juce::ListBox& getListBox() { return presetListBox; }
    SearchTextEditor& getSearchBox() { return *searchBox; }
    juce::TextButton& getSaveButton() { return *saveButton; }
    juce::TextButton& getUpdateButton() { return *updateButton; }
    PresetListModel& getModel() { return listModel; }
    const juce::StringArray& getAllPresetFiles() const { return allPresetFiles; }
    const juce::StringArray& getShownPresetFiles() const { return shownPresetFiles; }
    const juce::String& getSelectedPresetFile() const { return selectedPresetFile; }

    /** The text drawn over an empty list, or empty while rows are shown. */
    juce::String getEmptyListMessage() const;

private:
    /** Renames after the dialog closed with Rename; does nothing when the column has gone. */
    static void finishRename (juce::Component::SafePointer<PresetListContent> column, const juce::File& file, const juce::String& typedName);
    void showFailure (const PresetFileResult& result);
    bool isShownRow (int row) const { return juce::isPositiveAndBelow (row, shownPresetFiles.size()); }

    SimplePresetTabs& owner;
    PresetType presetType;
    juce::ListBox presetListBox;
    juce::StringArray allPresetFiles;
    juce::StringArray shownPresetFiles;
    float scale = 1.0f;
    juce::Colour accentColour { 0xff06a8f8 };
    std::unique_ptr<SearchTextEditor> searchBox;
    std::unique_ptr<juce::TextButton> saveButton, updateButton;
    juce::String selectedPresetFile;
    PresetListModel listModel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListContent)
};
