/*
 * Covers the look-and-feel's fonts and its drawing of menus, tooltips, toggles, bar slider layout
 * and combo boxes. The font tests check that the two embedded faces are shared between calls until
 * a processor's destruction drops them. They also check that bad font data falls back to a system
 * face that still renders text. The drawing tests paint into images and either classify pixels
 * with countPixels or compare exact values. Tooltip placement is tested through tooltipBoundsFor
 * with fixed sizes before the look-and-feel's own bounds and drawing.
 */
#include "editor/support/Screenshots.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/ContextMenuDismissingComboBox.h"
#include "ui/EmbeddedTypefaces.h"
#include "ui/NuvexLookAndFeel.h"
#include "ui/TooltipPlacement.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
// The tolerance is inclusive and defaults to 40 per channel.
bool isAccentLike (juce::Colour pixel, juce::Colour accent, int tolerance = 40)
{
    return std::abs (pixel.getRed() - accent.getRed()) <= tolerance && std::abs (pixel.getGreen() - accent.getGreen()) <= tolerance
           && std::abs (pixel.getBlue() - accent.getBlue()) <= tolerance;
}

struct PixelCounts
{
    int accent = 0, black = 0, dark = 0;
};

// The classes are checked in order, so a dark pixel close to the accent counts only as accent.
// Black means brightness under 0.06 and dark means 0.06 up to 0.2. Brighter pixels are not
// counted.
PixelCounts countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour accent)
{
    PixelCounts counts;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (isAccentLike (pixel, accent))
                ++counts.accent;
            else if (pixel.getBrightness() < 0.06f)
                ++counts.black;
            else if (pixel.getBrightness() < 0.2f)
                ++counts.dark;
        }
    return counts;
}
} // namespace

TEST (BaseLookAndFeel, BoldPicksTheSemiBoldFace)
{
    const auto regular = NuvexLookAndFeel::getInterRegularTypeface();
    const auto semiBold = NuvexLookAndFeel::getInterSemiBoldTypeface();
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (semiBold, nullptr);
    // Two different objects show that bold really has a face of its own.
    EXPECT_NE (regular.get(), semiBold.get());
    EXPECT_EQ (semiBold->getName(), "Inter");
    EXPECT_EQ (semiBold->getStyle(), "Semi Bold");
    EXPECT_EQ (regular->getStyle(), "Regular");

    struct Case
    {
        float height;
        int flags;
        juce::Typeface* expected;
    };
    // Bold picks semi-bold even with italic added. Italic alone keeps the regular face, and the
    // height passes through unchanged.
    const Case cases[] = {
        { 18.0f, juce::Font::bold, semiBold.get() },
        { 18.0f, juce::Font::bold | juce::Font::italic, semiBold.get() },
        { 12.0f, juce::Font::plain, regular.get() },
        { 24.0f, juce::Font::italic, regular.get() },
    };
    for (const auto& c : cases)
    {
        const auto font = NuvexLookAndFeel::getInterFont (c.height, c.flags);
        EXPECT_EQ (font.getTypefacePtr().get(), c.expected) << "flags " << c.flags;
        EXPECT_FLOAT_EQ (font.getHeight(), c.height);
    }
}

TEST (BaseLookAndFeel, ProcessorReleasesTheFacesAndTheNextCallMakesThemAgain)
{
    auto regularBefore = NuvexLookAndFeel::getInterRegularTypeface();
    auto semiBoldBefore = NuvexLookAndFeel::getInterSemiBoldTypeface();
    // Repeated calls hand back the same object.
    EXPECT_EQ (NuvexLookAndFeel::getInterRegularTypeface().get(), regularBefore.get()) << "kept between calls";

    // Only constructing and destroying a processor happens between the two reads, and the test
    // expects its destruction to drop the cached faces.
    std::make_unique<NuvexAudioProcessor>().reset();

    const auto regularAfter = NuvexLookAndFeel::getInterRegularTypeface();
    const auto semiBoldAfter = NuvexLookAndFeel::getInterSemiBoldTypeface();
    ASSERT_NE (regularAfter, nullptr);
    ASSERT_NE (semiBoldAfter, nullptr);
    EXPECT_NE (regularAfter.get(), regularBefore.get());
    EXPECT_NE (semiBoldAfter.get(), semiBoldBefore.get());
    // A font made before the release keeps its face alive.
    EXPECT_EQ (regularBefore->getReferenceCount(), 1);
    EXPECT_EQ (regularBefore->getName(), "Inter");
}

