#pragma once

#include "panels/SimplePresetTabs.h"

/** The right column of the preset browser. In view mode it shows the picked preset's name,
    author, date, category and description; the list's Save and Update buttons switch it to
    editing, where it validates the typed name and hands the values to the browser's save or
    update callback. The list box is disabled while it edits. Message thread only. */
class SimplePresetTabs::MetadataPanel : public juce::Component
{
public:
    static constexpr int maxNameLength = 100;
    static constexpr int maxAuthorLength = 50;

    explicit MetadataPanel (SimplePresetTabs& owner);
    ~MetadataPanel() override;

    void showMetadata (const juce::String& name, const juce::String& author, const juce::String& date, const juce::String& category, const juce::String& description);
    void clearMetadata();

    void enterNewMode();
    void enterUpdateMode (const juce::String& name, const juce::String& author, const juce::String& category, const juce::String& description, const juce::String& presetFile);
    /** Back to view mode; a non-empty name highlights that preset in the list. */
    void exitEditMode (const juce::String& nameToSelect);
    /** The save button: checks the name and calls the browser's save or update callback. */
    void handleSave();

    void setScale (float newScale);
    void setAccentColor (juce::Colour colour);

    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInEditMode() const { return isEditing; }
    const juce::String& getUpdateTargetFile() const { return updateTargetFile; }
    float getMetadataTop() const { return metadataTop; }

    juce::TextEditor& getNameField() { return *nameField; }
    juce::TextEditor& getAuthorField() { return *authorField; }
    juce::Label& getDateValueLabel() { return *dateValueLabel; }
    juce::Label& getCategoryValueLabel() { return *categoryValueLabel; }
    juce::TextEditor& getDescriptionField() { return *descriptionField; }
    juce::TextEditor& getNameEditor() { return *nameEditor; }
    juce::TextEditor& getAuthorEditor() { return *authorEditor; }
    juce::ComboBox& getCategoryBox() { return *categoryBox; }
    juce::TextEditor& getDescriptionEditor() { return *descriptionEditor; }
    juce::TextButton& getSaveButton() { return *saveButton; }
    juce::TextButton& getCancelButton() { return *cancelButton; }

private:
    void showEditChildren (bool editing);
    /** The mode's state: the file an update rewrites (empty for a new preset) and the button text. */
    void beginEditing (const juce::String& targetFile, const juce::String& saveButtonText);
    /** Shows the filled edit fields with the name ready to type over, and locks the list. */
    void showEditFields();
    void layOutEditMode (float widthUnits, float heightUnits);
    void layOutViewMode (float widthUnits, float heightUnits);
    /** Gives a read-only field its final width so it wraps there, then returns its height in
        design units, at least the minimum. */
    float fitFieldHeight (juce::TextEditor& field, float x, float y, float widthUnits, float minimumUnits);
    std::vector<juce::Component*> editChildren() const;
    std::vector<juce::Component*> viewChildren() const;

    SimplePresetTabs& owner;
    bool isEditing = false;
    juce::String updateTargetFile;
    float scale = 1.0f;
    juce::Colour accentColour { 0xff06a8f8 };
    juce::Font descriptionFont;
    bool descriptionFontPending = true;
    float metadataTop = 0.0f;
    float dividerY = 0.0f;

    std::unique_ptr<juce::TextEditor> nameField, authorField;
    std::unique_ptr<juce::Label> dateValueLabel, categoryValueLabel;
    std::unique_ptr<juce::TextEditor> descriptionField;
    std::unique_ptr<juce::Label> editNameLabel, editAuthorLabel, editCategoryLabel, editDescriptionLabel;
    std::unique_ptr<juce::TextEditor> nameEditor, authorEditor;
    std::unique_ptr<juce::ComboBox> categoryBox;
    std::unique_ptr<juce::TextEditor> descriptionEditor;
    std::unique_ptr<juce::TextButton> saveButton, cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetadataPanel)
};
