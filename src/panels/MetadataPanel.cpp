/*
 * Shows and edits the metadata of presets in the preset browser owned by SimplePresetTabs. In view
 * mode read-only fields show name, author, date, category and description; in edit mode editors, a
 * category box and Save/Cancel buttons replace them. enterNewMode and enterUpdateMode fill the
 * form through beginEditing and showEditFields, handleSave checks the name and passes the values
 * to the owner's save or update callback, and exitEditMode turns the preset list back on and
 * selects the saved preset. Layout works in design units, the pixel size divided by scale, and
 * setScale scales fonts and marks the description font for resized to apply.
 */
#include "panels/MetadataPanel.h"

#include "panels/PresetListContent.h"
#include "presets/PresetFileResult.h"
#include "presets/PresetNames.h"
#include "ui/Alerts.h"
#include "ui/EdgeLines.h"
#include "ui/KeepOffKeyboard.h"
#include "ui/UiScale.h"

namespace
{
const juce::Colour white { 0xffffffff };
const juce::Colour black { 0xff000000 };
const juce::Colour transparent { 0x00000000 };
const juce::Colour grey { 0xff888888 };
// Shown by the name field at construction and by clearMetadata.
const char* const noPresetSelected = "No preset selected";

juce::Font bold (float height) { return NuvexLookAndFeel::getInterFont (height, juce::Font::bold); }
juce::Font regular (float height) { return NuvexLookAndFeel::getInterFont (height, juce::Font::plain); }

// Read-only fields wrap words so a long name grows in height rather than width; only the
// description passes true and gets scrollbars.
std::unique_ptr<juce::TextEditor> makeReadOnlyField (bool multiLineScrolls)
{
    auto field = std::make_unique<juce::TextEditor>();
    field->setMultiLine (true, true);
    field->setReadOnly (true);
    field->setScrollbarsShown (multiLineScrolls);
    field->setCaretVisible (false);
    field->setColour (juce::TextEditor::textColourId, white);
    field->setColour (juce::TextEditor::backgroundColourId, transparent);
    field->setColour (juce::TextEditor::outlineColourId, transparent);
    return field;
}

// Labels start bold at 20 units; setScale resizes them later.
std::unique_ptr<juce::Label> makeLabel (const juce::String& componentName, const juce::String& text)
{
    auto label = std::make_unique<juce::Label> (componentName, text);
    label->setFont (bold (20.0f));
    return label;
}

// applyColourToAllText recolours text already in the editor, which the colour setting alone does
// not change.
void setEditorColours (juce::TextEditor& editor, juce::Colour accent)
{
    editor.setColour (juce::TextEditor::textColourId, accent);
    editor.setColour (juce::TextEditor::outlineColourId, accent);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    editor.setColour (juce::TextEditor::highlightColourId, accent);
    editor.setColour (juce::CaretComponent::caretColourId, accent);
    editor.applyColourToAllText (accent);
}

void setScrollBarColours (juce::TextEditor& editor, juce::Colour accent)
{
    editor.setColour (juce::ScrollBar::thumbColourId, accent);
    editor.setColour (juce::ScrollBar::trackColourId, black);
    editor.setColour (juce::ScrollBar::backgroundColourId, black);
}

// A maxLength of 0 leaves input unrestricted; single-line editors show no scrollbars.
std::unique_ptr<juce::TextEditor> makeEditor (bool multiLine, juce::Font font, int maxLength, juce::Colour accent)
{
    auto editor = std::make_unique<juce::TextEditor>();
    editor->setMultiLine (multiLine, multiLine);
    editor->setScrollbarsShown (multiLine);
    editor->setFont (font);
    editor->setColour (juce::TextEditor::backgroundColourId, transparent);
    editor->setColour (juce::TextEditor::highlightedTextColourId, black);
    setEditorColours (*editor, accent);
    if (maxLength > 0)
        editor->setInputRestrictions (maxLength);
    return editor;
}

// The fill takes alpha 0x4c (about 30%) and the pressed state 0x80 (about 50%) of the accent, so
// the button shows as a tint.
void setSaveButtonColours (juce::TextButton& button, juce::Colour accent)
{
    button.setColour (juce::TextButton::buttonColourId, accent.withAlpha ((juce::uint8) 0x4c));
    button.setColour (juce::TextButton::buttonOnColourId, accent.withAlpha ((juce::uint8) 0x80));
    button.setColour (juce::TextButton::textColourOffId, accent);
}
} // namespace

