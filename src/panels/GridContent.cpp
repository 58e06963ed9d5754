#include "panels/GridContent.h"

#include "editor/UiScale.h"

namespace Nuvex
{
GridContent::GridContent (EditorServices* editorServices, NuvexAudioProcessor& processorToShow)
    : BottomShelfContent (editorServices), processor (processorToShow)
{
    tabBar = std::make_unique<GenericTabBar> (std::vector<juce::String> { "Group 1", "Group 2", "Group 3", "Group 4", "Morph" },
                                              editor);
    tabBar->roundTopCornersOnly = true;
    tabBar->onTabSelected = [this] (int index)
    { selectTab (index); };
    tabBar->setSelectedIndex (morphTab);
    addAndMakeVisible (*tabBar);

    for (int group = 0; group < groupCount; ++group)
        groupPanels.add (nullptr);
    addAndMakeVisible (morphPage);

    startTimer (timerIntervalMs);
    selectedTab = morphTab;
    updatePageVisibility();
}

GridContent::~GridContent()
{
    stopTimer();
    groupPanels.clear();
}

void GridContent::selectTab (int index)
{
    if (index < 0 || index > morphTab)
        return;

    selectedTab = index;
    if (index < groupCount)
        ensureGroupPanel (index);
    tabBar->setSelectedIndex (index);
    updatePageVisibility();
    repaint();
    if (onTabChanged)
        onTabChanged (index);
}

void GridContent::ensureGroupPanel (int group)
{
    if (! juce::isPositiveAndBelow (group, groupCount) || groupPanels[group] != nullptr)
        return;

    auto* panel = groupPanels.set (group, new GroupPanel (editor, &processor, group));
    addChildComponent (panel);
    panel->updateGroupColor();
    resized();
}

void GridContent::updatePageVisibility()
{
    for (auto* panel : groupPanels)
        if (panel != nullptr)
            panel->setVisible (false);
    morphPage.setVisible (false);

    if (selectedTab == morphTab)
        morphPage.setVisible (true);
    else if (auto* panel = groupPanels[selectedTab])
        panel->setVisible (true);
}

void GridContent::copyGroupParameters (int group)
{
    if (juce::isPositiveAndBelow (group, groupCount))
        groupClipboard = GroupPreset {};
}

void GridContent::pasteGroupParameters (int) {}

void GridContent::resized()
{
    const float u = uiScale;
    if (! (u > 0.0f))
        return;

    tabBar->designWidth = 710.0f;
    tabBar->xOffset = 0.0f;
    tabBar->setBounds (scaledBounds (45.0f, 0.0f, 710.0f, 45.0f));
    tabBar->resized();

    const float bottom = (float) getHeight() / u - 12.0f;
    const auto pageArea = scaledBounds (45.0f, 45.0f, 710.0f, bottom - 45.0f);
    for (auto* panel : groupPanels)
        if (panel != nullptr)
            panel->setBounds (pageArea);
    morphPage.setBounds (pageArea);
}
} // namespace Nuvex
