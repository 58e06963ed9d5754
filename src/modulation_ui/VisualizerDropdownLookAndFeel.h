#pragma once

#include "ui/NuvexLookAndFeel.h"

namespace ModulationUI
{
/** The output graph's window drop-down: a small square button with only an arrow; the chosen
    length shows in the open menu. Uses the inherited `scale` and accent. Message thread only. */
class VisualizerDropdownLookAndFeel : public NuvexLookAndFeel
{
public:
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
};
} // namespace ModulationUI
