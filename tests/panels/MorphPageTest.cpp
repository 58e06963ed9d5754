/*
 * Tests the Morph page of the grid editor: stepping through grid presets with the arrow buttons
 * and the combo, how preset files are named and ordered, load failures reported through captured
 * alerts, and blended parameters shown in read-out sliders and a blend colour. Each preset written
 * gets its own grid cursor X, so reading the "gridX" parameter back shows which preset loaded.
 * MorphPageTest writes its presets first and then calls build(), so the new page lists them.
 * TearDown drops the rig before the base class tears down. MorphPresetListTest changes presets
 * through the PRESETS page of the same editor and checks that the Morph list follows.
 */
#include "editor/support/Screenshots.h"
#include "panels/support/EditorPresetsInput.h"
#include "panels/support/GridPageRig.h"
#include "panels/support/GroupPageRig.h"
#include "panels/support/PresetBrowserRig.h"
#include "presets/PresetTestSupport.h"
#include "ui/Alerts.h"

#include <gtest/gtest.h>

// The Morph page of the GRID page: stepping through grid presets, their names, and the blended
// read-outs with their colour.

namespace
{
using NuvexTest::parameterValue;
using NuvexTest::setParameter;

// Maps a zero-based group index to its one-based parameter id, e.g. groupId (2, "Bias") gives
// "group3Bias".
juce::String groupId (int group, const char* suffix) { return "group" + juce::String (group + 1) + suffix; }

class MorphPageTest : public PresetTestSupport::TemporaryHomeTest
{
protected:
    void TearDown() override
    {
        // The editor rig goes before the base class tears down, so the page and processor are gone
        // before the temporary home is.
        rig.reset();
        TemporaryHomeTest::TearDown();
    }

    // Call after writing presets, so the new page's list includes them.
    void build() { rig = std::make_unique<NuvexTest::EditorGridPageRig>(); }

    /** A grid preset file in the preset folder (or below it) whose grid cursor X tells it apart. */
    juce::File writePreset (const juce::String& relativePath, float gridX)
    {
        const auto file = PresetManager::getPresetFolder().getChildFile (relativePath);
        // Creates any subfolders named in relativePath, such as "Factory/Bass".
        file.getParentDirectory().createDirectory();
        GridPreset preset;
        // The stored name is the file name without extension, so "a.b.nuvexgrid" becomes "a.b".
        preset.name = file.getFileNameWithoutExtension();
        preset.controlPointX = gridX;
        PresetManager manager;
        // A failed save is reported, but the file is still returned and later expectations fail on
        // their own.
        EXPECT_TRUE (manager.saveGridPreset (preset, file)) << relativePath;
        return file;
    }

    Nuvex::GridContent& page() { return rig->page(); }
    NuvexAudioProcessor& processor() { return rig->processor(); }

    /** Clicks a button as the user would (asynchronously) and waits until the grid cursor moves
        or a short while has passed. */
    void click (juce::TextButton& button)
    {
        // The cursor is read before the click, so the wait ends as soon as a loaded preset changes
        // it.
        const float before = parameterValue (processor(), "gridX");
        button.triggerClick();
        // If the click loads nothing, the wait simply runs to its limit of 300.
        NuvexTest::pumpMessagesUntil ([&]
                                      { return parameterValue (processor(), "gridX") != before; },
                                      300);
    }

    std::unique_ptr<NuvexTest::EditorGridPageRig> rig;
};
} // namespace

