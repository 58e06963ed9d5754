/*
 * Tests the modulator list on a real processor through ModulatorListFixture. Menus are captured
 * rather than shown and answered with choose, and the double-click clock is the fixture's now
 * value. The tests cover adding through the type menu, selection announcements, deleting, toggling
 * enable, rename timing and commit rules, and the modulator and target clipboards. They also cover
 * limit alerts, positional default names, and height at several scales. Finally they check
 * concurrent state loads from another thread, menu and rename callbacks that arrive after the list
 * is destroyed, and one real popup menu drawn on the desktop.
 */
#include "editor/support/Screenshots.h"
#include "modulation/NoiseModulator.h"
#include "modulation_ui/ModulatorListFixture.h"

#include <atomic>
#include <cmath>
#include <thread>

using NuvexTest::ModulatorListFixture;
using ModulatorListTest = ModulatorListFixture;

TEST_F (ModulatorListTest, SelectionSequence)
{
    // Empty: only the add row, at design y 5, and nothing selected.
    list->setSize (300, 10);
    // Lays out rows for a design width of 300. With no modulators only the add row remains, inset
    // by 5 on each side (300 - 2 × 5 = 290).
    list->rebuildItemLayout (300);
    EXPECT_TRUE (list->getItems().empty());
    EXPECT_EQ (list->getAddButtonBounds(), juce::Rectangle<int> (5, 5, 290, 38));
    EXPECT_EQ (list->getSelectedModulatorId(), -1);
    EXPECT_TRUE (listener.selections.empty());

    // A selection left over with no rows is taken back.
    list->selectModulator (7);
    list->rebuildItemLayout (300);
    // The stale id 7 is announced first, then the rebuild with no rows takes it back by announcing
    // -1.
    EXPECT_EQ (listener.selections, (std::vector<int> { 7, -1 }));
    listener.selections.clear();

    // The type menu offers the five kinds; each added modulator is selected and announced.
    pressAt (list->getAddButtonBounds().getCentre());
    ASSERT_EQ (menus.size(), 1u);
    const auto entries = NuvexTest::entriesOf (menus.back().menu);
    ASSERT_EQ (entries.size(), 5u);
    const char* names[] = { "LFO", "Noise", "Audio", "ADSR", "MIDI" };
    for (int i = 0; i < 5; ++i)
    {
        // Menu ids are the type plus 1, which matches addThroughTypeMenu's choose (type + 1).
        EXPECT_EQ (entries[(size_t) i].id, i + 1);
        EXPECT_EQ (entries[(size_t) i].text, names[i]);
        EXPECT_TRUE (entries[(size_t) i].enabled);
    }
    // Answers the menu opened above with item 1, which adds an LFO (type 0).
    choose (1);
    const auto first = list->getSelectedModulatorId();
    ASSERT_GE (first, 0);
    addThroughTypeMenu (Modulation::ModulatorType::noise);
    const auto second = list->getSelectedModulatorId();
    ASSERT_NE (second, first);
    EXPECT_EQ (listener.selections, (std::vector<int> { first, second }));
    ASSERT_EQ (list->getItems().size(), 2u);
    // Rows are 38 tall and span the full width, so row 1 starts at 5 + 38 = 43.
    EXPECT_EQ (row (1).rowBounds, juce::Rectangle<int> (0, 43, 300, 38));
    // The add row sits below the two rows, at 5 + 2 × 38 = 81.
    EXPECT_EQ (list->getAddButtonBounds().getY(), 5 + 2 * 38);

    // Deleting the selected row announces -1, then the first remaining row.
    listener.selections.clear();
    // Row 1 is the noise modulator, which is the one selected, so its deletion also moves the
    // selection.
    pressAt (row (1).deleteBounds.getCentre());
    EXPECT_EQ (matrix().getModulatorIds(), (std::vector<int> { first }));
    EXPECT_EQ (listener.selections, (std::vector<int> { -1, first }));
    EXPECT_EQ (list->getSelectedModulatorId(), first);

    // Deleting the last one leaves the empty list.
    listener.selections.clear();
    pressAt (row (0).deleteBounds.getCentre(), juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (matrix().getModulatorIds().empty()) << "a right click on the cross deletes too";
    EXPECT_EQ (listener.selections, (std::vector<int> { -1 }));
    EXPECT_EQ (list->getAddButtonBounds().getY(), 5);
}

TEST_F (ModulatorListTest, EnableCircleTogglesWithoutSelecting)
{
    addThroughTypeMenu (Modulation::ModulatorType::wave);
    addThroughTypeMenu (Modulation::ModulatorType::wave);
    const auto firstId = row (0).id;
    listener.selections.clear();

    // The circle toggles enable state only. The selection stays on row 1, the last one added, and
    // the listener hears nothing.
    pressAt (row (0).enableBounds.getCentre());
    EXPECT_FALSE (matrix().getModulator (firstId)->isEnabled());
    EXPECT_EQ (list->getSelectedModulatorId(), row (1).id);
    EXPECT_TRUE (listener.selections.empty());

    // A right click on the circle toggles it back.
    pressAt (row (0).enableBounds.getCentre(), juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (matrix().getModulator (firstId)->isEnabled());
}

TEST_F (ModulatorListTest, RenameTable)
{
    addThroughTypeMenu (Modulation::ModulatorType::wave);
    addThroughTypeMenu (Modulation::ModulatorType::wave);
    const auto id = row (1).id;

    struct Case
    {
        const char* typed;
        const char* storedName; // "" for none
        const char* shown;
    };
    // An empty entry, or one matching the row's own default name, stores no name. Surrounding
    // spaces are trimmed. The default comparison is case-sensitive, so "lfo 2" is stored.
    const Case cases[] = {
        { "", "", "LFO 2" },
        { "LFO 2", "", "LFO 2" },
        { "  Bass  ", "Bass", "Bass" },
        { "LFO 1", "LFO 1", "LFO 1" }, // another row's default is a name like any other
        { "lfo 2", "lfo 2", "lfo 2" },
    };

    juce::uint32 time = 100000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Each case starts from "Old", so the editor opens with known text and a stored name can
        // be seen being cleared.
        matrix().setModulatorName (id, "Old");
        clickRowBody (1, time);
        // Moving time on by 10000 after the pair keeps the next case's first click from pairing
        // with this one.
        clickRowBody (1, time + 399);
        time += 10000;

        auto* editor = list->getRenameEditor();
        ASSERT_NE (editor, nullptr) << "a second click within 399 ms opens the editor";
        EXPECT_EQ (editor->getText(), "Old");
        // The editor is placed inside row 1, which spans y 43 to 81.
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (10, 47, 255, 34));
        editor->setText (c.typed, false);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // The commit completes through the message queue, so messages are pumped for up to 2000 ms
        // until the editor is gone.
        ASSERT_TRUE (NuvexTest::pumpMessagesUntil ([this]
                                                   { return list->getRenameEditor() == nullptr; },
                                                   2000))
            << "Return stores and closes";
        EXPECT_EQ (matrix().getModulatorName (id), c.storedName);
        // With no stored name, the display falls back to the type name and position within the
        // type, here "LFO 2".
        EXPECT_EQ (list->getModulatorDisplayName (id, row (1).type, row (1).indexWithinType), c.shown);
    }

    // At 400 ms the second click only selects.
    clickRowBody (1, time);
    // A 400 ms gap is already outside the double-click window.
    clickRowBody (1, time + 400);
    EXPECT_EQ (list->getRenameEditor(), nullptr);

    // A click on the enable circle between the two breaks the pair.
    time += 10000;
    clickRowBody (1, time);
    now = time + 100;
    pressAt (row (1).enableBounds.getCentre());
    // The press on the circle at +100 resets the pairing, so this click at +200 does not open the
    // editor even though it is within 399 ms of the first.
    clickRowBody (1, time + 200);
    EXPECT_EQ (list->getRenameEditor(), nullptr);

    // Escape closes without storing; a press on the list outside the editor stores.
    matrix().setModulatorName (id, {});
    list->startRename (id);
    list->getRenameEditor()->setText ("Kept", false);
    list->textEditorEscapeKeyPressed (*list->getRenameEditor());
    EXPECT_EQ (list->getRenameEditor(), nullptr);
    EXPECT_EQ (matrix().getModulatorName (id), "");
    list->startRename (id);
    list->getRenameEditor()->setText ("Stored", false);
    // A press on the add row first commits the open rename before anything else.
    pressAt (list->getAddButtonBounds().getCentre());
    EXPECT_EQ (list->getRenameEditor(), nullptr);
    EXPECT_EQ (matrix().getModulatorName (id), "Stored");
}

