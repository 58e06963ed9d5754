/*
 * Runs the preset browser's left column. The search box filters allPresetFiles into
 * shownPresetFiles, the list model draws its own copy of those files, and the list box's selected
 * row is the single selection that Update, delete and rename act on. Selection changes reach
 * showSelectedPreset through the model's onSelectionChanged. The exception is while
 * settingSelection is held by showFiles or clearSelection, which then call showSelectedPreset once
 * themselves. Deleting and renaming go through the owner's preset manager and end in the owner's
 * refreshPresetList. Menus and the rename dialog run asynchronously and check that their targets
 * still exist when they finish.
 */
#include "panels/PresetListContent.h"

#include "panels/MetadataPanel.h"
#include "presets/PresetInputLimits.h"
#include "presets/PresetManager.h"
#include "ui/Alerts.h"
#include "ui/EdgeLines.h"
#include "ui/KeepOffKeyboard.h"
#include "ui/UiScale.h"

namespace
{
// Fills both the search well and the list card, and is also set as the search box's background
// colour.
const juce::Colour cardColour { 0xff1a1d22 };

// Rows, the search filter, selectPresetByName and the rename dialog all work on this name, never
// on the raw path.
juce::String displayName (const juce::String& path) { return PresetNames::displayNameOf (path); }

/** The index of the entry naming the same file as path, or -1. */
int indexOfFile (const juce::StringArray& files, const juce::String& path)
{
    // Compares juce::File objects rather than strings, so two strings that name the same path
    // match. An empty path returns -1 at once.
    if (path.isNotEmpty())
        for (int i = 0; i < files.size(); ++i)
            if (juce::File (files[i]) == juce::File (path))
                return i;
    return -1;
}

void setButtonColours (juce::TextButton& button, juce::Colour accent)
{
    // 0x4c is about 30% opacity for the normal fill and 0x80 is 50% for the on fill; the text
    // keeps the full accent colour.
    button.setColour (juce::TextButton::buttonColourId, accent.withAlpha ((juce::uint8) 0x4c));
    button.setColour (juce::TextButton::buttonOnColourId, accent.withAlpha ((juce::uint8) 0x80));
    button.setColour (juce::TextButton::textColourOffId, accent);
}
} // namespace

//==============================================================================
void SimplePresetTabs::PresetListContent::SearchTextEditor::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The card and its edge lines go down first, then the look-and-feel background on top of them.
    g.setColour (cardColour);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    Nuvex::drawEdgeLines (g, { w, h }, 5.0f, 4.0f);

    getLookAndFeel().fillTextEditorBackground (g, getWidth(), getHeight(), *this);

    // The placeholder shows only while the editor holds no text. It is inset by the editor's
    // indents so it lines up where typed text starts.
    if (getText().isEmpty() && placeholderText.isNotEmpty())
    {
        g.setColour (placeholderColour);
        g.setFont (getFont());
        const auto area = getLocalBounds().reduced (getLeftIndent(), getTopIndent());
        g.drawText (placeholderText, area, juce::Justification::centredLeft, false);
    }
}

//==============================================================================
int SimplePresetTabs::PresetListContent::PresetListModel::getNumRows() { return files.size(); }

void SimplePresetTabs::PresetListContent::PresetListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // Rows outside files draw nothing.
    if (! juce::isPositiveAndBelow (row, files.size()))
        return;

    // A selected row is filled with the accent colour and uses black text; other rows stay
    // transparent and use accent text.
    if (selected)
    {
        g.setColour (accentColour);
        g.fillRect (0, 0, width, height);
        g.setColour (juce::Colours::black);
    }
    else
    {
        g.fillAll (juce::Colours::transparentBlack);
        g.setColour (accentColour);
    }

    // Font and padding follow the model's scale, which setScale sets. At scale 1.5, for example,
    // the text is 30 points with 12 px padding on each side.
    g.setFont (NuvexLookAndFeel::getInterFont (20.0f * scale, juce::Font::bold));
    g.drawText (displayName (files[row]), juce::Rectangle<float> (8.0f * scale, 0.0f, (float) width - 16.0f * scale, (float) height), juce::Justification::centredLeft, true);
}

