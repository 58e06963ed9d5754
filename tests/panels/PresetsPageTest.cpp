/*
 * Drives the presets page as a user would, through its metadata form, preset list and keys, and
 * checks what lands on disk, which parameters and modulation routes a load restores, and which
 * alerts appear. The fixture builds a processor and a page over it. Its helpers save, load and
 * update by calling the same panel and list methods the buttons use, then pump messages so the
 * list's posted refresh can run. Editor-level tests instead open a full EditorRig and send real
 * clicks and keys through EditorPresetsInput. Every test captures alerts, so a failure shows up as
 * an alert with a title and message, not a dialog.
 */
#include "editor/support/EditorRig.h"
#include "editor/support/FakeEditorServices.h"
#include "panels/PresetsContent.h"
#include "panels/support/EditorPresetsInput.h"
#include "panels/support/GroupPageRig.h"
#include "panels/support/PresetBrowserRig.h"
#include "ui/TabManager.h"

namespace
{
using NuvexTest::parameterValue;
using NuvexTest::PresetBrowserTestBase;
using NuvexTest::setParameter;

// The five parameters every save/load test sets and then compares. One member each for input gain,
// M/S width, grid X, group 1 fold and group 2 mix.
struct Values
{
    float inputGain, msWidth, gridX, fold, mix;
};

class PresetsPageTest : public PresetBrowserTestBase
{
protected:
    // The base set-up runs first. Each test then gets a fresh processor that no earlier test has
    // touched.
    void SetUp() override
    {
        PresetBrowserTestBase::SetUp();
        processor = std::make_unique<NuvexAudioProcessor>();
    }

    // The page is built from *processor, so it is destroyed before the processor and never
    // outlives it. The base tear-down runs last.
    void TearDown() override
    {
        page.reset();
        processor.reset();
        PresetBrowserTestBase::TearDown();
    }

    // Replaces any earlier page, which the Update test relies on when it calls this once per case.
    // The fixed 800x380 bounds give the browser a real layout to work in.
    Nuvex::PresetsContent& makePage()
    {
        page = std::make_unique<Nuvex::PresetsContent> (&services, *processor);
        page->setBounds (0, 0, 800, 380);
        return *page;
    }

    // These accessors dereference the page, so they are valid only after makePage.
    SimplePresetTabs& browser() { return page->getPresetBrowser(); }
    SimplePresetTabs::PresetListContent& list() { return browser().getPresetList(); }
    SimplePresetTabs::MetadataPanel& panel() { return browser().getMetadataPanel(); }

    void setValues (const Values& v)
    {
        setParameter (*processor, "inputGain", v.inputGain);
        setParameter (*processor, "msWidth", v.msWidth);
        setParameter (*processor, "gridX", v.gridX);
        setParameter (*processor, "group1FoldAmount", v.fold);
        setParameter (*processor, "group2_mix", v.mix);
    }

    // Gain and width are checked to 1e-3, the other three to 1e-4.
    void expectValues (const Values& v)
    {
        EXPECT_NEAR (parameterValue (*processor, "inputGain"), v.inputGain, 1e-3f);
        EXPECT_NEAR (parameterValue (*processor, "msWidth"), v.msWidth, 1e-3f);
        EXPECT_NEAR (parameterValue (*processor, "gridX"), v.gridX, 1e-4f);
        EXPECT_NEAR (parameterValue (*processor, "group1FoldAmount"), v.fold, 1e-4f);
        EXPECT_NEAR (parameterValue (*processor, "group2_mix"), v.mix, 1e-4f);
    }

    /** Save through the column as a user does: Save, type, New; then the posted refresh. */
    bool saveAs (const juce::String& name)
    {
        // New mode must be entered before typing, so handleSave writes a new file rather than
        // updating one. The file goes in the preset folder root as name + ".nuvexgrid". The helper
        // returns false if the list has not shown that file within the 2000 wait.
        panel().enterNewMode();
        panel().getNameEditor().setText (name, false);
        panel().handleSave();
        const auto file = presetFolder().getChildFile (name + ".nuvexgrid");
        return NuvexTest::pumpMessagesUntil ([&]
                                             { return list().getAllPresetFiles().contains (file.getFullPathName()); },
                                             2000);
    }

