/*
 * Draws the program's combo boxes, popup menus, text and toggle buttons, tooltips and labels in
 * dark vertical gradients with one accent colour. Small helpers in the anonymous namespace build
 * rounded paths, fill gradients between two y values and draw thin edge lines, while GradientPair
 * constants hold the top and bottom colours per state. Box geometry comes from insetBoxFor at the
 * scale returned by uiScaleFor. Fonts, the combo arrow and text insets use this instance's scale
 * field instead. Every text font comes from getInterFont, apart from the tooltip, which uses the
 * SemiBold face at a fixed 15 pixels.
 */
#include "ui/NuvexLookAndFeel.h"

#include "ui/EmbeddedTypefaces.h"
#include "ui/InsetBox.h"
#include "ui/TooltipPlacement.h"
#include "ui/UiScale.h"

namespace
{
// Fill colours of a box by its state, top and bottom of a vertical gradient.
struct GradientPair
{
    // Packed ARGB values, turned into juce::Colour only when a fill is made.
    juce::uint32 top, bottom;
};

constexpr GradientPair comboNormal { 0xff1a1d24, 0xff171a20 };
constexpr GradientPair comboHover { 0xff1e2128, 0xff1b1e26 };
constexpr GradientPair comboPressed { 0xff16191f, 0xff14171c };
constexpr GradientPair buttonOffDown { 0xff252a2e, 0xff1c1f22 };
constexpr GradientPair buttonOffHighlighted { 0xff282c36, 0xff252932 };
constexpr GradientPair buttonOff { 0xff222630, 0xff1f232c };

// The gradient runs straight down at x 0, so only the y position changes the colour; callers pass
// the top and bottom of the inset box.
void fillVertical (juce::Graphics& g, const juce::Path& path, juce::Colour top, juce::Colour bottom, float fromY, float toY)
{
    g.setGradientFill (juce::ColourGradient (top, 0.0f, fromY, bottom, 0.0f, toY, false));
    g.fillPath (path);
}

void fillVertical (juce::Graphics& g, const juce::Path& path, GradientPair colours, float fromY, float toY)
{
    fillVertical (g, path, juce::Colour (colours.top), juce::Colour (colours.bottom), fromY, toY);
}

juce::Path roundedBox (juce::Rectangle<float> area, float radius)
{
    juce::Path path;
    path.addRoundedRectangle (area, radius);
    return path;
}

// Rounded with the box's corner radius so the line follows the corners; callers pass a height of
// one scale unit.
void fillEdgeLine (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> line, float radius)
{
    g.setColour (colour);
    g.fillRoundedRectangle (line, radius);
}

// Pressed wins over hover: down gives buttonOffDown whatever highlighted is.
const GradientPair& offState (bool down, bool highlighted)
{
    return down ? buttonOffDown : (highlighted ? buttonOffHighlighted : buttonOff);
}
} // namespace

juce::Typeface::Ptr NuvexLookAndFeel::getInterRegularTypeface() { return Nuvex::EmbeddedTypefaces::interRegular(); }

juce::Typeface::Ptr NuvexLookAndFeel::getInterSemiBoldTypeface() { return Nuvex::EmbeddedTypefaces::interSemiBold(); }

juce::Font NuvexLookAndFeel::getInterFont (float height, int styleFlags)
{
    // A bold request with no SemiBold face falls through to the Regular face rather than to the
    // system font; only when neither embedded face exists are the style flags passed on.
    if ((styleFlags & juce::Font::bold) != 0)
        if (auto semiBold = getInterSemiBoldTypeface())
            return juce::Font (semiBold).withHeight (height);
    if (auto regular = getInterRegularTypeface())
        return juce::Font (regular).withHeight (height);
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, styleFlags);
}

float NuvexLookAndFeel::uiScaleFor (const juce::Component& component) const noexcept
{
    return Nuvex::uiScaleOf (component, scale);
}

void NuvexLookAndFeel::setAccentColor (juce::Colour colour)
{
    // Only the combo arrow follows the new accent; label text and combo text are reset to fixed
    // colours on every call.
    accentColour = colour;
    setColour (juce::Label::textColourId, juce::Colour (0xffb0b8c0));
    setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffb0b8c0));
    setColour (juce::ComboBox::textColourId, juce::Colours::white);
    setColour (juce::ComboBox::arrowColourId, colour);
}

