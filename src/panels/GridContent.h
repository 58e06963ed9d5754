#pragma once

#include "panels/BottomShelfContent.h"
#include "panels/GridPageMath.h"
#include "panels/GroupPanel.h"
#include "panels/NuvexGridLookAndFeel.h"
#include "presets/GroupPreset.h"
#include "processor/ColorManager.h"
#include "ui/ContextMenuDismissingComboBox.h"
#include "ui/GenericTabBar.h"
#include "ui/ModulatedSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class NuvexAudioProcessor;
class NanoVGVectorScopeComponent;

namespace Nuvex
{
/**
    The GRID page of the bottom shelf: tabs "Group 1" to "Group 4" and "Morph", one group page per
    group made on first use, and the Morph page with the group enables and falloffs, nine bars of
    the settings blended at the grid cursor and a grid preset selector.

    Its 16 ms timer keeps the editor's grid view in step with the group parameters (node records,
    modulated positions, background tint) and marks each group tab with its enable and solo state.
    Tab gestures toggle a group's enable or solo and open its context menu; a one-group clipboard
    copies settings between groups. The editor reads `selectedTab`, sets `onTabChanged` and stops
    the timer while it is hidden. Message thread only.
*/
class GridContent : public BottomShelfContent,
                    public juce::Timer,
                    public ColorManager::Listener
{
public:
    static constexpr int morphTab = 4;
    static constexpr int groupCount = 4;
    static constexpr int timerIntervalMs = 16;
    static constexpr int numReadouts = GridPage::numReadouts;

    GridContent (PageServices* editorServices, NuvexAudioProcessor& processorToShow);
    ~GridContent() override;

    /** Shows tab 0..3 (a group) or 4 (Morph) and tells `onTabChanged`; other values are ignored. */
    void selectTab (int index);

    /** Makes the page of group 0..3 if it does not exist yet; other values are ignored. */
    void ensureGroupPanel (int group);

    /** Shows exactly the page of `selectedTab`. */
    void updatePageVisibility();

    /** The group clipboard; a paste without a copy shows the "Paste Failed" alert. */
    void copyGroupParameters (int group);
    void pasteGroupParameters (int group);

    // Tab gestures on group 0..3; other groups and missing parameters do nothing.
    void toggleGroupEnabled (int group);
    void toggleGroupSolo (int group);
    void showGroupTabMenu (int group);

    /** Writes a group's normalised position; the grid view's node-drag callback. */
    void setGroupPosition (int group, float x, float y);

    // Morph page operations.
    void applyGroupColours();
    void updateMorphReadouts();
    /** Lists the grid presets again; the chosen preset stays chosen wherever it moved to, and
        one that has gone leaves nothing chosen. */
    void reloadPresetList();
    /** Lists them again only when the preset store's files changed since the last listing (a
        save, rename or delete on the PRESETS page); not while the combo's popup is open. */
    void reloadPresetListIfChanged();
    void updatePresetControls();
    void stepPreset (int delta);

    /** The timer's two jobs, callable on their own. */
    void syncGridView();
    void updateTabMarks();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override { handlePagePress (e); }
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void timerCallback() override;
    void colorsChanged() override;

    std::function<void (int tabIndex)> onTabChanged;
    bool coloursPending = false;
    bool editorVisible = false; // set by the editor while it is shown
    int selectedTab = morphTab;
    std::optional<GroupPreset> groupClipboard;

    // Look-and-feels first, so they outlive every control drawn with them.
    std::array<std::unique_ptr<NuvexGridLookAndFeel>, groupCount> groupLookAndFeels;
    std::unique_ptr<NuvexGridLookAndFeel> morphLookAndFeel;
    std::unique_ptr<NuvexGridLookAndFeel> toggleLookAndFeel;

    std::unique_ptr<GenericTabBar> tabBar;
    juce::OwnedArray<GroupPanel> groupPanels; // index = group; null until first used
    juce::Component morphPage;

    // The Morph page's controls, children of `morphPage`.
    std::array<juce::ToggleButton, groupCount> enableToggles;
    std::array<juce::Label, groupCount> groupLabels;
    std::array<ModulatedSlider, groupCount> falloffSliders;
    std::array<juce::Slider, numReadouts> readoutSliders;
    std::array<juce::Label, numReadouts> readoutLabels;
    std::array<juce::Label, 4> sectionLabels;
    std::array<float, 4> separatorRowY {};
    juce::TextButton previousPresetButton { "<" }, nextPresetButton { ">" };
    ContextMenuDismissingComboBox presetCombo;
    juce::Label presetsLabel;

    // Bindings after the controls they hold, so they go first.
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, groupCount> enableAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, groupCount> falloffAttachments;

    std::vector<juce::String> presetPaths;
    std::uint64_t presetPathsGeneration = 0; // the store's file-list generation `presetPaths` came from
    int currentPresetIndex = -1;
    juce::Colour lastBlendColour { 0x00000000 };
    std::array<float, groupCount> blendWeights { 0.25f, 0.25f, 0.25f, 0.25f };
    std::array<float, numReadouts> lastReadoutValues { -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f };
    juce::Point<float> lastGridPosition { -1.0f, -1.0f }; // outside the grid: the first update counts as a move

    NuvexAudioProcessor& processor;

private:
    /** What the timer reads of one group, looked up once. */
    struct GroupParameters
    {
        juce::RangedAudioParameter* enabled = nullptr;
        juce::RangedAudioParameter* posX = nullptr;
        juce::RangedAudioParameter* posY = nullptr;
        std::atomic<float>* rawEnabled = nullptr;
        std::atomic<float>* rawRadius = nullptr;
        juce::String posXId, posYId;
    };

    void buildTabBar();
    void setUpMorphPage();
    void configureReadoutSlider (juce::Slider& slider, float minimum, float maximum);
    void layOutMorphPage();
    void paintMorphSeparators (juce::Graphics& g);
    void presetChosen();
    void loadPresetAt (int index);
    void installNodeDragCallback();
    NanoVGVectorScopeComponent* gridView() const;
    std::array<NuvexGridLookAndFeel*, 6> allLookAndFeels() const;
    juce::Colour groupColour (int group) const;
    juce::Colour globalColour() const;
    juce::RangedAudioParameter* parameter (const juce::String& id) const;
    static float rawValue (const std::atomic<float>* raw, float fallback);

    std::array<GroupParameters, groupCount> groups;
    std::atomic<float>* rawGridX = nullptr;
    std::atomic<float>* rawGridY = nullptr;
    std::atomic<float>* rawSoloIndex = nullptr;
    std::atomic<float>* rawManualSolo = nullptr;
    juce::Component::SafePointer<juce::Component> dragCallbackView; // the view holding our node-drag callback

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridContent)
};
} // namespace Nuvex
