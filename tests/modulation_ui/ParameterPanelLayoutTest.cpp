#include "modulation_ui/ParameterPanelLayout.h"

#include <gtest/gtest.h>

using namespace ModulationUI;

TEST (ParameterPanelLayoutTest, Pairs)
{
    namespace Layout = ParameterPanelLayout;

    // Two columns 147.5 wide on a 355-unit panel, left at 20 and right at 20 + 147.5 + 20.
    const auto rows = Layout::placeRows (355.0f, 1.0f, { true, true, true, true, true });
    ASSERT_EQ (rows.size(), 5u);
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ (row.width, 147.5f);

    const struct
    {
        float x, y;
    } expected[] = { { 20.0f, 25.0f }, { 187.5f, 25.0f }, { 20.0f, 96.75f }, { 187.5f, 96.75f }, { 20.0f, 168.5f } };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (rows[i].rowIndex, (int) i);
        EXPECT_FLOAT_EQ (rows[i].x, expected[i].x);
        EXPECT_FLOAT_EQ (rows[i].y, expected[i].y);
    }
    // The odd last row stays alone in the left column: nothing shares its line.
    EXPECT_FLOAT_EQ (rows.back().x, 20.0f);

    // Hidden rows take no place; the rows after them close up.
    const auto withHidden = Layout::placeRows (355.0f, 1.0f, { true, false, true, false, false, true });
    ASSERT_EQ (withHidden.size(), 3u);
    EXPECT_EQ (withHidden[1].rowIndex, 2);
    EXPECT_FLOAT_EQ (withHidden[1].x, 187.5f);
    EXPECT_FLOAT_EQ (withHidden[1].y, 25.0f);
    EXPECT_EQ (withHidden[2].rowIndex, 5);
    EXPECT_FLOAT_EQ (withHidden[2].x, 20.0f);
    EXPECT_FLOAT_EQ (withHidden[2].y, 96.75f);

    // Design units, not pixels: twice the pixels at twice the scale give the same columns.
    const auto scaled = Layout::placeRows (710.0f, 2.0f, { true, true });
    ASSERT_EQ (scaled.size(), 2u);
    EXPECT_FLOAT_EQ (scaled[1].x, 187.5f);
    EXPECT_FLOAT_EQ (scaled[1].width, 147.5f);

    // Nothing to place without a size or a scale.
    EXPECT_TRUE (Layout::placeRows (0.0f, 1.0f, { true }).empty());
    EXPECT_TRUE (Layout::placeRows (355.0f, 0.0f, { true }).empty());
    EXPECT_TRUE (Layout::placeRows (355.0f, -1.0f, { true }).empty());
}
