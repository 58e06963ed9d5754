#include "editor/support/EditorRig.h"
#include "editor/support/SyntheticMouse.h"
#include "panels/support/EditorPresetsInput.h"
#include "panels/support/PresetBrowserRig.h"
#include "presets/PresetInputLimits.h"
#include "ui/TabManager.h"

namespace
{
using NuvexTest::PresetBrowserTestBase;

class PresetListTest : public PresetBrowserTestBase
{
protected:
    static juce::StringArray shownNames (SimplePresetTabs::PresetListContent& list)
    {
        juce::StringArray names;
        for (const auto& path : list.getShownPresetFiles())
            names.add (juce::File (path).getFileNameWithoutExtension());
        return names;
    }

    static void search (SimplePresetTabs::PresetListContent& list, const juce::String& text)
    {
        list.getSearchBox().setText (text, true);
        NuvexTest::pumpMessages (30); // the filter runs from the text editor's change message
    }

    static int rowOf (SimplePresetTabs::PresetListContent& list, const juce::File& file) { return NuvexTest::rowOf (list, file); }

    static void rightClickRow (SimplePresetTabs::PresetListContent& list, int row)
    {
        auto& box = list.getListBox();
        box.selectRow (row); // the list box selects a right-clicked row before telling the model
        const auto event = NuvexTest::pressEventAt (box, { 20.0f, 20.0f + 40.0f * (float) row }, NuvexTest::rightButton());
        list.getModel().listBoxItemClicked (row, event);
    }
};

TEST_F (PresetListTest, Filter)
{
    {
        auto browser = makeBrowser();
        EXPECT_EQ (browser->getPresetList().getEmptyListMessage(), "No presets available");
        NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*browser), "PresetList_noPresets");
    }

    writeNamedPreset ("MyGrit");
    writeNamedPreset ("Clean");
    writePreset ("Warm", "{}", "Factory/Gritty"); // the folder name never matches
    manager.invalidateFileLists();

    auto browser = makeBrowser();
    auto& list = browser->getPresetList();
    ASSERT_EQ (list.getAllPresetFiles().size(), 3);

    struct Case
    {
        const char* search;
        juce::StringArray expected;
    };
    const Case cases[] {
        { "GRIT", { "MyGrit" } },
        { "grit", { "MyGrit" } },
        { "", { "Clean", "MyGrit", "Warm" } },
        { "nuvexgrid", {} },
        { "Factory", {} },
        { " clean", {} }, // not trimmed
        { "A", { "Clean", "Warm" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.search);
        search (list, c.search);
        EXPECT_EQ (shownNames (list), c.expected);
        EXPECT_EQ (list.getModel().files, list.getShownPresetFiles());
        EXPECT_EQ (list.getEmptyListMessage(), c.expected.isEmpty() ? "No matching presets" : "");
    }

    search (list, "zzz");
    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*browser), "PresetList_noMatchingPresets");

    // A refresh shows every file again while the search box keeps its text.
    browser->refreshPresetList();
    EXPECT_EQ (list.getSearchBox().getText(), "zzz");
    EXPECT_EQ (list.getShownPresetFiles().size(), 3);

    search (list, {});
    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*browser), "PresetList_allPresets");
}

