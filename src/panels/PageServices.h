#pragma once

#include "ui/EditorServices.h"

class NanoVGVectorScopeComponent;
class NuvexTooltipWindow;

namespace Nuvex
{
/** What the bottom shelf's pages ask of the editor that holds them, beyond what every widget
    asks. The editor implements it; pages hold a pointer (null outside an editor) so they build and
    test without one. Message thread only. */
class PageServices : public EditorServices
{
public:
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

    /** The group 0..3 whose page the GRID page shows, or -1 when it shows none (Morph, or the GRID
        page hidden). */
    virtual int getGroupShownOnGridPage() const { return -1; }
};
} // namespace Nuvex
