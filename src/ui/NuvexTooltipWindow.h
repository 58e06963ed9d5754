#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's one tooltip window, which the user can switch off: while `tipsEnabled` is false
    no component gets a tip. The GLOBAL page's "Tips" toggle writes the flag. Message thread. */
class NuvexTooltipWindow : public juce::TooltipWindow
{
public:
    explicit NuvexTooltipWindow (int delayMs)
        : juce::TooltipWindow (nullptr, delayMs) {}

    ~NuvexTooltipWindow() override = default;

    juce::String getTipFor (juce::Component& component) override;

    bool tipsEnabled = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvexTooltipWindow)
};
