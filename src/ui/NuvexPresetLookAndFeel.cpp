/*
 * Draws the preset browser's text editors, combo boxes and alert windows as rounded rectangles
 * whose line widths follow the component's UI scale. lineThickness turns design units into whole
 * pixels, and insetRectangle moves each shape in by half that width. Alert windows get this look
 * at creation, or through styleWindow for windows built elsewhere, and styledWindows remembers
 * them. Combo-box drawing and text positioning share the same right-hand arrow column of 37.5
 * scaled units, so the label never overlaps the arrow.
 */
#include "ui/NuvexPresetLookAndFeel.h"

#include "ui/EdgeLines.h"
#include "ui/UiScale.h"

namespace
{
constexpr float textEditorCorner = 3.0f;
constexpr float comboCorner = 3.0f;
constexpr float alertCorner = 8.0f;
} // namespace

// A window that is still on this look is moved back to the default look, so it does not keep
// pointing at a destroyed object. Windows already deleted show up as null SafePointers and are
// skipped.
NuvexPresetLookAndFeel::~NuvexPresetLookAndFeel()
{
    for (auto& window : styledWindows)
        if (window != nullptr && &window->getLookAndFeel() == this)
            window->setLookAndFeel (nullptr);
}

// Rounds, then clamps to 1..8. With uiScale 1.25, 1.5 units gives round(1.875) = 2 and 3 units
// gives round(3.75) = 4. With uiScale 0.2, 1.5 units rounds to 0 and is raised to 1.
int NuvexPresetLookAndFeel::lineThickness (float uiScale, float designUnits)
{
    return juce::jlimit (1, 8, juce::roundToInt (designUnits * uiScale));
}

// A stroke is centred on its path, so half its width lies on each side. For width 100, height 40
// and thickness 2 the result is {1, 1, 98, 38}, and the outer edge of the stroke touches the
// bounds. If thickness is larger than a side, that side becomes 0 rather than negative.
juce::Rectangle<float> NuvexPresetLookAndFeel::insetRectangle (int width, int height, int thickness)
{
    const auto t = (float) thickness;
    return { t * 0.5f, t * 0.5f, juce::jmax (0.0f, (float) width - t), juce::jmax (0.0f, (float) height - t) };
}

//==============================================================================
void NuvexPresetLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor)
{
    const auto colour = textEditor.findColour (juce::TextEditor::backgroundColourId);
    // A transparent background skips both the fill and the edge lines.
    if (colour.isTransparent())
        return;

    // The fill uses the 3-unit thickness only to set its inset. The edge lines are given the raw
    // scale.
    const float line = uiScaleFor (textEditor);
    const auto area = insetRectangle (width, height, lineThickness (line, 3.0f));
    g.setColour (colour);
    g.fillRoundedRectangle (area, textEditorCorner);

    Nuvex::drawEdgeLines (g, area, line, textEditorCorner);
}

void NuvexPresetLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor)
{
    const auto colour = textEditor.findColour (juce::TextEditor::outlineColourId);
    if (colour.isTransparent())
        return;

    const auto thickness = lineThickness (uiScaleFor (textEditor), 1.5f);
    g.setColour (colour);
    g.drawRoundedRectangle (insetRectangle (width, height, thickness), textEditorCorner, (float) thickness);
}

//==============================================================================
juce::AlertWindow* NuvexPresetLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1, const juce::String& button2, const juce::String& button3, juce::MessageBoxIconType iconType, int numButtons, juce::Component* associatedComponent)
{
    // The base class builds the window and may return null. Only a real window is styled and
    // tracked.
    auto* window = NuvexLookAndFeel::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons, associatedComponent);
    if (window != nullptr)
        styleWindow (*window);
    return window;
}

// Null entries, left by windows that were deleted, are removed first, so the list only grows with
// windows that still exist.
void NuvexPresetLookAndFeel::styleWindow (juce::Component& window)
{
    // A top-level window does not inherit the look of the component it belongs to.
    styledWindows.erase (std::remove_if (styledWindows.begin(), styledWindows.end(), [] (const auto& w)
                                         { return w == nullptr; }),
                         styledWindows.end());
    styledWindows.emplace_back (&window);

    // An alert's buttons were sized by the default look when they were added; the new look lays
    // the window out again with their new height.
    if (dynamic_cast<juce::AlertWindow*> (&window) != nullptr)
        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                button->setSize (button->getWidth(), getAlertWindowButtonHeight());

    // This is set after the buttons are resized, so the layout that follows the change of look
    // sees the new height.
    window.setLookAndFeel (this);
}

void NuvexPresetLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    // The frame is centred on a rectangle inset by half its thickness, so the 3-unit accent stroke
    // stays inside the window's bounds.
    const auto thickness = lineThickness (uiScaleFor (alert), 3.0f);
    const auto area = insetRectangle (alert.getWidth(), alert.getHeight(), thickness);

    g.setColour (juce::Colour (0xff2d3035));
    g.fillRoundedRectangle (area, alertCorner);
    g.setColour (accentColour);
    g.drawRoundedRectangle (area, alertCorner, (float) thickness);

    // The layout comes coloured by the window's text colour; the message follows the accent.
    for (int i = 0; i < textLayout.getNumLines(); ++i)
        for (auto* run : textLayout.getLine (i).runs)
            run->colour = accentColour;

    // The text is drawn after the frame so it sits on top of the fill.
    textLayout.draw (g, textArea.toFloat());
}

int NuvexPresetLookAndFeel::getAlertWindowButtonHeight() { return 32; }

// The title, message and general alert fonts are all the base's Inter at scaledFontSize and differ
// only in weight.
juce::Font NuvexPresetLookAndFeel::getAlertWindowTitleFont() { return getInterFont (scaledFontSize, juce::Font::bold); }

juce::Font NuvexPresetLookAndFeel::getAlertWindowMessageFont() { return getInterFont (scaledFontSize, juce::Font::plain); }

juce::Font NuvexPresetLookAndFeel::getAlertWindowFont() { return getInterFont (scaledFontSize, juce::Font::plain); }

//==============================================================================
void NuvexPresetLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // The fill and the outline share one inset rectangle, so the fill ends under the middle of the
    // stroke.
    const auto thickness = lineThickness (uiScaleFor (box), 1.5f);
    const auto area = insetRectangle (width, height, thickness);

    const auto background = box.findColour (juce::ComboBox::backgroundColourId);
    if (! background.isTransparent())
    {
        g.setColour (background);
        g.fillRoundedRectangle (area, comboCorner);
    }

    // If the box has no outline colour, the accent colour is used, so the box is always outlined.
    auto outline = box.findColour (juce::ComboBox::outlineColourId);
    if (outline.isTransparent())
        outline = accentColour;
    g.setColour (outline);
    g.drawRoundedRectangle (area, comboCorner, (float) thickness);

    const float s = scale;
    // xs starts the arrow column 37.5 scaled units from the right, moved 3 units in. With scale 1
    // and width 200, xs = 165.5. The triangle then spans x 173..188 with its point at 180.5, and
    // runs from 3 units above the centre to 6 units below it.
    const float xs = (float) width - 37.5f * s + 3.0f * s;
    const float centreY = (float) height * 0.5f;
    juce::Path arrow;
    arrow.addTriangle (xs + 7.5f * s, centreY - 3.0f * s, xs + 22.5f * s, centreY - 3.0f * s, xs + 15.0f * s, centreY + 6.0f * s);
    if (! g.getClipBounds().isEmpty())
    {
        g.setColour (box.findColour (juce::ComboBox::arrowColourId));
        g.fillPath (arrow);
    }
}

// The font size is 20 design units times the base's scale, and positionComboBoxText uses it to
// size the label.
juce::Font NuvexPresetLookAndFeel::getComboBoxFont (juce::ComboBox&) { return getInterFont (20.0f * scale, juce::Font::plain); }

void NuvexPresetLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto font = getComboBoxFont (box);
    const float s = scale;
    const float fontHeight = font.getHeight();
    // The label starts 4 units from the left and stops where the arrow column begins (width - 37.5
    // units). It is centred vertically on the font height. For example, a box 40 high with a
    // 24-pixel font gives y = 8.
    label.setBounds (juce::roundToInt (4.0f * s),
                     juce::roundToInt (((float) box.getHeight() - fontHeight) * 0.5f),
                     juce::roundToInt ((float) box.getWidth() - 37.5f * s - 4.0f * s),
                     juce::roundToInt (fontHeight));

    if (label.getFont() != font)
        label.setFont (font);
    if (label.getJustificationType() != juce::Justification::centredLeft)
        label.setJustificationType (juce::Justification::centredLeft);

    // Normal text and editing text use the same combo-box text colour, so the text looks the same
    // while it is being edited.
    const auto textColour = box.findColour (juce::ComboBox::textColourId);
    label.setColour (juce::Label::textColourId, textColour);
    label.setColour (juce::Label::textWhenEditingColourId, textColour);
}