TEST_F (PresetListTest, Rename)
{
    Nuvex::Alerts::ScopedCapture alerts;

    struct Case
    {
        const char* name;
        juce::String from;
        std::string content;
        juce::String typed;
        juce::String alertTitle; // empty: renamed
        juce::String alertMessage;
        juce::String expectedFile;
    };
    const std::string json = R"({"name":"Old","author":"Tester"})";
    const Case cases[] {
        { "blank", "Lead", json, "   ", "Invalid Name", "Preset name cannot be empty.", {} },
        { "slash", "Lead", json, "a/b", "Invalid Name", "Preset name contains invalid characters.", {} },
        { "dotDot", "Lead", json, "..", "Invalid Name", "Preset name contains invalid characters.", {} },
        { "existingOther", "Lead", json, "Clean", "File Exists", "A preset with that name already exists.", {} },
        { "otherCaseExists", "Lead", json, "lead", "File Exists", "A preset with that name already exists.", {} },
        { "caseOnly", "Clean", json, "CLEAN", {}, {}, "CLEAN" },
        { "trimmed", "Clean", json, "  Shiny  ", {}, {}, "Shiny" },
        { "notJson", "Raw", "not json at all \x01", "Raw2", {}, {}, "Raw2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        presetFolder().deleteRecursively();
        writePreset ("Lead", json);
        writePreset ("lead", R"({"name":"lead"})");
        writePreset ("Clean", R"({"name":"Clean"})");
        writePreset ("Raw", "not json at all \x01");
        manager.invalidateFileLists();
        const auto before = [&]
        {
            std::map<juce::String, std::string> bytes;
            for (const auto& file : presetFolder().findChildFiles (juce::File::findFiles, false))
                bytes[file.getFileName()] = readBytes (file);
            return bytes;
        }();

        auto browser = makeBrowser();
        auto& list = browser->getPresetList();
        const auto source = presetFolder().getChildFile (c.from + ".nuvexgrid");
        list.getListBox().selectRow (rowOf (list, source));
        list.renameSelectedPreset();
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getTextEditorContents ("name"), c.from);
        const auto alertsBefore = alerts.getAlerts().size();
        ASSERT_TRUE (confirmRename (c.typed));

        if (c.alertTitle.isNotEmpty())
        {
            ASSERT_EQ (alerts.getAlerts().size(), alertsBefore + 1);
            EXPECT_EQ (alerts.getAlerts().back().title, c.alertTitle);
            EXPECT_EQ (alerts.getAlerts().back().message, c.alertMessage);
            EXPECT_EQ (alerts.getAlerts().back().icon, juce::MessageBoxIconType::WarningIcon);
            for (const auto& [fileName, bytes] : before)
                EXPECT_EQ (readBytes (presetFolder().getChildFile (fileName)), bytes) << fileName;
            continue;
        }

        EXPECT_EQ (alerts.getAlerts().size(), alertsBefore);
        const auto target = presetFolder().getChildFile (c.expectedFile + ".nuvexgrid");
        ASSERT_TRUE (target.existsAsFile());
        if (target.getFullPathName() != source.getFullPathName())
        {
            EXPECT_FALSE (source.existsAsFile());
        }
        const auto oldBytes = before.at (source.getFileName());
        if (oldBytes.front() == '{')
        {
            EXPECT_EQ (PresetInputLimits::parseJson (target.loadFileAsString()).getProperty ("name", {}).toString(), c.expectedFile);
        }
        else
        {
            EXPECT_EQ (readBytes (target), oldBytes);
        }

        // The renamed preset is picked and highlighted, the other "lead" untouched.
        EXPECT_EQ (juce::File (list.getSelectedPresetFile()), target);
        EXPECT_EQ (list.getListBox().getSelectedRow(), rowOf (list, target));
        EXPECT_EQ (readBytes (presetFolder().getChildFile ("lead.nuvexgrid")), before.at ("lead.nuvexgrid"));
    }

    // A file removed after listing cannot be renamed.
    auto browser = makeBrowser();
    auto& list = browser->getPresetList();
    const auto lead = presetFolder().getChildFile ("Lead.nuvexgrid");
    list.getListBox().selectRow (rowOf (list, lead));
    list.renameSelectedPreset();
    ASSERT_TRUE (lead.deleteFile());
    ASSERT_TRUE (confirmRename ("Lead 2"));
    ASSERT_FALSE (alerts.getAlerts().empty());
    EXPECT_EQ (alerts.getAlerts().back().title, "Rename Failed");
    EXPECT_EQ (alerts.getAlerts().back().message, "Could not rename preset file.");
    EXPECT_FALSE (presetFolder().getChildFile ("Lead 2.nuvexgrid").exists());

    // Cancel does nothing.
    const auto alertCount = alerts.getAlerts().size();
    list.getListBox().selectRow (0);
    list.renameSelectedPreset();
    ASSERT_NE (openDialog(), nullptr);
    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*openDialog()), "PresetList_renameDialog");
    ASSERT_TRUE (finishModal (0));
    EXPECT_EQ (alerts.getAlerts().size(), alertCount);
}

