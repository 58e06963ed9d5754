/*
 * Builds and lays out the settings panel for the selected modulation source. rebuildParameters
 * deletes the four owned control arrays and the row-kind list, then switches on the source's type
 * to a builder for that type. Each add*Row helper adds one label and one control and appends the
 * row's kind, so `labels` and `rowKinds` share row indices. getRowControl finds a row's control by
 * counting the earlier rows of the same kind. resized passes the visible rows to
 * ParameterPanelLayout::placeRows and places each label and control by translation. A handler's
 * edit goes through writeIfCurrent, which either writes under the matrix lock or queues a single
 * deferred rebuild.
 */
#include "modulation_ui/ParameterListComponent.h"

#include "modulation/ModulationMatrix.h"
#include "modulation_ui/ParameterPanelLayout.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/KeepOffKeyboard.h"
#include "ui/UiScale.h"

#include <cmath>

namespace ModulationUI
{
ParameterListComponent::ParameterListComponent (Nuvex::EditorServices* editorServices, NuvexAudioProcessor& owner)
    : editor (editorServices), processor (owner), accentColour (owner.colorManager.getGlobalColor()), lookAndFeel (std::make_unique<NuvexModulationLookAndFeel>())
{
    // The accent is set before any control uses this look-and-feel.
    lookAndFeel->setAccentColor (accentColour);
    // Stays at 1 until resized copies the page's scale in.
    lookAndFeel->scale = 1.0f;
}

// Labels are never given this look-and-feel, so only the three control arrays need detaching.
ParameterListComponent::~ParameterListComponent()
{
    for (auto* slider : sliders)
        slider->setLookAndFeel (nullptr);
    for (auto* box : comboBoxes)
        box->setLookAndFeel (nullptr);
    for (auto* button : toggleButtons)
        button->setLookAndFeel (nullptr);
}

ModulationMatrix& ParameterListComponent::getMatrix() const
{
    return processor.modulationMatrix;
}

//==============================================================================
void ParameterListComponent::rebuildParameters()
{
    // Clearing the flag first makes a rebuild already queued by scheduleRebuild do nothing when it
    // runs after this direct call.
    rebuildPending = false;

    // Deleting the owned controls also takes them out of this component, so the old rows disappear
    // before new ones are added.
    sliders.clear();
    labels.clear();
    comboBoxes.clear();
    toggleButtons.clear();
    // Cleared together with the arrays so that row indices in `labels` and `rowKinds` stay in
    // step.
    rowKinds.clear();

    // -1 means no selection, and the panel stays empty.
    if (selectedModulatorId >= 0)
    {
        // An id the matrix no longer has also leaves the panel empty.
        if (const auto source = getMatrix().getModulator (selectedModulatorId))
        {
            switch (source->getType())
            {
                case Modulation::ModulatorType::wave:
                    createWaveParameters();
                    break;
                case Modulation::ModulatorType::noise:
                    createNoiseParameters();
                    break;
                case Modulation::ModulatorType::envelope:
                    createEnvelopeParameters();
                    break;
                case Modulation::ModulatorType::adhsr:
                    createADHSRParameters();
                    break;
                case Modulation::ModulatorType::note:
                    createNoteParameters();
                    break;
                // A type with no builder here gets no rows.
                default:
                    break;
            }
            // The new rows are laid out at once, but only when a source exists; an empty panel has
            // nothing to place.
            resized();
        }
    }

    // Repaints in every case, so a panel that was just emptied is redrawn too.
    repaint();
}

bool ParameterListComponent::writeIfCurrent (const Modulation::ModulationSource* source, const std::function<void()>& write)
{
    {
        // Under the lock a state load cannot swap the sources between the check and the write.
        const juce::ScopedLock sl (getMatrix().getLock());
        // The pointer the rows were built for is compared with the matrix's current entry. A
        // replaced source, a removed id or a null pointer all fail this check.
        if (source != nullptr && getMatrix().getModulator (selectedModulatorId).get() == source)
        {
            // `write` runs while the matrix lock is still held.
            write();
            return true;
        }
    }

    // Reached only when the edit was dropped; the lock scope has already ended.
    scheduleRebuild();
    return false;
}

void ParameterListComponent::scheduleRebuild()
{
    // Several stale edits before the queued call runs produce only one rebuild.
    if (rebuildPending)
        return;
    rebuildPending = true;

    // Never from inside the handler: the control whose handler runs would be deleted under it.
    juce::MessageManager::callAsync ([panel = juce::Component::SafePointer<ParameterListComponent> (this)]
                                     {
        // The SafePointer is null if the panel was deleted first. A cleared flag means a direct
        // rebuild already ran.
        if (panel != nullptr && panel->rebuildPending)
            panel->rebuildParameters(); });
}

std::optional<double> ParameterListComponent::finiteValueOf (const juce::Slider& slider)
{
    const auto value = slider.getValue();
    // NaN and infinities give nothing, so a handler can skip its write.
    if (! std::isfinite (value))
        return std::nullopt;
    return value;
}

juce::String ParameterListComponent::describeSelection (const ComboItems& items, int selectedId)
{
    // Ids count from 1, as the combo boxes number them. With three items, ids 0 and 4 give an
    // empty string, and id 2 reads items[1].
    if (selectedId < 1 || selectedId > (int) items.size())
        return {};
    const auto* description = items[(size_t) selectedId - 1].description;
    // An item without a description gives an empty tooltip.
    return description != nullptr ? juce::String (description) : juce::String();
}

//==============================================================================
juce::Label& ParameterListComponent::addLabel (const juce::String& text)
{
    // The label has an empty name, and its text is the row title that findRow searches for.
    auto* label = labels.add (std::make_unique<juce::Label> (juce::String(), text));
    // layoutRow sets the colour again on every layout.
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (label);
    return *label;
}

Nuvex::ContextMenuDismissingComboBox& ParameterListComponent::addComboRow (const juce::String& text, const ComboItems& items, int selectedId, const juce::String& fixedTooltip)
{
    // The label is added first, so its index in `labels` equals the row's index.
    addLabel (text);

    auto* box = comboBoxes.add (std::make_unique<Nuvex::ContextMenuDismissingComboBox>());
    box->editor = editor;
    // Item i gets id i + 1, because a ComboBox treats id 0 as no selection.
    for (size_t i = 0; i < items.size(); ++i)
        box->addItem (items[i].text, (int) i + 1);
    // An asynchronous notification reaches change handlers later from the message loop, so a
    // handler the caller attaches after this returns can still receive the initial selection.
    box->setSelectedId (selectedId, juce::sendNotificationAsync);
    box->setLookAndFeel (lookAndFeel.get());
    // A transparent background lets the page's panel show through the box.
    box->setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box->setColour (juce::ComboBox::arrowColourId, accentColour);
    box->setColour (juce::ComboBox::textColourId, juce::Colours::white);

    // Only the first item decides whether the row uses descriptions. In that case the tooltip
    // shows the selected item's description; otherwise it is the fixed text.
    const bool hasDescriptions = ! items.empty() && items.front().description != nullptr;
    box->setTooltip (hasDescriptions ? describeSelection (items, selectedId) : fixedTooltip);

    addAndMakeVisible (box);
    rowKinds.push_back (comboBoxRow);
    return *box;
}

Nuvex::ModulatedSlider& ParameterListComponent::addSliderRow (const juce::String& text, SliderRange range, double initialValue, const juce::String& tooltip, const juce::String& sliderName)
{
    addLabel (text);

    auto* slider = sliders.add (std::make_unique<Nuvex::ModulatedSlider>());
    // An empty name leaves the slider's default name unchanged.
    if (sliderName.isNotEmpty())
        slider->setName (sliderName);
    slider->setRange (range.minimum, range.maximum, range.interval);
    // Setting the value after the range clamps it into that range. The asynchronous notification
    // lets a handler attached after return see the value.
    slider->setValue (initialValue, juce::sendNotificationAsync);
    slider->setLookAndFeel (lookAndFeel.get());
    slider->setTooltip (tooltip);

    addAndMakeVisible (slider);
    rowKinds.push_back (sliderRow);
    return *slider;
}

juce::ToggleButton& ParameterListComponent::addToggleRow (const juce::String& text, bool initialState, const juce::String& tooltip)
{
    addLabel (text);

    // The button shows the same text as its row label.
    auto* button = toggleButtons.add (std::make_unique<juce::ToggleButton> (text));
    // Unlike sliders and combo boxes, a toggle sends no callback for its initial state.
    button->setToggleState (initialState, juce::dontSendNotification);
    button->setLookAndFeel (lookAndFeel.get());
    button->setTooltip (tooltip);
    Nuvex::keepOffKeyboard (*button);

    addAndMakeVisible (button);
    rowKinds.push_back (toggleRow);
    return *button;
}

// resized decides a row's place from its label's visibility alone, so the label and the control
// are switched together. The change takes effect at the next layout.
void ParameterListComponent::setRowVisible (int rowIndex, bool shouldBeVisible)
{
    if (auto* label = getRowLabel (rowIndex))
        label->setVisible (shouldBeVisible);
    if (auto* control = getRowControl (rowIndex))
        control->setVisible (shouldBeVisible);
}

//==============================================================================
int ParameterListComponent::getRowKind (int rowIndex) const
{
    // Any index outside the rows gives -1.
    return juce::isPositiveAndBelow (rowIndex, rowKinds.size()) ? rowKinds[(size_t) rowIndex] : -1;
}

juce::Label* ParameterListComponent::getRowLabel (int rowIndex) const
{
    // juce::OwnedArray returns null for an index out of range.
    return labels[rowIndex];
}

juce::Component* ParameterListComponent::getRowControl (int rowIndex) const
{
    const auto kind = getRowKind (rowIndex);
    if (kind < 0)
        return nullptr;

    // The control is the j-th of its kind, j counting the earlier rows of the same kind.
    int indexInKind = 0;
    // With kinds [slider, combo, slider, toggle], row 2 has one earlier slider, so it returns
    // sliders[1].
    for (int i = 0; i < rowIndex; ++i)
        if (rowKinds[(size_t) i] == kind)
            ++indexInKind;

    switch (kind)
    {
        case sliderRow:
            // An index past the end of the array gives null.
            return sliders[indexInKind];
        case comboBoxRow:
            return comboBoxes[indexInKind];
        case toggleRow:
            return toggleButtons[indexInKind];
        default:
            return nullptr;
    }
}

int ParameterListComponent::findRow (const juce::String& labelText) const
{
    // A linear scan; when two rows share a text, the earlier row wins.
    for (int i = 0; i < labels.size(); ++i)
        if (labels[i]->getText() == labelText)
            return i;
    return -1;
}

//==============================================================================
void ParameterListComponent::setAccentColor (juce::Colour colour)
{
    // Combo boxes created after this read the new colour from `accentColour`.
    accentColour = colour;
    lookAndFeel->setAccentColor (colour);
    for (auto* box : comboBoxes)
    {
        box->setColour (juce::ComboBox::arrowColourId, colour);
        box->setColour (juce::ComboBox::textColourId, colour);
        box->repaint();
    }
    repaint();
}

void ParameterListComponent::mouseDown (const juce::MouseEvent& e)
{
    // Walks from the deepest component under the pointer up to this panel. A press anywhere inside
    // a slider, combo box, button or text editor, including their child parts, is left to that
    // control.
    for (auto* hit = getComponentAt (e.getPosition()); hit != nullptr && hit != this; hit = hit->getParentComponent())
        if (dynamic_cast<juce::Slider*> (hit) != nullptr || dynamic_cast<juce::ComboBox*> (hit) != nullptr
            || dynamic_cast<juce::Button*> (hit) != nullptr || dynamic_cast<juce::TextEditor*> (hit) != nullptr)
            return;

    // A press on a label or on empty panel area ends any text entry in progress.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
}

void ParameterListComponent::childrenChanged()
{
    // Labels let presses through, so a press on a label reaches this panel's mouseDown and can end
    // text entry.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setInterceptsMouseClicks (false, false);
}

void ParameterListComponent::paint (juce::Graphics&)
{
    // No background of its own: the page's panel shows through.
}

void ParameterListComponent::resized()
{
    // `! (scale > 0)` also rejects NaN. A panel with no size is not laid out.
    if (getWidth() <= 0 || getHeight() <= 0 || ! (scale > 0.0f))
        return;

    // The look-and-feel is given the same scale the rows are laid out with.
    lookAndFeel->scale = scale;
    // 18 design units scaled to pixels; the same font goes to every row label.
    const auto font = NuvexLookAndFeel::getInterFont (18.0f * scale, juce::Font::bold);

    std::vector<bool> rowVisible;
    rowVisible.reserve ((size_t) labels.size());
    // Entry i is row i, because labels and rows share indices.
    for (auto* label : labels)
        rowVisible.push_back (label != nullptr && label->isVisible());

    // Only visible rows come back, and hidden rows keep their last bounds.
    for (const auto& row : ParameterPanelLayout::placeRows ((float) getWidth(), scale, rowVisible))
        layoutRow (row.rowIndex, row.x, row.y, row.width, font, ParameterPanelLayout::labelHeight, ParameterPanelLayout::controlHeight);
}

namespace
{
    // Bounds at the origin with the area's size, placed by a translation to its corner.
    void placeByTranslation (juce::Component& component, juce::Rectangle<int> area)
    {
        component.setBounds (0, 0, area.getWidth(), area.getHeight());
        component.setTransform (juce::AffineTransform::translation ((float) area.getX(), (float) area.getY()));
    }
} // namespace

void ParameterListComponent::layoutRow (int rowIndex, float x, float y, float width, const juce::Font& font, float labelHeight, float controlHeight)
{
    // A row index with no label places nothing.
    auto* label = getRowLabel (rowIndex);
    if (label == nullptr)
        return;

    // Each design-unit rectangle is converted through Nuvex::scaledBounds with this component's ui
    // scale.
    const auto uiScale = Nuvex::uiScaleOf (*this);
    placeByTranslation (*label, Nuvex::scaledBounds (uiScale, x, y, width, labelHeight));
    label->setFont (font);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setJustificationType (juce::Justification::centred);

    // The control sits under its label: at y + 24 + 4 = y + 28 design units, and 30 tall.
    if (auto* control = getRowControl (rowIndex))
        placeByTranslation (*control, Nuvex::scaledBounds (uiScale, x, y + labelHeight + ParameterPanelLayout::labelToControlGap, width, controlHeight));
}
} // namespace ModulationUI
