#pragma once

#include "panels/BottomShelfContent.h"

class NuvexAudioProcessor;

namespace Nuvex
{
/** The MOD page of the bottom shelf; it holds the modulation editor. */
class ModulationContent : public BottomShelfContent
{
public:
    ModulationContent (EditorServices* editorServices, NuvexAudioProcessor& processorToShow)
        : BottomShelfContent (editorServices), processor (processorToShow) {}

    void mouseDown (const juce::MouseEvent& e) override { handlePagePress (e); }

    NuvexAudioProcessor& processor;
};
} // namespace Nuvex
