#include "Pictures.h"

#include "gridview/GridViewKnobArc.h"

namespace NuvexPictures
{
namespace
{
    // One knob frame: a dark track on a 270-degree arc and a lit arc growing with the value, with
    // a bright tip. openingAngle turns the arc's gap towards the corner the knob sits in.
    void drawKnobFrame (juce::Graphics& g, juce::Rectangle<float> frame, float value, float openingAngle)
    {
        const auto centre = frame.getCentre();
        const float size = frame.getWidth();
        const float radius = size * GridView::knobArcRadius;
        const float thickness = size * GridView::knobArcThickness;
        const float start = GridView::knobArcAngle (openingAngle, 0.0f);
        const float end = GridView::knobArcAngle (openingAngle, value);
        constexpr float sweep = GridView::knobArcSweep;

        juce::Path track;
        track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, start, start + sweep, true);
        g.setColour (juce::Colour (0xff0d0f13));
        g.strokePath (track, juce::PathStrokeType (thickness * 1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (baseHue (0.3f, 0.22f));
        g.strokePath (track, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        if (value > 0.0f)
        {
            juce::Path lit;
            lit.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, start, end, true);
            g.setColour (baseHue (0.85f, 1.0f, 0.22f));
            g.strokePath (lit, juce::PathStrokeType (thickness * 2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (baseHue (0.8f, 0.95f));
            g.strokePath (lit, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        // The tip marks the value even at 0.
        const auto tip = centre.getPointOnCircumference (radius, end);
        g.setColour (baseHue (0.25f, 1.0f));
        g.fillEllipse (juce::Rectangle<float> (thickness * 0.9f, thickness * 0.9f).withCentre (tip));

        // Body of the knob inside the arc.
        const auto body = juce::Rectangle<float> (radius * 1.3f, radius * 1.3f).withCentre (centre);
        juce::ColourGradient shade (juce::Colour (0xff2a2f38), body.getX(), body.getY(), juce::Colour (0xff121419), body.getRight(), body.getBottom(), false);
        g.setGradientFill (shade);
        g.fillEllipse (body);
        g.setColour (baseHue (0.3f, 0.35f, 0.7f));
        g.drawEllipse (body, juce::jmax (1.0f, size * 0.01f));
    }
} // namespace

// 101 frames, row by row, imageWidth / frameSize frames per row, from the full arc to the empty
// one; unused cells stay transparent.
void drawKnobStrip (juce::Image& image, int frameSize, float openingAngle)
{
    juce::Graphics g (image);
    const int framesPerRow = image.getWidth() / frameSize;
    for (int frame = 0; frame < GridView::knobStripFrames; ++frame)
    {
        const juce::Rectangle<float> cell ((float) ((frame % framesPerRow) * frameSize),
                                           (float) ((frame / framesPerRow) * frameSize),
                                           (float) frameSize,
                                           (float) frameSize);
        g.saveState();
        g.reduceClipRegion (cell.toNearestInt());
        drawKnobFrame (g, cell, GridView::knobStripValue (frame), openingAngle);
        g.restoreState();
    }
}
} // namespace NuvexPictures