    int rowOf (const juce::File& file) { return NuvexTest::rowOf (list(), file); }

    // Returns false only when the file is not listed. A true result says nothing about whether the
    // load worked, which LoadFailure depends on.
    bool load (const juce::File& file)
    {
        const auto row = rowOf (file);
        if (row < 0)
            return false;
        list().loadRow (row);
        return true;
    }

    /** Update through the column: pick the file, Update, type the name, press the button. */
    void updateAs (const juce::File& file, const juce::String& name)
    {
        const auto row = rowOf (file);
        ASSERT_GE (row, 0);
        list().selectRow (row);
        list().beginUpdateSelectedPreset();
        ASSERT_TRUE (panel().isInEditMode());
        panel().getNameEditor().setText (name, false);
        panel().handleSave();
        // Lets the posted list refresh run before the caller inspects the list or form.
        NuvexTest::pumpMessages (30);
    }

    // Declared before processor and page, so it is still alive when TearDown resets those two.
    NuvexTest::FakeEditorServices services;
    std::unique_ptr<NuvexAudioProcessor> processor;
    std::unique_ptr<Nuvex::PresetsContent> page;
};

TEST_F (PresetsPageTest, RoundTrip)
{
    Nuvex::Alerts::ScopedCapture alerts;
    makePage();

    // Values differ from every value set later in this test, so only a real load can bring them
    // back.
    const Values saved { 3.5f, 1.4f, 0.2f, 0.73f, 0.35f };
    setValues (saved);
    auto& matrix = processor->modulationMatrix;
    // Adds one modulator routed to group 1 fold at depth 0.6. The load must restore the route as
    // well as the plain parameters.
    const int lfo = matrix.addModulator (0);
    ASSERT_TRUE (matrix.addTarget (lfo, "group1FoldAmount", 0.6f));

    ASSERT_TRUE (saveAs ("P1"));
    const auto file = presetFolder().getChildFile ("P1.nuvexgrid");
    EXPECT_FALSE (panel().isInEditMode());
    // The posted refresh picked row 0 (the only preset) and shows it.
    EXPECT_EQ (panel().getNameField().getText(), "P1");
    EXPECT_EQ (panel().getAuthorField().getText(), "User");
    EXPECT_EQ (panel().getDateValueLabel().getText(), juce::Time::getCurrentTime().formatted ("%d %b %Y"));
    EXPECT_EQ (panel().getCategoryValueLabel().getText(), "Uncategorized");

    // Scrambles every saved value and removes the modulator, so nothing the load is checked
    // against is still in place.
    setValues ({ -6.0f, 0.5f, 0.9f, 0.1f, 1.0f });
    ASSERT_TRUE (matrix.removeModulator (lfo));
    ASSERT_TRUE (matrix.getModulatorIds().empty());

    ASSERT_TRUE (load (file));
    expectValues (saved);
    // Exactly one modulator comes back, with its single target and depth intact, and nothing is
    // duplicated.
    ASSERT_EQ (matrix.getModulatorIds().size(), 1u);
    const auto targets = matrix.getTargets (matrix.getModulatorIds()[0]);
    ASSERT_EQ (targets.size(), 1u);
    EXPECT_EQ (targets[0].parameterId, "group1FoldAmount");
    EXPECT_FLOAT_EQ (targets[0].depth, 0.6f);
    EXPECT_TRUE (alerts.getAlerts().empty());

    // The page as it looks, over its own card.
    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*page), "PresetsPage_roundTrip");
}

TEST_F (PresetsPageTest, SaveTwice)
{
    Nuvex::Alerts::ScopedCapture alerts;
    makePage();
    const Values first { 1.0f, 0.8f, 0.3f, 0.2f, 0.4f };
    const Values second { -2.0f, 1.6f, 0.7f, 0.9f, 0.6f };

    setValues (first);
    ASSERT_TRUE (saveAs ("P1"));
    setValues (second);
    // Saves a second time under the same name in new mode, with the second set of values live.
    panel().enterNewMode();
    panel().getNameEditor().setText ("P1", false);
    panel().handleSave(); // replaced without a question
    NuvexTest::pumpMessages (50);
    // One file means the second save overwrote P1 rather than adding a copy.
    EXPECT_EQ (list().getAllPresetFiles().size(), 1);

    setValues ({ 0.0f, 1.0f, 0.5f, 0.5f, 0.5f });
    ASSERT_TRUE (load (presetFolder().getChildFile ("P1.nuvexgrid")));
    // After scrambling, the load gives the second values, so the overwrite holds the newer state.
    expectValues (second);
    EXPECT_TRUE (alerts.getAlerts().empty());
}