TEST_F (MorphPageTest, PresetStepping)
{
    // Runs with no presets, one and three, emptying the folder and rebuilding each time so nothing
    // carries over between runs.
    for (const int count : { 0, 1, 3 })
    {
        SCOPED_TRACE (count);
        // The old page is released before its preset folder is deleted.
        rig.reset();
        PresetManager::getPresetFolder().deleteRecursively();
        std::vector<juce::File> files;
        for (int i = 0; i < count; ++i)
            files.push_back (writePreset ("P" + juce::String (i + 1) + ".nuvexgrid", 0.1f * (float) (i + 1)));
        build();
        auto& p = page();
        auto& combo = p.presetCombo;

        EXPECT_EQ (combo.getNumItems(), count);
        // A fresh page selects nothing: id 0 and empty text.
        EXPECT_EQ (combo.getSelectedId(), 0);
        EXPECT_EQ (combo.getText(), "");
        EXPECT_EQ (combo.getTextWhenNoChoicesAvailable(), "No GRID Presets Found");
        EXPECT_EQ (p.previousPresetButton.isEnabled(), count > 0);
        EXPECT_EQ (p.nextPresetButton.isEnabled(), count > 0);

        Nuvex::Alerts::ScopedCapture alerts;
        // 0.9 matches no preset, so any load shows up as a change.
        setParameter (processor(), "gridX", 0.9f);
        click (p.nextPresetButton);
        if (count == 0)
        {
            // Calling stepPreset directly, without the button, must also neither load anything nor
            // raise an alert when the list is empty.
            p.stepPreset (1);
            EXPECT_FLOAT_EQ (parameterValue (processor(), "gridX"), 0.9f);
            EXPECT_TRUE (alerts.getAlerts().empty());
            continue;
        }

        // ">" from nothing loads the second preset, or the only one.
        const int second = juce::jmin (1, count - 1);
        // second is jmin (1, count - 1): with three presets it is 1, so P2 loads at 0.2 with combo
        // id 2; with one preset it is 0, so P1 loads at 0.1 and both arrows end up disabled.
        EXPECT_NEAR (parameterValue (processor(), "gridX"), 0.1f * (float) (second + 1), 1.0e-6f);
        EXPECT_EQ (combo.getSelectedId(), second + 1);
        EXPECT_EQ (combo.getText(), "P" + juce::String (second + 1));
        EXPECT_EQ (p.previousPresetButton.isEnabled(), second > 0);
        EXPECT_EQ (p.nextPresetButton.isEnabled(), second < count - 1);
        if (count == 1)
            continue;

        // From P2 this loads P3 at 0.3, the last preset, so ">" turns off.
        click (p.nextPresetButton);
        EXPECT_NEAR (parameterValue (processor(), "gridX"), 0.3f, 1.0e-6f);
        EXPECT_FALSE (p.nextPresetButton.isEnabled());
        // Stepping past the end loads the last preset again.
        setParameter (processor(), "gridX", 0.9f);
        // Called directly because the disabled button would ignore a click.
        p.stepPreset (1);
        EXPECT_NEAR (parameterValue (processor(), "gridX"), 0.3f, 1.0e-6f);
        click (p.previousPresetButton);
        EXPECT_NEAR (parameterValue (processor(), "gridX"), 0.2f, 1.0e-6f);

        // A choice in the combo loads that preset.
        combo.setSelectedId (1, juce::sendNotificationSync);
        // sendNotificationSync loads at once, so no message pumping is needed; id 1 is list index
        // 0.
        EXPECT_NEAR (parameterValue (processor(), "gridX"), 0.1f, 1.0e-6f);
        // currentPresetIndex is zero-based while combo ids start at 1.
        EXPECT_EQ (p.currentPresetIndex, 0);
        EXPECT_FALSE (p.previousPresetButton.isEnabled());

        // A preset deleted since the list was read says so, with its path, and changes nothing.
        ASSERT_TRUE (files[1].deleteFile());
        // The recorder starts after the deletion, so only writes caused by the failing step are
        // counted.
        NuvexTest::ParameterWriteRecorder recorder (processor());
        // From index 0 the step targets P2, whose file is now gone.
        p.stepPreset (1);
        ASSERT_EQ (alerts.getAlerts().size(), 1u);
        EXPECT_EQ (alerts.getAlerts()[0].title, "Load Failed");
        EXPECT_EQ (alerts.getAlerts()[0].message, "File does not exist:\n" + files[1].getFullPathName());
        EXPECT_TRUE (recorder.writes.empty());
    }
}

