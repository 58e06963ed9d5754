#pragma once

#include "panels/PageServices.h"

namespace Nuvex
{
/** Places a component from a rectangle in design units at the scale: each edge is rounded on
    its own, the bounds start at the parent's origin and a translation carries the position. A
    hit test in the parent uses `getBoundsInParent`, which counts the translation. */
void setScaledBounds (float uiScale, juce::Component& component, float x, float y, float w, float h);

/** Base of the pages the bottom shelf shows one at a time. Holds the editor's services (null
    outside an editor); pages that need more of the editor take it in their own constructors.
    Message thread only. */
class BottomShelfContent : public juce::Component
{
public:
    explicit BottomShelfContent (PageServices* editorServices)
        : editor (editorServices) {}

    PageServices* getEditorServices() const { return editor; }

protected:
    /** The press behaviour most pages share: an open group context menu closes, and a press on
        the page itself, on nothing or on a label takes the keyboard focus away from whatever
        holds it, so a value being typed is left by clicking beside it. */
    void handlePagePress (const juce::MouseEvent& e);

    PageServices* const editor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BottomShelfContent)
};
} // namespace Nuvex