TEST_F (PresetsPageTest, Update)
{
    Nuvex::Alerts::ScopedCapture alerts;

    // Each case moves a preset from fromFolder/from to the typed name. An empty alertTitle means
    // the update must write expectedFile. Otherwise it must raise that alert and leave the disk
    // unchanged.
    struct Case
    {
        const char* name;
        juce::String from, fromFolder, to;
        juce::String alertTitle; // empty: written
        juce::String expectedFile; // relative to the preset folder
    };
    // Example: otherCaseOfExisting updates Lead to "lead" while lead.nuvexgrid already exists, so
    // it must refuse with "File Exists". factoryStaysInFactory keeps the renamed file inside
    // Factory.
    const Case cases[] {
        { "newName", "Old", {}, "New", {}, "New.nuvexgrid" },
        { "sameName", "Old", {}, "Old", {}, "Old.nuvexgrid" },
        { "ontoExistingOther", "Old", {}, "Other", "File Exists", {} },
        { "otherCaseOfExisting", "Lead", {}, "lead", "File Exists", {} },
        { "factoryStaysInFactory", "F1", "Factory", "F2", {}, "Factory/F2.nuvexgrid" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from the same folder contents: four root presets, both Lead and lead
        // among them, and F1 under Factory.
        presetFolder().deleteRecursively();
        for (auto name : { "Old", "Other", "Lead", "lead" })
            writePreset (name, ("{\"name\":\"" + juce::String (name) + "\",\"author\":\"Tester\"}").toStdString());
        writePreset ("F1", R"({"name":"F1","author":"Tester"})", "Factory");
        // Makes the preset manager rescan the rewritten folder instead of using lists it read
        // before.
        processor->presetManager.invalidateFileLists();
        // Byte contents by relative path. The refused cases compare every file against this map.
        std::map<juce::String, std::string> before;
        for (const auto& file : presetFolder().findChildFiles (juce::File::findFiles, true))
            before[file.getRelativePathFrom (presetFolder())] = readBytes (file);

        makePage();
        const auto source = (c.fromFolder.isEmpty() ? presetFolder() : presetFolder().getChildFile (c.fromFolder)).getChildFile (c.from + ".nuvexgrid");
        // A gain no fixture preset holds, so the written file can be told apart from the original.
        setParameter (*processor, "inputGain", 4.25f);
        const auto alertCount = alerts.getAlerts().size();
        updateAs (source, c.to);

        if (c.alertTitle.isNotEmpty())
        {
            // Exactly one new alert per refused case, counted from the alerts already captured in
            // earlier cases.
            ASSERT_EQ (alerts.getAlerts().size(), alertCount + 1);
            EXPECT_EQ (alerts.getAlerts().back().title, c.alertTitle);
            EXPECT_TRUE (panel().isInEditMode()); // the typed values wait
            for (const auto& [path, bytes] : before)
                EXPECT_EQ (readBytes (presetFolder().getChildFile (path)), bytes) << path;
            continue;
        }

        EXPECT_EQ (alerts.getAlerts().size(), alertCount);
        EXPECT_FALSE (panel().isInEditMode());
        const auto target = presetFolder().getChildFile (c.expectedFile);
        ASSERT_TRUE (target.existsAsFile());
        // Worked cases: for sameName, target and source are one file and both exist, so both sides
        // are true. For newName, New differs from Old, so Old must be gone after the update, or
        // the left side would be true against a false right side.
        EXPECT_EQ (target.existsAsFile() && source.existsAsFile(), target == source);
        const auto written = PresetManager::loadGridPreset (target);
        // The name becomes the typed one while the author read from the old file is kept, and the
        // live gain is written.
        EXPECT_EQ (written.name, c.to);
        EXPECT_EQ (written.author, "Tester");
        EXPECT_FLOAT_EQ (written.inputGainDb, 4.25f);
        // For the Factory case, no copy may appear in the root folder. For root cases this check
        // is always false.
        EXPECT_FALSE (presetFolder().getChildFile (c.to + ".nuvexgrid").exists() && c.fromFolder.isNotEmpty());
        // The lowercase lead preset is never touched by any written case.
        EXPECT_EQ (readBytes (presetFolder().getChildFile ("lead.nuvexgrid")), before.at ("lead.nuvexgrid"));
    }

    // The update handler for a file whose folder was removed refuses with "Save Failed".
    makePage();
    // Writes a file into a folder and then removes the folder, so the file is still named but its
    // folder no longer exists.
    const auto gone = home.getChildFile ("gone");
    const auto file = gone.getChildFile ("X.nuvexgrid");
    writeFile (file, R"({"name":"X"})");
    ASSERT_TRUE (gone.deleteRecursively());
    const auto alertCount = alerts.getAlerts().size();
    ASSERT_TRUE (browser().onUpdatePreset != nullptr);
    // Calls the browser's update callback directly, without the form. It must return false.
    EXPECT_FALSE (browser().onUpdatePreset (file, "Y", "A", "", "Clean"));
    ASSERT_EQ (alerts.getAlerts().size(), alertCount + 1);
    EXPECT_EQ (alerts.getAlerts().back().title, "Save Failed");
    // The failure names the target path: the new name Y in the file's own vanished folder.
    EXPECT_EQ (alerts.getAlerts().back().message, "Could not save GRID preset to:\n" + gone.getChildFile ("Y.nuvexgrid").getFullPathName());
}

TEST_F (PresetsPageTest, SaveFailure)
{
    Nuvex::Alerts::ScopedCapture alerts;
    makePage();
    // A file where the preset folder should be: nothing can be written into it.
    presetFolder().deleteRecursively();
    // A plain file sits at the preset folder's path, so creating the preset file fails.
    writeFile (presetFolder(), "in the way");

    panel().enterNewMode();
    panel().getNameEditor().setText ("P1", false);
    panel().handleSave();
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].title, "Save Failed");
    EXPECT_EQ (alerts.getAlerts()[0].message, "Could not save GRID preset to:\n" + presetFolder().getChildFile ("P1.nuvexgrid").getFullPathName());
    // After the failure, the form stays in edit mode with the typed name, so the user can retry.
    EXPECT_TRUE (panel().isInEditMode());
    EXPECT_EQ (panel().getNameEditor().getText(), "P1");
}

