#pragma once

#include "panels/SimplePresetTabs.h"
#include "presets/PresetFileResult.h"

/** The left column of the preset browser: Save, Update and the search box above the list of grid
    preset files. The list box's highlighted row is the one selection: the metadata column, Update,
    Return, F2, Delete and the row menu all act on its file, and every change of it shows that
    file's metadata. A click or Up and Down select, a double click or Return loads, a right click
    offers deletion, F2 renames. Dialogs and menus are asynchronous and may outlive the column:
    their callbacks hold safe pointers and capture the file they act on. Message thread only. */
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

    /** The list box leaves every key to the browser, so the list's keys do the same whether the
        list or the browser holds the keyboard. */
    class PresetListBox : public juce::ListBox
    {
    public:
        bool keyPressed (const juce::KeyPress&) override { return false; }
    };

    class PresetListModel : public juce::ListBoxModel
    {
    public:
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent&) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
        void selectedRowsChanged (int lastRowSelected) override;

        std::function<void (int row)> onRowClicked, onRowDoubleClicked;
        std::function<void()> onSelectionChanged;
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

    /** Shows the entries of the full list whose display name holds the search text. The selection
        stays on its file while that is shown, and is cleared when it is not. */
    void filterPresets();
    /** Selects the row delta rows away, kept in the list; with none, either way picks row 0. */
    void moveSelection (int delta);
    /** Selects the first shown row of that display name. */
    void selectPresetByName (const juce::String& name);
    void selectRow (int row);
    void loadRow (int row);
    /** Selects nothing: the metadata column shows no preset and Update is disabled. */
    void clearSelection();
    void beginUpdateSelectedPreset();
    void updateButtonStates();
    /** Deletes the selected preset's file at once. */
    void deleteSelectedPreset();
    void renameSelectedPreset();
    /** Deletes a file the user confirmed in the row menu. */
    void deletePresetFile (const juce::String& path);
    void setScale (float newScale);
    void setAccentColor (juce::Colour colour);

    /** Sets both lists from the preset manager's list and selects pathToSelect, or the first row
        when that is not listed; the browser's refresh calls it. */
    void setPresetFiles (const juce::StringArray& files, const juce::String& pathToSelect);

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
    /** The full path of the selected row's file; empty while no row is selected. */
    juce::String getSelectedPresetFile() const;

    /** The text drawn over an empty list, or empty while rows are shown. */
    juce::String getEmptyListMessage() const;

private:
    /** Renames after the dialog closed with Rename; does nothing when the column has gone. */
    static void finishRename (juce::Component::SafePointer<PresetListContent> column, const juce::File& file, const juce::String& typedName);
    void showFailure (const PresetFileResult& result);
    bool isShownRow (int row) const { return juce::isPositiveAndBelow (row, shownPresetFiles.size()); }
    /** Shows these files and selects the one at pathToSelect, or none when it is not among them. */
    void showFiles (const juce::StringArray& files, const juce::String& pathToSelect);
    /** The selection's metadata (or none) in the metadata column, and Update's state. */
    void showSelectedPreset();

    SimplePresetTabs& owner;
    PresetType presetType;
    PresetListBox presetListBox;
    juce::StringArray allPresetFiles;
    juce::StringArray shownPresetFiles;
    float scale = 1.0f;
    juce::Colour accentColour { 0xff06a8f8 };
    std::unique_ptr<SearchTextEditor> searchBox;
    std::unique_ptr<juce::TextButton> saveButton, updateButton;
    PresetListModel listModel;
    /** Set while the column moves the selection itself, which then shows the result once. */
    bool settingSelection = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListContent)
};
