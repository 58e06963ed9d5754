/*
 * Shows the modulation matrix's sources as clickable rows and edits them. rebuildItemLayout reads
 * the matrix's ids in order into a cached vector of row, enable and delete rectangles plus an add
 * row. paint, mouseDown and the rename editor all work from that cache. Popup menus go through a
 * replaceable presenter, and their answers come back later through SafePointer guards. A modulator
 * clipboard (type, saved state, targets) and a separate target clipboard live on the component.
 * Each change to the set of modulators is followed by hideRenameEditor, rebuildItemLayout and
 * repaint, so the cache matches the matrix again.
 */
#include "modulation_ui/ModulatorListComponent.h"

#include "modulation/ModulationMatrix.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/Alerts.h"
#include "ui/UiScale.h"

#include <map>

namespace ModulationUI
{
// The envelope code is labelled Audio and the adhsr code ADSR. These strings also build the
// default names that commitRename compares against, so changing one changes which typed names
// count as the default.
juce::String getModulatorTypeName (int type)
{
    switch (type)
    {
        case Modulation::ModulatorType::wave:
            return "LFO";
        case Modulation::ModulatorType::noise:
            return "Noise";
        case Modulation::ModulatorType::envelope:
            return "Audio";
        case Modulation::ModulatorType::adhsr:
            return "ADSR";
        case Modulation::ModulatorType::note:
            return "MIDI";
        default:
            return "Unknown";
    }
}

// Feeds addModulator's failure warning; an unknown code yields an empty word.
juce::String getModulatorAlertWord (int type)
{
    switch (type)
    {
        case Modulation::ModulatorType::wave:
            return "WAVE";
        case Modulation::ModulatorType::noise:
            return "NOISE";
        case Modulation::ModulatorType::envelope:
            return "AUDIO";
        case Modulation::ModulatorType::adhsr:
            return "ADSR";
        case Modulation::ModulatorType::note:
            return "NOTE";
        default:
            return {};
    }
}

namespace
{
    // Ids start at 1 because a dismissed popup reports 0, so a dismissal matches no action in
    // handleItemMenuResult.
    enum ItemMenuId
    {
        renameItem = 1,
        copyModulatorItem = 2,
        copyTargetsItem = 3,
        pasteModulatorItem = 4,
        pasteTargetsItem = 5
    };

