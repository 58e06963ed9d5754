/*
 * Runs the modulated slider's life cycle, mouse handling, resets and painting. A press is handled
 * in a fixed order: commit an open popup editor, middle-click reset, right-click popup, a press in
 * the modulation strip, a quick second press that reset, and only then a drag. The drag holds one
 * `ScopedDragNotification` from press to `mouseUp`, and `mouseDrag` turns pixel offsets into
 * values through `ModulatedSliderGeometry`. `ModulationSliderUpdateBroadcaster` calls
 * `pollModulatedValue`, which stores the live value that `paint` draws as a band or an arc, and
 * the indicator diamond is painted last.
 */
#include "ui/ModulatedSlider.h"

#include "ui/ModulatedSliderGeometry.h"
#include "ui/ModulationSliderUpdateBroadcaster.h"
#include "ui/UiScale.h"

#include <cmath>

namespace Nuvex
{
namespace Geometry = ModulatedSliderGeometry;

ModulatedSlider::ModulatedSlider()
    : juce::Slider (juce::Slider::LinearBar, juce::Slider::NoTextBox)
{
    setVelocityModeParameters (1.0, 1, 0.0, false);
    setRepaintsOnMouseActivity (true);
    // The broadcaster polls this slider from now on. The destructor unregisters it, so the
    // broadcaster never holds a dangling pointer.
    ModulationSliderUpdateBroadcaster::getInstance().addSlider (this);
}

ModulatedSlider::~ModulatedSlider()
{
    // After the last editor closed, or after the broadcaster's own end at exit, it is left alone.
    if (ModulationSliderUpdateBroadcaster::isAlive())
        ModulationSliderUpdateBroadcaster::getInstance().removeSlider (this);

    // The editor is detached before it is deleted. An editor parked by `hidePopupEditor` is
    // dropped here too, because its queued cleanup sees a dead `SafePointer` and skips it.
    if (popupEditor != nullptr)
        removeChildComponent (popupEditor.get());
    popupEditor.reset();
    closedPopupEditor.reset();
}

bool ModulatedSlider::pollModulatedValue()
{
    if (! showModulation)
        return false;

    float value = 0.0f;
    // The matrix route needs a parameter and an ID. Failing that, the provider is used. With
    // neither source there is nothing to poll.
    if (matrix != nullptr && parameter != nullptr && parameterID.isNotEmpty())
        value = matrix->getModulatedValue (parameterID);
    else if (modulatedValueProvider)
        value = modulatedValueProvider();
    else
        return false;

    // The negated test also treats a NaN reading as no change, so a NaN never reaches the overlay.
    if (! (std::abs (value - lastBroadcastValue) > ModulationSliderUpdateBroadcaster::repaintThreshold))
        return false;

    currentModulatedValue = value;
    // The reference moves only when a repaint happens, so a slow drift builds up until it crosses
    // the threshold instead of being lost step by step.
    lastBroadcastValue = value;
    repaint();
    return true;
}

//==============================================================================
void ModulatedSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    repaint();
}

void ModulatedSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    repaint();
}

