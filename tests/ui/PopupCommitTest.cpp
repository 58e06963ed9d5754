/*
 * Tests the text popup that a right press opens on a ModulatedSlider. Typed text is committed on
 * Return, dropped on Escape, and committed once on focus loss or on a press outside the editor.
 * The slider's popupEditing and popupEditorText properties mirror the popup while it is open and
 * are cleared when it closes. Each test opens the popup with a right click, sets the editor's text
 * and waits until the slider has copied it into its properties. Then it sends a key or event and
 * checks the value, the editor pointer and the properties, with GestureRecorder counting host
 * gestures where a rig binds a parameter.
 */
#include "editor/support/Screenshots.h"
#include "ui/ModulatedSliderRig.h"

#include <gtest/gtest.h>

using namespace NuvexTest;

namespace
{
// Keys into the slider's properties: the first is true while a popup is open, and the second holds
// the editor's live text, which the tests expect to be removed once the popup closes.
const juce::Identifier editingProperty ("popupEditing");
const juce::Identifier textProperty ("popupEditorText");

// (20, 12) lies inside the editor's bounds (2, -1, 200, 24), so calling this while a popup is open
// presses inside it rather than outside.
void openPopup (Nuvex::ModulatedSlider& slider)
{
    clickSlider (slider, 20, 12, rightButton);
}

void typeIntoPopup (Nuvex::ModulatedSlider& slider, const juce::String& text)
{
    // An ASSERT in a void helper returns only from the helper, so the calling test carries on and
    // fails on its own later checks.
    ASSERT_NE (slider.getPopupEditor(), nullptr);
    // The second argument sends a change message, and the wait below lets the slider copy the text
    // into its property before the caller presses a key, so the key acts on the typed text.
    slider.getPopupEditor()->setText (text, true);
    pumpMessagesUntil ([&]
                       { return slider.getProperties()[textProperty].toString() == text; },
                       500);
}
} // namespace

TEST (PopupCommit, ReturnSetsTheTypedNumberClampedIntoTheRange)
{
    struct Case
    {
        const char* typed;
        double minimum, maximum, start, expected;
    };
    // Each row is typed text, range, start value and expected value. For example "250" on 0..100
    // clamps to 100, "12 dB" keeps its leading 12, and "-5" clamps to 0.
    const Case cases[] = {
        { "250", 0, 100, 50, 100 },
        { "12 dB", 0, 100, 50, 12 },
        { "  7.5", 0, 100, 50, 7.5 },
        { "-5", 0, 100, 50, 0 },
        { "abc", 0, 100, 50, 0 },
        { "", 0, 100, 50, 0 },
        { "abc", 20, 400, 100, 20 }, // no number: 0, clamped to the range's start
        { "nan", 0, 100, 50, 50 }, // non-finite: nothing changes
        { "inf", 0, 100, 50, 50 },
        { "-inf", 0, 100, 50, 50 },
    };

    for (const auto& c : cases)
    {
        // A fresh slider and window per case, so no popup or property from one case reaches the
        // next.
        Nuvex::ModulatedSlider slider;
        SliderWindow window (slider);
        slider.setRange (c.minimum, c.maximum);
        slider.setValue (c.start, juce::dontSendNotification);

        openPopup (slider);
        typeIntoPopup (slider, c.typed);
        pressPopupKey (slider, juce::KeyPress::returnKey);

        // Return closes the editor at once, since the check follows the key press with no message
        // pumping in between.
        EXPECT_EQ (slider.getPopupEditor(), nullptr) << c.typed;
        EXPECT_DOUBLE_EQ (slider.getValue(), c.expected) << '"' << c.typed << "\" on " << c.minimum << ".." << c.maximum;
        EXPECT_FALSE ((bool) slider.getProperties()[editingProperty]);
        EXPECT_FALSE (slider.getProperties().contains (textProperty));
    }
}

TEST (PopupCommit, PopupShowsTheValueAndMirrorsTheTypedText)
{
    Nuvex::ModulatedSlider slider;
    SliderWindow window (slider);
    slider.setRange (0.0, 10.0);
    slider.setValue (2.5);
    slider.setTextValueSuffix (" ms");

    openPopup (slider);
    auto* editor = slider.getPopupEditor();
    ASSERT_NE (editor, nullptr);
    // A continuous range shows two decimals plus the suffix: 2.5 becomes "2.50 ms".
    EXPECT_EQ (editor->getText(), "2.50 ms");
    EXPECT_EQ (slider.getProperties()[textProperty].toString(), "2.50 ms");
    EXPECT_TRUE ((bool) slider.getProperties()[editingProperty]);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (2, -1, 200, 24)) << "scale 1 of the 800-pixel window";
    EXPECT_TRUE (editor->isVisible());

    typeIntoPopup (slider, "7");
    EXPECT_EQ (slider.getProperties()[textProperty].toString(), "7");
    writeScreenshot (snapshotOf (window.window), "PopupCommit_typing");

    // A right press with the popup open inside it opens no second editor.
    openPopup (slider);
    // The same pointer proves the open editor was kept rather than replaced.
    EXPECT_EQ (slider.getPopupEditor(), editor);

    // With an interval of 1 the reopened popup shows "3 ms". Escape closes the old editor first,
    // so the text is built afresh from the new value.
    slider.setRange (0.0, 10.0, 1.0);
    slider.setValue (3.0);
    pressPopupKey (slider, juce::KeyPress::escapeKey);
    openPopup (slider);
    EXPECT_EQ (slider.getPopupEditor()->getText(), "3 ms") << "whole-number steps show no decimals";
}

