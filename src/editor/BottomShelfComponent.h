#pragma once

#include "panels/GlobalContent.h"
#include "panels/GridContent.h"
#include "panels/ModulationContent.h"
#include "panels/PresetsContent.h"

namespace Nuvex
{
/** The area below (tall layout) or beside (wide layout) the grid view that shows one page at a
    time, chosen by a `TabManager` id. Owns the four pages; they are built in the order PRESETS,
    GLOBAL, GRID, MOD and destroyed in reverse. Message thread only. */
class BottomShelfComponent : public juce::Component
{
public:
    BottomShelfComponent (PageServices* editorServices, NuvexAudioProcessor& processor);

    /** Shows the page of a tab id (GLOBAL, MOD, PRESETS; the GRID page for any other id) and
        brings it up to date with sizes and colours that changed while it was hidden. */
    void showContent (int tabId);

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    // Member order is construction order; the pages go in reverse.
    PresetsContent presetsContent;
    GlobalContent globalContent;
    GridContent gridContent;
    ModulationContent modulationContent;

private:
    PageServices* editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BottomShelfComponent)
};
} // namespace Nuvex
