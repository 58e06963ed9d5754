#include "editor/support/EditorRig.h"
#include "gridview/GridViewHitTests.h"
#include "gridview/GridViewPlacements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// What a new user sees of the grid view's controls in the real editor, read back from its GL
// frames in every layout: the view buttons' sockets and icons, lit and unlit, where the hit tests
// find the buttons, and the names of the knobs and group buttons beside them.

namespace
{
struct Layout
{
    const char* name;
    int mode;
    juce::Point<int> size;
};

// The default sizes, and a square one larger than the backgrounds' own pixels.
const Layout layouts[] {
    { "square", EditorLayout::square, { 800, 800 } },
    { "tall", EditorLayout::tall, { 500, 900 } },
    { "wide", EditorLayout::wide, { 1600, 800 } },
    { "squareLarge", EditorLayout::square, { 1000, 1000 } },
};

float brightnessAt (const juce::Image& frame, juce::Point<int> p)
{
    return NuvexTest::brightnessOf (NuvexTest::pixelAt (frame, p.x, p.y));
}

/** Every pixel of a disc around a centre. */
void forEachPixelIn (juce::Point<float> centre, float radius, const std::function<void (juce::Point<int>)>& visit)
{
    const auto area = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre).getSmallestIntegerContainer();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (centre.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f }) <= radius)
                visit ({ x, y });
}

/** Pixels picked by a test, and where their middle lies. */
struct Cluster
{
    int count = 0;
    juce::Point<float> sum;
    juce::Point<float> centroid() const { return count > 0 ? sum / (float) count : juce::Point<float>(); }
    void add (juce::Point<int> p)
    {
        ++count;
        sum += p.toFloat() + juce::Point<float> (0.5f, 0.5f);
    }
};

/** The mean brightness of the backdrop between the view panel and the grid frame, at scale s. */
float backdropBeside (const juce::Image& frame, float s)
{
    float sum = 0.0f;
    int count = 0;
    forEachPixelIn (juce::Point<float> (598.0f, 238.0f) * s, 6.0f * s, [&] (juce::Point<int> p)
                    {
                        sum += brightnessAt (frame, p);
                        ++count; });
    return sum / (float) juce::jmax (1, count);
}

/** Pixels of a lit button's face inside its rim: bright and clearly coloured. */
int litFacePixels (const juce::Image& frame, juce::Point<float> centre, float radius)
{
    int count = 0;
    forEachPixelIn (centre, radius * 0.78f, [&] (juce::Point<int> p)
                    {
                        const auto pixel = NuvexTest::pixelAt (frame, p.x, p.y);
                        count += NuvexTest::brightnessOf (pixel) > 0.45f && pixel.getSaturation() > 0.4f ? 1 : 0; });
    return count;
}

/** Light, nearly grey pixels: the names' colour, not the saturated live drawing. */
bool isNamePixel (juce::Colour pixel)
{
    return NuvexTest::brightnessOf (pixel) > 0.4f && pixel.getSaturation() < 0.4f;
}

/** Runs a check in the real editor of each layout, once its view is laid out and drawing. */
void inEveryLayout (const std::function<void (NuvexTest::EditorRig&, const juce::String&)>& check)
{
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.name);
        NuvexTest::EditorRig rig (layout.mode, layout.size);
        ASSERT_TRUE (rig.pumpUntil ([&rig]
                                    { return rig.gridView().frameValid && rig.gridView().viewButtonPanel.getWidth() > 0.0f && rig.viewFrame (1000).isValid(); },
                                    20000));
        check (rig, juce::String ("GridViewArtInEditor_") + layout.name);
    }
}

/** An icon's pixels lie around the middle of the view button the hit test finds there. */
void expectIconOnButton (NanoVGVectorScopeComponent& view, const Cluster& icon, int button)
{
    const auto s = view.viewScale;
    const auto at = icon.centroid();
    EXPECT_GT (icon.count, (int) (12.0f * s * s)) << "no icon";
    EXPECT_EQ (view.hitTestViewButtons (at.x, at.y), button);
    EXPECT_LT (at.getDistanceFrom (view.viewButtons[(size_t) button].getCentre()), 0.3f * GridView::panelButtonRadius * s);
}
} // namespace

