/*
 * Checks the context menu's look-and-feels and geometry helpers in two ways: by drawing buttons, a
 * slider and a combo box into off-screen images and sampling their pixels, and by comparing the
 * sizes, points and rectangles the helpers return with fixed numbers. drawButton and shadowRows
 * turn a look-and-feel into pixels. near then compares those pixels with expected colours within a
 * tolerance. Each test that installs a look-and-feel on a component removes it again before the
 * look-and-feel is destroyed. The drawn images are also written out through writeScreenshot.
 */
#include "editor/GroupContextMenuGeometry.h"
#include "editor/GroupContextMenuLookAndFeels.h"
#include "editor/support/MessagePump.h"
#include "editor/support/ScaledParent.h"
#include "editor/support/Screenshots.h"

#include <gtest/gtest.h>

namespace
{
using namespace Nuvex::ContextMenu;
using NuvexTest::pixelAt;

// Only the red, green and blue channels are compared, and alpha is ignored. Each difference may
// equal the tolerance: 0xff15181e and 0xff16191f differ by 1 per channel, so they pass at
// tolerance 2.
bool near (juce::Colour a, juce::Colour b, int tolerance = 24)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

juce::Image drawButton (juce::TextButton& button, bool down)
{
    // The image is 10 rows taller than the button so that a shadow drawn below the face still
    // lands inside it. It starts fully transparent, so shadowRows can find the shadow by alpha
    // alone.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight() + 10, true);
    juce::Graphics g (image);
    auto& lookAndFeel = button.getLookAndFeel();
    // The background is painted before the text, as a real paint does. Only the down flag changes
    // between the resting and pressed pictures, because highlighting is always off.
    lookAndFeel.drawButtonBackground (g, button, juce::Colours::black, false, down);
    lookAndFeel.drawButtonText (g, button, false, down);
    return image;
}

// The first row below the face where the shadow shows at the button's horizontal middle.
int shadowRows (const juce::Image& image, int faceHeight)
{
    // Counts every row from faceHeight to the image's bottom whose middle pixel has any alpha.
    // With a 36-row face in a 46-row image, the count can be 0 to 10.
    int rows = 0;
    for (int y = faceHeight; y < image.getHeight(); ++y)
        rows += pixelAt (image, image.getWidth() / 2, y).getAlpha() > 0 ? 1 : 0;
    return rows;
}

TEST (ContextMenuLookAndFeels, ButtonShadowOffsetFollowsTheScale)
{
    // Each scale is paired with its expected shadow offset. Scales 3.9 and 6.0 both give 8, and
    // 0.1 gives 1, so these cases pin both the largest and the smallest offset.
    const struct
    {
        float scale;
        int offset;
    } cases[] { { 0.4f, 1 }, { 1.0f, 2 }, { 1.8f, 4 }, { 3.9f, 8 }, { 6.0f, 8 }, { 0.1f, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        EXPECT_EQ (buttonShadowOffset (c.scale), c.offset);
    }

    // Drawn: the shadow shows below the face exactly by the offset.
    for (const auto& c : { cases[0], cases[1], cases[2] })
    {
        SCOPED_TRACE (c.scale);
        // Only the first three cases are drawn. Their offsets of 1, 2 and 4 fit inside the 10
        // spare rows that drawButton adds.
        ButtonLookAndFeel lookAndFeel;
        // The look-and-feel and the ScaledParent get the same scale, so the drawn shadow should
        // match buttonShadowOffset for that scale.
        lookAndFeel.scale = c.scale;
        juce::TextButton button ("Copy");
        NuvexTest::ScaledParent parent (c.scale, button);
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (160, 36);
        const auto image = drawButton (button, false);
        // Counting starts at row 36, the height given to the button above, so the count equals the
        // number of shadow rows.
        EXPECT_EQ (shadowRows (image, 36), c.offset);
        NuvexTest::writeScreenshot (image, "ContextMenuLookAndFeels_buttonAtScale" + juce::String (c.scale));
        button.setLookAndFeel (nullptr);
    }
}

TEST (ContextMenuLookAndFeels, PressedButtonTakesTheGroupColourAndDarkText)
{
    ButtonLookAndFeel lookAndFeel;
    juce::TextButton button ("Paste");
    button.setLookAndFeel (&lookAndFeel);
    // The pressed face is expected to take this colour. It is sampled at (4, 18), at mid-height
    // and left of the text.
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffff4080));
    button.setSize (160, 36);

