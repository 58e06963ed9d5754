#pragma once

#include "modulation/ModulationMatrix.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace Nuvex
{
/**
    The slider used wherever a value can be modulated. Over `juce::Slider` it has its own drag
    law (two widths per sweep, eight with Alt), a double or middle click back to the default, a
    popup editor for typing a value (right click), a diamond and a menu at its right edge that
    route any modulator of the matrix to its parameter, and an overlay of the live modulation
    polled by `ModulationSliderUpdateBroadcaster`.

    Owners set the public members right after construction. Every user action that changes the
    value (a drag from press to release, a reset, a typed value) is one change gesture, so an
    attached parameter gives the host one undo step per action. Message thread only.
*/
class ModulatedSlider : public juce::Slider
{
public:
    ModulatedSlider();
    ~ModulatedSlider() override;

    /** Called when a press starts a drag. */
    std::function<void()> onPress;

    /** The parameter shown, when the slider stands for one. */
    juce::RangedAudioParameter* parameter = nullptr;

    /** The default used without a parameter, when `hasDefaultValue` is set. */
    double defaultValue = 0.0;
    bool hasDefaultValue = false;

    /** The modulated value (slider units) when the slider is not bound to the matrix. */
    std::function<float()> modulatedValueProvider;

    /** The processor's matrix; with `parameterID` it gives the live value and the menu. */
    ModulationMatrix* matrix = nullptr;

    /** Whether the broadcaster polls the slider and the overlay is drawn. */
    bool showModulation = true;

    /** The group (0..3) whose hue (Ctrl + wheel) and radius (Shift + wheel) the wheel turns,
        -1 for none; the parameters are found in `parameterStore`. */
    int groupIndex = -1;
    juce::AudioProcessorValueTreeState* parameterStore = nullptr;

    /** Milliseconds for double clicks and wheel pacing; tests put their own clock here. */
    std::function<juce::uint32()> millisecondClock = []
    { return juce::Time::getMillisecondCounter(); };

    /** The ID under which the live modulation and the routes of this slider are found. */
    void setParameterID (const juce::String& id) { parameterID = id; }
    const juce::String& getParameterID() const noexcept { return parameterID; }

    /** The last value taken by the broadcaster, in slider units. */
    float getCurrentModulatedValue() const noexcept { return currentModulatedValue; }

    /** Reads the live value and repaints when it moved by more than the broadcaster's threshold;
        true when it repainted. The broadcaster's poll; skipped while `showModulation` is off. */
    bool pollModulatedValue();

    /** The open popup value editor, or null. */
    juce::TextEditor* getPopupEditor() const noexcept { return popupEditor.get(); }

    /** Double clicks count within this time of the press that started the previous drag. */
    static constexpr juce::uint32 doubleClickMs = 400;

    /** Ctrl + wheel hue steps closer than this are dropped: wheels send bursts. */
    static constexpr juce::uint32 hueWheelIntervalMs = 33;
    static constexpr float hueDegreesPerWheelUnit = 3.6f;
    static constexpr float radiusPerWheelUnit = 0.01f;

    /** The accent used when the look-and-feel does not give one. */
    static constexpr juce::uint32 defaultAccentArgb = 0xff06a8f8;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setToDefault();
    void setValueAsOneGesture (double newValue);
    bool hasModulators() const;
    void changeGroupColourFromWheel (const juce::MouseEvent&, const juce::MouseWheelDetails&);

    float popupScale() const;
    juce::Font popupFont() const;
    juce::String popupStartText() const;
    void showPopupEditor();
    void commitPopupEditor();
    void hidePopupEditor();
    std::optional<double> valueFromPopupText (const juce::String& text);

    void showModulationMenu();
    static void handleMenuResult (juce::Component::SafePointer<ModulatedSlider> slider, int result);

    void drawModulationOverlay (juce::Graphics&);
    void drawProviderOverlay (juce::Graphics&);
    void drawLinearModulation (juce::Graphics&, float from, float to);
    void drawRotaryModulation (juce::Graphics&, float from, float to);
    void drawIndicator (juce::Graphics&);

    juce::String parameterID;
    float currentModulatedValue = 0.0f;
    float lastBroadcastValue = 0.0f;
    float pressX = 0.0f, pressY = 0.0f;
    float dragStartValue = 0.0f;
    juce::uint32 lastClickTime = 0;
    bool movedSinceClick = false;
    bool mouseIsDown = false;
    bool dragActive = false;
    std::unique_ptr<juce::TextEditor> popupEditor;
    std::unique_ptr<juce::TextEditor> closedPopupEditor; // deleted after its own callback returns
    juce::uint32 lastHueWheelTime = 0;

    // Open from the press that starts a drag to its release: the drag's one change gesture.
    std::optional<juce::Slider::ScopedDragNotification> dragGesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatedSlider)
};
} // namespace Nuvex
