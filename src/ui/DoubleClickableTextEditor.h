#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Nuvex
{
/** A value box lying over a slider. While it is read-only (its display state) or disabled it
    does not take the mouse, so presses reach the slider beneath. Message thread. */
class DoubleClickableTextEditor : public juce::TextEditor
{
public:
    DoubleClickableTextEditor();
    ~DoubleClickableTextEditor() override;

    /** For the owner's edit start; the box never calls it itself. */
    std::function<void()> onEditStart;
    /** The slider the box belongs to; receives a gesture that outlives the edit mode. Not owned. */
    juce::Component* linkedComponent = nullptr;

    /** Back to the display state: read-only, no caret, no keyboard focus. */
    void stopEditing();

    bool hitTest (int x, int y) override;
    void paintOverChildren (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    bool isInDisplayState() const { return isReadOnly() || ! isEnabled(); }
    /** Hands the event to the linked component; false when there is none. */
    bool forwardToLinked (const juce::MouseEvent& event, void (juce::Component::*handler) (const juce::MouseEvent&));

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoubleClickableTextEditor)
};
} // namespace Nuvex