    // The text area of a row, shared by the painted name and the rename editor.
    juce::Rectangle<int> nameArea (juce::Rectangle<int> row, float s)
    {
        // Insets the row by 10 design units on the left and 4 at the top, and keeps 45 units clear
        // on the right for the enable circle and delete cross. With s = 1, a 200 x 38 row at (0,
        // 5) gives (10, 9, 155, 34), whose bottom still meets the row's.
        return { row.getX() + (int) (10.0f * s), row.getY() + (int) (4.0f * s), row.getWidth() - (int) (45.0f * s), row.getHeight() - (int) (4.0f * s) };
    }
} // namespace

//==============================================================================
ModulatorListComponent::ModulatorListComponent (NuvexAudioProcessor& owner)
    : accentColour (owner.colorManager.getGlobalColor()), lookAndFeel (std::make_unique<NuvexModulationLookAndFeel>()), processor (owner), menuPresenter (&ModulatorListComponent::showAsynchronously), clock (&juce::Time::getMillisecondCounter)
{
    // The look-and-feel's own scale sizes its scrollbar thumb and width, and it is set apart from
    // this list's scale member.
    lookAndFeel->setAccentColor (accentColour);
    lookAndFeel->scale = 1.0f;
}

ModulatorListComponent::~ModulatorListComponent()
{
    // Removes the editor and its listener while the list is still whole, so a focus loss from
    // removing it cannot reach commitRename.
    hideRenameEditor();
}

ModulationMatrix& ModulatorListComponent::getMatrix() const
{
    return processor.modulationMatrix;
}

// Searches the cached rows, not the matrix: null means the id had no row in the last layout, even
// if the matrix still holds it.
const ModulatorListComponent::ItemLayout* ModulatorListComponent::findItem (int id) const
{
    for (const auto& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

void ModulatorListComponent::setMenuPresenter (MenuPresenter presenter)
{
    menuPresenter = std::move (presenter);
}

// The menu and options are moved out of the request, and onResult runs later from the message
// loop, possibly after the list is gone.
void ModulatorListComponent::showAsynchronously (MenuRequest request)
{
    request.menu.showMenuAsync (request.options, std::move (request.onResult));
}

void ModulatorListComponent::setClock (Clock newClock)
{
    clock = std::move (newClock);
}

//==============================================================================
void ModulatorListComponent::notifySelection (int id)
{
    // Calls the listeners synchronously; -1 tells them nothing is selected.
    listeners.call ([id] (Listener& l)
                    { l.modulatorSelected (id); });
}

void ModulatorListComponent::selectModulator (int id)
{
    // Reselecting the current id neither repaints nor notifies listeners.
    if (id == selectedModulatorId)
        return;

    selectedModulatorId = id;
    repaint();
    notifySelection (id);
}

void ModulatorListComponent::rebuildItemLayout (int width)
{
    // Clearing first means a zero width or non-positive scale leaves no rows and empty add bounds,
    // which paint takes as nothing to draw.
    items.clear();

    if (width <= 0 || scale <= 0.0f)
    {
        addButtonBounds = {};
        return;
    }

    // Positions are computed in design units and passed to scaledBounds with uiScale. Width 400 at
    // scale 0.5 gives a design width of 800, the delete cross at x 770 and the enable circle at
    // 754.
    const auto designWidth = (float) width / scale;
    const auto uiScale = Nuvex::uiScaleOf (*this);
    auto y = topMargin;
    // Counts rows per type, so each row gets a 0-based index in list order; the third LFO row gets
    // 2 and the default name LFO 3.
    std::map<int, int> nextIndexOfType;

    auto& matrix = getMatrix();
    for (const auto id : matrix.getModulatorIds())
    {
        const auto source = matrix.getModulator (id);
        // An id whose modulator is already gone gets no row, since the set-up may change on
        // another thread.
        if (source == nullptr)
            continue;

        ItemLayout item;
        item.id = id;
        item.type = source->getType();
        item.indexWithinType = nextIndexOfType[item.type]++;
        item.rowBounds = Nuvex::scaledBounds (uiScale, 0.0f, y, designWidth, rowHeight);
        item.deleteBounds = Nuvex::scaledBounds (uiScale, designWidth - 30.0f, y + 9.0f, 20.0f, 20.0f);
        item.enableBounds = Nuvex::scaledBounds (uiScale, designWidth - 46.0f, y + 13.0f, 12.0f, 12.0f);
        items.push_back (item);
        // Rows stack at rowHeight from topMargin: the first starts at 5 design units, the second
        // at 43.
        y += rowHeight;
    }

    // The add row sits right below the last row, inset 5 on each side; with no modulators it
    // starts at the top margin.
    addButtonBounds = Nuvex::scaledBounds (uiScale, 5.0f, y, designWidth - 10.0f, rowHeight);

    // Fits the height to the add row's bottom plus 10 units. setSize calls resized and so this
    // method again, but with the same width the second pass gets the same height and stops.
    const auto newHeight = addButtonBounds.getBottom() + (int) (10.0f * scale);
    if (newHeight != getHeight())
        setSize (getWidth(), newHeight);

    // A selected id with no row is replaced by the first row and listeners are told; an empty list
    // clears any selection to -1.
    if (! items.empty())
    {
        if (findItem (selectedModulatorId) == nullptr)
        {
            selectedModulatorId = items.front().id;
            repaint();
            notifySelection (selectedModulatorId);
        }
    }
    else if (selectedModulatorId >= 0)
    {
        selectModulator (-1);
    }
}

// A non-empty custom name wins; otherwise the type name plus a 1-based index, so a noise row with
// index 0 reads Noise 1.
juce::String ModulatorListComponent::getModulatorDisplayName (int id, int type, int indexWithinType)
{
    const auto customName = getMatrix().getModulatorName (id);
    if (customName.isNotEmpty())
        return customName;
    return getModulatorTypeName (type) + " " + juce::String (indexWithinType + 1);
}

//==============================================================================
void ModulatorListComponent::paint (juce::Graphics& g)
{
    // Empty add bounds mean the last layout had no usable width or scale.
    if (addButtonBounds.isEmpty())
        return;

    const auto s = scale;
    const auto font = NuvexLookAndFeel::getInterFont (20.0f * s, juce::Font::bold);
    g.setFont (font);

    auto& matrix = getMatrix();
    for (const auto& item : items)
    {
        // The row being renamed gets no accent fill, so the editor's white text stays on the plain
        // background.
        const auto highlighted = item.id == selectedModulatorId && item.id != renamingModulatorId;
        if (highlighted)
        {
            g.setColour (accentColour);
            g.fillRect (item.rowBounds);
        }

        const auto source = matrix.getModulator (item.id);
        // A row whose modulator vanished since the layout is drawn as enabled rather than skipped.
        const auto enabled = source == nullptr || source->isEnabled();
        // Circle and text are black on the accent-filled row and white elsewhere.
        const auto baseColour = highlighted ? juce::Colour (0xff000000) : juce::Colour (0xffffffff);

        // The enable hit box shifted 1 unit right and 2 down and shrunk by 2 on each axis, clamped
        // at zero for tiny scales.
        const auto circle = juce::Rectangle<float> ((float) item.enableBounds.getX() + s,
                                                    (float) item.enableBounds.getY() + 2.0f * s,
                                                    juce::jmax (0.0f, (float) item.enableBounds.getWidth() - 2.0f * s),
                                                    juce::jmax (0.0f, (float) item.enableBounds.getHeight() - 2.0f * s));
        // Enabled sources get a filled circle, disabled ones a faint outline; their name and cross
        // are dimmed by the colour set below.
        if (enabled)
        {
            g.setColour (baseColour);
            g.fillEllipse (circle);
        }
        else
        {
            g.setColour (baseColour.withAlpha ((juce::uint8) 0x4c));
            g.drawEllipse (circle, 1.0f);
        }

        g.setColour (enabled ? baseColour : baseColour.withAlpha ((juce::uint8) 0x66));

        // The name is skipped only while the editor sits over this row, since the editor draws the
        // text itself.
        if (! (renameEditor != nullptr && item.id == renamingModulatorId))
            g.drawText (getModulatorDisplayName (item.id, item.type, item.indexWithinType), nameArea (item.rowBounds, s), juce::Justification::centredLeft, true);

        g.drawText ("x", item.deleteBounds, juce::Justification::centred, true);
    }

    g.setFont (font);
    g.setColour (accentColour);
    g.drawText ("+",
                juce::Rectangle<float> ((float) addButtonBounds.getX(),
                                        (float) addButtonBounds.getY() + 4.0f * s,
                                        (float) addButtonBounds.getWidth(),
                                        juce::jmax (0.0f, (float) addButtonBounds.getHeight() - 8.0f * s)),
                juce::Justification::centred,
                true);
}

void ModulatorListComponent::resized()
{
    rebuildItemLayout (getWidth());
}

// Each time the list appears it drops any open rename without committing and rebuilds from the
// matrix, which may have changed while hidden.
void ModulatorListComponent::visibilityChanged()
{
    if (! isShowing())
        return;

    hideRenameEditor();
    rebuildItemLayout (getWidth());
    repaint();
}

//==============================================================================
void ModulatorListComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto point = e.getPosition();

    // A click inside an open editor is left to it; a click elsewhere commits the rename first and
    // is then handled as usual.
    if (renameEditor != nullptr)
    {
        if (renameEditor->getBounds().contains (point))
            return;
        commitRename();
    }

    // A right click on a row's name area selects the row and opens its menu at the pointer; on the
    // enable or delete box it falls through.
    if (e.mods.isRightButtonDown())
    {
        for (const auto& item : items)
        {
            if (item.rowBounds.contains (point) && ! item.deleteBounds.contains (point) && ! item.enableBounds.contains (point))
            {
                const auto id = item.id;
                selectModulator (id);
                showItemContextMenu (id, localPointToGlobal (point));
                return;
            }
        }
        // Elsewhere a right click acts as a left one: it toggles, deletes or opens the type menu.
    }

    if (addButtonBounds.contains (point))
    {
        // Resets the double-click pairing so a later row click cannot pair with one made before
        // the menu.
        lastClickedModulatorId = -1;
        showTypeSelectionMenu();
        return;
    }

    for (const auto& item : items)
    {
        const auto id = item.id;

        // The enable and delete boxes lie inside rowBounds, so they are tested before the row.
        // Toggling flips the flag in place and needs only a repaint, not a new layout.
        if (item.enableBounds.contains (point))
        {
            if (const auto source = getMatrix().getModulator (id))
            {
                source->enabled.store (! source->isEnabled());
                repaint();
            }
            lastClickedModulatorId = -1;
            return;
        }

        if (item.deleteBounds.contains (point))
        {
            lastClickedModulatorId = -1;
            if (id < 0)
                return;

            // The selection is cleared and reported before the rebuild, which then selects the
            // first remaining row and reports again, so listeners may hear -1 and then a new id.
            getMatrix().removeModulator (id);
            if (id == selectedModulatorId)
            {
                selectedModulatorId = -1;
                notifySelection (-1);
            }
            hideRenameEditor();
            rebuildItemLayout (getWidth());
            repaint();
            return;
        }

        if (item.rowBounds.contains (point))
        {
            // A second click on the same row within doubleClickMs starts a rename: clicks at 1000
            // and 1300 rename, at 1000 and 1500 only reselect. Unsigned subtraction keeps the gap
            // right across a counter wrap.
            const auto now = clock();
            if (lastClickedModulatorId == id && now - lastClickTime < doubleClickMs)
            {
                // Clearing the pair makes a third quick click start a new pair instead of another
                // rename.
                lastClickedModulatorId = -1;
                lastClickTime = 0;
                selectModulator (id);
                startRename (id);
            }
            else
            {
                lastClickTime = now;
                lastClickedModulatorId = id;
                selectModulator (id);
            }
            return;
        }
    }

    // A click on empty space drops the pairing and takes keyboard focus from every component.
    lastClickedModulatorId = -1;
    juce::Component::unfocusAllComponents();
}

//==============================================================================
void ModulatorListComponent::present (juce::PopupMenu menu, juce::PopupMenu::Options options, std::function<void (int)> onResult)
{
    // The look-and-feel is set whichever presenter shows the menu; with no presenter the menu is
    // dropped and onResult is never called.
    menu.setLookAndFeel (lookAndFeel.get());
    if (menuPresenter != nullptr)
        menuPresenter ({ std::move (menu), std::move (options), std::move (onResult) });
}

void ModulatorListComponent::showTypeSelectionMenu()
{
    juce::PopupMenu menu;
    // Item ids are the type codes plus 1 so that 0 stays the dismissal value; choosing the third
    // entry adds type code 2.
    for (int type = 0; type < Modulation::ModulatorType::numTypes; ++type)
        menu.addItem (type + 1, getModulatorTypeName (type));

    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea (localAreaToGlobal (addButtonBounds))
                             .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards);

    // The menu may answer after the list is gone.
    present (std::move (menu), options, [safeThis = juce::Component::SafePointer<ModulatorListComponent> (this)] (int result)
             {
                 if (safeThis != nullptr)
                     safeThis->handleTypeMenuResult (result); });
}

void ModulatorListComponent::handleTypeMenuResult (int result)
{
    // Rejects 0 (dismissed) and anything past the last type.
    if (result >= 1 && result <= Modulation::ModulatorType::numTypes)
        addModulator (result - 1);
}

void ModulatorListComponent::showItemContextMenu (int modulatorId, juce::Point<int> screenPosition)
{
    juce::PopupMenu menu;
    menu.addItem (renameItem, "Rename...");
    menu.addSeparator();
    menu.addItem (copyModulatorItem, "Copy Modulator");
    menu.addItem (copyTargetsItem, "Copy Targets");
    menu.addSeparator();
    menu.addItem (pasteModulatorItem, "Paste Modulator", hasCopiedModulator);
    // Also offered when only a modulator was copied, because pasteTargets then falls back to that
    // modulator's targets.
    menu.addItem (pasteTargetsItem, "Paste Targets", hasCopiedTargets || hasCopiedModulator);

    // A 1 x 1 screen area anchors the menu at the click point.
    const auto options = juce::PopupMenu::Options().withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 });

    present (std::move (menu), options, [safeThis = juce::Component::SafePointer<ModulatorListComponent> (this), modulatorId] (int result)
             {
                 if (safeThis != nullptr)
                     safeThis->handleItemMenuResult (modulatorId, result); });
}

