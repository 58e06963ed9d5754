/*
 * Maps a hover kind and an index to the label text of the grid view. Each kind checks its own
 * index range. A kind or index the view does not have gives an empty string, which reads as no
 * label.
 */
#include "gridview/GridViewTooltips.h"

#include "gridview/GridViewPlacements.h"

namespace GridView
{
namespace
{
    template <size_t N>
    juce::String entry (const char* const (&texts)[N], int index)
    {
        // N is taken from the array, so each text table sets its own limit. A negative index, or 5
        // and above for the tables here, gives an empty string instead of reading past the end.
        return juce::isPositiveAndBelow (index, (int) N) ? juce::String (texts[index]) : juce::String();
    }
} // namespace

juce::String tooltipText (int kind, int index)
{
    static const char* const viewButtonTexts[] = { "Oscilloscope", "Vectorscope", "Contours", "Points", "Shelf" };
    static const char* const groupButtonTexts[] = { "Group 1 | Shift: Solo", "Group 2 | Shift: Solo", "Group 3 | Shift: Solo", "Group 4 | Shift: Solo", "Morph" };

    switch (kind)
    {
        case knobHover:
            return juce::isPositiveAndBelow (index, numKnobs) ? juce::String (knobNames[(size_t) index]) : juce::String();
        case viewButtonHover:
            return entry (viewButtonTexts, index);
        case groupNodeHover:
            // Only nodes 0..3 exist, and the label is one-based: index 2 gives "Group 3".
            return juce::isPositiveAndBelow (index, 4) ? "Group " + juce::String (index + 1) : juce::String();
        case blendPointHover:
            return index == 0 ? juce::String ("Morph") : juce::String();
        case controlPointHover:
            return index == 0 ? juce::String ("XY Control") : juce::String();
        case groupButtonHover:
            return entry (groupButtonTexts, index);
        default:
            return {};
    }
}
} // namespace GridView
