// The grid view's pointer and wheel: what a press is aimed at, the drags and releases that
// follow, hover labels and wheel edits. Message thread only; every change is drawn by the next
// GL frame, asked for with requestFrame.

#include "gridview/NanoVGVectorScopeComponent.h"

#include "gridview/GridViewPointerMath.h"
#include "ui/ModulatedSliderGeometry.h"

namespace
{
// Returns null when the view has no parameter tree, so each wheel edit below is skipped instead of
// failing.
juce::RangedAudioParameter* findParameter (juce::AudioProcessorValueTreeState* parameters, const juce::String& id)
{
    return parameters != nullptr ? parameters->getParameter (id) : nullptr;
}

// One wheel step is one host action.
void writeAsGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    // Takes a normalised 0 to 1 value; the callers convert from degrees or from the parameter's
    // own range before calling.
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}
} // namespace

// When millisecondClock is set it replaces the hi-res counter, so double-click timing can run on
// another clock.
juce::int64 NanoVGVectorScopeComponent::nowMs() const
{
    return millisecondClock ? millisecondClock() : (juce::int64) juce::Time::getMillisecondCounterHiRes();
}

// Hit tests run in a fixed priority, and the first hit claims the press: the open menu, group
// buttons, view buttons, the blend point, the control point, group nodes, knobs, then the
// background. Each branch returns, so one press starts at most one drag.
void NanoVGVectorScopeComponent::mouseDown (const juce::MouseEvent& e)
{
    if (owner == nullptr)
        return;

    const auto p = e.position;
    const auto shift = e.mods.isShiftDown();
    const auto onGridTab = activeTab == TabManager::gridTab;

    // Clears what an earlier press may have left behind (a knob index, a shown or pending label)
    // before any hit test. draggedNode and blendDragging are cleared in mouseUp instead.
    draggedKnob = -1;
    controlPointDragging = false;
    labelVisible = false;
    labelPending = false;
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();

    // With the group menu open a press elsewhere only closes it.
    if (auto* menu = owner->getOpenContextMenu())
    {
        // A press on the menu itself, or inside it, does not close the menu and goes on to the
        // tests below.
        auto* hit = getComponentAt (e.getPosition());
        if (hit == nullptr || (hit != menu && ! menu->isParentOf (hit)))
        {
            owner->dismissContextMenu();
            return;
        }
    }

    if (groupButtonPanel.getWidth() > 0.0f)
    {
        // Group buttons act on the press. Index 4 always calls the morph callback, whether or not
        // shift is held. pressedGroupButton only lights the button until mouseUp clears it.
        const auto button = hitTestGroupButtons (p.x, p.y);
        if (button >= 0)
        {
            pressedGroupButton = button;
            if (button == 4)
            {
                if (onMorphButtonClicked)
                    onMorphButtonClicked();
            }
            else if (shift)
            {
                if (onGroupButtonShiftClicked)
                    onGroupButtonShiftClicked (button);
            }
            else if (onGroupButtonClicked)
            {
                onGroupButtonClicked (button);
            }
            requestFrame();
            return;
        }
    }

    if (viewButtonPanel.getWidth() > 0.0f)
    {
        const auto button = hitTestViewButtons (p.x, p.y);
        if (button >= 0)
        {
            // Acts on release over the same button.
            pressedViewButton = button;
            requestFrame();
            return;
        }
    }

    // blendDragging makes mouseDrag move the point. With shift held, shiftPressPending makes
    // mouseUp send a shift-ended callback. Without shift, which click callback runs depends on
    // whether the grid tab is active.
    if (hitTestBlendPoint (p))
    {
        blendDragging = true;
        if (onBlendPointPressed)
            onBlendPointPressed();
        if (shift)
        {
            shiftPressPending = true;
            if (onShiftPressStarted)
                onShiftPressStarted();
        }
        else if (onGridTab)
        {
            if (onBlendPointClickedInGrid)
                onBlendPointClickedInGrid();
        }
        else if (onBlendPointClicked)
        {
            onBlendPointClicked();
        }
        requestFrame();
        return;
    }

    // The press area is tested in diamond coordinates against the selected group's control point,
    // using controlPointSize and the view width.
    if (showControlPoint
        && GridView::controlPointPressContains (GridView::pointerToDiamond (getFrame(), p), controlPoints[(size_t) selectedGroupIndex()], controlPointSize, (float) getWidth()))
    {
        controlPointDragging = true;
        if (onControlPointDragStarted)
            onControlPointDragStarted();
        return;
    }

    if (showGroupNodes)
    {
        // Walks from the highest index down, so where nodes overlap the highest-numbered node
        // takes the press.
        for (int node = numGroups - 1; node >= 0; --node)
        {
            if (! hitTestGroupNode (node, p))
                continue;

            if (e.mods.isRightButtonDown())
            {
                // Never a drag; the menu opens at the pointer on the screen.
                if (onGroupNodeRightClicked)
                    onGroupNodeRightClicked (node, localPointToGlobal (e.getPosition()));
                return;
            }

            const auto now = nowMs();
            // A second press on the same node is a double click when isDoubleClick accepts its
            // time and distance. Resetting lastNodePress makes a third press start a new pair
            // instead of counting as another double click.
            if (GridView::isDoubleClick (lastNodePress, node, now, p, GridView::nodeDoubleClickPixels))
            {
                lastNodePress = {};
                if (onGridTab)
                {
                    if (onGroupNodeDoubleClickedInGrid)
                        onGroupNodeDoubleClickedInGrid (node);
                }
                else if (onGroupNodeDoubleClicked)
                {
                    onGroupNodeDoubleClicked (node);
                }
                return;
            }

            // Recorded before the shift branch, so a shift press still counts as the first half of
            // a double click.
            lastNodePress = { now, node, p };
            // Off the grid tab, shift only fires the shift-click callback and starts no drag. On
            // the grid tab it starts a drag like a plain press and also sets shiftPressPending.
            if (shift && ! onGridTab)
            {
                if (onGroupNodeShiftClicked)
                    onGroupNodeShiftClicked (node);
                return;
            }

            draggedNode = node;
            if (onGroupNodeDragStarted)
                onGroupNodeDragStarted (node);
            if (shift)
            {
                shiftPressPending = true;
                if (onShiftPressStarted)
                    onShiftPressStarted();
            }
            else if (onGridTab)
            {
                if (onGroupNodeSelectedInGrid)
                    onGroupNodeSelectedInGrid (node);
            }
            else if (onGroupNodeSelected)
            {
                onGroupNodeSelected (node);
            }
            requestFrame();
            return;
        }
    }

    // Knobs take no presses while useTargetColor is on.
    if (! useTargetColor)
    {
        const auto knobIndex = GridView::hitTestKnobs (knobs, p);
        if (knobIndex >= 0)
        {
            auto& knob = knobs[(size_t) knobIndex];
            const auto now = nowMs();
            // A double click writes the parameter's default as one gesture and converts it back
            // into the knob's range. For example, a default of 0.5 on a linear 0 to 10 range gives
            // knob.value 5.
            if (GridView::isDoubleClick (lastKnobPress, knobIndex, now, p, GridView::knobDoubleClickPixels))
            {
                lastKnobPress = {};
                if (knob.parameter != nullptr)
                {
                    const auto normalised = knob.parameter->getDefaultValue();
                    writeAsGesture (*knob.parameter, normalised);
                    knob.value = knob.parameter->convertFrom0to1 (normalised);
                    if (onKnobValueChanged)
                        onKnobValueChanged (knobIndex, knob.value);
                    requestFrame();
                }
                return;
            }

            lastKnobPress = { now, knobIndex, p };
            draggedKnob = knobIndex;
            knobPressPosition = p;
            // knobStartValue is the base that knobDragValue offsets from. The provider's value is
            // clamped into the knob's minimum and maximum, so 12 on a 0 to 10 knob starts the drag
            // at 10.
            knobStartValue = knobValueProvider ? juce::jlimit (knob.minimum, knob.maximum, knobValueProvider (knobIndex)) : knob.value;
            // This gesture ends in mouseUp, or in mouseDrag if useTargetColor turns on during the
            // drag.
            if (knob.parameter != nullptr)
                knob.parameter->beginChangeGesture();
            return;
        }
    }

    if (onBackgroundPressed)
        onBackgroundPressed();
}

