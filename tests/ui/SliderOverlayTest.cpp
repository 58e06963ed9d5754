/*
 * Tests how ModulatedSlider paints its live modulated value over the set value, and how its popup
 * editor takes colours from the look-and-feel. OverlayRig builds a slider set to 0.25 whose
 * provider returns the rig's modulated field (0.75). It places the slider in a window with a
 * 10-pixel margin and polls once so the slider holds the modulated value before any snapshot.
 * Tests take snapshots with showModulation off and on, then probe pixels at positions computed by
 * ModulatedSliderGeometry for the same sizes and values.
 */
#include "editor/support/Screenshots.h"
#include "ui/ModulatedSliderGeometry.h"
#include "ui/ModulatedSliderRig.h"
#include "ui/NuvexLookAndFeel.h"

#include <gtest/gtest.h>

using namespace NuvexTest;

namespace
{
struct OverlayRig
{
    OverlayRig (juce::Slider::SliderStyle style, int width, int height)
    {
        // The look-and-feel is set before the style and range, so everything later is drawn with
        // NuvexLookAndFeel.
        slider.setLookAndFeel (&look);
        slider.setSliderStyle (style);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.25);
        // The provider reads the modulated field each time it is called, so a test can change
        // rig.modulated later.
        slider.modulatedValueProvider = [this]
        { return modulated; };
        window = std::make_unique<SliderWindow> (slider, width, height);
        slider.pollModulatedValue();
    }

    ~OverlayRig()
    {
        // The window holds the slider, so it goes first; the look-and-feel is then detached before
        // the members are destroyed in reverse order.
        window.reset();
        slider.setLookAndFeel (nullptr);
    }

    // Returns the image with the overlay and fills without with the image lacking it;
    // showModulation is left on.
    juce::Image withAndWithoutOverlay (juce::Image& without)
    {
        slider.showModulation = false;
        without = window->snapshot();
        slider.showModulation = true;
        return window->snapshot();
    }

    // Declared before the slider, so it is built before the slider and outlives it.
    NuvexLookAndFeel look;
    float modulated = 0.75f;
    Nuvex::ModulatedSlider slider;
    std::unique_ptr<SliderWindow> window;
};
} // namespace

// The live value shows as a line at the modulated position over a band from the set value;
// a held press hides it.
TEST (SliderOverlay, LinearBarShowsTheModulatedPosition)
{
    OverlayRig rig (juce::Slider::LinearBar, 200, 24);
    juce::Image plain;
    const auto shown = rig.withAndWithoutOverlay (plain);
    writeScreenshot (shown, "SliderOverlay_linear");

    const auto span = Nuvex::ModulatedSliderGeometry::linearModulationSpan (200, 24, 0.25f, 0.75f, 1.0f);
    // The span is in slider coordinates; adding 10 moves it into the window's snapshot. Row 22
    // lies within the slider, 12 pixels below its top.
    const auto lineX = 10 + (int) span.toX;
    EXPECT_GT (brightnessOf (pixelAt (shown, lineX, 22)), brightnessOf (pixelAt (plain, lineX, 22)) + 0.2f);
    // Window x 200 is slider x 190, past the modulated end at 0.75 of the bar.
    EXPECT_EQ (pixelAt (shown, 10 + 190, 22), pixelAt (plain, 10 + 190, 22)) << "nothing beyond the modulated end";

    // A held press hides the line; the release afterwards leaves the slider unpressed for the next
    // check.
    rig.slider.mouseDown (mouseEventAt (rig.slider, 20, 12, leftButton, { 20, 12 }));
    EXPECT_EQ (pixelAt (rig.window->snapshot(), lineX, 22), pixelAt (plain, lineX, 22)) << "hidden while pressed";
    rig.slider.mouseUp (mouseEventAt (rig.slider, 20, 12, {}, { 20, 12 }));

    // 0.2505 is only 0.0005 from the set value 0.25.
    rig.modulated = 0.2505f; // closer than 0.001 to the set value: no overlay
    EXPECT_EQ (pixelAt (rig.window->snapshot(), lineX, 22), pixelAt (plain, lineX, 22));
}

TEST (SliderOverlay, RotaryShowsAnArcAndADot)
{
    OverlayRig rig (juce::Slider::Rotary, 120, 100);
    juce::Image plain;
    const auto shown = rig.withAndWithoutOverlay (plain);
    writeScreenshot (shown, "SliderOverlay_rotary");

    const auto arc = Nuvex::ModulatedSliderGeometry::rotaryModulationArc (120, 100, 0.25f, 0.75f, 1.0f);
    // The dot sits on the arc's radius at dotAngle; rounding and the 10-pixel offset give its
    // window pixel, which must be strongly blue.
    const auto dot = arc.centre.getPointOnCircumference (arc.radius, arc.dotAngle).roundToInt() + juce::Point<int> (10, 10);
    const auto dotColour = pixelAt (shown, dot.x, dot.y);
    EXPECT_GT (dotColour.getBlue(), 200);
    EXPECT_LT (dotColour.getRed(), 60);

    const auto middle = arc.centre.getPointOnCircumference (arc.radius, (arc.startAngle + arc.endAngle) / 2.0f).roundToInt() + juce::Point<int> (10, 10);
    EXPECT_NE (pixelAt (shown, middle.x, middle.y), pixelAt (plain, middle.x, middle.y)) << "the arc between the two values";
}

TEST (SliderOverlay, PopupEditorTakesTheAccentOfTheLookAndFeel)
{
    OverlayRig rig (juce::Slider::LinearBar, 200, 24);
    // An accent of ff8000 should become the caret colour, and the same colour with alpha 0x66 the
    // highlight.
    rig.look.accentColour = juce::Colour (0xffff8000u);
    clickSlider (rig.slider, 20, 12, rightButton);
    auto* editor = rig.slider.getPopupEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId), juce::Colour (0xffff8000u));
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId), juce::Colour (0x66ff8000u));
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colours::transparentBlack);
    EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 20.0f);
    writeScreenshot (rig.window->snapshot(), "SliderOverlay_popupEditing");
    // Escape closes the popup editor so it does not outlive the rig.
    pressPopupKey (rig.slider, juce::KeyPress::escapeKey);
}