void ModulatorListComponent::handleItemMenuResult (int modulatorId, int result)
{
    // Pasting a modulator needs no row; everything else acts on one that must still exist.
    if (result == pasteModulatorItem)
    {
        pasteModulator();
        return;
    }

    if (getMatrix().getModulator (modulatorId) == nullptr)
        return;

    switch (result)
    {
        case renameItem:
            startRename (modulatorId);
            break;
        case copyModulatorItem:
            copyModulator (modulatorId);
            break;
        case copyTargetsItem:
            copyTargets (modulatorId);
            break;
        case pasteTargetsItem:
            pasteTargets (modulatorId);
            break;
        default:
            break;
    }
}

//==============================================================================
void ModulatorListComponent::addModulator (int type)
{
    // The matrix reports failure with a negative id; then only a warning is shown.
    const auto id = getMatrix().addModulator (type);

    if (id < 0)
    {
        Nuvex::Alerts::showWarning ("Modulator Creation Failed",
                                    "Failed to create " + getModulatorAlertWord (type) + " modulator. You may have reached the maximum number of modulators.",
                                    this);
        return;
    }

    hideRenameEditor();
    rebuildItemLayout (getWidth());
    repaint();
    // If the list was empty before, the rebuild has already selected the new row and this call
    // does nothing.
    selectModulator (id);
}

