#include "editor/support/Screenshots.h"
#include "modulation_ui/ModulatorListFixture.h"

namespace
{
// The page behind the list: the list itself paints no background.
struct PageBackdrop : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff222630), 0.0f, juce::Colour (0xff1f232c), (float) getHeight()));
        g.fillAll();
    }
};

struct PaintCase
{
    const char* name;
    float scale;
};

class ModulatorListPaint : public NuvexTest::ModulatorListFixture,
                           public ::testing::WithParamInterface<PaintCase>
{
protected:
    ModulatorListPaint()
        : ModulatorListFixture (GetParam().scale) {}
};
} // namespace

TEST_P (ModulatorListPaint, RowsSelectionDisabledAndRename)
{
    const auto scale = GetParam().scale;
    for (const int type : { 0, 1, 2, 3, 0 })
        matrix().addModulator (type);
    const auto ids = matrix().getModulatorIds();
    matrix().setModulatorName (ids[1], "Bass wobble with a name far too long for its row");
    matrix().getModulator (ids[2])->enabled.store (false);

    PageBackdrop page;
    page.setSize ((int) (300 * scale), (int) (320 * scale));
    page.addAndMakeVisible (*list);
    list->setBounds (0, 0, page.getWidth(), 10);
    list->selectModulator (ids[0]);
    list->startRename (ids[4]);
    list->getRenameEditor()->setText ("Slow", false);

    const auto listImage = NuvexTest::snapshotOf (*list);
    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (page), juce::String ("ModulatorList_") + GetParam().name);

    const auto midY = [this] (int index)
    { return row (index).rowBounds.getCentreY(); };
    const auto px = (int) (3 * scale);

    // The selected row is filled with the accent, the others leave the page visible.
    EXPECT_EQ (NuvexTest::pixelAt (listImage, px, midY (0)), list->accentColour);
    EXPECT_EQ (NuvexTest::pixelAt (listImage, px, midY (1)).getAlpha(), 0);

    // Enable circles: filled black on the selected row, filled white on an enabled one, an
    // outline with an empty centre on the disabled one.
    const auto circleCentre = [this] (int index)
    { return row (index).enableBounds.getCentre(); };
    EXPECT_LT (NuvexTest::brightnessOf (NuvexTest::pixelAt (listImage, circleCentre (0).x, circleCentre (0).y)), 0.1f);
    EXPECT_GT (NuvexTest::brightnessOf (NuvexTest::pixelAt (listImage, circleCentre (1).x, circleCentre (1).y)), 0.9f);
    EXPECT_EQ (NuvexTest::pixelAt (listImage, circleCentre (2).x, circleCentre (2).y).getAlpha(), 0);

    // The disabled row's text is dimmed: its brightest pixel stays near alpha 0x66.
    const auto brightestIn = [&listImage] (juce::Rectangle<int> area)
    {
        float brightest = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                brightest = juce::jmax (brightest, NuvexTest::brightnessOf (NuvexTest::pixelAt (listImage, x, y)));
        return brightest;
    };
    EXPECT_GT (brightestIn (row (3).deleteBounds), 0.9f) << "the cross of an enabled row is white";
    EXPECT_LT (brightestIn (row (2).deleteBounds), 0.45f) << "the cross of a disabled row is dimmed";
    EXPECT_LT (brightestIn (row (2).rowBounds.withWidth (row (2).enableBounds.getX() - 2)), 0.45f);

    // The add row's "+" is drawn in the accent colour.
    const auto add = list->getAddButtonBounds();
    auto plusPixels = 0;
    for (int y = add.getY(); y < add.getBottom(); ++y)
        for (int x = add.getX(); x < add.getRight(); ++x)
            plusPixels += NuvexTest::pixelAt (listImage, x, y) == list->accentColour ? 1 : 0;
    EXPECT_GT (plusPixels, 0);

    // The row being renamed is not highlighted and shows the editor instead of its name.
    ASSERT_NE (list->getRenameEditor(), nullptr);
    EXPECT_TRUE (list->getRenameEditor()->isVisible());
    page.removeChildComponent (list.get());
}

INSTANTIATE_TEST_SUITE_P (ModulatorListTest, ModulatorListPaint, ::testing::Values (PaintCase { "scale1", 1.0f }, PaintCase { "scale1_5", 1.5f }), [] (const ::testing::TestParamInfo<PaintCase>& testInfo)
                          { return std::string (testInfo.param.name); });
