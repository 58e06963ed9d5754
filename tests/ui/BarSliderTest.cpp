/*
 * Draws bar sliders through the look-and-feel into images and checks pixels at known places. The
 * fill row near the top shows either accent fill or dark track. The text band shows how the value
 * text is coloured against fill and track. BarFixture owns a look-and-feel and a 200 by 30 slider
 * that uses it, and draw saves each snapshot as a screenshot. Two tests call the look-and-feel's
 * text and editing-state functions directly without drawing anything.
 */
#include "editor/support/FakeEditorServices.h"
#include "editor/support/Screenshots.h"
#include "ui/NuvexLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
constexpr int barWidth = 200;
constexpr int barHeight = 30;
// A row above the glyphs and below the top edge line: only track or fill shows there.
constexpr int fillRow = 5;
// The rows the value text occupies.
const juce::Rectangle<int> textBand (0, 9, barWidth, 13);

// Each channel may differ from the accent by less than 30, so antialiased edge pixels still count.
// For an accent red of 100, reds 71 to 129 pass.
bool isAccent (juce::Colour pixel, juce::Colour accent)
{
    return std::abs (pixel.getRed() - accent.getRed()) < 30 && std::abs (pixel.getGreen() - accent.getGreen()) < 30
           && std::abs (pixel.getBlue() - accent.getBlue()) < 30;
}

// Brightness below 0.16 marks the dark track.
bool isTrack (juce::Colour pixel) { return pixel.getBrightness() < 0.16f; }

// Visits the area half-open: rows from getY up to but not including getBottom, and columns the
// same way.
int countIn (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

int accentPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour accent)
{
    return countIn (image, area, [accent] (juce::Colour pixel)
                    { return isAccent (pixel, accent); });
}

// Opaque black: letters, not the transparent corners outside the rounded track.
int blackPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    // Stricter than isTrack: the pixel must be fully opaque and have brightness under 0.06.
    return countIn (image, area, [] (juce::Colour pixel)
                    { return pixel.getAlpha() == 255 && pixel.getBrightness() < 0.06f; });
}

struct BarFixture
{
    // NoTextBox makes the whole 200 by 30 bounds the bar. The style defaults to LinearBar.
    explicit BarFixture (juce::Slider::SliderStyle style = juce::Slider::LinearBar)
        : slider (style, juce::Slider::NoTextBox)
    {
        slider.setLookAndFeel (&lookAndFeel);
        slider.setBounds (0, 0, barWidth, barHeight);
    }

    ~BarFixture() { slider.setLookAndFeel (nullptr); }

    juce::Image draw (const juce::String& screenshotName)
    {
        auto image = NuvexTest::snapshotOf (slider);
        NuvexTest::writeScreenshot (image, screenshotName);
        return image;
    }

    NuvexLookAndFeel lookAndFeel;
    juce::Slider slider;
};
} // namespace

TEST (BarSlider, CentreModeFillsFromTheCentreExceptNamedControls)
{
    struct Case
    {
        const char* name;
        double value;
        std::vector<int> filledColumns, emptyColumns;
    };
    // The range is -1 to 1 on a 200-wide bar, so the centre is x 100. A depth of 0.5 fills 100 to
    // 150, so x 110 and 140 are filled and x 170 is not. A depth of -0.5 fills 50 to 100. pan
    // fills from the left edge instead: 0.5 reaches 150, and -1 fills nothing. A depth of 0 leaves
    // even x 98 and x 102 as track.
    const Case cases[] = {
        { "depth", 0.5, { 110, 140 }, { 60, 90, 170 } },
        { "depth", -0.5, { 60, 90 }, { 30, 110, 140 } },
        { "depth", 0.0, {}, { 10, 60, 98, 102, 140, 190 } },
        { "pan", 0.5, { 10, 60, 110, 140 }, { 170, 190 } },
        { "pan", -1.0, {}, { 10, 100, 190 } },
    };
    for (const auto& c : cases)
    {
        BarFixture bar;
        bar.slider.setName (c.name);
        bar.slider.setRange (-1.0, 1.0, 0.01);
        bar.slider.setValue (c.value, juce::dontSendNotification);
        const auto image = bar.draw (juce::String ("BarSlider_") + c.name + "_" + juce::String (c.value, 1));
        const auto accent = bar.lookAndFeel.accentColour;
        for (const int x : c.filledColumns)
            EXPECT_TRUE (isAccent (image.getPixelAt (x, fillRow), accent)) << c.name << " " << c.value << " x " << x;
        for (const int x : c.emptyColumns)
            EXPECT_TRUE (isTrack (image.getPixelAt (x, fillRow))) << c.name << " " << c.value << " x " << x;
        // When nothing is filled, the text lies wholly over track, so more than 40 accent pixels
        // must appear in the text band.
        if (c.filledColumns.empty())
        {
            EXPECT_GT (accentPixels (image, textBand, accent), 40) << "the whole text reads in the fill colour";
        }
    }
}

