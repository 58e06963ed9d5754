/*
 * Builds the context menu panel for one group. It has Copy, Paste, Save and Load buttons, a preset
 * box and a hue slider, and each of its three look-and-feels takes the group's colour. Buttons run
 * their action and then call onDismiss, and picking a preset does the same. The hue slider writes
 * the group's hue parameter as host gestures. The panel listens to the colour model to recolour
 * itself. detach ends any open gesture, unregisters the panel and drops the look-and-feels. After
 * detach, every handler here that checks the flag does nothing.
 */
#include "editor/GroupContextMenuPanel.h"

#include "editor/GroupContextMenuGeometry.h"
#include "panels/GridContent.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/Alerts.h"
#include "ui/KeepOffKeyboard.h"
#include "ui/UiScale.h"

namespace Nuvex
{
GroupContextMenuPanel::GroupContextMenuPanel (int group, NuvexAudioProcessor& processorToUse, std::function<GridContent*()> gridPage)
    : groupIndex (group), processor (processorToUse), findGridPage (std::move (gridPage))
{
    const auto colour = groupColour();
    sliderLookAndFeel.fillColour = colour;
    comboLookAndFeel.accentColour = colour;

    setOpaque (false);

    // Parameter ids count from 1, so group 0 uses "group1Hue". Outside 0..numGroups-1,
    // hueParameter stays null and slider moves write nothing.
    if (juce::isPositiveAndBelow (groupIndex, ColorManager::numGroups))
        hueParameter = processor.parameters.getParameter ("group" + juce::String (groupIndex + 1) + "Hue");

    hueSlider.setRange (0.0, 360.0, 1.0);
    hueSlider.setValue (juce::isPositiveAndBelow (groupIndex, ColorManager::numGroups) ? processor.colorManager.getGroupHue (groupIndex) : 0.0f,
                        juce::dontSendNotification);
    // With the wheel disabled, scrolling over the menu cannot change the hue by accident.
    hueSlider.setScrollWheelEnabled (false);
    hueSlider.setLookAndFeel (&sliderLookAndFeel);
    hueSlider.onValueChange = [this]
    { applyHueFromSlider(); };
    // A drag (or a typed value) is one host action.
    hueSlider.onDragStart = [this]
    {
        // The flag keeps begin and end paired: repeated drag starts open only one gesture, and an
        // end without a start is ignored.
        if (hueParameter != nullptr && ! hueGestureOpen)
        {
            hueGestureOpen = true;
            hueParameter->beginChangeGesture();
        }
    };
    hueSlider.onDragEnd = [this]
    {
        if (hueParameter != nullptr && hueGestureOpen)
        {
            hueGestureOpen = false;
            hueParameter->endChangeGesture();
        }
    };

    setUpButton (saveButton, [this]
                 { saveGroup(); });
    setUpButton (loadButton, [this]
                 { loadGroup(); });

    presetBox.setTextWhenNothingSelected ("Select");
    presetBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff000000));
    presetBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
    presetBox.setColour (juce::ComboBox::outlineColourId, colour);
    presetBox.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffffffff));
    presetBox.setLookAndFeel (&comboLookAndFeel);
    presetBox.onChange = [this]
    { loadSelectedPreset(); };
    addAndMakeVisible (presetBox);
    refreshPresetList();

    setUpButton (copyButton, [this]
                 { copyGroup(); });
    setUpButton (pasteButton, [this]
                 { pasteGroup(); });

    // Clicking the slider takes keyboard focus away from whatever held it.
    hueSlider.onPress = []
    {
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            focused->giveAwayKeyboardFocus();
    };
    addAndMakeVisible (hueSlider);

    // The design size; the editor places and sizes the panel at its own scale.
    const auto size = ContextMenu::panelSize (1.0f);
    setSize ((int) size.x, (int) size.y);

    // Registration here is undone only by detach. Without it, the colour model would keep a
    // dangling listener after the panel is deleted.
    processor.colorManager.listeners.add (this);
}

GroupContextMenuPanel::~GroupContextMenuPanel()
{
    // The editor detaches before it lets go; this covers a panel deleted directly.
    detach();
}