// Builds every child once; view children are added visible and edit children hidden, and the edit
// controls take the owner's preset look-and-feel.
SimplePresetTabs::MetadataPanel::MetadataPanel (SimplePresetTabs& browser)
    : owner (browser), descriptionFont (bold (20.0f))
{
    auto& presetLook = owner.getPresetLookAndFeel();
    const auto accent = accentColour;

    nameField = makeReadOnlyField (false);
    nameField->setText (noPresetSelected, false);
    authorField = makeReadOnlyField (false);
    for (auto* field : { nameField.get(), authorField.get() })
    {
        field->setBorder ({});
        field->setIndents (4, 0);
    }
    nameField->setFont (bold (28.0f));
    nameField->applyFontToAllText (bold (28.0f));
    authorField->setFont (regular (28.0f));

    dateValueLabel = makeLabel ("DateValue", {});
    categoryValueLabel = makeLabel ("CategoryValue", {});
    categoryValueLabel->setFont (regular (20.0f));

    descriptionField = makeReadOnlyField (true);
    descriptionField->setFont (bold (20.0f));
    setScrollBarColours (*descriptionField, accent);

    editNameLabel = makeLabel ("EditNameLabel", "Name");
    editAuthorLabel = makeLabel ("EditAuthorLabel", "Author");
    editCategoryLabel = makeLabel ("EditCategoryLabel", "Category");
    editDescriptionLabel = makeLabel ("EditDescriptionLabel", "Description");
    for (auto* label : { dateValueLabel.get(), categoryValueLabel.get(), editNameLabel.get(), editAuthorLabel.get(), editCategoryLabel.get(), editDescriptionLabel.get() })
        label->setColour (juce::Label::textColourId, accent);

    nameEditor = makeEditor (false, regular (20.0f), maxNameLength, accent);
    authorEditor = makeEditor (false, bold (20.0f), maxAuthorLength, accent);

    categoryBox = std::make_unique<juce::ComboBox>();
    // Item IDs start at 1 because a ComboBox uses ID 0 for no selection.
    categoryBox->addItemList (getPresetCategories(), 1);
    categoryBox->setText ("Uncategorized", juce::dontSendNotification);
    // Wheel scrolling over the box would otherwise change the category.
    categoryBox->setScrollWheelEnabled (false);
    for (auto id : { juce::ComboBox::textColourId, juce::ComboBox::outlineColourId, juce::ComboBox::arrowColourId, juce::ComboBox::focusedOutlineColourId })
        categoryBox->setColour (id, accent);
    categoryBox->setColour (juce::ComboBox::backgroundColourId, transparent);

    descriptionEditor = makeEditor (true, bold (20.0f), 0, accent);
    setScrollBarColours (*descriptionEditor, accent);

    saveButton = std::make_unique<juce::TextButton> ("New");
    setSaveButtonColours (*saveButton, accent);
    saveButton->setColour (juce::TextButton::textColourOnId, white);
    saveButton->onClick = [this]
    { handleSave(); };

    cancelButton = std::make_unique<juce::TextButton> ("Cancel");
    cancelButton->setColour (juce::TextButton::buttonColourId, transparent);
    cancelButton->setColour (juce::TextButton::buttonOnColourId, grey.withAlpha (0.3f));
    cancelButton->setColour (juce::TextButton::textColourOffId, grey);
    cancelButton->setColour (juce::TextButton::textColourOnId, white);
    // An empty name makes exitEditMode leave the list's selection alone.
    cancelButton->onClick = [this]
    { exitEditMode ({}); };

    for (auto* child : std::initializer_list<juce::Component*> { nameEditor.get(), authorEditor.get(), categoryBox.get(), descriptionEditor.get(), saveButton.get(), cancelButton.get() })
        child->setLookAndFeel (&presetLook);
    Nuvex::keepOffKeyboard (*saveButton);
    Nuvex::keepOffKeyboard (*cancelButton);

    // addChildComponent adds the edit children hidden; showEditChildren swaps the two sets.
    for (auto* child : viewChildren())
        addAndMakeVisible (child);
    for (auto* child : editChildren())
        addChildComponent (child);
}

