/*
 * Drives the preset browser through a fixture that writes preset files into a folder and builds a
 * browser over it. The tests then check what the browser shows and does: the metadata column, the
 * list selection, the Update button, the load callback and the rename dialog. The metadata test
 * shows row 0 before each case file, so every case must overwrite or clear a column that already
 * holds another preset; it also checks the details cache, which is keyed by full path. The key
 * test reuses one on-screen window, rebuilds the three-file folder and refreshes the list before
 * each case, and runs each list key once from the list box and once from the browser.
 */
#include "panels/support/PresetBrowserRig.h"

namespace
{
using NuvexTest::PresetBrowserTestBase;

class PresetBrowserTest : public PresetBrowserTestBase
{
protected:
    // The five texts of the metadata column, in the order shownBy reads them; unreadable cases
    // leave their expected value empty and never compare it.
    struct Shown
    {
        juce::String name, author, date, category, description;
    };

    static Shown shownBy (SimplePresetTabs::MetadataPanel& panel)
    {
        return { panel.getNameField().getText(), panel.getAuthorField().getText(), panel.getDateValueLabel().getText(), panel.getCategoryValueLabel().getText(), panel.getDescriptionField().getText() };
    }
};

TEST_F (PresetBrowserTest, Metadata)
{
    struct Case
    {
        const char* name;
        std::string content;
        bool readable;
        Shown expected;
    };

    std::string huge = "{\"name\":\"Huge\",\"description\":\"";
    // 2u << 20 is 2,097,152 'x' characters, so this file is well-formed JSON of over 2 MiB that
    // the test still expects to be treated as unreadable.
    huge.append (2u << 20, 'x');
    huge += "\"}";

    // An empty object falls back to the file name with only its last extension removed, so
    // my.preset.nuvexgrid shows my.preset, with author Unknown and a stock description. An array
    // gets the same fallback, while broken, empty, oversized or 100000-deep input clears the
    // column.
    const Case cases[] {
        { "Full", R"({"name":"Shown Name","author":"Ann","date":"02 Jan 2025","category":"Fuzz","description":"Thick"})", true, { "Shown Name", "Ann", "02 Jan 2025", "Fuzz", "Thick" } },
        { "my.preset", "{}", true, { "my.preset", "Unknown", "", "", "No description available" } },
        { "List", "[1, 2, 3]", true, { "List", "Unknown", "", "", "No description available" } },
        { "Invalid", "{\"name\": ", false, {} },
        { "Empty", "", false, {} },
        { "Huge", huge, false, {} },
        { "Deep", std::string (100000, '['), false, {} },
    };

    for (const auto& c : cases)
        writePreset (c.name, c.content);
    writeNamedPreset ("Aardvark"); // row 0, picked by the first refresh

    auto browser = makeBrowser();
    auto& panel = browser->getMetadataPanel();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = presetFolder().getChildFile (juce::String (c.name) + ".nuvexgrid");
        // Showing row 0 first puts Aardvark's details in the column, so an unreadable case passes
        // only if showPresetDetails clears them rather than leaving the earlier preset shown.
        browser->showPresetDetails (juce::File (browser->getPresetList().getAllPresetFiles()[0]));
        browser->showPresetDetails (file);
        const auto shown = shownBy (panel);

        if (c.readable)
        {
            EXPECT_EQ (shown.name, c.expected.name);
            EXPECT_EQ (shown.author, c.expected.author);
            EXPECT_EQ (shown.date, c.expected.date);
            EXPECT_EQ (shown.category, c.expected.category);
            EXPECT_EQ (shown.description, c.expected.description);
            // A readable file is cached under its full path; the unreadable branch below requires
            // that such a file never enters the cache.
            EXPECT_TRUE (browser->isCached (file.getFullPathName()));
        }
        else
        {
            EXPECT_EQ (shown.name, "No preset selected");
            EXPECT_EQ (shown.author, "");
            EXPECT_EQ (shown.description, "");
            EXPECT_FALSE (browser->isCached (file.getFullPathName()));
        }
    }

    // A missing file and a folder clear the column too.
    browser->showPresetDetails (presetFolder().getChildFile ("Gone.nuvexgrid"));
    EXPECT_EQ (panel.getNameField().getText(), "No preset selected");
    browser->showPresetDetails (presetFolder());
    EXPECT_EQ (panel.getNameField().getText(), "No preset selected");

    // Details stay cached while the file changes on disk, until the next refresh.
    const auto full = presetFolder().getChildFile ("Full.nuvexgrid");
    // Full.nuvexgrid was cached in the loop, so rewriting it on disk leaves the old name shown
    // until refreshPresetList drops that cache entry.
    writeFile (full, R"({"name":"Changed","author":"Bob"})");
    browser->showPresetDetails (full);
    EXPECT_EQ (panel.getNameField().getText(), "Shown Name");
    browser->refreshPresetList();
    EXPECT_FALSE (browser->isCached (full.getFullPathName()));
    browser->showPresetDetails (full);
    EXPECT_EQ (panel.getNameField().getText(), "Changed");
    EXPECT_EQ (panel.getAuthorField().getText(), "Bob");

    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*browser), "PresetBrowser_metadata");
}