TEST_F (ModulatorListTest, CopyPaste)
{
    addThroughTypeMenu (Modulation::ModulatorType::noise);
    const auto noiseId = row (0).id;
    {
        auto noise = std::dynamic_pointer_cast<Modulation::NoiseModulator> (matrix().getModulator (noiseId));
        ASSERT_NE (noise, nullptr);
        // Distinctive values make it possible to confirm that Paste Modulator copies settings, not
        // just the type.
        noise->seed = 777;
        noise->rateHz = 3.5f;
        noise->octaves = 5;
    }
    ASSERT_TRUE (matrix().addTarget (noiseId, "gridX", 0.25f));
    ASSERT_TRUE (matrix().addTarget (noiseId, "group1FoldAmount", -0.5f));
    {
        const juce::ScopedLock sl (matrix().getLock());
        // Depth modulation is set directly under the matrix lock; the paste checks below expect it
        // to be reset.
        matrix().targets[noiseId][0].depthModulatorId = noiseId;
        matrix().targets[noiseId][0].depthModAmount = 0.3f;
    }

    // Before any copy only the paste items are greyed.
    rightClickRowBody (0);
    // There are two menus because addThroughTypeMenu already captured the type menu.
    ASSERT_EQ (menus.size(), 2u);
    auto entries = NuvexTest::entriesOf (menus.back().menu);
    ASSERT_EQ (entries.size(), 5u);
    EXPECT_EQ (entries[0].text, "Rename...");
    EXPECT_EQ (entries[1].text, "Copy Modulator");
    EXPECT_EQ (entries[2].text, "Copy Targets");
    EXPECT_EQ (entries[3].text, "Paste Modulator");
    EXPECT_EQ (entries[4].text, "Paste Targets");
    EXPECT_TRUE (entries[0].enabled && entries[1].enabled && entries[2].enabled);
    EXPECT_FALSE (entries[3].enabled);
    EXPECT_FALSE (entries[4].enabled);

    choose (2); // Copy Modulator
    rightClickRowBody (0);
    entries = NuvexTest::entriesOf (menus.back().menu);
    // Copy Modulator also enables Paste Targets, because the modulator copy carries its targets.
    EXPECT_TRUE (entries[3].enabled && entries[4].enabled);
    listener.selections.clear();
    choose (4); // Paste Modulator

    const auto ids = matrix().getModulatorIds();
    ASSERT_EQ (ids.size(), 2u);
    const auto copyId = ids[1];
    EXPECT_EQ (list->getSelectedModulatorId(), copyId);
    // The paste selects the new copy and announces only its id, with no -1 in between.
    EXPECT_EQ (listener.selections, (std::vector<int> { copyId }));

    auto copy = std::dynamic_pointer_cast<Modulation::NoiseModulator> (matrix().getModulator (copyId));
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->seed.load(), 777);
    EXPECT_FLOAT_EQ (copy->rateHz.load(), 3.5f);
    EXPECT_EQ (copy->octaves.load(), 5);

    const auto pasted = matrix().getTargets (copyId);
    ASSERT_EQ (pasted.size(), 2u);
    EXPECT_EQ (pasted[0].parameterId, "gridX");
    EXPECT_FLOAT_EQ (pasted[0].depth, 0.25f);
    EXPECT_EQ (pasted[1].parameterId, "group1FoldAmount");
    EXPECT_FLOAT_EQ (pasted[1].depth, -0.5f);
    for (const auto& target : pasted)
    {
        // Pasted targets drop depth modulation (back to -1 and 1.0) and resolve their parameter
        // pointer and index again from the parameter id.
        EXPECT_EQ (target.depthModulatorId, -1);
        EXPECT_FLOAT_EQ (target.depthModAmount, 1.0f);
        EXPECT_NE (target.parameter, nullptr);
        EXPECT_EQ (target.parameterIndex, matrix().getParameterIndex (target.parameterId));
    }

    // Copy Targets of a modulator without targets empties the target clipboard, so Paste
    // Targets falls back to the copied modulator's targets.
    addThroughTypeMenu (Modulation::ModulatorType::wave);
    const auto waveId = row (2).id;
    rightClickRowBody (2);
    choose (3); // Copy Targets
    EXPECT_FALSE (list->hasCopiedTargetData());
    rightClickRowBody (2);
    EXPECT_TRUE (NuvexTest::entriesOf (menus.back().menu)[4].enabled);
    choose (5); // Paste Targets
    const auto fallback = matrix().getTargets (waveId);
    ASSERT_EQ (fallback.size(), 2u);
    EXPECT_EQ (fallback[0].parameterId, "gridX");
    EXPECT_EQ (fallback[1].parameterId, "group1FoldAmount");

    // The target list's "Copy Target" fills the target clipboard; unknown parameters are skipped.
    ModulationTarget gridY, unknown;
    gridY.parameterId = "gridY";
    gridY.depth = 0.75f;
    unknown.parameterId = "noSuchParameter";
    // The unknown parameter comes first and is skipped, so only gridY is appended after the two
    // existing targets, giving 3.
    list->setCopiedTargets ({ unknown, gridY });
    list->pasteTargets (waveId);
    const auto afterSet = matrix().getTargets (waveId);
    ASSERT_EQ (afterSet.size(), 3u);
    EXPECT_EQ (afterSet[2].parameterId, "gridY");
    EXPECT_FLOAT_EQ (afterSet[2].depth, 0.75f);

    // A menu result for a modulator that is gone does nothing.
    rightClickRowBody (2);
    auto stale = menus.back().onResult;
    ASSERT_TRUE (matrix().removeModulator (waveId));
    // The modulator was removed after the menu opened, so both the Paste Targets (5) and Rename
    // (1) results are ignored. The two remaining modulators are the noise modulator and its pasted
    // copy.
    stale (5);
    stale (1);
    EXPECT_EQ (list->getRenameEditor(), nullptr);
    EXPECT_EQ (matrix().getModulatorIds().size(), 2u);
}