TEST (BaseLookAndFeel, FontDataWithoutAFaceGivesTheSystemFaceThatStillDrawsText)
{
    // The expected fallback is whatever face the system gives its default sans-serif name at the
    // chosen style.
    const auto systemFace = [] (int styleFlags)
    { return juce::Font::getDefaultTypefaceForFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, styleFlags)); };
    const auto sans = systemFace (juce::Font::plain);
    const auto boldSans = systemFace (juce::Font::bold);
    ASSERT_TRUE (sans->getName().isNotEmpty()) << "the display offers no sans-serif face";

    const char notAFont[] = "not a font, only text that claims to be one";
    struct Case
    {
        const char* name;
        const void* data;
        size_t size;
        int fallbackStyle;
    };
    // No case holds usable font data: no pointer, zero length of a real file, plain text, 64 bytes
    // of a real file, and half a real file. The cases with a bold fallback must get the bold
    // system face.
    const Case cases[] = {
        { "no data", nullptr, 0, juce::Font::plain },
        { "no bytes", BinaryData::InterRegular_otf, 0, juce::Font::plain },
        { "text", notAFont, sizeof (notAFont), juce::Font::plain },
        { "the Inter header alone", BinaryData::InterSemiBold_otf, 64, juce::Font::bold },
        { "the Inter file cut in half", BinaryData::InterSemiBold_otf, (size_t) BinaryData::InterSemiBold_otfSize / 2, juce::Font::bold },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::Font fallback (juce::Font::getDefaultSansSerifFontName(), 12.0f, c.fallbackStyle);
        const auto face = Nuvex::EmbeddedTypefaces::createOrFallBack (c.data, c.size, fallback);
        ASSERT_NE (face, nullptr);
        const auto& expected = c.fallbackStyle == juce::Font::bold ? boldSans : sans;
        EXPECT_EQ (face->getName(), expected->getName());
        EXPECT_EQ (face->getStyle(), expected->getStyle());

        // A tip's text in that face leaves white pixels on the dark box.
        const auto font = juce::Font (face).withHeight (15.0f);
        // A face that measured text as zero width would fail here, before anything is drawn.
        EXPECT_GT (font.getStringWidthFloat ("Fold amount"), 30.0f);
        // The image is cleared, filled with the dark body and given white text. More than 40
        // pixels brighter than 0.6 show that glyphs were actually rendered.
        juce::Image tip (juce::Image::RGB, 120, 25, true);
        {
            juce::Graphics g (tip);
            g.fillAll (juce::Colour (0xff1a1a1a));
            g.setFont (font);
            g.setColour (juce::Colours::white);
            g.drawText ("Fold amount", 8, 5, 104, 15, juce::Justification::centredLeft, false);
        }
        int lit = 0;
        for (int y = 0; y < tip.getHeight(); ++y)
            for (int x = 0; x < tip.getWidth(); ++x)
                lit += tip.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
        EXPECT_GT (lit, 40);
    }

    // The whole file is the embedded face itself.
    const auto inter = Nuvex::EmbeddedTypefaces::createOrFallBack (BinaryData::InterRegular_otf, (size_t) BinaryData::InterRegular_otfSize, juce::Font());
    EXPECT_EQ (inter->getName(), "Inter");
}

