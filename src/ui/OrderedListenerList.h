#pragma once

#include <algorithm>
#include <vector>

namespace Nuvex
{
/** Listeners called in the order they were added. JUCE 7's `juce::ListenerList` calls the last
    added first; the editor relies on the order of its tab listeners. A listener removed while the
    list is being called is skipped. Message thread only. */
template <typename ListenerType>
class OrderedListenerList
{
public:
    void add (ListenerType* listener)
    {
        if (listener != nullptr && ! contains (listener))
            listeners.push_back (listener);
    }

    void remove (ListenerType* listener)
    {
        listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
    }

    bool contains (ListenerType* listener) const
    {
        return std::find (listeners.begin(), listeners.end(), listener) != listeners.end();
    }

    template <typename Callback>
    void call (Callback&& callback)
    {
        const auto snapshot = listeners;
        for (auto* listener : snapshot)
            if (contains (listener))
                callback (*listener);
    }

private:
    std::vector<ListenerType*> listeners;
};
} // namespace Nuvex
