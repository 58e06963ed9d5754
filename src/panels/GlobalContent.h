#pragma once

#include "panels/BottomShelfContent.h"

class NuvexAudioProcessor;

namespace Nuvex
{
/** The GLOBAL page of the bottom shelf. */
class GlobalContent : public BottomShelfContent
{
public:
    GlobalContent (EditorServices* editorServices, NuvexAudioProcessor& processorToShow)
        : BottomShelfContent (editorServices), processor (processorToShow) {}

    /** Whether a point of the page lies over one of its sliders (as placed, translation
        included); the shelf then leaves the keyboard focus where it is. */
    bool isOverControl (juce::Point<int> position) const;

    /** Whether the value of the slider with this key is being typed. */
    bool isTextEditorActive (const juce::String&) const { return false; }

    NuvexAudioProcessor& processor;
};
} // namespace Nuvex
