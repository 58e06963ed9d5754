#include "editor/support/EditorRig.h"
#include "editor/support/ToneThread.h"
#include "modulation/ModulationSource.h"
#include "panels/ModulationContent.h"

#include <gtest/gtest.h>

// The pictures of the README: the real editor as a user sees it. docs/editor-wide-mod.png is
// the picture this test writes, copied from build/screenshots.

TEST (EditorPictures, WideLayoutShowsTheModPageWithAnLfoRoutedToDriveX)
{
    NuvexTest::EditorRig rig (EditorLayout::wide);
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return rig.gridView().frameValid && rig.viewFrame (1000).isValid(); },
                                20000));
    rig.showTab (TabManager::modTab);
    auto& page = rig.shelf().modulationContent;
    auto& matrix = rig.processor().modulationMatrix;

    // An LFO from the list, as its "+" row adds one, routed to group 1's Drive X as the
    // Targets "+" menu routes it.
    page.modulatorList.addModulator (Modulation::ModulatorType::wave);
    const auto lfo = page.modulatorList.getSelectedModulatorId();
    ASSERT_GE (lfo, 0);
    ASSERT_TRUE (matrix.addTarget (lfo, "group1FoldAmount", 0.5f));
    page.targetList.rebuildTargets();

    // Sound running, so the scope, the output graph and the routed slider move.
    {
        NuvexTest::ToneThread tone (rig.processor());
        rig.pump (1500);
        ASSERT_TRUE (rig.pumpUntil ([&]
                                    { return tone.blocksPlayed() > 100; },
                                    10000));
        ASSERT_EQ (page.targetList.getRows().size(), 1);
        EXPECT_TRUE (page.targetList.getRows()[0]->depthSlider.isShowing());
        EXPECT_NEAR (page.targetList.getRows()[0]->depthSlider.getValue(), 50.0, 0.1);
        EXPECT_TRUE (matrix.isParameterModulated ("group1FoldAmount"));

        const auto shot = rig.screenshot ("EditorPictures_wideModPageWithRoutedLfo");
        ASSERT_TRUE (shot.isValid());
        // The page beside the grid is drawn, not left black.
        const auto shelf = rig.editor().getLocalArea (&rig.shelf(), rig.shelf().getLocalBounds());
        int lit = 0;
        for (int y = shelf.getY(); y < shelf.getBottom(); y += 4)
            for (int x = shelf.getX(); x < shelf.getRight(); x += 4)
                lit += NuvexTest::brightnessOf (shot.getPixelAt (x, y)) > 0.25f ? 1 : 0;
        EXPECT_GT (lit, 200);
    }
}
