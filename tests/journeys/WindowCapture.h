#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace NuvexTest
{
/** The pixels a desktop window shows right now, read back from the display server, so pictures
    drawn through OpenGL are in it too. An invalid image where the platform or the display gives
    none (only X11 is read). The component must be on the desktop and showing. */
juce::Image captureWindow (juce::Component& windowComponent);

/** Gives a desktop window the display's keyboard focus, as a window manager does when the window
    is clicked (the test display runs none); whether the window has it now. X11 only. */
bool giveWindowTheKeyboard (juce::Component& windowComponent);

/** Leaves the display's keyboard focus with no window (it follows the pointer). X11 only. */
void takeTheKeyboardAway();
} // namespace NuvexTest