TEST_F (PresetsPageTest, LoadFailure)
{
    Nuvex::Alerts::ScopedCapture alerts;
    // A valid preset that is deleted once listed, plus a file of 100000 '[' characters that cannot
    // be read as a preset.
    const auto file = writePreset ("Gone", R"({"name":"Gone","global":{"inputGain":6.0}})");
    const auto other = writePreset ("Hostile", std::string (100000, '['));
    makePage();
    setParameter (*processor, "inputGain", -3.0f);
    // Snapshot of every parameter. Neither failed load may change any of them.
    const auto before = NuvexTest::allParameterValues (*processor);

    // Deleted after makePage, so the list still has a row for it and load() reaches the page's
    // load handler.
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (load (file));
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].title, "Load Failed");
    EXPECT_EQ (alerts.getAlerts()[0].message, "File does not exist:\n" + file.getFullPathName());

    ASSERT_TRUE (load (other));
    ASSERT_EQ (alerts.getAlerts().size(), 2u);
    EXPECT_EQ (alerts.getAlerts()[1].title, "Load Failed");
    EXPECT_EQ (alerts.getAlerts()[1].message, "Could not read preset file:\n" + other.getFullPathName());

    EXPECT_EQ (NuvexTest::allParameterValues (*processor), before);
}

TEST_F (PresetsPageTest, AccentFollowsTheGlobalColourWhileShown)
{
    makePage();
    auto& lookAndFeel = browser().getPresetLookAndFeel();
    // A new page starts with the processor's global colour as its accent.
    EXPECT_EQ (lookAndFeel.accentColour, processor->colorManager.getGlobalColor());

    // Hidden: the change waits for the page to show.
    processor->colorManager.setGlobalHue (200.0f);
    processor->colorManager.notifyListenersIfChanged();
    const auto wanted = processor->colorManager.getGlobalColor();
    EXPECT_NE (lookAndFeel.accentColour, wanted);

    // Showing the page applies the pending colour to both the look-and-feel and the list model.
    page->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    page->setVisible (true);
    EXPECT_EQ (lookAndFeel.accentColour, wanted);
    EXPECT_EQ (list().getModel().accentColour, wanted);

    // Once the page is shown, later changes apply at once.
    processor->colorManager.setGlobalHue (20.0f);
    processor->colorManager.notifyListenersIfChanged();
    EXPECT_EQ (lookAndFeel.accentColour, processor->colorManager.getGlobalColor());
    page->removeFromDesktop();
}