TEST (BarSlider, TextIsCutOutOfTheFill)
{
    BarFixture bar;
    bar.slider.setRange (0.0, 1.0, 0.01);
    const auto accent = bar.lookAndFeel.accentColour;
    // Trimming 60 pixels from each side keeps x 60 to 140, where the centred value text sits.
    const auto inText = [&] (const juce::Image& image, auto test)
    { return countIn (image, textBand.withTrimmedLeft (60).withTrimmedRight (60), test); };

    bar.slider.setValue (1.0, juce::dontSendNotification);
    const auto full = bar.draw ("BarSlider_maximum");
    EXPECT_TRUE (isAccent (full.getPixelAt (4, fillRow), accent));
    EXPECT_TRUE (isAccent (full.getPixelAt (barWidth - 4, fillRow), accent));
    // At full value the fill covers the whole band, so letters can only show as track-dark pixels.
    EXPECT_GT (inText (full, isTrack), 15) << "glyph pixels show the dark track through the fill";

    bar.slider.setValue (0.0, juce::dontSendNotification);
    const auto empty = bar.draw ("BarSlider_minimum");
    EXPECT_TRUE (isTrack (empty.getPixelAt (4, fillRow)));
    // At value 0 there is no fill, so the letters themselves carry the accent.
    EXPECT_GT (accentPixels (empty, textBand.withTrimmedLeft (60).withTrimmedRight (60), accent), 15) << "letters in the fill colour";

    // A colour set on the slider replaces the accent.
    bar.slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffe04040));
    bar.slider.setValue (1.0, juce::dontSendNotification);
    const auto tinted = bar.draw ("BarSlider_thumbColour");
    EXPECT_TRUE (isAccent (tinted.getPixelAt (4, fillRow), juce::Colour (0xffe04040)));
}

TEST (BarSlider, TextChoice)
{
    NuvexLookAndFeel lookAndFeel;
    NuvexTest::FakeEditorServices editor;
    struct Case
    {
        const char* description;
        const char* name;
        double interval, value;
        const char* suffix;
        bool withFunction, formatted, withEditor;
        const char* expected;
    };
    // Traced rules. Interval 1 prints no decimals, and other intervals print two. A
    // textFromValueFunction is used only when the interval is 0.5 or more, and its result gets no
    // suffix. The suffix is appended as given, with or without a leading space. The names
    // filter_freq and blendedFreq round to an integer whatever the interval, so 440.6 gives 441.
    const Case cases[] = {
        { "interval 1", "depth", 1.0, 3.0, " st", false, false, false, "3 st" },
        { "interval 0.01", "depth", 0.01, 0.5, " st", false, false, false, "0.50 st" },
        { "interval 0.5 alone is not integer", "depth", 0.5, 2.5, "x", false, false, false, "2.50x" },
        { "interval 0.5 with a function", "depth", 0.5, 2.5, "x", true, false, false, "fn 2.5" },
        { "function ignored below 0.5", "depth", 0.1, 2.5, "", true, false, false, "2.50" },
        { "filter frequency is integer", "filter_freq", 0.1, 1000.4, " Hz", false, false, false, "1000 Hz" },
        { "blended frequency too", "blendedFreq", 0.1, 440.6, "", false, false, false, "441" },
        { "formatted without editor", "4", 0.01, 0.5, "", false, true, false, "0.50" },
        { "formatted by display type", "4", 0.01, 0.5, "", false, true, true, "50%" },
        { "formatted by key", "eq_low_gain", 0.01, 3.0, "", false, true, true, "+3.0dB" },
        { "a name that is not exactly a number is a key", "04", 0.01, 0.5, "", false, true, true, "0.50" },
    };
    for (const auto& c : cases)
    {
        juce::Slider slider (juce::Slider::LinearBar, juce::Slider::NoTextBox);
        slider.setName (c.name);
        slider.setRange (0.0, 5000.0, c.interval);
        slider.setValue (c.value, juce::dontSendNotification);
        slider.setTextValueSuffix (c.suffix);
        if (c.withFunction)
            slider.textFromValueFunction = [] (double v)
            { return "fn " + juce::String (v); };
        // One look-and-feel serves every case, so both fields are set again each time.
        lookAndFeel.useFormattedValueText = c.formatted;
        lookAndFeel.editor = c.withEditor ? &editor : nullptr;
        EXPECT_EQ (lookAndFeel.getBarSliderText (slider), juce::String (c.expected)) << c.description;
    }
}

