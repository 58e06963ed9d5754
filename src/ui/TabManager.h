#pragma once

#include "ui/OrderedListenerList.h"

#include <juce_core/juce_core.h>

#include <array>

/** Which page the editor's bottom shelf shows. The editor owns it and reads `currentTab`
    directly; `setCurrentTab` is the one way it changes. Message thread only. */
class TabManager
{
public:
    /** Page ids, shared by every listener and by the shelf. */
    enum TabId
    {
        groupsTab = 0,
        gridTab = 1,
        globalTab = 2,
        modTab = 3,
        presetsTab = 4
    };

    struct Listener
    {
        virtual ~Listener() = default;
        virtual void tabChanged (int previousTab, int newTab) = 0;
    };

    /** The ids of the tab bar's four tabs, left to right. */
    static constexpr std::array<int, 4> barTabOrder { gridTab, modTab, globalTab, presetsTab };

    /** "GRID", "MOD" ... for a page id; "UNKNOWN" for any other. */
    static juce::String getTabName (int tabId);

    /** The page id of a tab bar index, or -1 for an index the bar does not have. */
    static int tabIdForBarIndex (int barIndex);

    /** The tab bar index showing a page id, or -1 when the bar has no tab for it (GROUPS). */
    static int barIndexForTabId (int tabId);

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Ignored for the current id and for ids outside 0..4; otherwise every listener hears
        (previous, new) in the order they were added: the tab bar first, then the editor, which
        shows the page, and the grid view last. */
    void setCurrentTab (int tabId);

    int currentTab = gridTab;
    int previousTab = gridTab;

private:
    Nuvex::OrderedListenerList<Listener> listeners;
};
