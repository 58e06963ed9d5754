#pragma once

#include "editor/GroupContextMenuLookAndFeels.h"
#include "processor/ColorManager.h"
#include "ui/ModulatedSlider.h"

#include <functional>

class NuvexAudioProcessor;

namespace Nuvex
{
class GridContent;

/** The floating panel of one group: Copy and Paste through the GRID page's clipboard, Save and
    Load of a group preset through the group's page, a list of the group preset files that loads
    the chosen one at once, and a hue slider for the group's colour. The editor owns it while it
    is open (as `NuvexAudioProcessorEditor::GroupContextMenuComponent`) and closes it through
    `onDismiss`.

    Closing is two steps: `detach` leaves the colour model, takes the look-and-feels off the
    children and hides the panel while the processor certainly lives; the deferred delete that
    follows only frees memory. Message thread only. */
class GroupContextMenuPanel : public juce::Component,
                              public ColorManager::Listener
{
public:
    /** `gridPage` finds the GRID page when a button needs it (null: the button does nothing). */
    GroupContextMenuPanel (int groupIndex, NuvexAudioProcessor& processor, std::function<GridContent*()> gridPage);
    ~GroupContextMenuPanel() override;

    /** Leaves the colour model, takes the look-and-feels off the children and hides the panel.
        Idempotent; the panel draws and does nothing afterwards. */
    void detach();
    bool isDetached() const noexcept { return detached; }

    /** Sets the scale of the three look-and-feels and lays the panel out again. */
    void setScale (float newScale);

    /** The group's colour (opaque white for a group outside 0..3). */
    juce::Colour groupColour() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colorsChanged() override;

    void refreshPresetList();
    void loadSelectedPreset();
    void applyHueFromSlider();

    void copyGroup();
    void pasteGroup();
    void saveGroup();
    void loadGroup();

    std::function<void()> onDismiss;
    const int groupIndex;

    // Declared before the controls: the children are destroyed first.
    ContextMenu::ButtonLookAndFeel buttonLookAndFeel;
    ContextMenu::SliderLookAndFeel sliderLookAndFeel;
    ContextMenu::ComboBoxLookAndFeel comboLookAndFeel;

    ModulatedSlider hueSlider;
    juce::ComboBox presetBox;
    juce::TextButton saveButton { "Save" };
    juce::TextButton loadButton { "Load" };
    juce::TextButton copyButton { "Copy" };
    juce::TextButton pasteButton { "Paste" };

    /** Full paths behind `presetBox`; item id = index + 1. */
    juce::StringArray presetFiles;

    /** The top-left corner as fractions of the editor's width and height, kept across resizes. */
    float relativeX = 0.0f;
    float relativeY = 0.0f;

private:
    void setUpButton (juce::TextButton& button, std::function<void()> action);
    void colourButton (juce::TextButton& button, juce::Colour colour);
    void dismiss();

    NuvexAudioProcessor& processor;
    std::function<GridContent*()> findGridPage;
    juce::RangedAudioParameter* hueParameter = nullptr;
    bool hueGestureOpen = false;
    bool detached = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroupContextMenuPanel)
};
} // namespace Nuvex
