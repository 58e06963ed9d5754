/*
 * Checks the GRID page's layout, colour, preset-stepping and skew helpers without opening a
 * window, then renders the grid toggle style into images. layoutMorphPage is probed at three
 * heights for bands, spacing and overlaps, then pinned to exact rectangles at 343. The colour and
 * preset helpers are driven by case tables. The toggle test flips the look-and-feel's public flags
 * between renders of one ToggleButton.
 */
#include "panels/GridPageMath.h"
#include "panels/NuvexGridLookAndFeel.h"

#include <gtest/gtest.h>

// The GRID page's arithmetic without a window, and its toggle drawing.

using namespace Nuvex::GridPage;

TEST (GridPageMath, MorphLayoutKeepsEachSectionInItsBand)
{
    // 343 is the smallest height tried; there each of the four sections is (343 − 86) / 4 = 64.25
    // high.
    for (const float height : { 343.0f, 500.0f, 900.0f })
    {
        SCOPED_TRACE (height);
        const auto layout = layoutMorphPage (height);
        const float section = (height - 86.0f) / 4.0f;
        // Each separator lies one section plus 8 below the one before, starting at section + 12.
        // At 343 the rows are 76.25, 148.5, 220.75 and 293.
        const std::array<float, 4> rows { section + 12.0f, 2.0f * section + 20.0f, 3.0f * section + 28.0f, 4.0f * section + 36.0f };
        EXPECT_EQ (layout.separatorRowY, rows);

        // Which section band a rectangle lies in: between the separators around it.
        auto bandOf = [&] (juce::Rectangle<float> r)
        {
            for (int k = 0; k < 4; ++k)
            {
                // Band 0 runs from the page top to the first separator, and band k runs between
                // separators k − 1 and k. A rectangle that crosses a separator matches no band and
                // gives −1, which fails the checks below.
                const float top = k == 0 ? 0.0f : layout.separatorRowY[(size_t) k - 1];
                if (r.getY() >= top && r.getBottom() <= layout.separatorRowY[(size_t) k])
                    return k;
            }
            return -1;
        };
        const int readoutSection[] { 1, 1, 3, 3, 3, 3, 2, 2, 2 };
        std::vector<juce::Rectangle<float>> all;
        for (size_t i = 0; i < 9; ++i)
        {
            EXPECT_EQ (bandOf (layout.readoutCaptions[i]), readoutSection[i]) << i;
            EXPECT_EQ (bandOf (layout.readoutSliders[i]), readoutSection[i]) << i;
            // Each slider sits 26 below its caption, inside the same band.
            EXPECT_EQ (layout.readoutSliders[i].getY(), layout.readoutCaptions[i].getY() + 26.0f);
            all.push_back (layout.readoutCaptions[i]);
            all.push_back (layout.readoutSliders[i]);
        }
        for (size_t g = 0; g < 4; ++g)
        {
            EXPECT_EQ (bandOf (layout.toggles[g]), 0);
            EXPECT_EQ (bandOf (layout.falloffSliders[g]), 0);
            all.push_back (layout.toggles[g]);
            all.push_back (layout.groupLabels[g]);
            all.push_back (layout.falloffSliders[g]);
        }
        for (auto r : { layout.presetCombo, layout.previousButton, layout.nextButton })
        {
            EXPECT_GE (r.getY(), layout.separatorRowY[3]);
            EXPECT_LE (r.getBottom(), height);
            all.push_back (r);
        }
        EXPECT_EQ (layout.presetsLabel.getY(), layout.presetCombo.getY());
        // Nothing overlaps, and everything right of the section labels stays inside the page.
        for (size_t a = 0; a < all.size(); ++a)
        {
            // The area spans 155 to 710 because the section labels to its left are 142 wide.
            EXPECT_GE (all[a].getX(), 155.0f);
            EXPECT_LE (all[a].getRight(), 710.0f);
            for (size_t b = a + 1; b < all.size(); ++b)
                EXPECT_FALSE (all[a].intersects (all[b])) << all[a].toString() << " / " << all[b].toString();
        }
    }

    const auto layout = layoutMorphPage (343.0f);
    // At 343 the preset combo runs from 305 to 335, below the last separator at 293 and inside the
    // page.
    EXPECT_EQ (layout.toggles[1], juce::Rectangle<float> (291.5f, 12.125f, 20.0f, 20.0f));
    EXPECT_EQ (layout.presetCombo, juce::Rectangle<float> (155.0f, 305.0f, 432.0f, 30.0f));
    // The third section label has band 2's height of 64.25 and starts 4 below the separator at
    // 148.5.
    EXPECT_EQ (layout.sectionLabels[2], juce::Rectangle<float> (0.0f, 152.5f, 142.0f, 64.25f));
}

