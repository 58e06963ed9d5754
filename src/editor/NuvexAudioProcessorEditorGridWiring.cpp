/*
 * Turns the grid view's callbacks into parameter writes, gestures, tab changes and colour updates.
 * The constructor installs the fixed set once: group buttons, Morph and the knob value provider.
 * onGridModeChanged swaps the control point's getter, setter and drag hooks between the grid
 * cursor and one group's Fold/Clip pad, then reinstalls the shared set through
 * installCallbacksOfBothModes. Solo lives in "groupSoloIndex" as normalised steps of 0.25 and in
 * "gridEnabled". The Shift audition and the node double click keep the solo from before their own
 * presses, in savedSoloIndex and lastNodePressInGrid.
 */
#include "editor/NuvexAudioProcessorEditor.h"

// The grid view knows nothing of parameters: every action on it ends in one of the callbacks
// installed here. Some never change (installed by the constructor); the rest are rebound by
// onGridModeChanged for the grid (cursor, node positions, solo, node menu) or for one group's
// fold/clip pad. Drags open their gestures at the press and close them at the release; the
// writes in between carry none of their own.

namespace
{
// Takes a 0-based index: groupID (2, "PosX") gives "group3PosX".
juce::String groupID (int groupIndex, const char* suffix)
{
    return "group" + juce::String (groupIndex + 1) + suffix;
}

// A real value inside an open gesture (a drag step).
void writePlain (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter == nullptr)
        return;
    // Snaps the plain value to the range's limits and steps before normalising; a missing
    // parameter is skipped silently.
    const auto& range = parameter->getNormalisableRange();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
}

void beginGesture (juce::RangedAudioParameter* parameter)
{
    if (parameter != nullptr)
        parameter->beginChangeGesture();
}

void endGesture (juce::RangedAudioParameter* parameter)
{
    if (parameter != nullptr)
        parameter->endChangeGesture();
}

// Maps a solo of -1..3 to the normalised steps 0, 0.25, 0.5, 0.75, 1.0: -1 (no solo) gives 0,
// group 2 gives 0.75.
float soloValueFor (int groupIndex)
{
    return (float) (groupIndex + 1) * 0.25f;
}
} // namespace

void NuvexAudioProcessorEditor::installGridViewCallbacks()
{
    gridView.onGroupButtonClicked = [this] (int group)
    { toggleGroupEnabled (group); };

    gridView.onGroupButtonShiftClicked = [this] (int group)
    {
        if (! juce::isPositiveAndBelow (group, 4))
            return;
        // Read before the page is shown, because showing it solos the group. A normalised 0.5
        // gives (int) 2.0 - 1 = group 1; 0 gives -1.
        const auto soloed = (int) (4.0f * normalisedValue ("groupSoloIndex", 0.0f)) - 1;
        tabManager.setCurrentTab (TabManager::gridTab);
        // The page is shown first: showing it solos its group, which this press may undo.
        bottomShelf.gridContent.selectTab (group);
        // Pressing the group that is already soloed writes 0 (no solo); any other group is soloed
        // instead.
        setParameterNormalised ("groupSoloIndex", soloed == group ? 0.0f : soloValueFor (group));
    };

    gridView.onMorphButtonClicked = [this]
    {
        tabManager.setCurrentTab (TabManager::gridTab);
        showMorphTab();
    };

    gridView.onGroupNodeShiftClicked = [this] (int group)
    { openGroupPage (group); };

    gridView.onKnobValueChanged = [] (int, float) {}; // the editor shows no knob values

    gridView.knobValueProvider = [this] (int slot) -> float
    {
        // useTargetColor is set when the blend point is clicked and cleared when a group node is
        // selected, so it marks the blend as the thing selected.
        if (gridView.useTargetColor)
        {
            // The grid's knobs show what the blend plays: Fold, Clip, Bias and Pan.
            const auto blend = nuvexProcessor.getBlendedGroupSettings();
            const float values[] { blend.foldAmount, blend.clipAmount, blend.bias, blend.pan };
            // In this mode, slots past 3 read 0.
            return juce::isPositiveAndBelow (slot, 4) ? values[slot] : 0.0f;
        }
        if (! juce::isPositiveAndBelow (slot, NanoVGVectorScopeComponent::numKnobs))
            return 0.0f;
        const auto& knob = gridView.knobs[(size_t) slot];
        // A knob with no parameter shows its own stored value; a bound knob shows its parameter
        // after modulation.
        if (knob.parameter == nullptr)
            return knob.value;
        return nuvexProcessor.modulationMatrix.getModulatedValue (knob.parameterID);
    };
}

