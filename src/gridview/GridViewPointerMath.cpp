/*
 * Holds the arithmetic of the grid view's pointer handling as stateless functions of plain records
 * and numbers: the double-click test, the knob drag law and the wheel steps for hue and radius.
 */
#include "gridview/GridViewPointerMath.h"

#include "ui/ModulatedSliderGeometry.h"

namespace GridView
{
bool isDoubleClick (const PressRecord& last, int index, juce::int64 nowMs, juce::Point<float> position, float maxDistance) noexcept
{
    // An unset record (index -1), a different item, or a clock that moved back never completes a
    // pair.
    if (last.index < 0 || last.index != index || nowMs < last.timeMs)
        return false;
    return nowMs - last.timeMs < doubleClickMs && position.getDistanceFrom (last.position) < maxDistance;
}

float knobDragValue (const KnobSlot& knob, juce::Point<float> pressPosition, float startValue, juce::Point<float> pointer) noexcept
{
    // The smaller side sets the drag scale, and a knob with no size yet only has its start value
    // limited to its range.
    const auto size = juce::jmin (knob.bounds.getWidth(), knob.bounds.getHeight());
    if (! (size > 0.0f))
        return juce::jlimit (knob.minimum, knob.maximum, startValue);

    const auto along = std::cos (knob.angle) * (pointer.x - pressPosition.x) + std::sin (knob.angle) * (pointer.y - pressPosition.y);
    // For example, with range 0..1, sensitivity 1 and size 185, each pixel along the knob's
    // direction adds 1/250, so 250 px cover the range; a knob twice as large needs 500.
    const auto rate = (knob.maximum - knob.minimum) / 250.0f * knob.dragSensitivity / (size / 185.0f);
    const auto value = startValue + along * rate * (knob.reversed ? -1.0f : 1.0f);
    return juce::jlimit (knob.minimum, knob.maximum, value);
}

float wheelHue (float hueDegrees, float delta) noexcept
{
    return Nuvex::ModulatedSliderGeometry::wrappedHueDegrees (hueDegrees + wheelHueDegrees * delta);
}

float wheelRadius (float normalised, float delta) noexcept
{
    // For example, 0.5 with a delta of 3 gives 0.56, and the result never leaves 0..1.
    return juce::jlimit (0.0f, 1.0f, normalised + wheelRadiusStep * delta);
}
} // namespace GridView
