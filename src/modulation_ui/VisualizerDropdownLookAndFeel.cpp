/*
 * Draws the visualizer's drop-down as a rounded, gradient-filled button that shows only a down
 * arrow, and hides the combo box's own text label. The colours darken while the popup is open or
 * the button is held down, and lighten on hover. Border thickness and corner radius follow the
 * box's UI scale, while the edge strips and the arrow size follow the inherited scale.
 */
#include "modulation_ui/VisualizerDropdownLookAndFeel.h"

#include "ui/UiScale.h"

namespace ModulationUI
{
void VisualizerDropdownLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int, juce::ComboBox& box)
{
    const auto u = uiScaleFor (box);
    const auto s = scale;
    const auto border = (float) Nuvex::borderThickness (u);
    const auto e = border / 2.0f;
    // The body is inset by half the border, so the outline stroke, which is centred on the body's
    // edge, stays inside the component. Width and height are clamped at zero for boxes smaller
    // than the border.
    const juce::Rectangle<float> body (e, e, juce::jmax (0.0f, (float) width - 2.0f * e), juce::jmax (0.0f, (float) height - 2.0f * e));
    const auto corner = juce::jmax (4.0f * u, 1.0f);

    juce::Colour top (0xff1a1d24), bottom (0xff171a20);
    if (box.isPopupActive() || isButtonDown)
    {
        top = juce::Colour (0xff16191f);
        bottom = juce::Colour (0xff14171c);
    }
    else if (box.isMouseOverOrDragging (true))
    {
        top = juce::Colour (0xff1e2128);
        bottom = juce::Colour (0xff1b1e26);
    }

    g.setGradientFill (juce::ColourGradient::vertical (top, body.getY(), bottom, body.getBottom()));
    g.fillRoundedRectangle (body, corner);

    // A dark strip along the top and a faint light strip along the bottom, each s tall, give the
    // button a bevelled edge.
    g.setColour (juce::Colour (0x30000000));
    g.fillRoundedRectangle ({ e, e, body.getWidth(), s }, corner);
    g.setColour (juce::Colour (0x15ffffff));
    g.fillRoundedRectangle ({ e, (float) height - e, body.getWidth(), s }, corner);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x26));
    g.drawRoundedRectangle (body, corner, 1.0f);

    const auto a = 4.0f * s;
    const auto centre = body.getCentre();
    juce::Path arrow;
    // The arrow is centred on the body: its base sits 0.4a above the centre and its tip 0.6a
    // below. With s = 1 it is 8 px wide and 4 px tall.
    arrow.addTriangle (centre.x - a, centre.y - 0.4f * a, centre.x + a, centre.y - 0.4f * a, centre.x, centre.y + 0.6f * a);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrow);
}

void VisualizerDropdownLookAndFeel::positionComboBoxText (juce::ComboBox&, juce::Label& label)
{
    // The label is hidden so that only the arrow shows.
    label.setVisible (false);
}
} // namespace ModulationUI