TEST_F (ModulatorListTest, LimitAlerts)
{
    // Fills the matrix to its limit; the later count check expects 16.
    for (int i = 0; i < ModulationMatrix::maxSources; ++i)
        ASSERT_GE (matrix().addModulator (Modulation::ModulatorType::wave), 0);
    list->rebuildItemLayout (300);
    // A copied modulator enables Paste Modulator for the silent-paste check below.
    list->copyModulator (row (0).id);

    addThroughTypeMenu (Modulation::ModulatorType::noise);
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (alerts.getAlerts()[0].title, "Modulator Creation Failed");
    // The alert names the type with its alert word, here "NOISE".
    EXPECT_EQ (alerts.getAlerts()[0].message, "Failed to create NOISE modulator. You may have reached the maximum number of modulators.");

    rightClickRowBody (0);
    choose (4); // Paste Modulator
    EXPECT_EQ (alerts.getAlerts().size(), 1u) << "pasting at the limit stays silent";
    EXPECT_EQ (matrix().getModulatorIds().size(), 16u);

    // Type-menu answers outside 1..5 (a dismissal is 0) do nothing.
    for (const int result : { 0, -1, 6, 100 })
    {
        pressAt (list->getAddButtonBounds().getCentre());
        choose (result);
    }
    EXPECT_EQ (alerts.getAlerts().size(), 1u);
}