// The flags set by mouseDown choose at most one drag, checked in this order. The pointer is
// converted to diamond coordinates once for all of them.
void NanoVGVectorScopeComponent::mouseDrag (const juce::MouseEvent& e)
{
    const auto diamond = GridView::pointerToDiamond (getFrame(), e.position);

    if (controlPointDragging)
    {
        // controlPoints keeps diamond coordinates, which hover and press tests read, while the
        // setter receives them converted by fromDiamond.
        controlPoints[(size_t) selectedGroupIndex()] = diamond;
        if (controlPointSetter)
            controlPointSetter (GridView::fromDiamond (diamond.x, diamond.y));
        requestFrame();
        return;
    }

    if (blendDragging)
    {
        blendPoint = GridView::fromDiamond (diamond.x, diamond.y);
        if (onBlendPointMoved)
            onBlendPointMoved (blendPoint.x, blendPoint.y);
        requestFrame();
        return;
    }

    if (juce::isPositiveAndBelow (draggedNode, numGroups))
    {
        const auto position = GridView::nodePositionFromDiamond (diamond, frameRotation);
        auto& node = groups[(size_t) draggedNode];
        node.x = position.x;
        node.y = position.y;
        if (onGroupNodeMoved)
            onGroupNodeMoved (draggedNode, position.x, position.y);
        requestFrame();
        return;
    }

    if (juce::isPositiveAndBelow (draggedKnob, numKnobs))
    {
        auto& knob = knobs[(size_t) draggedKnob];
        if (useTargetColor)
        {
            // Cancelled: the press's gesture still needs its end.
            if (knob.parameter != nullptr)
                knob.parameter->endChangeGesture();
            draggedKnob = -1;
            return;
        }

        const auto value = GridView::knobDragValue (knob, knobPressPosition, knobStartValue, e.position);
        // A move that leaves the value unchanged sends nothing to the host and asks for no frame.
        if (value == knob.value)
            return;
        knob.value = value;
        if (knob.parameter != nullptr)
            knob.parameter->setValueNotifyingHost (knob.parameter->convertTo0to1 (value));
        requestFrame();
        if (onKnobValueChanged)
            onKnobValueChanged (draggedKnob, value);
    }
}