// F2 on a clicked row opens the rename dialog with the keyboard in its name field: the name typed
// through the dialog's window and Return rename the preset; Escape leaves everything as it was.
TEST_F (PresetListTest, RenameDialogTakesTheNameTypedThroughItsWindow)
{
    Nuvex::Alerts::ScopedCapture alerts;
    const auto alpha = writeNamedPreset ("Alpha");
    const auto beta = writeNamedPreset ("Beta");
    const auto betaBytes = readBytes (beta);

    auto browser = makeBrowser();
    browser->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    browser->setVisible (true);
    auto& list = browser->getPresetList();
    auto& box = list.getListBox();
    NuvexTest::PeerInput input (*browser);

    /** Clicks the file's row and presses F2 while the clicked list holds the keyboard; the dialog
        that opened, or null. */
    const auto askForANewName = [&] (const juce::File& file) -> juce::AlertWindow*
    {
        for (int attempt = 0; attempt < 5 && openDialog() == nullptr; ++attempt)
        {
            NuvexTest::countTheProgramInFront (*browser); // as a window manager gives it on a click
            input.click (browser->getLocalPoint (&box, box.getRowPosition (rowOf (list, file), true).getCentre()).toFloat());
            if (box.hasKeyboardFocus (false))
                input.key (juce::KeyPress (juce::KeyPress::F2Key));
            NuvexTest::pumpMessages (30);
        }
        return openDialog();
    };

    auto* dialog = askForANewName (alpha);
    ASSERT_NE (dialog, nullptr) << "F2 on the clicked row opened no dialog";
    EXPECT_EQ (dialog->getName(), "Rename Preset");
    auto* field = dialog->getTextEditor ("name");
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), "Alpha");
    // Whenever the dialog's window gets the display's keyboard (from the window manager, a moment
    // after it opens), the keyboard goes to the first focus stop: the name field.
    EXPECT_EQ (juce::KeyboardFocusTraverser().getDefaultComponent (dialog), field);
    ASSERT_TRUE (confirmRename ("Omega")) << "the dialog's name field did not take the keyboard; " << NuvexTest::keyboardHolderName() << " did";

    const auto omega = presetFolder().getChildFile ("Omega.nuvexgrid");
    ASSERT_TRUE (omega.existsAsFile());
    EXPECT_FALSE (alpha.exists());
    EXPECT_EQ (PresetInputLimits::parseJson (omega.loadFileAsString()).getProperty ("name", {}).toString(), "Omega");
    EXPECT_EQ (readBytes (beta), betaBytes);
    EXPECT_EQ (presetFolder().findChildFiles (juce::File::findFiles, false).size(), 2);
    EXPECT_EQ (juce::File (list.getSelectedPresetFile()), omega);

    // Escape on a second dialog, after typing, changes nothing.
    const auto omegaBytes = readBytes (omega);
    ASSERT_NE (askForANewName (omega), nullptr);
    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*openDialog()), "PresetList_renameDialogOpened");
    ASSERT_TRUE (answerRenameDialog ("Zeta", juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (readBytes (omega), omegaBytes);
    EXPECT_EQ (readBytes (beta), betaBytes);
    EXPECT_FALSE (presetFolder().getChildFile ("Zeta.nuvexgrid").exists());
    EXPECT_EQ (presetFolder().findChildFiles (juce::File::findFiles, false).size(), 2);
    EXPECT_TRUE (alerts.getAlerts().empty());
    browser->removeFromDesktop();
}

TEST_F (PresetListTest, Delete)
{
    Nuvex::Alerts::ScopedCapture alerts;
    const juce::File files[] { writeNamedPreset ("Alpha"), writeNamedPreset ("Beta"), writeNamedPreset ("Gamma"), writeNamedPreset ("Delta") };
    // listed by name: Alpha, Beta, Delta, Gamma

    auto browser = makeBrowser();
    browser->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    browser->setVisible (true);
    auto& list = browser->getPresetList();
    auto& panel = browser->getMetadataPanel();
    const juce::KeyPress deleteKey (juce::KeyPress::deleteKey);

    // The Delete key from the list removes the selected preset at once and leaves nothing
    // selected, so the next Delete cannot take another preset by surprise.
    list.selectRow (1);
    bool consumed = false;
    ASSERT_TRUE (keyWhileHolding (*browser, &list.getListBox(), deleteKey, &consumed));
    EXPECT_TRUE (consumed);
    EXPECT_FALSE (files[1].exists());
    EXPECT_EQ (list.getListBox().getSelectedRow(), -1);
    EXPECT_EQ (panel.getNameField().getText(), "No preset selected");
    EXPECT_FALSE (list.getUpdateButton().isEnabled());
    EXPECT_EQ (list.getAllPresetFiles().size(), 3);
    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*browser), "PresetList_afterDelete");
    ASSERT_TRUE (keyWhileHolding (*browser, &list.getListBox(), deleteKey));
    EXPECT_EQ (list.getAllPresetFiles().size(), 3);

    // Right click on row 2 (Gamma), the highlight moves, then both menus are confirmed: the
    // right-clicked file goes, not the highlighted one.
    rightClickRow (list, 2);
    ASSERT_NE (topModal(), nullptr);
    list.getListBox().selectRow (0);
    ASSERT_TRUE (finishModal (1));
    ASSERT_NE (topModal(), nullptr); // "Confirm Delete?"
    ASSERT_TRUE (finishModal (1));
    EXPECT_FALSE (files[2].exists());
    EXPECT_TRUE (files[0].exists());
    EXPECT_TRUE (files[3].exists());

    // Dismissing either menu deletes nothing.
    rightClickRow (list, 1);
    ASSERT_TRUE (finishModal (0));
    EXPECT_EQ (topModal(), nullptr);
    rightClickRow (list, 1);
    ASSERT_TRUE (finishModal (1));
    ASSERT_TRUE (finishModal (0));
    EXPECT_TRUE (files[3].exists());
    EXPECT_TRUE (alerts.getAlerts().empty());

    // A file removed after listing: "Delete Failed" with its name, the list as it was.
    ASSERT_TRUE (files[3].deleteFile());
    list.selectRow (1);
    const auto listed = list.getAllPresetFiles();
    ASSERT_TRUE (keyWhileHolding (*browser, &list.getListBox(), deleteKey));
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].title, "Delete Failed");
    EXPECT_EQ (alerts.getAlerts()[0].message, "Could not delete preset file: Delta.nuvexgrid");
    EXPECT_EQ (list.getAllPresetFiles(), listed);
}

