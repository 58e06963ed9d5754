#pragma once

#include "editor/GroupContextMenuPanel.h"
#include "editor/NuvexAudioProcessorEditor.h"

/** The editor's group context menu: the panel of one group, opened by
    `showGroupContextMenuComponent` and closed by `dismissContextMenu`, which the panel's own
    actions call through `onDismiss`. Its three look-and-feels go by the menu's names here. */
class NuvexAudioProcessorEditor::GroupContextMenuComponent : public Nuvex::GroupContextMenuPanel
{
public:
    using ContextMenuButtonLookAndFeel = Nuvex::ContextMenu::ButtonLookAndFeel;
    using ContextMenuSliderLookAndFeel = Nuvex::ContextMenu::SliderLookAndFeel;
    using ContextMenuComboBoxLookAndFeel = Nuvex::ContextMenu::ComboBoxLookAndFeel;

    GroupContextMenuComponent (int group, NuvexAudioProcessorEditor& editor);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroupContextMenuComponent)
};
