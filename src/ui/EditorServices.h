#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nuvex
{
/** What the editor's widgets ask of the editor that holds them. The editor implements it; widgets
    hold a pointer (null outside an editor) so they build and test without one. The layers above
    extend it with what they ask besides. Message thread only. */
class EditorServices
{
public:
    virtual ~EditorServices() = default;

    /** The open group context menu, or null when none is open. */
    virtual juce::Component* getOpenContextMenu() const = 0;

    /** Closes the open group context menu; does nothing when none is open. */
    virtual void dismissContextMenu() = 0;

    /** Whether the GLOBAL page is typing the value of the slider with this key. */
    virtual bool isTextEditorActive (const juce::String& key) const = 0;
};
} // namespace Nuvex
