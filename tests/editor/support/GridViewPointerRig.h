/*
 * A test fixture that builds an 800 x 800 square editor and drives its grid view by calling the
 * view's mouse handlers directly with synthesised events. SetUp replaces the view's clock and
 * hover-label scheduler with fields the test controls, places the four group nodes in both the
 * processor parameters and the view's own records, and then starts a parameter recorder. The
 * helpers turn node, blend, control-point and knob positions into screen points, so tests press,
 * drag, release and wheel at them. showGridPage switches tabs, re-places the nodes and clears the
 * recorder so only the test's own changes remain.
 */
#pragma once

#include "editor/support/EditorRig.h"
#include "editor/support/ParameterRecorder.h"
#include "editor/support/SyntheticMouse.h"
#include "gridview/GridViewMapping.h"
#include "panels/support/GroupPageRig.h"

#include <gtest/gtest.h>

namespace NuvexTest
{
/** A square editor at scale 1 whose grid view takes synthesised pointer events, with an
    injected clock, the hover label's delay caught instead of timed, the four nodes placed apart
    and a recorder of what a host sees. */
class GridViewPointerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig = std::make_unique<EditorRig> (EditorLayout::square, juce::Point<int> (800, 800));
        view = &rig->gridView();
        // Time moves only when a test changes clockMs.
        view->millisecondClock = [this]
        { return clockMs; };
        view->scheduleHoverLabel = [this] (int delayMs, std::function<void()> due)
        {
            // The delay and callback are kept; a test fires the label by calling pendingLabel
            // itself.
            scheduledDelayMs = delayMs;
            pendingLabel = std::move (due);
        };
        placeNodes();
        // Made after placeNodes, so the setup's parameter changes take place before the recorder
        // exists.
        recorder = std::make_unique<ParameterRecorder> (rig->processor());
    }

    void TearDown() override
    {
        // The recorder goes first because it was made from the rig's processor.
        recorder.reset();
        rig.reset();
    }

    /** Groups 1..4 enabled, left, bottom, right and top of the frame. */
    void placeNodes()
    {
        // Y grows downward in unit space: 0.8 is near the bottom and 0.2 near the top.
        const juce::Point<float> positions[] { { 0.2f, 0.5f }, { 0.5f, 0.8f }, { 0.8f, 0.5f }, { 0.5f, 0.2f } };
        for (int g = 0; g < 4; ++g)
        {
            const auto prefix = "group" + juce::String (g + 1);
            setParameter (rig->processor(), prefix + "Enabled", 1.0f);
            setParameter (rig->processor(), prefix + "PosX", positions[g].x);
            setParameter (rig->processor(), prefix + "PosY", positions[g].y);
            // The view's records are written directly as well as through the parameters.
            view->groups[(size_t) g].enabled = true;
            view->groups[(size_t) g].x = positions[g].x;
            view->groups[(size_t) g].y = positions[g].y;
        }
        view->showGroupNodes = true;
    }

    juce::Point<float> nodeAt (int node) const
    {
        const auto& record = view->groups[(size_t) node];
        // Maps the node's unit position into the view's frame.
        return GridView::framePoint (view->getFrame(), { record.x, record.y });
    }

    juce::Point<float> blendAt() const { return GridView::framePoint (view->getFrame(), GridView::blendDiamondUnitPoint (view->blendPoint)); }

    // The control point of the group the view has selected now.
    juce::Point<float> controlPointAt() const { return GridView::diamondToScreen (view->getFrame(), view->controlPoints[(size_t) view->selectedGroupIndex()]); }

    juce::Point<float> knobAt (int knob) const
    {
        const auto& slot = view->knobs[(size_t) knob];
        // A triangle's centroid is the mean of its three corners; a quadrilateral uses the mean of
        // its four, and any other shape the centre of its bounds.
        if (slot.hitShape == GridView::triangleHitShape)
            return (slot.hitTriangle[0] + slot.hitTriangle[1] + slot.hitTriangle[2]) / 3.0f;
        if (slot.hitShape == GridView::quadrilateralHitShape)
            return (slot.hitQuad[0] + slot.hitQuad[1] + slot.hitQuad[2] + slot.hitQuad[3]) / 4.0f;
        return slot.bounds.getCentre();
    }

    static juce::ModifierKeys left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
    static juce::ModifierKeys shiftLeft() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier); }
    static juce::ModifierKeys right() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

    void press (juce::Point<float> p, juce::ModifierKeys mods = left()) { view->mouseDown (pressEventAt (*view, p, mods)); }
    void drag (juce::Point<float> p, juce::ModifierKeys mods = left()) { view->mouseDrag (pressEventAt (*view, p, mods)); }
    // No buttons by default, as on a real mouse-up.
    void release (juce::Point<float> p, juce::ModifierKeys mods = {}) { view->mouseUp (pressEventAt (*view, p, mods)); }
    void move (juce::Point<float> p) { view->mouseMove (pressEventAt (*view, p, {})); }
    void click (juce::Point<float> p, juce::ModifierKeys mods = left())
    {
        press (p, mods);
        release (p);
    }

    void wheel (juce::Point<float> p, juce::ModifierKeys mods, float deltaY)
    {
        // Only the vertical delta is set; the other wheel details stay zero.
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        view->mouseWheelMove (pressEventAt (*view, p, mods), details);
    }

    /** Puts the GRID page on group tab g (0..3) or Morph (4) as a click on its tab would. */
    void showGridPage (int tab)
    {
        rig->editor().getTabManager().setCurrentTab (TabManager::gridTab);
        rig->shelf().gridContent.selectTab (tab);
        // Nodes are placed again after the tab switch and the recorder cleared, so the switch's
        // own changes are not recorded.
        placeNodes();
        recorder->clear();
    }

    float value (const juce::String& id) { return parameterValue (rig->processor(), id); }

    std::unique_ptr<EditorRig> rig;
    NanoVGVectorScopeComponent* view = nullptr;
    std::unique_ptr<ParameterRecorder> recorder;
    // Starts at 100000 ms rather than 0.
    juce::int64 clockMs = 100000;
    int scheduledDelayMs = 0;
    std::function<void()> pendingLabel;
};
} // namespace NuvexTest
