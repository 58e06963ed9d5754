/*
 * A text box lying over a slider. In its display state (read-only or disabled) it lets mouse
 * gestures fall through to the slider; otherwise it acts as an ordinary text editor. hitTest
 * refuses the mouse in the display state. The mouse handlers cover a gesture that began while the
 * box was editable and goes on after it turned back: they forward it to linkedComponent, or handle
 * it themselves when no link is set. stopEditing restores the display state, and paintOverChildren
 * draws a padded selection block only while editing.
 */
#include "ui/DoubleClickableTextEditor.h"

namespace Nuvex
{
DoubleClickableTextEditor::DoubleClickableTextEditor()
    : juce::TextEditor ({}, 0)
{
    // Starts in the same display state that stopEditing restores; the password character of 0
    // shows the text plainly.
    setReadOnly (true);
    setCaretVisible (false);
    setMouseCursor (juce::MouseCursor::NormalCursor);
    // The box takes clicks on itself but not on its children.
    setInterceptsMouseClicks (true, false);
}

DoubleClickableTextEditor::~DoubleClickableTextEditor() { onEditStart = nullptr; }

void DoubleClickableTextEditor::stopEditing()
{
    setReadOnly (true);
    if (isCaretVisible())
        setCaretVisible (false);
    setWantsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::NormalCursor);
    setInterceptsMouseClicks (true, false);
}

bool DoubleClickableTextEditor::hitTest (int x, int y)
{
    if (isInDisplayState())
        return false;
    return juce::TextEditor::hitTest (x, y);
}

void DoubleClickableTextEditor::paintOverChildren (juce::Graphics& g)
{
    if (! isInDisplayState())
    {
        // The selection, padded a little so it reads as a block around the digits.
        const auto highlighted = getHighlightedRegion();
        if (! highlighted.isEmpty())
        {
            // Padding scales with the width. A 180-pixel box pads 2 pixels on each side
            // horizontally and 4 above and below.
            const float pad = (float) getWidth() / 90.0f;
            g.setColour (juce::Colour (0x33ffffff));
            for (const auto& area : getTextBounds (highlighted))
                g.fillRect (juce::Rectangle<float> ((float) area.getX() - pad, (float) area.getY() - 2.0f * pad, juce::jmax ((float) area.getWidth() + 2.0f * pad, 0.0f), juce::jmax ((float) area.getHeight() + 4.0f * pad, 0.0f)));
        }
    }
    // Runs after the selection fill, so the base class drawing lies on top of it.
    juce::TextEditor::paintOverChildren (g);
}

bool DoubleClickableTextEditor::forwardToLinked (const juce::MouseEvent& event,
                                                 void (juce::Component::*handler) (const juce::MouseEvent&))
{
    // Returning false makes the caller fall back to the text editor's own handling.
    if (linkedComponent == nullptr)
        return false;
    (linkedComponent->*handler) (event.getEventRelativeTo (linkedComponent));
    return true;
}

// In the display state the hit test keeps the mouse away; these only matter when the box turns
// read-only or disabled in the middle of a gesture: the rest of it goes to the slider.
void DoubleClickableTextEditor::mouseEnter (const juce::MouseEvent& event)
{
    if (isInDisplayState())
        forwardToLinked (event, &juce::Component::mouseEnter);
}

void DoubleClickableTextEditor::mouseExit (const juce::MouseEvent& event)
{
    if (isInDisplayState())
        forwardToLinked (event, &juce::Component::mouseExit);
}

void DoubleClickableTextEditor::mouseDown (const juce::MouseEvent& event)
{
    // Forwards only in the display state, and only when a link exists; otherwise the text editor
    // handles the press.
    if (! isInDisplayState() || ! forwardToLinked (event, &juce::Component::mouseDown))
        juce::TextEditor::mouseDown (event);
}

void DoubleClickableTextEditor::mouseDrag (const juce::MouseEvent& event)
{
    if (! isInDisplayState() || ! forwardToLinked (event, &juce::Component::mouseDrag))
        juce::TextEditor::mouseDrag (event);
}

void DoubleClickableTextEditor::mouseUp (const juce::MouseEvent& event)
{
    if (! isInDisplayState() || ! forwardToLinked (event, &juce::Component::mouseUp))
        juce::TextEditor::mouseUp (event);
}
} // namespace Nuvex