void ModulatorListComponent::copyModulator (int id)
{
    auto& matrix = getMatrix();
    const auto source = matrix.getModulator (id);
    if (source == nullptr)
        return;

    copiedType = source->getType();
    // A fresh tree each time keeps nothing from an earlier copy.
    copiedParameters = juce::ValueTree ("CopiedParams");
    source->saveState (copiedParameters);
    copiedModulatorTargets = matrix.getTargets (id);
    hasCopiedModulator = true;

    // Copying a modulator also replaces the target clipboard with its targets; with none,
    // hasCopiedTargets becomes false.
    copiedTargets = copiedModulatorTargets;
    hasCopiedTargets = ! copiedTargets.empty();
}

void ModulatorListComponent::copyTargets (int id)
{
    // A modulator with no targets clears the flag and leaves an empty vector.
    copiedTargets = getMatrix().getTargets (id);
    hasCopiedTargets = ! copiedTargets.empty();
}

void ModulatorListComponent::setCopiedTargets (std::vector<ModulationTarget> targetsToCopy)
{
    copiedTargets = std::move (targetsToCopy);
    hasCopiedTargets = ! copiedTargets.empty();
}

void ModulatorListComponent::pasteModulator()
{
    if (! hasCopiedModulator)
        return;

    auto& matrix = getMatrix();
    // The paste makes a new modulator of the copied type; unlike addModulator, a refusal is
    // silent.
    const auto id = matrix.addModulator (copiedType);
    if (id < 0)
        return;

    if (const auto source = matrix.getModulator (id))
        source->loadState (copiedParameters);

    // A new target has no depth modulator: the copied ones may point at sources the copy lacks.
    for (const auto& target : copiedModulatorTargets)
        matrix.addTarget (id, target.parameterId, target.depth);

    hideRenameEditor();
    rebuildItemLayout (getWidth());
    repaint();
    selectModulator (id);
}

