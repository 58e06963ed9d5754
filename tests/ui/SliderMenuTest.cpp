/*
 * Tests the popup menu that routes modulation sources to a slider's parameter, first through the
 * menu model alone and then through the live slider. Item ids are modulator ids offset by 100,
 * each kind of source is numbered on its own, and a source already routed to the parameter reads
 * "(Remove)" and is ticked. The UI tests click near the slider's right edge to open the menu. They
 * find items by searching every desktop window for an accessibility handler with the menu-item
 * role and the wanted title, then press that item through its accessibility action. The message
 * loop is pumped after each step so the menu's results land before the matrix is checked.
 */
#include "editor/support/Screenshots.h"
#include "ui/ModulatedSliderRig.h"
#include "ui/ModulationMenuModel.h"

#include <gtest/gtest.h>

using namespace NuvexTest;
using Modulation::ModulatorType::adhsr;
using Modulation::ModulatorType::envelope;
using Modulation::ModulatorType::noise;
using Modulation::ModulatorType::note;
using Modulation::ModulatorType::wave;

namespace
{
// Depth-first search that checks the component's own handler before recursing into each child in
// order, returning the first match.
juce::AccessibilityHandler* findMenuItemIn (juce::Component& component, const juce::String& text)
{
    // A component without a handler is not a match, but its children are still searched.
    if (auto* handler = component.getAccessibilityHandler())
        if (handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text)
            return handler;

    for (auto* child : component.getChildren())
        if (auto* found = findMenuItemIn (*child, text))
            return found;
    return nullptr;
}

/** The item of an open popup menu with this text, or null. */
juce::AccessibilityHandler* findOpenMenuItem (const juce::String& text)
{
    auto& desktop = juce::Desktop::getInstance();
    // Popup menus open as their own top-level windows, so each desktop component is searched, not
    // just the slider's window.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* found = findMenuItemIn (*desktop.getComponent (i), text))
            return found;
    return nullptr;
}

/** Waits for the menu item and presses it; false when it never showed. */
bool chooseMenuItem (const juce::String& text)
{
    juce::AccessibilityHandler* item = nullptr;
    // The lambda stores the found handler in item as a side effect, so the press below uses the
    // same handler the wait saw.
    if (! pumpMessagesUntil ([&]
                             { return (item = findOpenMenuItem (text)) != nullptr; },
                             1000))
        return false;
    // Pressing through the accessibility action avoids synthetic mouse events on the menu window;
    // invoke reports whether a press action existed to run.
    const auto pressed = item->getActions().invoke (juce::AccessibilityActionType::press);
    // Pumping afterwards lets any callback queued by the press run before the caller inspects the
    // matrix.
    pumpMessages (50);
    return pressed;
}

void closeMenus()
{
    // Dismissing and then pumping lets the menu windows close, so no menu is left open for a later
    // test.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (50);
}

std::vector<ModulationTarget> targetsOf (ModulationMatrix& matrix, int modulatorId)
{
    return matrix.getTargets (modulatorId);
}
} // namespace

