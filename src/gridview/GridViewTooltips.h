#pragma once

#include <juce_core/juce_core.h>

/** The hover label texts of the grid view. */
namespace GridView
{
/** Kinds of item the pointer can hover. */
enum HoverKind
{
    noHover = -1,
    knobHover = 0,
    viewButtonHover = 1,
    groupNodeHover = 2,
    blendPointHover = 3,
    controlPointHover = 4,
    groupButtonHover = 5
};

/** The label of an item; empty for a kind or index the view does not have. */
juce::String tooltipText (int kind, int index);
} // namespace GridView
