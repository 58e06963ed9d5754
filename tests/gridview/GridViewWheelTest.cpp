/*
 * Drives wheel events over the grid view through the pointer rig and checks which parameter each
 * modifier turns. Ctrl turns a node's hue, or the global hue over the diamond, Shift grows a
 * node's radius, and a bare wheel changes nothing. The last test puts the view inside a catcher
 * parent to show that no wheel event is passed up to it.
 */
#include "editor/support/GridViewPointerRig.h"

namespace
{
using NuvexTest::GridViewPointerTest;

juce::ModifierKeys ctrl() { return juce::ModifierKeys (juce::ModifierKeys::ctrlModifier); }
juce::ModifierKeys shift() { return juce::ModifierKeys (juce::ModifierKeys::shiftModifier); }

TEST_F (GridViewPointerTest, CtrlWheelTurnsTheNodesHueRoundTheCircle)
{
    showGridPage (4);
    const struct
    {
        float hue, delta, expected;
    } cases[] { { 350.0f, 1.0f, 8.0f }, { 10.0f, -1.0f, 352.0f }, { 180.0f, 100.0f, 180.0f }, { 90.0f, 0.0005f, 90.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.hue) + " by " + juce::String (c.delta));
        NuvexTest::setParameter (rig->processor(), "group3Hue", c.hue);
        wheel (nodeAt (2), ctrl(), c.delta);
        EXPECT_NEAR (value ("group3Hue"), c.expected, 0.01f);
    }
    // Begin and end gesture calls recorded over all four wheel steps must pair up.
    EXPECT_TRUE (recorder->gesturesBalanced());
}

TEST_F (GridViewPointerTest, ShiftWheelGrowsTheNodesRadiusUpToTheEnd)
{
    showGridPage (4);
    auto* radius = rig->processor().parameters.getParameter ("group2_radius");
    radius->setValueNotifyingHost (0.5f);
    wheel (nodeAt (1), shift(), 1.0f);
    EXPECT_NEAR (radius->getValue(), 0.52f, 0.002f); // the radius snaps to 0.01 of its 0.1..5 range
    radius->setValueNotifyingHost (0.99f);
    wheel (nodeAt (1), shift(), 1.0f);
    // From 0.99 the step would pass the top of the range, so the value is held at exactly 1.
    EXPECT_EQ (radius->getValue(), 1.0f);
}

TEST_F (GridViewPointerTest, CtrlWheelOverTheDiamondTurnsTheGlobalHue)
{
    showGridPage (4);
    NuvexTest::setParameter (rig->processor(), "globalHue", 100.0f);
    wheel (blendAt(), ctrl(), 1.0f);
    EXPECT_NEAR (value ("globalHue"), 118.0f, 0.01f);
    wheel (blendAt(), shift(), -100.0f);
    const auto hue = value ("globalHue");
    EXPECT_GE (hue, 0.0f);
    EXPECT_LT (hue, 360.0f);
}

// A parent that notes every wheel event that reaches it.
struct WheelCatcher : juce::Component
{
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++caught; }
    int caught = 0;
};

TEST_F (GridViewPointerTest, WheelWithoutModifierDoesNothingAndStaysInTheView)
{
    showGridPage (4);
    const auto before = NuvexTest::allParameterValues (rig->processor());
    wheel (nodeAt (2), {}, 1.0f);
    wheel (blendAt(), {}, -1.0f);
    EXPECT_EQ (NuvexTest::allParameterValues (rig->processor()), before);

    // The view never hands the wheel on, with or without modifiers.
    WheelCatcher parent;
    NanoVGVectorScopeComponent child;
    parent.addAndMakeVisible (child);
    child.owner = &rig->editor();
    juce::MouseWheelDetails details {};
    details.deltaY = 1.0f;
    child.mouseWheelMove (NuvexTest::pressEventAt (child, { 5.0f, 5.0f }, {}), details);
    child.mouseWheelMove (NuvexTest::pressEventAt (child, { 5.0f, 5.0f }, ctrl()), details);
    EXPECT_EQ (parent.caught, 0);
    child.owner = nullptr;
}
} // namespace
