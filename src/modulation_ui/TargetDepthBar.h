#pragma once

#include "ui/ModulatedSlider.h"

#include <functional>

namespace ModulationUI
{
/**
    A target row's depth bar. A right click on it belongs to its row (the row's menu), so it goes
    to `onRightClick` instead of opening the slider's value box; every other press, drag and
    release is the modulated slider's own. Message thread only.
*/
class TargetDepthBar : public Nuvex::ModulatedSlider
{
public:
    TargetDepthBar() = default;

    /** Called on a right press; without it the slider opens its value box as usual. */
    std::function<void()> onRightClick;

    void mouseDown (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TargetDepthBar)
};
} // namespace ModulationUI