// Modulators are added as wave, noise, wave, envelope, adhsr, note, wave, and the items keep that
// order. Only the second wave is routed to group1FoldAmount, so it is the only ticked item.
TEST (SliderMenu, ItemsNameEachSourceByKindAndMarkRoutes)
{
    NuvexAudioProcessor processor;
    auto& matrix = processor.modulationMatrix;
    const auto firstWave = matrix.addModulator (wave);
    const auto firstNoise = matrix.addModulator (noise);
    const auto secondWave = matrix.addModulator (wave);
    const auto follower = matrix.addModulator (envelope);
    const auto envelopeSource = matrix.addModulator (adhsr);
    const auto notes = matrix.addModulator (note);
    const auto named = matrix.addModulator (wave);
    matrix.setModulatorName (named, "Wobble");
    ASSERT_TRUE (matrix.addTarget (secondWave, "group1FoldAmount", 0.3f));
    ASSERT_TRUE (matrix.addTarget (firstNoise, "group2FoldAmount", 0.3f));

    struct Expected
    {
        int modulatorId;
        const char* text;
        bool ticked;
    };
    const Expected expected[] = {
        { firstWave, "LFO 1", false },
        { firstNoise, "Noise 1", false }, // routed, but to another parameter
        { secondWave, "LFO 2 (Remove)", true },
        { follower, "Audio 1", false },
        { envelopeSource, "ADSR 1", false },
        { notes, "MIDI 1", false },
        { named, "Wobble", false }, // a named source still counts as the third LFO
    };

    const auto items = Nuvex::ModulationMenuModel::buildItems (matrix, "group1FoldAmount");
    ASSERT_EQ (items.size(), std::size (expected));
    for (size_t i = 0; i < items.size(); ++i)
    {
        // The item id is the modulator id plus 100, so a modulator with id 3 would give item 103.
        EXPECT_EQ (items[i].itemId, expected[i].modulatorId + 100);
        EXPECT_EQ (items[i].text, expected[i].text);
        EXPECT_EQ (items[i].ticked, expected[i].ticked) << expected[i].text;
    }

    // Numbers follow each source's position among the surviving sources of its kind. Removing the
    // first wave therefore moves Noise 1 to the front and renumbers the routed second wave as "LFO
    // 1 (Remove)".
    matrix.removeModulator (firstWave);
    EXPECT_EQ (Nuvex::ModulationMenuModel::buildItems (matrix, "group1FoldAmount").front().text, "Noise 1");
    EXPECT_EQ (Nuvex::ModulationMenuModel::buildItems (matrix, "group1FoldAmount")[1].text, "LFO 1 (Remove)");
}

TEST (SliderMenu, ToggleIgnoresLowIdsAndRemovedSources)
{
    NuvexAudioProcessor processor;
    auto& matrix = processor.modulationMatrix;
    const auto source = matrix.addModulator (wave);
    const auto removed = matrix.addModulator (wave);
    matrix.removeModulator (removed);

    // Ids 0, 1, 99 and -5 all fall below the 100 offset, and removed + 100 names a modulator that
    // no longer exists; none of them may add a route.
    for (const auto itemId : { 0, 1, 99, removed + 100, -5 })
        Nuvex::ModulationMenuModel::toggleRoute (matrix, "group1FoldAmount", itemId);
    EXPECT_TRUE (targetsOf (matrix, source).empty());
    EXPECT_TRUE (targetsOf (matrix, removed).empty());

    // A full source refuses a 33rd route without a word.
    for (int i = 0; i < ModulationMatrix::maxTargetsPerSource; ++i)
        ASSERT_TRUE (matrix.addTarget (source, "group2FoldAmount", 0.1f));
    // After maxTargetsPerSource routes to another parameter, toggling one more leaves the count
    // unchanged.
    Nuvex::ModulationMenuModel::toggleRoute (matrix, "group1FoldAmount", source + 100);
    EXPECT_EQ (targetsOf (matrix, source).size(), (size_t) ModulationMatrix::maxTargetsPerSource);
}

// The menu at the slider's right edge routes the chosen source at depth 0.5, then unroutes it.
TEST (SliderMenu, ChoosingASourceAddsThenRemovesItsRoute)
{
    // The rig provides a processor and a slider bound to group1FoldAmount, and the slider's menu
    // lists the processor's modulators.
    ModulatedSliderRig rig ("group1FoldAmount");
    auto& matrix = rig.processor.modulationMatrix;
    const auto lfo1 = matrix.addModulator (wave);
    const auto lfo2 = matrix.addModulator (wave);
    matrix.addModulator (noise);

    // x 195 lies in the strip at the right edge of the 200-pixel slider, where a press opens the
    // menu once modulators exist.
    clickSlider (*rig.slider, 195, 12);
    ASSERT_NE (findOpenMenuItem ("LFO 1"), nullptr);
    EXPECT_NE (findOpenMenuItem ("Noise 1"), nullptr);
    ASSERT_TRUE (chooseMenuItem ("LFO 2"));

    auto routes = targetsOf (matrix, lfo2);
    ASSERT_EQ (routes.size(), 1u);
    EXPECT_EQ (routes[0].parameterId, "group1FoldAmount");
    EXPECT_FLOAT_EQ (routes[0].depth, 0.5f);
    EXPECT_TRUE (targetsOf (matrix, lfo1).empty());

    // On reopening, the routed item has its "(Remove)" title and reports a checked state through
    // accessibility, while the unrouted LFO 1 does not.
    clickSlider (*rig.slider, 195, 12);
    auto* routedItem = findOpenMenuItem ("LFO 2 (Remove)");
    ASSERT_NE (routedItem, nullptr);
    EXPECT_TRUE (routedItem->getCurrentState().isChecked());
    EXPECT_FALSE (findOpenMenuItem ("LFO 1")->getCurrentState().isChecked());
    ASSERT_TRUE (chooseMenuItem ("LFO 2 (Remove)"));
    EXPECT_TRUE (targetsOf (matrix, lfo2).empty());
}