TEST_F (MorphPageTest, Names)
{
    // Only the extension is dropped, so the inner dot stays.
    writePreset ("a.b.nuvexgrid", 0.1f);
    // A nested preset is listed by its file name alone, "Deep", without its folders.
    writePreset ("Factory/Bass/Deep.nuvexgrid", 0.2f);
    writePreset ("plain.nuvexgrid", 0.3f);
    const auto broken = PresetManager::getPresetFolder().getChildFile ("broken.nuvexgrid");
    // Truncated JSON: the file is still listed by its file name, but loading it fails.
    writeFile (broken, "{\"name\": \"broken\", \"groups\": [");
    build();
    auto& combo = page().presetCombo;
    ASSERT_EQ (combo.getNumItems(), 4);
    // The expected order is alphabetical by name, ignoring case and folders.
    const char* const expected[] { "a.b", "broken", "Deep", "plain" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (combo.getItemText (i), expected[i]);
        EXPECT_EQ (combo.getItemId (i), i + 1) << "ids follow the list positions";
    }

    // Id 3 is "Deep", saved with gridX 0.2.
    combo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_NEAR (parameterValue (processor(), "gridX"), 0.2f, 1.0e-6f);

    // A file the store refuses is named in an alert and changes nothing.
    Nuvex::Alerts::ScopedCapture alerts;
    NuvexTest::ParameterWriteRecorder recorder (processor());
    // Id 2 is the truncated "broken" file.
    combo.setSelectedId (2, juce::sendNotificationSync);
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].title, "Load Failed");
    EXPECT_EQ (alerts.getAlerts()[0].message, "Could not read preset file:\n" + broken.getFullPathName());
    EXPECT_TRUE (recorder.writes.empty());
}

