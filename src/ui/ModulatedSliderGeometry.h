#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The arithmetic behind the modulated slider: its drag law, click slop, wheel steps and the
    shapes of its modulation overlay and indicator. Free functions, so tests need no window. */
namespace Nuvex::ModulatedSliderGeometry
{
/** A press is still a click (double-click candidate) until it moves more than this many pixels. */
constexpr int clickSlopPixels = 2;

/** A full sweep takes two slider widths, eight with Alt held. */
constexpr float sweepWidths = 2.0f;
constexpr float fineSweepWidths = 8.0f;

/** The normalised value after dragging (dx, dy) pixels from a press at `startProportion`:
    right and up raise it, the result is kept in 0..1; a width of 0 or less adds nothing. */
float draggedProportion (float startProportion, float dx, float dy, float width, bool fine) noexcept;

/** Whether a drag (dx, dy) from its press, rounded to whole pixels, has left the click slop. */
bool hasLeftClickSlop (float dx, float dy) noexcept;

/** The wheel's vertical delta, or the horizontal one when the vertical is 0. */
float wheelDelta (const juce::MouseWheelDetails& wheel) noexcept;

/** Degrees wrapped into 0..360 (360 itself becomes 0). Non-finite input gives 0. */
float wrappedHueDegrees (float degrees) noexcept;

/** Overlay of a linear slider between two normalised values: a gradient band from `fromX` to
    `toX` and a line of `thickness` pixels at `toX`, both from `top` to `top + height`. */
struct LinearModulationSpan
{
    int thickness = 1;
    float top = 0.0f;
    float height = 0.0f;
    float fromX = 0.0f;
    float toX = 0.0f;

    /** The band is drawn only when the two ends are more than half a pixel apart. */
    bool hasBand() const noexcept { return std::abs (toX - fromX) > 0.5f; }
};

LinearModulationSpan linearModulationSpan (int width, int height, float from, float to, float scale) noexcept;

/** The knob sweep: 288 degrees clockwise from 216 degrees (clockwise from 12 o'clock). */
constexpr float rotarySweepRadians = 5.0265474f;
constexpr float rotaryStartRadians = 3.7699115f;

/** Overlay of a rotary slider: an arc of `radius` round `centre` from `startAngle` to
    `endAngle` (the smaller first) and a dot at `dotAngle`, the angle of the modulated value. */
struct RotaryModulationArc
{
    juce::Point<float> centre;
    float radius = 0.0f;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    float dotAngle = 0.0f;
    float lineWidth = 1.0f;
};

RotaryModulationArc rotaryModulationArc (int width, int height, float from, float to, float scale) noexcept;

/** The modulation strip at the slider's right edge: presses right of width - 26 x scale open the
    modulation menu, and the menu opens against this area. */
bool isInModulationStrip (float x, int width, float scale) noexcept;
juce::Rectangle<int> modulationStripArea (int width, int height, float scale) noexcept;

/** The indicator diamond: half-diagonal 7 x scale, centred at (width - 19 x scale, height / 2),
    corners top, right, bottom, left. */
juce::Path indicatorDiamond (int width, int height, float scale);
} // namespace Nuvex::ModulatedSliderGeometry
