#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class NanoVGVectorScopeComponent;
class NuvexTooltipWindow;

namespace Nuvex
{
/** What the editor's widgets and pages ask of the editor that holds them. The editor implements
    it; widgets hold a pointer (null outside an editor) so they build and test without one.
    Message thread only. */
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

    /** The editor's grid view, or null outside an editor. */
    virtual NanoVGVectorScopeComponent* getGridView() { return nullptr; }

    /** The editor's tooltip window, or null outside an editor. */
    virtual NuvexTooltipWindow* getTooltipWindow() { return nullptr; }

    /** The editor component itself (for coordinate conversions), or null outside an editor. */
    virtual juce::Component* getEditorComponent() { return nullptr; }

    /** Whether the user has turned manual solo on. */
    virtual bool isManualSolo() const { return false; }

    /** Opens the group context menu of group 0..3 at a point in the editor's coordinates. */
    virtual void showGroupContextMenuComponent (int /*group*/, juce::Point<int> /*pointInEditor*/) {}
};
} // namespace Nuvex
