/*
 * Styles scrollbars as a bare rounded thumb with no track and no arrow buttons, drawn only while
 * the pointer is over it or dragging it. The public scale member sizes the thumb and the bar, and
 * the constructor turns on the two-value slider renderer.
 */
#include "modulation_ui/NuvexModulationLookAndFeel.h"

NuvexModulationLookAndFeel::NuvexModulationLookAndFeel()
{
    useTwoValueSliderRenderer = true;
}

void NuvexModulationLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    // The lists stay uncluttered: no track, and the thumb only while the pointer is on it.
    if (thumbSize <= 0 || ! (isMouseOver || isMouseDown))
        return;

    const auto alpha = isMouseDown ? draggedThumbAlpha : hoveredThumbAlpha;
    // The alpha becomes a rounded 0 to 255 value, so 0.4 gives 102.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (alpha * 255.0f)));

    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);
    // A radius of half the width gives a vertical thumb fully rounded ends.
    g.fillRoundedRectangle (thumb.toFloat(), (float) width * 0.5f);
}

int NuvexModulationLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar&)
{
    // 20 units times scale, never below 12: scale 0.5 gives 12, scale 1.5 gives 30.
    return juce::jmax (12, (int) (20.0f * scale));
}

int NuvexModulationLookAndFeel::getDefaultScrollbarWidth()
{
    // 6 units times scale, never below 4.
    return juce::jmax (4, (int) (6.0f * scale));
}

int NuvexModulationLookAndFeel::getScrollbarButtonSize (juce::ScrollBar&)
{
    // Zero leaves no room for arrow buttons.
    return 0;
}