void ModulatorListComponent::pasteTargets (int id)
{
    // Explicitly copied targets take priority; otherwise those taken with the last modulator copy
    // are used.
    const auto& source = hasCopiedTargets ? copiedTargets : copiedModulatorTargets;

    // addTarget checks the modulator, the 32-target limit and the parameter under the lock, and
    // rebuilds the routing; refusals are silent.
    auto added = false;
    for (const auto& target : source)
        added = getMatrix().addTarget (id, target.parameterId, target.depth) || added;

    // A column showing this modulator's targets would otherwise keep the old list.
    if (added)
        listeners.call ([id] (Listener& l)
                        { l.targetsPasted (id); });
}

//==============================================================================
void ModulatorListComponent::startRename (int id)
{
    // Any earlier editor closes without committing, so its typed text is dropped.
    hideRenameEditor();

    // A row that is gone leaves no rename pending, so its selection still shows.
    const auto* item = findItem (id);
    if (item == nullptr)
        return;
    renamingModulatorId = id;

    const auto s = scale;
    renameEditor = std::make_unique<juce::TextEditor> (juce::String());
    auto& editor = *renameEditor;
    editor.setBorder ({ 0, 0, 0, 0 });
    editor.setIndents (0, 0);
    // The editor covers exactly the painted name area in the same bold 20-unit font, so the text
    // does not jump when editing starts.
    editor.setBounds (nameArea (item->rowBounds, s));
    editor.setFont (NuvexLookAndFeel::getInterFont (20.0f * s, juce::Font::bold));
    editor.setText (getModulatorDisplayName (item->id, item->type, item->indexWithinType), juce::dontSendNotification);
    editor.setJustification (juce::Justification::centredLeft);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::highlightColourId, accentColour.withAlpha ((juce::uint8) 0x59));
    editor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    editor.setColour (juce::CaretComponent::caretColourId, accentColour);
    editor.addListener (this);
    // Select-all on focus lets typing replace the whole current name.
    editor.setSelectAllWhenFocused (true);
    editor.setWantsKeyboardFocus (true);
    addAndMakeVisible (editor);
    // Once it holds focus, losing it commits through textEditorFocusLost.
    editor.grabKeyboardFocus();
    repaint();
}

