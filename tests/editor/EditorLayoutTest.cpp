/*
 * Checks EditorLayout's pure rules: which mode and size an editor opens with, which sizes are
 * remembered, how the UI scale is derived, the design sizes, and how the shelf button cycles the
 * modes. Through EditorRig, it also checks that a real editor applies these rules and writes its
 * mode and size back to the processor's atomics. sizeAfterOpening replays the editor constructor's
 * two size requests through a constrainer set up with the editor's limits and the mode's fixed
 * aspect.
 */
#include "editor/EditorLayout.h"
#include "editor/support/EditorRig.h"

#include <gtest/gtest.h>

namespace
{
using NuvexTest::EditorRig;

/** The size an editor ends at after both size requests of its constructor, through a bounds
    constrainer set up as the editor's (limits and the mode's fixed aspect). */
juce::Point<int> sizeAfterOpening (int mode, int rememberedWidth, int rememberedHeight)
{
    juce::Component editor;
    juce::ComponentBoundsConstrainer constrainer;
    constrainer.setSizeLimits (EditorLayout::minWidth, EditorLayout::minHeight, EditorLayout::maxWidth, EditorLayout::maxHeight);
    constrainer.setFixedAspectRatio (EditorLayout::aspectFor (mode));

    // The two requests are applied in order and each is constrained. The returned size is whatever
    // the second request leaves.
    const auto first = EditorLayout::firstSizeRequest (rememberedWidth, rememberedHeight, mode);
    constrainer.setBoundsForComponent (&editor, { 0, 0, first.x, first.y }, false, false, false, false);
    const auto second = EditorLayout::secondSizeRequest (rememberedWidth, rememberedHeight, mode);
    constrainer.setBoundsForComponent (&editor, { 0, 0, second.x, second.y }, false, false, false, false);
    return { editor.getWidth(), editor.getHeight() };
}
} // namespace

TEST (EditorLayout, FirstOpenChoosesTheModeAndSizeFromTheDisplay)
{
    struct Case
    {
        const char* name;
        std::optional<juce::Rectangle<int>> display;
        int storedMode;
        bool chosen;
        int rememberedWidth, rememberedHeight;
        int expectedMode;
        juce::Point<int> expectedSize;
    };
    // Cases with no remembered size, or a remembered size that is off aspect, zero or beyond the
    // limits, end at the mode's default: wide 1600 by 800, square 900 by 900, tall 500 by 900.
    // Stored modes 7 and -1 are ignored, so the display decides, and a 2560 by 1600 display gives
    // tall.
    const Case cases[] = {
        { "1920 x 1040", juce::Rectangle<int> (1920, 1040), 1, false, 0, 0, EditorLayout::wide, { 1600, 800 } },
        { "1366 x 728", juce::Rectangle<int> (1366, 728), 1, false, 0, 0, EditorLayout::square, { 900, 900 } },
        { "2560 x 1560", juce::Rectangle<int> (2560, 1560), 1, false, 0, 0, EditorLayout::tall, { 500, 900 } },
        { "no display", std::nullopt, 1, false, 0, 0, EditorLayout::wide, { 1600, 800 } },
        { "remembered 700 x 1000 tall is off aspect", juce::Rectangle<int> (2560, 1600), 1, true, 700, 1000, EditorLayout::tall, { 500, 900 } },
        { "remembered 600 x 1080 tall", juce::Rectangle<int> (2560, 1600), 1, true, 600, 1080, EditorLayout::tall, { 600, 1080 } },
        { "chosen square kept on a large display", juce::Rectangle<int> (2560, 1600), 0, true, 1000, 1000, EditorLayout::square, { 1000, 1000 } },
        { "chosen tall no longer fits", juce::Rectangle<int> (1920, 1040), 1, true, 0, 0, EditorLayout::wide, { 1600, 800 } },
        { "chosen tall kept without a display", std::nullopt, 1, true, 0, 0, EditorLayout::tall, { 500, 900 } },
        { "stored mode 7 ignored", juce::Rectangle<int> (2560, 1600), 7, true, 0, 0, EditorLayout::tall, { 500, 900 } },
        { "stored mode -1 ignored", juce::Rectangle<int> (2560, 1600), -1, true, 0, 0, EditorLayout::tall, { 500, 900 } },
        { "remembered height 0", juce::Rectangle<int> (2560, 1600), 2, true, 1600, 0, EditorLayout::wide, { 1600, 800 } },
        { "remembered beyond the limits", juce::Rectangle<int> (2560, 1600), 2, true, 2000, 1000, EditorLayout::wide, { 1600, 800 } },
    };

    for (const auto& c : cases)
    {
        const auto open = EditorLayout::chooseOpenMode (c.storedMode, c.chosen, c.display);
        EXPECT_EQ (open.mode, c.expectedMode) << c.name;
        // markChosen is the opposite of chosen, so a mode is marked as chosen only on the first
        // open, when none was chosen before.
        EXPECT_EQ (open.markChosen, ! c.chosen) << c.name;
        EXPECT_EQ (sizeAfterOpening (open.mode, c.rememberedWidth, c.rememberedHeight), c.expectedSize) << c.name;
    }
}

