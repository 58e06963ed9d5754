#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Nuvex::GlobalLayout
{
/** The GLOBAL page's grid in design units: four columns, three rows of a label over a control. */
constexpr float columnX[] { 67.5f, 238.75f, 410.0f, 581.25f };
constexpr float labelY[] { 20.0f, 88.0f, 156.0f };
constexpr float controlY[] { 48.0f, 116.0f, 184.0f };
constexpr float labelWidth = 151.25f;
constexpr float labelHeight = 24.0f;
constexpr float controlWidth = 150.0f;
constexpr float controlHeight = 30.0f;
constexpr float eqX = 67.5f;
constexpr float eqY = 234.0f;
constexpr float eqWidth = 665.0f;
constexpr float eqMinHeight = 240.0f;
constexpr float panelLeft = 45.0f;
constexpr float panelRight = 755.0f;
constexpr float panelBottomMargin = 12.0f;

/** Label and control cells of row 0..2, column 0..3. */
inline juce::Rectangle<float> labelArea (int row, int column)
{
    return { columnX[column], labelY[row], labelWidth, labelHeight };
}

inline juce::Rectangle<float> controlArea (int row, int column)
{
    return { columnX[column], controlY[row], controlWidth, controlHeight };
}

/** The About button stands taller than the other controls: 30 + 3s for page scale s. */
inline juce::Rectangle<float> aboutArea (float pageScale)
{
    return controlArea (2, 3).withHeight (controlHeight + 3.0f * pageScale);
}

/** The EQ view for a page `pageHeightPx` pixels high at page scale s: 240 units high, more when
    half the room below the controls (less 120 units) exceeds that. */
inline juce::Rectangle<float> eqArea (float pageHeightPx, float pageScale)
{
    const float room = pageScale > 0.0f ? (pageHeightPx / pageScale - eqY - 120.0f) * 0.5f : 0.0f;
    return { eqX, eqY, eqWidth, juce::jmax (eqMinHeight, room) };
}
} // namespace Nuvex::GlobalLayout
