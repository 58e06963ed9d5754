#include "panels/GridContent.h"
#include "editor/support/ScopedUiScale.h"

#include "processor/NuvexAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
int visibleGroupPage (const Nuvex::GridContent& page)
{
    for (int g = 0; g < page.groupPanels.size(); ++g)
        if (auto* panel = page.groupPanels[g]; panel != nullptr && panel->isVisible())
            return g;
    return -1;
}
} // namespace

TEST (GridPagePlaceholder, StartsOnMorphWithNoGroupPage)
{
    NuvexAudioProcessor processor;
    Nuvex::GridContent page (nullptr, processor);
    EXPECT_EQ (page.selectedTab, 4);
    EXPECT_TRUE (page.morphPage.isVisible());
    ASSERT_EQ (page.groupPanels.size(), 4);
    for (auto* panel : page.groupPanels)
        EXPECT_EQ (panel, nullptr);
    ASSERT_EQ (page.tabBar->tabs.size(), 5);
    EXPECT_EQ (page.tabBar->tabs[0]->tabName, "Group 1");
    EXPECT_EQ (page.tabBar->tabs[4]->tabName, "Morph");
    EXPECT_TRUE (page.tabBar->tabs[4]->selected);
    EXPECT_TRUE (page.tabBar->roundTopCornersOnly);
    EXPECT_TRUE (page.isTimerRunning());
    EXPECT_EQ (page.getTimerInterval(), 16);
    EXPECT_FALSE (page.groupClipboard.has_value());
}

TEST (GridPagePlaceholder, SelectTabMakesOnlyThatGroupPageAndCallsBack)
{
    NuvexAudioProcessor processor;
    Nuvex::GridContent page (nullptr, processor);
    std::vector<int> told;
    page.onTabChanged = [&told] (int index)
    { told.push_back (index); };

    struct Step
    {
        int index;
        int selected;
        int visibleGroup;
        int pagesMade;
    };
    const Step steps[] = { { 2, 2, 2, 1 }, { 2, 2, 2, 1 }, { 5, 2, 2, 1 }, { -1, 2, 2, 1 }, { 4, 4, -1, 1 }, { 0, 0, 0, 2 } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.index);
        page.selectTab (step.index);
        EXPECT_EQ (page.selectedTab, step.selected);
        EXPECT_EQ (page.tabBar->selectedIndex, step.selected);
        EXPECT_EQ (visibleGroupPage (page), step.visibleGroup);
        EXPECT_EQ (page.morphPage.isVisible(), step.selected == 4);
        int made = 0;
        for (auto* panel : page.groupPanels)
            made += panel != nullptr ? 1 : 0;
        EXPECT_EQ (made, step.pagesMade);
    }
    EXPECT_EQ (told, (std::vector<int> { 2, 2, 4, 0 }));
    EXPECT_EQ (page.groupPanels[2]->getGroupIndex(), 2);

    // A click on a group tab goes the same way.
    page.tabBar->tabs[3]->onClick();
    EXPECT_EQ (page.selectedTab, 3);
    EXPECT_EQ (told.back(), 3);
}

TEST (GridPagePlaceholder, EnsureGroupPanelAndClipboardIgnoreOtherGroups)
{
    NuvexTest::ScopedUiScale scale (1.0f);
    NuvexAudioProcessor processor;
    Nuvex::GridContent page (nullptr, processor);
    page.setSize (800, 400);
    for (const int group : { -1, 4, 9 })
    {
        page.ensureGroupPanel (group);
        page.copyGroupParameters (group);
    }
    for (auto* panel : page.groupPanels)
        EXPECT_EQ (panel, nullptr);
    EXPECT_FALSE (page.groupClipboard.has_value());

    page.ensureGroupPanel (1);
    ASSERT_NE (page.groupPanels[1], nullptr);
    EXPECT_FALSE (page.groupPanels[1]->isVisible()) << "made hidden while Morph shows";
    EXPECT_EQ (page.groupPanels[1]->getBounds(), juce::Rectangle<int> (45, 45, 710, 400 - 12 - 45));
    auto* first = page.groupPanels[1];
    page.ensureGroupPanel (1);
    EXPECT_EQ (page.groupPanels[1], first);

    page.copyGroupParameters (0);
    EXPECT_TRUE (page.groupClipboard.has_value());
}
