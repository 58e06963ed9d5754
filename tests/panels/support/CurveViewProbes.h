#pragma once

#include "editor/support/Screenshots.h"
#include "panels/CurveViewDrawing.h"

namespace NuvexTest
{
/** The curve views' default blue (no colour model), over the dark panel or blended into it. */
inline bool isCurvePixel (juce::Colour pixel) { return pixel.getBlue() > 110 && pixel.getBlue() - pixel.getRed() > 70; }

/** The panel alone, as a curve view draws it before its plot: what a view too small to plot shows. */
inline juce::Image backgroundOnly (int width, int height, float scale)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    Nuvex::CurveViewDrawing::drawBackground (g, (float) width, (float) height, scale);
    return image;
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace NuvexTest
