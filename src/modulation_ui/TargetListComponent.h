#pragma once

#include "modulation/ModulationTargets.h"
#include "modulation_ui/ModulatorListComponent.h"
#include "modulation_ui/NuvexModulationLookAndFeel.h"
#include "modulation_ui/TargetDepthBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NuvexAudioProcessor;
class ModulationMatrix;

namespace Nuvex
{
class EditorServices;
}

namespace ModulationUI
{
/** A depth bar's value (percent) as a stored depth: non-finite values give nothing, others are
    clamped to -1..1. */
std::optional<float> depthFromSliderValue (double percent);

/** Which route a row was built from, so an edit can check that the route is still there: a host
    state load or a grid preset may replace the targets while the rows are shown. */
struct TargetRowSource
{
    int modulatorId = -1;
    bool isMeta = false;
    int index = 0; // in the modulator's parameter or meta target list
    juce::String parameterId; // parameter rows
    int targetModulatorId = -1; // meta rows
    juce::String parameterName; // meta rows

    /** Whether the route at `index` is still this one. Caller holds the matrix lock. */
    bool matches (const ModulationMatrix&) const;
};

/**
    Writes a parameter row's depth bar into its route. Before every write it checks, under the
    matrix lock, that the route at its index is still the one the row was built for; when it is
    not, nothing is written and `onStale` is called (the list then rebuilds later).
*/
class DepthAttachment : public juce::Slider::Listener
{
public:
    DepthAttachment (ModulationMatrix& engine, TargetRowSource source, juce::Slider& slider);
    ~DepthAttachment() override;

    void sliderValueChanged (juce::Slider*) override;

    /** The slider shows the route's depth (nothing when the route has gone). */
    void updateFromTarget();

    std::function<void()> onStale;

private:
    ModulationMatrix& engine;
    TargetRowSource source;
    juce::Slider& slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DepthAttachment)
};

/**
    The MOD page's right column: for the selected modulator one row per parameter target, then
    one per meta target (a setting of another modulator), each with a name, a depth bar in percent
    and a remove cross; below them a "+" row opens a menu of every modulatable parameter and of
    the other modulators' settings. A right click anywhere on a row, its name and bar included,
    opens the row's menu (Copy Target, Delete Target).

    Message thread only. A host thread may swap every modulator and target during a state restore,
    so the list reads the matrix under its lock or through its locking accessors, and each row
    remembers which route it shows: a write or removal whose route has moved is dropped and the
    list rebuilds.
*/
class TargetListComponent : public juce::Component
{
public:
    struct TargetRow
    {
        // Destroyed bottom-up: attachment, slider, label.
        juce::Label nameLabel;
        TargetDepthBar depthSlider;
        std::unique_ptr<DepthAttachment> attachment;

        int rowIndex = 0; // P + j for meta target j, P = parameter rows at build time
        bool isMeta = false;
        TargetRowSource source;
        juce::Rectangle<int> rowBounds, removeBounds;
    };

    using MenuRequest = ModulatorListComponent::MenuRequest;
    using MenuPresenter = ModulatorListComponent::MenuPresenter;

    /** Menu ids of meta targets: 10000 + 100 x modulator id + setting index. */
    static constexpr int firstModulatorItemId = 10000;

    enum RowMenuItem
    {
        copyTargetItem = 1,
        deleteTargetItem = 2
    };

    explicit TargetListComponent (NuvexAudioProcessor&);
    ~TargetListComponent() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    void rebuildTargets();
    void removeTarget (int row);
    void showParameterSelector();
    void handleParameterMenuResult (int menuItemId);
    void setAccentColor (juce::Colour colour);

    void addGroupItems (juce::PopupMenu&);
    void addGridItems (juce::PopupMenu&);
    void addGlobalItems (juce::PopupMenu&);
    void addModulatorItems (juce::PopupMenu&);

    /** Where menus go; `ModulatorListComponent::showAsynchronously` by default. */
    void setMenuPresenter (MenuPresenter presenter);

    const juce::OwnedArray<TargetRow>& getRows() const noexcept { return rows; }
    juce::Rectangle<int> getAddButtonBounds() const noexcept { return addButtonBounds; }
    const juce::StringArray& getMenuParameterIds() const noexcept { return menuParameterIds; }

    /** Receives the route a row's "Copy Target" copies (the page hands it to the modulator
        list's target clipboard). */
    std::function<void (std::vector<ModulationTarget>)> onCopyTarget;

    Nuvex::EditorServices* editor = nullptr;
    int selectedModulatorId = -1;
    float scale = 1.0f;
    juce::Colour accentColour;
    std::unique_ptr<NuvexModulationLookAndFeel> lookAndFeel;

private:
    ModulationMatrix& getMatrix() const;
    void createParameterRow (const ModulationTarget& target, int index, bool unipolar);
    void createMetaRow (const MetaTarget& target, int index, int parameterCount);
    void makeWholeRowOpenItsMenu (TargetRow& row);
    void writeMetaDepth (const TargetRowSource& source, double percent);
    void removeRoute (const TargetRowSource& source);
    void copyRoute (const TargetRowSource& source);
    void showRowMenu (int row);
    void scheduleRebuild();
    void present (juce::PopupMenu menu, juce::PopupMenu::Options options, std::function<void (int)> onResult);
    juce::Colour getGroupColour (int group) const;

    NuvexAudioProcessor& processor;
    juce::OwnedArray<TargetRow> rows;
    juce::Rectangle<int> addButtonBounds;
    juce::StringArray menuParameterIds;
    MenuPresenter menuPresenter;
    bool rebuildPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TargetListComponent)
};
} // namespace ModulationUI
