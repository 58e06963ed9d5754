/*
 * Sends a right press to onRightClick when it is set; every other press goes to the slider.
 */
#include "modulation_ui/TargetDepthBar.h"

namespace ModulationUI
{
void TargetDepthBar::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && onRightClick != nullptr)
    {
        onRightClick();
        return;
    }

    Nuvex::ModulatedSlider::mouseDown (e);
}
} // namespace ModulationUI
