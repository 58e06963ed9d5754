/*
 * Draws the group context menu's buttons, hue slider and preset box with its popup list. Resting
 * controls get dark vertical gradients with edge lines, and active states use the group colour or
 * accent colour that the panel writes into each look-and-feel. Each look-and-feel reads its own
 * scale field, which the panel sets. The shadow offset and box corner also pass the control
 * through uiScaleOf. Text uses the Inter font from NuvexLookAndFeel, in bold except for popup
 * items.
 */
#include "editor/GroupContextMenuLookAndFeels.h"

#include "editor/GroupContextMenuGeometry.h"
#include "ui/NuvexLookAndFeel.h"
#include "ui/UiScale.h"

namespace Nuvex::ContextMenu
{
namespace
{
    const juce::Colour restingTopLine { 0x30000000 };
    const juce::Colour restingBottomLine { 0x15ffffff };
    const juce::Colour trackTop { 0xff1a1d24 };
    const juce::Colour trackBottom { 0xff171a20 };
    const juce::Colour panelTop { 0xff222630 };
    const juce::Colour panelBottom { 0xff1f232c };

    // The gradient runs from the area's top to its bottom, so any area height gets the full
    // top-to-bottom shade.
    void fillVerticalGradient (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom, float corner)
    {
        g.setGradientFill (juce::ColourGradient (top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false));
        g.fillRoundedRectangle (area, corner);
    }

    juce::Font boldFont (float height) { return NuvexLookAndFeel::getInterFont (height, juce::Font::bold); }
} // namespace

// Draws two strips of one scale unit each, inside the control: the top colour along its top edge
// and the bottom colour along its bottom edge. At scale 2, each strip is 2 pixels tall.
void drawRestingEdges (juce::Graphics& g, juce::Rectangle<float> control, float scale, float corner, juce::Colour top, juce::Colour bottom)
{
    g.setColour (top);
    g.fillRoundedRectangle (control.withHeight (scale), corner);
    g.setColour (bottom);
    g.fillRoundedRectangle (control.withTrimmedTop (control.getHeight() - scale), corner);
}

//==============================================================================
juce::Font ButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return boldFont (20.0f * scale);
}

void ButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    const auto corner = 4.0f * scale;
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();

    g.setColour (juce::Colour (0x80000000));
    // The shadow is the full rounded face shifted down by the offset. The face drawn next covers
    // all of it except a strip of that height below.
    g.fillRoundedRectangle ({ 0.0f, (float) buttonShadowOffset (uiScaleOf (button, scale)), w, h }, corner);

    const juce::Rectangle<float> face (0.0f, 0.0f, w, h);
    // Hover and press both show the solid group colour. Any other state shows the same gradient as
    // the panel, so a resting button blends into it.
    if (highlighted || down)
    {
        // The group colour the menu gives each button.
        g.setColour (button.findColour (juce::TextButton::textColourOffId));
        g.fillRoundedRectangle (face, corner);
    }
    else
    {
        fillVerticalGradient (g, face, panelTop, panelBottom, corner);
    }
}

void ButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto active = highlighted || down;
    const juce::Rectangle<int> area (0, 0, button.getWidth(), button.getHeight());
    // Dark text is used on the coloured active face, and white text on the dark resting face.
    g.setColour (active ? juce::Colour (0xff242428) : juce::Colours::white);
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.drawText (button.getButtonText(), area, juce::Justification::centred, true);

    // The edge lines are drawn after the text and only in the resting state, matching the
    // background that has no colour fill.
    if (! active)
        drawRestingEdges (g, area.toFloat(), scale, 4.0f * scale, juce::Colour (0x1affffff), juce::Colour (0x38000000));
}