TEST_F (PresetsPageTest, RefreshAfterThePageHasGone)
{
    Nuvex::Alerts::ScopedCapture alerts;
    makePage();
    panel().enterNewMode();
    panel().getNameEditor().setText ("P1", false);
    panel().handleSave();
    // Page and processor are destroyed before the save's posted refresh runs. The pump must not
    // touch them, and the file must already be on disk.
    page.reset(); // before the posted refresh runs
    processor.reset();
    NuvexTest::pumpMessages (50);
    EXPECT_TRUE (presetFolder().getChildFile ("P1.nuvexgrid").existsAsFile());
    EXPECT_TRUE (alerts.getAlerts().empty());
}
// A save posts the list's refresh; the editor closes before it runs.
TEST_F (PresetsPageTest, Lifetime)
{
    Nuvex::Alerts::ScopedCapture alerts;
    // A full editor whose presets tab is shown through the tab manager, not a bare page.
    NuvexTest::EditorRig rig;
    rig.showTab (TabManager::presetsTab);
    auto& shownPage = rig.shelf().presetsContent;
    auto& metadata = shownPage.getPresetBrowser().getMetadataPanel();
    metadata.enterNewMode();
    metadata.getNameEditor().setText ("P1", false);
    metadata.handleSave();
    rig.screenshot ("PresetsPage_lifetimeBeforeClose");
    // The editor closes with the refresh still queued. Pumping afterwards must raise no alert, and
    // the save must stand.
    rig.closeEditor();
    rig.pump (50);
    EXPECT_TRUE (presetFolder().getChildFile ("P1.nuvexgrid").existsAsFile());
    EXPECT_TRUE (alerts.getAlerts().empty());

    // Opened again, the page lists the saved preset.
    rig.openEditor (EditorLayout::tall);
    rig.showTab (TabManager::presetsTab);
    EXPECT_EQ (rig.shelf().presetsContent.getPresetBrowser().getPresetList().getAllPresetFiles().size(), 1);
    rig.screenshot ("PresetsPage_inEditor");
}

