#pragma once

#include "modulation_ui/ModulationGraphWindow.h"
#include "modulation_ui/VisualizerDropdownLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class NuvexAudioProcessor;

namespace ModulationUI
{
/**
    The MOD page's plot of the selected modulator's recent output, read from the engine's
    history ring over a window measured in beats of the current tempo. A square drop-down in the
    top-left corner picks "Auto" or a fixed length; the plot repaints every 16 ms while a
    modulator is selected. The page sets `selectedModulatorId` and `scale` and pushes the accent.
    Message thread only; the history copy takes the engine's lock.
*/
class ModulationGraphComponent : public juce::Component,
                                 private juce::Timer
{
public:
    explicit ModulationGraphComponent (NuvexAudioProcessor&);
    ~ModulationGraphComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    void setAccentColor (juce::Colour colour);

    /** The automatic window for a tempo at the processor's sample rate, cached while neither
        moves (tempo by less than 0.01 BPM). */
    GraphWindowSettings getWindowSettings (double tempo);

    /** The window the next paint uses: automatic or the chosen fixed length. */
    GraphWindowSettings getCurrentWindowSettings (double tempo);

    void drawGrid (juce::Graphics&, juce::Rectangle<float> area);

    /** Samples per second the history holds: the processor's rate, 44.1 kHz before preparation. */
    double getHistorySampleRate() const;

    int selectedModulatorId = -1;
    float scale = 1.0f;
    juce::Colour accentColour;
    /** -1 "Auto", else an index into `graphWindowLengths`. */
    int windowIndex = 10;

    std::unique_ptr<VisualizerDropdownLookAndFeel> dropdownLookAndFeel;
    std::unique_ptr<juce::ComboBox> windowSelector;

private:
    void timerCallback() override;
    void setupWindowSizeSelector();

    NuvexAudioProcessor& processor;

    GraphWindowSettings cachedWindow;
    double cachedTempo = 0.0;
    double cachedSampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationGraphComponent)
};
} // namespace ModulationUI
