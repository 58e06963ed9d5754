#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nuvex
{
/** For controls that are only clicked (buttons, tabs): a click leaves the keyboard where it was,
    and no search for a focus target lands on them. None of them draws a focus mark, so a focused
    one would take Return or Space from the text field the user is in, or from the editor, unseen. */
inline void keepOffKeyboard (juce::Component& control)
{
    control.setWantsKeyboardFocus (false);
    control.setMouseClickGrabsKeyboardFocus (false);
}
} // namespace Nuvex
