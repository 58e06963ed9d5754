#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ModulationUI
{
/** Where one row of the modulator parameter panel goes, in design units. */
struct ParameterRowPlacement
{
    int rowIndex = -1;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
};

/** The panel's row grid: a label above one control, two rows side by side. */
namespace ParameterPanelLayout
{
    constexpr float topMargin = 25.0f;
    constexpr float rowPitch = 71.75f;
    constexpr float sideMargin = 20.0f;
    constexpr float columnGap = 20.0f;
    constexpr float labelHeight = 24.0f;
    constexpr float labelToControlGap = 4.0f;
    constexpr float controlHeight = 30.0f;

    /** Width of each of the two columns for a panel of this many design units. */
    float columnWidth (float designWidth) noexcept;

    /** Places the visible rows in pairs, left column first; hidden rows take no place, so the
        rows after them close up. Nothing for a non-positive width or scale. */
    std::vector<ParameterRowPlacement> placeRows (float widthPixels, float scale, const std::vector<bool>& rowVisible);
} // namespace ParameterPanelLayout
} // namespace ModulationUI