void SimplePresetTabs::PresetListContent::PresetListModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // Plain clicks pass the row on unchecked; selectRow does the range check.
    if (! e.mods.isPopupMenu())
    {
        if (onRowClicked)
            onRowClicked (row);
        return;
    }

    if (! juce::isPositiveAndBelow (row, files.size()))
        return;

    // The file is taken now: the highlight may move while the two menus are open.
    const auto path = files[row];
    // The menu is anchored to a 1x1 area at the click's screen position. The same options are
    // reused so the confirm menu opens at the same spot.
    const auto options = juce::PopupMenu::Options().withTargetScreenArea (juce::Rectangle<int> (1, 1).withPosition (e.getScreenPosition()));
    juce::PopupMenu menu;
    menu.setLookAndFeel (popupLookAndFeel);
    menu.addItem (1, "Delete Preset");
    // The list is held as a safe pointer and the look-and-feel as a weak reference, so either one
    // going away turns into null rather than a dangling pointer.
    menu.showMenuAsync (options, [model = this, list = listBox, path, options, popupLook = juce::WeakReference<juce::LookAndFeel> (popupLookAndFeel)] (int chosen)
                        {
                            // Item 1 is the only entry; dismissing the menu gives 0.
                            if (chosen != 1 || list == nullptr)
                                return;

                            juce::PopupMenu confirm;
                            confirm.setLookAndFeel (popupLook.get());
                            confirm.addItem (1, "Confirm Delete?");
                            confirm.showMenuAsync (options, [model, list, path] (int confirmed)
                                                   {
                                                       // the model lives as long as its list box
                                                       if (confirmed == 1 && list != nullptr && model->onDeleteRequested)
                                                           model->onDeleteRequested (path);
                                                   }); });
}

void SimplePresetTabs::PresetListContent::PresetListModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    // The constructor routes this to loadRow.
    if (onRowDoubleClicked)
        onRowDoubleClicked (row);
}

void SimplePresetTabs::PresetListContent::PresetListModel::selectedRowsChanged (int)
{
    // This fires for every selection change, including ones the column makes itself. The
    // constructor's handler uses settingSelection to drop those.
    if (onSelectionChanged)
        onSelectionChanged();
}

//==============================================================================
SimplePresetTabs::PresetListContent::PresetListContent (SimplePresetTabs& browser, PresetType type)
    : owner (browser), presetType (type)
{
    auto& presetLook = owner.getPresetLookAndFeel();
    const auto accent = accentColour;

    searchBox = std::make_unique<SearchTextEditor>();
    searchBox->setMultiLine (false);
    // The fixed 20-point size holds until setScale rescales it.
    searchBox->setFont (NuvexLookAndFeel::getInterFont (20.0f, juce::Font::bold));
    searchBox->placeholderText = "Search";
    searchBox->placeholderColour = accent;
    searchBox->setColour (juce::TextEditor::textColourId, accent);
    searchBox->setColour (juce::TextEditor::backgroundColourId, cardColour);
    searchBox->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    searchBox->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    searchBox->setColour (juce::CaretComponent::caretColourId, accent);
    searchBox->setLookAndFeel (&presetLook);
    // Every keystroke refilters the list.
    searchBox->onTextChange = [this]
    { filterPresets(); };
    addAndMakeVisible (*searchBox);

    saveButton = std::make_unique<juce::TextButton> ("Save");
    updateButton = std::make_unique<juce::TextButton> ("Update");
    // Both buttons start hidden. resized places them and only then makes them visible.
    for (auto* button : { saveButton.get(), updateButton.get() })
    {
        setButtonColours (*button, accent);
        button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        button->setLookAndFeel (&presetLook);
        Nuvex::keepOffKeyboard (*button);
        addChildComponent (*button);
    }
    // Save starts a new preset in the metadata panel without using the selection.
    saveButton->onClick = [this]
    { owner.getMetadataPanel().enterNewMode(); };
    updateButton->onClick = [this]
    { beginUpdateSelectedPreset(); };

    // 40 px rows until setScale changes them.
    presetListBox.setRowHeight (40);
    presetListBox.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    // The model is a member declared after the list box, so it is destroyed before the list box;
    // the destructor detaches it first.
    presetListBox.setModel (&listModel);
    addAndMakeVisible (presetListBox);

    listModel.onRowClicked = [this] (int row)
    { selectRow (row); };
    listModel.onRowDoubleClicked = [this] (int row)
    { loadRow (row); };
    listModel.onDeleteRequested = [this] (const juce::String& path)
    { deletePresetFile (path); };
    listModel.onSelectionChanged = [this]
    {
        // While settingSelection is held, showFiles or clearSelection shows the result once
        // itself.
        if (! settingSelection)
            showSelectedPreset();
    };
    listModel.popupLookAndFeel = &presetLook;
    listModel.listBox = &presetListBox;
}