// Button releases return early. Otherwise every drag that may be active is ended and its callback
// sent, then all drag state is cleared.
void NanoVGVectorScopeComponent::mouseUp (const juce::MouseEvent& e)
{
    if (pressedGroupButton >= 0)
    {
        pressedGroupButton = -1;
        requestFrame();
        return;
    }

    if (pressedViewButton >= 0)
    {
        const auto button = pressedViewButton;
        pressedViewButton = -1;
        // Releasing away from the pressed button cancels it: the button is unlit and nothing is
        // toggled.
        if (hitTestViewButtons (e.position.x, e.position.y) == button)
            releaseViewButton (button);
        requestFrame();
        return;
    }

    if (controlPointDragging && onControlPointDragEnded)
        onControlPointDragEnded();
    if (blendDragging)
    {
        blendDragging = false;
        if (onBlendPointReleased)
            onBlendPointReleased();
    }
    if (juce::isPositiveAndBelow (draggedNode, numGroups) && onGroupNodeDragEnded)
        onGroupNodeDragEnded (draggedNode);
    if (juce::isPositiveAndBelow (draggedKnob, numKnobs))
        if (auto* parameter = knobs[(size_t) draggedKnob].parameter)
            parameter->endChangeGesture();
    if (shiftPressPending)
    {
        shiftPressPending = false;
        if (activeTab == TabManager::gridTab)
        {
            if (onShiftPressEndedInGrid)
                onShiftPressEndedInGrid();
        }
        else if (onShiftPressEnded)
        {
            onShiftPressEnded();
        }
    }

    // The next timer tick leaves the released knob's value alone once.
    knobJustReleased = draggedKnob;
    // Cleared only after knobJustReleased has copied it, so a release that ends no knob drag hands
    // on -1.
    draggedKnob = -1;
    controlPointDragging = false;
    draggedNode = -1;
}

