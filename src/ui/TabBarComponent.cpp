/*
 * Builds the page tab row from TabManager's bar order and keeps it in step with the manager both
 * ways. A press goes through onTabSelected to setCurrentTab, and the manager's tabChanged callback
 * moves the marked tab. The constructor marks the current page before it registers as a listener,
 * and the destructor unregisters, so the manager keeps no pointer to a destroyed bar.
 * setStripLayout stores the strip height and the row's width and offset, then lays the bar out
 * again.
 */
#include "ui/TabBarComponent.h"

#include "ui/KeepOffKeyboard.h"
#include "ui/UiScale.h"

#include <iterator>

namespace Nuvex
{
TabBarComponent::TabBarComponent (EditorServices* editorServices, TabManager& manager)
    : editor (editorServices), tabManager (manager)
{
    keepOffKeyboard (*this);
    std::vector<juce::String> names;
    for (const int id : TabManager::barTabOrder)
        names.push_back (TabManager::getTabName (id));

    tabBar = std::make_unique<GenericTabBar> (names, editor);
    tabBar->setAccentColor (juce::Colour (0xff06a8f8));
    tabBar->onTabSelected = [this] (int index)
    {
        // The bar index maps to a page id through barTabOrder; an index outside the four tabs
        // gives -1 and is dropped.
        const int id = TabManager::tabIdForBarIndex (index);
        if (id >= 0)
            tabManager.setCurrentTab (id);
    };
    addAndMakeVisible (*tabBar);

    const char* const tooltips[] = { "Morph between 4 GROUP presets",
                                     "LFO, envelope & noise modulators",
                                     "EQ, M/S processing, oversampling",
                                     "Save and load presets" };
    // Stops at the shorter of the four texts and the bar's tabs, so a bar with fewer tabs is never
    // indexed past its end.
    for (int i = 0; i < (int) std::size (tooltips) && i < tabBar->tabs.size(); ++i)
        tabBar->tabs[i]->setTooltip (tooltips[i]);

    // Marks the starting tab at once; when currentTab is GROUPS, which has no bar index, nothing
    // is marked.
    tabChanged (tabManager.previousTab, tabManager.currentTab);
    tabManager.addListener (this);
}

TabBarComponent::~TabBarComponent()
{
    tabManager.removeListener (this);
}

void TabBarComponent::setStripLayout (float totalTabWidth, float leftOffset, float stripHeight)
{
    tabBarHeight = stripHeight;
    if (tabBar != nullptr)
    {
        tabBar->designWidth = totalTabWidth;
        tabBar->xOffset = leftOffset;
    }
    resized();
    // The strip may keep its bounds while the row inside it changed.
    if (tabBar != nullptr)
        tabBar->resized();
}

void TabBarComponent::resized()
{
    if (tabBar == nullptr)
        return;

    // Until the editor's layout has set a height, the bar takes the whole component.
    if (tabBarHeight <= 0.0f)
    {
        tabBar->setBounds (getLocalBounds());
        return;
    }
    // With no positive scale the old bounds stay. The width goes to design units and back through
    // scaledBounds: scale 1.5, width 600 and height 30 give 0, 0, 600, 45.
    if (const auto scale = uiScaleOf (*this); scale > 0.0f)
        tabBar->setBounds (scaledBounds (scale, 0.0f, 0.0f, (float) getWidth() / scale, tabBarHeight));
}

void TabBarComponent::tabChanged (int, int)
{
    // GROUPS has no tab: the last marked one stays.
    const int index = TabManager::barIndexForTabId (tabManager.currentTab);
    if (index < 0 || tabBar == nullptr || index >= tabBar->tabs.size())
        return;
    tabBar->setSelectedIndex (index);
}
} // namespace Nuvex