TEST (BaseLookAndFeel, FreshInstanceAndAccent)
{
    NuvexLookAndFeel lookAndFeel;
    // A fresh instance starts at scale 1 with no editor. Its combo arrow colour stays as
    // LookAndFeel_V4 sets it until an accent is set.
    EXPECT_EQ (lookAndFeel.accentColour, juce::Colour (0xff06a8f8));
    EXPECT_FLOAT_EQ (lookAndFeel.scale, 1.0f);
    EXPECT_EQ (lookAndFeel.editor, nullptr);
    const auto inheritedArrow = juce::LookAndFeel_V4().findColour (juce::ComboBox::arrowColourId);
    EXPECT_EQ (lookAndFeel.findColour (juce::ComboBox::arrowColourId), inheritedArrow);

    // setAccentColor moves the field and the combo arrow to the new colour. The combo text and
    // label colours checked below are fixed and do not follow it.
    lookAndFeel.setAccentColor (juce::Colour (0xffff8000));
    EXPECT_EQ (lookAndFeel.accentColour, juce::Colour (0xffff8000));
    EXPECT_EQ (lookAndFeel.findColour (juce::ComboBox::arrowColourId), juce::Colour (0xffff8000));
    EXPECT_EQ (lookAndFeel.findColour (juce::ComboBox::textColourId), juce::Colours::white);
    EXPECT_EQ (lookAndFeel.findColour (juce::Label::textColourId), juce::Colour (0xffb0b8c0));
    EXPECT_EQ (lookAndFeel.findColour (juce::Label::textWhenEditingColourId), juce::Colour (0xffb0b8c0));
}

