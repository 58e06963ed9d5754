#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX
    #include <X11/Xlib.h>

namespace NuvexTest
{
/** Runs the request on a connection of our own to the display and makes a round trip, so the
    server has handled it (and sent the events it makes) on return; false when no display answers.
    JUCE's connection is private to its windowing code, and a question asked on it reads the
    events waiting there into its queue, where JUCE's loop, woken only by new data, leaves them. */
template <typename Request>
bool onOwnConnection (Request&& request)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    request (display);
    XSync (display, False);
    XCloseDisplay (display);
    return true;
}
} // namespace NuvexTest
#endif
