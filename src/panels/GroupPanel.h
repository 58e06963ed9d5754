#pragma once

#include "panels/BottomShelfContent.h"
#include "panels/FilterVisualizer.h"
#include "panels/UnitVisualizer.h"
#include "ui/ContextMenuDismissingComboBox.h"
#include "ui/ModulatedSlider.h"
#include "ui/NuvexLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

class NuvexAudioProcessor;

namespace Nuvex
{
/**
    The page of one processing group (0..3): the algorithms and drives of its two distortion
    units, its filter and its bias, pan, mix and gain, bound to the group's parameters, with the
    transfer curves of both units and the filter's response. Also saves and loads the group's
    settings as group preset files.

    Everything runs on the message thread except `parameterChanged`, which a host may call on any
    thread; it hands the algorithm codes over through atomics and an async update.
*/
class GroupPanel : public BottomShelfContent,
                   private juce::AudioProcessorValueTreeState::Listener,
                   private juce::AsyncUpdater
{
public:
    /** With no processor the page shows its controls unbound (the GRID page's tests). */
    GroupPanel (PageServices* editor, NuvexAudioProcessor* processor, int groupIndex);
    ~GroupPanel() override;

    int getGroupIndex() const noexcept { return groupIndex; }

    /** Follows the group's colour: combo texts and arrows, and the page's accent. */
    void updateGroupColor();

    /** Opens the save dialog; the chosen file goes to `finishSave`. */
    void saveGroupPreset();
    /** Opens the load dialog; the chosen file goes to `finishLoad`. */
    void loadGroupPreset();

    /** The dialogs' completions. A page that is gone, or an empty file (cancelled), does nothing. */
    static void finishSave (juce::Component::SafePointer<GroupPanel> page, const juce::File& chosen);
    static void finishLoad (juce::Component::SafePointer<GroupPanel> page, const juce::File& chosen);

    /** Asks whether an existing file may be replaced and answers true for OK. Replaceable so
        tests answer without a window; the default is an asynchronous OK/Cancel alert. */
    using ReplaceQuestion = std::function<void (const juce::String& title, const juce::String& message, std::function<void (bool)> answer)>;
    ReplaceQuestion askToReplace;

    /** Fills an algorithm combo; unit 1 is X (fold), 0 is Y (clip). Both get the same menu. */
    static void populateAlgorithmCombo (juce::ComboBox& combo, int unit);

    /** Written by the GRID page before it lays the page out. */
    float scale = 1.0f;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override { handlePagePress (e); }

    /** The page's parts, for the GRID page's layout checks and for tests. */
    struct Unit
    {
        juce::Label label, driveLabel;
        ContextMenuDismissingComboBox combo;
        ModulatedSlider drive;
        UnitVisualizer view;
        juce::String parameterId;
        std::atomic<int> pendingCode { 0 };
        std::atomic<bool> pending { false };
    };

    Unit unitX, unitY;
    juce::Label filterLabel, freqLabel, resLabel, stageLabel, biasLabel, panLabel, mixLabel, gainLabel;
    ContextMenuDismissingComboBox filterCombo;
    ModulatedSlider freq, res, stage, bias, pan, mix, gain;
    FilterVisualizer filterView;
    juce::Label unitXSection, unitYSection, filtersSection, globalSection;

    const std::array<float, 3>& getDividers() const noexcept { return dividers; }

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    void setUpUnit (Unit& unit, const juce::String& labelText, const juce::String& driveText, int comboUnit, const juce::String& parameterId, const juce::String& driveParameterId);
    void algorithmChosen (Unit& unit);
    void showAlgorithm (Unit& unit, int code);
    void filterTypeChanged();
    void setUpSlider (juce::Label& label, const juce::String& labelText, ModulatedSlider& slider, const juce::String& parameterId, const juce::String& formatKey);
    juce::AudioParameterInt* algorithmParameter (const juce::String& parameterId) const;
    static float normalisedDrive (const juce::Slider& slider);

    void writeGroupPreset (const juce::File& file);

    juce::Array<juce::Label*> controlLabels();
    juce::Array<ModulatedSlider*> sliders();

    const int groupIndex;
    NuvexAudioProcessor* const processor;
    std::unique_ptr<NuvexLookAndFeel> lookAndFeel;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> filterAttachment;
    std::array<float, 3> dividers {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroupPanel)
};
} // namespace Nuvex
