#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace NuvexTest
{
/** Input made by the X server itself (its XTest extension, on a connection of our own), as a
    user's mouse and keyboard make it: it reaches JUCE through its connection's socket, not through
    a peer's handlers. X11 only; each call returns false where the display has no XTest. */
bool clickThroughTheDisplay (juce::Component& windowComponent, juce::Point<int> positionInWindow);

/** A key pressed and released; goes to the window with the display's keyboard. */
bool typeThroughTheDisplay (juce::juce_wchar letter);

/** Reads the events the server has sent JUCE's connection into Xlib's queue, without handing
    them to JUCE, as another thread's round trip on that connection does: JUCE's loop, woken
    only by new data on the socket, no longer sees them. Waits until at least `count` are queued;
    the number queued. Message thread. */
int leaveEventsInJucesQueue (int count, int timeoutMs);
} // namespace NuvexTest
