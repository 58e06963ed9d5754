#include "ui/UiScale.h"
#include "editor/support/EditorRig.h"
#include "editor/support/ScaledParent.h"
#include "editor/support/SyntheticMouse.h"
#include "modulation/ModulationMatrix.h"

#include <gtest/gtest.h>

namespace
{
/** The popup menu on the desktop, or null. */
juce::Component* openMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window->getName() == "menu" && window->isShowing())
            return window;
    return nullptr;
}

/** Presses the slider this many pixels left of its right edge and reports whether its modulation
    menu opened; an open menu's picture is kept, then the menu closes. */
bool pressOpensModulationMenu (Nuvex::ModulatedSlider& slider, float pixelsFromRight, juce::Image* menuPicture = nullptr)
{
    const juce::Point<float> at ((float) slider.getWidth() - pixelsFromRight, (float) slider.getHeight() / 2.0f);
    NuvexTest::pressAt (slider, at);
    slider.mouseUp (NuvexTest::pressEventAt (slider, at));
    juce::Component* menu = nullptr;
    NuvexTest::pumpMessagesUntil ([&menu]
                                  { return (menu = openMenuWindow()) != nullptr; },
                                  300);
    if (menu != nullptr && menuPicture != nullptr)
        *menuPicture = NuvexTest::snapshotOf (*menu);
    juce::PopupMenu::dismissAllActiveMenus();
    NuvexTest::pumpMessagesUntil ([]
                                  { return openMenuWindow() == nullptr; },
                                  1000);
    return menu != nullptr;
}

/** One editor's children at the editor's own scale: the shelf's tab bar and a GLOBAL page bar in
    their design-unit places, the bar's modulation strip 26 units wide, and the border of the
    strip's menu round(3 x scale) pixels. */
void expectLaidOutAndHitTestedAt (NuvexTest::EditorRig& rig, float scale, const juce::String& name)
{
    SCOPED_TRACE (name);
    EXPECT_FLOAT_EQ (rig.editor().getUiScale(), scale);

    const auto bar = EditorLayout::shelfPlacementFor (rig.editor().getLayoutMode()).tabBar;
    EXPECT_EQ (rig.editor().getTabBar().getBounds(), Nuvex::scaledBounds (scale, bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight()));
    auto& slider = rig.shelf().globalContent.inputGainSlider;
    EXPECT_EQ (slider.getBoundsInParent(), Nuvex::scaledBounds (scale, 238.75f, 48.0f, 150.0f, 30.0f));

    juce::Image menu;
    EXPECT_TRUE (pressOpensModulationMenu (slider, 22.0f * scale, &menu)) << "inside the strip";
    EXPECT_FALSE (pressOpensModulationMenu (slider, 30.0f * scale)) << "left of the strip";

    ASSERT_TRUE (menu.isValid());
    NuvexTest::writeScreenshot (menu, "UiScale_twoEditors_menu_" + name);
    // The frame is inset by half its thickness: the first fully covered column follows it.
    const int firstFull = (Nuvex::borderThickness (scale) + 1) / 2;
    const int row = menu.getHeight() / 2;
    EXPECT_EQ (menu.getPixelAt (firstFull, row).getAlpha(), 255);
    EXPECT_LT (menu.getPixelAt (firstFull - 1, row).getAlpha(), 255);
}
} // namespace

