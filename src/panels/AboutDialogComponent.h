#pragma once

#include "panels/AboutLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Nuvex
{
/** The texts the panel shows. */
namespace AboutTexts
{
    constexpr const char* title = "NUVEX";
    constexpr const char* description = "Morphing Distortion Plugin";
    constexpr const char* maker = "Orvane";
    constexpr const char* platforms = "Linux VST3  |  Standalone";
    juce::String version();

    /** Where the user's presets are kept, as the panel says it: "Presets in " and the folder,
        written from "~" when it lies in the home folder; a line saying presets cannot be saved
        when there is no folder. */
    juce::String presetFolderLine (const juce::File& presetFolder, const juce::File& homeFolder);
} // namespace AboutTexts

/**
    The About overlay: a dark translucent layer over the whole editor with a centred card of
    the product's name, version, maker, where the user's presets are kept and the platforms,
    and a CLOSE button. CLOSE runs
    `onClose` (the owner deletes the panel later); Escape and a click beside the card only take
    the panel off its parent. Message thread only.
*/
class AboutDialogComponent : public juce::Component
{
public:
    AboutDialogComponent();
    ~AboutDialogComponent() override;

    std::function<void()> onClose;

    AboutMetrics metrics;
    juce::TextButton closeButton { "CLOSE" };
    /** Taken once when the panel opens: the preset folder of this machine. */
    const juce::String presetsText;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentSizeChanged() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void close();
    void detach();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutDialogComponent)
};
} // namespace Nuvex