int NuvexAudioProcessorEditor::soloedGroup() const
{
    const auto* solo = dynamic_cast<juce::AudioParameterInt*> (parameter ("groupSoloIndex"));
    return solo != nullptr ? solo->get() : -1;
}

void NuvexAudioProcessorEditor::toggleGroupEnabled (int groupIndex)
{
    if (! juce::isPositiveAndBelow (groupIndex, 4))
        return;
    const auto id = groupID (groupIndex, "Enabled");
    // Reads anything above 0.5 as on and writes the opposite end, 0 or 1.
    setParameterNormalised (id, normalisedValue (id, 0.0f) > 0.5f ? 0.0f : 1.0f);
}

void NuvexAudioProcessorEditor::selectGroup (int index)
{
    gridView.setSelectedGroup (index);
    // Only 0..3 are groups; 4 (Morph) and any other index take the grid branch.
    if (juce::isPositiveAndBelow (index, 4))
    {
        // While isManualSolo() holds, neither solo nor grid is written; only colours, knobs and
        // callbacks change. In both branches the two writes are ordered so the grid is never off
        // with no group soloed between them.
        if (! isManualSolo())
        {
            setParameterNormalised ("groupSoloIndex", soloValueFor (index));
            setParameterNormalised ("gridEnabled", 0.0f);
        }
        applyFocusColours (index);
        bindGridKnobsToGroup (index);
        // Rebinds the control point and its drag hooks to this group's Fold/Clip pad.
        onGridModeChanged (index, false);
    }
    else
    {
        if (! isManualSolo())
        {
            setParameterNormalised ("gridEnabled", 1.0f);
            setParameterNormalised ("groupSoloIndex", 0.0f);
        }
        applyGlobalColours();
        onGridModeChanged (-1, true);
    }
    requestViewFrame();
}

void NuvexAudioProcessorEditor::moveCursor (float x, float y)
{
    // The two axes are written separately; their gestures are opened by onBlendPointPressed.
    writePlain (parameter ("gridX"), x);
    writePlain (parameter ("gridY"), y);
    gridView.blendPoint = { x, y };
    // The modulated copy is the written position plus modulationOffset for each axis.
    gridView.modulatedBlendPoint = { x + modulationOffset ("gridX"), y + modulationOffset ("gridY") };
    requestViewFrame();
}

void NuvexAudioProcessorEditor::showMorphTab()
{
    auto& page = bottomShelf.gridContent;
    page.selectTab (Nuvex::GridContent::morphTab);
    // The tab bar takes the global colour while Morph is shown.
    page.tabBar->setAccentColor (nuvexProcessor.colorManager.getGlobalColor());
    page.repaint();
}

void NuvexAudioProcessorEditor::openGroupPage (int groupIndex)
{
    tabManager.setCurrentTab (TabManager::gridTab);
    bottomShelf.gridContent.selectTab (groupIndex);
}

void NuvexAudioProcessorEditor::restoreSavedSolo()
{
    // A Shift audition gives back the solo it borrowed; with none saved the grid stays on.
    if (juce::isPositiveAndBelow (savedSoloIndex, 4))
    {
        setParameterNormalised ("groupSoloIndex", soloValueFor (savedSoloIndex));
        setParameterNormalised ("gridEnabled", 0.0f);
    }
    else
    {
        setParameterNormalised ("groupSoloIndex", 0.0f);
        setParameterNormalised ("gridEnabled", 1.0f);
    }
    // Cleared, so a later restore without a new Shift press takes the grid-on branch.
    savedSoloIndex = -1;
}

