#pragma once

#include "panels/GlobalEQVisualizer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace NuvexTest
{
/** A mouse event at a point of the component (its own coordinates). */
inline juce::MouseEvent eqMouseEvent (juce::Component& component, juce::Point<float> position, int clicks = 1, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, clicks, false);
}

/** A press, a drag through the given points and a release, as the view receives them. */
inline void dragEqView (Nuvex::GlobalEQVisualizer& view, juce::Point<float> from, std::initializer_list<juce::Point<float>> path)
{
    view.mouseDown (eqMouseEvent (view, from));
    juce::Point<float> last = from;
    for (auto p : path)
    {
        view.mouseDrag (eqMouseEvent (view, p));
        last = p;
    }
    view.mouseUp (eqMouseEvent (view, last, 1, {}));
}

} // namespace NuvexTest
