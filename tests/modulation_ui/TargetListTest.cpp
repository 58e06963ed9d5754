/*
 * Drives the modulation target list against a real processor and its modulation matrix. It checks
 * the add menu's layout and item ids, the alerts raised when a route is refused, and how depth
 * bars map to stored depths. It also checks how rows behave after a host restores other state, how
 * rows are painted, and whether concurrent state loads stay consistent. The fixture replaces the
 * popup presenter so each menu request is kept in `menus`, and `choose` answers the newest one
 * through its callback as if the user had picked an item. Mouse presses are built by hand and
 * passed straight to `mouseDown`, so no popup or window ever has to open.
 */
#include "editor/support/MessagePump.h"
#include "editor/support/Screenshots.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/WaveModulator.h"
#include "modulation_ui/TargetListComponent.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/Alerts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using ModulationUI::TargetListComponent;
namespace ModulatorType = Modulation::ModulatorType;

namespace
{
/** One item of a menu tree, with the titles of the submenus above it. */
struct MenuLeaf
{
    // Titles of the enclosing submenus, each preceded by a slash, so a top-level item has an empty
    // path and an item under "Groups" then "Group 1" has "/Groups/Group 1".
    juce::String path;
    int id;
    juce::String text;
    bool enabled;
};

// Walks the menu depth first in item order, descending into each submenu with its title appended
// to the path; separators are dropped and submenu entries themselves never become leaves.
void collectLeaves (const juce::PopupMenu& menu, const juce::String& path, std::vector<MenuLeaf>& leaves)
{
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            collectLeaves (*item.subMenu, path + "/" + item.text, leaves);
        else if (! item.isSeparator)
            leaves.push_back ({ path, item.itemID, item.text, item.isEnabled });
    }
}

std::vector<MenuLeaf> leavesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuLeaf> leaves;
    collectLeaves (menu, {}, leaves);
    return leaves;
}

// One top-level entry, kept with its separator flag so tests can check the order and count of root
// entries.
struct RootEntry
{
    juce::String text;
    bool isSeparator, enabled;
};

// Lists only the top level, separators included, without descending into submenus.
std::vector<RootEntry> rootOf (const juce::PopupMenu& menu)
{
    std::vector<RootEntry> entries;
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
        entries.push_back ({ it.getItem().text, it.getItem().isSeparator, it.getItem().isEnabled });
    return entries;
}

// Linear search returning the first leaf with the id, or null when none matches; the pointer
// refers into `leaves` and is only usable while that vector is unchanged.
const MenuLeaf* findLeaf (const std::vector<MenuLeaf>& leaves, int id)
{
    for (const auto& leaf : leaves)
        if (leaf.id == id)
            return &leaf;
    return nullptr;
}
} // namespace

/** A real processor under a target list 300 pixels wide at scale 1, with its menus caught
    instead of shown and its alerts collected. */
class TargetListTest : public ::testing::Test
{
protected:
    // The matrix is prepared for 44.1 kHz and 512-sample blocks before the list exists. The height
    // of 10 is only a start: the list later sizes itself to its rows, as the Pictures test checks.
    TargetListTest()
    {
        matrix().prepareToPlay (44100.0, 512);
        list = std::make_unique<TargetListComponent> (processor);
        // The presenter only records the request, so no popup opens and every test answers menus
        // itself through `choose`.
        list->setMenuPresenter ([this] (TargetListComponent::MenuRequest request)
                                { menus.push_back (std::move (request)); });
        list->setSize (300, 10);
    }

    ModulationMatrix& matrix() { return processor.modulationMatrix; }

    // Dereferences the list's row pointer at `index`; callers keep `index` below `rowCount()`.
    TargetListComponent::TargetRow& row (int index) { return *list->getRows()[index]; }
    int rowCount() { return list->getRows().size(); }