TEST (BaseLookAndFeel, PopupMenuSeparatorsAndItemSizes)
{
    NuvexLookAndFeel lookAndFeel;
    struct SizeCase
    {
        bool separator;
        int standardHeight;
        float scale;
        int expectedHeight;
    };
    // As pinned by the table, a separator gets 2 for standard height 24, and 3 both for 0 and for
    // 35 at scale 2. An item gets 30 for 24 at scale 1, and 15 for 0 at scale 0.5.
    const SizeCase sizes[] = { { true, 24, 1.0f, 2 }, { true, 0, 1.0f, 3 }, { true, 35, 2.0f, 3 }, { false, 24, 1.0f, 30 }, { false, 0, 0.5f, 15 } };
    for (const auto& c : sizes)
    {
        lookAndFeel.scale = c.scale;
        int width = 0, height = 0;
        lookAndFeel.getIdealPopupMenuItemSize ("Sine Fold", c.separator, c.standardHeight, width, height);
        EXPECT_EQ (height, c.expectedHeight) << "separator " << c.separator << " standard " << c.standardHeight;
        const int textWidth = (int) std::ceil (lookAndFeel.getPopupMenuFont().getStringWidthFloat ("Sine Fold"));
        // Width is the text width rounded up, plus 0.8 of the height. For a height of 30 that adds
        // 24.
        EXPECT_EQ (width, textWidth + (int) (0.8f * (float) height));
    }

    // A separator is a 1-pixel line across the middle, 5 pixels in from each side.
    struct LineCase
    {
        int areaHeight;
        int expectedRow; // -1: nothing drawn
    };
    // The line lands on row areaHeight / 2 rounded down: 3 gives row 1 and 10 gives row 5. A
    // zero-height area draws nothing.
    for (const LineCase c : { LineCase { 3, 1 }, LineCase { 10, 5 }, LineCase { 0, -1 } })
    {
        juce::Image image (juce::Image::ARGB, 40, 12, true);
        {
            juce::Graphics g (image);
            // The first true is the separator flag and the second is the active flag.
            lookAndFeel.drawPopupMenuItem (g, { 0, 0, 40, c.areaHeight }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        }
        for (int row = 0; row < 12; ++row)
        {
            EXPECT_EQ (image.getPixelAt (20, row).getAlpha() > 0, row == c.expectedRow) << "area " << c.areaHeight << " row " << row;
            // Columns 4 and 35 stay transparent in every row, so the line stays within x 5 to 34
            // of the 40.
            EXPECT_EQ (image.getPixelAt (4, row).getAlpha(), 0) << "5 pixels in from the left";
            EXPECT_EQ (image.getPixelAt (35, row).getAlpha(), 0) << "5 pixels in from the right";
        }
    }
}

TEST (BaseLookAndFeel, TooltipFlipsAndStaysInsideItsParent)
{
    const juce::Rectangle<int> screen (0, 0, 800, 600);
    struct Case
    {
        const char* description;
        juce::Point<int> mouse;
        juce::Rectangle<int> parent;
        juce::Rectangle<int> expected;
    };
    // Text 80 wide, font 15 high: the tip is 100 x 25.
    const Case cases[] = {
        { "right of the mouse, centred on it", { 100, 100 }, screen, { 112, 88, 100, 25 } },
        { "flipped left near the right edge", { 700, 100 }, screen, { 596, 88, 100, 25 } },
        { "pulled up from the bottom", { 100, 590 }, screen, { 112, 570, 100, 25 } },
        { "never within 5 pixels of the top", { 100, 2 }, screen, { 112, 5, 100, 25 } },
        { "flip that would leave the left edge", { 50, 100 }, { 0, 0, 140, 600 }, { 5, 88, 100, 25 } },
        { "tiny parent: left and top margins win", { 20, 10 }, { 10, 10, 30, 20 }, { 15, 15, 100, 25 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Nuvex::tooltipBoundsFor (80.0f, 15.0f, c.mouse, c.parent), c.expected) << c.description;

    NuvexLookAndFeel lookAndFeel;
    const auto font = juce::Font (NuvexLookAndFeel::getInterSemiBoldTypeface()).withHeight (15.0f);
    const auto bounds = lookAndFeel.getTooltipBounds ("Fold amount", { 100, 100 }, screen);
    // The tip is the semi-bold text width plus 20 by the font height plus 10, truncated to int.
    // For the 80 by 15 used above that gives 100 by 25.
    EXPECT_EQ (bounds.getWidth(), (int) (font.getStringWidthFloat ("Fold amount") + 20.0f));
    EXPECT_EQ (bounds.getHeight(), (int) (font.getHeight() + 10.0f));

    juce::Image tip (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
    {
        juce::Graphics g (tip);
        lookAndFeel.drawTooltip (g, "Fold amount", tip.getWidth(), tip.getHeight());
    }
    NuvexTest::writeScreenshot (tip, "BaseLookAndFeel_tooltip");
    // Two rows above the bottom edge, below the text, the pixel must be exactly the opaque body
    // colour.
    EXPECT_EQ (tip.getPixelAt (tip.getWidth() / 2, tip.getHeight() - 2).getARGB(), 0xff1a1a1a) << "body below the text";
}

TEST (BaseLookAndFeel, ToggleShowsEnabledOrDisabled)
{
    NuvexLookAndFeel lookAndFeel;
    const auto accent = lookAndFeel.accentColour;
    juce::ToggleButton toggle ("Stereo");
    toggle.setLookAndFeel (&lookAndFeel);
    toggle.setSize (160, 40);

    struct Case
    {
        bool on;
        const char* name;
    };
    // On means an accent body with black letters, and off means a dark body with accent letters.
    // Pixel (8, 6) lies in the body, and the band 20 to 140 by 12 to 28 covers the text.
    for (const auto& c : { Case { true, "on" }, Case { false, "off" } })
    {
        toggle.setToggleState (c.on, juce::dontSendNotification);
        const auto image = NuvexTest::snapshotOf (toggle);
        NuvexTest::writeScreenshot (image, juce::String ("BaseLookAndFeel_toggle_") + c.name);
        const auto textBand = countPixels (image, { 20, 12, 120, 16 }, accent);
        const auto corner = image.getPixelAt (8, 6);
        if (c.on)
        {
            EXPECT_TRUE (isAccentLike (corner, accent)) << "accent body";
            EXPECT_GT (textBand.black, 60) << "black letters";
        }
        else
        {
            EXPECT_LT (corner.getBrightness(), 0.25f) << "dark body";
            EXPECT_GT (textBand.accent, 60) << "accent letters";
        }
    }
    toggle.setLookAndFeel (nullptr);
}

TEST (BaseLookAndFeel, LinearBarHasNoTextBox)
{
    NuvexLookAndFeel lookAndFeel;
    // Both bar orientations give the slider its whole bounds, even though TextBoxLeft is asked
    // for.
    for (const auto style : { juce::Slider::LinearBar, juce::Slider::LinearBarVertical })
    {
        juce::Slider slider (style, juce::Slider::TextBoxLeft);
        slider.setSize (200, 30);
        const auto layout = lookAndFeel.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, slider.getLocalBounds());
        EXPECT_TRUE (layout.textBoxBounds.isEmpty());
    }
    juce::Slider rotary (juce::Slider::Rotary, juce::Slider::TextBoxBelow);
    rotary.setSize (100, 100);
    EXPECT_FALSE (lookAndFeel.getSliderLayout (rotary).textBoxBounds.isEmpty()) << "other styles keep theirs";
}

TEST (BaseLookAndFeel, BorderFollowsUiScaleWithinOneToEightPixels)
{
    struct Case
    {
        float scale;
        int firstClearColumn; // -1: none
        int firstFilledColumn;
    };
    // T = 1 at 0.1 (inset 0.5), 3 at 1 (inset 1.5), 8 at 4 (12 limited, inset 4).
    const Case cases[] = { { 0.1f, -1, 1 }, { 1.0f, 0, 2 }, { 4.0f, 3, 5 } };
    // The look-and-feel's own scale sets the border. Column 0 is clear at scale 1 and columns up
    // to 3 are clear at scale 4, while at 0.1 even column 0 is inside the border.
    for (const auto& c : cases)
    {
        // A menu window has no editor above it: its look-and-feel's own scale counts.
        NuvexLookAndFeel lookAndFeel;
        lookAndFeel.scale = c.scale;
        juce::Image image (juce::Image::ARGB, 200, 80, true);
        {
            juce::Graphics g (image);
            lookAndFeel.drawPopupMenuBackground (g, image.getWidth(), image.getHeight());
        }
        NuvexTest::writeScreenshot (image, "BaseLookAndFeel_popupBackground_" + juce::String (c.scale));
        // At scale 0.1 no column is expected to be clear, so only the filled column is checked.
        if (c.firstClearColumn >= 0)
        {
            EXPECT_EQ (image.getPixelAt (c.firstClearColumn, 40).getAlpha(), 0) << "scale " << c.scale;
        }
        EXPECT_EQ (image.getPixelAt (c.firstFilledColumn, 40).getAlpha(), 255) << "scale " << c.scale;
    }
}

TEST (BaseLookAndFeel, ComboBoxTextAndArrow)
{
    NuvexLookAndFeel lookAndFeel;
    lookAndFeel.setAccentColor (juce::Colour (0xffff8000));
    Nuvex::ContextMenuDismissingComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.addItem ("Low-Pass", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setSize (200, 36);

    const auto image = NuvexTest::snapshotOf (box);
    NuvexTest::writeScreenshot (image, "BaseLookAndFeel_comboBox");
    // The arrow's triangle spans x 173..188 around the middle row.
    EXPECT_EQ (image.getPixelAt (180, 17).getARGB(), 0xffff8000);
    EXPECT_LT (image.getPixelAt (150, 17).getBrightness(), 0.2f) << "the box body beside the text";

    // The label sits 23.75 units in, placed by a translation, in the combo box's text colour.
    juce::Label* label = nullptr;
    // Scans the box's children with dynamic_cast to find its Label.
    for (auto* child : box.getChildren())
        if (auto* asLabel = dynamic_cast<juce::Label*> (child))
            label = asLabel;
    ASSERT_NE (label, nullptr);
    // x stays 0 and the width is 138. The fractional 23.75 offset lives only in the transform, not
    // in the integer bounds.
    EXPECT_EQ (label->getX(), 0);
    EXPECT_FLOAT_EQ (juce::Point<float>().transformedBy (label->getTransform()).x, 23.75f);
    EXPECT_EQ (label->getWidth(), 138);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::white);
    // The label uses the same semi-bold face object that the look-and-feel caches.
    EXPECT_EQ (label->getFont().getTypefacePtr().get(), NuvexLookAndFeel::getInterSemiBoldTypeface().get());
    box.setLookAndFeel (nullptr);
}