TEST_F (MorphPageTest, Readouts)
{
    build();
    auto& p = page();
    // Each group gets different values, so a read-out that shows one group instead of the blend is
    // caught.
    const float fold[] { 0.2f, 0.8f, 0.5f, 0.1f };
    const float bias[] { -1.0f, 2.0f, 0.5f, 0.0f };
    const float gain[] { -6.0f, 9.0f, 1.0f, 0.0f };
    const float freq[] { 100.0f, 6400.0f, 900.0f, 200.0f };
    for (int g = 0; g < 4; ++g)
    {
        setParameter (processor(), groupId (g, "FoldAmount"), fold[g]);
        setParameter (processor(), groupId (g, "Bias"), bias[g]);
        setParameter (processor(), groupId (g, "_gain"), gain[g]);
        setParameter (processor(), groupId (g, "_filter_freq"), freq[g]);
        setParameter (processor(), groupId (g, "Enabled"), 1.0f);
    }
    // The cursor sits away from the corners, so several groups share the weight.
    setParameter (processor(), "gridX", 0.3f);
    setParameter (processor(), "gridY", 0.6f);

    // Nine values in read-out slider order: fold, clip, bias, pan, mix, gain, cutoff, resonance,
    // stage, all taken from the processor's own blend.
    auto expectedValues = [this]
    {
        const auto blended = processor().getBlendedGroupSettings();
        const auto filter = processor().getBlendedFilterSettings();
        return std::array<float, 9> { blended.foldAmount, blended.clipAmount, blended.bias, blended.pan, blended.mix, blended.gainDb, filter.cutoffHz, filter.resonance, filter.stage };
    };
    p.updateMorphReadouts();
    auto values = expectedValues();
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NEAR (p.readoutSliders[i].getValue(), values[i], 1.0e-4 * juce::jmax (1.0f, std::abs (values[i]))) << i;
    // Group 1's frequency is the lowest at 100, so any mix with other groups reads above 100.
    EXPECT_GT (values[6], 100.0f) << "the frequency bar shows a blend, not group 1 alone";

    // A blend that moves by no more than 0.001 leaves the bar alone; a larger one is shown.
    p.readoutSliders[0].setValue (0.77, juce::dontSendNotification);
    // The blended fold moves by at most 0.0008, below the 0.001 threshold, so the planted 0.77
    // must stay.
    setParameter (processor(), groupId (0, "FoldAmount"), fold[0] + 0.0008f);
    p.updateMorphReadouts();
    EXPECT_EQ (p.readoutSliders[0].getValue(), 0.77);
    // Moving group 1 from 0.2 to 0.9 shifts the blend well past the threshold.
    setParameter (processor(), groupId (0, "FoldAmount"), 0.9f);
    p.updateMorphReadouts();
    EXPECT_NEAR (p.readoutSliders[0].getValue(), expectedValues()[0], 1.0e-5);

    // The weights follow the plain cursor, recomputed only when it moved by more than 0.001.
    const std::array<float, 4> sentinel { 9.0f, 9.0f, 9.0f, 9.0f };
    // The planted weights reveal whether a later update recomputed them.
    p.blendWeights = sentinel;
    // A move of 0.0005 from 0.3 is below the threshold.
    setParameter (processor(), "gridX", 0.3005f);
    p.updateMorphReadouts();
    EXPECT_EQ (p.blendWeights, sentinel);
    // A move of 0.003 is above it, so the weights must equal the processor's own computation with
    // each group's radius.
    setParameter (processor(), "gridX", 0.303f);
    p.updateMorphReadouts();
    std::array<float, 4> radii {};
    for (int g = 0; g < 4; ++g)
        radii[(size_t) g] = parameterValue (processor(), groupId (g, "_radius"));
    EXPECT_EQ (p.blendWeights, processor().computeGroupWeights (parameterValue (processor(), "gridX"), 0.6f, radii));

    // The blend colour: one group alone gives its colour; no group gives the global colour.
    struct Case
    {
        const char* name;
        std::array<bool, 4> enabled;
        juce::Colour expected;
    };
    const auto& colours = processor().colorManager;
    const Case cases[] = {
        { "group 2 alone", { false, true, false, false }, colours.getGroupColor (1) },
        { "no group", { false, false, false, false }, colours.getGlobalColor() },
    };
    float cursor = 0.4f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (int g = 0; g < 4; ++g)
            setParameter (processor(), groupId (g, "Enabled"), c.enabled[(size_t) g] ? 1.0f : 0.0f);
        // The cursor moves 0.01 per case, past the threshold, so each case's new enable set is
        // blended.
        cursor += 0.01f;
        setParameter (processor(), "gridX", cursor);
        p.updateMorphReadouts();
        // The blend colour is applied to read-out 4's track and label, the combo arrow, the ">"
        // button and the view's target hue and saturation.
        EXPECT_EQ (p.lastBlendColour, c.expected);
        EXPECT_EQ (p.readoutSliders[4].findColour (juce::Slider::trackColourId), c.expected);
        EXPECT_EQ (p.readoutLabels[4].findColour (juce::Label::textColourId), c.expected);
        EXPECT_EQ (p.presetCombo.findColour (juce::ComboBox::arrowColourId), c.expected);
        EXPECT_EQ (p.nextPresetButton.findColour (juce::TextButton::buttonColourId), c.expected);
        EXPECT_FLOAT_EQ (rig->view().targetHue, c.expected.getHue());
        EXPECT_FLOAT_EQ (rig->view().targetSaturation, c.expected.getSaturation());
    }

    // A click on a group's label flips its enable, through the toggle's binding.
    setParameter (processor(), "group3Enabled", 0.0f);
    // A click through the peer reaches the label only if the page is on screen.
    ASSERT_TRUE (p.isShowing());
    auto& label = p.groupLabels[2];
    NuvexTest::clickThroughPeer (label, label.getLocalBounds().getCentre().toFloat());
    // The click is handled asynchronously, so the test pumps messages until the enable parameter
    // changes.
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([this]
                                               { return parameterValue (processor(), "group3Enabled") > 0.5f; },
                                               1000));
    EXPECT_TRUE (p.enableToggles[2].getToggleState());

    // Groups 1 to 3 are enabled for the screenshot, with the cursor in the centre.
    setParameter (processor(), "group1Enabled", 1.0f);
    setParameter (processor(), "group2Enabled", 1.0f);
    setParameter (processor(), "gridX", 0.5f);
    p.updateMorphReadouts();
    EXPECT_TRUE (rig->screenshot ("MorphPageTest_Readouts"));
}

// The Morph page lists what the PRESETS page of the same editor saved, renamed and deleted, both
// when it is shown again and while it is shown; the chosen preset stays chosen, and every listed
// name loads.
namespace
{
// The base class supplies the store `manager` and the confirmRename and finishModal helpers used
// below.
class MorphPresetListTest : public NuvexTest::PresetBrowserTestBase
{
protected:
    // Writes name.nuvexgrid at the top of the preset folder through the given store; gridX tells
    // the presets apart.
    juce::File savePreset (PresetManager& store, const juce::String& name, float gridX)
    {
        GridPreset preset;
        preset.name = name;
        preset.controlPointX = gridX;
        const auto file = PresetManager::getPresetFolder().getChildFile (name + ".nuvexgrid");
        EXPECT_TRUE (store.saveGridPreset (preset, file)) << name;
        return file;
    }

