#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The arithmetic of the group context menu and its look-and-feels: where the panel opens, how
    its rows and its drawn parts are placed, and the texts it shows. Pure functions, so tests take
    them without a window. `scale` is the editor's scale unless a name says otherwise. */
namespace Nuvex::ContextMenu
{
/** The panel's size in design units. */
constexpr float panelWidth = 180.0f;
constexpr float panelHeight = 261.0f;
constexpr int rowCount = 6; // Copy, Paste, Save, Load, the preset box, the hue slider

/** The panel's size in pixels at this scale. */
juce::Point<float> panelSize (float scale);

/** The top-left corner of a panel opened by a press at `press` (editor coordinates): 45 design
    units of it lie left of the press, and it is pushed back inside the editor and never above or
    left of its origin. */
juce::Point<float> placePanel (juce::Point<int> press, int editorWidth, int editorHeight, float scale);

/** The same corner kept by its fractions of the editor when the editor has another size. */
juce::Point<float> placeByFractions (juce::Point<float> fractions, int editorWidth, int editorHeight, float scale);

/** Copy, Paste, Save, Load, the preset box and the hue slider, top to bottom, inside a margin of
    10 units: rows of 36 units with gaps of 5, each as much as is left. */
std::array<juce::Rectangle<int>, rowCount> rowBounds (int width, int height, float scale);

/** Offset of the buttons' shadow, pixels: round(2 x scale) kept in 1..8. */
int buttonShadowOffset (float scale);

/** Height of a separator in the preset list for the menu's standard item height. */
int separatorHeight (int standardItemHeight);

/** Height of an item of the preset list at the look-and-feel's scale. */
int itemHeight (float scale);

/** The hue slider's label for the slider's value text (empty text counts as "0"). */
juce::String hueLabel (const juce::String& valueText);

/** The text of a preset list entry: the file's name without its last extension. */
juce::String presetDisplayName (const juce::String& path);

/** The combo's arrow, a triangle at the box's right end. */
std::array<juce::Point<float>, 3> comboArrow (int width, int height, float scale);

/** Where the combo's label and its nothing-selected text sit: between a left indent and the arrow. */
juce::Rectangle<int> comboTextArea (int width, int height, float scale);
juce::Rectangle<int> nothingSelectedTextArea (int width, int height, float scale);

/** A group colour with its alpha byte replaced by 0x33: the buttons' pressed face. */
juce::Colour pressedFaceColour (juce::Colour groupColour);
} // namespace Nuvex::ContextMenu