void GroupContextMenuPanel::detach()
{
    // Idempotent, so the editor's own call and the destructor's call do not remove the listener
    // twice.
    if (detached)
        return;
    detached = true;

    // Closes a drag gesture cut short by dismissal, so the host is not left inside an open
    // gesture.
    if (hueGestureOpen && hueParameter != nullptr)
        hueParameter->endChangeGesture();
    hueGestureOpen = false;

    processor.colorManager.listeners.remove (this);
    presetBox.hidePopup();
    // Resets every child's look-and-feel before the panel's look-and-feel members are destroyed.
    juce::Component* const styled[] { &hueSlider, &presetBox, &saveButton, &loadButton, &copyButton, &pasteButton };
    for (auto* child : styled)
        child->setLookAndFeel (nullptr);
    setVisible (false);
}

void GroupContextMenuPanel::setScale (float newScale)
{
    buttonLookAndFeel.scale = newScale;
    sliderLookAndFeel.scale = newScale;
    comboLookAndFeel.scale = newScale;
    resized();
    repaint();
}

juce::Colour GroupContextMenuPanel::groupColour() const
{
    // The colour model answers opaque white for an index outside 0..3.
    return processor.colorManager.getGroupColor (groupIndex);
}

void GroupContextMenuPanel::setUpButton (juce::TextButton& button, std::function<void()> action)
{
    // The action runs first and dismiss follows. A click that arrives after detach does neither.
    button.onClick = [this, action = std::move (action)]
    {
        if (detached)
            return;
        action();
        dismiss();
    };
    // Fires on press rather than release, so the action runs before the panel can be dismissed
    // under the pointer.
    button.setTriggeredOnMouseDown (true);
    keepOffKeyboard (button);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff000000));
    colourButton (button, groupColour());
    button.setLookAndFeel (&buttonLookAndFeel);
    addAndMakeVisible (button);
}

void GroupContextMenuPanel::colourButton (juce::TextButton& button, juce::Colour colour)
{
    button.setColour (juce::TextButton::buttonOnColourId, ContextMenu::pressedFaceColour (colour));
    button.setColour (juce::TextButton::textColourOffId, colour);
    button.setColour (juce::ComboBox::outlineColourId, colour);
}

void GroupContextMenuPanel::dismiss()
{
    if (onDismiss)
        onDismiss();
}

//==============================================================================
void GroupContextMenuPanel::refreshPresetList()
{
    presetBox.clear (juce::dontSendNotification);
    // Item ids are a file's index plus 1, so loadSelectedPreset maps an id back with id - 1 even
    // when empty names leave gaps. Id 0 shows the "Select" text.
    presetFiles = processor.presetManager.getGroupPresetFiles();
    for (int i = 0; i < presetFiles.size(); ++i)
    {
        const auto name = ContextMenu::presetDisplayName (presetFiles[i]);
        // An empty name adds nothing: ids keep the file's index.
        if (name.isNotEmpty())
            presetBox.addItem (name, i + 1);
    }
    presetBox.setSelectedId (0, juce::dontSendNotification);
}

void GroupContextMenuPanel::loadSelectedPreset()
{
    if (detached)
        return;
    const auto id = presetBox.getSelectedId();
    // Rejects 0, meaning nothing selected, and any id beyond the current file list.
    if (id < 1 || id > presetFiles.size())
        return;

    const juce::File file (presetFiles[id - 1]);
    GroupPreset preset;
    // A failed read shows a warning. A preset with an empty name, or a group index out of range,
    // is skipped without a message. The menu is dismissed in every one of these cases.
    const auto result = PresetManager::readGroupPreset (file, preset);
    if (! result.succeeded)
        Alerts::showWarning (result.failureTitle, result.failureMessage);
    else if (preset.name.isNotEmpty() && juce::isPositiveAndBelow (groupIndex, ColorManager::numGroups))
        PresetManager::applyGroupPreset (processor.parameters, groupIndex, preset, true);

    dismiss();
}

