/*
 * Pure layout arithmetic for the group context menu and its look-and-feels. It places the panel
 * near a press or at stored fractions of the editor, pushed back inside the editor's bounds. It
 * cuts the panel into six stacked rows and sizes the combo's arrow and text areas. It also builds
 * the hue label, preset names and pressed colour. Most values scale from design units by the given
 * scale.
 */
#include "editor/GroupContextMenuGeometry.h"

namespace Nuvex::ContextMenu
{
juce::Point<float> panelSize (float scale)
{
    return { panelWidth * scale, panelHeight * scale };
}

juce::Point<float> placePanel (juce::Point<int> press, int editorWidth, int editorHeight, float scale)
{
    const auto size = panelSize (scale);
    // Example at scale 1: a press at x 500 gives 500 - 90 + 45 = 455. In a 600-wide editor, 455 +
    // 180 overflows, so the right-edge push below moves it to 420.
    auto x = (float) press.x - size.x / 2.0f + 45.0f * scale;
    auto y = (float) press.y;
    if (x + size.x > (float) editorWidth)
        x = (float) editorWidth - size.x;
    if (y + size.y > (float) editorHeight)
        y = (float) editorHeight - size.y;
    // The origin clamp is applied last. In an editor smaller than the panel, the panel therefore
    // overflows to the right or bottom, never above or left of 0.
    return { juce::jmax (x, 0.0f), juce::jmax (y, 0.0f) };
}

juce::Point<float> placeByFractions (juce::Point<float> fractions, int editorWidth, int editorHeight, float scale)
{
    const auto size = panelSize (scale);
    auto x = fractions.x * (float) editorWidth;
    auto y = fractions.y * (float) editorHeight;
    if (x + size.x > (float) editorWidth)
        x = (float) editorWidth - size.x;
    if (y + size.y > (float) editorHeight)
        y = (float) editorHeight - size.y;
    return { juce::jmax (x, 0.0f), juce::jmax (y, 0.0f) };
}

std::array<juce::Rectangle<int>, rowCount> rowBounds (int width, int height, float scale)
{
    const auto margin = 10.0f * scale;
    auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height).reduced (margin);
    // Keeps the area non-negative when the margin exceeds a small panel's size.
    area.setSize (juce::jmax (0.0f, area.getWidth()), juce::jmax (0.0f, area.getHeight()));

    std::array<juce::Rectangle<int>, rowCount> rows {};
    for (auto& row : rows)
    {
        // Each row takes at most what is left, so a short panel gives later rows zero height
        // instead of negative ones. At scale 1 and height 261, the last trailing gap is trimmed.
        row = area.removeFromTop (juce::jmin (area.getHeight(), 36.0f * scale)).toNearestInt();
        area.removeFromTop (juce::jmin (area.getHeight(), 5.0f * scale));
    }
    return rows;
}

int buttonShadowOffset (float scale)
{
    return juce::jlimit (1, 8, juce::roundToInt (2.0f * scale));
}

int separatorHeight (int standardItemHeight)
{
    // A zero or negative standard height falls back to 3 pixels. Otherwise it takes a tenth with
    // truncation, so 25 gives 2.
    return standardItemHeight > 0 ? standardItemHeight / 10 : 3;
}

int itemHeight (float scale)
{
    // Truncates rather than rounds: scale 1.5 gives 45, and scale 1.01 gives 30.
    return (int) (30.0f * scale);
}

juce::String hueLabel (const juce::String& valueText)
{
    // Appends the degree sign, U+00B0, so value text "120" becomes "Hue: 120" followed by that
    // sign.
    return "Hue: " + (valueText.isEmpty() ? juce::String ("0") : valueText) + juce::String::charToString ((juce::juce_wchar) 0x00b0);
}

juce::String presetDisplayName (const juce::String& path)
{
    return juce::File (path).getFileNameWithoutExtension();
}

std::array<juce::Point<float>, 3> comboArrow (int width, int height, float scale)
{
    const auto xs = (float) width - 37.5f * scale;
    const auto middle = (float) height / 2.0f;
    return { juce::Point<float> { xs + 7.5f * scale, middle - 3.0f * scale },
             juce::Point<float> { xs + 22.5f * scale, middle - 3.0f * scale },
             juce::Point<float> { xs + 15.0f * scale, middle + 6.0f * scale } };
}

juce::Rectangle<int> comboTextArea (int width, int height, float scale)
{
    const auto indent = juce::roundToInt (18.75f * scale);
    const auto arrow = juce::roundToInt (37.5f * scale);
    return { indent, 0, juce::jmax (0, width - arrow - indent), height };
}

juce::Rectangle<int> nothingSelectedTextArea (int width, int height, float scale)
{
    const auto pad = juce::roundToInt (6.0f * scale);
    const auto arrow = juce::roundToInt (37.5f * scale);
    const auto indent = juce::roundToInt (18.75f * scale);
    // Insets both sides by the pad, so the text area is 2 x pad narrower than comboTextArea. The
    // width is clamped at zero for narrow boxes.
    return { pad + indent, 0, juce::jmax (0, width - 2 * pad - arrow - indent), juce::jmax (height, 0) };
}

juce::Colour pressedFaceColour (juce::Colour groupColour)
{
    return groupColour.withAlpha ((juce::uint8) 0x33);
}
} // namespace Nuvex::ContextMenu