// Every child using the owner's look-and-feel is detached from it before the children are deleted.
SimplePresetTabs::MetadataPanel::~MetadataPanel()
{
    for (auto* child : std::initializer_list<juce::Component*> { nameEditor.get(), authorEditor.get(), categoryBox.get(), descriptionEditor.get(), saveButton.get(), cancelButton.get() })
        child->setLookAndFeel (nullptr);

    // reverse order of creation
    cancelButton.reset();
    saveButton.reset();
    descriptionEditor.reset();
    categoryBox.reset();
    authorEditor.reset();
    nameEditor.reset();
    editDescriptionLabel.reset();
    editCategoryLabel.reset();
    editAuthorLabel.reset();
    editNameLabel.reset();
    descriptionField.reset();
    categoryValueLabel.reset();
    dateValueLabel.reset();
    authorField.reset();
    nameField.reset();
}

// These two lists decide what showEditChildren shows and hides, so a new child must go into one of
// them.
std::vector<juce::Component*> SimplePresetTabs::MetadataPanel::viewChildren() const
{
    return { nameField.get(), authorField.get(), dateValueLabel.get(), categoryValueLabel.get(), descriptionField.get() };
}

std::vector<juce::Component*> SimplePresetTabs::MetadataPanel::editChildren() const
{
    return { editNameLabel.get(), editAuthorLabel.get(), editCategoryLabel.get(), editDescriptionLabel.get(), nameEditor.get(), authorEditor.get(), categoryBox.get(), descriptionEditor.get(), saveButton.get(), cancelButton.get() };
}

//==============================================================================
void SimplePresetTabs::MetadataPanel::showMetadata (const juce::String& name, const juce::String& author, const juce::String& date, const juce::String& category, const juce::String& description)
{
    nameField->setText (name, false);
    authorField->setText (author, false);
    descriptionField->setText (description, false);
    dateValueLabel->setText (date, juce::dontSendNotification);
    categoryValueLabel->setText (category, juce::dontSendNotification);
    // View-mode heights depend on the text through fitFieldHeight, so new text needs a new layout.
    resized();
}

void SimplePresetTabs::MetadataPanel::clearMetadata() { showMetadata (noPresetSelected, {}, {}, {}, {}); }

void SimplePresetTabs::MetadataPanel::showEditChildren (bool editing)
{
    for (auto* child : viewChildren())
        child->setVisible (! editing);
    for (auto* child : editChildren())
        child->setVisible (editing);
    // resized picks the layout from isEditing, so callers set that flag before calling this.
    resized();
}

void SimplePresetTabs::MetadataPanel::enterNewMode()
{
    // Also after the list's Update: the button must not promise an update that will not happen.
    beginEditing ({}, "New");
    // The name is selected whole by showEditFields, so typing replaces "New Preset".
    nameEditor->setText ("New Preset", false);
    authorEditor->setText ("User", false);
    categoryBox->setText ("Uncategorized", juce::dontSendNotification);
    descriptionEditor->setText ({}, false);
    showEditFields();
}

void SimplePresetTabs::MetadataPanel::enterUpdateMode (const juce::String& name, const juce::String& author, const juce::String& category, const juce::String& description, const juce::String& presetFile)
{
    beginEditing (presetFile, "Update");
    nameEditor->setText (name, false);
    authorEditor->setText (author, false);
    // A category not in the list falls back to "Uncategorized".
    categoryBox->setText (getPresetCategories().contains (category) ? category : juce::String ("Uncategorized"), juce::dontSendNotification);
    descriptionEditor->setText (description, false);
    showEditFields();
}

// An empty target file makes handleSave save a new preset; a path makes it update that file.
void SimplePresetTabs::MetadataPanel::beginEditing (const juce::String& targetFile, const juce::String& saveButtonText)
{
    isEditing = true;
    updateTargetFile = targetFile;
    saveButton->setButtonText (saveButtonText);
}