// The slider and its attachment are destroyed while the menu is open. Pressing the item still
// succeeds, but no route is added.
TEST (SliderMenu, SliderDeletedBeforeTheResult)
{
    ModulatedSliderRig rig ("group1FoldAmount");
    auto& matrix = rig.processor.modulationMatrix;
    const auto lfo = matrix.addModulator (wave);

    clickSlider (*rig.slider, 195, 12);
    ASSERT_NE (findOpenMenuItem ("LFO 1"), nullptr);
    // The attachment is released before the slider it is attached to.
    rig.attachment.reset();
    rig.slider.reset(); // a row rebuilt while its menu was open
    EXPECT_TRUE (chooseMenuItem ("LFO 1"));
    EXPECT_TRUE (targetsOf (matrix, lfo).empty());
    // Closing leftover menus keeps them from reaching later tests.
    closeMenus();
}

// Without modulators the strip is part of the bar: a press there drags, and no diamond shows.
TEST (SliderMenu, NoModulatorsNoStripAndNoDiamond)
{
    ModulatedSliderRig rig ("group1FoldAmount");
    GestureRecorder gestures (*rig.parameter);
    auto& slider = *rig.slider;
    // The slider sits 10 pixels into the window, so the diamond centre is 19 pixels left of the
    // slider's right end: (191, 22) in snapshot coordinates.
    const auto diamondCentre = juce::Point<int> (10 + 200 - 19, 10 + 12);

    const auto plain = rig.window->snapshot();
    writeScreenshot (plain, "SliderMenu_noModulators");

    rig.parameter->setValueNotifyingHost (0.5f);
    // Without modulators, a press at x 190 begins a drag gesture instead of opening a menu. Moving
    // 40 pixels left takes the value from 0.5 to 0.4.
    dragSlider (slider, 190, 12, -40, 0);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_NEAR (rig.parameter->getValue(), 0.4f, 1.0e-4f);
    // Any menu that opened anyway is closed before the diamond checks.
    closeMenus();

    rig.parameter->setValueNotifyingHost (0.0f);
    const auto lfo = rig.processor.modulationMatrix.addModulator (wave);
    const auto outlined = rig.window->snapshot();
    writeScreenshot (outlined, "SliderMenu_unroutedDiamond");
    ASSERT_TRUE (rig.processor.modulationMatrix.addTarget (lfo, "group1FoldAmount", 0.5f));
    const auto filled = rig.window->snapshot();
    writeScreenshot (filled, "SliderMenu_routedDiamond");

    // Three snapshots are compared. The centre is bright only when the source is routed and dark
    // when the source is merely outlined. The pixel 7 above the centre differs from the
    // no-modulator image once any modulator exists.
    EXPECT_GT (brightnessOf (pixelAt (filled, diamondCentre.x, diamondCentre.y)), 0.95f);
    EXPECT_LT (brightnessOf (pixelAt (outlined, diamondCentre.x, diamondCentre.y)), 0.5f);
    EXPECT_NE (pixelAt (outlined, diamondCentre.x, diamondCentre.y - 7), pixelAt (plain, diamondCentre.x, diamondCentre.y - 7))
        << "the outline's top corner";
}
