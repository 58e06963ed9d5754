#include "editor/support/DisplayFocus.h"

#include "editor/support/MessagePump.h"
#include "editor/support/OwnDisplayConnection.h"

namespace NuvexTest
{
namespace
{
#if JUCE_LINUX
    // Every request goes through a connection of our own: asked on JUCE's, it would leave a
    // window's focus events in Xlib's queue.
    void setInputFocus (::Window window)
    {
        // CurrentTime, as a window manager does: JUCE's own request carries the window's last
        // user time, which the server ignores once the focus has moved since then.
        onOwnConnection ([window] (::Display* display)
                         { XSetInputFocus (display, window, RevertToParent, CurrentTime); });
    }

    ::Window windowWithTheKeyboard()
    {
        ::Window focused = 0;
        onOwnConnection ([&focused] (::Display* display)
                         {
                             int revertTo = 0;
                             XGetInputFocus (display, &focused, &revertTo); });
        return focused;
    }

    ::Window nativeWindowOf (juce::ComponentPeer& peer) { return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle(); }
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
    setInputFocus (nativeWindowOf (*peer));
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
    return peer != nullptr && windowWithTheKeyboard() == nativeWindowOf (*peer);
#else
    juce::ignoreUnused (windowComponent);
    return false;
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
