#pragma once

#include "ui/EditorServices.h"
#include "ui/NuvexPresetLookAndFeel.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

class PresetManager;

/** The fields a preset file describes itself with, as the browser shows them. */
struct PresetMetadata
{
    juce::String name, author, date, category, description;
};

/** The nine preset categories in the order the category box lists them; built once. */
const juce::StringArray& getPresetCategories();

/** The preset browser of the PRESETS page: the preset list with its Save and Update buttons and
    search box on the left, the metadata of the picked preset (or its edit fields) on the right.
    It lists and reads the grid preset files itself and caches what it read; loading, saving and
    updating are the owner's callbacks. Message thread only. */
class SimplePresetTabs : public juce::Component
{
public:
    enum class PresetType
    {
        GRID = 0
    };

    class PresetListContent;
    class MetadataPanel;

    SimplePresetTabs (PresetManager& presetManager, Nuvex::EditorServices* editorServices);
    ~SimplePresetTabs() override;

    // Set by the owner; an unset callback makes its action do nothing.
    std::function<void (const juce::File& file, PresetType type)> onLoadPreset;
    /** True when the preset was written. */
    std::function<bool (const juce::String& name, const juce::String& author, const juce::String& description, const juce::String& category, PresetType type)> onSavePreset;
    /** True when the preset was written; on false the edit fields stay open. */
    std::function<bool (const juce::File& file, const juce::String& name, const juce::String& author, const juce::String& description, const juce::String& category)> onUpdatePreset;

    /** Lists the files again, shows them all and selects pathToSelect, or the first when that is
        not listed. Drops the metadata cache. */
    void refreshPresetList (const juce::String& pathToSelect = {});

    /** Shows a preset's metadata, read from its file the first time after a refresh. */
    void showPresetDetails (const juce::File& file);

    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    PresetListContent& getPresetList() const { return *presetList; }
    MetadataPanel& getMetadataPanel() const { return *metadataPanel; }
    PresetManager& getPresetManager() const { return presetManager; }
    NuvexPresetLookAndFeel& getPresetLookAndFeel() { return lookAndFeel; }
    PresetType getPresetType() const { return presetType; }
    bool isCached (const juce::String& fullPath) const { return metadataCache.count (fullPath) > 0; }

    /** Inset in design units of the list from the left and of the metadata from the right edge of
        the 800-unit width; the owner sets it before each layout. */
    float horizontalMargin = 0.0f;

private:
    /** The metadata of a file, or nothing for one that is missing, too large, or no JSON. */
    static std::optional<PresetMetadata> readMetadata (const juce::File& file);

    std::map<juce::String, PresetMetadata> metadataCache;
    PresetManager& presetManager;
    Nuvex::EditorServices* editor;
    float scale = 1.0f;
    PresetType presetType = PresetType::GRID;
    NuvexPresetLookAndFeel lookAndFeel;
    std::unique_ptr<PresetListContent> presetList;
    std::unique_ptr<MetadataPanel> metadataPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimplePresetTabs)
};
