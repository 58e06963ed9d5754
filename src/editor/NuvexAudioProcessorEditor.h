#pragma once

#include "editor/BottomShelfComponent.h"
#include "gridview/NanoVGVectorScopeComponent.h"
#include "panels/PageServices.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/NuvexLookAndFeel.h"
#include "ui/NuvexPresetLookAndFeel.h"
#include "ui/NuvexTooltipWindow.h"
#include "ui/QueuedWindowEventsPump.h"
#include "ui/TabBarComponent.h"
#include "ui/TabManager.h"
#include "ui/UiScale.h"

#include <array>
#include <memory>

/** The editor window of the processor. It owns every visible part of the interface: the OpenGL
    grid view (its only child besides the corner resizer), which in turn holds the tab bar, the
    bottom shelf with its four pages and, while one is open, the group context menu. It lays them
    out in the square, tall or wide layout, remembers size and mode in the processor, relays the
    hue parameters into the colour model and feeds the view every 16 ms.

    Message thread only, except `parameterChanged`, which runs on whatever thread changed a hue
    (the audio thread under automation) and only touches the colour model's atomics. */
class NuvexAudioProcessorEditor : public juce::AudioProcessorEditor,
                                  private juce::Timer,
                                  private juce::AudioProcessorValueTreeState::Listener,
                                  public TabManager::Listener,
                                  public ColorManager::Listener,
                                  public Nuvex::PageServices,
                                  public Nuvex::UiScaleSource
{
public:
    class GroupContextMenuComponent; // the per-group popup panel, defined with its own code

    static constexpr int timerIntervalMs = 16;
    static constexpr int scopeSampleCount = 1024;
    static constexpr int tooltipDelayMs = 1000;
    static constexpr int deferredSizeCheckMs = 100;
    static constexpr int auditQuitDelayMs = 500;

    explicit NuvexAudioProcessorEditor (NuvexAudioProcessor&);
    ~NuvexAudioProcessorEditor() override;

    // juce::Component
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // TabManager::Listener, ColorManager::Listener
    void tabChanged (int previousTab, int newTab) override;
    void colorsChanged() override;

    // Nuvex::PageServices
    juce::Component* getOpenContextMenu() const override;
    void dismissContextMenu() override;
    bool isTextEditorActive (const juce::String& key) const override;
    NanoVGVectorScopeComponent* getGridView() override { return &gridView; }
    NuvexTooltipWindow* getTooltipWindow() override { return tooltipWindow.get(); }
    juce::Component* getEditorComponent() override { return this; }
    bool isManualSolo() const override;
    void showGroupContextMenuComponent (int group, juce::Point<int> pointInEditor) override;
    int getGroupShownOnGridPage() const override;

    // Nuvex::UiScaleSource: this editor's own scale, which its children draw and hit-test with.
    float getUiScale() const noexcept override { return uiScale; }

    /** Sets the constrainer's fixed aspect for the current layout mode; other modes leave it. */
    void applyLayoutAspectRatio();
    /** Resizes to the current mode's design size scaled by sizeInPixels / 800 (0.4..1), keeping
        the position, and stores the mode in the processor. */
    void setLayoutScale (float sizeInPixels);
    /** Binds the view's knobs 0..3 to group -1..3's amounts, bias and pan (-1 is group 1). */
    void bindGridKnobsToGroup (int groupIndex);
    /** One pixel wider and back, through the constrainer: a full layout pass once the view's GL
        context exists. Posted from the context callback. */
    void nudgeSize();

    /** The GRID page's group-tab callback: 0..3 a group, 4 Morph. */
    void selectGroup (int index);
    /** Toggles "group<N>Enabled" of group 0..3; the view's group-button callback. */
    void toggleGroupEnabled (int groupIndex);
    /** Installs the view's node, diamond and control-point callbacks for the grid (gridMode) or
        for one group's XY pad, and recolours the view. */
    void onGridModeChanged (int groupIndex, bool gridMode);
    /** Writes the grid cursor ("gridX", "gridY") and shows it with its modulated copy. */
    void moveCursor (float x, float y);
    /** The right-click menu of group node 0..3: copy its settings, paste into it. */
    juce::PopupMenu makeGroupNodeMenu (int groupIndex);
    void showGroupNodeMenu (int groupIndex, juce::Point<int> screenPosition);
    /** The menu's answer; nothing once the editor is gone. */
    static void groupNodeMenuChosen (juce::Component::SafePointer<NuvexAudioProcessorEditor> editor, int groupIndex, int result);

    /** The layout cycle of the view's shelf button: square -> tall -> wide -> square. */
    void cycleLayoutMode();

    /** One tick of the 16 ms refresh (also called by tests). */
    void timerCallback() override;

    int getLayoutMode() const noexcept { return layoutMode; }
    NuvexAudioProcessor& getProcessor() noexcept { return nuvexProcessor; }
    Nuvex::BottomShelfComponent& getBottomShelf() noexcept { return bottomShelf; }
    Nuvex::TabBarComponent& getTabBar() noexcept { return tabBar; }
    TabManager& getTabManager() noexcept { return tabManager; }
    NuvexLookAndFeel& getMainLookAndFeel() noexcept { return lookAndFeel; }
    /** The editor's preset look: its text is 24 x its scale high in the tall and wide layouts. */
    NuvexPresetLookAndFeel& getPresetLookAndFeel() noexcept { return presetLookAndFeel; }
    bool isRefreshTimerRunning() const noexcept { return isTimerRunning(); }

    float getScopeAutoGain() const noexcept { return scopeAutoGain; }
    float getSignalActivity() const noexcept { return signalActivity; }

    /** The hue parameters' listener: any thread, the colour model's setters only. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

private:
    // Construction steps, in the order the constructor runs them.
    void loadButtonPanels();
    void installShellCallbacks();
    void installGridViewCallbacks(); // node, knob and control-point callbacks (grid wiring)
    void installCallbacksOfBothModes();
    void showMorphTab();
    void openGroupPage (int groupIndex);
    void restoreSavedSolo();
    void chooseLayoutOnOpen();
    void loadHuesIntoColorManager();
    void setUpKnobs();
    void takeKnobValuesFromParameters();
    void scheduleDeferredSizeCheck();
    void runAuditIfRequested();

    // Layout pieces of resized().
    void layoutShelfAndTabBar();
    void layoutGridViewElements();
    void layoutOpenContextMenu();

    // Colour and tab pieces.
    void refreshGroupNode (int group);
    void refreshModulatedNodePositions();
    void refreshCursor();
    void applyFocusColours (int groupTab);
    void applyGlobalColours();
    void requestViewFrame();

    // Timer pieces.
    void conditionScopeSamples();
    void refreshDrivePoints();
    void refreshGroupPositions();
    void refreshGroupLevels();
    void refreshModulatedHues();
    void refreshKnobValues();

    juce::RangedAudioParameter* parameter (const juce::String& parameterID) const;
    float normalisedValue (const juce::String& parameterID, float fallback) const;
    float plainValue (const juce::String& parameterID, float fallback) const;
    void setParameterNormalised (const juce::String& parameterID, float normalised);
    int soloedGroup() const; // "groupSoloIndex" as -1..3; -1 when it is not an integer parameter
    float modulationOffset (const juce::String& parameterID) const;

    NuvexAudioProcessor& nuvexProcessor; // the base's `processor` is the same object as a juce::AudioProcessor
    TabManager tabManager;
    NanoVGVectorScopeComponent gridView;
    std::unique_ptr<NuvexTooltipWindow> tooltipWindow;
    // The GL thread's round trips on the shared X connection leave clicks and keys in Xlib's queue.
    Nuvex::QueuedWindowEventsPump queuedWindowEventsPump;
    float scopeLeft[scopeSampleCount] {};
    float scopeRight[scopeSampleCount] {};
    float scopeAutoGain = 1.0f;
    float signalActivity = 1.0f;
    Nuvex::BottomShelfComponent bottomShelf;
    Nuvex::TabBarComponent tabBar;
    NuvexPresetLookAndFeel presetLookAndFeel;
    NuvexLookAndFeel lookAndFeel;
    int layoutMode = 1;
    float uiScale = 1.0f; // pixels per design unit; written only by resized()
    std::shared_ptr<GroupContextMenuComponent> openContextMenu;
    int savedSoloIndex = -1;
    juce::Image squareTallBackground, wideBackground;
    // Last colours seen by colorsChanged: global, then groups 1..4. Zero, so the first
    // notification always counts as a change.
    std::array<juce::uint32, 5> colourCache {};
    // Which hues (global, then groups 1..4) the last tick took from their modulation.
    std::array<bool, 5> huesModulated {};
    // The solo before the last plain press on a node in the grid: that press shows the node's
    // page, which solos its group, and a double click toggles from what was there before it.
    struct NodePress
    {
        int group = -1;
        int soloBefore = -1;
    } lastNodePressInGrid;
    bool contoursSeen = false;
    float displayScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvexAudioProcessorEditor)
};