    // The rebuild after writing the field makes the rows show the newly selected modulator's
    // routes.
    void select (int id)
    {
        list->selectedModulatorId = id;
        list->rebuildTargets();
    }

    // Builds a single click at `position` in the list's own coordinates, with the list as both
    // event and originating component, and hands it straight to `mouseDown`; the left button is
    // the default, while row menus need rightButtonModifier.
    void pressAt (juce::Point<int> position, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto at = position.toFloat();
        const auto time = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, list.get(), list.get(), time, at, time, 1, false);
        list->mouseDown (event);
    }

    /** Opens the add menu and returns it. */
    const juce::PopupMenu& openAddMenu()
    {
        // Presses the centre of the add row; EXPECT is used rather than ASSERT because gtest's
        // fatal assertions only compile in functions returning void.
        pressAt (list->getAddButtonBounds().getCentre());
        EXPECT_FALSE (menus.empty());
        return menus.back().menu;
    }

    // Answers the newest recorded menu as if `itemId` had been picked.
    void choose (int itemId)
    {
        ASSERT_FALSE (menus.empty());
        // The callback is copied before the call, so it stays alive even if answering pushes
        // another request and the vector reallocates.
        auto onResult = menus.back().onResult;
        onResult (itemId);
    }

    // `at` throws on an index past the modulator's routes, failing the test instead of reading
    // outside the vector.
    float depthOf (int modulatorId, int index) { return matrix().getTargets (modulatorId).at ((size_t) index).depth; }

    // Declaration order matters: the list is declared last so it is destroyed first, before the
    // processor it was built on.
    NuvexAudioProcessor processor;
    // Catches alerts for the whole test so they can be inspected instead of shown.
    Nuvex::Alerts::ScopedCapture alerts;
    std::vector<TargetListComponent::MenuRequest> menus;
    std::unique_ptr<TargetListComponent> list;
};

