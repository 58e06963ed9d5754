#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace NuvexTest
{
/** A press at a point of the component (its own coordinates), as JUCE would deliver it. */
inline juce::MouseEvent pressEventAt (juce::Component& component,
                                      juce::Point<float> position,
                                      juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, buttons, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false);
}

/** Delivers a left press (or the given buttons) to the component's mouseDown. */
inline void pressAt (juce::Component& component,
                     juce::Point<float> position,
                     juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    component.mouseDown (pressEventAt (component, position, buttons));
}

inline juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }
} // namespace NuvexTest