// While the form edits a preset, the list's keys act on nothing, also with the category box
// holding the keyboard (it passes Delete and F2 on); the update then rewrites the same file in
// its own folder.
TEST_F (PresetsPageTest, ListKeysDoNothingWhileTheFormIsOpen)
{
    Nuvex::Alerts::ScopedCapture alerts;
    // Warm sits between Alpha and Zed. The assert below confirms it is at row 1.
    writeNamedPreset ("Alpha");
    const auto edited = writePreset ("Warm", R"({"name":"Warm","author":"Tester","category":"Warm","description":"Soft"})", "Factory/Pads");
    writeNamedPreset ("Zed");

    NuvexTest::EditorRig rig;
    NuvexTest::EditorPresetsInput presets (rig);
    auto& form = presets.form();
    auto& box = presets.list().getListBox();
    presets.clickRow (1);
    ASSERT_EQ (juce::File (presets.list().getSelectedPresetFile()), edited);
    const auto listed = presets.list().getAllPresetFiles();
    // A load of Warm would replace this gain, so an unchanged 4.25 shows no key loaded anything.
    setParameter (rig.processor(), "inputGain", 4.25f); // a load would put the preset's value back

    // The list's Update opens the form with the name field holding the keyboard; Tab moves on.
    const auto categoryBoxTakesTheKeyboard = [&]
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            if (presets.clickThenTabTo (presets.list().getUpdateButton(), form.getCategoryBox()))
                return true;
            rig.pump (30);
        }
        return false;
    };

    using KP = juce::KeyPress;
    // Each key is sent with the category box holding the keyboard and the form in edit mode.
    for (const auto keyCode : { KP::deleteKey, KP::F2Key, KP::returnKey, KP::upKey, KP::downKey })
    {
        SCOPED_TRACE (juce::KeyPress (keyCode).getTextDescription());
        ASSERT_TRUE (categoryBoxTakesTheKeyboard());
        ASSERT_TRUE (form.isInEditMode());

        presets.key (keyCode);
        EXPECT_EQ (openDialog(), nullptr); // no rename dialog
        closeAllModals(); // the category box's own menu, opened by Return

        // The key left everything as it was: the file, the list, the selection, the update target
        // and the live gain.
        EXPECT_TRUE (edited.existsAsFile());
        EXPECT_EQ (presets.list().getAllPresetFiles(), listed);
        EXPECT_EQ (box.getSelectedRow(), 1);
        EXPECT_EQ (juce::File (presets.list().getSelectedPresetFile()), edited);
        EXPECT_TRUE (form.isInEditMode());
        EXPECT_EQ (form.getUpdateTargetFile(), edited.getFullPathName());
        EXPECT_FLOAT_EQ (parameterValue (rig.processor(), "inputGain"), 4.25f);
    }
    EXPECT_TRUE (alerts.getAlerts().empty());
    rig.screenshot ("PresetsPage_updateFormAfterListKeys");

    // The form's Update writes the edited preset where it was.
    presets.click (form.getSaveButton());
    // The form leaves edit mode once its Update has written the file. The wait is bounded by 2000.
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return ! form.isInEditMode(); },
                                2000));
    EXPECT_TRUE (alerts.getAlerts().empty());
    // The gain typed into the processor was written into the original Factory/Pads file, under its
    // own name.
    EXPECT_FLOAT_EQ (PresetManager::loadGridPreset (edited).inputGainDb, 4.25f);
    EXPECT_EQ (PresetManager::loadGridPreset (edited).name, "Warm");
    EXPECT_FALSE (presetFolder().getChildFile ("Warm.nuvexgrid").exists());
    EXPECT_EQ (presets.list().getAllPresetFiles(), listed);
}

// After the list's Update, its Save opens a form for a new preset: the button says "New" and a
// new file is written beside the one that was about to be updated.
TEST_F (PresetsPageTest, SaveAfterUpdateOffersANewPreset)
{
    Nuvex::Alerts::ScopedCapture alerts;
    const auto alpha = writeNamedPreset ("Alpha");
    const auto alphaBytes = readBytes (alpha);

    NuvexTest::EditorRig rig;
    NuvexTest::EditorPresetsInput presets (rig);
    auto& form = presets.form();
    // With Alpha the only preset, the list's Update puts the form in update mode.
    presets.click (presets.list().getUpdateButton());
    ASSERT_EQ (form.getSaveButton().getButtonText(), "Update");

    // The list's Save afterwards switches the form to new mode: the button reads New, there is no
    // target, and the name is the default.
    presets.click (presets.list().getSaveButton());
    EXPECT_EQ (form.getSaveButton().getButtonText(), "New");
    EXPECT_TRUE (form.getUpdateTargetFile().isEmpty());
    EXPECT_EQ (form.getNameEditor().getText(), "New Preset");
    rig.screenshot ("PresetsPage_newFormAfterUpdate");

    ASSERT_TRUE (presets.typeInto (form.getNameEditor(), "Beta"));
    presets.click (form.getSaveButton());
    const auto beta = presetFolder().getChildFile ("Beta.nuvexgrid");
    // The list must reach two files. Alpha's bytes are compared so that only Beta was written.
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return presets.list().getAllPresetFiles().size() == 2; },
                                2000));
    EXPECT_TRUE (beta.existsAsFile());
    EXPECT_EQ (readBytes (alpha), alphaBytes);
    EXPECT_FALSE (form.isInEditMode());
    EXPECT_TRUE (alerts.getAlerts().empty());
}
} // namespace

