#include "editor/NuvexAudioProcessorEditor.h"

#include "editor/GroupContextMenuComponent.h"
#include "editor/GroupContextMenuGeometry.h"
#include "ui/UiScale.h"

// The editor's group context menu: opening, closing and placing the one open menu.

NuvexAudioProcessorEditor::GroupContextMenuComponent::GroupContextMenuComponent (int group, NuvexAudioProcessorEditor& editor)
    : Nuvex::GroupContextMenuPanel (group, editor.getProcessor(), [safeEditor = juce::Component::SafePointer<NuvexAudioProcessorEditor> (&editor)]() -> Nuvex::GridContent*
                                    {
                                        if (auto* owner = safeEditor.getComponent())
                                            return &owner->getBottomShelf().gridContent;
                                        return nullptr; })
{
}

void NuvexAudioProcessorEditor::showGroupContextMenuComponent (int group, juce::Point<int> position)
{
    dismissContextMenu();

    auto menu = std::make_shared<GroupContextMenuComponent> (group, *this);
    openContextMenu = menu;
    menu->onDismiss = [this]
    { dismissContextMenu(); };
    gridView.addAndMakeVisible (*menu);

    const auto scale = uiScale;
    menu->setScale (scale);
    const auto corner = Nuvex::ContextMenu::placePanel (position, getWidth(), getHeight(), scale);
    menu->relativeX = getWidth() > 0 ? corner.x / (float) getWidth() : 0.0f;
    menu->relativeY = getHeight() > 0 ? corner.y / (float) getHeight() : 0.0f;
    const auto size = Nuvex::ContextMenu::panelSize (scale);
    Nuvex::setBoundsAsTranslation (*menu, { corner.x, corner.y, size.x, size.y });
    menu->toFront (false);

    // Return closes the menu, so keys must reach the editor: a press elsewhere may have left no
    // component holding them, and then they go to the window, which in a host is not this editor.
    // A text field inside the editor keeps them.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || ! (focused == this || isParentOf (focused)))
        grabKeyboardFocus();
}

void NuvexAudioProcessorEditor::dismissContextMenu()
{
    if (openContextMenu == nullptr)
        return;

    auto& tabs = *bottomShelf.gridContent.tabBar;
    tabs.contextMenuTabIndex = -1;
    for (int i = 0; i < tabs.tabs.size(); ++i)
    {
        auto* tab = tabs.tabs[i];
        tab->repaint();
        const auto divider = i < tabs.tabs.size() - 1;
        if (tab->showRightDivider != divider)
        {
            tab->showRightDivider = divider;
            tab->repaint();
        }
    }
    tabs.repaint();

    // Everything that touches the processor happens now; the posted message only frees memory,
    // so a host that deletes editor and processor before it runs loses nothing.
    auto menu = std::move (openContextMenu);
    menu->detach();
    gridView.removeChildComponent (menu.get());
    gridView.repaint (menu->getBoundsInParent());
    juce::MessageManager::callAsync ([menu] {});
}

juce::Component* NuvexAudioProcessorEditor::getOpenContextMenu() const
{
    return openContextMenu.get();
}

void NuvexAudioProcessorEditor::layoutOpenContextMenu()
{
    if (openContextMenu == nullptr)
        return;

    const auto scale = uiScale;
    openContextMenu->setScale (scale);
    const auto corner = Nuvex::ContextMenu::placeByFractions ({ openContextMenu->relativeX, openContextMenu->relativeY }, getWidth(), getHeight(), scale);
    const auto size = Nuvex::ContextMenu::panelSize (scale);
    Nuvex::setBoundsAsTranslation (*openContextMenu, { corner.x, corner.y, size.x, size.y });
}