// The list is disabled so the selection cannot change under an open form; the highlighted name is
// replaced by the first keystroke.
void SimplePresetTabs::MetadataPanel::showEditFields()
{
    showEditChildren (true);
    nameEditor->grabKeyboardFocus();
    nameEditor->setHighlightedRegion ({ 0, nameEditor->getTotalNumChars() });
    owner.getPresetList().getListBox().setEnabled (false);
}

// Leaves edit mode: clears the target, resets the button to "New", enables the list and selects
// nameToSelect when one is given.
void SimplePresetTabs::MetadataPanel::exitEditMode (const juce::String& nameToSelect)
{
    isEditing = false;
    updateTargetFile.clear();
    saveButton->setButtonText ("New");

    auto& list = owner.getPresetList();
    list.getListBox().setEnabled (true);
    if (nameToSelect.isNotEmpty())
        list.selectPresetByName (nameToSelect);

    showEditChildren (false);
}

void SimplePresetTabs::MetadataPanel::handleSave()
{
    // Leading and trailing spaces are dropped before the name check, so "  " counts as empty.
    const auto name = nameEditor->getText().trim();
    if (const auto problem = PresetNames::check (name); problem != PresetNames::Problem::none)
    {
        // An empty name gets its own message; every other problem gets the invalid-name one.
        const auto failure = problem == PresetNames::Problem::empty ? PresetFileResult::emptySaveName() : PresetFileResult::invalidName();
        Nuvex::Alerts::showWarning (failure.failureTitle, failure.failureMessage, &owner);
        return;
    }

    const auto author = authorEditor->getText().trim();
    const auto category = categoryBox->getText().trim();
    // The description is kept exactly as typed, line breaks and spaces included.
    const auto description = descriptionEditor->getText();

    if (updateTargetFile.isNotEmpty())
    {
        // An update never turns into a save of another file: when its preset has gone the form
        // stays open with everything typed, and says so.
        const juce::File target (updateTargetFile);
        if (! target.existsAsFile())
        {
            const auto failure = PresetFileResult::updateTargetMissing (target);
            Nuvex::Alerts::showWarning (failure.failureTitle, failure.failureMessage, &owner);
            return;
        }

        // A refused update keeps the typed values for another try.
        if (owner.onUpdatePreset && owner.onUpdatePreset (target, name, author, description, category))
            exitEditMode (name);
        return;
    }

    // A missing callback or a false result leaves the form open with its values.
    if (owner.onSavePreset && owner.onSavePreset (name, author, description, category, owner.getPresetType()))
        exitEditMode (name);
}

//==============================================================================
void SimplePresetTabs::MetadataPanel::setScale (float newScale)
{
    // Every font is its design size times the scale, so at 1.5 the name is 42 and the editors 30.
    scale = newScale;
    const float s = scale;

    nameField->setFont (bold (28.0f * s));
    nameField->applyFontToAllText (bold (28.0f * s));
    authorField->setFont (regular (28.0f * s));
    authorField->applyFontToAllText (regular (28.0f * s));
    descriptionField->setFont (bold (20.0f * s));

    dateValueLabel->setFont (bold (20.0f * s));
    categoryValueLabel->setFont (regular (20.0f * s));
    for (auto* label : { editNameLabel.get(), editAuthorLabel.get(), editCategoryLabel.get(), editDescriptionLabel.get() })
        label->setFont (bold (20.0f * s));

    nameEditor->setFont (regular (20.0f * s));
    nameEditor->applyFontToAllText (regular (20.0f * s));
    authorEditor->setFont (bold (20.0f * s));
    authorEditor->applyFontToAllText (bold (20.0f * s));

    // Text vertically centred in the 33-unit fields.
    const float textHeight = regular (20.0f * s).getHeight();
    // At scale 1, if the font were 24 units high the top indent would be (33 - 24) / 2, truncated
    // to 4; a font taller than the field clamps it to 0.
    const int left = (int) (4.0f * s);
    const int top = juce::jmax (0, (int) ((33.0f * s - textHeight) * 0.5f));
    nameEditor->setIndents (left, top);
    authorEditor->setIndents (left, top);

    // The description font is only stored here; resized applies it to whichever description
    // control is showing.
    descriptionFont = bold (20.0f * s);
    descriptionFontPending = true;
    resized();
}

