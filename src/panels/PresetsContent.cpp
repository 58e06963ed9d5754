/*
 * Hosts the grid preset browser on the PRESETS page and carries out its load, save and update
 * requests through the processor's preset manager. Loads read a file and apply it to the
 * parameters and modulation matrix. Saves and updates capture the current grid with the form's
 * metadata and report the result. On success they rebuild the list on a later message, with the
 * written file selected. The page also keeps the browser's accent on the colour manager's colour
 * and paints the card behind the browser's two columns.
 */
#include "panels/PresetsContent.h"

#include "panels/MetadataPanel.h"
#include "panels/PresetListContent.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/Alerts.h"
#include "ui/UiScale.h"

namespace Nuvex
{
namespace
{
    // Day, abbreviated month name and four-digit year; stamped into every preset this page writes.
    juce::String today() { return juce::Time::getCurrentTime().formatted ("%d %b %Y"); }

    // Design units on each side: handed to the browser as its inset and used as the card's left
    // edge, whose right edge at 755 mirrors it against the 800-unit width.
    constexpr float browserMargin = 45.0f;
} // namespace

PresetsContent::PresetsContent (PageServices* editorServices, NuvexAudioProcessor& processorToShow)
    : BottomShelfContent (editorServices), processor (processorToShow), presetBrowser (processorToShow.presetManager, editorServices)
{
    addAndMakeVisible (presetBrowser);
    setPaintingIsUnclipped (true);

    // Each callback captures this; they are stored in presetBrowser, a member, so they cannot
    // outlive the page.
    presetBrowser.onLoadPreset = [this] (const juce::File& file, SimplePresetTabs::PresetType type)
    { loadPreset (file, type); };
    presetBrowser.onSavePreset = [this] (const juce::String& name, const juce::String& author, const juce::String& description, const juce::String& category, SimplePresetTabs::PresetType type)
    { return handlePresetSave (name, author, description, category, type); };
    presetBrowser.onUpdatePreset = [this] (const juce::File& file, const juce::String& name, const juce::String& author, const juce::String& description, const juce::String& category)
    { return updatePreset (file, name, author, description, category); };

    // Removed again in the destructor; the immediate applyAccentColour gives the browser the
    // current colour before any change arrives.
    processor.colorManager.listeners.add (this);
    applyAccentColour();
}

PresetsContent::~PresetsContent()
{
    processor.colorManager.listeners.remove (this);
}

//==============================================================================
void PresetsContent::loadPreset (const juce::File& file, SimplePresetTabs::PresetType type)
{
    if (type != SimplePresetTabs::PresetType::GRID)
        return;

    GridPreset preset;
    // On a failed read the alert is shown and the parameters are left untouched.
    const auto result = PresetManager::readGridPreset (file, preset);
    if (! result.succeeded)
    {
        report (result);
        return;
    }

    PresetManager::applyGridPreset (processor.parameters, preset, &processor.modulationMatrix);
    presetBrowser.getPresetList().updateButtonStates();
}

bool PresetsContent::handlePresetSave (const juce::String& name, const juce::String& author, const juce::String& description, const juce::String& category, SimplePresetTabs::PresetType type)
{
    // Returning false tells the browser nothing was written.
    if (type != SimplePresetTabs::PresetType::GRID)
        return false;

    // The store writes into the user's preset folder and replaces a preset of the same name.
    return finishWrite (processor.presetManager.saveNewGridPreset (captureCurrentGrid (name, author, description, category)));
}

bool PresetsContent::updatePreset (const juce::File& file, const juce::String& name, const juce::String& author, const juce::String& description, const juce::String& category)
{
    // Written next to the old file (a factory preset stays in its folder); another preset of
    // the new name is never replaced.
    return finishWrite (processor.presetManager.updateGridPreset (file, captureCurrentGrid (name, author, description, category)));
}

GridPreset PresetsContent::captureCurrentGrid (const juce::String& name, const juce::String& author, const juce::String& description, const juce::String& category) const
{
    // The capture fills in placeholder metadata; each field is overwritten here so the file
    // carries the form's values and today's date.
    auto preset = PresetManager::captureGridPreset (processor.parameters, &processor.modulationMatrix);
    preset.name = name;
    preset.author = author;
    preset.description = description;
    preset.date = today();
    preset.category = category;
    return preset;
}

bool PresetsContent::finishWrite (const PresetFileResult& result)
{
    // Report runs for both outcomes, so a successful write that carries a warning still shows its
    // alert before the refresh is queued.
    report (result);
    if (! result.succeeded)
        return false;

    refreshLater (result.file);
    return true;
}

void PresetsContent::report (const PresetFileResult& result)
{
    if (! result.succeeded)
        Alerts::showWarning (result.failureTitle, result.failureMessage, &presetBrowser);
    else if (result.hasWarning())
        Alerts::showWarning (result.warningTitle, result.warningMessage, &presetBrowser);
}

void PresetsContent::refreshLater (const juce::File& written)
{
    // The refresh waits for the message loop so the list is not rebuilt while the browser still
    // acts on the returned result; the SafePointer turns null if the page is deleted first.
    juce::MessageManager::callAsync ([page = juce::Component::SafePointer<PresetsContent> (this), path = written.getFullPathName()]
                                     {
                                         if (page != nullptr)
                                             page->presetBrowser.refreshPresetList (path); });
}

//==============================================================================
void PresetsContent::mouseDown (const juce::MouseEvent& e)
{
    handlePagePress (e);

    // A press beside the browser ends typing and hands the keyboard to the browser, so its list
    // keys work as they do from the list.
    if (juce::Component::getCurrentlyFocusedComponent() == nullptr && presetBrowser.isShowing())
        presetBrowser.grabKeyboardFocus();
}

void PresetsContent::applyAccentColour()
{
    const auto colour = processor.colorManager.getGlobalColor();
    presetBrowser.getPresetLookAndFeel().setAccentColor (colour);
    presetBrowser.getPresetList().setAccentColor (colour);
    presetBrowser.getMetadataPanel().setAccentColor (colour);
}

void PresetsContent::colorsChanged()
{
    // While hidden the change is only flagged, so a hidden page does no restyling or repaint;
    // visibilityChanged replays it once the page shows.
    if (! isShowing())
    {
        colorChangePending = true;
        return;
    }

    applyAccentColour();
    repaint();
}

void PresetsContent::visibilityChanged()
{
    if (isShowing() && colorChangePending)
    {
        colorChangePending = false;
        colorsChanged();
    }
}

//==============================================================================
void PresetsContent::resized()
{
    // Set before the scale check so the browser's next layout sees the page's margin even when
    // this pass returns early.
    presetBrowser.horizontalMargin = browserMargin;
    const float s = uiScaleOf (*this);
    if (s <= 0.0f)
        return;

    // Rounds half up to whole pixels: with s = 1.5 the right edge is 800 × 1.5 = 1200 px, and a
    // 300 px page gives 200 units, back to 300 px.
    const auto edge = [] (float pixels)
    { return (int) std::floor (pixels + 0.5f); };
    const float heightUnits = (float) getHeight() / s;
    presetBrowser.setBounds (juce::Rectangle<int>::leftTopRightBottom (edge (0.0f), edge (0.0f), edge (800.0f * s), edge (heightUnits * s)));
}

void PresetsContent::paint (juce::Graphics& g)
{
    const float s = uiScaleOf (*this);
    if (s <= 0.0f)
        return;

    // The card stops 12 units above the bottom, and a page shorter than that gets no card; with s
    // = 2 and a 400 px page it spans 90 to 1510 px across and 0 to 376 px down.
    const float cardHeightUnits = (float) getHeight() / s - 12.0f;
    if (cardHeightUnits <= 0.0f)
        return;

    const auto edge = [] (float pixels)
    { return std::floor (pixels + 0.5f); };
    const juce::Rectangle<float> card = juce::Rectangle<float>::leftTopRightBottom (edge (browserMargin * s), 0.0f, edge (755.0f * s), edge (cardHeightUnits * s));

    juce::Path path;
    path.addRoundedRectangle (card, juce::jmax (7.0f * s, 1.0f));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff222630), card.getY(), juce::Colour (0xff1f232c), card.getBottom()));
    g.fillPath (path);

    {
        juce::Graphics::ScopedSaveState state (g);
        // Each stripe is clipped to the rounded path so it follows the corners instead of squaring
        // them off.
        g.reduceClipRegion (path);
        g.setColour (juce::Colour (0x1affffff));
        g.fillRect (card.withHeight (1.0f));
    }
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (path);
        g.setColour (juce::Colour (0x38000000));
        g.fillRect (card.withY (card.getBottom() - s).withHeight (s));
    }

    // the line between the browser's two columns
    const float dividerX = std::floor (399.0f * s);
    if (card.getY() < card.getBottom())
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (path);
        g.setColour (juce::Colour (0xff1a1a1a));
        g.fillRect (juce::Rectangle<float> (dividerX, card.getY(), 1.0f, card.getHeight()));
        g.setColour (juce::Colour (0x15ffffff));
        g.fillRect (juce::Rectangle<float> (dividerX + 1.0f, card.getY(), 1.0f, card.getHeight()));
    }
}
} // namespace Nuvex
