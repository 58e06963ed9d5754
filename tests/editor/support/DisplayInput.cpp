// JUCE's X declarations: its connection and its lock.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/support/DisplayInput.h"
#include "editor/support/OwnDisplayConnection.h"

#if JUCE_LINUX
    #include <X11/extensions/XTest.h>
#endif

namespace NuvexTest
{
namespace
{
#if JUCE_LINUX
    // Flushed with a round trip, so the server has handed the events to JUCE's connection before
    // this returns.
    template <typename Request>
    bool withXTest (Request&& request)
    {
        bool available = false;
        // available stays false unless the lambda runs and finds XTest, so the result tells the
        // caller whether any request was made.
        onOwnConnection ([&] (::Display* display)
                         {
                             int eventBase = 0, errorBase = 0, major = 0, minor = 0;
                             available = XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor);
                             if (available)
                                 request (display); });
        return available;
    }
#endif
} // namespace

bool clickThroughTheDisplay (juce::Component& windowComponent, juce::Point<int> positionInWindow)
{
#if JUCE_LINUX
    // XTest moves the pointer in screen coordinates, so the window-relative point is mapped to
    // global first.
    const auto onScreen = windowComponent.localPointToGlobal (positionInWindow);
    return withXTest ([onScreen] (::Display* display)
                      {
                                // Screen -1 means the pointer's current screen. Button 1 is
                                // pressed and then released, which makes one left click.
                                XTestFakeMotionEvent (display, -1, onScreen.x, onScreen.y, CurrentTime);
                                XTestFakeButtonEvent (display, 1, True, CurrentTime);
                                XTestFakeButtonEvent (display, 1, False, CurrentTime); });
#else
    juce::ignoreUnused (windowComponent, positionInWindow);
    return false;
#endif
}

bool typeThroughTheDisplay (juce::juce_wchar letter)
{
#if JUCE_LINUX
    return withXTest ([letter] (::Display* display)
                      {
                                // The letter is used directly as a keysym. XKeysymToKeycode
                                // returns 0 when no key on the keyboard map produces it.
                                const auto code = XKeysymToKeycode (display, (KeySym) letter);
                                XTestFakeKeyEvent (display, code, True, CurrentTime);
                                XTestFakeKeyEvent (display, code, False, CurrentTime); });
#else
    juce::ignoreUnused (letter);
    return false;
#endif
}

int leaveEventsInJucesQueue (int count, int timeoutMs)
{
#if JUCE_LINUX
    // With no X window system created yet there is no connection to read, so the result is 0.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return 0;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    for (;;)
    {
        int queued = 0;
        {
            // JUCE's X lock is held for the round trip so that JUCE's own use of the connection
            // does not interleave with it. XSync with False keeps the events, pulling them into
            // Xlib's queue.
            juce::XWindowSystemUtilities::ScopedXLock lock;
            XSync (display, False);
            queued = XEventsQueued (display, QueuedAlready);
        }
        // Returns at the first poll that reaches count, or at the timeout with whatever is queued,
        // polling every 5 ms.
        if (queued >= count || juce::Time::getMillisecondCounter() >= end)
            return queued;
        juce::Thread::sleep (5);
    }
#else
    juce::ignoreUnused (count, timeoutMs);
    return 0;
#endif
}
} // namespace NuvexTest
