/*
 * Computes the panel's two-column grid in design units. columnWidth splits the width that is left
 * after both side margins and the centre gap. placeRows gives visible rows consecutive slots, left
 * column then right, and each pair of slots starts one row pitch further down.
 */
#include "modulation_ui/ParameterPanelLayout.h"

#include <cmath>

namespace ModulationUI::ParameterPanelLayout
{
float columnWidth (float designWidth) noexcept
{
    return (designWidth - 2.0f * sideMargin - columnGap) / 2.0f;
}

std::vector<ParameterRowPlacement> placeRows (float widthPixels, float scale, const std::vector<bool>& rowVisible)
{
    std::vector<ParameterRowPlacement> placements;
    // NaN and non-positive values fail these tests, as does a ratio that overflows to infinity for
    // a tiny scale.
    if (! (widthPixels > 0.0f) || ! (scale > 0.0f) || ! std::isfinite (widthPixels / scale))
        return placements;

    // Example: 800 px at scale 1 gives (800 − 40 − 20) / 2 = 370 per column.
    const auto width = columnWidth (widthPixels / scale);
    int slot = 0;
    for (size_t i = 0; i < rowVisible.size(); ++i)
    {
        if (! rowVisible[i])
            continue;

        // Example: slot 3 is pair 1 in the right column, so x = 370 + 20 + 20 = 410 and y = 25 +
        // 71.75 = 96.75.
        const auto pair = slot / 2;
        const bool rightColumn = (slot % 2) == 1;
        placements.push_back ({ (int) i,
                                rightColumn ? width + sideMargin + columnGap : sideMargin,
                                topMargin + rowPitch * (float) pair,
                                width });
        ++slot;
    }
    return placements;
}
} // namespace ModulationUI::ParameterPanelLayout