// Called from mouseUp only when the release lands on the button that was pressed.
void NanoVGVectorScopeComponent::releaseViewButton (int button)
{
    switch (button)
    {
        case 0:
        case 1:
        {
            // Clicking the shown scope hides it; the other one shows instead.
            const auto newMode = scopeMode == button ? 2 : button;
            // The new mode is written to both scopeDisplayMode() and scopeMode.
            scopeDisplayMode() = newMode;
            scopeMode = newMode;
            if (onScopeModeChanged)
                onScopeModeChanged (newMode);
            break;
        }
        case 2:
            showContours = ! showContours;
            // The reactive levels are wanted only while contours show.
            reactiveLevelsWanted = showContours;
            break;
        case 3:
            showPoints = ! showPoints;
            break;
        case 4:
            // Without a listener, the shelf state stays as it is.
            if (onShelfToggled)
            {
                shelfOn = ! shelfOn;
                onShelfToggled (shelfOn);
            }
            break;
        default:
            break;
    }
}

// Finds the hover target for labels; the first hit in this order wins, and the order differs from
// mouseDown's. Knobs without a parameter never get a label. Returns the hover kind and the item's
// index, which is 0 for single items and -1 for none.
std::pair<int, int> NanoVGVectorScopeComponent::hoveredItemAt (juce::Point<float> p) const
{
    const auto groupButton = hitTestGroupButtons (p.x, p.y);
    if (groupButton >= 0)
        return { GridView::groupButtonHover, groupButton };

    const auto viewButton = hitTestViewButtons (p.x, p.y);
    if (viewButton >= 0)
        return { GridView::viewButtonHover, viewButton };

    for (int k = 0; k < numKnobs; ++k)
        if (knobs[(size_t) k].parameter != nullptr && GridView::knobContains (knobs[(size_t) k], p))
            return { GridView::knobHover, k };

    const auto frame = getFrame();
    // The control point counts as hovered within 20 px of its screen position, scaled by
    // viewScale: 30 px at viewScale 1.5.
    if (showControlPoint && frameValid
        && GridView::diamondToScreen (frame, controlPoints[(size_t) selectedGroupIndex()]).getDistanceFrom (p) <= 20.0f * viewScale)
        return { GridView::controlPointHover, 0 };

    if (showGroupNodes)
        for (int node = numGroups - 1; node >= 0; --node)
            if (hitTestGroupNode (node, p))
                return { GridView::groupNodeHover, node };

    if (hitTestBlendPoint (p))
        return { GridView::blendPointHover, 0 };

    return { GridView::noHover, -1 };
}

