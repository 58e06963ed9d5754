/*
 * Finds which control of the grid view lies under a pointer given in component pixels. Panels and
 * knobs are tested against the rectangles and shapes that the layout stored in ButtonPanel and
 * KnobSlot. Group nodes and the grid cursor are placed with framePoint and tested as circles whose
 * radius follows the frame's view scale. Every test compares squared distances, so no square root
 * is taken.
 */
#include "gridview/GridViewHitTests.h"

namespace GridView
{
namespace
{
    float squaredDistance (juce::Point<float> a, juce::Point<float> b)
    {
        const auto d = a - b;
        return d.x * d.x + d.y * d.y;
    }

    bool panelContains (const ButtonPanel& panel, juce::Point<float> point)
    {
        // Right and bottom edges are outside, as for any rectangle.
        return panel.panel.getWidth() > 0.0f && panel.panel.getHeight() > 0.0f && panel.panel.contains (point);
    }
} // namespace

int hitTestViewButtons (const ButtonPanel& panel, juce::Point<float> point)
{
    if (! panelContains (panel, point))
        return -1;

    // The point is converted into picture pixels by dividing by the panel pixels per picture pixel
    // on each axis. For example, a 350-wide panel for a 175-wide picture has 2 per pixel, so a
    // click 56 px in lands at 28, the first centre.
    const auto area = panel.panel;
    const juce::Point<float> inImage { (point.x - area.getX()) / (area.getWidth() / (float) panel.imageWidth),
                                       (point.y - area.getY()) / (area.getHeight() / (float) panel.imageHeight) };
    for (size_t i = 0; i < viewButtonCentres.size(); ++i)
    {
        const auto c = viewButtonCentres[i];
        // Each centre lies on the picture's diagonal at (c, c), and the 18-pixel radius is
        // measured in picture pixels, so stretching the panel stretches the hit circle with it.
        if (squaredDistance (inImage, { c, c }) <= panelButtonRadius * panelButtonRadius)
            return (int) i;
    }
    return -1;
}

int hitTestGroupButtons (const ButtonPanel& panel, juce::Point<float> point)
{
    if (! panelContains (panel, point))
        return -1;

    for (size_t i = 0; i < panel.buttons.size(); ++i)
    {
        const auto& button = panel.buttons[i];
        // The circle tested is the one inscribed in the stored square, so presses in the square's
        // corners miss.
        const auto halfSide = button.getWidth() / 2.0f;
        if (squaredDistance (point, button.getCentre()) <= halfSide * halfSide)
            return (int) i;
    }
    return -1;
}

bool triangleContains (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Point<float> point)
{
    // This value is twice the triangle's signed area, and it is near zero when the three corners
    // lie on a line.
    const auto determinant = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (std::abs (determinant) < 1.0e-6f)
        return false;

    // These are the barycentric weights of the point. Dividing by the signed determinant makes
    // them non-negative inside the triangle whichever way its corners wind, and points on an edge
    // count as inside.
    const auto l1 = ((b.y - c.y) * (point.x - c.x) + (c.x - b.x) * (point.y - c.y)) / determinant;
    const auto l2 = ((c.y - a.y) * (point.x - c.x) + (a.x - c.x) * (point.y - c.y)) / determinant;
    const auto l3 = 1.0f - l1 - l2;
    return l1 >= 0.0f && l2 >= 0.0f && l3 >= 0.0f;
}

bool knobContains (const KnobSlot& knob, juce::Point<float> point)
{
    switch (knob.hitShape)
    {
        case triangleHitShape:
            return triangleContains (knob.hitTriangle[0], knob.hitTriangle[1], knob.hitTriangle[2], point);
        case quadrilateralHitShape:
        {
            const auto& q = knob.hitQuad;
            // The quadrilateral is split along the diagonal q0 to q2, which covers it when its
            // corners run in order around it, as the layout's turned bars do.
            return triangleContains (q[0], q[1], q[2], point) || triangleContains (q[0], q[2], q[3], point);
        }
        default:
            // Any other shape value, boundsHitShape included, falls back to the knob's rectangle.
            return knob.bounds.contains (point);
    }
}

int hitTestKnobs (const std::array<KnobSlot, numKnobs>& knobs, juce::Point<float> point)
{
    // The first match wins, so where two shapes overlap the lower knob index takes the press.
    for (size_t k = 0; k < knobs.size(); ++k)
        if (knobContains (knobs[k], point))
            return (int) k;
    return -1;
}

bool groupNodeContains (const Frame& frame, const GroupNode& node, juce::Point<float> point)
{
    if (! node.enabled || ! frame.valid)
        return false;
    // The radius is in design units, and multiplying by the view scale gives pixels: at scale 1.5
    // a node answers within 30 px.
    const auto radius = groupNodeHitRadius * frame.scale;
    return squaredDistance (point, framePoint (frame, { node.x, node.y })) <= radius * radius;
}

bool blendPointContains (const Frame& frame, juce::Point<float> blendPoint, juce::Point<float> point)
{
    if (! frame.valid)
        return false;
    const auto radius = blendPointHitRadius * frame.scale;
    // The cursor is mirrored through the frame centre before it is placed, so the test is made at
    // the drawn diamond rather than at the raw cursor.
    return squaredDistance (point, framePoint (frame, blendDiamondUnitPoint (blendPoint))) <= radius * radius;
}

bool controlPointPressContains (juce::Point<float> pointerDiamond, juce::Point<float> controlPoint, float controlPointSize, float viewWidth)
{
    // The radius divides by half the width, which is 0 until the owner's first layout.
    if (! (viewWidth > 0.0f))
        return false;
    // The radius is in diamond units: the pixel size divided by half the view width. For example,
    // size 10 in an 800-wide view gives 12.5 / 400 = 0.03125.
    const auto radius = controlPointSize * 1.25f / (viewWidth / 2.0f);
    return squaredDistance (pointerDiamond, controlPoint) <= radius * radius;
}
} // namespace GridView
