#pragma once

#include "gridview/GridViewPlacements.h"
#include "gridview/GridViewRecords.h"

#include <array>

/** Where the grid view's two button panels and six knobs sit, scaled to the view (the plain
    numbers are in GridViewPlacements.h). The panels are scaled copies of the 200 x 200 button
    picture; the knobs are placed in design units. */
namespace GridView
{
/** Button picture size assumed when the owner has none. */
constexpr int fallbackPanelImageWidth = 175;
constexpr int fallbackPanelImageHeight = 195;

/** View buttons, in order. */
enum ViewButton
{
    oscilloscopeButton = 0,
    vectorscopeButton = 1,
    contoursButton = 2,
    pointsButton = 3,
    shelfButton = 4
};

/** Group buttons 0..3 are groups 1..4; button 4 is Morph. */
constexpr int morphButton = 4;

/** One panel of five round buttons: the panel rectangle, each button's square (side twice the
    scaled radius) and the picture size the layout was made for. */
struct ButtonPanel
{
    juce::Rectangle<float> panel;
    std::array<juce::Rectangle<float>, numPanelButtons> buttons {};
    int imageWidth = fallbackPanelImageWidth;
    int imageHeight = fallbackPanelImageHeight;
};

/** The picture size a panel is laid out for: the given one, or 175 x 195 when it is empty. */
juce::Point<int> panelImageSize (int imageWidth, int imageHeight);

/** The view-button panel at the given rectangle for a picture of the given size (an empty size
    falls back to 175 x 195): buttons 0..4 on the diagonal from the top left. */
ButtonPanel layoutViewButtons (juce::Rectangle<float> panel, int imageWidth, int imageHeight);

/** The group-button panel: the view panel mirrored left-right, button 0 (group 1) at the bottom
    left and button 4 (Morph) at the top right. */
ButtonPanel layoutGroupButtons (juce::Rectangle<float> panel, int imageWidth, int imageHeight);

/** Size of the turned bar knobs 4 and 5 answer in, design units. */
constexpr float knobBarLength = 436.8f;
constexpr float knobBarThickness = 64.0f;

/** Sets each knob's bounds and hit shape for the view scale: corner triangles reaching a tenth
    of the knob's side past its square for knobs 0..3, turned bars for knobs 4 and 5. */
void layoutKnobs (std::array<KnobSlot, numKnobs>& knobs, float scale);
} // namespace GridView
