#pragma once

#include "modulation_ui/NuvexModulationLookAndFeel.h"
#include "ui/ContextMenuDismissingComboBox.h"
#include "ui/EditorServices.h"
#include "ui/ModulatedSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NuvexAudioProcessor;
class ModulationMatrix;

namespace Modulation
{
class ModulationSource;
class WaveModulator;
} // namespace Modulation

namespace ModulationUI
{
/**
    The MOD page's lower right area: the settings of the selected modulation source as rows of a
    label above one control, two rows side by side. The controls are bound to no plug-in
    parameter: each reads a setting of the source and its handler writes it straight back,
    clamped, sometimes followed by a recomputation inside the source. The page sets
    `selectedModulatorId` and calls `rebuildParameters` whenever the selection changes.

    Message thread only. A host may replace every source (a state or preset load) while the rows
    exist: the rows hold the source they were built for, and each handler writes only while that
    source is still the one the matrix runs under the selected id (checked and written under the
    matrix lock); otherwise the edit is dropped and the panel rebuilds itself shortly after.
*/
class ParameterListComponent : public juce::Component
{
public:
    enum RowKind : int
    {
        sliderRow = 0,
        comboBoxRow = 1,
        toggleRow = 2
    };

    /** `editor` may be null outside an editor; it is handed to every combo box. */
    ParameterListComponent (Nuvex::EditorServices* editor, NuvexAudioProcessor& processor);
    ~ParameterListComponent() override;

    /** Deletes every row and builds those of the selected source; empty when there is none. */
    void rebuildParameters();

    /** The accent of the controls' look-and-feel and of the combo boxes' text and arrows. */
    void setAccentColor (juce::Colour colour);

    void mouseDown (const juce::MouseEvent&) override;
    void childrenChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** -1 for nothing; written by the page before `rebuildParameters`. */
    int selectedModulatorId = -1;

    /** Page width / 800; written by the page before it lays the panel out. */
    float scale = 1.0f;

    juce::Colour getAccentColour() const noexcept { return accentColour; }
    NuvexModulationLookAndFeel& getControlLookAndFeel() noexcept { return *lookAndFeel; }

    //==============================================================================
    // The rows, in creation order.
    int getNumRows() const noexcept { return (int) rowKinds.size(); }
    int getRowKind (int rowIndex) const;
    juce::Label* getRowLabel (int rowIndex) const;
    juce::Component* getRowControl (int rowIndex) const;

    /** The first row with this label text, or -1. */
    int findRow (const juce::String& labelText) const;

    //==============================================================================
    /** A combo item with the text it shows and, where the row has them, the tooltip it gives. */
    struct ComboItem
    {
        const char* text;
        const char* description = nullptr;
    };

    using ComboItems = std::vector<ComboItem>;

    /** The description of the item with this id (ids count from 1); empty outside the items. */
    static juce::String describeSelection (const ComboItems& items, int selectedId);

private:
    struct SliderRange
    {
        double minimum, maximum, interval;
    };

    void createWaveParameters();
    void createNoiseParameters();
    void createEnvelopeParameters();
    void createADHSRParameters();
    void createNoteParameters();

    void layoutRow (int rowIndex, float x, float y, float width, const juce::Font& font, float labelHeight, float controlHeight);

    // Wave panel helpers (WaveParameterRows.cpp).
    bool updateTempoMultiplier (const std::shared_ptr<Modulation::WaveModulator>& source, juce::Slider& timescaleSlider, juce::ComboBox& syncComboBox);
    void updateWaveVisibility (const Modulation::WaveModulator& source);

    // Row builders following the shared row rules.
    juce::Label& addLabel (const juce::String& text);
    Nuvex::ContextMenuDismissingComboBox& addComboRow (const juce::String& text, const ComboItems& items, int selectedId, const juce::String& fixedTooltip = {});
    Nuvex::ModulatedSlider& addSliderRow (const juce::String& text, SliderRange range, double initialValue, const juce::String& tooltip, const juce::String& sliderName = {});
    juce::ToggleButton& addToggleRow (const juce::String& text, bool initialState, const juce::String& tooltip);
    void setRowVisible (int rowIndex, bool shouldBeVisible);

    /** The selected source as the given kind, or null. */
    template <typename Kind>
    std::shared_ptr<Kind> findSelectedSource() const;

    /** Runs `write` while `source` is still the selected source of the matrix, under its lock;
        otherwise drops the edit, asks for a rebuild and returns false. */
    bool writeIfCurrent (const Modulation::ModulationSource* source, const std::function<void()>& write);
    void scheduleRebuild();

    /** The slider's value, or nothing when it is not finite (clamping would keep a NaN). */
    static std::optional<double> finiteValueOf (const juce::Slider& slider);

    ModulationMatrix& getMatrix() const;

    Nuvex::EditorServices* editor;
    NuvexAudioProcessor& processor;
    juce::Colour accentColour;
    std::unique_ptr<NuvexModulationLookAndFeel> lookAndFeel;
    juce::OwnedArray<Nuvex::ModulatedSlider> sliders;
    juce::OwnedArray<juce::Label> labels;
    juce::OwnedArray<Nuvex::ContextMenuDismissingComboBox> comboBoxes;
    juce::OwnedArray<juce::ToggleButton> toggleButtons;
    std::vector<int> rowKinds;
    bool rebuildPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterListComponent)
};

template <typename Kind>
std::shared_ptr<Kind> ParameterListComponent::findSelectedSource() const
{
    if (selectedModulatorId < 0)
        return nullptr;
    // By the kind itself, not by its type code alone.
    return std::dynamic_pointer_cast<Kind> (getMatrix().getModulator (selectedModulatorId));
}
} // namespace ModulationUI
