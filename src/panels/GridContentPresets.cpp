#include "panels/GridContent.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/Alerts.h"

#include <algorithm>

// The Morph page's grid preset selector: the list read from the preset store, the combo box and
// the previous and next buttons.

namespace Nuvex
{
void GridContent::reloadPresetList()
{
    const bool somethingChosen = presetCombo.getSelectedId() > 0 && juce::isPositiveAndBelow (currentPresetIndex, (int) presetPaths.size());
    const auto chosenPath = somethingChosen ? presetPaths[(size_t) currentPresetIndex] : juce::String();

    auto& store = processor.presetManager;
    const auto files = store.getGridPresetFiles();
    presetPathsGeneration = store.getFileListGeneration();
    presetPaths.assign (files.begin(), files.end());
    presetCombo.clear (juce::dontSendNotification);

    // Item ids are list positions + 1, so a name left out does not shift the later ones.
    for (size_t i = 0; i < presetPaths.size(); ++i)
        if (const auto name = PresetNames::displayNameOf (presetPaths[i]); name.isNotEmpty())
            presetCombo.addItem (name, (int) i + 1);

    // Positions shift when a preset is added or removed before the chosen one.
    const auto found = somethingChosen ? std::find (presetPaths.begin(), presetPaths.end(), chosenPath) : presetPaths.end();
    currentPresetIndex = found != presetPaths.end() ? (int) std::distance (presetPaths.begin(), found) : -1;
    updatePresetControls();
}

void GridContent::reloadPresetListIfChanged()
{
    // The popup answers with an item id, which a new list could give to another preset.
    if (presetCombo.isPopupActive() || processor.presetManager.getFileListGeneration() == presetPathsGeneration)
        return;

    reloadPresetList();
}

void GridContent::updatePresetControls()
{
    const auto controls = GridPage::presetControlsFor (currentPresetIndex, (int) presetPaths.size());
    presetCombo.setSelectedId (controls.selectedId, juce::dontSendNotification);
    previousPresetButton.setEnabled (controls.previousEnabled);
    nextPresetButton.setEnabled (controls.nextEnabled);
    currentPresetIndex = controls.index;
}

void GridContent::stepPreset (int delta)
{
    if (presetPaths.empty())
        reloadPresetList();
    if (presetPaths.empty())
        return;

    currentPresetIndex = GridPage::steppedPresetIndex (currentPresetIndex, delta, (int) presetPaths.size());
    loadPresetAt (currentPresetIndex);
}

void GridContent::presetChosen()
{
    const int index = presetCombo.getSelectedId() - 1;
    if (index < 0 || index >= (int) presetPaths.size())
        return;

    currentPresetIndex = index;
    loadPresetAt (index);
}

void GridContent::loadPresetAt (int index)
{
    GridPreset preset;
    const auto result = PresetManager::readGridPreset (juce::File (presetPaths[(size_t) index]), preset);
    if (! result.succeeded)
    {
        // A file deleted or spoilt since the list was read: say so instead of doing nothing.
        Alerts::showWarning (result.failureTitle, result.failureMessage, this);
        return;
    }

    PresetManager::applyGridPreset (processor.parameters, preset, &processor.modulationMatrix);
    updatePresetControls();
}
} // namespace Nuvex
