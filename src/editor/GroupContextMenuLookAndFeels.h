#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The three look-and-feels of the group context menu: its buttons, its hue slider and its preset
    box with the box's list. Dark vertical gradients, a dark line along the top and a faint light
    line along the bottom of every resting control, white Inter text and the group colour for
    active states. `scale` is the editor's scale, written by the menu and the editor's layout;
    the button shadow and the box corners follow the scale of the editor holding the control.
    Message thread only. */
namespace Nuvex::ContextMenu
{
/** Fills the one-scale-unit dark line along a control's top and the light line along its bottom. */
void drawRestingEdges (juce::Graphics&, juce::Rectangle<float> control, float scale, float corner, juce::Colour top, juce::Colour bottom);

class ButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    float scale = 1.0f;
};

class SliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The hue label is cut out of the filled part and drawn in the fill colour over the rest. */
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    juce::Colour fillColour { juce::Colours::white };
    float scale = 1.0f;
};

class ComboBoxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth, int& idealHeight) override;
    void preparePopupMenuWindow (juce::Component& newWindow) override;

    float scale = 1.0f;
    juce::Colour accentColour { 0xff06a8f8 };
};
} // namespace Nuvex::ContextMenu
