/*
 * Tests the mouse wheel on a ModulatedSlider with modifier keys: Ctrl turns the hue of the
 * slider's colour group, Shift changes the group's radius, and no key leaves both alone. WheelRig
 * binds the slider to group2FoldAmount and gives it group index 1 and the processor's parameter
 * store, so the wheel reaches group2Hue and group2_radius. Hue turns are paced by the rig's clock,
 * which tests advance by hand between turns.
 */
#include "ui/ModulatedSliderRig.h"

#include <gtest/gtest.h>

using namespace NuvexTest;

namespace
{
// Only the deltas are set; every other wheel field is zero-initialised.
juce::MouseWheelDetails wheelOf (float deltaY, float deltaX = 0.0f)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaX = deltaX;
    wheel.deltaY = deltaY;
    return wheel;
}

struct WheelRig : ModulatedSliderRig
{
    WheelRig()
        : ModulatedSliderRig ("group2FoldAmount")
    {
        // Index 1 selects the parameters named group2, matching the slider's own group2FoldAmount.
        slider->groupIndex = 1;
        slider->parameterStore = &processor.parameters;
    }

    void turn (float deltaY, juce::ModifierKeys keys, float deltaX = 0.0f)
    {
        slider->mouseWheelMove (mouseEventAt (*slider, 50, 12, keys), wheelOf (deltaY, deltaX));
    }

    // Converts through the parameter's range, so hue is read and set in degrees rather than
    // normalised values.
    float hueDegrees() const { return hue.convertFrom0to1 (hue.getValue()); }
    void setHueDegrees (float degrees) { hue.setValueNotifyingHost (hue.convertTo0to1 (degrees)); }

    juce::RangedAudioParameter& hue = *processor.parameters.getParameter ("group2Hue");
    juce::RangedAudioParameter& radius = *processor.parameters.getParameter ("group2_radius");
};

const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };
const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
} // namespace

TEST (SliderWheel, CtrlTurnsTheGroupHueWithPacingAndWrap)
{
    WheelRig rig;
    GestureRecorder gestures (rig.hue);
    rig.setHueDegrees (300.0f);
    const auto radius = rig.radius.getValue();

    // One notch of deltaY 1.0 adds 3.6 degrees, 300 to 303.6, as a single begin/end gesture.
    rig.turn (1.0f, ctrl);
    EXPECT_NEAR (rig.hueDegrees(), 303.6f, 0.01f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    rig.clock.now += 32;
    rig.turn (1.0f, ctrl);
    EXPECT_NEAR (rig.hueDegrees(), 303.6f, 0.01f) << "a step within 33 ms is dropped";

    // With 33 ms since the last accepted turn, a delta of -2 moves by -7.2 degrees: 303.6 to
    // 296.4.
    rig.clock.now += 1;
    rig.turn (-2.0f, juce::ModifierKeys (ctrl.getRawFlags() | shift.getRawFlags()));
    EXPECT_NEAR (rig.hueDegrees(), 296.4f, 0.01f) << "Ctrl with Shift still turns the hue";

    rig.setHueDegrees (359.0f);
    rig.clock.now += 100;
    // 359 + 3.6 = 362.6 wraps to 2.6.
    rig.turn (1.0f, ctrl);
    EXPECT_NEAR (rig.hueDegrees(), 2.6f, 0.01f) << "wraps past 360";

    rig.clock.now += 100;
    // 2.6 - 3.6 wraps to 359, and the horizontal -1 then takes it to 355.4.
    rig.turn (-1.0f, ctrl);
    rig.clock.now += 100;
    rig.turn (0.0f, ctrl, -1.0f); // horizontal wheels count when there is no vertical delta
    EXPECT_NEAR (rig.hueDegrees(), 355.4f, 0.01f) << "wraps below 0";
    EXPECT_FLOAT_EQ (rig.radius.getValue(), radius) << "the hue leaves the radius alone";
}

TEST (SliderWheel, ShiftGrowsTheRadiusInNormalisedSteps)
{
    // The radius keeps 0.01 steps of its plain value, so normalised values land within 0.002.
    WheelRig rig;
    rig.radius.setValueNotifyingHost (0.5f);
    const auto start = rig.radius.getValue();

    // One notch adds 0.01 to the normalised radius; -3 then takes start + 0.01 down to start -
    // 0.02 without a clock advance.
    rig.turn (1.0f, shift);
    EXPECT_NEAR (rig.radius.getValue(), start + 0.01f, 0.002f);
    rig.turn (-3.0f, shift); // no pacing for the radius
    EXPECT_NEAR (rig.radius.getValue(), start - 0.02f, 0.003f);

    rig.radius.setValueNotifyingHost (0.995f);
    // 0.995 + 0.01 is clamped to 1.0.
    rig.turn (1.0f, shift);
    EXPECT_FLOAT_EQ (rig.radius.getValue(), 1.0f);
}

TEST (SliderWheel, TinyDeltasAndSlidersWithoutAGroupLeaveTheColoursAlone)
{
    WheelRig rig;
    rig.setHueDegrees (100.0f);
    rig.radius.setValueNotifyingHost (0.5f);
    const auto radius = rig.radius.getValue();

    // Deltas of 0.0009 either way change neither hue nor radius.
    rig.turn (0.0009f, ctrl);
    rig.turn (-0.0009f, shift);
    EXPECT_NEAR (rig.hueDegrees(), 100.0f, 0.01f);
    EXPECT_FLOAT_EQ (rig.radius.getValue(), radius);

    rig.slider->groupIndex = -1;
    // The clock moves on so that pacing cannot be what drops the next Ctrl turn; group indices -1
    // and 4 must block it on their own.
    rig.clock.now += 100;
    rig.turn (1.0f, ctrl);
    rig.slider->groupIndex = 4;
    rig.turn (1.0f, shift);
    rig.slider->groupIndex = 1;
    rig.turn (1.0f, {}); // no key: the slider's own wheel
    EXPECT_NEAR (rig.hueDegrees(), 100.0f, 0.01f);
    EXPECT_FLOAT_EQ (rig.radius.getValue(), radius);
}
