#pragma once

#include "ui/NuvexLookAndFeel.h"

/** The GRID page's look-and-feel: formatted value texts on its bars and, while
    `useGridToggleStyle` is on, toggles drawn as a plain dark box that fills with the tick colour
    when on, without tick or text. Message thread only. */
class NuvexGridLookAndFeel : public NuvexLookAndFeel
{
public:
    NuvexGridLookAndFeel();

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvexGridLookAndFeel)
};
