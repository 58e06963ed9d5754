#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// Defined in JUCE's platform messaging code but declared only inside its own sources. The
// shared code is built without modal loops, so tests pump the queue through this.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace NuvexTest
{
/** Dispatches pending messages (async calls, timers, repaints) until the predicate holds or the
    time runs out; returns whether the predicate held. */
inline bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    for (;;)
    {
        if (done())
            return true;
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
}

/** Dispatches messages for the given time. */
inline void pumpMessages (int ms)
{
    pumpMessagesUntil ([]
                       { return false; },
                       ms);
}
} // namespace NuvexTest