TEST (BarSlider, EditingState)
{
    NuvexLookAndFeel lookAndFeel;
    NuvexTest::FakeEditorServices editor;
    editor.activeTextEditorKeys = { "ms_width", "inputGain", "global_hue", "depth" };
    struct Case
    {
        const char* name;
        juce::var popupEditing;
        bool withEditor, expected;
    };
    // The property, when set, must be the bool true. The string "true" reads false even with an
    // editor. depth is in activeTextEditorKeys, yet without the property it stays false. ms_width,
    // inputGain and global_hue read true only with an editor, and global_mix, which is not active,
    // reads false.
    const Case cases[] = {
        { "depth", true, false, true },
        { "depth", juce::var ("popupEditing"), false, false }, // a string is not a bool
        { "depth", juce::var ("true"), true, false },
        { "depth", false, true, false },
        { "depth", juce::var(), true, false }, // only the GLOBAL page's keys ask the editor
        { "ms_width", juce::var(), true, true },
        { "inputGain", juce::var(), true, true },
        { "global_hue", juce::var(), true, true },
        { "global_mix", juce::var(), true, false },
        { "ms_width", juce::var(), false, false },
    };
    for (const auto& c : cases)
    {
        juce::Slider slider;
        slider.setName (c.name);
        // A void var stands for no property at all, which differs from setting it to false.
        if (! c.popupEditing.isVoid())
            slider.getProperties().set ("popupEditing", c.popupEditing);
        lookAndFeel.editor = c.withEditor ? &editor : nullptr;
        EXPECT_EQ (lookAndFeel.isSliderBeingEdited (slider), c.expected) << c.name << " " << c.popupEditing.toString();
    }
}

TEST (BarSlider, EditingShowsTypedTextAndOutline)
{
    BarFixture bar;
    bar.slider.setRange (0.0, 1.0, 0.01);
    bar.slider.setValue (0.5, juce::dontSendNotification);
    bar.slider.getProperties().set ("popupEditing", true);
    const auto accent = bar.lookAndFeel.accentColour;

    // Empty editor text draws no letters, so x 40 inside the fill (which ends near 100 at value
    // 0.5) must be accent and x 150 must be track. The 60 by 2 strip at x 120, three rows above
    // the bottom, lies right of the fill, so accent there can only come from the outline.
    bar.slider.getProperties().set ("popupEditorText", "");
    const auto emptyText = bar.draw ("BarSlider_editingEmpty");
    EXPECT_TRUE (isAccent (emptyText.getPixelAt (40, barHeight / 2), accent)) << "fill only";
    EXPECT_TRUE (isTrack (emptyText.getPixelAt (150, barHeight / 2))) << "no text over the track";
    EXPECT_GT (accentPixels (emptyText, { 120, barHeight - 3, 60, 2 }, accent), 20) << "accent outline along the bottom";

    bar.slider.getProperties().set ("popupEditorText", "0.75");
    const auto typed = bar.draw ("BarSlider_editingTyped");
    // The typed 0.75 is drawn while the value stays 0.5. Right of x 100 is track, so accent pixels
    // there must be the typed text.
    EXPECT_GT (accentPixels (typed, textBand.withTrimmedLeft (100), accent), 10) << "typed text over the empty track";
}

TEST (BarSlider, TwoValueRangeWithBlackTextInside)
{
    BarFixture bar (juce::Slider::TwoValueHorizontal);
    // The two-value renderer is used only when this flag is set, so it is set before drawing.
    bar.lookAndFeel.useTwoValueSliderRenderer = true;
    bar.slider.setRange (0.0, 1.0, 0.01);
    bar.slider.setMinAndMaxValues (0.25, 0.75, juce::dontSendNotification);
    const auto accent = bar.lookAndFeel.accentColour;
    const auto image = bar.draw ("BarSlider_twoValue");

    // The ends are taken from the slider rather than assumed from the width. The checks sample the
    // middle of the range and points 8 pixels beyond each end.
    const int from = juce::roundToInt (bar.slider.getPositionOfValue (0.25));
    const int to = juce::roundToInt (bar.slider.getPositionOfValue (0.75));
    EXPECT_TRUE (isAccent (image.getPixelAt ((from + to) / 2, fillRow), accent));
    EXPECT_TRUE (isTrack (image.getPixelAt (from - 8, fillRow)));
    EXPECT_TRUE (isTrack (image.getPixelAt (to + 8, fillRow)));
    // The region is inset 2 pixels from each end so antialiased range edges are not counted as
    // letters.
    EXPECT_GT (blackPixels (image, textBand.withX (from + 2).withWidth (to - from - 4)), 15) << "black letters in the range";

    // A range narrower than the text: the letters outside it read in the accent.
    bar.slider.setMinAndMaxValues (0.4, 0.6, juce::dontSendNotification);
    const auto narrow = bar.draw ("BarSlider_twoValueNarrow");
    const int narrowFrom = juce::roundToInt (bar.slider.getPositionOfValue (0.4));
    // A width of narrowFrom - 1 keeps this count wholly left of the range.
    EXPECT_GT (accentPixels (narrow, textBand.withWidth (narrowFrom - 1), accent), 15) << "accent letters left of it";
    EXPECT_GT (blackPixels (narrow, textBand.withX (narrowFrom + 1).withWidth (30)), 10) << "black letters inside it";

    bar.slider.setMinAndMaxValues (0.5, 0.5, juce::dontSendNotification);
    const auto collapsed = bar.draw ("BarSlider_twoValueCollapsed");
    // With equal ends there is no range, so not a single letter may be black.
    EXPECT_EQ (blackPixels (collapsed, textBand), 0) << "no range: all text in the accent";
    EXPECT_GT (accentPixels (collapsed, textBand, accent), 40);
}
