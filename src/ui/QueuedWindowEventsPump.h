#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nuvex
{
/** Hands JUCE the window events that wait in Xlib's queue with nothing left on the display's socket.

    JUCE reads the X connection only when its socket has data. Any other reply on the same connection
    (the GL render thread's round trips each frame) reads the events that came before it into Xlib's
    queue, where they wait for the next event to wake the loop: a click or a key could sit unhandled
    for seconds while the pointer rests. A tick on the message thread passes them on. Linux only; does
    nothing elsewhere. */
class QueuedWindowEventsPump : private juce::Timer
{
public:
    QueuedWindowEventsPump();
    ~QueuedWindowEventsPump() override;

    /** Dispatches whatever waits in the queue now; false when nothing waited. Message thread. */
    static bool dispatchQueuedEvents();

    static constexpr int tickMs = 15;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QueuedWindowEventsPump)
};
} // namespace Nuvex
