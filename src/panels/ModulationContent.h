#pragma once

#include "panels/BottomShelfContent.h"

namespace Nuvex
{
/** The MOD page of the bottom shelf; it holds the modulation editor. */
class ModulationContent : public BottomShelfContent
{
public:
    explicit ModulationContent (EditorServices* editorServices)
        : BottomShelfContent (editorServices) {}

    void mouseDown (const juce::MouseEvent& e) override { handlePagePress (e); }
};
} // namespace Nuvex