SimplePresetTabs::PresetListContent::~PresetListContent()
{
    // Detaches the model and the owner's look-and-feel before the members are destroyed.
    presetListBox.setModel (nullptr);
    searchBox->setLookAndFeel (nullptr);
    saveButton->setLookAndFeel (nullptr);
    updateButton->setLookAndFeel (nullptr);
}

void SimplePresetTabs::PresetListContent::setPresetFiles (const juce::StringArray& files, const juce::String& pathToSelect)
{
    allPresetFiles = files;
    // If pathToSelect is not listed, the first file is selected. For an empty list, files[0] is an
    // empty string and nothing is selected.
    showFiles (files, indexOfFile (files, pathToSelect) >= 0 ? pathToSelect : files[0]);
}

void SimplePresetTabs::PresetListContent::filterPresets()
{
    juce::StringArray matching;
    // The search is a case-insensitive substring match on display names. For example, "bass"
    // matches "Deep Bass 2"; an empty search keeps every file.
    const auto search = searchBox->getText().toLowerCase();

    for (const auto& path : allPresetFiles)
        if (search.isEmpty() || displayName (path).toLowerCase().indexOf (search) >= 0)
            matching.add (path);

    // The row number of the selection means another preset once the rows change.
    showFiles (matching, getSelectedPresetFile());
}

void SimplePresetTabs::PresetListContent::showFiles (const juce::StringArray& files, const juce::String& pathToSelect)
{
    shownPresetFiles = files;
    // The model draws from its own copy, so that copy must change together with shownPresetFiles.
    listModel.files = shownPresetFiles;
    {
        const juce::ScopedValueSetter<bool> quiet (settingSelection, true);
        presetListBox.updateContent();

        // The row to select is found by file path, never by the old row number.
        const auto rowToSelect = indexOfFile (shownPresetFiles, pathToSelect);
        if (rowToSelect >= 0)
            presetListBox.selectRow (rowToSelect);
        else
            presetListBox.deselectAllRows();
    }
    showSelectedPreset();
    presetListBox.repaint();
    repaint();
}

juce::String SimplePresetTabs::PresetListContent::getSelectedPresetFile() const
{
    // getSelectedRow gives -1 when nothing is selected, and isShownRow rejects it.
    const auto row = presetListBox.getSelectedRow();
    return isShownRow (row) ? shownPresetFiles[row] : juce::String();
}

void SimplePresetTabs::PresetListContent::showSelectedPreset()
{
    const auto path = getSelectedPresetFile();
    if (path.isEmpty())
        owner.getMetadataPanel().clearMetadata();
    else
        owner.showPresetDetails (juce::File (path));
    // Update's enabled state is recomputed on every selection shown.
    updateButtonStates();
}