TEST (EditorLayout, ARealFirstOpenOnTheTestDisplayIsWideAndRemembersItself)
{
    // The test display is 1600 x 1200: too low for tall, broad enough for wide.
    NuvexAudioProcessor processor;
    // A real editor made through the processor. Opening it must store wide, 1600 and 800 in the
    // processor and set windowModeAutoSelected.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto& shell = dynamic_cast<NuvexAudioProcessorEditor&> (*editor);

    EXPECT_EQ (shell.getLayoutMode(), EditorLayout::wide);
    EXPECT_EQ (editor->getWidth(), 1600);
    EXPECT_EQ (editor->getHeight(), 800);
    EXPECT_TRUE (processor.windowModeAutoSelected.load());
    EXPECT_EQ (processor.editorWindowMode.load(), EditorLayout::wide);
    EXPECT_EQ (processor.editorWidth.load(), 1600);
    EXPECT_EQ (processor.editorHeight.load(), 800);
    EXPECT_FLOAT_EQ (shell.getUiScale(), 1.0f);
}

TEST (EditorLayout, OnlySizesNearTheAspectAndAboveTheMinimumAreRemembered)
{
    struct Case
    {
        int mode;
        int width, height;
        bool remembered;
    };
    // Tall's aspect is 500/900, about 0.556. At 550 wide the ratio is 0.611, about 0.056 off, so
    // it is kept, while 0.7 is about 0.144 off. Square's limit falls between 0.909, which is 0.091
    // off, and 0.893, which is 0.107 off. The minimums are exercised by 320 against 319 and 640 by
    // 320 against 638 by 319.
    const Case cases[] = {
        { EditorLayout::tall, 500, 900, true },
        { EditorLayout::tall, 550, 900, true }, // 0.611: within 0.1 (though not usable on open)
        { EditorLayout::tall, 700, 1000, false }, // 0.7
        { EditorLayout::tall, 319, 574, false },
        { EditorLayout::square, 1000, 1100, true }, // 0.909
        { EditorLayout::square, 1000, 1120, false }, // 0.893
        { EditorLayout::square, 320, 320, true },
        { EditorLayout::square, 319, 319, false },
        { EditorLayout::wide, 640, 320, true },
        { EditorLayout::wide, 638, 319, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (EditorLayout::shouldRememberSize (c.width, c.height, c.mode), c.remembered)
            << "mode " << c.mode << " " << c.width << " x " << c.height;

    // The editor lays out every size but writes back only the rememberable ones.
    EditorRig rig (EditorLayout::tall, { 500, 900 });
    auto& processor = rig.processor();
    // 300 by 540 has tall's aspect but is below the limits, so the processor keeps 500 by 900. The
    // layout still takes the scale, 300/800 = 0.375.
    rig.editor().setSize (300, 540);
    EXPECT_EQ (processor.editorWidth.load(), 500);
    EXPECT_EQ (processor.editorHeight.load(), 900);
    EXPECT_FLOAT_EQ (rig.editor().getUiScale(), 300.0f / 800.0f) << "laid out all the same";
    rig.editor().setSize (450, 810);
    EXPECT_EQ (processor.editorWidth.load(), 450);
    EXPECT_EQ (processor.editorHeight.load(), 810);
    EXPECT_EQ (processor.editorWindowMode.load(), EditorLayout::tall);
}

TEST (EditorLayout, UiScaleIsWidthOverEightHundredOrHeightInTheWideLayout)
{
    EXPECT_FLOAT_EQ (EditorLayout::uiScaleFor (1600, 800, EditorLayout::wide), 1.0f);
    EXPECT_FLOAT_EQ (EditorLayout::uiScaleFor (1000, 1000, EditorLayout::square), 1.25f);
    // Tall and square scale by width over 800: 1000/800 = 1.25 and 500/800 = 0.625. Wide scales by
    // height: 800/800 = 1.
    EXPECT_FLOAT_EQ (EditorLayout::uiScaleFor (500, 900, EditorLayout::tall), 0.625f);

    // At 1200 by 600 wide, the scale is 600/800 = 0.75. It reaches the grid content, the grid view
    // and the main font, which is 20 × 0.75 = 15.
    EditorRig rig (EditorLayout::wide, { 1200, 600 });
    EXPECT_FLOAT_EQ (rig.editor().getUiScale(), 0.75f);
    EXPECT_FLOAT_EQ (Nuvex::uiScaleOf (rig.shelf().gridContent), 0.75f) << "what the pages read";
    EXPECT_FLOAT_EQ (rig.gridView().viewScale, 0.75f);
    EXPECT_FLOAT_EQ (rig.editor().getMainLookAndFeel().scaledFontSize, 15.0f);
}

TEST (EditorLayout, ThePresetLookTakesItsTextSizeFromTallAndWideLayoutsOnly)
{
    struct Case
    {
        int mode;
        juce::Point<int> size;
        float scale;
    };
    // The preset font is expected to be 24 times the scale and the main font 20 times the scale.
    // Tall 500 by 900 gives 15 and 12.5.
    const Case cases[] = { { EditorLayout::tall, { 500, 900 }, 0.625f }, { EditorLayout::wide, { 1200, 600 }, 0.75f }, { EditorLayout::wide, { 1600, 800 }, 1.0f } };
    for (const auto& c : cases)
    {
        EditorRig rig (c.mode, c.size);
        EXPECT_FLOAT_EQ (rig.editor().getPresetLookAndFeel().scaledFontSize, 24.0f * c.scale) << c.size.x << " x " << c.size.y;
        EXPECT_FLOAT_EQ (rig.editor().getMainLookAndFeel().scaledFontSize, 20.0f * c.scale) << c.size.x << " x " << c.size.y;
    }

    // A square layout leaves it as the last tall or wide one set it.
    EditorRig rig (EditorLayout::wide, { 1200, 600 });
    // Cycling from wide gives square. At 1000 by 1000 the main font follows the scale of 1.25 to
    // reach 25. The preset font stays at 18, which is 24 × 0.75 from the earlier 1200 by 600 wide
    // layout.
    rig.editor().cycleLayoutMode();
    ASSERT_EQ (rig.editor().getLayoutMode(), EditorLayout::square);
    rig.editor().setSize (1000, 1000);
    EXPECT_FLOAT_EQ (rig.editor().getMainLookAndFeel().scaledFontSize, 25.0f);
    EXPECT_FLOAT_EQ (rig.editor().getPresetLookAndFeel().scaledFontSize, 18.0f);
}

TEST (EditorLayout, SetLayoutScaleResizesToTheModesDesignSize)
{
    struct Case
    {
        int mode;
        float size;
        juce::Point<int> expected;
    };
    // The given size is taken as the width and clamped to the limits. Wide 2000 is clamped to 1600
    // by 800, and wide 100 is raised to 640 by 320. Tall 400 gives a height of 400 × 1.8 = 720.
    const Case cases[] = {
        { EditorLayout::wide, 2000.0f, { 1600, 800 } },
        { EditorLayout::wide, 100.0f, { 640, 320 } },
        { EditorLayout::tall, 400.0f, { 400, 720 } },
        { EditorLayout::square, 600.0f, { 600, 600 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (EditorLayout::sizeForLayoutScale (c.mode, c.size), c.expected) << c.mode << " " << c.size;

        EditorRig rig (c.mode);
        rig.editor().setTopLeftPosition (10, 20);
        // -5 is stored first so that the check below shows setLayoutScale writing the mode back
        // itself.
        rig.processor().editorWindowMode.store (-5);
        rig.editor().setLayoutScale (c.size);
        EXPECT_EQ (rig.editor().getBounds(), juce::Rectangle<int> (10, 20, c.expected.x, c.expected.y)) << c.mode << " " << c.size;
        EXPECT_EQ (rig.processor().editorWindowMode.load(), c.mode);
        // The shelf is on for tall and wide and off for square.
        EXPECT_EQ (rig.gridView().shelfOn, c.mode != EditorLayout::square);
    }
}

TEST (EditorLayout, TheShelfButtonCyclesSquareTallWide)
{
    struct Case
    {
        int mode;
        juce::Point<int> size;
        int nextMode;
        juce::Point<int> nextSize;
    };
    // The cycle runs wide, square, tall, wide. Square keeps wide's height of 600. Tall keeps
    // square's width of 800 and gives a height of 800 × 1.8 = 1440. Wide from tall 500 by 900
    // becomes 1000 by 500.
    const Case cases[] = {
        { EditorLayout::wide, { 1200, 600 }, EditorLayout::square, { 600, 600 } }, // old height
        { EditorLayout::square, { 800, 800 }, EditorLayout::tall, { 800, 1440 } },
        { EditorLayout::tall, { 500, 900 }, EditorLayout::wide, { 1000, 500 } }, // old width
    };
    for (const auto& c : cases)
    {
        EditorRig rig (c.mode, c.size);
        // The flag is cleared first so that the check after the toggle shows the toggle setting it
        // again.
        rig.processor().windowModeAutoSelected.store (false);
        ASSERT_TRUE (rig.gridView().onShelfToggled);
        // Calls the callback directly, as a press of the shelf button would.
        rig.gridView().onShelfToggled (true);

        EXPECT_EQ (rig.editor().getLayoutMode(), c.nextMode);
        EXPECT_EQ (rig.editor().getWidth(), c.nextSize.x);
        EXPECT_EQ (rig.editor().getHeight(), c.nextSize.y);
        EXPECT_TRUE (rig.processor().windowModeAutoSelected.load());
        EXPECT_EQ (rig.processor().editorWindowMode.load(), c.nextMode);
        EXPECT_EQ (rig.shelf().isVisible(), c.nextMode != EditorLayout::square);

        // The host's later resizes keep the new mode's aspect.
        auto* constrainer = rig.editor().getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        // The constrainer's aspect must change with the mode, or a host's later resize would bring
        // back the old proportions.
        EXPECT_NEAR (constrainer->getFixedAspectRatio(), EditorLayout::aspectFor (c.nextMode), 1.0e-6);
    }
}

TEST (EditorLayout, TheDeferredSizeCheckReappliesOnlyATallRememberedSize)
{
    // The remembered 600 by 1080 is re-applied over the current 500 by 900 size. It is not
    // re-applied when it is the same size, square, below the limits or of zero height.
    EXPECT_TRUE (EditorLayout::deferredSizeApplies (600, 1080, { 500, 900 }));
    EXPECT_FALSE (EditorLayout::deferredSizeApplies (600, 1080, { 600, 1080 })) << "same size";
    EXPECT_FALSE (EditorLayout::deferredSizeApplies (800, 800, { 900, 900 })) << "square aspect";
    EXPECT_FALSE (EditorLayout::deferredSizeApplies (300, 540, { 500, 900 })) << "below the limits";
    EXPECT_FALSE (EditorLayout::deferredSizeApplies (600, 0, { 500, 900 })) << "height 0";

    // Closed before it fires, the check does nothing.
    NuvexAudioProcessor processor;
    {
        // The editor is destroyed at the end of this scope, before messages are pumped. The test
        // passes as long as pumping afterwards with no editor does not fail.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    }
    EditorRig::pump (250);
    SUCCEED();
}
