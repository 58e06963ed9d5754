#pragma once

#include "gridview/GridViewRecords.h"

/** The arithmetic of the grid view's pointer handling: double clicks, the knob drag law and the
    wheel steps. Free functions, so tests need no window. */
namespace GridView
{
/** Two presses on the same item are a double click within this time (ms) and closer than these
    distances (pixels). */
constexpr juce::int64 doubleClickMs = 300;
constexpr float nodeDoubleClickPixels = 15.0f;
constexpr float knobDoubleClickPixels = 10.0f;

/** How long the pointer rests on an item before its label shows, ms. */
constexpr int hoverLabelDelayMs = 1000;
/** The label sits this far right of the pointer, pixels. */
constexpr float hoverLabelOffset = 12.0f;

/** A wheel unit turns a hue by this many degrees and a radius by this much of its range. */
constexpr float wheelHueDegrees = 18.0f;
constexpr float wheelRadiusStep = 0.02f;
/** Smaller wheel deltas are noise. */
constexpr float wheelDeltaThreshold = 0.001f;

/** The earlier press of a double click candidate. */
struct PressRecord
{
    juce::int64 timeMs = 0;
    int index = -1;
    juce::Point<float> position;
};

/** Whether a press on `index` at `nowMs` completes a double click with `last`. A clock that went
    back never does. */
bool isDoubleClick (const PressRecord& last, int index, juce::int64 nowMs, juce::Point<float> position, float maxDistance) noexcept;

/** A knob's value after dragging from `pressPosition` to `pointer`: the distance along the knob's
    direction, times (range / 250) x sensitivity / (knob size / 185), added to the start value
    (subtracted when reversed) and kept in the knob's range. */
float knobDragValue (const KnobSlot& knob, juce::Point<float> pressPosition, float startValue, juce::Point<float> pointer) noexcept;

/** A hue (degrees) after `delta` wheel units, wrapped into 0..360 whatever the delta. */
float wheelHue (float hueDegrees, float delta) noexcept;

/** A normalised radius after `delta` wheel units, kept in 0..1. */
float wheelRadius (float normalised, float delta) noexcept;
} // namespace GridView