// One selection: whatever moves the highlighted row (a click, Down, a search, a right click, a
// save, a delete), the metadata column, Update, Delete and the row menu act on the file it shows.
TEST_F (PresetListTest, TheHighlightedRowIsThePresetEveryActionTakes)
{
    Nuvex::Alerts::ScopedCapture alerts;
    const auto alpha = writeNamedPreset ("Alpha");
    const auto beta = writeNamedPreset ("Beta");
    const auto gamma = writeNamedPreset ("Gamma");
    const juce::File none;

    NuvexTest::EditorRig rig;
    NuvexTest::EditorPresetsInput presets (rig);
    auto& list = presets.list();
    auto& form = presets.form();
    auto& box = list.getListBox();

    const auto expectSelected = [&] (const juce::File& file)
    {
        const auto row = box.getSelectedRow();
        EXPECT_EQ (row >= 0 ? list.getShownPresetFiles()[row] : juce::String(), file.getFullPathName());
        EXPECT_EQ (list.getSelectedPresetFile(), file.getFullPathName());
        EXPECT_EQ (form.getNameField().getText(), file == juce::File() ? juce::String ("No preset selected") : file.getFileNameWithoutExtension());
        EXPECT_EQ (list.getUpdateButton().isEnabled(), file != juce::File());
    };

    // Down after a click on Alpha selects and shows Beta, and Update opens the form on Beta.
    ASSERT_TRUE (presets.keyOnRow (presets.rowOf (alpha), juce::KeyPress::downKey));
    expectSelected (beta);
    presets.click (list.getUpdateButton());
    ASSERT_TRUE (form.isInEditMode());
    EXPECT_EQ (form.getUpdateTargetFile(), beta.getFullPathName());
    EXPECT_EQ (form.getNameEditor().getText(), "Beta");
    rig.screenshot ("PresetList_updateAfterDown");
    presets.click (form.getCancelButton());
    ASSERT_FALSE (form.isInEditMode());

    // A search keeps the selection on its file while that is shown, at whatever row, and clears
    // it when it is not; clearing the search brings back no selection of its own.
    struct SearchCase
    {
        const char* search;
        juce::File clicked, selectedAfter;
    };
    const SearchCase searches[] {
        { "ta", beta, beta }, // Beta moves up to row 0
        { "mm", beta, none }, // row 0 now holds Gamma, which nobody chose
        { "", gamma, gamma },
        { "a", alpha, alpha },
    };
    for (const auto& c : searches)
    {
        SCOPED_TRACE (c.search);
        ASSERT_TRUE (presets.typeInto (list.getSearchBox(), {}));
        ASSERT_EQ (list.getShownPresetFiles().size(), 3);
        presets.clickRow (presets.rowOf (c.clicked));
        expectSelected (c.clicked);

        ASSERT_TRUE (presets.typeInto (list.getSearchBox(), c.search));
        ASSERT_EQ (list.getSearchBox().getText(), c.search);
        expectSelected (c.selectedAfter);
        if (c.selectedAfter == none)
        {
            // With nothing selected the list's keys act on nothing.
            rig.screenshot ("PresetList_searchHidesTheSelection");
            for (const auto key : { juce::KeyPress::deleteKey, juce::KeyPress::returnKey, juce::KeyPress::F2Key })
                ASSERT_TRUE (presets.keyFromThePage (key));
            EXPECT_EQ (openDialog(), nullptr);
            for (const auto& file : { alpha, beta, gamma })
                EXPECT_TRUE (file.existsAsFile());
            expectSelected (none);
        }
    }
    ASSERT_TRUE (presets.typeInto (list.getSearchBox(), {}));

    // A right click selects the row it lands on; its menu deletes that preset, and nothing is
    // selected afterwards.
    presets.clickRow (presets.rowOf (alpha));
    // A menu closes itself when another program's window takes the keyboard; a user then right
    // clicks again.
    for (int attempt = 0; attempt < 3 && topModal() == nullptr; ++attempt)
        presets.clickRow (presets.rowOf (gamma), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    ASSERT_NE (topModal(), nullptr) << "the right click opened no menu";
    expectSelected (gamma);
    ASSERT_TRUE (finishModal (1)); // "Delete Preset"
    ASSERT_TRUE (finishModal (1)); // "Confirm Delete?"
    EXPECT_FALSE (gamma.exists());
    EXPECT_TRUE (alpha.existsAsFile());
    expectSelected (none);

    // A saved preset is the one selected once it is listed.
    presets.click (list.getSaveButton());
    ASSERT_TRUE (presets.typeInto (form.getNameEditor(), "Delta"));
    presets.click (form.getSaveButton());
    const auto delta = presetFolder().getChildFile ("Delta.nuvexgrid");
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return list.getAllPresetFiles().contains (delta.getFullPathName()); },
                                2000));
    expectSelected (delta);
    rig.screenshot ("PresetList_savedPresetSelected");
    EXPECT_TRUE (alerts.getAlerts().empty());
}