void SimplePresetTabs::PresetListContent::moveSelection (int delta)
{
    const int rows = listModel.getNumRows();
    if (rows <= 0)
        return;

    const int current = presetListBox.getSelectedRow();
    // With no selection, current is -1. Delta +1 gives target 0, and delta -1 is clamped from -2
    // to 0. At the last row, delta +1 stays put and nothing happens.
    const int target = juce::jlimit (0, rows - 1, current + delta);
    if (target != current)
    {
        presetListBox.selectRow (target);
        presetListBox.scrollToEnsureRowIsOnscreen (target);
    }
}

void SimplePresetTabs::PresetListContent::selectPresetByName (const juce::String& name)
{
    // Only the first file with that display name is selected; an unknown name changes nothing.
    for (int row = 0; row < shownPresetFiles.size(); ++row)
        if (displayName (shownPresetFiles[row]) == name)
        {
            presetListBox.selectRow (row);
            presetListBox.scrollToEnsureRowIsOnscreen (row);
            return;
        }
}

void SimplePresetTabs::PresetListContent::selectRow (int row)
{
    if (! isShownRow (row))
        return;

    // A new row shows itself through the list's notification; the same row is shown again, as
    // its file may have changed or gone.
    if (presetListBox.getSelectedRow() == row)
        showSelectedPreset();
    else
        presetListBox.selectRow (row);
}

void SimplePresetTabs::PresetListContent::loadRow (int row)
{
    if (! isShownRow (row))
        return;

    // Selecting first makes getSelectedPresetFile return this row's file for the load call.
    selectRow (row);
    if (owner.onLoadPreset)
        owner.onLoadPreset (juce::File (getSelectedPresetFile()), presetType);
}

void SimplePresetTabs::PresetListContent::clearSelection()
{
    {
        // Silences the list's notification so the empty selection is shown once below.
        const juce::ScopedValueSetter<bool> quiet (settingSelection, true);
        presetListBox.deselectAllRows();
    }
    showSelectedPreset();
}

void SimplePresetTabs::PresetListContent::updateButtonStates()
{
    const auto selectedPresetFile = getSelectedPresetFile();
    // Update is enabled only while the selected file still exists on disk, and is dimmed to 40%
    // otherwise.
    const bool exists = selectedPresetFile.isNotEmpty() && juce::File (selectedPresetFile).existsAsFile();
    updateButton->setEnabled (exists);
    updateButton->setAlpha (exists ? 1.0f : 0.4f);
}

void SimplePresetTabs::PresetListContent::beginUpdateSelectedPreset()
{
    const auto selectedPresetFile = getSelectedPresetFile();
    const juce::File file (selectedPresetFile);
    if (selectedPresetFile.isEmpty() || ! file.existsAsFile())
        return;

    juce::String text;
    // If reading or parsing fails, the result is a void var, whose getProperty returns each
    // default. The name then falls back to the display name and the author to "User".
    const auto json = PresetInputLimits::readText (file, text) ? PresetInputLimits::parseJson (text) : juce::var();

    owner.getMetadataPanel().enterUpdateMode (json.getProperty ("name", displayName (selectedPresetFile)).toString(),
                                              json.getProperty ("author", "User").toString(),
                                              json.getProperty ("category", juce::String()).toString(),
                                              json.getProperty ("description", juce::String()).toString(),
                                              selectedPresetFile);
}

void SimplePresetTabs::PresetListContent::deleteSelectedPreset()
{
    // Deletes at once, with no confirm menu.
    const auto row = presetListBox.getSelectedRow();
    if (isShownRow (row))
        deletePresetFile (shownPresetFiles[row]);
}

void SimplePresetTabs::PresetListContent::deletePresetFile (const juce::String& path)
{
    const auto result = owner.getPresetManager().deletePresetFile (juce::File (path));
    // On failure a warning is shown, and the list and selection stay as they were.
    if (! result.succeeded)
    {
        showFailure (result);
        return;
    }

    // The deleted preset leaves nothing selected, so no other preset is acted on by surprise.
    owner.refreshPresetList();
    // Runs after the refresh, so the rebuilt list ends with no selection.
    clearSelection();
}

