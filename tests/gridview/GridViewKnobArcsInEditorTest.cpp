#include "editor/support/EditorRig.h"
#include "editor/support/PeerInput.h"
#include "gridview/GridViewKnobArc.h"
#include "gridview/GridViewPlacements.h"
#include "panels/support/GroupPageRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The four knobs in the grid view's corners show their values as a lit arc: empty at a knob's
// minimum, half lit at its middle, full at its maximum. Read back from the real editor's frames
// in each layout, with group 1's page open so that the knobs show group 1's parameters, each set
// as a host sets it.

namespace
{
struct Layout
{
    const char* name;
    int mode;
};

const Layout layouts[] {
    { "square", EditorLayout::square },
    { "tall", EditorLayout::tall },
    { "wide", EditorLayout::wide },
};

struct Setting
{
    const char* name;
    float position; // of the knob's range, 0..1
};

const Setting settings[] {
    { "minimum", 0.0f },
    { "middle", 0.5f },
    { "maximum", 1.0f },
};

float openingOf (const juce::String& stripName)
{
    if (stripName == "TL")
        return GridView::topLeftStripOpening;
    if (stripName == "BL")
        return GridView::bottomLeftStripOpening;
    return GridView::middleLeftStripOpening;
}

/** Where along its arc (0 the empty end, 1 the full end) each probe sits. The ends are left out:
    the bright tip marks the value even at 0, and the lit stroke's rounded cap reaches a little
    past the value. */
constexpr int probeCount = 19;
float probeFraction (int i) { return 0.05f * (float) (i + 1); }
constexpr float capAllowance = 0.08f;

/** The lightness (halfway between the largest and smallest channel) of the lightest pixel within a
    pixel of a point: the lit arc stays light under any hue the view shifts it to, the track dark. */
float lightnessNear (const juce::Image& frame, juce::Point<float> at)
{
    float lightest = 0.0f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const auto c = NuvexTest::pixelAt (frame, (int) at.x + dx, (int) at.y + dy);
            const auto r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
            lightest = juce::jmax (lightest, 0.5f * (juce::jmax (r, g, b) + juce::jmin (r, g, b)));
        }
    return lightest;
}

constexpr float litLightness = 0.4f;
constexpr float darkLightness = 0.3f;

/** One character a probe: '#' lit, '-' dark, '?' between the two (or not judged). */
char judge (float lightness)
{
    return lightness > litLightness ? '#' : lightness < darkLightness ? '-'
                                                                      : '?';
}

bool matches (const std::string& seen, const std::string& expected)
{
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != '?' && seen[i] != expected[i])
            return false;
    return true;
}

/** What the probes must show for a knob at a position of its range: lit short of it, dark past
    it, not judged within the cap's reach of it. */
char wantedAt (int probe, float position)
{
    const auto fraction = probeFraction (probe);
    return fraction < position - capAllowance ? '#' : fraction > position + capAllowance ? '-'
                                                                                         : '?';
}

juce::Point<float> probePoint (const NanoVGVectorScopeComponent& view, int knobIndex, float fraction)
{
    const auto& knob = view.knobs[(size_t) knobIndex];
    const auto& strip = view.textureSlots[(size_t) knob.textureSlot];
    const auto centre = knob.bounds.getCentre();
    const auto p = GridView::knobArcPoint (centre.x, centre.y, knob.bounds.getWidth(), openingOf (strip.name), fraction);
    return { p.x, p.y };
}
} // namespace