TEST_F (PresetListTest, ClosedBrowser)
{
    Nuvex::Alerts::ScopedCapture alerts;
    const auto alpha = writeNamedPreset ("Alpha");
    const auto beta = writeNamedPreset ("Beta");

    auto browser = makeBrowser();
    auto& list = browser->getPresetList();

    // The rename dialog, then the row menu on top of it; the browser goes with both open.
    list.getListBox().selectRow (0);
    list.renameSelectedPreset();
    juce::Component::SafePointer<juce::AlertWindow> dialog (openDialog());
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (NuvexTest::typeOnceItHoldsTheKeyboard (*dialog->getTextEditor ("name"), "Renamed", {}));
    rightClickRow (list, 1);
    ASSERT_NE (topModal(), dialog.getComponent());

    browser.reset();

    ASSERT_TRUE (finishModal (1)); // "Delete Preset"
    if (topModal() != nullptr && topModal() != dialog.getComponent())
    {
        ASSERT_TRUE (finishModal (1));
    }
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (finishModal (1)); // "Rename"

    EXPECT_TRUE (alpha.existsAsFile());
    EXPECT_TRUE (beta.existsAsFile());
    EXPECT_FALSE (presetFolder().getChildFile ("Renamed.nuvexgrid").exists());
    EXPECT_TRUE (alerts.getAlerts().empty());
}
// The editor closes (the host's window goes) with the rename dialog and a row menu open; both
// are confirmed afterwards and do nothing.
TEST_F (PresetListTest, ClosedEditor)
{
    Nuvex::Alerts::ScopedCapture alerts;
    const auto alpha = writeNamedPreset ("Alpha");
    const auto beta = writeNamedPreset ("Beta");

    NuvexTest::EditorRig rig;
    rig.showTab (TabManager::presetsTab);
    auto& list = rig.shelf().presetsContent.getPresetBrowser().getPresetList();
    ASSERT_EQ (list.getAllPresetFiles().size(), 2);

    list.getListBox().selectRow (0);
    list.renameSelectedPreset();
    juce::Component::SafePointer<juce::AlertWindow> dialog (openDialog());
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (NuvexTest::typeOnceItHoldsTheKeyboard (*dialog->getTextEditor ("name"), "Renamed", {}));
    rightClickRow (list, 1);
    ASSERT_NE (topModal(), dialog.getComponent());

    rig.closeEditor();

    ASSERT_TRUE (finishModal (1)); // "Delete Preset"
    if (topModal() != nullptr && topModal() != dialog.getComponent())
    {
        ASSERT_TRUE (finishModal (1));
    }
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (finishModal (1)); // "Rename"

    EXPECT_TRUE (alpha.existsAsFile());
    EXPECT_TRUE (beta.existsAsFile());
    EXPECT_FALSE (presetFolder().getChildFile ("Renamed.nuvexgrid").exists());
    EXPECT_TRUE (alerts.getAlerts().empty());
}
} // namespace

namespace
{
// Without a capture the failure opens a real alert window, drawn by the browser's look.
TEST_F (PresetListTest, FailureAlertsUseThePresetLook)
{
    const auto alpha = writeNamedPreset ("Alpha");
    auto browser = makeBrowser();
    auto& list = browser->getPresetList();
    list.getListBox().selectRow (0);
    ASSERT_TRUE (alpha.deleteFile());
    list.deleteSelectedPreset();

    auto* alert = openDialog();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Delete Failed");
    EXPECT_EQ (&alert->getLookAndFeel(), &browser->getPresetLookAndFeel());
    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*alert), "PresetList_deleteFailedAlert");
    ASSERT_TRUE (finishModal (0));
}
} // namespace