void SimplePresetTabs::PresetListContent::renameSelectedPreset()
{
    const auto row = presetListBox.getSelectedRow();
    if (! isShownRow (row))
        return;

    const juce::File file (shownPresetFiles[row]);
    // The dialog is created with new; the true last argument to enterModalState deletes it when it
    // is dismissed.
    auto* dialog = new juce::AlertWindow ("Rename Preset", "Enter new name for preset:", juce::MessageBoxIconType::NoIcon, this);
    owner.getPresetLookAndFeel().styleWindow (*dialog);
    // The field starts with the preset's current display name.
    dialog->addTextEditor ("name", displayName (file.getFullPathName()), "Preset name:");
    if (auto* field = dialog->getTextEditor ("name"))
    {
        field->setColour (juce::CaretComponent::caretColourId, accentColour);
        field->setColour (juce::TextEditor::textColourId, accentColour);
        field->applyColourToAllText (accentColour);
        // The dialog numbers its buttons first in the focus order and leaves the field last, so
        // the keyboard would go to "Rename". With the buttons' number the field, lying above
        // them, comes first: the keyboard lands in it when the dialog opens, and again when its
        // window gets the display's focus later (a grab before that is lost).
        field->setExplicitFocusOrder (1);
    }
    // Return answers 1 (Rename) and Escape answers 0 (Cancel).
    dialog->addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The dialog can outlive the column (the editor closes while it is open).
    juce::Component::SafePointer<PresetListContent> column (this);
    // If the window is already gone when the callback runs, the typed name cannot be read, so
    // nothing is renamed.
    juce::Component::SafePointer<juce::AlertWindow> window (dialog);
    dialog->enterModalState (true, juce::ModalCallbackFunction::create ([column, file, window] (int result)
                                                                        {
                                                                            if (result == 1 && window != nullptr)
                                                                                finishRename (column, file, window->getTextEditorContents ("name")); }),
                             true);
}

void SimplePresetTabs::PresetListContent::finishRename (juce::Component::SafePointer<PresetListContent> column, const juce::File& file, const juce::String& typedName)
{
    // The column may have been destroyed while the dialog was open.
    if (column == nullptr)
        return;

    auto& browser = column->owner;
    const auto result = browser.getPresetManager().renamePresetFile (file, typedName);
    if (! result.succeeded)
    {
        column->showFailure (result);
        return;
    }

    // The refresh selects the file at its new path.
    browser.refreshPresetList (result.file.getFullPathName());
}

void SimplePresetTabs::PresetListContent::showFailure (const PresetFileResult& result)
{
    // The warning is attached to the owner browser.
    Nuvex::Alerts::showWarning (result.failureTitle, result.failureMessage, &owner);
}

//==============================================================================
void SimplePresetTabs::PresetListContent::setScale (float newScale)
{
    scale = newScale;
    searchBox->setFont (NuvexLookAndFeel::getInterFont (20.0f * scale, juce::Font::bold));

    // Setting the text again restyles it and runs the filter for a search that is still typed.
    const auto text = searchBox->getText();
    searchBox->clear();
    searchBox->setText (text, true);
    // Indents are 10 by 8 design units. At scale 2, for example, that is 20 and 16 px.
    searchBox->setIndents ((int) (10.0f * scale), (int) (8.0f * scale));

    // Kept at least 1 px; at scale 0.01 the product would be 0.
    presetListBox.setRowHeight (juce::jmax (1, (int) (40.0f * scale)));
    listModel.scale = scale;
    // Re-lays out the column with the new scale.
    resized();
}