TEST (PopupCommit, EscapeKeepsTheValue)
{
    ModulatedSliderRig rig ("inputGain");
    GestureRecorder gestures (*rig.parameter);
    rig.slider->setValue (3.0, juce::sendNotificationSync);
    // Taken after a synchronous set, so the parameter already holds the slider's 3.0.
    const auto before = rig.parameter->getValue();

    openPopup (*rig.slider);
    typeIntoPopup (*rig.slider, "9");
    pressPopupKey (*rig.slider, juce::KeyPress::escapeKey);

    EXPECT_EQ (rig.slider->getPopupEditor(), nullptr);
    EXPECT_FLOAT_EQ (rig.parameter->getValue(), before);
    EXPECT_FALSE (rig.slider->getProperties().contains (textProperty));
    EXPECT_FALSE ((bool) rig.slider->getProperties()[editingProperty]);
    pumpMessages (50); // a late focus-loss message of the closed editor commits nothing
    EXPECT_FLOAT_EQ (rig.parameter->getValue(), before);
    // Neither the synchronous setValue above nor the cancelled popup opened a host gesture.
    EXPECT_EQ (gestures.begins, 0);
}

// Return, focus loss and a press outside each commit once, as one gesture; the focus loss that
// follows a Return commits nothing more.
TEST (PopupCommit, EachWayOfLeavingCommitsOnce)
{
    ModulatedSliderRig rig ("inputGain");
    GestureRecorder gestures (*rig.parameter);
    auto& slider = *rig.slider;

    openPopup (slider);
    typeIntoPopup (slider, "12 dB");
    pressPopupKey (slider, juce::KeyPress::returnKey);
    pumpMessages (50);
    // convertFrom0to1 maps the normalised value back to the parameter's own range, so the typed 12
    // is compared in those units.
    EXPECT_FLOAT_EQ (rig.parameter->convertFrom0to1 (rig.parameter->getValue()), 12.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    openPopup (slider);
    typeIntoPopup (slider, "-6");
    auto* editor = slider.getPopupEditor();
    // Focus loss is called directly and twice; the counts below expect a single gesture and a
    // single commit.
    editor->focusLost (juce::Component::focusChangedByMouseClick);
    editor->focusLost (juce::Component::focusChangedByMouseClick); // a second message: no second commit
    // The editor closes only after messages are delivered, so the test waits up to 500 ms for it
    // to go.
    pumpMessagesUntil ([&]
                       { return slider.getPopupEditor() == nullptr; },
                       500);
    pumpMessages (50);
    EXPECT_FLOAT_EQ (rig.parameter->convertFrom0to1 (rig.parameter->getValue()), -6.0f);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);

    openPopup (slider);
    typeIntoPopup (slider, "4");
    // Left button by default. The editor spans x 2..201 and y -1..22, so (1, 23) misses it on both
    // axes, and the commit is synchronous.
    clickSlider (slider, 1, 23); // outside the editor, which sits 2 px right and 1 px up
    EXPECT_EQ (slider.getPopupEditor(), nullptr);
    EXPECT_FLOAT_EQ (rig.parameter->convertFrom0to1 (rig.parameter->getValue()), 4.0f);
    EXPECT_EQ (gestures.begins, 3);
    EXPECT_EQ (gestures.ends, 3);
}

// A slider whose text is a note division reads its own text back: confirming "1/4" keeps 4.
TEST (PopupCommit, SliderWithItsOwnTextsReadsThemBack)
{
    // Nine entries match the range 0..8 with step 1, so each whole value is an index into this
    // list.
    static const juce::StringArray divisions { "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4" };
    Nuvex::ModulatedSlider slider;
    SliderWindow window (slider);
    slider.setRange (0.0, 8.0, 1.0);
    // Out-of-range indices fall back to "1/4", the text of value 4.
    slider.textFromValueFunction = [] (double value)
    {
        const auto index = (int) value;
        return juce::isPositiveAndBelow (index, divisions.size()) ? divisions[index] : juce::String ("1/4");
    };
    // Only exact matches are found, and any other text reads as 4.
    slider.valueFromTextFunction = [] (const juce::String& text)
    {
        const auto index = divisions.indexOf (text);
        return index >= 0 ? (double) index : 4.0;
    };
    slider.setValue (4.0);

    openPopup (slider);
    EXPECT_EQ (slider.getPopupEditor()->getText(), "1/4");
    // The unchanged "1/4" is read through valueFromTextFunction and gives 4, not the leading
    // number 1 that plain parsing would take from it.
    pressPopupKey (slider, juce::KeyPress::returnKey);
    EXPECT_DOUBLE_EQ (slider.getValue(), 4.0);

    openPopup (slider);
    typeIntoPopup (slider, "1/32");
    pressPopupKey (slider, juce::KeyPress::returnKey);
    // "1/32" is at index 1 of the list.
    EXPECT_DOUBLE_EQ (slider.getValue(), 1.0);
}

TEST (PopupCommit, SliderDestroyedWithItsPopupOpen)
{
    auto slider = std::make_unique<Nuvex::ModulatedSlider>();
    SliderWindow window (*slider);
    openPopup (*slider);
    typeIntoPopup (*slider, "5");
    // Escape closes one editor and the next right press opens another, so one closed and one open
    // editor exist when the slider is destroyed.
    pressPopupKey (*slider, juce::KeyPress::escapeKey);
    openPopup (*slider);
    slider.reset(); // both the open and the closed editor go with it
    // Messages left by either editor are delivered after the slider is gone; the test has no
    // assertions and passes if this completes.
    pumpMessages (50);
}
