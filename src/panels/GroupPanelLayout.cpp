/*
 * Turns a page size in design units into the group page's section tops and heights, control rows,
 * view column and divider lines. The 24 fixed gap units come off the height first and the rest
 * splits 50:70:39 out of 209, so a height of 233 gives hA 50, hB 70 and hG 44, and globalTop 189
 * plus globalHeight 44 ends exactly at 233.
 */
#include "panels/GroupPanelLayout.h"

namespace Nuvex
{
GroupPanelLayout computeGroupPanelLayout (float width, float height)
{
    GroupPanelLayout l;
    const float h1 = height - 24.0f;
    l.hA = h1 * 50.0f / 209.0f;
    l.hB = h1 * 70.0f / 209.0f;
    l.hG = h1 * 39.0f / 209.0f + 5.0f;
    l.controlWidth = width - 462.0f;
    l.viewX = width - 200.0f;

    l.unitYTop = l.hA + 4.0f;
    l.unitYHeight = l.hA + 8.0f;
    l.filtersTop = 2.0f * l.hA + 12.0f;
    l.filtersHeight = l.hB + 8.0f;
    l.globalTop = 2.0f * l.hA + l.hB + 19.0f;
    l.globalHeight = l.hG;

    // Two 30-unit rows take 66 units and are centred in their section; with hA 100 the unit X rows
    // sit at 22 and 52.
    const float unitXRow = (l.hA - 66.0f) / 2.0f + 5.0f;
    l.unitXRows = { unitXRow, unitXRow + 30.0f };
    const float unitYRow = l.unitYTop + 5.0f + (l.unitYHeight - 66.0f) / 2.0f;
    l.unitYRows = { unitYRow, unitYRow + 30.0f };
    const float filterRow = l.filtersTop + 5.0f + (l.filtersHeight - 126.0f) / 2.0f;
    l.filterRows = { filterRow, filterRow + 30.0f, filterRow + 60.0f, filterRow + 90.0f };
    const float globalRow = l.globalTop + 5.0f + (l.globalHeight - 66.0f) / 2.0f;
    l.globalRows = { globalRow, globalRow + 30.0f };
    l.globalColumnWidth = (width - 163.0f) / 2.0f;

    l.dividers = { l.hA + 4.0f, 2.0f * l.hA + 12.0f, 2.0f * l.hA + l.hB + 20.0f };
    return l;
}
} // namespace Nuvex
