/*
 * Provides a placement helper for shelf pages and the press handling shared by their base class.
 * The press handler reaches the open context menu only through the PageServices pointer, so menus
 * are dismissed only for pages made with an editor.
 */
#include "panels/BottomShelfContent.h"

#include "ui/UiScale.h"

namespace Nuvex
{
void setScaledBounds (float uiScale, juce::Component& component, float x, float y, float w, float h)
{
    const auto area = scaledBounds (uiScale, x, y, w, h);
    // getBounds then reports x and y of 0, so code that needs a control's position must read
    // getBoundsInParent or the transform.
    component.setBounds (area.withZeroOrigin());
    component.setTransform (juce::AffineTransform::translation ((float) area.getX(), (float) area.getY()));
}

void BottomShelfContent::handlePagePress (const juce::MouseEvent& e)
{
    // The open menu is closed unless this page is that menu or lies inside it, so presses within
    // the menu keep it open.
    if (editor != nullptr)
        if (auto* menu = editor->getOpenContextMenu())
            if (menu != this && ! menu->isParentOf (this))
                editor->dismissContextMenu();

    auto* pressed = getComponentAt (e.getEventRelativeTo (this).position);
    // Labels count as empty space, so clicking a caption still ends text entry; a press on any
    // other child returns early and leaves focus to that control.
    const bool emptySpot = pressed == nullptr || pressed == this || dynamic_cast<juce::Label*> (pressed) != nullptr;
    if (! emptySpot)
        return;

    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
}
} // namespace Nuvex