void GroupContextMenuPanel::applyHueFromSlider()
{
    if (detached || hueParameter == nullptr)
        return;

    const auto& range = hueParameter->getNormalisableRange();
    // The parameter's current value is mapped from its clamped normalised form through its range,
    // for comparison with the slider's degrees.
    const auto current = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, hueParameter->getValue())));
    const auto wanted = (float) hueSlider.getValue();
    // A difference of up to 0.1 means the parameter already holds this value, so nothing is
    // written and no gesture is sent.
    if (std::abs (current - wanted) <= 0.1f)
        return;

    // Outside a drag (a value set from code) the write is a gesture of its own.
    const auto ownGesture = ! hueGestureOpen;
    if (ownGesture)
        hueParameter->beginChangeGesture();
    // Degrees become a normalised value by dividing by 360, so 180 degrees is written as 0.5.
    hueParameter->setValueNotifyingHost (wanted / 360.0f);
    if (ownGesture)
        hueParameter->endChangeGesture();
}

void GroupContextMenuPanel::copyGroup()
{
    // Does nothing when there is no finder or the finder returns null.
    if (auto* page = findGridPage ? findGridPage() : nullptr)
        page->copyGroupParameters (groupIndex);
}

void GroupContextMenuPanel::pasteGroup()
{
    if (auto* page = findGridPage ? findGridPage() : nullptr)
        page->pasteGroupParameters (groupIndex);
}

void GroupContextMenuPanel::saveGroup()
{
    auto* page = findGridPage ? findGridPage() : nullptr;
    if (page == nullptr || ! juce::isPositiveAndBelow (groupIndex, page->groupPanels.size()))
        return;
    // The group's panel is requested before indexing and is still null-checked before use.
    page->ensureGroupPanel (groupIndex);
    if (auto* groupPage = page->groupPanels[groupIndex])
        groupPage->saveGroupPreset();
}

void GroupContextMenuPanel::loadGroup()
{
    auto* page = findGridPage ? findGridPage() : nullptr;
    if (page == nullptr || ! juce::isPositiveAndBelow (groupIndex, page->groupPanels.size()))
        return;
    page->ensureGroupPanel (groupIndex);
    if (auto* groupPage = page->groupPanels[groupIndex])
        groupPage->loadGroupPreset();
}

//==============================================================================
void GroupContextMenuPanel::resized()
{
    // Rows follow the panel's own UI scale, so setScale's resized call relays them at the new
    // size.
    const auto rows = ContextMenu::rowBounds (getWidth(), getHeight(), uiScaleOf (*this));
    copyButton.setBounds (rows[0]);
    pasteButton.setBounds (rows[1]);
    saveButton.setBounds (rows[2]);
    loadButton.setBounds (rows[3]);
    presetBox.setBounds (rows[4]);
    hueSlider.setBounds (rows[5]);
}

void GroupContextMenuPanel::paint (juce::Graphics& g)
{
    const auto s = uiScaleOf (*this);
    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff222630), 0.0f, 0.0f, juce::Colour (0xff1f232c), 0.0f, bounds.getHeight(), false));
    g.fillRoundedRectangle (bounds, 7.0f * s);

    const auto t = (float) borderThickness (s);
    // The outline is inset by half its thickness so the whole stroke stays inside the bounds. Its
    // radius shrinks by the same half, keeping it concentric with the filled corner.
    const juce::Rectangle<float> outline (t / 2.0f, t / 2.0f, juce::jmax (0.0f, bounds.getWidth() - t), juce::jmax (0.0f, bounds.getHeight() - t));
    g.setColour (groupColour());
    g.drawRoundedRectangle (outline, juce::jmax (7.0f * s - t / 2.0f, 0.0f), t);

    g.setColour (juce::Colour (0x802a2a2a));
    // A 1-scale-unit divider drawn 145 design units down, inset 10 units from each side.
    g.drawLine (10.0f * s, 145.0f * s, bounds.getWidth() - 10.0f * s, 145.0f * s, s);
}

void GroupContextMenuPanel::colorsChanged()
{
    // Colour callbacks that arrive after detach are ignored.
    if (detached)
        return;
    const auto colour = groupColour();
    sliderLookAndFeel.fillColour = colour;
    comboLookAndFeel.accentColour = colour;
    hueSlider.repaint();
    for (auto* button : { &saveButton, &loadButton, &copyButton, &pasteButton })
    {
        colourButton (*button, colour);
        button->repaint();
    }
    presetBox.setColour (juce::ComboBox::outlineColourId, colour);
    presetBox.setColour (juce::ComboBox::arrowColourId, colour);
    presetBox.repaint();
    repaint();
}
} // namespace Nuvex