void SimplePresetTabs::PresetListContent::setAccentColor (juce::Colour colour)
{
    accentColour = colour;
    searchBox->placeholderColour = colour;
    searchBox->setColour (juce::TextEditor::textColourId, colour);
    searchBox->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    searchBox->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    searchBox->setColour (juce::CaretComponent::caretColourId, colour);
    // textColourId applies only to new text, so the text already typed is recoloured separately.
    searchBox->applyColourToAllText (colour);
    searchBox->repaint();

    setButtonColours (*saveButton, colour);
    setButtonColours (*updateButton, colour);

    // The rows pick up the colour from the model when they are next painted.
    listModel.accentColour = colour;
    auto& scrollBar = presetListBox.getVerticalScrollBar();
    scrollBar.setColour (juce::ScrollBar::thumbColourId, colour);
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colours::black);
    scrollBar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::black);

    repaint();
    presetListBox.repaint();
}

juce::String SimplePresetTabs::PresetListContent::getEmptyListMessage() const
{
    if (! shownPresetFiles.isEmpty())
        return {};
    // Tells a list with no presets at all apart from a search that matches none.
    return allPresetFiles.isEmpty() ? "No presets available" : "No matching presets";
}

void SimplePresetTabs::PresetListContent::resized()
{
    // scale converts the pixel size to design units, and uiScale maps design units back to pixels
    // through scaledBounds. The early return also avoids dividing by a zero scale.
    const auto uiScale = Nuvex::uiScaleOf (*this);
    if (getWidth() <= 0 || getHeight() <= 0 || scale <= 0.0f)
        return;

    // For example, 400x300 at scale 1 gives w 376 and h 276. The search box then spans x 189 to
    // 388, ending at the list's right edge of 12 + 376.
    const float w = (float) getWidth() / scale - 24.0f;
    const float h = (float) getHeight() / scale - 24.0f;
    saveButton->setBounds (Nuvex::scaledBounds (uiScale, 12.0f, 12.0f, 70.0f, 40.0f));
    saveButton->setVisible (true);
    updateButton->setBounds (Nuvex::scaledBounds (uiScale, 90.0f, 12.0f, 91.0f, 40.0f));
    updateButton->setVisible (true);
    // Button states are refreshed on every layout.
    updateButtonStates();
    searchBox->setBounds (Nuvex::scaledBounds (uiScale, 189.0f, 12.0f, w - 177.0f, 40.0f));
    presetListBox.setBounds (Nuvex::scaledBounds (uiScale, 12.0f, 80.0f, w, h - 84.0f));
}

void SimplePresetTabs::PresetListContent::paint (juce::Graphics& g)
{
    const auto uiScale = Nuvex::uiScaleOf (*this);
    if (getWidth() <= 0 || getHeight() <= 0 || scale <= 0.0f)
        return;

    const float w = (float) getWidth() / scale - 24.0f;
    const float h = (float) getHeight() / scale - 24.0f;
    // The card runs from y 72 to h + 4, while the list box runs from y 80 to h - 4, so the card
    // reaches 8 units past the list at the top and bottom. With h = 276 that is 72 to 280 around
    // 80 to 272.
    const auto card = Nuvex::scaledBounds (uiScale, 12.0f, 72.0f, w, h - 68.0f).toFloat();
    const float radius = 4.0f * scale;
    g.setColour (cardColour);
    g.fillRoundedRectangle (card, radius);
    Nuvex::drawEdgeLines (g, card, scale, radius);

    // A dark line and then a light line at 58 design units separate the button row (y 12 to 52)
    // from the card starting at 72.
    const int dividerY = (int) std::floor (58.0f * uiScale);
    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillRect (0, dividerY, getWidth(), 1);
    g.setColour (juce::Colour (0x15ffffff));
    g.fillRect (0, dividerY + 1, getWidth(), 1);
}

void SimplePresetTabs::PresetListContent::paintOverChildren (juce::Graphics& g)
{
    // The message is drawn over the children so it sits on top of the transparent list box.
    const auto message = getEmptyListMessage();
    if (message.isEmpty())
        return;

    g.setColour (accentColour);
    g.setFont (NuvexLookAndFeel::getInterFont (20.0f * scale, juce::Font::bold));
    g.drawText (message, getLocalBounds(), juce::Justification::centred, true);
}