void ModulatedSlider::mouseDown (const juce::MouseEvent& e)
{
    if (popupEditor != nullptr)
    {
        // A press outside the open editor commits the typed text and ends there, so it never
        // starts a drag or a reset.
        if (! popupEditor->getBounds().contains (e.getPosition()))
        {
            commitPopupEditor();
            return;
        }
    }
    else
    {
        // With no editor open, a press takes focus away from any text field, so keys go back to
        // the editor as a whole.
        juce::Component::unfocusAllComponents();
    }

    if (e.mods.isMiddleButtonDown())
    {
        setToDefault();
        return;
    }

    if (e.mods.isRightButtonDown())
    {
        // Clearing `dragActive` makes a drag that follows a right click move nothing.
        dragActive = false;
        showPopupEditor();
        return;
    }

    // The strip only counts as a menu target while at least one modulator exists. Otherwise a
    // press there drags like anywhere else on the slider.
    if (matrix != nullptr && parameterID.isNotEmpty() && hasModulators()
        && Geometry::isInModulationStrip (e.position.x, getWidth(), uiScaleOf (*this)))
    {
        showModulationMenu();
        return;
    }

    const auto now = millisecondClock();
    // This is a double click: an earlier press is recorded (0 means none), it did not leave the
    // click slop, and it came under 400 ms ago. For example, presses at 1000 and 1300 ms give 300
    // < 400, which resets the value. Unsigned subtraction keeps this correct when the counter
    // wraps.
    if (! movedSinceClick && lastClickTime != 0 && now - lastClickTime < doubleClickMs)
    {
        setToDefault();
        // Clearing the time makes a third quick press start a new drag instead of a second reset.
        lastClickTime = 0;
        movedSinceClick = false;
        return;
    }

    lastClickTime = now;
    movedSinceClick = false;
    if (onPress)
        onPress();

    pressX = e.position.x;
    pressY = e.position.y;
    // The drag works in normalised 0..1 units: the parameter's value, or the slider's proportion
    // when there is no parameter.
    dragStartValue = parameter != nullptr ? parameter->getValue() : (float) valueToProportionOfLength (getValue());
    mouseIsDown = true;
    dragActive = true;
    // Any gesture still open is ended before the new one begins, so gestures never nest.
    dragGesture.reset();
    dragGesture.emplace (*this);
}

void ModulatedSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragActive)
        return;

    const auto dx = e.position.x - pressX;
    const auto dy = e.position.y - pressY;
    if (Geometry::hasLeftClickSlop (dx, dy))
        movedSinceClick = true;

    // With width 100, a start of 0.5 and dx 20, the result is 0.5 + 20 / 200 = 0.6. With Alt held
    // it is 0.5 + 20 / 800 = 0.525.
    const auto proportion = Geometry::draggedProportion (dragStartValue, dx, dy, (float) getWidth(), e.mods.isAltDown());
    if (parameter != nullptr)
    {
        const auto& range = parameter->getNormalisableRange();
        // The proportion goes through the parameter's own range and is snapped, so stepped
        // parameters land on legal values. The synchronous notification reaches listeners while
        // the drag gesture is still open.
        setValue (range.snapToLegalValue (range.convertFrom0to1 (proportion)), juce::sendNotificationSync);
    }
    else
    {
        setValue (proportionOfLengthToValue (proportion), juce::sendNotificationSync);
    }
}

void ModulatedSlider::mouseUp (const juce::MouseEvent& e)
{
    mouseIsDown = false;
    dragActive = false;
    dragGesture.reset();
    juce::Slider::mouseUp (e);
}

void ModulatedSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel changes a group colour only for groups 0..3 with a store and Shift or Ctrl held.
    // Any other wheel event turns the value as a plain slider does.
    if (groupIndex >= 0 && groupIndex < 4 && parameterStore != nullptr && (e.mods.isShiftDown() || e.mods.isCtrlDown()))
    {
        changeGroupColourFromWheel (e, wheel);
        return;
    }

    juce::Slider::mouseWheelMove (e, wheel);
}

