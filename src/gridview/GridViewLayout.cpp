/*
 * Turns the design placements into scaled rectangles and hit shapes for the two button panels and
 * the six knobs. Both panels use panelScaleFor, which maps picture pixels to panel pixels on each
 * axis; the group panel reuses the view centres mirrored left to right. layoutKnobs writes bounds,
 * hit shape and corner points into each KnobSlot, and the hit tests read them later.
 */
#include "gridview/GridViewLayout.h"

#include <cmath>

namespace GridView
{
namespace
{
    // Holds the picture size used, the panel pixels per picture pixel on each axis, and the button
    // radius in panel pixels.
    struct PanelScale
    {
        int imageWidth, imageHeight;
        float sx, sy, radius;
    };

    PanelScale panelScaleFor (juce::Rectangle<float> panel, int imageWidth, int imageHeight)
    {
        const auto size = panelImageSize (imageWidth, imageHeight);
        const auto sx = panel.getWidth() / (float) size.x;
        const auto sy = panel.getHeight() / (float) size.y;
        // The radius averages both axis factors, so each button stays a square on a stretched
        // panel. For example, a 350 x 390 panel for a 175 x 195 picture gives sx = sy = 2 and a
        // radius of 36.
        return { size.x, size.y, sx, sy, panelButtonRadius * (sx + sy) / 2.0f };
    }

    juce::Rectangle<float> squareAround (juce::Point<float> centre, float radius)
    {
        return { centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius };
    }

    juce::Point<float> turned (float x, float y, float angle)
    {
        const auto cosA = std::cos (angle);
        const auto sinA = std::sin (angle);
        return { x * cosA - y * sinA, x * sinA + y * cosA };
    }
} // namespace

juce::Point<int> panelImageSize (int imageWidth, int imageHeight)
{
    // The fallback size also keeps the divisions in panelScaleFor away from a zero size.
    if (imageWidth <= 0 || imageHeight <= 0)
        return { fallbackPanelImageWidth, fallbackPanelImageHeight };
    return { imageWidth, imageHeight };
}

ButtonPanel layoutViewButtons (juce::Rectangle<float> panel, int imageWidth, int imageHeight)
{
    const auto scale = panelScaleFor (panel, imageWidth, imageHeight);
    ButtonPanel result { panel, {}, scale.imageWidth, scale.imageHeight };
    for (size_t i = 0; i < viewButtonCentres.size(); ++i)
    {
        const auto c = viewButtonCentres[i];
        // Button i is centred at (c, c) of the picture, scaled separately on each axis.
        result.buttons[i] = squareAround ({ panel.getX() + c * scale.sx, panel.getY() + c * scale.sy }, scale.radius);
    }
    return result;
}

ButtonPanel layoutGroupButtons (juce::Rectangle<float> panel, int imageWidth, int imageHeight)
{
    const auto scale = panelScaleFor (panel, imageWidth, imageHeight);
    ButtonPanel result { panel, {}, scale.imageWidth, scale.imageHeight };
    for (size_t i = 0; i < viewButtonCentres.size(); ++i)
    {
        // The centres are taken in reverse and x is mirrored. At width 175, button 0 uses 172,
        // giving x 3 and y 172 (bottom left), while Morph uses 28, giving x 147 and y 28 (top
        // right).
        const auto c = viewButtonCentres[viewButtonCentres.size() - 1 - i];
        result.buttons[i] = squareAround ({ panel.getX() + ((float) scale.imageWidth - c) * scale.sx, panel.getY() + c * scale.sy },
                                          scale.radius);
    }
    return result;
}

void layoutKnobs (std::array<KnobSlot, numKnobs>& knobs, float scale)
{
    // These are the turn angles of the bar knobs: 45 degrees for knob 4 and 315 degrees for knob
    // 5.
    constexpr float quadAngles[] = { juce::MathConstants<float>::pi / 4.0f, 7.0f * juce::MathConstants<float>::pi / 4.0f };

    for (size_t k = 0; k < knobs.size(); ++k)
    {
        auto& knob = knobs[k];
        const auto& placement = knobPlacements[k];
        const auto side = placement.size * scale;
        // The centre minus half the side gives the top-left corner; knob 0 at scale 1 starts at
        // 117.5 - 92.5 = 25.
        const auto x = placement.centreX * scale - side / 2.0f;
        const auto y = placement.centreY * scale - side / 2.0f;
        knob.bounds = { x, y, side, side };

        const auto right = x + side;
        const auto bottom = y + side;
        const auto e = 0.1f * side; // the triangles reach past the square towards the frame

        using P = juce::Point<float>;
        // Each corner knob's triangle has its right angle at the matching square corner (top left,
        // top right, bottom left, bottom right for knobs 0..3). Its legs are 1.1 times the side,
        // so a 185 side gives legs of 203.5.
        switch (k)
        {
            case 0:
                knob.hitTriangle = { P { x, y }, P { right + e, y }, P { x, bottom + e } };
                break;
            case 1:
                knob.hitTriangle = { P { right, y }, P { right, bottom + e }, P { x - e, y } };
                break;
            case 2:
                knob.hitTriangle = { P { x, bottom }, P { x, y - e }, P { right + e, bottom } };
                break;
            case 3:
                knob.hitTriangle = { P { right, bottom }, P { x - e, bottom }, P { right, y - e } };
                break;
            default:
            {
                const auto centre = knob.bounds.getCentre();
                // At scale 1 the bar is 436.8 by 64, giving half sizes of 218.4 and 32.
                const auto halfLength = knobBarLength * scale / 2.0f;
                const auto halfThickness = knobBarThickness * scale / 2.0f;
                const P corners[] = { { -halfLength, -halfThickness }, { halfLength, -halfThickness }, { halfLength, halfThickness }, { -halfLength, halfThickness } };
                for (size_t i = 0; i < 4; ++i)
                {
                    // Only knobs 4 and 5 reach this branch, so k - 4 indexes the two angles. Each
                    // corner is turned about the knob centre and rounded to whole pixels.
                    const auto p = centre + turned (corners[i].x, corners[i].y, quadAngles[k - 4]);
                    knob.hitQuad[i] = { std::round (p.x), std::round (p.y) };
                }
                break;
            }
        }
        knob.hitShape = k < 4 ? triangleHitShape : quadrilateralHitShape;
    }
}
} // namespace GridView
