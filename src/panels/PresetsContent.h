#pragma once

#include "panels/BottomShelfContent.h"

namespace Nuvex
{
/** The PRESETS page of the bottom shelf. */
class PresetsContent : public BottomShelfContent
{
public:
    explicit PresetsContent (EditorServices* editorServices)
        : BottomShelfContent (editorServices) {}

    void mouseDown (const juce::MouseEvent& e) override { handlePagePress (e); }
};
} // namespace Nuvex
