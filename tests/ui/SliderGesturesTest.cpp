/*
 * Drives ModulatedSlider with synthetic mouse events through ModulatedSliderRig, which binds a
 * slider to a named parameter and provides a manual millisecond clock. GestureRecorder counts the
 * host gestures and value changes that result. The tests fix the drag law at component level, the
 * double-click and middle-click reset with its 400 ms window and 2-pixel slop, when onPress fires,
 * that strip and right presses open no gesture, and how a slider with no parameter uses its own
 * range and default. The clock is moved 1000 ms between actions meant to be separate, so they
 * never fall inside the double-click window.
 */
#include "ui/ModulatedSliderRig.h"

#include <gtest/gtest.h>

using namespace NuvexTest;

namespace
{
float normalisedValue (const ModulatedSliderRig& rig)
{
    // The parameter's normalised 0..1 value, the unit in which the drag law is stated.
    return rig.parameter->getValue();
}
} // namespace

// A drag is one host action from press to release, and moves the parameter by the drag law.
TEST (SliderGestures, OneGesturePerDrag)
{
    ModulatedSliderRig rig ("group1FoldAmount");
    GestureRecorder gestures (*rig.parameter);
    auto& slider = *rig.slider;

    // The last argument is the press position, so each drag event below carries its distance from
    // (50, 12).
    slider.mouseDown (mouseEventAt (slider, 50, 12, leftButton, { 50, 12 }));
    EXPECT_EQ (gestures.begins, 1) << "the press opens the gesture";
    for (int step = 1; step <= 10; ++step)
        slider.mouseDrag (mouseEventAt (slider, 50.0f + 10.0f * (float) step, 12, leftButton, { 50, 12 }));
    EXPECT_EQ (gestures.ends, 0);
    slider.mouseUp (mouseEventAt (slider, 150, 12, {}, { 50, 12 }));

    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_GT (gestures.valueChanges, 1) << "values reach the parameter while the gesture is open";
    // 100 px on 200 px is 100 / 400 = 0.25, which implies the value started at 0.
    EXPECT_NEAR (normalisedValue (rig), 0.25f, 1.0e-4f) << "100 px on 200 px";

    rig.clock.now += 1000;
    // Fine drag: 0.25 / 4 = 0.0625 added to 0.25 gives 0.3125.
    dragSlider (slider, 50, 12, 100, 0, juce::ModifierKeys::altModifier);
    EXPECT_NEAR (normalisedValue (rig), 0.3125f, 1.0e-4f) << "Alt drags four times finer";

    rig.clock.now += 1000;
    dragSlider (slider, 50, 12, 100, 100);
    EXPECT_NEAR (normalisedValue (rig), 0.3125f, 1.0e-4f) << "right and down cancel";
    EXPECT_EQ (gestures.begins, 3);
    EXPECT_EQ (gestures.ends, 3);
}

// Two unmoved presses within 400 ms reset; each reset is its own gesture.
TEST (SliderGestures, DoubleClickAndMiddleClickResetAsOneGestureEach)
{
    ModulatedSliderRig rig ("group1ClipAmount"); // default 0
    GestureRecorder gestures (*rig.parameter);
    auto& slider = *rig.slider;
    rig.parameter->setValueNotifyingHost (0.6f);

    // 399 ms apart falls inside the 400 ms window, so the second press resets.
    clickSlider (slider, 40, 12);
    rig.clock.now += 399;
    clickSlider (slider, 40, 12);
    EXPECT_FLOAT_EQ (normalisedValue (rig), 0.0f) << "double click returns to the default";
    // The first click is an ordinary press that opens and closes a drag gesture, and the reset is
    // a second one.
    EXPECT_EQ (gestures.begins, 2) << "the first press's drag and the reset";
    EXPECT_EQ (gestures.ends, 2);

    rig.parameter->setValueNotifyingHost (0.6f);
    rig.clock.now += 1000;
    clickSlider (slider, 40, 12, middleButton);
    EXPECT_FLOAT_EQ (normalisedValue (rig), 0.0f) << "middle click resets";
    EXPECT_EQ (gestures.begins, 3);
    EXPECT_EQ (gestures.ends, 3);
}