TEST_F (TargetListTest, MenuStructure)
{
    const auto lfo = matrix().addModulator (ModulatorType::wave);
    const auto note = matrix().addModulator (ModulatorType::note);

    // Only the note modulator besides the selected one: nothing is eligible, no "Modulators".
    select (lfo);
    {
        // With only the selected LFO and a note modulator, the root holds just the three parameter
        // submenus, with no separator and no "Modulators" entry.
        const auto root = rootOf (openAddMenu());
        ASSERT_EQ (root.size(), 3u);
        EXPECT_EQ (root[0].text, "Groups");
        EXPECT_EQ (root[1].text, "Grid");
        EXPECT_EQ (root[2].text, "Global");
    }

    const auto secondLfo = matrix().addModulator (ModulatorType::wave);
    const auto noise = matrix().addModulator (ModulatorType::noise);
    const auto follower = matrix().addModulator (ModulatorType::envelope);
    matrix().setModulatorName (follower, "Kick");
    // The noise source already drives the selected one, so linking to it would close a loop.
    ASSERT_TRUE (matrix().addMetaTarget (noise, lfo, "rate", 0.5f));

    // The new modulators grow the root to five entries: the three parameter submenus, a separator,
    // then "Modulators".
    const auto& menu = openAddMenu();
    const auto root = rootOf (menu);
    ASSERT_EQ (root.size(), 5u);
    EXPECT_TRUE (root[3].isSeparator);
    EXPECT_EQ (root[4].text, "Modulators");

    const auto leaves = leavesOf (menu);
    const char* groupTexts[] = { "Grid Pos X", "Grid Pos Y", "Hue", "Drive X", "Drive Y", "Bias", "Pan", "Mix", "Gain", "Falloff", "Filter Freq", "Filter Res", "Filter Pre/Post" };
    // Group items take ids 1 to 52, thirteen per group: id = group * 13 + i + 1, so Group 1's
    // "Gain" (i = 8) is id 9 and Group 4's last item is id 52.
    for (int group = 0; group < 4; ++group)
        for (int i = 0; i < 13; ++i)
        {
            const auto* leaf = findLeaf (leaves, group * 13 + i + 1);
            ASSERT_NE (leaf, nullptr);
            EXPECT_EQ (leaf->path, "/Groups/Group " + juce::String (group + 1));
            EXPECT_EQ (leaf->text, groupTexts[i]);
            EXPECT_TRUE (leaf->enabled);
        }
    // Parameter ids are indexed by item id minus one, so index 0 belongs to id 1 and index 51 to
    // id 52.
    EXPECT_EQ (list->getMenuParameterIds()[0], "group1PosX");
    EXPECT_EQ (list->getMenuParameterIds()[51], "group4_filter_stage");

    struct Expected
    {
        int id;
        const char* path;
        const char* text;
        const char* parameterId;
    };
    // The remaining parameter items follow the groups: Grid at 53 and 54, Global from 55 up to 65,
    // with the EQ entries nested two levels further down by band.
    const Expected others[] = {
        { 53, "/Grid", "Grid X", "gridX" },
        { 54, "/Grid", "Grid Y", "gridY" },
        { 55, "/Global", "Global Hue", "globalHue" },
        { 56, "/Global", "Side Gain", "msSideGain" },
        { 57, "/Global/Global EQ/Low", "Global Eq Low Gain", "globalEqLowGain" },
        { 59, "/Global/Global EQ/Low", "Global Eq Low Q", "globalEqLowQ" },
        { 61, "/Global/Global EQ/Mid", "Global Eq Mid Freq", "globalEqMidFreq" },
        { 65, "/Global/Global EQ/High", "Global Eq High Q", "globalEqHighQ" },
    };
    for (const auto& e : others)
    {
        const auto* leaf = findLeaf (leaves, e.id);
        ASSERT_NE (leaf, nullptr) << e.id;
        EXPECT_EQ (leaf->path, e.path);
        EXPECT_EQ (leaf->text, e.text);
        EXPECT_EQ (list->getMenuParameterIds()[e.id - 1], e.parameterId);
    }
    // 52 group items plus 2 grid items plus 11 global items give 65 parameter ids.
    EXPECT_EQ (list->getMenuParameterIds().size(), 65);

    // Modulators: the other LFO (second of its type), the noise (greyed), the renamed follower.
    std::vector<MenuLeaf> modulatorLeaves;
    // Modulator items start at `firstModulatorItemId`; every id below it is a parameter.
    for (const auto& leaf : leaves)
        if (leaf.id >= TargetListComponent::firstModulatorItemId)
            modulatorLeaves.push_back (leaf);
    // Four wave settings for the second LFO plus two each for the noise source and the follower;
    // the selected LFO and the note modulator add none.
    ASSERT_EQ (modulatorLeaves.size(), 4u + 2u + 2u);

    // A modulator's settings are numbered from firstModulatorItemId + 100 * its id, with the
    // setting index added, so setting 1 of modulator 2 is firstModulatorItemId + 201.
    const auto base = [] (int id)
    { return TargetListComponent::firstModulatorItemId + 100 * id; };
    // The second wave is titled by its count within its type, while the renamed follower is titled
    // by its given name.
    EXPECT_EQ (findLeaf (leaves, base (secondLfo) + 0)->path, "/Modulators/LFO 2");
    EXPECT_EQ (findLeaf (leaves, base (secondLfo) + 3)->text, "Skew");
    EXPECT_TRUE (findLeaf (leaves, base (secondLfo) + 1)->enabled);
    EXPECT_EQ (findLeaf (leaves, base (noise) + 1)->path, "/Modulators/Noise 1");
    EXPECT_FALSE (findLeaf (leaves, base (noise) + 0)->enabled);
    EXPECT_FALSE (findLeaf (leaves, base (noise) + 1)->enabled);
    EXPECT_EQ (findLeaf (leaves, base (follower) + 0)->path, "/Modulators/Kick");
    EXPECT_EQ (findLeaf (leaves, base (follower) + 1)->text, "Release");
    for (const auto& leaf : modulatorLeaves)
    {
        // Integer division by 100 recovers the modulator id from a modulator item id.
        EXPECT_NE ((leaf.id - TargetListComponent::firstModulatorItemId) / 100, lfo) << "the selected modulator is never listed";
        EXPECT_NE ((leaf.id - TargetListComponent::firstModulatorItemId) / 100, note) << "a note modulator offers nothing";
    }

    // The greyed submenu itself is disabled too.
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
        if (it.getItem().text == "Modulators")
        {
            // Within "Modulators", only the noise submenu is disabled.
            juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu);
            while (sub.next())
                EXPECT_EQ (sub.getItem().isEnabled, sub.getItem().text != "Noise 1") << sub.getItem().text;
        }

    // Choosing a parameter adds it at 50 %; choosing a setting adds a meta row.
    choose (9);
    choose (base (secondLfo) + 1);
    ASSERT_EQ (rowCount(), 2);
    EXPECT_EQ (row (0).nameLabel.getText(), "G1 Gain");
    EXPECT_FLOAT_EQ (depthOf (lfo, 0), 0.5f);
    EXPECT_EQ (row (1).nameLabel.getText(), "LFO Phase");
    EXPECT_TRUE (row (1).isMeta);
    EXPECT_EQ (row (1).rowIndex, 1);
    EXPECT_TRUE (alerts.getAlerts().empty());
}

