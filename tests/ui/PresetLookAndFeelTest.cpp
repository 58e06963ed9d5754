/*
 * Renders NuvexPresetLookAndFeel's alert window, text editor and combo box into images and checks
 * chosen pixels against expected colours within per-channel tolerances. It also checks that an
 * alert shown for a component takes that component's look-and-feel. Each case builds a fresh
 * component, snapshots it, writes the snapshot as a screenshot and detaches the look-and-feel
 * before it goes. Pixel positions follow the look's sizing at the given scale, so a changed
 * border, inset or arrow position shows up here as a failed pixel check.
 */
#include "editor/support/MessagePump.h"
#include "editor/support/Screenshots.h"
#include "ui/Alerts.h"
#include "ui/NuvexPresetLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using NuvexTest::pixelAt;

// All four ARGB channels, on a 0..255 scale, must each lie within tolerance. With tolerance 24,
// red 200 against 220 passes but 230 fails. Because alpha is compared too, a transparent pixel
// cannot match an opaque colour under any tolerance below 255.
bool isNear (juce::Colour pixel, juce::Colour expected, int tolerance = 24)
{
    return std::abs (pixel.getRed() - expected.getRed()) <= tolerance && std::abs (pixel.getGreen() - expected.getGreen()) <= tolerance
           && std::abs (pixel.getBlue() - expected.getBlue()) <= tolerance && std::abs (pixel.getAlpha() - expected.getAlpha()) <= tolerance;
}

// Counts only direct children that are TextButtons of exactly this height; labels, text and
// buttons of other heights are ignored.
int countAlertButtons (juce::Component& window, int height)
{
    int count = 0;
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            count += button->getHeight() == height ? 1 : 0;
    return count;
}

// Given to the look-and-feel by setAccentColor, then searched for in rendered pixels.
const juce::Colour accent { 0xffff8a1c };
} // namespace

TEST (PresetLookAndFeel, AlertBoxBorderFollowsScale)
{
    struct Case
    {
        float uiScale;
        int border;
    };
    // Each case pairs a UI scale with the border width in pixels that the accent frame must show
    // at that scale.
    const Case cases[] { { 0.4f, 1 }, { 1.0f, 3 }, { 1.8f, 5 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.uiScale);
        // An alert has no editor above it: the look-and-feel's own scale, its owner's, counts.
        NuvexPresetLookAndFeel lookAndFeel;
        lookAndFeel.scale = c.uiScale;
        lookAndFeel.setAccentColor (accent);
        // The font size follows the scale too, from 20 at scale 1.
        lookAndFeel.scaledFontSize = 20.0f * c.uiScale;

        // Title, message and one "OK" button, with no icon and no associated component; the window
        // is built directly by the look-and-feel, not shown modally.
        std::unique_ptr<juce::AlertWindow> alert (lookAndFeel.createAlertWindow ("Save Failed", "Could not save GRID preset to:\n/x/Nuvex/P1.nuvexgrid", "OK", {}, {}, juce::MessageBoxIconType::NoIcon, 1, nullptr));
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (&alert->getLookAndFeel(), &lookAndFeel);
        // Exactly one 32-pixel button at every scale, so the button height does not follow the
        // scale.
        EXPECT_EQ (countAlertButtons (*alert, 32), 1);

        // A 200-pixel height puts the middle row, sampled below, at y = 100.
        alert->setSize (420, 200);
        const auto image = NuvexTest::snapshotOf (*alert);
        NuvexTest::writeScreenshot (image, "PresetLookAndFeel_alertBox_scale" + juce::String (c.uiScale, 1));

        // Along the middle row the accent frame runs from the edge inwards for exactly the
        // border's width, then the box's fill begins.
        const int y = 100;
        // Walks right from x = 0 while pixels stay near the accent, stopping at 12; the count is
        // the frame's width. For border 3, columns 0, 1 and 2 match and column 3 does not.
        int run = 0;
        while (run < 12 && isNear (pixelAt (image, run, y), accent, 40))
            ++run;
        EXPECT_EQ (run, c.border);
        // One column past the border must already be the box's fill colour, within a tight
        // tolerance of 6.
        EXPECT_TRUE (isNear (pixelAt (image, c.border + 1, y), juce::Colour (0xff2d3035), 6));
        // The right side mirrors the left. With width 420 the last column is 419, so for border 3
        // columns 417..419 are frame and column 416 is fill.
        EXPECT_TRUE (isNear (pixelAt (image, 420 - c.border, y), accent, 40));
        EXPECT_FALSE (isNear (pixelAt (image, 419 - c.border, y), accent, 40));

        // The message is written in the accent, not in the window's text colour.
        int accentInside = 0;
        // Scans the message area, x 20..399 and y 10..119, with a looser tolerance of 60 so
        // anti-aliased glyph edges also count; more than 20 such pixels means text was drawn in
        // the accent.
        for (int py = 10; py < 120; ++py)
            for (int px = 20; px < 400; ++px)
                accentInside += isNear (pixelAt (image, px, py), accent, 60) ? 1 : 0;
        EXPECT_GT (accentInside, 20);
    }
}