// Both branches of onGridModeChanged call this after their own hooks, so these handlers are the
// same in either mode.
void NuvexAudioProcessorEditor::installCallbacksOfBothModes()
{
    gridView.onBlendPointMoved = [this] (float x, float y)
    { moveCursor (x, y); };
    gridView.onBlendPointPressed = [this]
    {
        beginGesture (parameter ("gridX"));
        beginGesture (parameter ("gridY"));
    };
    gridView.onBlendPointReleased = [this]
    {
        endGesture (parameter ("gridX"));
        endGesture (parameter ("gridY"));
    };

    gridView.onGroupNodeDragStarted = [this] (int group)
    {
        // An index outside 0..3 opens no gesture, and the matching end is skipped the same way, so
        // begins and ends stay paired.
        if (! juce::isPositiveAndBelow (group, 4))
            return;
        beginGesture (parameter (groupID (group, "PosX")));
        beginGesture (parameter (groupID (group, "PosY")));
    };
    gridView.onGroupNodeDragEnded = [this] (int group)
    {
        if (! juce::isPositiveAndBelow (group, 4))
            return;
        endGesture (parameter (groupID (group, "PosX")));
        endGesture (parameter (groupID (group, "PosY")));
    };

    gridView.onGroupNodeSelectedInGrid = [this] (int group)
    {
        // Records the solo before selectTab can change it; the grid's double-click handler reads
        // it back.
        lastNodePressInGrid = { group, soloedGroup() };
        if (! isManualSolo())
            bottomShelf.gridContent.selectTab (group);
    };
    gridView.onBlendPointClickedInGrid = [this]
    {
        if (! isManualSolo())
            showMorphTab();
    };
    gridView.onBlendPointClicked = [this]
    {
        gridView.useTargetColor = true;
        gridView.hue = nuvexProcessor.colorManager.getGlobalHue() / 360.0f;
        requestViewFrame();
    };
    gridView.onGroupNodeSelected = [this] (int group)
    {
        bindGridKnobsToGroup (group);
        gridView.useTargetColor = false;
        // Hues are kept in degrees and the view takes 0..1, e.g. 180 becomes 0.5. An out-of-range
        // group gets hue 0, and the clamp on selectedGroup turns -1 into 0.
        gridView.hue = juce::isPositiveAndBelow (group, 4) ? nuvexProcessor.colorManager.getGroupHue (group) / 360.0f : 0.0f;
        gridView.selectedGroup = juce::jlimit (0, 3, group);
        requestViewFrame();
    };

    gridView.onShiftPressStarted = [this]
    {
        // A Shift press also forgets any node press still waiting for its double click.
        lastNodePressInGrid = {};
        // The grid is heard while Shift is held; the solo it replaces comes back on release.
        const auto* solo = parameter ("groupSoloIndex");
        // Stores the plain solo rounded to -1..3, or -1 when the parameter is missing.
        savedSoloIndex = solo != nullptr ? juce::roundToInt (plainValue ("groupSoloIndex", -1.0f)) : -1;
        setParameterNormalised ("gridEnabled", 1.0f);
        setParameterNormalised ("groupSoloIndex", 0.0f);
    };
    gridView.onShiftPressEndedInGrid = [this]
    { restoreSavedSolo(); };
    gridView.onShiftPressEnded = [this]
    { restoreSavedSolo(); };

    gridView.onGroupNodeDoubleClicked = [this] (int group)
    { openGroupPage (group); };
}

