#pragma once

#include "ui/GenericTabBar.h"
#include "ui/TabManager.h"

#include <memory>

namespace Nuvex
{
/** The editor's page tabs GRID, MOD, GLOBAL, PRESETS under the grid view. A press on a tab asks
    the `TabManager` for that page; the marked tab follows the model. Message thread only. */
class TabBarComponent : public juce::Component,
                        public TabManager::Listener
{
public:
    TabBarComponent (EditorServices* editor, TabManager& tabManager);
    ~TabBarComponent() override;

    /** The layout values the editor writes: the whole row's width and left offset (into the inner
        bar) and the strip's height, all in design units. */
    void setStripLayout (float totalTabWidth, float leftOffset, float stripHeight);

    void paint (juce::Graphics&) override {}
    void resized() override;
    void tabChanged (int previousTab, int newTab) override;

    GenericTabBar* getTabBar() const { return tabBar.get(); }

    /** Height of the inner bar in design units; 0 until the editor's layout sets it, and while it
        is 0 the bar fills the component. */
    float tabBarHeight = 0.0f;

private:
    EditorServices* editor;
    TabManager& tabManager;
    std::unique_ptr<GenericTabBar> tabBar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabBarComponent)
};
} // namespace Nuvex