// With no preset files no row is selected, Update is disabled and drawn at alpha 0.4, and the
// column shows the cleared text.
TEST_F (PresetBrowserTest, EmptyFolderSelectsNothing)
{
    auto browser = makeBrowser();
    auto& list = browser->getPresetList();
    EXPECT_EQ (list.getListBox().getSelectedRow(), -1);
    EXPECT_TRUE (list.getSelectedPresetFile().isEmpty());
    EXPECT_FALSE (list.getUpdateButton().isEnabled());
    EXPECT_FLOAT_EQ (list.getUpdateButton().getAlpha(), 0.4f);
    EXPECT_EQ (browser->getMetadataPanel().getNameField().getText(), "No preset selected");
}

// The list's keys reach the browser through the window from whatever in it holds the keyboard:
// the list box after a click on a row, or the browser itself. Arrows select and show the preset
// they reach, Return loads, F2 asks for a new name, Delete deletes and leaves nothing selected.
// Modified keys, keys typed into the search box and keys while the form edits do nothing.
TEST_F (PresetBrowserTest, Keys)
{
    // Captures alerts instead of opening alert windows; the test ends by requiring that no case
    // raised one.
    Nuvex::Alerts::ScopedCapture alerts;

    enum class Holder
    {
        listOrBrowser, // run once with each
        searchBox,
        nothingWhileTheFormEdits
    };

    // One key press per case: consumed is the expected result of the window's key handling, loads
    // counts onLoadPreset calls, and deletesStartRow says whether the startRow file is gone
    // afterwards.
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        Holder holder;
        int startRow; // -1: nothing selected
        bool consumed;
        int rowAfter; // -1: nothing selected
        int loads;
        bool dialogOpens;
        bool deletesStartRow;
    };

    const auto plain = [] (int code)
    { return juce::KeyPress (code); };
    // Builds a key press with modifiers and no text character, so each modified case differs from
    // its plain twin only in its modifiers.
    const auto with = [] (int code, int mods)
    { return juce::KeyPress (code, juce::ModifierKeys (mods), 0); };
    using KP = juce::KeyPress;
    using MK = juce::ModifierKeys;
    constexpr auto either = Holder::listOrBrowser;

    // Three presets give rows 0 to 2, so Down at row 2 and Up at row 0 stay put but are still
    // consumed. Down or Up with nothing selected both land on row 0.
    const Case cases[] {
        { "down", plain (KP::downKey), either, 0, true, 1, 0, false, false },
        { "downAtEnd", plain (KP::downKey), either, 2, true, 2, 0, false, false },
        { "up", plain (KP::upKey), either, 2, true, 1, 0, false, false },
        { "upAtStart", plain (KP::upKey), either, 0, true, 0, 0, false, false },
        { "downWithoutSelection", plain (KP::downKey), either, -1, true, 0, 0, false, false },
        { "upWithoutSelection", plain (KP::upKey), either, -1, true, 0, 0, false, false },
        { "return", plain (KP::returnKey), either, 1, true, 1, 1, false, false },
        { "returnWithoutSelection", plain (KP::returnKey), either, -1, true, -1, 0, false, false },
        { "f2", plain (KP::F2Key), either, 1, true, 1, 0, true, false },
        { "delete", plain (KP::deleteKey), either, 1, true, -1, 0, false, true },
        { "deleteWithoutSelection", plain (KP::deleteKey), either, -1, true, -1, 0, false, false },
        { "shiftDown", with (KP::downKey, MK::shiftModifier), either, 0, false, 0, 0, false, false },
        { "ctrlUp", with (KP::upKey, MK::ctrlModifier), either, 2, false, 2, 0, false, false },
        { "ctrlReturn", with (KP::returnKey, MK::ctrlModifier), either, 1, false, 1, 0, false, false },
        { "altDelete", with (KP::deleteKey, MK::altModifier), either, 1, false, 1, 0, false, false },
        { "shiftF2", with (KP::F2Key, MK::shiftModifier), either, 1, false, 1, 0, false, false },
        { "letter", plain ('a'), either, 1, false, 1, 0, false, false },
        { "backspace", plain (KP::backspaceKey), either, 1, false, 1, 0, false, false },
        { "downInSearchBox", plain (KP::downKey), Holder::searchBox, 0, false, 0, 0, false, false },
        { "returnInSearchBox", plain (KP::returnKey), Holder::searchBox, 1, false, 1, 0, false, false },
        { "deleteInSearchBox", plain (KP::deleteKey), Holder::searchBox, 1, false, 1, 0, false, false },
        // While the form edits, no list key reaches the list.
        { "deleteWhileEditing", plain (KP::deleteKey), Holder::nothingWhileTheFormEdits, 1, false, 1, 0, false, false },
        { "f2WhileEditing", plain (KP::F2Key), Holder::nothingWhileTheFormEdits, 1, false, 1, 0, false, false },
        { "returnWhileEditing", plain (KP::returnKey), Holder::nothingWhileTheFormEdits, 1, false, 1, 0, false, false },
        { "upWhileEditing", plain (KP::upKey), Holder::nothingWhileTheFormEdits, 1, false, 1, 0, false, false },
        { "downWhileEditing", plain (KP::downKey), Holder::nothingWhileTheFormEdits, 1, false, 1, 0, false, false },
    };

    // One window for every case: each new window would make the display move its keyboard focus,
    // which closes the menus other suites have open on the same display.
    auto browser = makeBrowser();
    std::vector<juce::File> loads;
    // Records each load request, so a case can count them and check that the first one is the
    // startRow file.
    browser->onLoadPreset = [&] (const juce::File& file, SimplePresetTabs::PresetType)
    { loads.push_back (file); };
    // A temporary desktop window gives the browser a peer, so keys travel through the window as
    // they would for a user.
    browser->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    browser->setVisible (true);
    auto& list = browser->getPresetList();
    auto& form = browser->getMetadataPanel();

    for (const auto& c : cases)
    {
        for (const bool fromTheList : { true, false })
        {
            // Only listOrBrowser cases run twice; searchBox and editing cases run once, with
            // fromTheList true.
            if (c.holder != either && ! fromTheList)
                continue;

            const char* where = c.holder != either ? "" : fromTheList ? " from the list"
                                                                      : " from the browser";
            SCOPED_TRACE (juce::String (c.name) + where);
            // Each pass rebuilds Alpha, Beta and Gamma because the delete cases remove one.
            // invalidateFileLists makes the manager rescan before refreshPresetList, and clearing
            // loads drops requests from the previous pass.
            presetFolder().deleteRecursively();
            const juce::File files[] { writeNamedPreset ("Alpha"), writeNamedPreset ("Beta"), writeNamedPreset ("Gamma") };
            manager.invalidateFileLists();
            browser->refreshPresetList();
            loads.clear();
            if (c.startRow < 0)
                list.getListBox().deselectAllRows();
            else
                list.getListBox().selectRow (c.startRow);

            juce::Component* holder = nullptr; // while the form edits, nothing holds the keyboard
            if (c.holder == Holder::searchBox)
                holder = &list.getSearchBox();
            else if (c.holder == either)
                holder = fromTheList ? static_cast<juce::Component*> (&list.getListBox()) : browser.get();

            // Puts the form into edit mode; the edit-mode check below expects only these cases to
            // leave the form editing.
            if (c.holder == Holder::nothingWhileTheFormEdits)
                list.beginUpdateSelectedPreset();

            bool consumed = false;
            ASSERT_TRUE (keyWhileHolding (*browser, holder, c.key, &consumed));
            if (c.holder != Holder::searchBox) // the text field takes keys of its own
            {
                EXPECT_EQ (consumed, c.consumed);
            }

            EXPECT_EQ (form.isInEditMode(), c.holder == Holder::nothingWhileTheFormEdits);
            EXPECT_EQ ((int) loads.size(), c.loads);
            // Relies on the size check above, so a missing load fails that check instead of
            // indexing an empty vector.
            if (c.loads > 0 && ! loads.empty())
            {
                EXPECT_EQ (loads[0].getFullPathName(), files[c.startRow].getFullPathName());
            }
            EXPECT_EQ (openDialog() != nullptr, c.dialogOpens);
            if (c.dialogOpens)
            {
                EXPECT_EQ (openDialog()->getName(), "Rename Preset");
                EXPECT_EQ (openDialog()->getTextEditorContents ("name"), files[c.startRow].getFileNameWithoutExtension());
            }
            // Closes the rename dialog so the next pass starts with no modal open, and openDialog
            // reflects only that pass's key.
            closeAllModals();

            for (int i = 0; i < 3; ++i)
                EXPECT_EQ (files[i].existsAsFile(), ! (c.deletesStartRow && i == c.startRow));

            // One selection: the highlighted row is the preset the metadata shows and Update takes.
            EXPECT_EQ (list.getListBox().getSelectedRow(), c.rowAfter);
            if (c.rowAfter >= 0)
            {
                EXPECT_EQ (list.getSelectedPresetFile(), files[c.rowAfter].getFullPathName());
                // While the form edits, its name field is not compared; only the list's selection
                // and the Update button are.
                if (c.holder != Holder::nothingWhileTheFormEdits)
                {
                    EXPECT_EQ (form.getNameField().getText(), files[c.rowAfter].getFileNameWithoutExtension());
                }
                EXPECT_TRUE (list.getUpdateButton().isEnabled());
            }
            else
            {
                EXPECT_TRUE (list.getSelectedPresetFile().isEmpty());
                EXPECT_EQ (form.getNameField().getText(), "No preset selected");
                EXPECT_FALSE (list.getUpdateButton().isEnabled());
            }

            // Leaves edit mode so the next pass starts with the form idle, as the edit-mode check
            // expects.
            if (form.isInEditMode())
                form.exitEditMode ({});
        }
    }
    // Takes the shared window off the display once every case has run.
    browser->removeFromDesktop();
    EXPECT_TRUE (alerts.getAlerts().empty());
}
} // namespace