void ModulatedSlider::changeGroupColourFromWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto delta = Geometry::wheelDelta (wheel);
    // Tiny or NaN deltas are dropped before any gesture is opened.
    if (! (std::abs (delta) >= 0.001f))
        return;

    // Group index 0 looks up "group1Hue" and "group1_radius".
    const auto groupPrefix = "group" + juce::String (groupIndex + 1);
    // Each wheel step is its own host action.
    const auto writeAsGesture = [] (juce::RangedAudioParameter& target, float normalised)
    {
        target.beginChangeGesture();
        target.setValueNotifyingHost (normalised);
        target.endChangeGesture();
    };

    if (e.mods.isCtrlDown())
    {
        const auto now = millisecondClock();
        // Steps closer than 33 ms are dropped. A dropped step does not move `lastHueWheelTime`, so
        // the pacing counts from the last accepted step.
        if (now - lastHueWheelTime < hueWheelIntervalMs)
            return;
        lastHueWheelTime = now;

        auto* hue = parameterStore->getParameter (groupPrefix + "Hue");
        if (hue == nullptr)
            return;
        const auto degrees = hue->convertFrom0to1 (hue->getValue());
        // The hue moves 3.6 degrees per wheel unit and wraps. For example, 358 plus a delta of 1
        // gives 361.6, which wraps to 1.6 and is written as 1.6 / 360.
        writeAsGesture (*hue, Geometry::wrappedHueDegrees (degrees + delta * hueDegreesPerWheelUnit) / 360.0f);
        return;
    }

    auto* radius = parameterStore->getParameter (groupPrefix + "_radius");
    if (radius == nullptr)
        return;
    // The radius moves 0.01 normalised per wheel unit and is clamped to 0..1.
    writeAsGesture (*radius, juce::jlimit (0.0f, 1.0f, radius->getValue() + delta * radiusPerWheelUnit));
}

//==============================================================================
void ModulatedSlider::setToDefault()
{
    // The parameter's default is normalised, so it is converted to slider units first. Without a
    // parameter and without `hasDefaultValue`, a reset does nothing.
    if (parameter != nullptr)
        setValueAsOneGesture (parameter->convertFrom0to1 (parameter->getDefaultValue()));
    else if (hasDefaultValue)
        setValueAsOneGesture (defaultValue);
}

void ModulatedSlider::setValueAsOneGesture (double newValue)
{
    // Inside a drag, the drag's own gesture already wraps the change, so no second gesture is
    // opened.
    if (dragGesture.has_value())
    {
        setValue (newValue, juce::sendNotificationSync);
        return;
    }

    const juce::Slider::ScopedDragNotification gesture (*this);
    setValue (newValue, juce::sendNotificationSync);
}

bool ModulatedSlider::hasModulators() const
{
    return matrix != nullptr && ! matrix->getModulatorIds().empty();
}

//==============================================================================
void ModulatedSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    // The overlay is hidden while the mouse is down, so it never competes with the value being
    // dragged.
    if (showModulation && ! mouseIsDown)
    {
        if (matrix != nullptr && parameter != nullptr)
            drawModulationOverlay (g);
        else if (modulatedValueProvider)
            drawProviderOverlay (g);
    }

    drawIndicator (g);
}

namespace
{
    enum class OverlayShape
    {
        none,
        linear,
        rotary
    };

    // Only these five styles get an overlay. For example, `LinearVertical` maps to none.
    OverlayShape overlayShapeOf (juce::Slider::SliderStyle style)
    {
        if (style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
            return OverlayShape::linear;
        if (style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalVerticalDrag)
            return OverlayShape::rotary;
        return OverlayShape::none;
    }
} // namespace

void ModulatedSlider::drawModulationOverlay (juce::Graphics& g)
{
    // With an ID, a parameter that has no routes draws no overlay. With an empty ID this check is
    // skipped.
    if (parameterID.isNotEmpty() && ! matrix->isParameterModulated (parameterID))
        return;

    const auto normalised = parameter->getValue();
    const auto base = parameter->convertFrom0to1 (normalised);
    // Both values here are in parameter units. A difference under 0.001, or a NaN, draws nothing.
    if (! (std::abs (currentModulatedValue - base) >= 0.001f))
        return;

    const auto& range = parameter->getNormalisableRange();
    // The modulated end is snapped, normalised and clamped, so an out-of-range modulation draws at
    // the nearest edge.
    const auto to = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (currentModulatedValue)));

    switch (overlayShapeOf (getSliderStyle()))
    {
        case OverlayShape::linear:
            drawLinearModulation (g, normalised, to);
            break;
        case OverlayShape::rotary:
            drawRotaryModulation (g, normalised, to);
            break;
        case OverlayShape::none:
            break;
    }
}