//==============================================================================
void SliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Fixed in pixels while the edge lines use the scale, so at large scales the corner stays 4
    // pixels.
    constexpr float corner = 4.0f; // not scaled
    const juce::Rectangle<float> track ((float) x, (float) y, (float) width, (float) height);
    fillVerticalGradient (g, track, trackTop, trackBottom, corner);
    drawRestingEdges (g, track, scale, corner, restingTopLine, restingBottomLine);

    const auto text = hueLabel (slider.getTextFromValue (slider.getValue()));
    juce::GlyphArrangement glyphs;
    // The text box is 20 % taller than the track and centred on it, giving addFittedText room
    // before it shrinks the label.
    const auto boxHeight = 1.2f * track.getHeight();
    glyphs.addFittedText (boldFont (20.0f * scale), text, track.getX(), track.getY() - (boxHeight - track.getHeight()) / 2.0f, track.getWidth(), boxHeight, juce::Justification::centred, 1);
    juce::Path textPath;
    glyphs.createPath (textPath);

    juce::Path roundedTrack;
    roundedTrack.addRoundedRectangle (track, corner);

    // sliderPos is the thumb's pixel x, so the filled part runs from the track's left edge to it.
    // At the minimum value its width is zero and the block is skipped.
    const auto filledWidth = sliderPos - track.getX();
    if (filledWidth > 0.0f)
    {
        juce::Graphics::ScopedSaveState state (g);
        const juce::Rectangle<float> filled (track.getX(), track.getY(), filledWidth, track.getHeight());
        juce::Path filledWithoutText;
        filledWithoutText.addRectangle (filled);
        filledWithoutText.addPath (textPath);
        // With even-odd filling, glyph shapes inside the rectangle count as outside. The fill
        // therefore leaves the label's letters showing the dark track.
        filledWithoutText.setUsingNonZeroWinding (false); // the text becomes a hole
        g.reduceClipRegion (roundedTrack);
        // Clipping to the rounded track and then to the holed rectangle gives both rounded ends
        // and the cut-out text in one fill.
        g.reduceClipRegion (filledWithoutText);
        g.setColour (fillColour);
        g.fillRect (filled);
    }

    // Over the unfilled part only the glyphs are painted, in the fill colour. A label that spans
    // the thumb switches from cut-out to solid exactly at sliderPos.
    const auto emptyWidth = track.getRight() - sliderPos;
    if (emptyWidth > 0.0f)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (roundedTrack);
        juce::Path empty;
        empty.addRectangle (sliderPos, track.getY(), emptyWidth, track.getHeight());
        g.reduceClipRegion (empty);
        if (! textPath.isEmpty())
        {
            g.setColour (fillColour);
            g.fillPath (textPath);
        }
    }
}

//==============================================================================
void ComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int, juce::ComboBox& box)
{
    // The corner never drops below 1 pixel, however small the scale.
    const auto corner = juce::jmax (4.0f * uiScaleOf (box, scale), 1.0f);
    const juce::Rectangle<float> face (0.0f, 0.0f, (float) width, (float) height);
    // An open list keeps the pressed face even after the pointer has left the box.
    const auto pressed = isButtonDown || box.isPopupActive();
    const auto hovered = box.isMouseOver (true);

    // Pressed is darkest and hovered is a middle shade. The resting state reuses the slider's
    // track gradient, so the box and slider match.
    if (pressed)
        fillVerticalGradient (g, face, juce::Colour (0xff16191f), juce::Colour (0xff14171c), corner);
    else if (hovered)
        fillVerticalGradient (g, face, juce::Colour (0xff1e2128), juce::Colour (0xff1b1e26), corner);
    else
        fillVerticalGradient (g, face, trackTop, trackBottom, corner);

    // The edge lines mark only the resting state, as for the buttons.
    if (! pressed && ! hovered)
        drawRestingEdges (g, face, scale, corner, restingTopLine, restingBottomLine);

    const auto arrow = comboArrow (width, height, scale);
    juce::Path triangle;
    triangle.addTriangle (arrow[0], arrow[1], arrow[2]);
    // Skips building fill work when nothing of the box is visible.
    if (! g.getClipBounds().isEmpty())
    {
        g.setColour (juce::Colours::white);
        g.fillPath (triangle);
    }
}

