#include "editor/support/DisplayFocus.h"

#include "editor/support/MessagePump.h"

#if JUCE_LINUX
    #include <X11/Xlib.h>
#endif

namespace NuvexTest
{
namespace
{
#if JUCE_LINUX
    // A connection of our own: JUCE's is private to its windowing code.
    void setInputFocus (::Window window)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        // CurrentTime, as a window manager does: JUCE's own request carries the window's last
        // user time, which the server ignores once the focus has moved since then.
        XSetInputFocus (display, window, RevertToParent, CurrentTime);
        XSync (display, False);
        XCloseDisplay (display);
    }

    // Asked on a connection of our own too: a question on JUCE's connection reads the events
    // waiting on it into its queue, where JUCE's loop, woken only by new data, leaves them
    // unseen, the window's focus events among them.
    ::Window windowWithTheKeyboard()
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return 0;
        ::Window focused = 0;
        int revertTo = 0;
        XGetInputFocus (display, &focused, &revertTo);
        XCloseDisplay (display);
        return focused;
    }
#endif

    bool programCountsInFront (int timeoutMs)
    {
        return pumpMessagesUntil ([]
                                  { return juce::Process::isForegroundProcess(); },
                                  timeoutMs);
    }
} // namespace

bool giveWindowTheKeyboard (juce::Component& windowComponent)
{
#if JUCE_LINUX
    auto* peer = windowComponent.getPeer();
    if (peer == nullptr)
        return false;
    setInputFocus ((::Window) (juce::pointer_sized_uint) peer->getNativeHandle());
    return windowHasTheKeyboard (windowComponent);
#else
    juce::ignoreUnused (windowComponent);
    return false;
#endif
}

bool windowHasTheKeyboard (juce::Component& windowComponent)
{
#if JUCE_LINUX
    auto* peer = windowComponent.getPeer();
    return peer != nullptr && windowWithTheKeyboard() == (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
#else
    juce::ignoreUnused (windowComponent);
    return false;
#endif
}

void wakeTheWindowsEventLoop (juce::Component& windowComponent)
{
#if JUCE_LINUX
    auto* peer = windowComponent.getPeer();
    auto* display = peer != nullptr ? XOpenDisplay (nullptr) : nullptr;
    if (display == nullptr)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    event.xclient.message_type = XInternAtom (display, "NUVEX_TEST_WAKE", False); // JUCE ignores it
    event.xclient.format = 32;
    XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
    XSync (display, False);
    XCloseDisplay (display);
#else
    juce::ignoreUnused (windowComponent);
#endif
}

void takeTheKeyboardAway()
{
#if JUCE_LINUX
    setInputFocus (PointerRoot);
#endif
}

bool countTheProgramInFront (juce::Component& windowComponent)
{
    auto* peer = windowComponent.getPeer();
    if (peer == nullptr)
        return false;
    // Asked only when another window has it: each request makes the server send focus events.
    if (! windowHasTheKeyboard (windowComponent))
        giveWindowTheKeyboard (windowComponent);
    if (programCountsInFront (1000))
        return true;
    // The display had the window hold the keyboard but JUCE heard no focus-in (clicked buttons
    // and tabs ask for no focus, so nothing of JUCE's own asked for it either). JUCE's own request
    // counts the program as the one in front at once; it asks only when the window lacks the
    // keyboard, so the display takes it away first, and gives it back after.
    takeTheKeyboardAway();
    peer->grabFocus();
    giveWindowTheKeyboard (windowComponent);
    return programCountsInFront (1000);
}
} // namespace NuvexTest
