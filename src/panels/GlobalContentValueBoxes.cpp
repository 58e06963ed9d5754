#include "panels/GlobalContent.h"

namespace Nuvex
{
namespace
{
    // Keys the look-and-feel's edit query knows; the master gain and mix boxes always answer no.
    bool isEditQueryKey (const juce::String& key)
    {
        static const juce::StringArray keys { "inputGain", "ms_sideGain", "global_hue", "eq_low_gain", "eq_low_freq", "eq_low_q", "eq_low_prepost", "eq_mid_gain", "eq_mid_freq", "eq_mid_q", "eq_mid_prepost", "eq_high_gain", "eq_high_freq", "eq_high_q", "eq_high_prepost" };
        return keys.contains (key);
    }
} // namespace

void GlobalContent::setUpValueBox (ModulatedSlider& slider)
{
    const auto sliders = allSliders();
    for (size_t i = 0; i < sliders.size(); ++i)
        if (sliders[i] == &slider)
            setupTextEditor (valueBoxes[i], slider, slider.getName(), slider.parameter);
}

void GlobalContent::setupTextEditor (DoubleClickableTextEditor& box, juce::Slider& slider, const juce::String& key, juce::RangedAudioParameter*)
{
    addAndMakeVisible (box);
    box.setName (key);
    box.setJustification (juce::Justification::centred);
    box.setWantsKeyboardFocus (false);
    for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::textColourId, juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId })
        box.setColour (id, juce::Colour (0x00000000));
    box.setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    box.setBorder (juce::BorderSize<int> (0));
    box.linkedComponent = &slider;
    // No operation starts an edit mode, so the box keeps its display state and installs no
    // edit handlers; values are typed through the slider's own popup editor.
}

const DoubleClickableTextEditor* GlobalContent::valueBoxFor (const juce::String& key) const
{
    const auto sliders = allSliders();
    for (size_t i = 0; i < sliders.size(); ++i)
        if (sliders[i]->getName() == key)
            return &valueBoxes[i];
    return nullptr;
}

DoubleClickableTextEditor* GlobalContent::valueBoxFor (const juce::String& key)
{
    return const_cast<DoubleClickableTextEditor*> (std::as_const (*this).valueBoxFor (key));
}

bool GlobalContent::isTextEditorActive (const juce::String& key) const
{
    if (! isEditQueryKey (key))
        return false;
    const auto* box = valueBoxFor (key);
    return box != nullptr && ! box->isReadOnly();
}
} // namespace Nuvex