TEST (GridViewKnobArcsInEditor, EachKnobsArcIsEmptyAtItsMinimumHalfLitAtItsMiddleAndFullAtItsMaximum)
{
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.name);
        NuvexTest::EditorRig rig (layout.mode);
        auto& view = rig.gridView();
        ASSERT_TRUE (rig.pumpUntil ([&]
                                    { return view.frameValid && view.groupButtonPanel.getWidth() > 0.0f && rig.viewFrame (1000).isValid(); },
                                    20000));

        // Group 1's page, opened as a user does with a Shift-click on its button: the knobs show
        // the group's own values, not the blend.
        NuvexTest::PeerInput input (rig.editor());
        const auto groupOne = rig.editor().getLocalPoint (&view, view.groupButtons[0].getCentre());
        input.click (groupOne, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
        input.releaseModifierKeys();
        ASSERT_TRUE (rig.pumpUntil ([&]
                                    { return view.shownGroup == 0 && ! view.useTargetColor; }))
            << "group 1's page did not open";

        for (const auto& setting : settings)
        {
            SCOPED_TRACE (setting.name);
            for (int k = 0; k < GridView::numNamedKnobs; ++k)
            {
                const auto& knob = view.knobs[(size_t) k];
                ASSERT_TRUE (knob.parameter != nullptr && juce::isPositiveAndBelow (knob.textureSlot, (int) view.textureSlots.size()));
                NuvexTest::setParameter (rig.processor(), knob.parameterID, knob.minimum + setting.position * (knob.maximum - knob.minimum));
            }
            ASSERT_TRUE (rig.pumpUntil ([&]
                                        {
                                            for (int k = 0; k < GridView::numNamedKnobs; ++k)
                                            {
                                                const auto& knob = view.knobs[(size_t) k];
                                                if (std::abs (knob.value - (knob.minimum + setting.position * (knob.maximum - knob.minimum))) > 1.0e-3f)
                                                    return false;
                                            }
                                            return true; }))
                << "the knobs did not take the parameters' values";

            const auto frame = rig.viewFrame();
            ASSERT_TRUE (frame.isValid());

            // The frame with the probes marked: green where the arc must be lit, red where dark.
            auto marked = frame.createCopy();
            juce::Graphics g (marked);
            for (int k = 0; k < GridView::numNamedKnobs; ++k)
            {
                SCOPED_TRACE (GridView::knobNames[(size_t) k]);
                std::string seen, expected;
                for (int i = 0; i < probeCount; ++i)
                {
                    const auto at = probePoint (view, k, probeFraction (i));
                    seen += judge (lightnessNear (frame, at));
                    const char wanted = wantedAt (i, setting.position);
                    expected += wanted;
                    if (wanted != '?')
                    {
                        g.setColour (wanted == '#' ? juce::Colours::lime : juce::Colours::red);
                        g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre (at + juce::Point<float> (0.5f, 0.5f)));
                    }
                }
                EXPECT_TRUE (matches (seen, expected)) << "along the arc, from its empty end: seen " << seen << ", wanted " << expected;
            }
            NuvexTest::writeScreenshot (frame, juce::String ("GridViewKnobArcsInEditor_") + layout.name + "_" + setting.name);
            NuvexTest::writeScreenshot (marked, juce::String ("GridViewKnobArcsInEditor_") + layout.name + "_" + setting.name + "_probes");
        }
    }
}

TEST (GridViewKnobArcsInEditor, DraggingAKnobTowardsTheGridFillsItsArcAndTowardsItsCornerEmptiesIt)
{
    NuvexTest::EditorRig rig (EditorLayout::square);
    auto& view = rig.gridView();
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return view.frameValid && view.groupButtonPanel.getWidth() > 0.0f && rig.viewFrame (1000).isValid(); },
                                20000));
    // Each press a second after the last on the view's own clock: two drags of one knob are two
    // drags, never a double click (which sets the default), however fast the frames come.
    view.millisecondClock = [clockMs = std::make_shared<juce::int64> (0)]
    { return *clockMs += 1000; };
    NuvexTest::PeerInput input (rig.editor());
    const auto inEditor = [&] (juce::Point<float> p)
    { return rig.editor().getLocalPoint (&view, p); };
    input.click (inEditor (view.groupButtons[0].getCentre()), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    input.releaseModifierKeys();
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return view.shownGroup == 0 && ! view.useTargetColor; }));

    struct Drag
    {
        const char* name;
        float towardsGrid; // the drag's length towards the grid's middle, a knob side's share
        float expectedPosition; // where in its range the knob ends
    };
    // A knob side's 0.8 is more than the whole range's drag (250 / 1.9 pixels a 185-pixel knob).
    const Drag drags[] {
        { "towardsTheGrid", 0.8f, 1.0f },
        { "towardsTheCorner", -0.8f, 0.0f },
    };
    for (int k = 0; k < GridView::numNamedKnobs; ++k)
    {
        const auto& knob = view.knobs[(size_t) k];
        SCOPED_TRACE (GridView::knobNames[(size_t) k]);
        for (const auto& drag : drags)
        {
            SCOPED_TRACE (drag.name);
            // Start from the other end of the range.
            NuvexTest::setParameter (rig.processor(), knob.parameterID, knob.minimum + (1.0f - drag.expectedPosition) * (knob.maximum - knob.minimum));
            rig.pump (50);

            const auto centre = knob.bounds.getCentre();
            const auto inwards = (view.getLocalBounds().toFloat().getCentre() - centre);
            const auto end = centre + inwards / inwards.getDistanceFromOrigin() * drag.towardsGrid * knob.bounds.getWidth();
            input.drag (inEditor (centre), inEditor (end));
            const auto wanted = knob.minimum + drag.expectedPosition * (knob.maximum - knob.minimum);
            EXPECT_NEAR (NuvexTest::parameterValue (rig.processor(), knob.parameterID), wanted, 1.0e-3f);
            ASSERT_TRUE (rig.pumpUntil ([&]
                                        { return std::abs (knob.value - wanted) < 1.0e-3f; }));

            const auto frame = rig.viewFrame();
            ASSERT_TRUE (frame.isValid());
            NuvexTest::writeScreenshot (frame, juce::String ("GridViewKnobArcsInEditor_dragged_") + GridView::knobNames[(size_t) k] + "_" + drag.name);
            std::string seen, expected;
            for (int i = 0; i < probeCount; ++i)
            {
                seen += judge (lightnessNear (frame, probePoint (view, k, probeFraction (i))));
                expected += wantedAt (i, drag.expectedPosition);
            }
            EXPECT_TRUE (matches (seen, expected)) << "along the arc, from its empty end: seen " << seen << ", wanted " << expected;
        }
    }
}