TEST (GridViewArtInEditor, ViewButtonsShowTheirIconsWhereTheyAreHitLitOrNot)
{
    inEveryLayout ([] (NuvexTest::EditorRig& rig, const juce::String& pictureName)
                   {
        auto& view = rig.gridView();
        const auto s = view.viewScale;
        const auto& buttons = view.viewButtons;
        const float radius = GridView::panelButtonRadius * s;

        // All five off: the backdrop's sockets show.
        view.scopeMode = 2;
        view.showContours = false;
        view.showPoints = false;
        view.shelfOn = false;
        const auto unlit = rig.viewFrame();
        ASSERT_TRUE (unlit.isValid());
        NuvexTest::writeScreenshot (unlit, pictureName + "_unlit");
        const float backdrop = backdropBeside (unlit, s);

        for (int i = 0; i < GridView::numPanelButtons; ++i)
        {
            SCOPED_TRACE ("view button " + juce::String (i));
            const auto centre = buttons[(size_t) i].getCentre();

            // A socket, not the backdrop: its rim stands out all round.
            int rimLit = 0;
            constexpr int angles = 24;
            for (int step = 0; step < angles; ++step)
            {
                const auto angle = juce::MathConstants<float>::twoPi * (float) step / (float) angles;
                float brightest = 0.0f;
                for (float r = 0.8f * radius; r <= 1.05f * radius; r += 0.25f)
                    brightest = juce::jmax (brightest, brightnessAt (unlit, centre.getPointOnCircumference (r, angle).toInt()));
                rimLit += brightest > backdrop + 0.12f ? 1 : 0;
            }
            EXPECT_GT (rimLit, angles * 5 / 6) << "no socket rim around the unlit button";

            // Its icon: light strokes inside the rim, centred on the button the hit test finds;
            // no lit face around it.
            Cluster icon;
            int count = 0;
            forEachPixelIn (centre, radius * 0.78f, [&] (juce::Point<int> p)
                            {
                                ++count;
                                if (brightnessAt (unlit, p) > backdrop + 0.3f)
                                    icon.add (p); });
            EXPECT_LT (litFacePixels (unlit, centre, radius), count / 10) << "the unlit button looks lit";
            expectIconOnButton (view, icon, i);
        }

        // All five on (the two scopes one after the other): the lit picture's dark icon on a
        // bright face, in the same place.
        for (const int scope : { 0, 1 })
        {
            view.scopeMode = scope;
            view.showContours = true;
            view.showPoints = true;
            view.shelfOn = true;
            const auto lit = rig.viewFrame();
            ASSERT_TRUE (lit.isValid());
            NuvexTest::writeScreenshot (lit, pictureName + "_lit" + juce::String (scope));
            for (int i = 0; i < GridView::numPanelButtons; ++i)
            {
                if ((i == 0 && scope != 0) || (i == 1 && scope != 1))
                    continue;
                SCOPED_TRACE ("lit view button " + juce::String (i));
                const auto centre = buttons[(size_t) i].getCentre();
                float face = 0.0f;
                int count = 0;
                forEachPixelIn (centre, radius * 0.78f, [&] (juce::Point<int> p)
                                {
                                    face = juce::jmax (face, brightnessAt (lit, p));
                                    ++count; });
                Cluster icon;
                forEachPixelIn (centre, radius * 0.78f, [&] (juce::Point<int> p)
                                {
                                    if (brightnessAt (lit, p) < face - 0.35f)
                                        icon.add (p); });
                EXPECT_GT (litFacePixels (lit, centre, radius), count * 2 / 5) << "the button's face is not lit";
                expectIconOnButton (view, icon, i);
            }
        } });
}