void ModulatedSlider::drawProviderOverlay (juce::Graphics& g)
{
    const auto value = getValue();
    // The provider is read again at paint time rather than using the polled value.
    const auto modulated = (double) modulatedValueProvider();
    if (! (std::abs (modulated - value) >= 0.001))
        return;

    const auto from = (float) valueToProportionOfLength (value);
    const auto to = juce::jlimit (0.0f, 1.0f, (float) valueToProportionOfLength (modulated));
    switch (overlayShapeOf (getSliderStyle()))
    {
        case OverlayShape::linear:
            drawLinearModulation (g, from, to);
            break;
        case OverlayShape::rotary:
            drawRotaryModulation (g, from, to);
            break;
        case OverlayShape::none:
            break;
    }
}

void ModulatedSlider::drawLinearModulation (juce::Graphics& g, float from, float to)
{
    // At width 100 and scale 1, the thickness is 3, the inset 1.5 and the usable width 97, so a
    // value of 0.2 lands at x = 20.9.
    const auto span = Geometry::linearModulationSpan (getWidth(), getHeight(), from, to, uiScaleOf (*this));
    if (span.hasBand())
    {
        // The band fades from faint white at the base value to transparent at the modulated end,
        // whichever side that end lies on.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x33ffffffu), span.fromX, 0.0f, juce::Colour (0x00ffffffu), span.toX, 0.0f, false));
        g.fillRect (juce::Rectangle<float> (juce::jmin (span.fromX, span.toX), span.top, std::abs (span.toX - span.fromX), span.height));
    }

    g.setColour (juce::Colour (0x80ffffffu));
    // The line at the modulated end is drawn even when the band is too narrow to show.
    g.drawLine (span.toX, span.top, span.toX, span.top + span.height, (float) span.thickness);
}

void ModulatedSlider::drawRotaryModulation (juce::Graphics& g, float from, float to)
{
    const auto arc = Geometry::rotaryModulationArc (getWidth(), getHeight(), from, to, uiScaleOf (*this));

    juce::Path arcPath;
    arcPath.addCentredArc (arc.centre.x, arc.centre.y, arc.radius, arc.radius, 0.0f, arc.startAngle, arc.endAngle, true);
    g.setColour (juce::Colour (0x8806a8f8u));
    g.strokePath (arcPath, juce::PathStrokeType (arc.lineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const auto dot = arc.centre.getPointOnCircumference (arc.radius, arc.dotAngle);
    g.setColour (juce::Colour (0xff06a8f8u));
    // The dot is always 8 px across, whatever the scale.
    g.fillEllipse (dot.x - 4.0f, dot.y - 4.0f, 8.0f, 8.0f);
}

void ModulatedSlider::drawIndicator (juce::Graphics& g)
{
    // The diamond is filled white when this ID has a route. Otherwise only its faint outline is
    // drawn.
    if (matrix == nullptr || parameterID.isEmpty() || ! hasModulators())
        return;

    const auto scale = uiScaleOf (*this);
    const auto diamond = Geometry::indicatorDiamond (getWidth(), getHeight(), scale);
    if (matrix->isParameterModulated (parameterID))
    {
        g.setColour (juce::Colours::white);
        g.fillPath (diamond);
    }
    else
    {
        g.setColour (juce::Colour (0x33ffffffu));
        g.strokePath (diamond, juce::PathStrokeType (scale));
    }
}

void ModulatedSlider::resized()
{
    juce::Slider::resized();

    if (popupEditor != nullptr)
    {
        const auto scale = popupScale();
        popupEditor->applyFontToAllText (popupFont());
        // This keeps an open editor matched to a resize, with the same offset and font that
        // `showPopupEditor` gave it.
        popupEditor->setBounds (juce::roundToInt (2.0f * scale), -juce::roundToInt (scale), getWidth(), getHeight());
    }
}
} // namespace Nuvex
