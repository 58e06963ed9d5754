#include "ui/TabManager.h"

juce::String TabManager::getTabName (int tabId)
{
    switch (tabId)
    {
        case groupsTab:
            return "GROUPS";
        case gridTab:
            return "GRID";
        case globalTab:
            return "GLOBAL";
        case modTab:
            return "MOD";
        case presetsTab:
            return "PRESETS";
        default:
            return "UNKNOWN";
    }
}

int TabManager::tabIdForBarIndex (int barIndex)
{
    if (barIndex < 0 || barIndex >= (int) barTabOrder.size())
        return -1;
    return barTabOrder[(size_t) barIndex];
}

int TabManager::barIndexForTabId (int tabId)
{
    for (size_t i = 0; i < barTabOrder.size(); ++i)
        if (barTabOrder[i] == tabId)
            return (int) i;
    return -1;
}

void TabManager::setCurrentTab (int tabId)
{
    // An unsigned test: every negative id is out of range too.
    if (tabId == currentTab || (unsigned int) tabId > (unsigned int) presetsTab)
        return;

    previousTab = currentTab;
    currentTab = tabId;
    // Every listener hears this change, even if one of them switches again while it is called.
    const int previous = previousTab;
    listeners.call ([previous, tabId] (Listener& l)
                    { l.tabChanged (previous, tabId); });
}