TEST (UiScale, ScaledBoundsRoundsEachEdge)
{
    struct Case
    {
        float scale, x, y, w, h;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        { 1.0f, 0.0f, 825.0f, 800.0f, 63.0f, { 0, 825, 800, 63 } },
        // Top floor(412.5 + 0.5) = 413, bottom floor(444 + 0.5) = 444.
        { 0.5f, 0.0f, 825.0f, 800.0f, 63.0f, { 0, 413, 400, 31 } },
        // Neighbours share their edge whatever the rounding does to the sizes.
        { 0.75f, 10.0f, 10.0f, 11.0f, 11.0f, { 8, 8, 8, 8 } },
        { 0.75f, 21.0f, 21.0f, 11.0f, 11.0f, { 16, 16, 8, 8 } },
        { 1.25f, 800.0f, 108.0f, 800.0f, 659.0f, { 1000, 135, 1000, 824 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Nuvex::scaledBounds (c.scale, c.x, c.y, c.w, c.h), c.expected) << "scale " << c.scale << " x " << c.x;
}

TEST (UiScale, BorderThicknessStaysInOneToEight)
{
    struct Case
    {
        float scale;
        int expected;
    };
    const Case cases[] = { { 0.1f, 1 }, { 0.4f, 1 }, { 1.0f, 3 }, { 1.5f, 5 }, { 4.0f, 8 }, { 0.0f, 1 }, { -2.0f, 1 }, { std::numeric_limits<float>::quiet_NaN(), 1 }, { std::numeric_limits<float>::infinity(), 1 } };
    for (const auto& c : cases)
        EXPECT_EQ (Nuvex::borderThickness (c.scale), c.expected) << "scale " << c.scale;
}

TEST (UiScale, TranslationKeepsFractionalPosition)
{
    juce::Component component;
    Nuvex::setBoundsAsTranslation (component, { 10.6f, 20.25f, 180.9f, 261.5f });
    EXPECT_EQ (component.getBounds(), juce::Rectangle<int> (0, 0, 180, 261));
    const auto placed = juce::Point<float> (0.0f, 0.0f).transformedBy (component.getTransform());
    EXPECT_FLOAT_EQ (placed.x, 10.6f);
    EXPECT_FLOAT_EQ (placed.y, 20.25f);
}

TEST (UiScale, AComponentTakesTheScaleOfTheNearestSourceAboveIt)
{
    juce::Component loose, nested, inner;
    EXPECT_FLOAT_EQ (Nuvex::uiScaleOf (loose), 1.0f) << "no editor: 1";
    EXPECT_FLOAT_EQ (Nuvex::uiScaleOf (loose, 0.6f), 0.6f) << "no editor: the caller's fallback";

    NuvexTest::ScaledParent outer (1.5f, nested);
    nested.addAndMakeVisible (inner);
    EXPECT_FLOAT_EQ (Nuvex::uiScaleOf (inner, 0.6f), 1.5f) << "two levels down";
    EXPECT_FLOAT_EQ (Nuvex::uiScaleOf (outer), 1.5f) << "the source itself";

    NuvexTest::ScaledParent other (0.5f);
    other.addAndMakeVisible (inner);
    EXPECT_FLOAT_EQ (Nuvex::uiScaleOf (inner), 0.5f) << "moved to another source";
    outer.addAndMakeVisible (other);
    EXPECT_FLOAT_EQ (Nuvex::uiScaleOf (inner), 0.5f) << "the nearest source wins";
}

// Two instances open at once, as a host allows: each lays out, hit-tests and draws at its own
// size, and opening or resizing the other leaves it as it was.
TEST (UiScale, TwoEditorsOpenAtOnceKeepTheirOwnScales)
{
    const auto open = [] (NuvexTest::EditorRig& rig)
    {
        rig.processor().modulationMatrix.addModulator (Modulation::ModulatorType::wave);
        rig.showTab (TabManager::globalTab);
    };

    NuvexTest::EditorRig small (EditorLayout::tall, { 400, 720 });
    open (small);
    expectLaidOutAndHitTestedAt (small, 0.5f, "small");

    NuvexTest::EditorRig large (EditorLayout::wide, { 1600, 800 });
    open (large);
    expectLaidOutAndHitTestedAt (large, 1.0f, "large");
    expectLaidOutAndHitTestedAt (small, 0.5f, "smallWithTheLargeOpen");
    small.screenshot ("UiScale_twoEditors_small");
    large.screenshot ("UiScale_twoEditors_large");

    large.editor().setSize (1200, 600);
    large.pump (50);
    expectLaidOutAndHitTestedAt (large, 0.75f, "largeResized");
    expectLaidOutAndHitTestedAt (small, 0.5f, "smallAfterTheLargeResized");
}