//==============================================================================
void NuvexLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int, juce::ComboBox& box)
{
    const auto inset = Nuvex::insetBoxFor (uiScaleFor (box), width, height);
    const bool pressed = isButtonDown || box.isPopupActive();
    // Pressed (button down or popup open) takes priority over hover, and hover over the normal
    // state.
    const auto& state = pressed ? comboPressed : (box.isMouseOverOrDragging (true) ? comboHover : comboNormal);
    fillVertical (g, roundedBox (inset.area(), inset.cornerRadius), state, inset.half, inset.half + inset.innerHeight);

    // One scale unit: the height of the edge lines and the multiplier of every arrow coordinate.
    const float m = scale;
    // A dark line along the top and a light one along the bottom make the box look sunken.
    fillEdgeLine (g, juce::Colour (0x30000000), { inset.half, inset.half, inset.innerWidth, m }, inset.cornerRadius);
    fillEdgeLine (g, juce::Colour (0x15ffffff), { inset.half, inset.half + inset.innerHeight, inset.innerWidth, m }, inset.cornerRadius);

    const float centreY = inset.half + inset.innerHeight * 0.5f;
    const auto w = (float) width;
    juce::Path arrow;
    // The arrow is anchored to the right edge. On a box 200 wide at scale 1 its base runs from x
    // 173 to 188, three pixels above the centre, with its tip at x 180.5, six pixels below.
    arrow.addTriangle (w - 27.0f * m, centreY - 3.0f * m, w - 12.0f * m, centreY - 3.0f * m, w - 19.5f * m, centreY + 6.0f * m);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrow);
}

juce::Font NuvexLookAndFeel::getComboBoxFont (juce::ComboBox&) { return getInterFont (18.0f * scale, juce::Font::bold); }

void NuvexLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto font = getComboBoxFont (box);
    const float fontHeight = font.getHeight();
    const float m = scale;
    // The text area starts 23.75 scale units in and is 61.25 narrower than the box, which keeps it
    // clear of the arrow. It is centred vertically and shifted down one unit, then rounded. Height
    // 40, font 18, scale 1: (40 - 18) * 0.5 + 1 = 12.
    const juce::Rectangle<float> area (23.75f * m, (float) juce::roundToInt (((float) box.getHeight() - fontHeight) * 0.5f + m), (float) box.getWidth() - 61.25f * m, fontHeight);
    Nuvex::setBoundsAsTranslation (label, area);

    // Font and justification are set only when they differ from the current ones, since this runs
    // on every layout of the box.
    if (label.getFont() != font)
        label.setFont (font);
    if (label.getJustificationType() != juce::Justification::centred)
        label.setJustificationType (juce::Justification::centred);

    const auto textColour = box.findColour (juce::ComboBox::textColourId);
    label.setColour (juce::Label::textColourId, textColour);
    label.setColour (juce::Label::textWhenEditingColourId, textColour);
}

//==============================================================================
void NuvexLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Without options there is no target component, so the instance's own scale is used.
    drawPopupMenuBackgroundAt (g, width, height, scale);
}

void NuvexLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height, const juce::PopupMenu::Options& options)
{
    const auto* target = options.getTargetComponent();
    drawPopupMenuBackgroundAt (g, width, height, target != nullptr ? uiScaleFor (*target) : scale);
}

void NuvexLookAndFeel::drawPopupMenuBackgroundAt (juce::Graphics& g, int width, int height, float uiScale) const
{
    const auto inset = Nuvex::insetBoxFor (uiScale, width, height);
    // The corner radius is computed from 6 with scaledCornerRadius rather than taken from the
    // inset box, and the colours match the button off state.
    fillVertical (g, roundedBox (inset.area(), Nuvex::scaledCornerRadius (uiScale, 6.0f)), juce::Colour (0xff222630), juce::Colour (0xff1f232c), inset.half, inset.half + inset.innerHeight);
}

void NuvexLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool, bool, const juce::String& text, const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    // A negative height is clamped to 0 so the separator and text arithmetic never go negative.
    const int height = juce::jmax (area.getHeight(), 0);
    if (isSeparator)
    {
        g.setColour (accentColour.withAlpha ((juce::uint8) 0x4c));
        // The separator is at most one pixel high, sits at the item's vertical middle, is 5 pixels
        // in from each side and uses the accent at alpha 0x4c. A 0-high item draws nothing.
        g.fillRect (area.getX() + 5, area.getY() + height / 2, juce::jmax (area.getWidth() - 10, 0), juce::jmin (height - height / 2, 1));
        return;
    }

    // Only an item that is both highlighted and active gets the accent fill and black text. Tick,
    // submenu, shortcut, icon and custom text colour arguments are not drawn.
    const bool lit = isHighlighted && isActive;
    if (lit)
    {
        g.setColour (accentColour);
        g.fillRect (area);
    }

    // The scaled inset is truncated to whole pixels and applied to both sides of the text.
    const int inset = (int) (5.0f * scale);
    const juce::Rectangle<int> textArea (area.getX() + inset, area.getY(), juce::jmax (area.getWidth() - 2 * inset, 0), height);
    g.setColour (lit ? juce::Colours::black : juce::Colours::white);
    g.setFont (getPopupMenuFont());
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1, 0.0f);
}

juce::Font NuvexLookAndFeel::getPopupMenuFont() { return getInterFont (18.0f * scale, juce::Font::bold); }

void NuvexLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 3;
    else
        idealHeight = (int) (30.0f * scale);
    // The width is the text width rounded up plus 0.8 of the item height as padding: 24 pixels at
    // scale 1, where the height is 30.
    idealWidth = (int) std::ceil (getPopupMenuFont().getStringWidthFloat (text)) + (int) (0.8f * (float) idealHeight);
}

void NuvexLookAndFeel::preparePopupMenuWindow (juce::Component& newWindow)
{
    // Rounded corners: what lies outside the panel stays transparent.
    newWindow.setOpaque (false);
    // Repainting on mouse activity lets the highlight follow the pointer between items.
    newWindow.setRepaintsOnMouseActivity (true);
}

// With no border, the rounded background panel reaches the window's edges.
int NuvexLookAndFeel::getPopupMenuBorderSize() { return 0; }

//==============================================================================
void NuvexLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    const auto inset = Nuvex::insetBoxFor (uiScaleFor (button), button.getWidth(), button.getHeight());
    // The body is 3 scale units shorter than the inset box, clamped at 0. The shadow is rendered
    // first, so the fill covers it inside the body.
    const float bodyHeight = juce::jmax (inset.innerHeight - 3.0f * scale, 0.0f);
    const auto body = roundedBox ({ inset.half, inset.half, inset.innerWidth, bodyHeight }, inset.cornerRadius);
    buttonShadow.render (g, body);

    // The passed background colour is ignored. A toggled button gets one flat colour, with top
    // equal to bottom, chosen by down and then by highlighted.
    GradientPair fillColours = offState (down, highlighted);
    if (button.getToggleState())
    {
        const juce::uint32 on = down ? 0xff0088c0 : (highlighted ? 0xff00c8ff : 0xff00a8e8);
        fillColours = { on, on };
    }
    fillVertical (g, body, fillColours, inset.half, inset.half + bodyHeight);
}

juce::Font NuvexLookAndFeel::getTextButtonFont (juce::TextButton&, int) { return getInterFont (18.0f * scale, juce::Font::bold); }

void NuvexLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Dark text on a toggled button, accent text otherwise; the height passed to getTextButtonFont
    // is ignored by it.
    g.setColour (button.getToggleState() ? juce::Colour (0xff242428) : accentColour);
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);

    const auto inset = Nuvex::insetBoxFor (uiScaleFor (button), button.getWidth(), button.getHeight());
    // The edge lines are drawn after the text, over it: light at the top and dark one scale unit
    // above the bottom, so the button reads as raised.
    fillEdgeLine (g, juce::Colour (0x1affffff), { inset.half, inset.half, inset.innerWidth, scale }, inset.cornerRadius);
    fillEdgeLine (g, juce::Colour (0x38000000), { inset.half, inset.half + inset.innerHeight - scale, inset.innerWidth, scale }, inset.cornerRadius);
}

void NuvexLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto inset = Nuvex::insetBoxFor (uiScaleFor (button), button.getWidth(), button.getHeight());
    const auto body = roundedBox (inset.area(), inset.cornerRadius);
    const bool on = button.getToggleState();
    const float top = inset.half;
    const float bottom = inset.half + inset.innerHeight;

    // When on, an accent gradient brighter at the top with sunken edge lines (dark top, light
    // bottom). When off, the shadow, the off-state gradient and raised edge lines. The button's
    // own text is never drawn; only ENABLED or DISABLED is.
    if (on)
    {
        fillVertical (g, body, accentColour.brighter (0.1f), accentColour, top, bottom);
        fillEdgeLine (g, juce::Colour (0x30000000), { inset.half, top, inset.innerWidth, scale }, inset.cornerRadius);
        fillEdgeLine (g, juce::Colour (0x15ffffff), { inset.half, bottom, inset.innerWidth, scale }, inset.cornerRadius);
    }
    else
    {
        toggleShadow.render (g, body);
        fillVertical (g, body, offState (down, highlighted), top, bottom);
        fillEdgeLine (g, juce::Colour (0x1affffff), { inset.half, top, inset.innerWidth, scale }, inset.cornerRadius);
        fillEdgeLine (g, juce::Colour (0x38000000), { inset.half, bottom, inset.innerWidth, scale }, inset.cornerRadius);
    }

    g.setFont (getInterFont (18.0f * scale, juce::Font::bold));
    g.setColour (on ? juce::Colours::black : accentColour);
    // The text sits 0.75 x scale below the box's centre.
    const juce::Rectangle<int> textArea (juce::roundToInt (inset.half + 5.0f), juce::roundToInt (inset.half + 5.0f + 0.75f * scale), juce::roundToInt (juce::jmax (inset.innerWidth - 10.0f, 0.0f)), juce::roundToInt (juce::jmax (inset.innerHeight - 10.0f, 0.0f)));
    g.drawFittedText (on ? "ENABLED" : "DISABLED", textArea, juce::Justification::centred, 1, 0.0f);
}

//==============================================================================
juce::Rectangle<int> NuvexLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos, juce::Rectangle<int> parentArea)
{
    // A fixed 15-pixel SemiBold font, not scaled, and the same one drawTooltip uses, so the
    // measured width matches the drawn text.
    const auto font = juce::Font (getInterSemiBoldTypeface()).withHeight (15.0f);
    return Nuvex::tooltipBoundsFor (font.getStringWidthFloat (tipText), font.getHeight(), screenPos, parentArea);
}

void NuvexLookAndFeel::drawTooltipBox (juce::Graphics& g, float width, float height)
{
    // Three overlapping layers give the shadow a soft lower edge.
    g.setColour (juce::Colour (0x40000000));
    // Each layer is offset 2 pixels down and extended by 2, 1 and 0 pixels. The lowest row gets
    // one layer, the next two, and everything above all three, which darkens it step by step.
    for (const float extra : { 2.0f, 1.0f, 0.0f })
        g.fillRoundedRectangle (0.0f, 2.0f, width, height + extra, 3.0f);

    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, 3.0f);

    // The highlight is inset 3 pixels from each side to match the corner radius, and is drawn only
    // when the box is wider than 6 pixels.
    if (width - 3.0f > 3.0f)
    {
        g.setColour (juce::Colour (0x1affffff));
        g.fillRect (3.0f, 0.0f, width - 6.0f, 1.0f);
    }
}

void NuvexLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    drawTooltipBox (g, (float) width, (float) height);

    g.setFont (juce::Font (getInterSemiBoldTypeface()).withHeight (15.0f));
    g.setColour (juce::Colours::white);
    // The text is inset 8 pixels horizontally and 5 vertically, clamped at zero size, and drawn
    // without an ellipsis.
    g.drawText (text, juce::Rectangle<int> (8, 5, juce::jmax (width - 16, 0), juce::jmax (height - 10, 0)), juce::Justification::centredLeft, false);
}

void NuvexLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The background is filled even for an empty label before the early return.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    if (label.getText().isEmpty())
        return;
    g.setFont (label.getFont());
    g.setColour (label.findColour (juce::Label::textColourId));
    g.drawText (label.getText(), label.getLocalBounds(), label.getJustificationType(), false);
}
