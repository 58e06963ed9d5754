#pragma once

#include "editor/GenericTabBar.h"
#include "panels/BottomShelfContent.h"
#include "panels/GroupPanel.h"
#include "presets/GroupPreset.h"

#include <memory>
#include <optional>

class NuvexAudioProcessor;

namespace Nuvex
{
/** The GRID page of the bottom shelf: tabs "Group 1" to "Group 4" and "Morph", one group page per
    group made on first use, and a one-group parameter clipboard. The editor reads `selectedTab`,
    sets `onTabChanged` and the visible flag, and starts and stops the 16 ms timer while it is
    shown. Message thread only. */
class GridContent : public BottomShelfContent,
                    public juce::Timer
{
public:
    static constexpr int morphTab = 4;
    static constexpr int groupCount = 4;
    static constexpr int timerIntervalMs = 16;

    GridContent (EditorServices* editorServices, NuvexAudioProcessor& processorToShow);
    ~GridContent() override;

    /** Shows tab 0..3 (a group) or 4 (Morph) and tells `onTabChanged`; other values are ignored. */
    void selectTab (int index);

    /** Makes the page of group 0..3 if it does not exist yet; other values are ignored. */
    void ensureGroupPanel (int group);

    /** Shows exactly the page of `selectedTab`. */
    void updatePageVisibility();

    void copyGroupParameters (int group);
    void pasteGroupParameters (int group);

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override { handlePagePress (e); }
    void timerCallback() override {}

    std::function<void (int tabIndex)> onTabChanged;
    int selectedTab = morphTab;
    bool editorVisible = false; // set by the editor while it is shown
    std::unique_ptr<GenericTabBar> tabBar;
    juce::OwnedArray<GroupPanel> groupPanels; // index = group; null until first used
    std::optional<GroupPreset> groupClipboard;
    juce::Component morphPage;
    NuvexAudioProcessor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridContent)
};
} // namespace Nuvex
