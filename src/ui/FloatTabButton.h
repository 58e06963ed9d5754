#pragma once

#include "ui/EditorServices.h"

#include <functional>

namespace Nuvex
{
/** Corner rounding of a tab, chosen by its place in the bar. */
enum TabShape
{
    firstTab = 0, // top-left, bottom-left
    middleTab = 1, // none
    lastTab = 2, // top-right, bottom-right
    onlyTab = 3, // all four
    firstTabTopOnly = 4, // top-left
    lastTabTopOnly = 5 // top-right
};

/** The outline of a tab of the given shape over (0, 0, width, height). */
juce::Path tabShapePath (int shape, float width, float height, float cornerRadius);

/** The indicator colour as a tab fills with it: for a dimmed tab half the saturation and 0.6 of
    the lightness (HSL), alpha kept. */
juce::Colour indicatorFillColour (juce::Colour indicator, bool dimmed);

/** Milliseconds of a clock that never runs backwards, for telling double clicks apart. */
juce::int64 monotonicMilliseconds();

/** One text tab of a `GenericTabBar`. It only reports presses through its callbacks; the bar and
    its owner write the other members directly. Message thread only. */
class FloatTabButton : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    /** Second press within this time of a plain click is a double click. */
    static constexpr juce::int64 doubleClickMs = 400;

    FloatTabButton (const juce::String& name, EditorServices* editorServices);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** `indicatorFillColour` of this tab's indicator colour and dimmed state. */
    juce::Colour getIndicatorFillColour() const { return indicatorFillColour (indicatorColour, dimmed); }

    std::function<void()> onIndicatorClick, onClick, onRightClick, onDoubleClick;

    juce::String tabName;
    juce::Font font;
    juce::Colour accentColour { 0xff06a8f8 };
    bool selected = false;
    EditorServices* editor = nullptr;
    int shape = onlyTab;
    bool showRightDivider = false;
    juce::Colour rightDividerColour { 0x00000000 }; // transparent: drawn in the default divider colour
    juce::Colour indicatorColour { juce::Colours::transparentBlack };
    bool hasIndicatorColour = false;
    bool dimmed = false;
    bool showIndicatorDot = false;
    bool indicatorDotFilled = false;

    /** Time of the last plain click by `clock`; 0 when none is waiting for its second press. */
    juce::int64 lastClickTime = 0;

    /** The millisecond clock of double-click detection; tests put in their own. */
    std::function<juce::int64()> clock = monotonicMilliseconds;

private:
    juce::Colour textColour() const;
    juce::Colour dotColour() const;
    void paintText (juce::Graphics& g, float width, float height) const;
    void paintIndicatorDot (juce::Graphics& g, float width, float height) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatTabButton)
};
} // namespace Nuvex
