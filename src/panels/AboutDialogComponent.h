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
} // namespace AboutTexts

/**
    The About overlay: a dark translucent layer over the whole editor with a centred card of
    the product's name, version, maker, two links and platforms, and a CLOSE button. CLOSE runs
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
    juce::HyperlinkButton webLink, mailLink;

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