TEST (GridPageMath, BlendColour)
{
    // The global colour is half transparent, so the opaque expectation below shows that the
    // fallback has its alpha forced to full.
    const std::array<juce::Colour, 4> groups { juce::Colour (0xffff0000), juce::Colour (0xff0000ff), juce::Colour (0xff00ff00), juce::Colour (0xff808080) };
    const juce::Colour global (0x8006a8f8);
    struct Case
    {
        std::array<float, 4> weights;
        juce::Colour expected;
    };
    // Weights {2, 2, 0, 0} give shares of 0.5 each, so red and blue are both expected at 0x80. A
    // lone 0.5 on group 4 still gives that group's full grey. All-zero weights, or a negative
    // weight, fall back to the global colour.
    const Case cases[] = {
        { { 1.0f, 0.0f, 0.0f, 0.0f }, juce::Colour (0xffff0000) },
        { { 2.0f, 2.0f, 0.0f, 0.0f }, juce::Colour (0xff800080) }, // shares, not raw weights
        { { 0.0f, 0.0f, 0.0f, 0.5f }, juce::Colour (0xff808080) },
        { { 0.0f, 0.0f, 0.0f, 0.0f }, juce::Colour (0xff06a8f8) }, // the global colour, opaque
        { { -1.0f, 0.5f, 0.0f, 0.0f }, juce::Colour (0xff06a8f8) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (blendColourOf (c.weights, groups, global), c.expected) << c.weights[0] << " " << c.weights[1];
}

TEST (GridPageMath, PresetControlsAndSteps)
{
    struct Case
    {
        int index, count;
        PresetControls expected;
    };
    // Each row gives the current index and the count, then the expected combo id, previous and
    // next enablement, and index. An in-range index selects index + 1, and an out-of-range index
    // selects id 0.
    const Case cases[] = {
        { -1, 0, { 0, false, false, -1 } },
        { -1, 3, { 0, true, true, 0 } },
        { 0, 3, { 1, false, true, 0 } },
        { 1, 3, { 2, true, true, 1 } },
        { 2, 3, { 3, true, false, 2 } },
        { 0, 1, { 1, false, false, 0 } },
        { 5, 3, { 0, true, true, 5 } },
    };
    for (const auto& c : cases)
    {
        const auto got = presetControlsFor (c.index, c.count);
        EXPECT_EQ (got.selectedId, c.expected.selectedId) << c.index << "/" << c.count;
        EXPECT_EQ (got.previousEnabled, c.expected.previousEnabled) << c.index << "/" << c.count;
        EXPECT_EQ (got.nextEnabled, c.expected.nextEnabled) << c.index << "/" << c.count;
        EXPECT_EQ (got.index, c.expected.index) << c.index << "/" << c.count;
    }

    // Steps stop at the ends: for three presets, 2 + 1 stays 2 and 0 − 1 stays 0. An index past
    // the end, such as 5 + 1, comes back as 2, and an empty list gives −1.
    EXPECT_EQ (steppedPresetIndex (0, 1, 3), 1);
    EXPECT_EQ (steppedPresetIndex (2, 1, 3), 2);
    EXPECT_EQ (steppedPresetIndex (0, -1, 3), 0);
    EXPECT_EQ (steppedPresetIndex (5, 1, 3), 2);
    EXPECT_EQ (steppedPresetIndex (0, 1, 0), -1);
}

TEST (GridPageMath, FrequencySkewPutsOneKilohertzInTheMiddle)
{
    // JUCE maps a proportion p to start + (end − start) · p^(1/skew), so the skew must send 0.5 to
    // 1000 within the 1 to 20000 span.
    juce::NormalisableRange<double> range (1.0, 20000.0);
    range.skew = frequencyReadoutSkew();
    EXPECT_NEAR (range.convertFrom0to1 (0.5), 1000.0, 1.0e-6);
    EXPECT_EQ (readouts[6].componentName, std::string ("blendedFreq"));
}

TEST (GridLookAndFeel, ToggleIsAPlainBoxFilledWithTheTickColourWhenOn)
{
    NuvexGridLookAndFeel lookAndFeel;
    EXPECT_TRUE (lookAndFeel.useGridToggleStyle);
    EXPECT_TRUE (lookAndFeel.useFormattedValueText);

    juce::ToggleButton toggle ("Text that is never drawn");
    toggle.setSize (40, 40);
    toggle.setColour (juce::ToggleButton::tickColourId, juce::Colour (0xffd03030));
    // Each call draws into a fresh, cleared 40 × 40 ARGB image, so any pixel drawToggleButton
    // leaves untouched reads as fully transparent.
    auto render = [&] (bool on, bool gridStyle)
    {
        lookAndFeel.useGridToggleStyle = gridStyle;
        toggle.setToggleState (on, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        lookAndFeel.drawToggleButton (g, toggle, false, false);
        return image;
    };

    const auto on = render (true, true);
    const auto off = render (false, true);
    // When the toggle is on, both the centre and a point near the lower left carry the tick
    // colour, so the whole box is filled.
    EXPECT_EQ (on.getPixelAt (20, 20), juce::Colour (0xffd03030));
    EXPECT_EQ (on.getPixelAt (5, 30), juce::Colour (0xffd03030)) << "the whole box, no tick mark";
    const auto inside = off.getPixelAt (20, 20);
    EXPECT_LT (inside.getBrightness(), 0.15f);
    EXPECT_EQ (inside.getAlpha(), 255);
    EXPECT_EQ (off.getPixelAt (0, 0).getAlpha(), 0) << "the border's half stays clear";

    // Without the grid style the base toggle is drawn, with its text in the accent colour.
    const auto plain = render (false, false);
    // The loop stops at the first differing pixel; the base style must leave at least one pixel
    // unlike the grid box.
    bool differs = false;
    for (int y = 0; y < 40 && ! differs; ++y)
        for (int x = 0; x < 40 && ! differs; ++x)
            differs = plain.getPixelAt (x, y) != off.getPixelAt (x, y);
    EXPECT_TRUE (differs);
}