void NuvexAudioProcessorEditor::onGridModeChanged (int groupIndex, bool gridMode)
{
    if (gridMode)
    {
        applyGlobalColours();
        requestViewFrame();

        // In the grid, the control point is the cursor after modulation, read from the matrix on
        // every call.
        gridView.setControlPointGetter ([this]
                                        { return juce::Point<float> (nuvexProcessor.modulationMatrix.getModulatedValue ("gridX"),
                                                                     nuvexProcessor.modulationMatrix.getModulatedValue ("gridY")); });
        gridView.setControlPointSetter ([this] (juce::Point<float> point)
                                        { moveCursor (point.x, point.y); });
        installCallbacksOfBothModes();

        // The one-group pad's hooks would open gestures on the last group's Fold and Clip.
        gridView.onControlPointDragStarted = nullptr;
        gridView.onControlPointDragEnded = nullptr;

        gridView.onGroupNodeDoubleClickedInGrid = [this] (int group)
        {
            // Its first press may have soloed the group already (by showing its page).
            const auto current = lastNodePressInGrid.group == group ? lastNodePressInGrid.soloBefore : soloedGroup();
            lastNodePressInGrid = {};
            const auto soloed = current == group ? -1 : group;
            // A result of -1 writes 0, so the grid is on exactly when no group is soloed.
            setParameterNormalised ("groupSoloIndex", soloValueFor (soloed));
            setParameterNormalised ("gridEnabled", soloed == -1 ? 1.0f : 0.0f);
            repaint();
        };
        gridView.onGroupNodeRightClicked = [this] (int group, juce::Point<int> screenPosition)
        { showGroupNodeMenu (group, screenPosition); };

        // Refreshes the view's point from the getter just installed, before the next tick.
        gridView.refreshModulatedControlPoint();
        // -1 binds the knobs to group 1.
        bindGridKnobsToGroup (-1);
        return;
    }

    // A bad group index in pad mode returns before anything is rebound, leaving the previous
    // callbacks in place.
    if (! juce::isPositiveAndBelow (groupIndex, 4))
        return;

    applyFocusColours (groupIndex);
    requestViewFrame();

    const auto foldID = groupID (groupIndex, "FoldAmount");
    const auto clipID = groupID (groupIndex, "ClipAmount");
    // The pad shows plain Fold (X) and Clip (Y), unlike the grid, whose cursor is read after
    // modulation.
    gridView.setControlPointGetter ([this, foldID, clipID]
                                    { return juce::Point<float> (plainValue (foldID, 0.0f), plainValue (clipID, 0.0f)); });
    gridView.setControlPointSetter ([this, foldID, clipID] (juce::Point<float> point)
                                    {
                                        writePlain (parameter (foldID), point.x);
                                        writePlain (parameter (clipID), point.y); });
    gridView.onControlPointDragStarted = [this, foldID, clipID]
    {
        beginGesture (parameter (clipID));
        beginGesture (parameter (foldID));
    };
    gridView.onControlPointDragEnded = [this, foldID, clipID]
    {
        endGesture (parameter (clipID));
        endGesture (parameter (foldID));
    };
    installCallbacksOfBothModes();

    gridView.refreshModulatedControlPoint();
    bindGridKnobsToGroup (groupIndex);
}

//==============================================================================
juce::PopupMenu NuvexAudioProcessorEditor::makeGroupNodeMenu (int groupIndex)
{
    const auto number = juce::String (groupIndex + 1);
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (1, "Copy GROUP " + number + " Settings");
    // Item IDs 1 and 2 are the values groupNodeMenuChosen tests; Paste is greyed out until a group
    // has been copied.
    menu.addItem (2, "Paste to GROUP " + number, bottomShelf.gridContent.groupClipboard.has_value());
    return menu;
}

void NuvexAudioProcessorEditor::showGroupNodeMenu (int groupIndex, juce::Point<int> screenPosition)
{
    if (! juce::isPositiveAndBelow (groupIndex, 4))
        return;
    // A 1 x 1 target at the click point opens the menu there.
    const auto options = juce::PopupMenu::Options().withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 });
    makeGroupNodeMenu (groupIndex).showMenuAsync (options, [editor = juce::Component::SafePointer<NuvexAudioProcessorEditor> (this), groupIndex] (int result)
                                                  { groupNodeMenuChosen (editor, groupIndex, result); });
}

void NuvexAudioProcessorEditor::groupNodeMenuChosen (juce::Component::SafePointer<NuvexAudioProcessorEditor> editor, int groupIndex, int result)
{
    // The host may have closed the editor while the menu was open.
    auto* owner = editor.getComponent();
    if (owner == nullptr)
        return;
    // A result of 0 (menu dismissed), or any other ID, does nothing.
    if (result == 1)
        owner->bottomShelf.gridContent.copyGroupParameters (groupIndex);
    else if (result == 2)
        owner->bottomShelf.gridContent.pasteGroupParameters (groupIndex);
}