juce::Font ComboBoxLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    // The height is rounded to whole pixels: scale 1.3 gives 23.4, which becomes 23. drawLabel and
    // the nothing-selected text round the same way, so all three match.
    return boldFont ((float) juce::roundToInt (18.0f * scale));
}

void ComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label covers the whole box. drawLabel then narrows the drawn text to comboTextArea,
    // between the indent and the arrow.
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setFont (getComboBoxFont (box));
    // Repaints only when the justification actually changes, so repeated layout passes cause no
    // extra repaints.
    if (label.getJustificationType() != juce::Justification::centred)
    {
        label.setJustificationType (juce::Justification::centred);
        label.repaint();
    }
}

void ComboBoxLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label&)
{
    g.setColour (juce::Colours::white);
    g.setFont (boldFont ((float) juce::roundToInt (18.0f * scale)));
    g.drawText (box.getTextWhenNothingSelected(), nothingSelectedTextArea (box.getWidth(), box.getHeight(), scale), juce::Justification::centred, true);
}

void ComboBoxLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    // While editing, the label's text editor draws the text, so only the background is filled.
    if (label.isBeingEdited())
        return;

    const auto font = boldFont ((float) juce::roundToInt (18.0f * scale));
    g.setColour (juce::Colours::white);
    g.setFont (font);
    // The line count is how many font heights fit the label, at least 1. For example, a label 36
    // pixels tall with an 18-pixel font allows 2 lines.
    const auto lines = juce::jmax (1, (int) std::floor ((float) label.getHeight() / font.getHeight()));
    g.drawFittedText (label.getText(), comboTextArea (label.getWidth(), label.getHeight(), scale), juce::Justification::centred, lines, label.getMinimumHorizontalScale());
}

void ComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    fillVerticalGradient (g, { 0.0f, 0.0f, (float) width, (float) height }, panelTop, panelBottom, 6.0f * scale);
}

juce::Font ComboBoxLookAndFeel::getPopupMenuFont()
{
    return NuvexLookAndFeel::getInterFont (20.0f * scale, juce::Font::plain);
}

void ComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool, bool, const juce::String& text, const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
    {
        g.setColour (accentColour.withAlpha ((juce::uint8) 0x4c));
        // An inset 1-pixel line across the middle, 5 pixels in from each side. Areas narrower than
        // 11 pixels get zero width instead of a negative one.
        g.fillRect (area.getX() + 5, area.getY() + area.getHeight() / 2, area.getWidth() < 11 ? 0 : area.getWidth() - 10, 1);
        return;
    }

    // Hover colours only active items. Inactive items stay white text on the background even when
    // highlighted.
    if (isHighlighted && isActive)
    {
        g.setColour (accentColour);
        g.fillRect (area);
        g.setColour (juce::Colours::black);
    }
    else
    {
        g.setColour (juce::Colours::white);
    }

    const auto pad = (int) (5.0f * scale);
    g.setFont (getPopupMenuFont());
    // Text is padded by 5 scale units on each side, and the width is clamped at zero for narrow
    // items.
    g.drawFittedText (text, { area.getX() + pad, area.getY(), juce::jmax (0, area.getWidth() - 2 * pad), area.getHeight() }, juce::Justification::centredLeft, 1);
}

void ComboBoxLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    idealHeight = isSeparator ? separatorHeight (standardMenuItemHeight) : itemHeight (scale);
    // The ideal width is the text width plus twice the item height as padding. At scale 1, a
    // 100-pixel name gives 100 + 2 x 30 = 160.
    idealWidth = (int) std::ceil (getPopupMenuFont().getStringWidthFloat (text)) + 2 * idealHeight;
}

void ComboBoxLookAndFeel::preparePopupMenuWindow (juce::Component& newWindow)
{
    // Rounded corners: what lies outside the panel stays transparent.
    newWindow.setOpaque (false);
    // Repaints the popup on mouse movement so the highlighted item follows the pointer.
    newWindow.setRepaintsOnMouseActivity (true);
}
} // namespace Nuvex::ContextMenu
