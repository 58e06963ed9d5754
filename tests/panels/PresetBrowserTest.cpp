#include "panels/support/PresetBrowserRig.h"

namespace
{
using NuvexTest::PresetBrowserTestBase;

class PresetBrowserTest : public PresetBrowserTestBase
{
protected:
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
    huge.append (2u << 20, 'x');
    huge += "\"}";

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

TEST_F (PresetBrowserTest, Keys)
{
    Nuvex::Alerts::ScopedCapture alerts;

    struct Case
    {
        const char* name;
        juce::KeyPress key;
        bool focusSearchBox;
        int startRow; // -1: nothing highlighted
        bool consumed;
        int rowAfter;
        int loads;
        bool dialogOpens;
        bool deletesStartRow;
        bool formOpen = false; // the form edits, and no text field holds the keyboard
    };

    const auto plain = [] (int code)
    { return juce::KeyPress (code); };
    const auto with = [] (int code, int mods)
    { return juce::KeyPress (code, juce::ModifierKeys (mods), 0); };
    using KP = juce::KeyPress;
    using MK = juce::ModifierKeys;

    const Case cases[] {
        { "down", plain (KP::downKey), false, 0, true, 1, 0, false, false },
        { "downAtEnd", plain (KP::downKey), false, 2, true, 2, 0, false, false },
        { "up", plain (KP::upKey), false, 2, true, 1, 0, false, false },
        { "upAtStart", plain (KP::upKey), false, 0, true, 0, 0, false, false },
        { "downWithoutSelection", plain (KP::downKey), false, -1, true, 0, 0, false, false },
        { "upWithoutSelection", plain (KP::upKey), false, -1, true, 0, 0, false, false },
        { "return", plain (KP::returnKey), false, 1, true, 1, 1, false, false },
        { "returnWithoutSelection", plain (KP::returnKey), false, -1, true, -1, 0, false, false },
        { "f2", plain (KP::F2Key), false, 1, true, 1, 0, true, false },
        { "delete", plain (KP::deleteKey), false, 1, true, 0, 0, false, true },
        { "shiftDown", with (KP::downKey, MK::shiftModifier), false, 0, false, 0, 0, false, false },
        { "ctrlReturn", with (KP::returnKey, MK::ctrlModifier), false, 1, false, 1, 0, false, false },
        { "altDelete", with (KP::deleteKey, MK::altModifier), false, 1, false, 1, 0, false, false },
        { "shiftF2", with (KP::F2Key, MK::shiftModifier), false, 1, false, 1, 0, false, false },
        { "downInSearchBox", plain (KP::downKey), true, 0, false, 0, 0, false, false },
        { "returnInSearchBox", plain (KP::returnKey), true, 1, false, 1, 0, false, false },
        { "deleteInSearchBox", plain (KP::deleteKey), true, 1, false, 1, 0, false, false },
        { "letter", plain ('a'), false, 1, false, 1, 0, false, false },
        // While the form edits, no list key reaches the list.
        { "deleteWhileEditing", plain (KP::deleteKey), false, 1, false, 1, 0, false, false, true },
        { "f2WhileEditing", plain (KP::F2Key), false, 1, false, 1, 0, false, false, true },
        { "returnWhileEditing", plain (KP::returnKey), false, 1, false, 1, 0, false, false, true },
        { "upWhileEditing", plain (KP::upKey), false, 1, false, 1, 0, false, false, true },
        { "downWhileEditing", plain (KP::downKey), false, 1, false, 1, 0, false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        presetFolder().deleteRecursively();
        const juce::File files[] { writeNamedPreset ("Alpha"), writeNamedPreset ("Beta"), writeNamedPreset ("Gamma") };
        manager.invalidateFileLists();

        auto browser = makeBrowser();
        std::vector<juce::File> loads;
        browser->onLoadPreset = [&] (const juce::File& file, SimplePresetTabs::PresetType)
        { loads.push_back (file); };

        browser->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        browser->setVisible (true);
        auto& list = browser->getPresetList();
        if (c.startRow < 0)
            list.getListBox().deselectAllRows();
        else
            list.getListBox().selectRow (c.startRow);

        if (c.focusSearchBox)
        {
            list.getSearchBox().grabKeyboardFocus();
            ASSERT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                                       { return list.getSearchBox().hasKeyboardFocus (false); },
                                                       2000));
        }

        auto& form = browser->getMetadataPanel();
        if (c.formOpen)
        {
            list.beginUpdateSelectedPreset();
            ASSERT_TRUE (form.isInEditMode());
            if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
                focused->giveAwayKeyboardFocus();
        }

        const auto pickedBefore = list.getSelectedPresetFile();
        EXPECT_EQ (browser->keyPressed (c.key), c.consumed);
        EXPECT_EQ (form.isInEditMode(), c.formOpen);
        EXPECT_EQ (list.getListBox().getSelectedRow(), c.rowAfter);
        EXPECT_EQ ((int) loads.size(), c.loads);
        if (c.loads > 0)
        {
            EXPECT_EQ (loads[0], files[c.startRow]);
        }
        EXPECT_EQ (openDialog() != nullptr, c.dialogOpens);
        if (c.dialogOpens)
        {
            EXPECT_EQ (openDialog()->getName(), "Rename Preset");
        }
        closeAllModals();

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (files[i].existsAsFile(), ! (c.deletesStartRow && i == c.startRow));

        // Arrow keys move the highlight only; the picked preset stays.
        if (! c.deletesStartRow)
        {
            EXPECT_EQ (list.getSelectedPresetFile(), c.loads > 0 ? files[c.startRow].getFullPathName() : pickedBefore);
        }

        browser->removeFromDesktop();
    }
    EXPECT_TRUE (alerts.getAlerts().empty());
}
} // namespace
