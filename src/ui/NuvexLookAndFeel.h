#pragma once

#include "ui/EditorServices.h"
#include "ui/Shadows.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's look-and-feel: dark combo boxes, menus, buttons, toggles, tooltips, labels and
    bar sliders in one accent colour, with the embedded Inter faces for every text. The editor
    owns one; pages own further instances and subclasses override single methods. Sizes of
    borders and corners follow the scale of the editor holding what is drawn (`uiScaleFor`),
    fonts and text insets this instance's own `scale`. Message thread only. */
class NuvexLookAndFeel : public juce::LookAndFeel_V4
{
public:
    NuvexLookAndFeel() = default;
    ~NuvexLookAndFeel() override = default;

    /** Sliders of style TwoValueHorizontal are drawn by the range renderer. */
    bool useTwoValueSliderRenderer = false;
    /** Read by the GRID page's look-and-feel for its toggles. */
    bool useGridToggleStyle = false;
    /** Bar sliders take their text from the editor's value formatters. */
    bool useFormattedValueText = false;
    /** The editor this look-and-feel draws for; null outside one. */
    Nuvex::EditorServices* editor = nullptr;
    float scale = 1.0f;
    /** 20 x scale by convention; read by subclasses for their alert fonts. */
    float scaledFontSize = 24.0f;
    juce::Colour accentColour { 0xff06a8f8 };
    Nuvex::DropShadow buttonShadow { juce::Colour (0x60000000), 2, { 0, 1 }, 0 };
    Nuvex::DropShadow toggleShadow { juce::Colour (0x60000000), 2, { 0, 1 }, 0 };

    /** Inter at the given height; the bold flag picks the SemiBold face (JUCE 7 drops an embedded
        face when style flags change, so no flag is set). The system's sans-serif font when
        neither face exists. */
    static juce::Font getInterFont (float height, int styleFlags);
    static juce::Typeface::Ptr getInterRegularTypeface();
    static juce::Typeface::Ptr getInterSemiBoldTypeface();

    /** The scale borders and corners of this component are drawn at: that of the editor holding
        it, or this instance's own `scale` (its owner's) when it has none, as in a desktop window
        of its own (a menu, an alert). */
    float uiScaleFor (const juce::Component& component) const noexcept;

    /** Stores the accent and sets the label and combo-box colours that follow it; callers repaint. */
    void setAccentColor (juce::Colour colour);

    // Sliders
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    void drawLinearBarSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, juce::Slider&);
    void drawTwoValueBarSlider (juce::Graphics&, int x, int y, int width, int height, float minSliderPos, float maxSliderPos, juce::Slider&);
    juce::String getSliderValueText (const juce::Slider&) const;
    /** The text a bar slider shows when it is not being edited. */
    juce::String getBarSliderText (const juce::Slider&) const;
    bool isSliderBeingEdited (const juce::Slider&) const;

    // Combo boxes
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    // Popup menus
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    /** At the scale of the menu's target component when it has one, else at `scale`. */
    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height, const juce::PopupMenu::Options&) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth, int& idealHeight) override;
    void preparePopupMenuWindow (juce::Component& newWindow) override;
    int getPopupMenuBorderSize() override;

    // Buttons
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Tooltips and labels
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos, juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    /** The box every tooltip of the editor sits in, drawn at the origin: a soft shadow of three
        layers under the dark rounded body, with a faint highlight along its top edge. */
    static void drawTooltipBox (juce::Graphics&, float width, float height);
    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    void drawPopupMenuBackgroundAt (juce::Graphics&, int width, int height, float uiScale) const;
    void drawBarTrack (juce::Graphics&, juce::Slider&) const;
    void drawBarEdgeLines (juce::Graphics&, juce::Slider&) const;
    juce::Path valueTextPath (const juce::String& text, juce::Rectangle<float> box) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvexLookAndFeel)
};
