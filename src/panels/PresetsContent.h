#pragma once

#include "panels/BottomShelfContent.h"
#include "panels/SimplePresetTabs.h"
#include "presets/GridPreset.h"
#include "presets/PresetFileResult.h"
#include "processor/ColorManager.h"

class NuvexAudioProcessor;

namespace Nuvex
{
/** The PRESETS page of the bottom shelf: the preset browser for grid presets, over a card. It
    performs what the browser asks (load, save, update) through the processor's preset store,
    tells failures in alerts, and keeps the browser's accent on the global colour. Message thread
    only. */
class PresetsContent : public BottomShelfContent,
                       private ColorManager::Listener
{
public:
    PresetsContent (PageServices* editorServices, NuvexAudioProcessor& processorToShow);
    ~PresetsContent() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    SimplePresetTabs& getPresetBrowser() { return presetBrowser; }

    NuvexAudioProcessor& processor;

private:
    void colorsChanged() override;
    void applyAccentColour();

    void loadPreset (const juce::File& file, SimplePresetTabs::PresetType type);
    bool handlePresetSave (const juce::String& name, const juce::String& author, const juce::String& description, const juce::String& category, SimplePresetTabs::PresetType type);
    bool updatePreset (const juce::File& file, const juce::String& name, const juce::String& author, const juce::String& description, const juce::String& category);
    /** The grid set-up as it is now, with this metadata and today's date. */
    GridPreset captureCurrentGrid (const juce::String& name, const juce::String& author, const juce::String& description, const juce::String& category) const;
    /** Reports a write of the store and, when it succeeded, lists the files again; whether it did. */
    bool finishWrite (const PresetFileResult& result);
    /** Shows a failure (or a success's warning) of the store in an alert. */
    void report (const PresetFileResult& result);
    /** Lists the files again once the current message is done, with the written file selected;
        nothing if the page has gone. */
    void refreshLater (const juce::File& written);

    bool colorChangePending = false;
    SimplePresetTabs presetBrowser;
};
} // namespace Nuvex
