/*
 * Draws and handles one tab of a tab bar. The drawing stacks these layers in order: a
 * gradient-filled outline chosen by the tab's place in the bar, an optional right divider, a top
 * highlight and bottom shadow, a bottom bar in the indicator or accent colour, then centred text
 * and an optional indicator dot or ring. The free functions supply the outline, the dimmed
 * indicator colour and a clock that never runs backwards. A press first closes a foreign context
 * menu. It is then sorted into a right click, a dot click, a double click or a plain click, and
 * each is reported only through its callback. lastClickTime carries the double-click state between
 * presses.
 */
#include "ui/FloatTabButton.h"

#include "ui/KeepOffKeyboard.h"
#include "ui/NuvexLookAndFeel.h"
#include "ui/UiScale.h"

#include <chrono>

namespace Nuvex
{
namespace
{
    const juce::Colour tabTopColour { 0xff222630 };
    const juce::Colour tabBottomColour { 0xff1f232c };
    const juce::Colour defaultDividerColour { 0xff0f0f0f };
    const juce::Colour dividerHighlightColour { 0xff353535 };
    const juce::Colour topHighlightColour { 0x1affffff };
    const juce::Colour bottomShadowColour { 0x38000000 };
    const juce::Colour onIndicatorColour { 0xff1a1d24 }; // text and dot over a filled selected tab

} // namespace

juce::Path tabShapePath (int shape, float width, float height, float cornerRadius)
{
    juce::Path path;
    // The radii are clamped to half a side so small tabs still get a valid curve. A corner radius
    // of 7 on a tab 10 high gives ry 5; these radii are used only by the hand-drawn top-only
    // shapes.
    const float rx = juce::jmin (width / 2.0f, cornerRadius);
    const float ry = juce::jmin (height / 2.0f, cornerRadius);

    switch (shape)
    {
        case firstTab:
            // The flags are top-left, top-right, bottom-left and bottom-right in that order, so
            // the first tab rounds only its left corners.
            path.addRoundedRectangle (0.0f, 0.0f, width, height, cornerRadius, cornerRadius, true, false, true, false);
            break;
        case lastTab:
            path.addRoundedRectangle (0.0f, 0.0f, width, height, cornerRadius, cornerRadius, false, true, false, true);
            break;
        case onlyTab:
            path.addRoundedRectangle (0.0f, 0.0f, width, height, cornerRadius, cornerRadius, true, true, true, true);
            break;
        case firstTabTopOnly:
            // The top-only shapes are drawn by hand. A cubic runs from (0, ry) to (rx, 0) with
            // control points at 0.45 of the radii, then straight edges close the rest.
            path.startNewSubPath (0.0f, ry);
            path.cubicTo (0.0f, 0.45f * ry, 0.45f * rx, 0.0f, rx, 0.0f);
            path.lineTo (width, 0.0f);
            path.lineTo (width, height);
            path.lineTo (0.0f, height);
            path.closeSubPath();
            break;
        case lastTabTopOnly:
            path.startNewSubPath (0.0f, 0.0f);
            path.lineTo (width - rx, 0.0f);
            path.cubicTo (width - 0.45f * rx, 0.0f, width, 0.45f * ry, width, ry);
            path.lineTo (width, height);
            path.lineTo (0.0f, height);
            path.closeSubPath();
            break;
        // middleTab and any value outside the enum draw a plain rectangle.
        default:
            path.addRectangle (0.0f, 0.0f, width, height);
            break;
    }
    return path;
}

juce::Colour indicatorFillColour (juce::Colour indicator, bool dimmed)
{
    if (! dimmed)
        return indicator;
    // Dimming at lightness 0.5 gives 0.3, and saturation 0.8 gives 0.4.
    return juce::Colour::fromHSL (indicator.getHue(),
                                  indicator.getSaturationHSL() * 0.5f,
                                  indicator.getLightness() * 0.6f,
                                  indicator.getFloatAlpha());
}

juce::int64 monotonicMilliseconds()
{
    using namespace std::chrono;
    // Only differences between readings mean anything, because the steady clock's epoch is
    // unspecified.
    return (juce::int64) duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
}

FloatTabButton::FloatTabButton (const juce::String& name, EditorServices* editorServices)
    : tabName (name), editor (editorServices)
{
    setInterceptsMouseClicks (true, false);
    keepOffKeyboard (*this);
}

juce::Colour FloatTabButton::textColour() const
{
    // Over a filled selected tab the text takes the dark on-indicator colour; otherwise it is
    // white. Dimming darkens it only when the tab has an indicator colour.
    auto colour = (selected && hasIndicatorColour) ? onIndicatorColour : juce::Colours::white;
    if (dimmed && hasIndicatorColour)
        colour = colour.withMultipliedBrightness (0.6f);
    return colour;
}

juce::Colour FloatTabButton::dotColour() const
{
    // The dot follows the same order as the text: base colour, then the selected override, then
    // dimming, the last two only for tabs with an indicator colour.
    auto colour = hasIndicatorColour ? indicatorColour : accentColour;
    if (selected && hasIndicatorColour)
        colour = onIndicatorColour;
    if (dimmed && hasIndicatorColour)
        colour = indicatorFillColour (colour, true);
    return colour;
}

void FloatTabButton::paint (juce::Graphics& g)
{
    const float s = uiScaleOf (*this);
    const float width = (float) getWidth();
    const float height = (float) getHeight();
    // The corner radius is 7 design units and never less than 1 pixel, so the outline keeps a
    // curve at tiny scales.
    const auto background = tabShapePath (shape, width, height, juce::jmax (7.0f * s, 1.0f));

    g.setGradientFill (juce::ColourGradient (tabTopColour, 0.0f, 0.0f, tabBottomColour, 0.0f, height, false));
    g.fillPath (background);

    // The divider is two 1-pixel columns at the right edge, the divider colour then a highlight. A
    // fully transparent divider colour means the default is used.
    if (showRightDivider && getHeight() > 0)
    {
        g.setColour (rightDividerColour.getAlpha() == 0 ? defaultDividerColour : rightDividerColour);
        g.fillRect (getWidth() - 2, 0, 1, getHeight());
        g.setColour (dividerHighlightColour);
        g.fillRect (getWidth() - 1, 0, 1, getHeight());
    }

    {
        // Clipped to the outline so the fill and top highlight stay inside the rounded corners;
        // the saved state is restored at the end of the block.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (background);
        if (selected && hasIndicatorColour)
        {
            g.setColour (getIndicatorFillColour());
            g.fillPath (background);
        }
        g.setColour (topHighlightColour);
        g.fillRect (0.0f, 0.0f, width, s);
    }

    // The bottom shadow is drawn unclipped, across the full width.
    g.setColour (bottomShadowColour);
    g.fillRect (0.0f, height - s, width, s);

    if (hasIndicatorColour || selected)
    {
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (background);
        // The bar is at least one pixel high. It uses the indicator fill when there is one;
        // otherwise it uses the accent, which happens only on a selected tab.
        const int barHeight = juce::jmax (borderThickness (s), 1);
        g.setColour (hasIndicatorColour ? getIndicatorFillColour() : accentColour);
        g.fillRect (0, getHeight() - barHeight, getWidth(), barHeight);
    }

    paintText (g, width, height);
    if (showIndicatorDot)
        paintIndicatorDot (g, width, height);
}

void FloatTabButton::paintText (juce::Graphics& g, float width, float height) const
{
    // A selected tab uses the bold Inter face at the same height.
    g.setFont (selected ? NuvexLookAndFeel::getInterFont (font.getHeight(), juce::Font::bold) : font);
    g.setColour (textColour());
    // With a dot, the text moves 6 units left so it clears the dot.
    const float left = showIndicatorDot ? -6.0f * uiScaleOf (*this) : 0.0f;
    g.drawText (tabName, juce::Rectangle<float> (left, 0.0f, width, height), juce::Justification::centred, true);
}

void FloatTabButton::paintIndicatorDot (juce::Graphics& g, float width, float height) const
{
    const float s = uiScaleOf (*this);
    const float diameter = 12.0f * s;
    // The dot is 12 units wide with its left edge 26 units from the right, so its centre sits 20
    // units from the right, where mouseDown tests for hits.
    const float x = width - 26.0f * s;
    const float y = height / 2.0f - 6.0f * s;

    if (indicatorDotFilled)
    {
        g.setColour (dotColour());
        g.fillEllipse (x, y, diameter, diameter);
        return;
    }
    // The ring is drawn half a pixel in and one pixel smaller, at half alpha, with a 3-unit
    // stroke.
    const float ringSize = juce::jmax (diameter - 1.0f, 0.0f);
    g.setColour (dotColour().withAlpha ((juce::uint8) 0x80));
    g.drawEllipse (x + 0.5f, y + 0.5f, ringSize, ringSize, 3.0f * s);
}

void FloatTabButton::mouseDown (const juce::MouseEvent& e)
{
    // Same rule as the combo box: close any open menu unless this tab is the menu or inside it.
    if (editor != nullptr)
        if (auto* menu = editor->getOpenContextMenu())
            if (menu != this && ! menu->isParentOf (this))
                editor->dismissContextMenu();

    const float s = uiScaleOf (*this);
    if (showIndicatorDot)
    {
        // Checked before the dot test, so a right click on the dot still goes to onRightClick.
        if (e.mods.isRightButtonDown())
        {
            if (onRightClick)
                onRightClick();
            return;
        }
        // The dot's radius of 6 plus 4 units of slack.
        const juce::Point<float> dotCentre ((float) getWidth() - 20.0f * s, (float) getHeight() / 2.0f);
        // At scale 1 on a 200-wide tab the centre is at x 180, so a press at x 185 on the middle
        // line is 5 away and hits the dot.
        if (e.position.getDistanceFrom (dotCentre) <= 10.0f * s)
        {
            if (onIndicatorClick)
                onIndicatorClick();
            return;
        }
    }

    if (e.mods.isRightButtonDown())
    {
        if (onRightClick)
            onRightClick();
        return;
    }

    const auto now = clock ? clock() : monotonicMilliseconds();
    const auto sinceLastClick = now - lastClickTime;
    // A second press counts only when a first one is waiting, time has not gone backwards, less
    // than 400 ms have passed and a handler exists. Presses at 1000 and 1300 make a double click;
    // presses at 1000 and 1500 make two clicks. Without onDoubleClick, every press is a click.
    if (lastClickTime != 0 && sinceLastClick >= 0 && sinceLastClick < doubleClickMs && onDoubleClick)
    {
        // Cleared so a third quick press starts a new pair instead of another double click; the
        // double click also skips onClick.
        lastClickTime = 0;
        onDoubleClick();
        return;
    }

    lastClickTime = now;
    if (onClick)
        onClick();
}
} // namespace Nuvex
