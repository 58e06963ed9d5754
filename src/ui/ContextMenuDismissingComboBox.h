#pragma once

#include "ui/EditorServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nuvex
{
/** The program's combo box. A press first closes the editor's open group context menu unless the
    box sits inside that menu; the list opens as an asynchronous menu just under the box, 10
    design units to the right. With no editor it presses like a plain combo box. Message thread. */
class ContextMenuDismissingComboBox : public juce::ComboBox
{
public:
    ContextMenuDismissingComboBox();

    /** The editor holding the box; null outside one. Not owned. */
    EditorServices* editor = nullptr;

    void mouseDown (const juce::MouseEvent& event) override;
    void showPopup() override;

    /** Where the list opens for a box at this screen position and size, at its editor's scale. */
    static juce::Rectangle<int> popupTargetArea (float uiScale, juce::Rectangle<int> boxScreenBounds);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContextMenuDismissingComboBox)
};
} // namespace Nuvex
