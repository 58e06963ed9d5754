#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Nuvex
{
/** Where everything of the About panel goes for a panel of W x H pixels at scale s. */
struct AboutMetrics
{
    juce::Rectangle<int> card, content;
    juce::Rectangle<int> title, version, description, maker, platform;
    juce::Rectangle<int> separators[3];
    juce::Rectangle<int> webLink, mailLink, closeButton;
    float titleSize = 48.0f, versionSize = 24.0f, descriptionSize = 22.0f, makerSize = 26.0f, platformSize = 20.0f, linkSize = 22.0f;
    float cornerRadius = 7.0f;
    float lineThickness = 1.0f;
};

AboutMetrics computeAboutMetrics (int width, int height, float scale);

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
