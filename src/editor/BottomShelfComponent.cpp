#include "editor/BottomShelfComponent.h"

#include "ui/TabManager.h"

namespace Nuvex
{
BottomShelfComponent::BottomShelfComponent (PageServices* editorServices, NuvexAudioProcessor& processor)
    : presetsContent (editorServices, processor), globalContent (editorServices, processor), gridContent (editorServices, processor), modulationContent (editorServices, processor), editor (editorServices)
{
    addChildComponent (presetsContent);
    addChildComponent (globalContent);
    addChildComponent (gridContent);
    addChildComponent (modulationContent);
}

void BottomShelfComponent::showContent (int tabId)
{
    juce::Component* page = &gridContent;
    if (tabId == TabManager::globalTab)
        page = &globalContent;
    else if (tabId == TabManager::modTab)
        page = &modulationContent;
    else if (tabId == TabManager::presetsTab)
        page = &presetsContent;

    // The page already shown stays visible: hiding it would take the keyboard from a field being
    // typed in, and every layout of the editor (a resize, the nudge after the GL context) comes here.
    for (auto* other : { (juce::Component*) &presetsContent, (juce::Component*) &globalContent, (juce::Component*) &gridContent, (juce::Component*) &modulationContent })
        if (other != page)
            other->setVisible (false);

    page->setVisible (true);
    page->resized();
    page->sendLookAndFeelChange();
}

void BottomShelfComponent::resized()
{
    for (auto* page : { (juce::Component*) &presetsContent, (juce::Component*) &globalContent, (juce::Component*) &gridContent, (juce::Component*) &modulationContent })
        page->setBounds (getLocalBounds());
}

void BottomShelfComponent::mouseDown (const juce::MouseEvent& e)
{
    // The group context menu lives in the grid view, never on the shelf: this press is outside it.
    if (editor != nullptr && editor->getOpenContextMenu() != nullptr)
        editor->dismissContextMenu();

    if (globalContent.isVisible() && globalContent.isOverControl (e.getEventRelativeTo (this).getPosition()))
        return;

    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
}
} // namespace Nuvex
