#pragma once

#include "editor/support/FakeEditorServices.h"
#include "editor/support/ScaledParent.h"
#include "panels/GlobalContent.h"
#include "processor/NuvexAudioProcessor.h"

#include <memory>

namespace NuvexTest
{
/** The GLOBAL page with a real processor, shown in a plain window on the desktop that gives it
    the scale (1 unless asked), 800 x 600 pixels at scale 1. */
struct GlobalPageRig
{
    explicit GlobalPageRig (float scale = 1.0f, int heightPx = 600)
        : window (scale)
    {
        page = std::make_unique<Nuvex::GlobalContent> (&services, processor);
        window.setBounds (0, 0, juce::roundToInt (800.0f * scale), heightPx);
        window.setOpaque (true);
        window.addChildComponent (*page);
        page->setBounds (window.getLocalBounds());
        window.addToDesktop (0);
        window.setVisible (true);
        page->setVisible (true);
    }

    ~GlobalPageRig()
    {
        page.reset();
        window.removeFromDesktop();
    }

    NuvexAudioProcessor processor;
    FakeEditorServices services;
    ScaledParent window;
    std::unique_ptr<Nuvex::GlobalContent> page;
};
} // namespace NuvexTest