TEST (PresetLookAndFeel, TextEditorBackgroundAndOutline)
{
    NuvexPresetLookAndFeel lookAndFeel;
    const juce::Colour outline { 0xff20e040 };
    const juce::Colour fill { 0xff3060a0 };

    struct Case
    {
        const char* name;
        juce::Colour background;
    };
    // One transparent and one opaque background, since the shading lines are expected only on the
    // opaque one.
    const Case cases[] { { "transparent", juce::Colours::transparentBlack }, { "opaque", fill } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextEditor editor;
        editor.setLookAndFeel (&lookAndFeel);
        editor.setColour (juce::TextEditor::backgroundColourId, c.background);
        editor.setColour (juce::TextEditor::outlineColourId, outline);
        editor.setColour (juce::TextEditor::focusedOutlineColourId, outline);
        editor.setSize (200, 40);
        const auto image = NuvexTest::snapshotOf (editor);
        NuvexTest::writeScreenshot (image, juce::String ("PresetLookAndFeel_textEditor_") + c.name);
        // Detached while the look-and-feel is still alive; the samples below use only the
        // snapshot.
        editor.setLookAndFeel (nullptr);

        // The outline (t(1.5) = 2 pixels) shows either way.
        EXPECT_TRUE (isNear (pixelAt (image, 0, 20), outline, 40));
        // Left edge at mid height and top edge at mid width.
        EXPECT_TRUE (isNear (pixelAt (image, 100, 0), outline, 40));

        const auto centre = pixelAt (image, 100, 20);
        const auto topLine = pixelAt (image, 100, 2); // the inset of t(3) = 3 starts at 1.5
        const auto bottomLine = pixelAt (image, 100, 37);
        // With a transparent background the centre and both inner line positions are fully
        // transparent, so the shading lines are drawn only over an opaque fill.
        if (c.background.isTransparent())
        {
            EXPECT_EQ (centre.getAlpha(), 0);
            EXPECT_EQ (topLine.getAlpha(), 0);
            EXPECT_EQ (bottomLine.getAlpha(), 0);
        }
        else
        {
            EXPECT_TRUE (isNear (centre, fill, 4));
            EXPECT_LT (topLine.getBrightness(), centre.getBrightness()); // 0x30000000 darkens
            EXPECT_GT (bottomLine.getBrightness(), centre.getBrightness()); // 0x15ffffff lightens
        }
    }
}

TEST (PresetLookAndFeel, ComboBoxOutlineFallsBackToAccent)
{
    NuvexPresetLookAndFeel lookAndFeel;
    lookAndFeel.setAccentColor (accent);
    const juce::Colour own { 0xff20e040 };

    struct Case
    {
        const char* name;
        juce::Colour outline;
        juce::Colour expected;
    };
    // A transparent outline colour counts as none set, and the accent is expected instead; an
    // opaque colour of its own is used as given.
    const Case cases[] { { "noOutlineColour", juce::Colours::transparentBlack, accent }, { "ownOutlineColour", own, own } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ComboBox box;
        box.setLookAndFeel (&lookAndFeel);
        box.addItem ("Crunch", 1);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setColour (juce::ComboBox::outlineColourId, c.outline);
        box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
        box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
        // A 33-pixel height puts the middle row at y = 16.
        box.setSize (240, 33);
        const auto image = NuvexTest::snapshotOf (box);
        NuvexTest::writeScreenshot (image, juce::String ("PresetLookAndFeel_comboBox_") + c.name);

        // Left edge at mid height, then top edge at mid width.
        EXPECT_TRUE (isNear (pixelAt (image, 0, 16), c.expected, 40));
        EXPECT_TRUE (isNear (pixelAt (image, 120, 0), c.expected, 40));
        // Transparent background: nothing between the text and the arrow.
        EXPECT_EQ (pixelAt (image, 180, 16).getAlpha(), 0);
        // The arrow, centred 15 units left of the right end minus the inset of 37.5 - 3.
        EXPECT_TRUE (isNear (pixelAt (image, 240 - 37 + 3 + 15, 16), juce::Colours::white, 60));

        // Detached before the box is destroyed at the end of this iteration, while the
        // look-and-feel is still alive.
        box.setLookAndFeel (nullptr);
    }
}

TEST (PresetLookAndFeel, AlertsOfItsComponentsUseIt)
{
    auto lookAndFeel = std::make_unique<NuvexPresetLookAndFeel>();
    juce::Component owner;
    owner.setLookAndFeel (lookAndFeel.get());
    owner.setSize (300, 200);

    Nuvex::Alerts::showWarning ("Delete Failed", "Could not delete preset file: Lead.nuvexgrid", &owner);
    // The topmost modal component is taken as the alert; dynamic_cast yields null if it is
    // something else, and the next line then stops the test.
    auto* alert = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (&alert->getLookAndFeel(), lookAndFeel.get());
    EXPECT_EQ (countAlertButtons (*alert, 32), 1);

    // The page and its look go first (the editor closes); the open alert falls back to the
    // default look instead of keeping a dangling one.
    owner.setLookAndFeel (nullptr);
    // The owner is detached before the look-and-feel is destroyed, the order in which an editor
    // closes.
    lookAndFeel.reset();
    EXPECT_EQ (&alert->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

    // SafePointer turns null once the alert is deleted. The test expects deletion to happen only
    // after messages are delivered following exitModalState, so it waits up to 2 s.
    juce::Component::SafePointer<juce::Component> window (alert);
    alert->exitModalState (0);
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return window == nullptr; },
                                               2000));
}