TEST (SliderGestures, NoResetAfterAMovedPressOrTooLate)
{
    ModulatedSliderRig rig ("group1ClipAmount");
    auto& slider = *rig.slider;

    // The first press drags 3 px, so the second starts a new drag.
    dragSlider (slider, 40, 12, 3, 0);
    const auto afterDrag = normalisedValue (rig);
    EXPECT_GT (afterDrag, 0.0f);
    rig.clock.now += 100;
    clickSlider (slider, 40, 12);
    EXPECT_FLOAT_EQ (normalisedValue (rig), afterDrag);

    // A 2 px wobble still counts as a click.
    rig.clock.now += 1000;
    // A 2 px move stays within the slop, so this press still pairs with the next click 100 ms
    // later and the value resets.
    dragSlider (slider, 40, 12, 2, 0);
    rig.clock.now += 100;
    clickSlider (slider, 40, 12);
    EXPECT_FLOAT_EQ (normalisedValue (rig), 0.0f);

    // 400 ms is too late.
    rig.parameter->setValueNotifyingHost (0.5f);
    rig.clock.now += 1000;
    clickSlider (slider, 40, 12);
    // Exactly 400 ms is outside the window, so the value stays at 0.5.
    rig.clock.now += 400;
    clickSlider (slider, 40, 12);
    EXPECT_FLOAT_EQ (normalisedValue (rig), 0.5f);
}

TEST (SliderGestures, PressCallsOnPressOnlyWhenItStartsADrag)
{
    ModulatedSliderRig rig ("group1ClipAmount");
    int presses = 0;
    rig.slider->onPress = [&presses]
    { ++presses; };

    clickSlider (*rig.slider, 40, 12);
    rig.clock.now += 50;
    clickSlider (*rig.slider, 40, 12); // double click
    clickSlider (*rig.slider, 40, 12, middleButton);
    // Only the first click starts a drag; the double click's second press resets and the middle
    // press resets, and neither fires onPress.
    EXPECT_EQ (presses, 1);
}

// A menu press changes nothing, so the host sees no gesture; a right press opens the popup.
TEST (SliderGestures, MenuAndPopupPressesOpenNoGesture)
{
    ModulatedSliderRig rig ("group1FoldAmount");
    // Adds a modulator so that a press in the modulation strip has a menu to open.
    rig.processor.modulationMatrix.addModulator (Modulation::ModulatorType::wave);
    GestureRecorder gestures (*rig.parameter);

    // x = 190 lies in the strip at the slider's right edge and opens a menu rather than a drag.
    clickSlider (*rig.slider, 190, 12); // the modulation strip
    EXPECT_EQ (gestures.begins, 0);
    // Closes the menu the strip press opened, then lets its messages run before the next press.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (50);

    clickSlider (*rig.slider, 40, 12, rightButton);
    EXPECT_NE (rig.slider->getPopupEditor(), nullptr);
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (gestures.valueChanges, 0);
}

// Without a parameter the slider works on its own range and default.
TEST (SliderGestures, UnboundSliderUsesItsOwnRangeAndDefault)
{
    ManualClock clock;
    Nuvex::ModulatedSlider slider;
    // An unbound slider needs its own clock for double-click timing.
    slider.millisecondClock = clock.function();
    slider.setRange (-10.0, 10.0);
    slider.setValue (0.0);
    slider.setSize (100, 20);

    // 50 px on 100 px is 50 / 200 = 0.25 of the 20-wide range, so 0 moves to 5.
    dragSlider (slider, 10, 10, 50, 0);
    EXPECT_NEAR (slider.getValue(), 5.0, 1.0e-6);

    clock.now += 1000;
    clickSlider (slider, 10, 10, middleButton);
    EXPECT_NEAR (slider.getValue(), 5.0, 1.0e-6) << "no default set: nothing";

    slider.defaultValue = -3.0;
    // Setting defaultValue alone is not enough: hasDefaultValue must be true before a reset
    // changes anything.
    slider.hasDefaultValue = true;
    clickSlider (slider, 10, 10, middleButton);
    EXPECT_NEAR (slider.getValue(), -3.0, 1.0e-6);
}
