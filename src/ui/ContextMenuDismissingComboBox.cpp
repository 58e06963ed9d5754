/*
 * Gives a combo box two extra behaviours. A press first asks the editor to close any open group
 * context menu that does not contain the box. The item list then opens as an asynchronous popup
 * menu placed by popupTargetArea. The popup's callback releases the pressed state and applies any
 * chosen id with notification.
 */
#include "ui/ContextMenuDismissingComboBox.h"

#include "ui/UiScale.h"

namespace Nuvex
{
ContextMenuDismissingComboBox::ContextMenuDismissingComboBox() { setScrollWheelEnabled (true); }

void ContextMenuDismissingComboBox::mouseDown (const juce::MouseEvent& event)
{
    // The box itself and anything inside the menu are excluded, so a box within the menu does not
    // close its own container.
    if (editor != nullptr)
        if (auto* menu = editor->getOpenContextMenu())
            if (menu != this && ! menu->isParentOf (this))
                editor->dismissContextMenu();

    juce::ComboBox::mouseDown (event);
}

juce::Rectangle<int> ContextMenuDismissingComboBox::popupTargetArea (float uiScale, juce::Rectangle<int> boxScreenBounds)
{
    // Shifts right by 10 design units and up by one border thickness. At scale 2, a box at x 100
    // opens at x 120.
    return { boxScreenBounds.getX() + (int) (10.0f * uiScale), boxScreenBounds.getY() - borderThickness (uiScale), boxScreenBounds.getWidth(), boxScreenBounds.getHeight() };
}

void ContextMenuDismissingComboBox::showPopup()
{
    // JUCE opens no window for an empty menu and never calls back, which would leave the box
    // pressed for good: an empty list closes at once.
    if (getNumItems() == 0)
    {
        hidePopup();
        return;
    }

    // A copy of the root menu, so setting its look-and-feel leaves the box's own menu untouched.
    auto menu = *getRootMenu();
    menu.setLookAndFeel (&getLookAndFeel());

    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea (popupTargetArea (uiScaleOf (*this), getScreenBounds()))
                             .withMinimumWidth (getWidth())
                             .withItemThatMustBeVisible (getSelectedId());

    // The SafePointer turns null if the box is deleted before the menu answers. A result of 0
    // means the menu closed without a choice, so the selection stays.
    menu.showMenuAsync (options, [box = juce::Component::SafePointer<ContextMenuDismissingComboBox> (this)] (int result)
                        {
        if (box == nullptr)
            return;
        box->hidePopup();
        if (result != 0)
            box->setSelectedId (result, juce::sendNotification); });
}
} // namespace Nuvex
