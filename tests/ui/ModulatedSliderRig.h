#pragma once

#include "editor/support/MessagePump.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/ModulatedSlider.h"

#include <memory>

namespace NuvexTest
{
/** Counts the change gestures of one parameter. */
class GestureRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureRecorder (juce::AudioProcessorParameter& parameterToWatch)
        : watched (parameterToWatch)
    {
        watched.addListener (this);
    }

    ~GestureRecorder() override { watched.removeListener (this); }

    int begins = 0;
    int ends = 0;
    int valueChanges = 0;

private:
    void parameterValueChanged (int, float) override { ++valueChanges; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& watched;
};

/** A millisecond clock the test moves by hand. */
struct ManualClock
{
    juce::uint32 now = 10000;
    std::function<juce::uint32()> function()
    {
        return [this]
        { return now; };
    }
};

/** Mouse events as the slider would receive them, with the buttons and keys given. */
inline juce::MouseEvent mouseEventAt (juce::Component& target, float x, float y, juce::ModifierKeys mods, juce::Point<float> downAt = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             { x, y },
                             mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &target,
                             &target,
                             now,
                             downAt,
                             now,
                             1,
                             false);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys middleButton { juce::ModifierKeys::middleButtonModifier };

/** Press at (x, y), drag to (x + dx, y + dy), release there. */
inline void dragSlider (juce::Component& slider, float x, float y, float dx, float dy, juce::ModifierKeys extraKeys = {})
{
    const auto mods = juce::ModifierKeys (leftButton.getRawFlags() | extraKeys.getRawFlags());
    slider.mouseDown (mouseEventAt (slider, x, y, mods, { x, y }));
    slider.mouseDrag (mouseEventAt (slider, x + dx, y + dy, mods, { x, y }));
    slider.mouseUp (mouseEventAt (slider, x + dx, y + dy, juce::ModifierKeys (extraKeys.getRawFlags()), { x, y }));
}

inline void clickSlider (juce::Component& slider, float x, float y, juce::ModifierKeys mods = leftButton)
{
    slider.mouseDown (mouseEventAt (slider, x, y, mods, { x, y }));
    slider.mouseUp (mouseEventAt (slider, x, y, {}, { x, y }));
}

/** A dark window 800 pixels wide, so the popup editor's scale (top-level width / 800) is 1;
    the slider sits at (10, 10). */
struct SliderWindow
{
    struct DarkBackground : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff16161au)); }
    };

    explicit SliderWindow (juce::Component& slider, int width = 200, int height = 24)
    {
        window.setSize (800, juce::jmax (60, height + 20));
        slider.setBounds (10, 10, width, height);
        window.addAndMakeVisible (slider);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    DarkBackground window;

    /** The window drawn, for pictures and pixel checks (slider pixels at +10, +10). */
    juce::Image snapshot() { return window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f); }
};

/** Presses a key in the open popup editor and lets its posted callback run. */
inline void pressPopupKey (Nuvex::ModulatedSlider& slider, int keyCode)
{
    if (auto* editor = slider.getPopupEditor())
        editor->keyPressed (juce::KeyPress (keyCode));
    pumpMessagesUntil ([&slider]
                       { return slider.getPopupEditor() == nullptr; },
                       500);
}

/** A real processor with one modulated slider on screen, bound to a parameter through the
    store's attachment, with a clock the test moves. */
struct ModulatedSliderRig
{
    explicit ModulatedSliderRig (const juce::String& parameterId, int width = 200, int height = 24)
    {
        processor.modulationMatrix.prepareToPlay (sampleRate, blockSize);
        slider = std::make_unique<Nuvex::ModulatedSlider>();
        slider->millisecondClock = clock.function();
        bind (parameterId);
        window = std::make_unique<SliderWindow> (*slider, width, height);
    }

    ~ModulatedSliderRig()
    {
        attachment.reset();
        slider.reset();
        window.reset();
        pumpMessages (20); // lets closed popup editors go
    }

    void bind (const juce::String& parameterId)
    {
        attachment.reset();
        parameter = processor.parameters.getParameter (parameterId);
        slider->parameter = parameter;
        slider->matrix = &processor.modulationMatrix;
        slider->setParameterID (parameterId);
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *slider);
    }

    /** Runs the matrix for this many milliseconds of audio, as the processor would. */
    void runModulation (double milliseconds)
    {
        const auto samples = (int) (sampleRate * milliseconds / 1000.0);
        for (int done = 0; done < samples; done += blockSize)
            processor.modulationMatrix.evaluateInChunks (juce::jmin (blockSize, samples - done), sampleRate, 120.0, 0.0, false);
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    ManualClock clock;
    NuvexAudioProcessor processor;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<Nuvex::ModulatedSlider> slider;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    std::unique_ptr<SliderWindow> window;
};
} // namespace NuvexTest
