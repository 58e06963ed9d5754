#pragma once

#include "editor/support/MessagePump.h"
#include "editor/support/PeerInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace NuvexTest
{
/** The windows on the desktop now. */
inline std::vector<juce::Component*> desktopWindows()
{
    std::vector<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        windows.push_back (desktop.getComponent (i));
    return windows;
}

/** A popup menu that shows now as its own window and was not among the earlier windows (other
    tests' windows may still be about); null while none does. */
inline juce::Component* newMenuWindow (const std::vector<juce::Component*>& earlier)
{
    for (auto* window : desktopWindows())
    {
        if (! window->isShowing() || std::find (earlier.begin(), earlier.end(), window) != earlier.end())
            continue;
        if (auto* handler = window->getAccessibilityHandler(); handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu)
            return window;
    }
    return nullptr;
}

/** One entry of an open menu as the user sees it: its text, and whether it can be chosen (a
    greyed entry cannot). */
struct ShownMenuEntry
{
    juce::String text;
    bool canBeChosen = true;

    bool operator== (const ShownMenuEntry& other) const { return text == other.text && canBeChosen == other.canBeChosen; }
};

inline void PrintTo (const ShownMenuEntry& entry, std::ostream* out)
{
    *out << '"' << entry.text.toStdString() << '"' << (entry.canBeChosen ? "" : " (greyed)");
}

/** The entries of a menu window from top to bottom, separators left out. Read from what each
    entry tells assistive technology: its title, and a role only while it can be chosen. */
inline std::vector<ShownMenuEntry> shownEntriesOf (juce::Component& menuWindow)
{
    std::vector<juce::Component*> items;
    for (auto* child : menuWindow.getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle().isNotEmpty())
            items.push_back (child);
    std::sort (items.begin(), items.end(), [] (auto* a, auto* b)
               { return a->getY() < b->getY(); });

    std::vector<ShownMenuEntry> entries;
    for (auto* item : items)
    {
        auto* handler = item->getAccessibilityHandler();
        entries.push_back ({ handler->getTitle(), handler->getRole() == juce::AccessibilityRole::menuItem });
    }
    return entries;
}

/** Chooses an entry of an open menu with the mouse, through the menu window's own peer: the
    pointer comes to rest on the entry, which highlights, and a click there takes it. False when
    the entry is missing or the menu is still open afterwards. */
inline bool chooseWithTheMouse (juce::Component& menuWindow, const juce::String& text, int timeoutMs = 20000)
{
    juce::Component::SafePointer<juce::Component> window (&menuWindow);
    juce::Component* entry = nullptr;
    for (auto* child : menuWindow.getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
            entry = child;
    if (entry == nullptr)
        return false;

    const auto at = menuWindow.getLocalArea (entry, entry->getLocalBounds()).toFloat().getCentre();
    PeerInput input (menuWindow);
    input.moveTo (at.translated (0.0f, -2.0f));
    pumpMessages (50);
    input.moveTo (at);
    pumpMessages (350); // a menu takes no click in its first moments on screen
    if (window == nullptr || ! window->isShowing())
        return false;
    input.click (at);
    return pumpMessagesUntil ([&window]
                              { return window == nullptr || ! window->isShowing(); },
                              timeoutMs);
}
} // namespace NuvexTest