// The read-only text fields stay white whatever the accent; labels, editors, scrollbars, the
// category box and the save button take the new colour.
void SimplePresetTabs::MetadataPanel::setAccentColor (juce::Colour colour)
{
    accentColour = colour;

    for (auto* field : { nameField.get(), authorField.get(), descriptionField.get() })
    {
        field->setColour (juce::TextEditor::textColourId, white);
        field->applyColourToAllText (white);
        field->repaint();
    }
    for (auto* label : { dateValueLabel.get(), categoryValueLabel.get(), editNameLabel.get(), editAuthorLabel.get(), editCategoryLabel.get(), editDescriptionLabel.get() })
        label->setColour (juce::Label::textColourId, colour);
    setScrollBarColours (*descriptionField, colour);

    for (auto* field : { nameEditor.get(), authorEditor.get(), descriptionEditor.get() })
        setEditorColours (*field, colour);
    setScrollBarColours (*descriptionEditor, colour);

    for (auto id : { juce::ComboBox::textColourId, juce::ComboBox::outlineColourId, juce::ComboBox::arrowColourId, juce::ComboBox::focusedOutlineColourId })
        categoryBox->setColour (id, colour);

    setSaveButtonColours (*saveButton, colour);
    repaint();
}

//==============================================================================
void SimplePresetTabs::MetadataPanel::resized()
{
    // An empty size or a zero scale would give a meaningless layout and a division by zero, so
    // nothing moves.
    if (getWidth() <= 0 || getHeight() <= 0 || scale <= 0.0f)
        return;

    const float widthUnits = (float) getWidth() / scale;
    const float heightUnits = (float) getHeight() / scale;

    if (isEditing)
        layOutEditMode (widthUnits, heightUnits);
    else
        layOutViewMode (widthUnits, heightUnits);

    // The pending font goes to the editor in edit mode and to the read-only field otherwise, then
    // the flag is cleared.
    if (descriptionFontPending)
    {
        (isEditing ? descriptionEditor : descriptionField)->applyFontToAllText (descriptionFont);
        descriptionFontPending = false;
    }
}

void SimplePresetTabs::MetadataPanel::layOutEditMode (float widthUnits, float heightUnits)
{
    const auto uiScale = Nuvex::uiScaleOf (*this);
    // A card top of 16 and a divider at 0 make paint draw the card from the top with no divider.
    metadataTop = 16.0f;
    dividerY = 0.0f;
    const float w = widthUnits - 48.0f;
    // The two buttons share the width minus an 8-unit gap: at 348 units w is 300, each button 146
    // wide and Cancel starts at 178.
    const float b = (w - 8.0f) * 0.5f;

    editNameLabel->setBounds (Nuvex::scaledBounds (uiScale, 24.0f, 24.0f, w, 20.0f));
    nameEditor->setBounds (Nuvex::scaledBounds (uiScale, 24.0f, 46.0f, w, 33.0f));
    editAuthorLabel->setBounds (Nuvex::scaledBounds (uiScale, 24.0f, 87.0f, w, 20.0f));
    authorEditor->setBounds (Nuvex::scaledBounds (uiScale, 24.0f, 109.0f, w, 33.0f));
    editCategoryLabel->setBounds (Nuvex::scaledBounds (uiScale, 24.0f, 150.0f, w, 20.0f));
    categoryBox->setBounds (Nuvex::scaledBounds (uiScale, 24.0f, 172.0f, w, 33.0f));
    editDescriptionLabel->setBounds (Nuvex::scaledBounds (uiScale, 24.0f, 213.0f, w, 20.0f));
    // Rows step by 63 units (20 label, 2 gap, 33 field, 8 gap); the description reaches
    // heightUnits - 88, leaving room for the 40-unit buttons at heightUnits - 76.
    descriptionEditor->setBounds (Nuvex::scaledBounds (uiScale, 24.0f, 235.0f, w, heightUnits - 323.0f));
    saveButton->setBounds (Nuvex::scaledBounds (uiScale, 24.0f, heightUnits - 76.0f, b, 40.0f));
    cancelButton->setBounds (Nuvex::scaledBounds (uiScale, 32.0f + b, heightUnits - 76.0f, b, 40.0f));
}