namespace
{
// The list's keys do the same after a click on a row (the list holds the keyboard) and after a
// click beside the browser (the browser holds it): Down and Up select and show the preset they
// reach, Return loads it, F2 asks for its new name, Delete deletes it and selects nothing.
TEST_F (PresetsPageTest, ListKeysWorkFromTheListAndFromBesideTheBrowser)
{
    Nuvex::Alerts::ScopedCapture alerts;
    NuvexTest::EditorRig rig;
    NuvexTest::EditorPresetsInput presets (rig);
    auto& store = rig.processor().presetManager;
    auto& list = presets.list();
    auto& form = presets.form();

    // Each preset stores its own grid X, so a load is visible in that parameter.
    struct Named
    {
        const char* name;
        float gridX;
    };
    const Named named[] { { "Alpha", 0.1f }, { "Beta", 0.2f }, { "Gamma", 0.3f } };

    // rowAfter -1 means no row is selected, and the form then shows "No preset selected".
    struct Case
    {
        const char* name;
        int keyCode;
        int startRow;
        int rowAfter; // -1: nothing selected
        bool loads, asksForAName, deletes;
    };
    using KP = juce::KeyPress;
    // Example: "return" from row 1 loads Beta, so grid X becomes 0.2. "delete" from row 1 removes
    // Beta.nuvexgrid and clears the selection.
    const Case cases[] {
        { "down", KP::downKey, 0, 1, false, false, false },
        { "up", KP::upKey, 2, 1, false, false, false },
        { "return", KP::returnKey, 1, 1, true, false, false },
        { "f2", KP::F2Key, 1, 1, false, true, false },
        { "delete", KP::deleteKey, 1, -1, false, false, true },
    };

    // Runs every case twice: keys sent to the clicked row, then keys sent beside the browser.
    for (const bool fromThePage : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (fromThePage ? " beside the browser" : " on the list"));
            // Rewrites the three presets for each case, since the delete case removes one.
            presetFolder().deleteRecursively();
            std::vector<juce::File> files;
            for (const auto& n : named)
            {
                GridPreset preset;
                preset.name = n.name;
                preset.controlPointX = n.gridX;
                files.push_back (PresetManager::getPresetFolder().getChildFile (juce::String (n.name) + ".nuvexgrid"));
                ASSERT_TRUE (store.saveGridPreset (preset, files.back()));
            }
            presets.browser().refreshPresetList();
            // Grid X 0.9 matches no preset, so it changes only if the key loaded one.
            setParameter (rig.processor(), "gridX", 0.9f);

            presets.clickRow (c.startRow);
            ASSERT_TRUE (fromThePage ? presets.keyFromThePage (c.keyCode) : presets.keyOnRow (c.startRow, c.keyCode));

            // Only a loading key moves grid X to the start row's value. Every other case leaves
            // 0.9.
            EXPECT_NEAR (parameterValue (rig.processor(), "gridX"), c.loads ? named[c.startRow].gridX : 0.9f, 1.0e-6f);
            EXPECT_EQ (openDialog() != nullptr, c.asksForAName);
            if (c.asksForAName)
            {
                rig.screenshot (fromThePage ? "PresetsPage_f2BesideTheBrowser" : "PresetsPage_f2OnTheList");
                // The rename dialog opens pre-filled with the current preset's name.
                EXPECT_EQ (openDialog()->getTextEditorContents ("name"), named[c.startRow].name);
            }
            closeAllModals();

            // Only the start row's file may be missing, and only in the delete case.
            for (size_t i = 0; i < files.size(); ++i)
                EXPECT_EQ (files[i].existsAsFile(), ! (c.deletes && (int) i == c.startRow));
            EXPECT_EQ (list.getListBox().getSelectedRow(), c.rowAfter);
            // The expected name comes from the shown file at rowAfter, or the placeholder when
            // nothing is selected.
            const auto shownName = c.rowAfter >= 0 ? juce::File (list.getShownPresetFiles()[c.rowAfter]).getFileNameWithoutExtension() : juce::String ("No preset selected");
            EXPECT_EQ (form.getNameField().getText(), shownName);
        }
    }
    EXPECT_TRUE (alerts.getAlerts().empty());
}
} // namespace