TEST_F (TargetListTest, Alerts)
{
    const auto lfo = matrix().addModulator (ModulatorType::wave);
    const auto other = matrix().addModulator (ModulatorType::wave);
    select (lfo);
    // Fills the selected LFO up to the per-source limit, which the row count and the alert text
    // show to be 32.
    for (int i = 0; i < ModulationMatrix::maxTargetsPerSource; ++i)
        ASSERT_TRUE (matrix().addTarget (lfo, "gridX", 0.1f));
    list->rebuildTargets();
    ASSERT_EQ (rowCount(), 32);

    openAddMenu();
    // Item 53 is Grid X; at the limit the list raises a warning and the matrix keeps exactly 32
    // routes.
    choose (53);
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].title, "Target Limit Reached");
    EXPECT_EQ (alerts.getAlerts()[0].message, "Cannot add more targets to this modulator.\n\nMaximum: 32 targets per modulator.\nRemove existing targets to add new ones.");
    EXPECT_EQ (alerts.getAlerts()[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (matrix().getTargets (lfo).size(), 32u);

    // A meta target the engine refuses alerts, then the list rebuilds (it shows a route added
    // behind its back).
    ASSERT_TRUE (matrix().addMetaTarget (other, lfo, "rate", 0.5f));
    // Freeing one slot makes sure the refusal that follows comes from the loop, not from the
    // limit.
    ASSERT_TRUE (matrix().removeTarget (lfo, 0));
    openAddMenu();
    // Setting 2 of `other` would make the selected LFO drive the modulator that already drives it.
    choose (TargetListComponent::firstModulatorItemId + 100 * other + 2);
    ASSERT_EQ (alerts.getAlerts().size(), 2u);
    EXPECT_EQ (alerts.getAlerts()[1].title, "Cannot Add Meta-Target");
    EXPECT_EQ (alerts.getAlerts()[1].message, "This connection would create a circular dependency, or the target is invalid.");
    // 31 rows match the route removed directly on the matrix, so the rows were rebuilt after the
    // refusal.
    EXPECT_EQ (rowCount(), 31);
    EXPECT_EQ (matrix().metaTargets.count (lfo), 0u);

    // Answers that were never offered do nothing.
    const auto before = matrix().getTargets (lfo).size();
    // -1 and 66 fall outside the 65 parameter ids, 9999 is not an offered id, modulator 77 does
    // not exist, and setting 4 is past a wave's four settings (0 to 3).
    for (const int id : { -1, 66, 9999, TargetListComponent::firstModulatorItemId + 100 * 77, TargetListComponent::firstModulatorItemId + 100 * other + 4 })
        choose (id);
    EXPECT_EQ (matrix().getTargets (lfo).size(), before);
    EXPECT_EQ (alerts.getAlerts().size(), 2u);

    // An answer arriving after the list is gone does nothing.
    ASSERT_TRUE (matrix().removeTarget (lfo, 0));
    openAddMenu();
    // Keeps the callback, then destroys the list before answering, as when a menu closes after its
    // owner is gone.
    auto late = menus.back().onResult;
    list.reset();
    late (53);
    // Only the removal just made shows up; the late Grid X pick added nothing.
    EXPECT_EQ (matrix().getTargets (lfo).size(), before - 1);
}

TEST_F (TargetListTest, Depths)
{
    const auto lfo = matrix().addModulator (ModulatorType::wave);
    const auto noise = matrix().addModulator (ModulatorType::noise);
    const auto adsr = matrix().addModulator (ModulatorType::adhsr);
    auto* wave = dynamic_cast<Modulation::WaveModulator*> (matrix().getModulator (lfo).get());
    ASSERT_NE (wave, nullptr);
    wave->rateHz = 0.01f; // nearly still at the sine's peak for the whole test
    wave->phaseOffset = 0.25f;

    ASSERT_TRUE (matrix().addTarget (lfo, "group1_mix", 0.5f));
    ASSERT_TRUE (matrix().addTarget (lfo, "gridY", -0.5f));
    ASSERT_TRUE (matrix().addMetaTarget (lfo, noise, "rate", 0.25f));
    ASSERT_TRUE (matrix().addMetaTarget (lfo, adsr, "sustain", -0.75f));
    select (lfo);
    ASSERT_EQ (rowCount(), 4);

    auto run = [this]
    { matrix().evaluateInChunks (512, 44100.0, 120.0, 0.0, false); };
    // Twenty evaluation passes let the group1_mix offset at depth 0.5 settle; it becomes the
    // reference for the doubling checked below.
    for (int i = 0; i < 20; ++i)
        run();
    const auto halfDepthOffset = matrix().getModulationOffset ("group1_mix");
    ASSERT_GT (halfDepthOffset, 0.1f);

    // A drag to the bar's end stores 1.0 and the audio side gets the new routing.
    auto& bar = row (0).depthSlider;
    // A wave source gets a unipolar bar starting at 0.
    EXPECT_EQ (bar.getMinimum(), 0.0);
    // With the LFO held near its peak, raising the depth from 0.5 to 1.0 should double the offset,
    // within 0.01.
    bar.setValue (bar.getMaximum(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (depthOf (lfo, 0), 1.0f);
    run();
    EXPECT_NEAR (matrix().getModulationOffset ("group1_mix"), 2.0f * halfDepthOffset, 0.01f);

    // A stored negative depth on a wave source shows 0 and stays until the bar moves.
    EXPECT_EQ (row (1).depthSlider.getValue(), 0.0);
    EXPECT_FLOAT_EQ (depthOf (lfo, 1), -0.5f);

    // Not a number stores nothing.
    bar.setValue (std::numeric_limits<double>::quiet_NaN(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (depthOf (lfo, 0), 1.0f);

    // Meta rows run -100..100 whatever the source type and write their own link.
    auto& metaBar = row (3).depthSlider;
    // Bar values are percentages: a stored -0.75 shows as -75, and a bar value of -20 stores -0.2.
    EXPECT_EQ (metaBar.getMinimum(), -100.0);
    EXPECT_EQ (metaBar.getValue(), -75.0);
    metaBar.setValue (-20.0, juce::sendNotificationSync);
    // Row 3 writes the second meta link (index 1) of the selected LFO, leaving the first link at
    // 0.25.
    EXPECT_FLOAT_EQ (matrix().metaTargets[lfo][1].depth, -0.2f);
    EXPECT_FLOAT_EQ (matrix().metaTargets[lfo][0].depth, 0.25f);
    EXPECT_EQ (row (2).nameLabel.getText(), "Noise Rate");
    EXPECT_EQ (row (3).nameLabel.getText(), "ADSR Sustain");
    EXPECT_EQ (row (3).rowIndex, 3);

    // Removing parameter row 0 keeps the meta rows, renumbered to P - 1 + j.
    pressAt (row (0).removeBounds.getCentre());
    ASSERT_EQ (rowCount(), 3);
    EXPECT_EQ (row (0).nameLabel.getText(), "Grid Y");
    EXPECT_TRUE (row (1).isMeta);
    EXPECT_EQ (row (1).rowIndex, 1);
    EXPECT_EQ (row (2).rowIndex, 2);
    EXPECT_EQ (row (2).nameLabel.getText(), "ADSR Sustain");

    // The row menu deletes a meta row; "Copy Target" copies a parameter route and is greyed on
    // meta rows.
    std::vector<ModulationTarget> copied;
    list->onCopyTarget = [&copied] (std::vector<ModulationTarget> t)
    { copied = std::move (t); };
    // A right press two units inside the row's top-left corner opens the row menu; it is the first
    // request recorded in this test.
    pressAt (row (2).rowBounds.getTopLeft() + juce::Point<int> (2, 2), juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ (menus.size(), 1u);
    juce::PopupMenu::MenuItemIterator it (menus.back().menu);
    // "Copy Target" is the row menu's first item.
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().text, "Copy Target");
    EXPECT_FALSE (it.getItem().isEnabled);
    // The delete item removes the ADSR link, leaving one meta link and two rows.
    choose (TargetListComponent::deleteTargetItem);
    EXPECT_EQ (matrix().metaTargets[lfo].size(), 1u);
    ASSERT_EQ (rowCount(), 2);

    pressAt (row (0).rowBounds.getTopLeft() + juce::Point<int> (2, 2), juce::ModifierKeys::rightButtonModifier);
    // Copying hands the route to onCopyTarget as a one-element vector and leaves the rows alone.
    choose (TargetListComponent::copyTargetItem);
    ASSERT_EQ (copied.size(), 1u);
    EXPECT_EQ (copied[0].parameterId, "gridY");
    EXPECT_FLOAT_EQ (copied[0].depth, -0.5f);
    EXPECT_EQ (rowCount(), 2);

    // Unipolar bars only for wave and noise.
    select (adsr);
    ASSERT_TRUE (matrix().addTarget (adsr, "gridX", -0.5f));
    list->rebuildTargets();
    EXPECT_EQ (row (0).depthSlider.getMinimum(), -100.0);
    EXPECT_EQ (row (0).depthSlider.getValue(), -50.0);
}

TEST_F (TargetListTest, StaleRowsAfterStateLoad)
{
    const auto lfo = matrix().addModulator (ModulatorType::wave);
    ASSERT_TRUE (matrix().addTarget (lfo, "group1_gain", 0.1f));
    ASSERT_TRUE (matrix().addTarget (lfo, "group2_mix", 0.2f));
    ASSERT_TRUE (matrix().addTarget (lfo, "gridX", 0.3f));
    select (lfo);
    ASSERT_EQ (rowCount(), 3);

    // Another set-up, restored as a host would: the same modulator id, other routes.
    juce::MemoryBlock state;
    {
        // A second processor with a fresh matrix hands out the same first id, so the restored
        // routes land on the modulator the list still shows.
        NuvexAudioProcessor other;
        auto& m = other.modulationMatrix;
        const auto id = m.addModulator (ModulatorType::wave);
        ASSERT_EQ (id, lfo);
        ASSERT_TRUE (m.addTarget (id, "group3Bias", 0.4f));
        ASSERT_TRUE (m.addTarget (id, "globalHue", 0.5f));
        ASSERT_TRUE (m.addTarget (id, "group4Pan", 0.6f));
        other.getStateInformation (state);
    }
    // Loading replaces the routes under the same id while the list keeps rows naming the old
    // targets.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    const auto restored = matrix().getTargets (lfo);
    ASSERT_EQ (restored.size(), 3u);

    // Drag the stale row 1 and click its cross.
    row (1).depthSlider.setValue (100.0, juce::sendNotificationSync);
    pressAt (row (1).removeBounds.getCentre());

    // All three restored routes keep their ids and depths.
    const auto after = matrix().getTargets (lfo);
    ASSERT_EQ (after.size(), 3u);
    for (size_t i = 0; i < after.size(); ++i)
    {
        EXPECT_EQ (after[i].parameterId, restored[i].parameterId);
        EXPECT_FLOAT_EQ (after[i].depth, restored[i].depth);
    }

    // By the end of the press the rows show the restored targets.
    const char* names[] = { "G3 Bias", "Global Hue", "G4 Pan" };
    ASSERT_EQ (rowCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (row (i).nameLabel.getText(), names[i]);

    // The rebuild the drag asked for runs later and changes nothing either.
    NuvexTest::pumpMessages (50);
    EXPECT_EQ (matrix().getTargets (lfo).size(), 3u);
    EXPECT_EQ (row (1).nameLabel.getText(), "Global Hue");

    // A stale drag alone rebuilds the rows once the message loop runs.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (matrix().removeTarget (lfo, 0));
    // Row 2 now points past the last route, so the drag writes nothing and the rows only catch up
    // through the message loop, within a bounded wait.
    row (2).depthSlider.setValue (-10.0, juce::sendNotificationSync);
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([this]
                                               { return rowCount() == 2; },
                                               2000));
    // group4Pan, now at index 1, keeps its restored 0.6.
    EXPECT_FLOAT_EQ (depthOf (lfo, 1), 0.6f);
}

TEST_F (TargetListTest, Pictures)
{
    const auto lfo = matrix().addModulator (ModulatorType::wave);
    const auto adsr = matrix().addModulator (ModulatorType::adhsr);
    // Three parameter routes and one meta link, so both row kinds get painted.
    ASSERT_TRUE (matrix().addTarget (lfo, "group1PosX", 0.75f));
    ASSERT_TRUE (matrix().addTarget (lfo, "group3_filter_freq", 0.3f));
    ASSERT_TRUE (matrix().addTarget (lfo, "globalEqMidQ", 1.0f));
    ASSERT_TRUE (matrix().addMetaTarget (lfo, adsr, "attack", -0.4f));
    select (lfo);
    ASSERT_EQ (rowCount(), 4);
    // The last row is followed by the add row 70 units below its top.
    EXPECT_EQ (list->getAddButtonBounds().getY(), row (3).rowBounds.getY() + 70);
    // The list's height ends 5 units below the add row.
    EXPECT_EQ (list->getHeight(), list->getAddButtonBounds().getBottom() + 5);

    // A transparent ARGB image of the list's size, filled with a solid colour before painting so
    // pixels can be compared.
    juce::Image image (juce::Image::ARGB, list->getWidth(), list->getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff202329));
        list->paintEntireComponent (g, true);
    }
    // Saves the picture for inspection; the check below reads the same image.
    NuvexTest::writeScreenshot (image, "TargetListTest_Pictures_lfo_rows");

    // The group target's cross is drawn in its group colour.
    const auto cross = row (0).removeBounds;
    // group1PosX belongs to Group 1, whose colour is at index 0.
    const auto groupColour = processor.colorManager.getGroupColor (0);
    bool found = false;
    // Scans the cross's bounds and stops at the first pixel within 10 of the group colour on each
    // of red, green and blue; alpha is not compared.
    for (int y = cross.getY(); y < cross.getBottom() && ! found; ++y)
        for (int x = cross.getX(); x < cross.getRight() && ! found; ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            found = std::abs (pixel.getRed() - groupColour.getRed()) < 10 && std::abs (pixel.getGreen() - groupColour.getGreen()) < 10 && std::abs (pixel.getBlue() - groupColour.getBlue()) < 10;
        }
    EXPECT_TRUE (found);
}

TEST_F (TargetListTest, ThreadedStateLoad)
{
    // Two set-ups a host thread keeps restoring while the list rebuilds, drags, removes and
    // copies: nothing may crash or race, and every stored depth stays in -1..1.
    juce::MemoryBlock states[2];
    // Set-up 0 has a wave with six group1_mix routes at depths 0, 0.1 up to 0.5, and set-up 1 has
    // an ADSR with six gridX routes; both link the first modulator to a noise source's rate at
    // 0.3.
    for (int s = 0; s < 2; ++s)
    {
        NuvexAudioProcessor other;
        auto& m = other.modulationMatrix;
        const auto first = m.addModulator (s == 0 ? ModulatorType::wave : ModulatorType::adhsr);
        const auto second = m.addModulator (ModulatorType::noise);
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE (m.addTarget (first, s == 0 ? "group1_mix" : "gridX", 0.1f * (float) i));
        ASSERT_TRUE (m.addMetaTarget (first, second, "rate", 0.3f));
        other.getStateInformation (states[s]);
    }
    processor.setStateInformation (states[0].getData(), (int) states[0].getSize());
    // Copies call onCopyTarget, so a no-op handler is set before the loop uses "Copy Target".
    list->onCopyTarget = [] (std::vector<ModulationTarget>) {};
    select (0);

    std::atomic<bool> finished { false };
    // The host thread restores the two set-ups alternately 150 times, then raises `finished`; the
    // UI loop below runs until it sees the flag.
    std::thread host ([this, &states, &finished]
                      {
                          for (int i = 0; i < 150; ++i)
                          {
                              const auto& state = states[i % 2];
                              processor.setStateInformation (state.getData(), (int) state.getSize());
                          }
                          finished = true; });

    int round = 0;
    while (! finished)
    {
        // Each round starts from fresh rows, but the host thread can load state at any moment
        // after, so the actions below often act on stale rows.
        list->rebuildTargets();
        if (rowCount() > 0)
        {
            // The row index and bar value cycle with the round: even rounds drag to 90, odd rounds
            // to 10.
            const auto index = round % rowCount();
            row (index).depthSlider.setValue (round % 2 == 0 ? 90.0 : 10.0, juce::sendNotificationSync);
            // Every fifth round copies the dragged row through its menu, every seventh removes the
            // last row, and every third adds through the add menu.
            if (round % 5 == 0)
            {
                pressAt (row (index).rowBounds.getTopLeft() + juce::Point<int> (2, 2), juce::ModifierKeys::rightButtonModifier);
                choose (TargetListComponent::copyTargetItem);
            }
            if (round % 7 == 0 && rowCount() > 0)
                pressAt (row (rowCount() - 1).removeBounds.getCentre());
        }
        if (round % 3 == 0)
        {
            openAddMenu();
            // Even rounds pick item 1, Group 1's first parameter; odd rounds pick setting 0 of
            // modulator 1.
            choose (round % 2 == 0 ? 1 : TargetListComponent::firstModulatorItemId + 100);
        }
        // One message per round lets deferred rebuilds run between actions.
        NuvexTest::pumpMessages (1);
        ++round;
    }
    host.join();

    // Holds the matrix's lock while reading its route map.
    const juce::ScopedLock sl (matrix().getLock());
    for (const auto& [id, routes] : matrix().targets)
        for (const auto& target : routes)
            EXPECT_TRUE (std::isfinite (target.depth) && target.depth >= -1.0f && target.depth <= 1.0f) << target.parameterId;
}