    // Collects the combo's texts in list order, so a whole list can be compared at once.
    static juce::StringArray itemTexts (juce::ComboBox& combo)
    {
        juce::StringArray texts;
        for (int i = 0; i < combo.getNumItems(); ++i)
            texts.add (combo.getItemText (i));
        return texts;
    }
};
} // namespace

TEST_F (MorphPresetListTest, FollowsThePresetsPage)
{
    // Alerts are captured for the whole test, and none may be raised.
    Nuvex::Alerts::ScopedCapture alerts;
    const auto b = savePreset (manager, "B", 0.2f);
    const auto c = savePreset (manager, "C", 0.3f);
    savePreset (manager, "D", 0.4f);

    NuvexTest::EditorGridPageRig grid;
    auto& page = grid.page();
    auto& combo = page.presetCombo;
    auto& processor = grid.processor();
    ASSERT_EQ (itemTexts (combo), juce::StringArray ({ "B", "C", "D" }));
    // Id 3 is "D", at 0.4.
    combo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_NEAR (parameterValue (processor, "gridX"), 0.4f, 1.0e-6f);

    {
        // The PRESETS input lives only in this scope, ending before the grid tab is shown again.
        NuvexTest::EditorPresetsInput presets (grid.rig);

        // Save "A" with the form.
        setParameter (processor, "gridX", 0.1f);
        presets.click (presets.list().getSaveButton());
        ASSERT_TRUE (presets.typeInto (presets.form().getNameEditor(), "A"));
        presets.click (presets.form().getSaveButton());
        // Waits until the saved "A" appears as a fourth file.
        ASSERT_TRUE (grid.rig.pumpUntil ([&]
                                         { return presets.list().getAllPresetFiles().size() == 4; },
                                         2000));

        // Rename "C" to "E" with F2 on its row.
        ASSERT_TRUE (presets.keyOnRow (presets.rowOf (c), juce::KeyPress::F2Key));
        ASSERT_TRUE (confirmRename ("E"));

        // Delete "B" from its row's menu.
        presets.clickRow (presets.rowOf (b), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        // The row menu's first choice, then the confirmation's first button.
        ASSERT_TRUE (finishModal (1)); // "Delete Preset"
        ASSERT_TRUE (finishModal (1)); // "Confirm Delete?"
        ASSERT_FALSE (b.exists());
        // C's file is gone because the rename moved it.
        ASSERT_FALSE (c.exists());
    }

    grid.rig.showTab (TabManager::gridTab);
    ASSERT_EQ (page.selectedTab, Nuvex::GridContent::morphTab);
    EXPECT_EQ (itemTexts (combo), juce::StringArray ({ "A", "D", "E" }));
    // "D" stays chosen, moving from index 2 to index 1.
    EXPECT_EQ (combo.getText(), "D"); // still the chosen one, at its new place
    EXPECT_EQ (page.currentPresetIndex, 1);
    EXPECT_TRUE (grid.screenshot ("MorphPresetListTest_afterPresetsPage"));

    // Ids follow the new order: 1 is A at 0.1, 3 is E (formerly C) at 0.3, 2 is D at 0.4.
    for (const auto& [id, gridX] : { std::pair { 1, 0.1f }, std::pair { 3, 0.3f }, std::pair { 2, 0.4f } })
    {
        SCOPED_TRACE (id);
        setParameter (processor, "gridX", 0.9f);
        combo.setSelectedId (id, juce::sendNotificationSync);
        EXPECT_NEAR (parameterValue (processor, "gridX"), gridX, 1.0e-6f);
    }

    // A preset saved while the Morph tab is shown joins the list; the choice stays.
    savePreset (processor.presetManager, "F", 0.6f);
    EXPECT_TRUE (grid.rig.pumpUntil ([&]
                                     { return combo.getNumItems() == 4; },
                                     2000));
    EXPECT_EQ (itemTexts (combo), juce::StringArray ({ "A", "D", "E", "F" }));
    EXPECT_EQ (combo.getText(), "D");
    EXPECT_TRUE (alerts.getAlerts().empty());
}