TEST (ModulatorListNames, TypeNamesAndAlertWords)
{
    const struct
    {
        int type;
        const char* name;
        const char* word;
    } cases[] = { { 0, "LFO", "WAVE" }, { 1, "Noise", "NOISE" }, { 2, "Audio", "AUDIO" }, { 3, "ADSR", "ADSR" }, { 4, "MIDI", "NOTE" }, { 5, "Unknown", "" }, { -1, "Unknown", "" } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (ModulationUI::getModulatorTypeName (c.type), c.name) << c.type;
        EXPECT_EQ (ModulationUI::getModulatorAlertWord (c.type), c.word) << c.type;
    }
}

TEST_F (ModulatorListTest, DefaultNamesArePositionalWithinType)
{
    for (const int type : { 0, 1, 0, 0 })
        matrix().addModulator (type);
    list->rebuildItemLayout (300);
    auto shown = [this] (int index)
    { return list->getModulatorDisplayName (row (index).id, row (index).type, row (index).indexWithinType); };
    EXPECT_EQ (shown (0), "LFO 1");
    EXPECT_EQ (shown (1), "Noise 1");
    // The number counts only rows of the same type, so the third LFO is "LFO 3" even though it is
    // the fourth row.
    EXPECT_EQ (shown (3), "LFO 3");

    pressAt (row (0).deleteBounds.getCentre());
    // Names are positional and not stored. After the first LFO is deleted, the remaining LFOs are
    // renumbered as 1 and 2.
    EXPECT_EQ (shown (1), "LFO 1");
    EXPECT_EQ (shown (2), "LFO 2");
}

