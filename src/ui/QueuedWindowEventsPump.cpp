// JUCE's own X declarations, so the display and its lock are JUCE's and not a second connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/QueuedWindowEventsPump.h"

#if JUCE_LINUX
    // Internal to JUCE, and how its VST3 wrapper hands a host's socket callbacks back to it.
    #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace Nuvex
{
QueuedWindowEventsPump::QueuedWindowEventsPump()
{
#if JUCE_LINUX
    startTimer (tickMs);
#endif
}

QueuedWindowEventsPump::~QueuedWindowEventsPump() = default;

bool QueuedWindowEventsPump::dispatchQueuedEvents()
{
#if JUCE_LINUX
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    auto* x11 = juce::X11Symbols::getInstance();
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (x11->xEventsQueued (display, QueuedAlready) == 0)
            return false;
    }
    // The callback JUCE gave the connection's socket reads until Xlib's queue is empty.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x11->xConnectionNumber (display));
    return true;
#else
    return false;
#endif
}

void QueuedWindowEventsPump::timerCallback()
{
    dispatchQueuedEvents();
}
} // namespace Nuvex
