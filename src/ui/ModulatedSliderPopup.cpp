// The modulated slider's popup value editor and its modulation menu.

#include "ui/ModulatedSlider.h"

#include "ui/ModulatedSliderGeometry.h"
#include "ui/ModulationMenuModel.h"
#include "ui/NuvexLookAndFeel.h"
#include "ui/UiScale.h"

#include <cmath>

namespace Nuvex
{
namespace
{
    const juce::Identifier popupEditingProperty ("popupEditing");
    const juce::Identifier popupEditorTextProperty ("popupEditorText");

    juce::Colour accentColourOf (juce::Component& component)
    {
        if (auto* look = dynamic_cast<NuvexLookAndFeel*> (&component.getLookAndFeel()))
            return look->accentColour;
        return juce::Colour (ModulatedSlider::defaultAccentArgb);
    }
} // namespace

float ModulatedSlider::popupScale() const
{
    return (float) getTopLevelComponent()->getWidth() / 800.0f;
}

juce::Font ModulatedSlider::popupFont() const
{
    return NuvexLookAndFeel::getInterFont (20.0f * popupScale(), juce::Font::bold);
}

juce::String ModulatedSlider::popupStartText() const
{
    const auto value = getValue();
    if (textFromValueFunction)
        return textFromValueFunction (value);

    const auto number = getInterval() >= 1.0 ? juce::String (juce::roundToInt (value)) : juce::String (value, 2);
    return number + getTextValueSuffix();
}

void ModulatedSlider::showPopupEditor()
{
    if (popupEditor != nullptr)
        return;

    getProperties().set (popupEditingProperty, true);
    repaint();

    popupEditor = std::make_unique<juce::TextEditor> (juce::String());
    auto& editor = *popupEditor;
    editor.setMultiLine (false);
    editor.setReturnKeyStartsNewLine (false);
    editor.setSelectAllWhenFocused (true);

    // Only caret and selection show: the look-and-feel draws the typed text in the bar.
    const auto accent = accentColourOf (*this);
    for (const auto colourId : { juce::TextEditor::backgroundColourId,
                                 juce::TextEditor::textColourId,
                                 juce::TextEditor::highlightedTextColourId,
                                 juce::TextEditor::outlineColourId,
                                 juce::TextEditor::focusedOutlineColourId })
        editor.setColour (colourId, juce::Colour (0x00000000u));
    editor.setColour (juce::CaretComponent::caretColourId, accent);
    editor.setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 0x66));

    editor.setJustification (juce::Justification::centred);
    editor.setIndents (0, 0);
    editor.setFont (popupFont());

    const auto text = popupStartText();
    editor.setText (text, false);
    getProperties().set (popupEditorTextProperty, text);

    const auto scale = popupScale();
    editor.setBounds ((int) (2.0f * scale), (int) (-scale), getWidth(), getHeight());
    addAndMakeVisible (editor);

    // Each callback acts only for the editor that is still open: a focus-loss message of a
    // closed one arrives after its Return and must not commit again.
    auto* const shownEditor = popupEditor.get();
    const auto isStillOpen = [this, shownEditor]
    { return popupEditor.get() == shownEditor; };

    editor.onTextChange = [this, isStillOpen]
    {
        if (! isStillOpen())
            return;
        getProperties().set (popupEditorTextProperty, popupEditor->getText());
        repaint();
    };
    editor.onReturnKey = [this, isStillOpen]
    {
        if (isStillOpen())
            commitPopupEditor();
    };
    editor.onFocusLost = [this, isStillOpen]
    {
        if (isStillOpen())
            commitPopupEditor();
    };
    editor.onEscapeKey = [this, isStillOpen]
    {
        if (isStillOpen())
            hidePopupEditor();
    };

    editor.grabKeyboardFocus();
}

std::optional<double> ModulatedSlider::valueFromPopupText (const juce::String& text)
{
    // A slider with its own text law (such as "1/4") reads its own texts back; otherwise the
    // leading number counts and what follows (a unit) is ignored; no number reads as 0.
    const auto value = valueFromTextFunction ? getValueFromText (text) : text.getDoubleValue();
    if (! std::isfinite (value))
        return std::nullopt;
    return value;
}

void ModulatedSlider::commitPopupEditor()
{
    if (popupEditor == nullptr)
        return;

    if (const auto typed = valueFromPopupText (popupEditor->getText()))
        setValueAsOneGesture (juce::jlimit (getMinimum(), getMaximum(), *typed));

    hidePopupEditor();
}

void ModulatedSlider::hidePopupEditor()
{
    if (popupEditor == nullptr)
        return;

    // This runs inside the editor's own Return, Escape or focus callback: keep the editor until
    // that call has returned.
    removeChildComponent (popupEditor.get());
    closedPopupEditor = std::move (popupEditor);
    juce::MessageManager::callAsync ([slider = juce::Component::SafePointer<ModulatedSlider> (this)]
                                     {
                                         if (slider != nullptr && slider->popupEditor == nullptr)
                                             slider->closedPopupEditor.reset(); });

    getProperties().set (popupEditingProperty, false);
    getProperties().remove (popupEditorTextProperty);
    repaint();
}

//==============================================================================
void ModulatedSlider::showModulationMenu()
{
    if (matrix == nullptr || parameterID.isEmpty())
        return;

    juce::PopupMenu menu;
    for (const auto& item : ModulationMenuModel::buildItems (*matrix, parameterID))
        menu.addItem (item.itemId, item.text, true, item.ticked);
    if (auto* look = dynamic_cast<NuvexLookAndFeel*> (&getLookAndFeel()))
        menu.setLookAndFeel (look);

    const auto strip = ModulatedSliderGeometry::modulationStripArea (getWidth(), getHeight(), uiScaleOf (*this));
    const auto options = juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (strip));
    menu.showMenuAsync (options,
                        [slider = juce::Component::SafePointer<ModulatedSlider> (this)] (int result)
                        { handleMenuResult (slider, result); });
}

void ModulatedSlider::handleMenuResult (juce::Component::SafePointer<ModulatedSlider> slider, int result)
{
    // Rows of the modulation editor rebuild their sliders, so the slider may be gone by now.
    if (result < ModulationMenuModel::firstItemId || slider == nullptr || slider->matrix == nullptr)
        return;

    ModulationMenuModel::toggleRoute (*slider->matrix, slider->parameterID, result);
    slider->repaint();
}
} // namespace Nuvex