namespace
{
struct HeightCase
{
    float scale;
    int rows;
};

class ModulatorListHeight : public ModulatorListFixture,
                            public ::testing::WithParamInterface<HeightCase>
{
protected:
    ModulatorListHeight()
        : ModulatorListFixture (GetParam().scale) {}
};
} // namespace

TEST_P (ModulatorListHeight, Height)
{
    const auto [scale, rows] = GetParam();
    // Types cycle through all five. The 16-row case fills the matrix to its limit.
    for (int i = 0; i < rows; ++i)
        matrix().addModulator (i % 5);
    list->setSize ((int) (300 * scale), 10);

    const auto designBottom = 5.0f + 38.0f * (float) rows + 38.0f;
    // For example, at scale 1.37 with 7 rows: 5 + 266 + 38 = 309 design pixels, and 309 × 1.37 =
    // 423.33 rounds to 423. Adding (int) 13.7 = 13 gives 436.
    const auto expected = (int) std::floor (designBottom * scale + 0.5f) + (int) (10.0f * scale);
    EXPECT_EQ (list->getHeight(), expected);
    EXPECT_EQ ((int) list->getItems().size(), rows);
}

INSTANTIATE_TEST_SUITE_P (ModulatorListTest, ModulatorListHeight, ::testing::Values (HeightCase { 1.0f, 0 }, HeightCase { 1.0f, 3 }, HeightCase { 1.37f, 0 }, HeightCase { 1.37f, 7 }, HeightCase { 1.37f, 16 }, HeightCase { 0.55f, 5 }));

