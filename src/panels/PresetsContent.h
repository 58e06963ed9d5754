#pragma once

#include "panels/BottomShelfContent.h"

class NuvexAudioProcessor;

namespace Nuvex
{
/** The PRESETS page of the bottom shelf. */
class PresetsContent : public BottomShelfContent
{
public:
    PresetsContent (EditorServices* editorServices, NuvexAudioProcessor& processorToShow)
        : BottomShelfContent (editorServices), processor (processorToShow) {}

    void mouseDown (const juce::MouseEvent& e) override { handlePagePress (e); }

    NuvexAudioProcessor& processor;
};
} // namespace Nuvex
