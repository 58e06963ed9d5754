/*
 * Places a tooltip 12 pixels right of the mouse and centred on it vertically, with the text width
 * plus 20 pixels and the font height plus 10.
 */
#include "ui/TooltipPlacement.h"

namespace Nuvex
{
juce::Rectangle<int> tooltipBoundsFor (float textWidth, float fontHeight, juce::Point<int> screenPosition, juce::Rectangle<int> parentArea)
{
    constexpr int margin = 5;
    const int width = (int) (textWidth + 16.0f + 4.0f);
    const int height = (int) (fontHeight + 10.0f);

    int x = screenPosition.x + 12;
    // Mouse x 790, width 100, parent right 800: 802 + 100 passes 795, so x becomes 790 - 100 - 4 =
    // 686.
    if (x + width > parentArea.getRight() - margin)
        x = screenPosition.x - width - 4;
    x = juce::jmax (x, parentArea.getX() + margin);

    int y = screenPosition.y - height / 2;
    if (y + height > parentArea.getBottom() - margin)
        y = parentArea.getBottom() - height - margin;
    y = juce::jmax (y, parentArea.getY() + margin);

    return { x, y, width, height };
}
} // namespace Nuvex
