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

    /** The background of a view at least 2 x 2 pixels, and the height of the plot between its
        edge strips (the plot starts `scale` below the top); 0 when no plot fits (under 10 pixels
        either way). */
    float drawPlotBackground (juce::Graphics& g, float width, float height, float scale);

    /** The curve through `pointCount` points spread evenly over the width, point i at the plot
        level levelOf (i), clamped to 0 (bottom) .. 1 (top). */
    template <typename LevelOf>
    juce::Path curveThrough (int pointCount, float width, float plotHeight, float scale, LevelOf levelOf)
    {
        juce::Path curve;
        for (int i = 0; i < pointCount; ++i)
        {
            const float x = (float) i / (float) (pointCount - 1) * width;
            const float y = (1.0f - juce::jlimit (0.0f, 1.0f, levelOf (i))) * plotHeight + scale;
            if (i == 0)
                curve.startNewSubPath (x, y);
            else
                curve.lineTo (x, y);
        }
        return curve;
    }

    /** The group's colour from the colour model, or the default curve blue without one. */
    juce::Colour curveColour (const ColorManager* colours, int groupIndex);

    /** A wide faint stroke under a narrow solid one, both in the curve colour. */
    void strokeCurve (juce::Graphics& g, const juce::Path& curve, juce::Colour colour, float scale);
} // namespace CurveViewDrawing
} // namespace Nuvex
