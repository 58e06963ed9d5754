#include "editor/NuvexAudioProcessorEditor.h"

// The grid view's node, diamond, knob and control-point callbacks and the grid-mode switch.

namespace
{
juce::String groupEnabledID (int groupIndex)
{
    return "group" + juce::String (groupIndex + 1) + "Enabled";
}
} // namespace

void NuvexAudioProcessorEditor::installGridViewCallbacks()
{
    gridView.onGroupButtonClicked = [this] (int group)
    { toggleGroupEnabled (group); };

    gridView.knobValueProvider = [this] (int slot) -> float
    {
        if (! juce::isPositiveAndBelow (slot, NanoVGVectorScopeComponent::numKnobs))
            return 0.0f;
        const auto& knob = gridView.knobs[(size_t) slot];
        if (knob.parameter == nullptr)
            return knob.value;
        return processor.modulationMatrix.getModulatedValue (knob.parameterID);
    };
}

void NuvexAudioProcessorEditor::toggleGroupEnabled (int groupIndex)
{
    if (! juce::isPositiveAndBelow (groupIndex, 4))
        return;
    const auto id = groupEnabledID (groupIndex);
    setParameterNormalised (id, normalisedValue (id, 0.0f) > 0.5f ? 0.0f : 1.0f);
}

void NuvexAudioProcessorEditor::selectGroup (int index)
{
    gridView.setSelectedGroup (index);
    if (index >= 0 && index <= 3)
    {
        if (! isManualSolo())
        {
            setParameterNormalised ("groupSoloIndex", (float) (index + 1) * 0.25f);
            setParameterNormalised ("gridEnabled", 0.0f);
        }
        bindGridKnobsToGroup (index);
        onGridModeChanged (index, false);
    }
    else
    {
        if (! isManualSolo())
        {
            setParameterNormalised ("gridEnabled", 1.0f);
            setParameterNormalised ("groupSoloIndex", 0.0f);
        }
        onGridModeChanged (-1, true);
    }
    requestViewFrame();
}

void NuvexAudioProcessorEditor::onGridModeChanged (int, bool)
{
}