// A label appears only after hoverLabelDelayMs on the same target. A change of target hides the
// label and schedules a check. Moving within one target only carries a visible label along with
// the pointer.
void NanoVGVectorScopeComponent::mouseMove (const juce::MouseEvent& e)
{
    // Stored even with tooltips off, because showHoverLabelIfDue anchors the label at it.
    lastPointerPosition = e.position;
    if (! tooltipsEnabled)
        return;

    const auto [kind, index] = hoveredItemAt (e.position);
    if (kind != hoverKind || index != hoverIndex)
    {
        labelPending = false;
        labelVisible = false;
        hoverKind = kind;
        hoverIndex = index;
        if (kind != GridView::noHover)
        {
            labelPending = true;
            // The SafePointer skips the check if the view is deleted before the delay ends. kind
            // and index are captured so a stale check can be recognised.
            auto due = [view = juce::Component::SafePointer<NanoVGVectorScopeComponent> (this), kind = kind, index = index]
            {
                if (view != nullptr)
                    view->showHoverLabelIfDue (kind, index);
            };
            // When scheduleHoverLabel is set, it takes over scheduling from juce's
            // Timer::callAfterDelay.
            if (scheduleHoverLabel)
                scheduleHoverLabel (GridView::hoverLabelDelayMs, std::move (due));
            else
                juce::Timer::callAfterDelay (GridView::hoverLabelDelayMs, std::move (due));
        }
        requestFrame();
    }
    else if (labelVisible)
    {
        labelAnchor = e.position + juce::Point<float> (GridView::hoverLabelOffset, 0.0f);
        requestFrame();
    }
}

// Does nothing if tooltips were turned off, if a press, exit or new target cleared labelPending,
// or if the pointer has since moved to another target.
void NanoVGVectorScopeComponent::showHoverLabelIfDue (int kind, int index)
{
    if (! tooltipsEnabled || ! labelPending || kind != hoverKind || index != hoverIndex)
        return;
    labelVisible = true;
    labelText = getTooltipText (kind, index);
    labelAnchor = lastPointerPosition + juce::Point<float> (GridView::hoverLabelOffset, 0.0f);
    labelPending = false;
    requestFrame();
}

void NanoVGVectorScopeComponent::mouseExit (const juce::MouseEvent&)
{
    labelVisible = false;
    labelPending = false;
    hoverKind = GridView::noHover;
    hoverIndex = -1;
    labelText.clear();
    requestFrame();
}

// Acts only with ctrl or shift held. Over a group node, ctrl steps the group's hue and shift its
// radius. Over the blend point, either key steps the global hue. Each step is written as one host
// gesture.
void NanoVGVectorScopeComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Never handed to the parent: the shelf must not scroll under the view.
    const auto ctrl = e.mods.isCtrlDown();
    if (owner == nullptr || ! (ctrl || e.mods.isShiftDown()))
        return;

    const auto delta = Nuvex::ModulatedSliderGeometry::wheelDelta (wheel);
    // The comparison is negated so that a NaN delta is rejected along with deltas below the
    // threshold.
    if (! (std::abs (delta) >= GridView::wheelDeltaThreshold))
        return;

    if (showGroupNodes)
    {
        for (int node = 0; node < numGroups; ++node)
        {
            if (! hitTestGroupNode (node, e.position))
                continue;

            // Parameter ids count groups from one: node 0 uses "group1Hue" and "group1_radius".
            const auto prefix = "group" + juce::String (node + 1);
            if (ctrl)
            {
                // The stored normalised value is clamped, converted to degrees, stepped by
                // wheelHue, then divided by 360 and written back as a normalised value.
                if (auto* groupHue = findParameter (parameters, prefix + "Hue"))
                    writeAsGesture (*groupHue, GridView::wheelHue (groupHue->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, groupHue->getValue())), delta) / 360.0f);
            }
            else if (auto* radius = findParameter (parameters, prefix + "_radius"))
            {
                writeAsGesture (*radius, GridView::wheelRadius (radius->getValue(), delta));
            }
            // The wheel event ends here even when the node's parameter is missing, so the blend
            // point below is not tried.
            return;
        }
    }

    if (hitTestBlendPoint (e.position))
    {
        if (auto* globalHue = findParameter (parameters, "globalHue"))
        {
            const auto& range = globalHue->getNormalisableRange();
            // Unlike the group hue, the global hue is also snapped to a legal value of its range
            // before the step.
            const auto degrees = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, globalHue->getValue())));
            writeAsGesture (*globalHue, GridView::wheelHue (degrees, delta) / 360.0f);
        }
    }
}