    const auto resting = drawButton (button, false);
    const auto pressed = drawButton (button, true);
    EXPECT_TRUE (near (pixelAt (pressed, 4, 18), juce::Colour (0xffff4080), 2));
    // The resting face must be close to 0xff212530, within 6 per channel.
    EXPECT_TRUE (near (pixelAt (resting, 4, 18), juce::Colour (0xff212530), 6));
    // The resting button has its light top line; the pressed one has none.
    EXPECT_GT (pixelAt (resting, 8, 0).getBrightness(), pixelAt (resting, 8, 10).getBrightness());
    EXPECT_TRUE (near (pixelAt (pressed, 8, 0), pixelAt (pressed, 8, 10), 1));
    NuvexTest::writeScreenshot (pressed, "ContextMenuLookAndFeels_buttonPressed");
    button.setLookAndFeel (nullptr);
}

TEST (ContextMenuLookAndFeels, SeparatorAndItemHeights)
{
    ComboBoxLookAndFeel lookAndFeel;
    const struct
    {
        int standard;
        int height;
    } separators[] { { 0, 3 }, { 25, 2 }, { 29, 2 }, { 30, 3 }, { -4, 3 } };
    for (const auto& c : separators)
    {
        SCOPED_TRACE (c.standard);
        int width = 0, height = 0;
        lookAndFeel.getIdealPopupMenuItemSize ({}, true, c.standard, width, height);
        EXPECT_EQ (height, c.height);
    }

    // Fixes the height and the width formula for a normal item at scale 1.5. The width is the text
    // width rounded up plus 90.
    lookAndFeel.scale = 1.5f;
    int width = 0, height = 0;
    lookAndFeel.getIdealPopupMenuItemSize ("Warm", false, 25, width, height);
    EXPECT_EQ (height, 45);
    EXPECT_EQ (width, (int) std::ceil (lookAndFeel.getPopupMenuFont().getStringWidthFloat ("Warm")) + 90);
}

// Shows the same label at every value, so pictures at both ends compare pixel for pixel.
class FixedLabelSlider : public juce::Slider
{
public:
    FixedLabelSlider()
        : juce::Slider (juce::Slider::LinearBar, juce::Slider::NoTextBox) {}
    // Every value shows the same text "120", so the label's pixels sit in the same places at both
    // ends of the range.
    juce::String getTextFromValue (double) override { return "120"; }
};

