#include "editor/NuvexAudioProcessorEditor.h"

// The editor's group context menu: opening, closing and placing the one open menu.

void NuvexAudioProcessorEditor::showGroupContextMenuComponent (int, juce::Point<int>)
{
}

void NuvexAudioProcessorEditor::dismissContextMenu()
{
}

juce::Component* NuvexAudioProcessorEditor::getOpenContextMenu() const
{
    return nullptr;
}

void NuvexAudioProcessorEditor::layoutOpenContextMenu()
{
}