TEST_F (ModulatorListTest, ThreadedStateLoad)
{
    for (const int type : { 0, 1, 2, 3, 4 })
        matrix().addModulator (type);
    matrix().setModulatorName (matrix().getModulatorIds()[1], "Saved name");
    list->rebuildItemLayout (300);

    std::atomic<bool> finished { false };
    // The host thread serialises and reloads the processor state 200 times while the main thread
    // keeps rebuilding, clicking, renaming and painting the list.
    std::thread host ([this, &finished]
                      {
                          for (int i = 0; i < 200; ++i)
                          {
                              juce::MemoryBlock state;
                              processor.getStateInformation (state);
                              processor.setStateInformation (state.getData(), (int) state.getSize());
                          }
                          finished = true; });

    juce::Image canvas (juce::Image::ARGB, list->getWidth(), 400, true);
    int round = 0;
    while (! finished)
    {
        list->rebuildItemLayout (300);
        if (! list->getItems().empty())
        {
            // Cycles through whatever rows the latest rebuild found, one per round.
            const auto index = round % (int) list->getItems().size();
            pressAt (row (index).enableBounds.getCentre());
            list->startRename (row (index).id);
            // The editor may not exist, so it is checked before use.
            if (auto* editor = list->getRenameEditor())
                editor->setText ("Renamed " + juce::String (round), false);
            list->commitRename();
        }
        juce::Graphics g (canvas);
        list->paint (g);
        ++round;
    }
    host.join();

    // The list still works on whatever the last load left.
    list->rebuildItemLayout (300);
    // After the thread joins, one rebuild must again give one row per modulator id.
    EXPECT_EQ (list->getItems().size(), matrix().getModulatorIds().size());
    EXPECT_GT (round, 0);
}

TEST_F (ModulatorListTest, ResultAfterClose)
{
    addThroughTypeMenu (Modulation::ModulatorType::wave);
    const auto id = row (0).id;

    list->copyModulator (id);
    rightClickRowBody (0);
    // Both menu callbacks are saved so they can be called after the list is gone.
    auto rowMenuResult = menus.back().onResult;
    pressAt (list->getAddButtonBounds().getCentre());
    auto typeMenuResult = menus.back().onResult;

    // A rename whose Return is still in the message queue when the list goes.
    list->startRename (id);
    list->getRenameEditor()->setText ("Late", false);
    // Return is pressed, but its commit waits in the message queue.
    list->getRenameEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    list->removeListener (&listener);
    // The listener is removed first so destroying the list announces nothing to it.
    list.reset();

    for (const int result : { 1, 2, 3, 4, 5 })
        rowMenuResult (result);
    typeMenuResult (1);
    // Pumping delivers the queued Return after destruction. The checks show it stored no name, and
    // that no saved menu result added, pasted or deleted anything.
    NuvexTest::pumpMessages (50);

    EXPECT_EQ (matrix().getModulatorIds(), (std::vector<int> { id }));
    EXPECT_EQ (matrix().getModulatorName (id), "");
}

namespace
{
// Returns the first showing desktop window other than the given one; here that is the popup menu.
juce::Component* findMenuWindow (const juce::Component& except)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != &except && window->isShowing())
            return window;
    return nullptr;
}
} // namespace

TEST_F (ModulatorListTest, RealRowMenuIsDrawnAndADismissalChangesNothing)
{
    matrix().addModulator (Modulation::ModulatorType::wave);
    // Swaps the fixture's capturing presenter for the real asynchronous one.
    list->setMenuPresenter (&ModulationUI::ModulatorListComponent::showAsynchronously);
    list->setBounds (200, 200, 300, 10);
    // Puts the list on the desktop so the real menu has a peer window to open from.
    list->addToDesktop (0);
    list->setVisible (true);
    ASSERT_EQ (list->getItems().size(), 1u);
    const auto before = list->getSelectedModulatorId();

    rightClickRowBody (0);
    // A SafePointer becomes null once the menu window is deleted, which the wait after the
    // dismissal relies on.
    juce::Component::SafePointer<juce::Component> menu;
    ASSERT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return (menu = findMenuWindow (*list)) != nullptr; },
                                               2000));
    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*menu), "ModulatorList_rowMenu");

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return menu == nullptr; },
                                               2000));
    // Dismissing the menu reports no item, so the modulators, selection and rename state are
    // unchanged.
    EXPECT_EQ (matrix().getModulatorIds().size(), 1u);
    EXPECT_EQ (list->getSelectedModulatorId(), before);
    EXPECT_EQ (list->getRenameEditor(), nullptr);
    list->removeFromDesktop();
}
