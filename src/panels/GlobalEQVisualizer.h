#pragma once

#include "panels/GlobalEQMath.h"
#include "ui/Shadows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ColorManager;

namespace Nuvex
{
/**
    The GLOBAL page's EQ curve: the response of the low shelf, middle band and high shelf, a
    handle per band (drag: frequency and gain, wheel: Q, double click: reset) and a small
    pre/post bar per band. Holds its own copy of the values; the page pushes parameter values
    in through the setters and turns the callbacks into slider updates and change gestures.
    Message thread only.
*/
class GlobalEQVisualizer : public juce::Component,
                           private juce::Timer
{
public:
    enum Band : int
    {
        Low = 0,
        Mid = 1,
        High = 2
    };

    static constexpr float defaultQ = 0.707f;
    static constexpr float wheelQStep = 0.49499997f;
    static constexpr int tooltipDelayMs = 1000;
    static constexpr int animationIntervalMs = 16;
    static constexpr juce::uint32 defaultBandColour = 0xff00a0e0;

    GlobalEQVisualizer();
    ~GlobalEQVisualizer() override;

    // Setters clamp, ignore non-finite values and changes at or below their threshold, and
    // otherwise store and repaint.
    void setLowGain (float dB) { setGain (Low, dB); }
    void setMidGain (float dB) { setGain (Mid, dB); }
    void setHighGain (float dB) { setGain (High, dB); }
    void setLowFrequency (float hz) { setFrequency (Low, hz); }
    void setMidFrequency (float hz) { setFrequency (Mid, hz); }
    void setHighFrequency (float hz) { setFrequency (High, hz); }
    void setLowQ (float q) { setQ (Low, q); }
    void setMidQ (float q) { setQ (Mid, q); }
    void setHighQ (float q) { setQ (High, q); }
    void setLowPrePost (float share) { setPrePost (Low, share); }
    void setMidPrePost (float share) { setPrePost (Mid, share); }
    void setHighPrePost (float share) { setPrePost (High, share); }

    void setShowCurve (bool shouldShow);
    /** Marks the stereo generator's crossover, 20..500 Hz. */
    void setStereoGenFrequency (float hz);
    void setStereoGenEnabled (bool enabled);

    float getGain (int band) const { return bandGain[(size_t) band]; }
    float getFrequency (int band) const { return bandFrequency[(size_t) band]; }
    float getQ (int band) const { return bandQ[(size_t) band]; }
    float getPrePost (int band) const { return prePost[(size_t) band]; }
    float getBarBelow (int band) const { return barBelow[(size_t) band]; }
    float getBarBelowTarget (int band) const { return barBelowTarget[(size_t) band]; }
    float getStereoGenFrequency() const noexcept { return stereoGenFrequency; }
    bool isStereoGenEnabled() const noexcept { return stereoGenEnabled; }
    bool isCurveShown() const noexcept { return curveShown; }
    bool isAnimating() const { return isTimerRunning(); }
    bool isResponseDirty() const noexcept { return responseDirty; }
    const GlobalEq::Response& getBandResponse (int band) const { return bandResponseDb[(size_t) band]; }

    static float minFrequency (int band);
    static float maxFrequency (int band);
    static float defaultFrequency (int band);

    juce::Point<float> getHandlePosition (int band) const;
    int findHandleAt (juce::Point<float> point) const;
    juce::Rectangle<float> getPrePostToggleBounds (int band) const;
    int findPrePostToggleAt (juce::Point<float> point) const;
    juce::Colour getBandColour (int band) const;

    std::function<void (float)> onLowGainChanged, onLowFrequencyChanged, onLowQChanged;
    std::function<void (float)> onMidGainChanged, onMidFrequencyChanged, onMidQChanged;
    std::function<void (float)> onHighGainChanged, onHighFrequencyChanged, onHighQChanged;
    std::function<void (float)> onLowPrePostChanged, onMidPrePostChanged, onHighPrePostChanged;
    std::function<void (Band)> onBandDragStarted, onBandDragEnded, onPrePostDragStarted, onPrePostDragEnded;

    /** Set by the GLOBAL page; null draws every band in the default blue. */
    const ColorManager* colourSource = nullptr;

    // Written by the page's tooltip switch; read by the hover handling.
    bool tooltipsEnabled = true;
    bool tooltipVisible = false;
    bool tooltipPending = false;
    juce::String tooltipText;
    juce::Point<float> tooltipPosition;
    int tooltipKind = 0; // 0 nothing, 1 band handle, 2 pre/post bar
    int tooltipIndex = -1;

    int getHoveredHandle() const noexcept { return hoveredHandle; }
    int getDraggedHandle() const noexcept { return draggedHandle; }
    int getHoveredPrePost() const noexcept { return hoveredPrePost; }
    int getDraggedPrePost() const noexcept { return draggedPrePost; }

    /** Recomputes the three band responses now (paint does it when they are stale). */
    void computeResponse();

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    void setGain (int band, float dB);
    void setFrequency (int band, float hz);
    void setQ (int band, float q);
    void setPrePost (int band, float share);
    /** Stores the side the band's bar belongs on and starts the slide when it flips. */
    void updateBarTarget (int band);
    void timerCallback() override;

    bool hasPointerArea() const { return getWidth() >= 10 && getHeight() >= 10; }
    void hideTooltip();
    void showPendingTooltip (int kind, int band, int serial);
    void callGain (int band, float value) const;
    void callFrequency (int band, float value) const;
    void callQ (int band, float value) const;
    void callPrePost (int band, float value) const;

    void drawGrid (juce::Graphics&, float w, float h, float u);
    void drawBand (juce::Graphics&, int band, float w, float h, float u);
    void drawHandlesAndBars (juce::Graphics&, float u);
    void drawHoverTooltip (juce::Graphics&);

    std::array<float, 3> bandGain { 0.0f, 0.0f, 0.0f };
    std::array<float, 3> bandFrequency { 200.0f, 1000.0f, 5000.0f };
    std::array<float, 3> bandQ { defaultQ, defaultQ, defaultQ };
    std::array<float, 3> prePost { 0.5f, 0.5f, 0.5f };
    std::array<GlobalEq::Response, 3> bandResponseDb {};
    bool responseDirty = true;
    bool curveShown = true;
    int hoveredHandle = -1, draggedHandle = -1, hoveredPrePost = -1, draggedPrePost = -1;
    std::array<float, 3> barBelowTarget { 0.0f, 0.0f, 0.0f };
    std::array<float, 3> barBelow { 0.0f, 0.0f, 0.0f };
    InnerShadow innerShadow { juce::Colour (0x60000000), 4, { 0, 2 }, 0 };
    float stereoGenFrequency = 150.0f;
    bool stereoGenEnabled = false;
    juce::Point<float> lastPointer;
    int tooltipSerial = 0; // tells a scheduled tooltip whether the pointer moved on since

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalEQVisualizer)
};
} // namespace Nuvex