// Measures wrapped text: the field takes the target width at 1 pixel high, and its text height,
// turned back into design units, is the result unless below minimumUnits.
float SimplePresetTabs::MetadataPanel::fitFieldHeight (juce::TextEditor& field, float x, float y, float widthUnits, float minimumUnits)
{
    const auto uiScale = Nuvex::uiScaleOf (*this);
    const auto area = Nuvex::scaledBounds (uiScale, x, y, widthUnits, minimumUnits);
    field.setBounds (field.getX(), field.getY(), area.getWidth(), 1);
    return juce::jmax (minimumUnits, (float) field.getTextHeight() / scale);
}

// Stacks name, author, date, category, a divider and the description. With both fields at their
// 35-unit minimum, author starts at 53, metadataTop is 95.8, the divider lies at 162.9 and the
// description runs from 166.8 to heightUnits - 28.
void SimplePresetTabs::MetadataPanel::layOutViewMode (float widthUnits, float heightUnits)
{
    const auto uiScale = Nuvex::uiScaleOf (*this);
    constexpr float minimumFieldHeight = 35.0f;
    const float wv = widthUnits - 32.0f;

    const float nameHeight = fitFieldHeight (*nameField, 16.0f, 16.0f, wv, minimumFieldHeight);
    nameField->setBounds (Nuvex::scaledBounds (uiScale, 16.0f, 16.0f, wv, nameHeight));

    const float authorY = 16.0f + nameHeight + 2.0f;
    const float authorHeight = fitFieldHeight (*authorField, 16.0f, authorY, wv, minimumFieldHeight);
    authorField->setBounds (Nuvex::scaledBounds (uiScale, 16.0f, authorY, wv, authorHeight));

    metadataTop = authorY + authorHeight + 7.8f;
    dateValueLabel->setBounds (Nuvex::scaledBounds (uiScale, 24.0f, metadataTop + 8.0f, widthUnits - 48.0f, 25.0f));
    categoryValueLabel->setBounds (Nuvex::scaledBounds (uiScale, 24.0f, metadataTop + 38.2f, widthUnits - 48.0f, 25.0f));
    dividerY = metadataTop + 67.1f;
    descriptionField->setBounds (Nuvex::scaledBounds (uiScale, 24.0f, metadataTop + 71.0f, widthUnits - 48.0f, juce::jmax (0.0f, heightUnits - metadataTop - 99.0f)));
}

void SimplePresetTabs::MetadataPanel::paint (juce::Graphics& g)
{
    const auto uiScale = Nuvex::uiScaleOf (*this);
    // metadataTop stays 0 until a layout has run, so nothing is painted before the first resized.
    if (getWidth() <= 0 || getHeight() <= 0 || scale <= 0.0f || metadataTop <= 0.0f)
        return;

    const float widthUnits = (float) getWidth() / scale;
    const float heightUnits = (float) getHeight() / scale;
    // The card runs from metadataTop to 20 units above the bottom: at 500 units high and
    // metadataTop 95.8 it is 384.2 tall.
    const float cardHeight = heightUnits - 20.0f - metadataTop;
    if (cardHeight <= 0.0f)
        return;

    const auto card = Nuvex::scaledBounds (uiScale, 16.0f, metadataTop, widthUnits - 32.0f, cardHeight).toFloat();
    const float radius = 4.0f * scale;
    g.setColour (juce::Colour (0xff1a1d22));
    g.fillRoundedRectangle (card, radius);
    Nuvex::drawEdgeLines (g, card, scale, radius);

    // The divider is a dark one-pixel line with a faint light line one pixel below it, drawn only
    // in view mode.
    if (! isEditing && dividerY > 0.0f)
    {
        const float y = std::floor (dividerY * uiScale) + 0.5f;
        const juce::Rectangle<float> line (24.0f * scale, y, (widthUnits - 48.0f) * scale, 1.0f);
        g.setColour (juce::Colour (0x82000000));
        g.fillRect (line);
        g.setColour (juce::Colour (0x28ffffff));
        g.fillRect (line.translated (0.0f, 1.0f));
    }
}
