#pragma once

#include "editor/support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace NuvexTest
{
/** A window on the desktop holding one component and a text editor that can take the keyboard
    focus, for tests of who keeps or drops it. */
class FocusWindow
{
public:
    FocusWindow (juce::Component& content, juce::Component& textEditorParent, juce::Rectangle<int> textEditorArea)
        : shown (content)
    {
        textEditorParent.addAndMakeVisible (textEditor);
        textEditor.setBounds (textEditorArea);
        shown.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        shown.setVisible (true);
    }

    ~FocusWindow()
    {
        if (auto* parent = textEditor.getParentComponent())
            parent->removeChildComponent (&textEditor);
        shown.removeFromDesktop();
    }

    /** Gives the text editor the focus; false when the display would not give it. */
    bool focusTextEditor()
    {
        textEditor.grabKeyboardFocus();
        return pumpMessagesUntil ([this]
                                  { return textEditor.hasKeyboardFocus (false); },
                                  2000);
    }

    juce::TextEditor textEditor;

private:
    juce::Component& shown;
};
} // namespace NuvexTest
