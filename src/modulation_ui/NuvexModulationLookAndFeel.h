#pragma once

#include "ui/NuvexLookAndFeel.h"

/** The look-and-feel of the MOD page and the modulation editor's columns: the base look with the
    range renderer for two-value sliders, and thin scroll bars that show only while hovered or
    dragged. Each owner sets `scale`. Message thread only. */
class NuvexModulationLookAndFeel : public NuvexLookAndFeel
{
public:
    NuvexModulationLookAndFeel();

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getMinimumScrollbarThumbSize (juce::ScrollBar&) override;
    int getDefaultScrollbarWidth() override;
    int getScrollbarButtonSize (juce::ScrollBar&) override;

    /** Thumb opacity while the pointer is over the bar, and while it drags the thumb. */
    static constexpr float hoveredThumbAlpha = 0.35f;
    static constexpr float draggedThumbAlpha = 0.6f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvexModulationLookAndFeel)
};
