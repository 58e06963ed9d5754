/*
 * Checks placePanel and placeByFractions, which return the context menu panel's top-left corner
 * for a press point, or for fractions of the editor's size, at a given scale. The cases show the
 * corner pushed back inside the editor, and held at the origin when the editor is smaller than the
 * panel.
 */
#include "editor/GroupContextMenuGeometry.h"

#include <gtest/gtest.h>

namespace
{
using Nuvex::ContextMenu::placeByFractions;
using Nuvex::ContextMenu::placePanel;

TEST (ContextMenuPlacement, PanelOpensBesideThePressInsideTheEditor)
{
    const struct
    {
        const char* name;
        juce::Point<int> press;
        int width, height;
        float scale;
        juce::Point<float> expected;
    } cases[] {
        { "top left, pushed right to 0", { 10, 10 }, 800, 800, 1.0f, { 0.0f, 10.0f } },
        { "bottom right, pushed back in", { 790, 790 }, 800, 800, 1.0f, { 620.0f, 539.0f } },
        { "middle", { 400, 300 }, 800, 800, 1.0f, { 355.0f, 300.0f } },
        { "editor smaller than the panel", { 50, 50 }, 150, 200, 1.0f, { 0.0f, 0.0f } },
        { "half scale, pushed left", { 400, 300 }, 400, 720, 0.5f, { 310.0f, 300.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // For "bottom right", 620 and 539 are 800 minus 180 and 800 minus 261. Those are the
        // panel's width and height used by the geometry test.
        const auto corner = placePanel (c.press, c.width, c.height, c.scale);
        EXPECT_NEAR (corner.x, c.expected.x, 1e-3f);
        EXPECT_NEAR (corner.y, c.expected.y, 1e-3f);
    }
}

TEST (ContextMenuPlacement, FractionsFollowTheEditorsSize)
{
    // Opened at (100, 200) in 800 x 800: fractions 0.125, 0.25.
    const juce::Point<float> fractions (0.125f, 0.25f);
    // The fractions are multiplied by the editor's size: 0.125 × 800 = 100 and 0.25 × 800 = 200. A
    // 400 by 400 editor gives 50 and 100.
    EXPECT_EQ (placeByFractions (fractions, 800, 800, 1.0f), juce::Point<float> (100.0f, 200.0f));
    EXPECT_EQ (placeByFractions (fractions, 400, 400, 0.5f), juce::Point<float> (50.0f, 100.0f));
    // A smaller editor pushes the panel back inside, never past the origin.
    EXPECT_EQ (placeByFractions ({ 0.9f, 0.9f }, 800, 800, 1.0f), juce::Point<float> (620.0f, 539.0f));
    // 0.5 of a 100 by 100 editor is (50, 50). The panel does not fit there, so it is pushed back
    // to the origin.
    EXPECT_EQ (placeByFractions ({ 0.5f, 0.5f }, 100, 100, 1.0f), juce::Point<float> (0.0f, 0.0f));
}
} // namespace
