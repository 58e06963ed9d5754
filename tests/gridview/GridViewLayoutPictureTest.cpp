/*
 * Loads the embedded background, the lit button panels and two knob strips, places them with the
 * layout functions the view uses (button panels at fixed spots, knobs at scale 1, a frame centred
 * at (400, 400) turned by pi / 4) and composites them into one 800 by 800 picture. The only
 * automatic check is that each button's centre falls on a bright pixel of its panel picture. The
 * knob hit shapes, button circles, frame outline and four sample nodes are then drawn over the
 * picture, which is written out as a screenshot so that a person can see whether the hit shapes
 * sit on what the user sees.
 */
#include "editor/support/Screenshots.h"
#include "gridview/GridViewHitTests.h"
#include "gridview/GridViewLayout.h"
#include "gridview/GridViewMapping.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

// The layout drawn over the embedded pictures, as the view places them at scale 1 in the square
// layout: the picture shows whether the hit shapes sit on what the user sees.
namespace
{
// Decodes an embedded image; JUCE returns an invalid image when the data cannot be read, and the
// ASSERT below stops the test before anything is drawn from it.
juce::Image picture (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// Closed polygon through the corners in the given order; corners must not be empty, since it
// starts from front().
juce::Path outline (const std::vector<juce::Point<float>>& corners)
{
    juce::Path path;
    path.startNewSubPath (corners.front());
    for (size_t i = 1; i < corners.size(); ++i)
        path.lineTo (corners[i]);
    path.closeSubPath();
    return path;
}
} // namespace

TEST (GridViewLayout, ButtonsAndKnobsLieOnTheirPictures)
{
    const auto background = picture (BinaryData::UI_BGFull_png, BinaryData::UI_BGFull_pngSize);
    const auto buttonsOn = picture (BinaryData::Nuvex_UI_Buttons_On_png, BinaryData::Nuvex_UI_Buttons_On_pngSize);
    const auto groupButtonsOn = picture (BinaryData::Nuvex_UI_Group_Buttons_On_png, BinaryData::Nuvex_UI_Group_Buttons_On_pngSize);
    const auto topLeftStrip = picture (BinaryData::Slider_TL_png, BinaryData::Slider_TL_pngSize);
    const auto bottomLeftStrip = picture (BinaryData::Slider_BL_png, BinaryData::Slider_BL_pngSize);
    ASSERT_TRUE (background.isValid() && buttonsOn.isValid() && groupButtonsOn.isValid() && topLeftStrip.isValid() && bottomLeftStrip.isValid());

    // The editor's layout: panels of the ON picture's size at (515, 85) and (285 - width, 85).
    const auto bw = (float) buttonsOn.getWidth();
    const auto bh = (float) buttonsOn.getHeight();
    // Each panel rectangle is exactly the picture's pixel size, so the layout places its buttons
    // at picture scale and they can be checked against the drawn pixels.
    const auto viewPanel = GridView::layoutViewButtons ({ 515.0f, 85.0f, bw, bh }, buttonsOn.getWidth(), buttonsOn.getHeight());
    const auto groupPanel = GridView::layoutGroupButtons ({ 285.0f - bw, 85.0f, bw, bh }, buttonsOn.getWidth(), buttonsOn.getHeight());
    // Value-initialised slots that layoutKnobs fills at scale 1; the drawing loop below shows
    // strips only for slots 0 to 3.
    std::array<GridView::KnobSlot, GridView::numKnobs> knobs {};
    GridView::layoutKnobs (knobs, 1.0f);
    // The frame the editor's square layout sets at scale 1: centre (400, 400), extent 506.84,
    // turned by pi / 4, marked valid.
    const GridView::Frame frame { { 400.0f, 400.0f }, 506.84f, juce::MathConstants<float>::pi / 4.0f, true, 1.0f };

    // Cleared to transparent, so anything the pictures do not cover stays empty.
    juce::Image shown (juce::Image::ARGB, 800, 800, true);
    {
        juce::Graphics g (shown);
        g.drawImage (background, 0, 0, 800, 800, 0, 0, 800, 800);
        g.drawImage (buttonsOn, viewPanel.panel);
        // The group panel is its own lit picture, of the same size, drawn mirrored.
        g.drawImageTransformed (groupButtonsOn, juce::AffineTransform::scale (-1.0f, 1.0f).translated (groupPanel.panel.getRight(), groupPanel.panel.getY()));

        // Every knob shows frame 50 of its strip, whose 185-pixel cells are read row by row: with
        // 10 cells a row, frame 50 is column 50 % 10 = 0 of row 50 / 10 = 5.
        const int frameOfStrip = 50;
        for (size_t k = 0; k < 4; ++k)
        {
            // Slots 0 and 1 take the top-left strip, slots 2 and 3 the bottom-left one.
            const auto& strip = k < 2 ? topLeftStrip : bottomLeftStrip;
            const int perRow = strip.getWidth() / 185;
            g.drawImage (strip.getClippedImage ({ (frameOfStrip % perRow) * 185, (frameOfStrip / perRow) * 185, 185, 185 }), knobs[k].bounds);
        }
    }

    // Every button's square is centred on a lit disc of the panel picture (bright, not the
    // dark plate), on both panels.
    for (const auto* panel : { &viewPanel, &groupPanel })
        for (size_t i = 0; i < panel->buttons.size(); ++i)
        {
            // Rounded to whole pixels because getPixelAt takes integers; above 0.45 counts as the
            // lit disc rather than the dark plate.
            const auto centre = panel->buttons[i].getCentre().roundToInt();
            EXPECT_GT (NuvexTest::brightnessOf (shown.getPixelAt (centre.x, centre.y)), 0.45f)
                << (panel == &viewPanel ? "view" : "group") << " button " << i;
        }

    // A second Graphics, made after the first has gone out of scope, so the overlay lands on the
    // finished composite.
    juce::Graphics g (shown);
    g.setColour (juce::Colours::yellow);
    for (const auto& knob : knobs)
    {
        // Each knob is hit-tested either by a triangle or by a quadrilateral, and its outline is
        // drawn from whichever the slot uses.
        if (knob.hitShape == GridView::triangleHitShape)
            g.strokePath (outline ({ knob.hitTriangle.begin(), knob.hitTriangle.end() }), juce::PathStrokeType (2.0f));
        else
            g.strokePath (outline ({ knob.hitQuad.begin(), knob.hitQuad.end() }), juce::PathStrokeType (2.0f));
    }
    g.setColour (juce::Colours::magenta);
    for (const auto* panel : { &viewPanel, &groupPanel })
        for (const auto& button : panel->buttons)
            g.drawEllipse (button, 1.5f);
    g.setColour (juce::Colours::white);
    // framePoint maps the unit square's four corners to the screen; turned by pi / 4 they outline
    // the diamond the grid occupies.
    g.strokePath (outline ({ GridView::framePoint (frame, { 0.0f, 0.0f }), GridView::framePoint (frame, { 1.0f, 0.0f }), GridView::framePoint (frame, { 1.0f, 1.0f }), GridView::framePoint (frame, { 0.0f, 1.0f }) }),
                  juce::PathStrokeType (1.5f));
    const juce::Colour nodeColours[] = { juce::Colours::red, juce::Colours::lime, juce::Colours::dodgerblue, juce::Colours::orange };
    // Sample node positions in unit frame coordinates, each drawn as a 40-pixel circle at the
    // place framePoint gives it.
    const juce::Point<float> nodes[] = { { 0.1f, 0.1f }, { 0.9f, 0.2f }, { 0.2f, 0.85f }, { 0.75f, 0.75f } };
    for (size_t i = 0; i < 4; ++i)
    {
        g.setColour (nodeColours[i]);
        g.drawEllipse (juce::Rectangle<float> (40.0f, 40.0f).withCentre (GridView::framePoint (frame, nodes[i])), 2.0f);
    }
    // The picture is for checking by eye, so writing it is the last expectation.
    EXPECT_TRUE (NuvexTest::writeScreenshot (shown, "GridViewLayout_square800"));
}
