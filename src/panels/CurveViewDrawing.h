#pragma once

#include <juce_graphics/juce_graphics.h>

class ColorManager;

namespace Nuvex
{
/** Drawing shared by the group page's small curve views (filter response and transfer curve).
    Message thread. */
namespace CurveViewDrawing
{
    /** The dark panel with its top and bottom edge strips, for a view of w x h pixels at scale s. */
    void drawBackground (juce::Graphics& g, float width, float height, float scale);

    /** The group's colour from the colour model, or the default curve blue without one. */
    juce::Colour curveColour (const ColorManager* colours, int groupIndex);

    /** A wide faint stroke under a narrow solid one, both in the curve colour. */
    void strokeCurve (juce::Graphics& g, const juce::Path& curve, juce::Colour colour, float scale);
} // namespace CurveViewDrawing
} // namespace Nuvex