// The hue slider: the label shows in the fill colour over the empty track and is cut out of the fill.
class HueSliderPicture : public ::testing::Test
{
protected:
    // Sets the value without notifying listeners and paints the whole component into a transparent
    // image of the slider's own size.
    juce::Image draw (double value)
    {
        slider.setValue (value, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
        juce::Graphics g (image);
        slider.paintEntireComponent (g, true);
        return image;
    }

    void SetUp() override
    {
        // The fill colour is set before the look-and-feel is installed. With the range 0 to 360,
        // the values 0 and 360 give an empty track and a full track.
        lookAndFeel.fillColour = fill;
        slider.setRange (0.0, 360.0, 1.0);
        slider.setLookAndFeel (&lookAndFeel);
        slider.setSize (160, 36);
    }

    void TearDown() override { slider.setLookAndFeel (nullptr); }

    const juce::Colour fill { 0xffff3030 };
    SliderLookAndFeel lookAndFeel;
    FixedLabelSlider slider;
};

TEST_F (HueSliderPicture, LabelIsFillColouredAtMinimumAndCutOutAtMaximum)
{
    const auto minimum = draw (0.0);
    const auto maximum = draw (360.0);
    NuvexTest::writeScreenshot (minimum, "ContextMenuLookAndFeels_hueMinimum");
    NuvexTest::writeScreenshot (maximum, "ContextMenuLookAndFeels_hueMaximum");

    // The label's pixels at minimum: in the fill colour. The same pixels at maximum are dark.
    int labelPixels = 0, cutOut = 0;
    // Scans the inside of the slider, leaving out 2 rows at the top and bottom and 4 columns at
    // each side. A pixel near the fill colour at minimum counts as label. It also counts as cut
    // out if its brightness at maximum is below 0.2.
    for (int y = 2; y < 34; ++y)
        for (int x = 4; x < 156; ++x)
            if (near (pixelAt (minimum, x, y), fill, 40))
            {
                ++labelPixels;
                cutOut += pixelAt (maximum, x, y).getBrightness() < 0.2f ? 1 : 0;
            }
    // Needs more than 80 label pixels, and at least nine tenths of them dark at maximum. With 100
    // label pixels, that means 90 cut out.
    EXPECT_GT (labelPixels, 80);
    EXPECT_GE (cutOut, labelPixels * 9 / 10);

    // Away from the label the track is empty at minimum and filled at maximum.
    EXPECT_LT (pixelAt (minimum, 6, 18).getBrightness(), 0.2f);
    // At (6, 18), left of the label, the full track must be the fill colour within 4.
    EXPECT_TRUE (near (pixelAt (maximum, 6, 18), fill, 4));
}

TEST_F (HueSliderPicture, LabelText)
{
    // The label is "Hue: " plus the text and a degree sign (U+00B0). Empty text shows as 0.
    EXPECT_EQ (hueLabel ("120"), juce::String ("Hue: 120") + juce::String::charToString (0x00b0));
    EXPECT_EQ (hueLabel (""), juce::String ("Hue: 0") + juce::String::charToString (0x00b0));
}

TEST (ContextMenuLookAndFeels, OpenListKeepsThePressedFaceWithThePointerAway)
{
    ComboBoxLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.addItem ("One", 1);
    box.setSize (160, 36);

    // Snapshots are taken before and while the popup is open. The popup is then hidden and
    // messages are pumped, so its window is gone before the test goes on.
    const auto resting = NuvexTest::snapshotOf (box);
    box.showPopup();
    ASSERT_TRUE (box.isPopupActive());
    const auto open = NuvexTest::snapshotOf (box);
    box.hidePopup();
    NuvexTest::pumpMessages (20);
    NuvexTest::writeScreenshot (open, "ContextMenuLookAndFeels_comboOpen");

    // Pressed gradient 0xff16191f..0xff14171c, no edge lines; resting 0xff1a1d24.. with its lines.
    EXPECT_TRUE (near (pixelAt (open, 10, 18), juce::Colour (0xff15181e), 2));
    EXPECT_TRUE (near (pixelAt (resting, 10, 18), juce::Colour (0xff181b22), 2));
    // The open box has no edge line: row 0 matches row 2. At rest, rows 0 and 2 differ.
    EXPECT_TRUE (near (pixelAt (open, 10, 0), pixelAt (open, 10, 2), 2));
    EXPECT_FALSE (near (pixelAt (resting, 10, 0), pixelAt (resting, 10, 2), 2));
    box.setLookAndFeel (nullptr);
}

TEST (ContextMenuGeometry, RowsAndArrow)
{
    // In a 180 by 261 panel at scale 1, each row is 160 wide (180 minus 10 on each side), 36 high
    // and 41 below the last. Row 5 starts at 10 + 5 × 41 = 215 and ends at 251, leaving 10 below.
    const auto rows = rowBounds (180, 261, 1.0f);
    EXPECT_EQ (rows[0], juce::Rectangle<int> (10, 10, 160, 36));
    EXPECT_EQ (rows[1], juce::Rectangle<int> (10, 51, 160, 36));
    EXPECT_EQ (rows[5], juce::Rectangle<int> (10, 215, 160, 36));

    // A panel too small for all rows gives the last rows nothing.
    const auto squeezed = rowBounds (60, 90, 1.0f);
    // In a 90-high panel, row 1 starts at 51 and is cut to 29, ending at 80, 10 above the bottom.
    // Row 2 would start below that, so it gets height 0 instead of a negative height.
    EXPECT_EQ (squeezed[1].getHeight(), 29);
    EXPECT_EQ (squeezed[2].getHeight(), 0);
    EXPECT_EQ (squeezed[5].getHeight(), 0);

    const auto arrow = comboArrow (160, 36, 1.0f);
    EXPECT_EQ (arrow[0], juce::Point<float> (130.0f, 15.0f));
    EXPECT_EQ (arrow[2], juce::Point<float> (137.5f, 24.0f));
    // The text area ends at x 122, left of the arrow's first point at x 130.
    EXPECT_EQ (comboTextArea (160, 36, 1.0f), juce::Rectangle<int> (19, 0, 103, 36));
    // A box too small for its margins gives width 0.
    EXPECT_EQ (nothingSelectedTextArea (20, 10, 1.0f).getWidth(), 0);
}
} // namespace
