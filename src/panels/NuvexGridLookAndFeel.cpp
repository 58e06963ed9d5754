/*
 * Draws the GRID page's toggles as a flat dark box with top and bottom edge lines, filled with the
 * tick colour when on. With useGridToggleStyle off, it falls back to the base look-and-feel.
 */
#include "panels/NuvexGridLookAndFeel.h"

#include "ui/UiScale.h"

NuvexGridLookAndFeel::NuvexGridLookAndFeel()
{
    useGridToggleStyle = true;
    useFormattedValueText = true;
}

void NuvexGridLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    if (! useGridToggleStyle)
    {
        NuvexLookAndFeel::drawToggleButton (g, button, highlighted, down);
        return;
    }

    constexpr float corner = 4.0f;
    const auto t = (float) Nuvex::borderThickness (uiScaleFor (button));
    // The box is inset by half the border thickness on each side, and its size is clamped at zero.
    // For example, t = 2 on a 40x20 button gives (1, 1, 38, 18).
    const juce::Rectangle<float> box (t / 2.0f, t / 2.0f, juce::jmax ((float) button.getWidth() - t, 0.0f), juce::jmax ((float) button.getHeight() - t, 0.0f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1d24), 0.0f, box.getY(), juce::Colour (0xff171a20), 0.0f, box.getBottom(), false));
    g.fillRoundedRectangle (box, corner);

    // Edge lines as the other dark boxes draw them: a dark one along the top, a light one along the bottom.
    g.setColour (juce::Colour (0x30000000));
    g.fillRoundedRectangle (box.withHeight (scale), corner);
    g.setColour (juce::Colour (0x15ffffff));
    g.fillRoundedRectangle (box.withY (box.getBottom()).withHeight (scale), corner);

    // The on state paints over the whole box, edge lines included.
    if (button.getToggleState())
    {
        g.setColour (button.findColour (juce::ToggleButton::tickColourId));
        g.fillRoundedRectangle (box, corner);
    }
}
