/*
 * Lays out the MOD page in design units. It first turns a page's pixel height and scale into the
 * panel's design height, then places fixed-x columns whose heights follow that value.
 */
#include "panels/ModulationPageLayout.h"

namespace Nuvex
{
float modulationPanelDesignHeight (float pageHeight, float scale)
{
    // Negated comparisons also return 0 when either input is NaN.
    if (! (scale > 0.0f) || ! (pageHeight > 0.0f))
        return 0.0f;
    return pageHeight / scale - 12.0f;
}

ModulationPageAreas modulationPageAreas (float designHeight)
{
    const auto H = juce::jmax (0.0f, designHeight);
    const auto below = [] (float h)
    { return juce::jmax (0.0f, h); };

    ModulationPageAreas areas;
    areas.panel = { 45.0f, 0.0f, 710.0f, H };
    areas.modulatorHeader = { 45.0f, 0.0f, 177.5f, 50.0f };
    areas.modulatorViewport = { 45.0f, 50.0f, 177.5f, below (H - 50.0f) };
    areas.targetHeader = { 222.5f, 0.0f, 177.5f, 50.0f };
    areas.targetViewport = { 222.5f, 50.0f, 177.5f, below (H - 50.0f) };
    // For example, H = 400 gives a graph 111 units tall and a parameter panel starting at y 120
    // with height 280.
    areas.graph = { 405.0f, 4.0f, 346.0f, below (0.3f * H - 9.0f) };
    areas.parameterPanel = { 400.0f, 0.3f * H, 355.0f, 0.7f * H };
    return areas;
}
} // namespace Nuvex
