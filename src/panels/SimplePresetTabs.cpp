#include "panels/SimplePresetTabs.h"

#include "panels/MetadataPanel.h"
#include "panels/PresetListContent.h"
#include "presets/PresetInputLimits.h"
#include "presets/PresetManager.h"
#include "ui/UiScale.h"

const juce::StringArray& getPresetCategories()
{
    static const juce::StringArray categories { "Clean", "Warm", "Crunch", "Aggressive", "Fuzz", "Rhythmic", "Experimental", "Broken", "Uncategorized" };
    return categories;
}

SimplePresetTabs::SimplePresetTabs (PresetManager& manager, Nuvex::EditorServices* editorServices)
    : presetManager (manager), editor (editorServices)
{
    // Alerts take the look of the component they belong to, and they belong to the browser.
    setLookAndFeel (&lookAndFeel);

    presetList = std::make_unique<PresetListContent> (*this, presetType);
    addAndMakeVisible (*presetList);
    metadataPanel = std::make_unique<MetadataPanel> (*this);
    addAndMakeVisible (*metadataPanel);

    refreshPresetList();
    setWantsKeyboardFocus (true);
    // Presses beside the two columns reach the page, which ends any typing; presses on a
    // column's background still give this browser the focus for its keys.
    setInterceptsMouseClicks (false, true);
}

SimplePresetTabs::~SimplePresetTabs()
{
    metadataPanel.reset();
    presetList.reset();
    setLookAndFeel (nullptr);
}

void SimplePresetTabs::refreshPresetList (const juce::String& pathToSelect)
{
    metadataCache.clear();
    presetList->setPresetFiles (presetManager.getGridPresetFiles(), pathToSelect);
}

std::optional<PresetMetadata> SimplePresetTabs::readMetadata (const juce::File& file)
{
    // Preset files come from anywhere: the size and nesting limits keep a hostile one from
    // exhausting the parser.
    juce::String text;
    if (! PresetInputLimits::readText (file, text))
        return std::nullopt;

    const auto json = PresetInputLimits::parseJson (text);
    if (json.isVoid())
        return std::nullopt;

    return PresetMetadata { json.getProperty ("name", PresetNames::displayNameOf (file.getFullPathName())).toString(),
                            json.getProperty ("author", "Unknown").toString(),
                            json.getProperty ("date", juce::String()).toString(),
                            json.getProperty ("category", juce::String()).toString(),
                            json.getProperty ("description", "No description available").toString() };
}

void SimplePresetTabs::showPresetDetails (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty() || ! file.existsAsFile())
    {
        metadataPanel->clearMetadata();
        return;
    }

    auto cached = metadataCache.find (path);
    if (cached == metadataCache.end())
    {
        const auto metadata = readMetadata (file);
        if (! metadata.has_value())
        {
            metadataPanel->clearMetadata();
            return;
        }
        cached = metadataCache.emplace (path, *metadata).first;
    }

    const auto& m = cached->second;
    metadataPanel->showMetadata (m.name, m.author, m.date, m.category, m.description);
}

bool SimplePresetTabs::keyPressed (const juce::KeyPress& key)
{
    // The list is locked while the form edits, whichever of the form's controls holds the
    // keyboard: a Delete or F2 from the category box must not reach the preset being edited.
    if (metadataPanel->isInEditMode())
        return false;

    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return false;

    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        presetList->moveSelection (code == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        const auto row = presetList->getListBox().getSelectedRow();
        if (juce::isPositiveAndBelow (row, presetList->getModel().getNumRows()))
            presetList->loadRow (row);
        return true;
    }
    if (code == juce::KeyPress::F2Key)
    {
        presetList->renameSelectedPreset();
        return true;
    }
    if (code == juce::KeyPress::deleteKey)
    {
        presetList->deleteSelectedPreset();
        return true;
    }
    return false;
}

void SimplePresetTabs::resized()
{
    const float u = Nuvex::uiScaleOf (*this);
    if (getWidth() <= 0 || getHeight() <= 0 || u <= 0.0f)
        return;

    lookAndFeel.scale = u;
    lookAndFeel.scaledFontSize = 20.0f * u;
    scale = u;

    constexpr float designWidth = 800.0f;
    constexpr float metadataWidth = 356.0f;
    const float m = horizontalMargin;
    const float listWidth = designWidth - 2.0f * m - metadataWidth;
    const float height = (float) getHeight() / u;
    presetList->setBounds (Nuvex::scaledBounds (u, m, 0.0f, listWidth, height));
    metadataPanel->setBounds (Nuvex::scaledBounds (u, m + listWidth, 0.0f, metadataWidth, height));

    presetList->setScale (u);
    metadataPanel->setScale (u);
}
