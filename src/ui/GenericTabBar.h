#pragma once

#include "ui/FloatTabButton.h"

#include <vector>

namespace Nuvex
{
/** Pixel bounds of `count` equal tabs spread over `designWidth` units from `xOffset`, each edge
    rounded on its own so neighbours meet; empty when the width, the height or the scale is not
    above 0. */
std::vector<juce::Rectangle<int>> layoutTabStrip (int count, float designWidth, float xOffset, int heightPx, float scale);

/** The `TabShape` of tab `index` of `count`. */
int tabShapeFor (int index, int count, bool roundTopCornersOnly);

/** A row of equal-width text tabs drawn as one segmented bar. It reports clicks; the owner decides
    what they mean. Used by the editor's page tabs and the GRID page's group tabs. Message thread
    only. */
class GenericTabBar : public juce::Component
{
public:
    GenericTabBar (const std::vector<juce::String>& names, EditorServices* editor);
    ~GenericTabBar() override;

    /** Marks one tab selected; ignored for an index the bar does not have. */
    void setSelectedIndex (int index);

    void setAccentColor (juce::Colour colour);

    /** Gives one tab its indicator colour; ignored for an index the bar does not have. */
    void setTabIndicatorColor (int index, juce::Colour colour);

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

    std::function<void (int index)> onTabSelected;
    juce::OwnedArray<FloatTabButton> tabs;
    int selectedIndex = 0;
    int contextMenuTabIndex = -1; // tab whose group context menu is open, -1 none
    float designWidth = 0.0f; // whole row in design units; nothing is placed while it is 0
    float xOffset = 0.0f; // left offset of the row in design units
    bool roundTopCornersOnly = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericTabBar)
};
} // namespace Nuvex