void ModulatorListComponent::commitRename()
{
    // With no editor open there is nothing to commit.
    if (renameEditor == nullptr || renamingModulatorId < 0)
        return;

    const auto id = renamingModulatorId;
    // Trimming turns a name of only spaces into a blank one.
    const auto text = renameEditor->getText().trim();

    {
        // The check and the write are one step: a host may replace the set-up in between.
        auto& matrix = getMatrix();
        const juce::ScopedLock sl (matrix.getLock());

        if (const auto source = matrix.getModulator (id))
        {
            const auto* item = findItem (id);
            // The default is rebuilt from the live type and the row's index, with a missing row
            // counting as index 0. Typing LFO 2 on the second LFO row stores an empty name.
            const auto defaultName = getModulatorTypeName (source->getType()) + " " + juce::String (item != nullptr ? item->indexWithinType + 1 : 1);

            // A blank name, or the default itself, leaves the modulator on its default name.
            matrix.setModulatorName (id, text != defaultName ? text : juce::String());
        }
    }

    // The editor closes even when the modulator is gone, dropping the typed text.
    hideRenameEditor();
}

void ModulatorListComponent::hideRenameEditor()
{
    if (renameEditor == nullptr)
        return;

    // Stop listening first: removing a focused editor reports a focus loss.
    renameEditor->removeListener (this);
    removeChildComponent (renameEditor.get());
    renameEditor.reset();
    // Clearing the id lets the row draw highlighted again.
    renamingModulatorId = -1;
    repaint();
}

void ModulatorListComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    commitRename();
}

void ModulatorListComponent::textEditorFocusLost (juce::TextEditor&)
{
    commitRename();
}

void ModulatorListComponent::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    // Escape closes the editor without writing a name.
    hideRenameEditor();
}
} // namespace ModulationUI