TEST (GridViewArtInEditor, KnobsAndGroupButtonsCarryTheirNamesBesideThem)
{
    inEveryLayout ([] (NuvexTest::EditorRig& rig, const juce::String& pictureName)
                   {
        auto& view = rig.gridView();
        const auto s = view.viewScale;
        const auto frame = rig.viewFrame();
        ASSERT_TRUE (frame.isValid());
        rig.screenshot (pictureName + "_window");

        const auto viewSide = 800.0f * s;
        const auto& groupButtons = view.groupButtons;
        const float radius = GridView::panelButtonRadius * s;
        // Names lie outside the grid frame, the knobs' arcs and the buttons; the live drawing
        // in those places may be light and grey too.
        const auto onBackdrop = [&] (juce::Point<int> p)
        {
            const auto c = p.toFloat() + juce::Point<float> (0.5f, 0.5f);
            if (std::abs (c.x - 400.0f * s) + std::abs (c.y - 400.0f * s) < 336.0f * s)
                return false;
            for (int k = 0; k < GridView::numNamedKnobs; ++k)
                if (c.getDistanceFrom (view.knobs[(size_t) k].bounds.getCentre()) < 0.45f * view.knobs[(size_t) k].bounds.getWidth())
                    return false;
            for (const auto& button : groupButtons)
                if (c.getDistanceFrom (button.getCentre()) < radius + 3.0f * s)
                    return false;
            return c.y < viewSide;
        };
        const auto namePixelsIn = [&] (juce::Rectangle<float> area)
        {
            Cluster name;
            const auto pixels = area.getSmallestIntegerContainer().getIntersection (frame.getBounds());
            for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
                for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                    if (onBackdrop ({ x, y }) && isNamePixel (frame.getPixelAt (x, y)))
                        name.add ({ x, y });
            return name;
        };

        // Each drawn knob's name: centred over or under it, past its arc, at the view's edge.
        for (int k = 0; k < GridView::numNamedKnobs; ++k)
        {
            SCOPED_TRACE (GridView::knobNames[(size_t) k]);
            const auto knob = view.knobs[(size_t) k].bounds;
            const bool top = knob.getCentreY() < viewSide / 2.0f;
            const auto area = top ? juce::Rectangle<float> (knob.getX(), 0.0f, knob.getWidth(), knob.getY() + 0.2f * knob.getHeight())
                                  : juce::Rectangle<float> (knob.getX(), knob.getBottom() - 0.2f * knob.getHeight(), knob.getWidth(), viewSide - knob.getBottom() + 0.2f * knob.getHeight());
            const auto name = namePixelsIn (area);
            EXPECT_GT (name.count, (int) (40.0f * s * s)) << "no name at the knob";
            EXPECT_NEAR (name.centroid().x, knob.getCentreX(), 8.0f * s) << "the name is not centred on its knob";
            if (top)
            {
                EXPECT_LT (name.centroid().y, knob.getY() + 0.1f * knob.getHeight());
            }
            else
            {
                EXPECT_GT (name.centroid().y, knob.getBottom() - 0.1f * knob.getHeight());
            }
        }

        // Each group button's short name: just beside it, on the grid's side of the panel, and
        // nearer to it than to any other button.
        for (int i = 0; i < GridView::numPanelButtons; ++i)
        {
            SCOPED_TRACE (juce::String ("group button ") + GridView::groupButtonNames[(size_t) i]);
            const auto centre = groupButtons[(size_t) i].getCentre();
            const auto name = namePixelsIn (juce::Rectangle<float> (2.0f * (radius + 30.0f * s), 2.0f * (radius + 30.0f * s)).withCentre (centre));
            ASSERT_GT (name.count, (int) (8.0f * s * s)) << "no name beside the button";
            const auto at = name.centroid();
            EXPECT_GT (at.getDistanceFrom (centre), radius);
            EXPECT_LT (at.getDistanceFrom (centre), radius + 30.0f * s);
            EXPECT_GT (at.x + at.y, centre.x + centre.y) << "the name is not on the grid's side";
            for (int other = 0; other < GridView::numPanelButtons; ++other)
            {
                if (other == i)
                    continue;
                EXPECT_LT (at.getDistanceFrom (centre), at.getDistanceFrom (groupButtons[(size_t) other].getCentre()));
            }
        } });
}
