#pragma once

#include "panels/AboutDialogComponent.h"
#include "panels/BottomShelfContent.h"
#include "panels/GlobalEQVisualizer.h"
#include "processor/ColorManager.h"
#include "ui/ContextMenuDismissingComboBox.h"
#include "ui/DoubleClickableTextEditor.h"
#include "ui/ModulatedSlider.h"
#include "ui/NuvexLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class NuvexAudioProcessor;

namespace Nuvex
{
/**
    The GLOBAL page of the bottom shelf: input, side and master gain, master mix, auto-gain,
    stereo generator, equal-power blend, manual solo, oversampling, the accent hue and the
    tooltip switch, bound to the processor's parameters, and the EQ curve view, kept in step
    with the modulated EQ values on a 16 ms timer while the page is visible. Twelve hidden
    sliders carry the EQ parameters between the view and the parameter store.
    Message thread only.
*/
class GlobalContent : public BottomShelfContent,
                      public ColorManager::Listener,
                      private juce::Timer
{
public:
    static constexpr int eqTimerIntervalMs = 16;
    static constexpr float eqPollTolerance = 1e-4f;
    static constexpr int eqSliderCount = 12;
    static constexpr int polledEqCount = 9;

    GlobalContent (PageServices* editorServices, NuvexAudioProcessor& processorToShow);
    ~GlobalContent() override;

    /** Whether a point of the page lies over one of its seventeen sliders (as placed,
        translation included); an unplaced slider covers nothing. */
    bool isOverControl (juce::Point<int> position) const;

    /** Whether the value of the slider with this key is being typed: its value box is out of
        its read-only display state. Always false for "masterGain", "masterMix" and unknown keys. */
    bool isTextEditorActive (const juce::String& key) const;

    /** Opens the About panel over the editor's grid view, or closes it when it is showing. */
    void showAboutDialog();

    /** Prepares a slider's value box: transparent, read-only, lying over the slider and letting
        presses through to it. */
    void setupTextEditor (DoubleClickableTextEditor& box, juce::Slider& slider, const juce::String& key, juce::RangedAudioParameter* parameter);

    void colorsChanged() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;

    bool isEqTimerRunning() const { return isTimerRunning(); }
    /** One poll of the modulated EQ values, as the timer does it. */
    void pollEqValues() { timerCallback(); }

    /** The seventeen sliders: the five shown, then the twelve EQ sliders. */
    std::array<ModulatedSlider*, 17> allSliders();
    std::array<const ModulatedSlider*, 17> allSliders() const;

    NuvexAudioProcessor& processor;

    // Controls, in creation order of their groups; public for the shelf's and the tests' checks.
    ModulatedSlider inputGainSlider, sideGainSlider;
    juce::Label inputGainLabel, sideGainLabel, stereoGenLabel, autoGainLabel;
    juce::ToggleButton autoGainToggle, stereoGenToggle;
    juce::Label tipsLabel;
    juce::ToggleButton tipsToggle;
    ModulatedSlider masterGainSlider, masterMixSlider;
    juce::Label masterGainLabel, masterMixLabel, equalPowerLabel;
    juce::ToggleButton equalPowerToggle;
    juce::TextButton aboutButton { "About" };
    ContextMenuDismissingComboBox oversamplingCombo;
    juce::Label oversamplingLabel;
    ModulatedSlider colourSlider;
    juce::Label colourLabel, manualSoloLabel;
    juce::ToggleButton manualSoloToggle;
    /** low gain, frequency, Q, pre/post, then mid, then high. */
    std::array<ModulatedSlider, eqSliderCount> eqSliders;
    // By value, so handlers that run while the attachments are made can reach it.
    GlobalEQVisualizer eqView;
    /** One per slider, in the order of `allSliders`. */
    std::array<DoubleClickableTextEditor, 17> valueBoxes;

    std::unique_ptr<NuvexLookAndFeel> lookAndFeel;
    std::unique_ptr<AboutDialogComponent> aboutOverlay;
    bool coloursPending = false;
    std::array<float, polledEqCount> lastEqValues { 0.0f, 200.0f, 0.7f, 0.0f, 1000.0f, 0.7f, 0.0f, 5000.0f, 0.7f };

private:
    void timerCallback() override;

    void setUpSlider (ModulatedSlider& slider, const juce::String& key, const juce::String& parameterId, double minimum, double maximum, double step);
    void setUpLabel (juce::Label& label, const juce::String& text);
    void setUpToggle (juce::ToggleButton& toggle);
    void attachSlider (ModulatedSlider& slider);
    void attachButton (juce::ToggleButton& toggle, const juce::String& parameterId);
    void setUpEqView();
    void setUpValueBox (ModulatedSlider& slider);
    DoubleClickableTextEditor* valueBoxFor (const juce::String& key);
    const DoubleClickableTextEditor* valueBoxFor (const juce::String& key) const;

    // Handlers (GlobalContentActions.cpp).
    void stereoGenClicked();
    void tipsClicked();
    void colourSliderChanged();
    void manualSoloClicked();
    void installEqViewCallbacks();
    juce::RangedAudioParameter* eqParameter (int band, int slot) const;
    void writeNormalised (const juce::String& parameterId, float normalisedValue);
    std::array<juce::Label*, 11> allLabels();

    // Declared after the controls, so released before them.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> oversamplingAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalContent)
};
} // namespace Nuvex
