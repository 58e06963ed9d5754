#include "ui/NuvexTooltipWindow.h"

juce::String NuvexTooltipWindow::getTipFor (juce::Component& component)
{
    // The base asks for the foreground process, released buttons, a tooltip client and no
    // modal component in the way.
    if (! tipsEnabled)
        return {};
    return juce::TooltipWindow::getTipFor (component);
}
