#include "gridview/NanoVGVectorScopeComponent.h"
#include "panels/GridContent.h"
#include "processor/NuvexAudioProcessor.h"

// What the GRID page's timer mirrors: the grid view's group nodes and modulated positions, and
// the enable and solo marks on the group tabs.

namespace Nuvex
{
void GridContent::syncGridView()
{
    installNodeDragCallback();
    auto* view = gridView();
    // While the blend cursor is dragged the view's own records lead.
    if (view == nullptr || view->blendDragging)
        return;

    auto publish = [view]
    {
        if (view->showGroupNodes)
            view->syncRendererState();
        view->openGLContext.triggerRepaint();
    };

    auto normalised = [] (const juce::RangedAudioParameter* parameter)
    { return parameter != nullptr ? parameter->getValue() : 0.5f; };

    // A dragged node's record belongs to the drag until it ends.
    if (view->draggedNode < 0)
    {
        for (int g = 0; g < groupCount; ++g)
        {
            const auto& parameters = groups[(size_t) g];
            auto& node = view->groups[(size_t) g];
            node.enabled = rawValue (parameters.rawEnabled, 1.0f) > 0.5f;
            node.x = normalised (parameters.posX);
            node.y = normalised (parameters.posY);
            node.color = groupColour (g);
            node.radius = juce::jlimit (0.1f, 5.0f, processor.getModulatedGroupRadius (g));
        }
        publish();
    }

    auto& matrix = processor.modulationMatrix;
    for (int g = 0; g < groupCount; ++g)
    {
        if (g == view->draggedNode)
            continue;
        const auto& parameters = groups[(size_t) g];
        view->groupPositions[(size_t) g] = { normalised (parameters.posX) + matrix.getModulationOffset (parameters.posXId),
                                             normalised (parameters.posY) + matrix.getModulationOffset (parameters.posYId) };
    }
    publish();
}

void GridContent::updateTabMarks()
{
    if (tabBar == nullptr)
        return;

    const int soloed = rawSoloIndex != nullptr ? (int) rawSoloIndex->load (std::memory_order_relaxed) : -1;
    const bool manualSolo = rawValue (rawManualSolo, 0.0f) > 0.5f;
    for (int g = 0; g < groupCount; ++g)
    {
        auto* tab = tabBar->tabs[g];
        const bool dimmed = ! (rawValue (groups[(size_t) g].rawEnabled, 1.0f) > 0.5f);
        const bool filled = soloed == g;
        if (tab->dimmed == dimmed && tab->showIndicatorDot == manualSolo && tab->indicatorDotFilled == filled)
            continue;
        tab->dimmed = dimmed;
        tab->showIndicatorDot = manualSolo;
        tab->indicatorDotFilled = filled;
        tab->repaint();
    }
}
} // namespace Nuvex
