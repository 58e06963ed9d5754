#pragma once

#include <array>

namespace Nuvex
{
/** Where the group page puts its sections, rows and views, in design units, for a page of
    W x H design units. The four sections fill the height exactly. */
struct GroupPanelLayout
{
    float hA = 0, hB = 0, hG = 0; // heights the sections are built from
    float controlWidth = 0; // combos and the unit/filter sliders
    float viewX = 0; // left edge of the three views
    float unitYTop = 0, unitYHeight = 0;
    float filtersTop = 0, filtersHeight = 0;
    float globalTop = 0, globalHeight = 0;
    std::array<float, 2> unitXRows {};
    std::array<float, 2> unitYRows {};
    std::array<float, 4> filterRows {};
    std::array<float, 2> globalRows {};
    float globalColumnWidth = 0;
    std::array<float, 3> dividers {}; // y of the lines between the sections
};

GroupPanelLayout computeGroupPanelLayout (float width, float height);
} // namespace Nuvex
