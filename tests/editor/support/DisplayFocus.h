#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace NuvexTest
{
/** Gives a desktop window the display's keyboard focus, as a window manager does when the window
    is clicked (the test display runs none); whether the window has it now. X11 only. */
bool giveWindowTheKeyboard (juce::Component& windowComponent);

/** Whether the display's keyboard focus is on the desktop window now. Asked on a connection of
    its own, so JUCE's own events stay where its loop sees them. X11 only. */
bool windowHasTheKeyboard (juce::Component& windowComponent);

/** Leaves the display's keyboard focus with no window (it follows the pointer). X11 only. */
void takeTheKeyboardAway();

/** Gives a desktop window the keyboard and waits until JUCE counts the program as the one in
    front; whether it does. Until then a menu the program opens closes itself at once, and a
    focus change the server sent earlier (a dialog that closed, another window) can leave it so
    for a while. Message thread. */
bool countTheProgramInFront (juce::Component& windowComponent);
} // namespace NuvexTest
