/*
 * Checks the preset browser's metadata panel. The first test covers handleSave: name validation
 * and trimming for new presets and updates, its alerts, and whether the panel stays in edit mode.
 * The second covers switching between viewing and editing, field length limits, cancelling, and
 * how a long name reflows the card. Browsers come from PresetBrowserTestBase over a test preset
 * folder. Its save and update callbacks are replaced by recorders that return whatever success
 * each case chooses.
 */
#include "panels/support/PresetBrowserRig.h"

namespace
{
using NuvexTest::PresetBrowserTestBase;

// One recorded callback; file is filled only for updates.
struct SaveCall
{
    juce::String kind; // "save" or "update"
    juce::File file;
    juce::String name, author, description, category;
};

class MetadataPanelTest : public PresetBrowserTestBase
{
protected:
    // Both callbacks record their arguments and return the configured result; the preset type
    // passed to save is not recorded.
    void hookCallbacks (SimplePresetTabs& browser, bool saveSucceeds, bool updateSucceeds)
    {
        browser.onSavePreset = [this, saveSucceeds] (const juce::String& name, const juce::String& author, const juce::String& description, const juce::String& category, SimplePresetTabs::PresetType)
        {
            calls.push_back ({ "save", {}, name, author, description, category });
            return saveSucceeds;
        };
        browser.onUpdatePreset = [this, updateSucceeds] (const juce::File& file, const juce::String& name, const juce::String& author, const juce::String& description, const juce::String& category)
        {
            calls.push_back ({ "update", file, name, author, description, category });
            return updateSucceeds;
        };
    }

    std::vector<SaveCall> calls;
};

TEST_F (MetadataPanelTest, HandleSave)
{
    Nuvex::Alerts::ScopedCapture alerts;

    // newPreset starts from enterNewMode. update and updateOfRemovedFile start from the list's
    // update of the selected preset, and the latter deletes that file before saving.
    enum class Mode
    {
        newPreset,
        update,
        updateOfRemovedFile
    };

    struct Case
    {
        const char* name;
        Mode mode;
        juce::String typedName, typedAuthor, typedDescription;
        bool callbackSucceeds;
        juce::String alertTitle, alertMessage; // empty: no alert; {file} stands for the preset's path
        juce::String expectedCall; // "save", "update" or empty
        SaveCall expected;
        bool staysEditing;
    };

    // Validation runs before any callback, so a blank or colon-bearing name raises an alert and
    // calls nothing. Name and author are trimmed, the description passes as typed, and the
    // category is "Uncategorized". A refused callback raises no alert but keeps the panel editing.
    const Case cases[] {
        { "blank", Mode::newPreset, "   ", "A", "", true, "Invalid Preset Name", "Please enter a valid preset name.", {}, {}, true },
        { "colon", Mode::newPreset, "a:b", "A", "", true, "Invalid Name", "Preset name contains invalid characters.", {}, {}, true },
        { "blankUpdate", Mode::update, "", "A", "", true, "Invalid Preset Name", "Please enter a valid preset name.", {}, {}, true },
        { "trimmed", Mode::newPreset, "  Crunchy  ", "  Ann ", "  keep my spaces  ", true, {}, {}, "save", { "save", {}, "Crunchy", "Ann", "  keep my spaces  ", "Uncategorized" }, false },
        { "saveRefused", Mode::newPreset, "P1", "Ann", "", false, {}, {}, "save", { "save", {}, "P1", "Ann", "", "Uncategorized" }, true },
        { "update", Mode::update, "Renamed", "Bob", "d", true, {}, {}, "update", { "update", {}, "Renamed", "Bob", "d", "Uncategorized" }, false },
        { "updateRefused", Mode::update, "Renamed", "Bob", "d", false, {}, {}, "update", { "update", {}, "Renamed", "Bob", "d", "Uncategorized" }, true },
        // An update whose preset has gone is refused rather than saved as a new preset.
        { "updateOfRemovedFileRefused", Mode::updateOfRemovedFile, "Again", "Bob", "", true, "Update Failed", "The preset file to update no longer exists:\n{file}\n\nCancel, then Save to keep these settings as a new preset.", {}, {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from a folder holding only "Existing". The manager's cached lists are
        // dropped so the new browser sees that file.
        presetFolder().deleteRecursively();
        // an unknown category shows and saves "Uncategorized"
        const auto existing = writePreset ("Existing", R"({"name":"Existing","author":"Old","category":"Ambient","description":"x"})");
        manager.invalidateFileLists();
        calls.clear();
        // The capture collects alerts across all cases, so each case compares against the count it
        // started with.
        const auto alertCount = alerts.getAlerts().size();

        auto browser = makeBrowser();
        // Save and update share one success flag; only the call the mode makes uses it.
        hookCallbacks (*browser, c.callbackSucceeds, c.callbackSucceeds);
        auto& panel = browser->getMetadataPanel();
        auto& list = browser->getPresetList();

        if (c.mode == Mode::newPreset)
        {
            panel.enterNewMode();
            EXPECT_EQ (panel.getNameEditor().getText(), "New Preset");
            EXPECT_EQ (panel.getAuthorEditor().getText(), "User");
        }
        else
        {
            list.beginUpdateSelectedPreset();
            EXPECT_EQ (panel.getUpdateTargetFile(), existing.getFullPathName());
            EXPECT_EQ (panel.getNameEditor().getText(), "Existing");
            EXPECT_EQ (panel.getCategoryBox().getText(), "Uncategorized");
            EXPECT_EQ (panel.getSaveButton().getButtonText(), "Update");
            if (c.mode == Mode::updateOfRemovedFile)
            {
                ASSERT_TRUE (existing.deleteFile());
            }
        }
        ASSERT_TRUE (panel.isInEditMode());
        // Editing disables the preset list until the edit ends.
        EXPECT_FALSE (list.getListBox().isEnabled());

        panel.getNameEditor().setText (c.typedName, false);
        panel.getAuthorEditor().setText (c.typedAuthor, false);
        panel.getDescriptionEditor().setText (c.typedDescription, false);
        panel.handleSave();

        if (c.alertTitle.isNotEmpty())
        {
            ASSERT_EQ (alerts.getAlerts().size(), alertCount + 1);
            EXPECT_EQ (alerts.getAlerts().back().title, c.alertTitle);
            EXPECT_EQ (alerts.getAlerts().back().message, c.alertMessage.replace ("{file}", existing.getFullPathName()));
            EXPECT_EQ (alerts.getAlerts().back().icon, juce::MessageBoxIconType::WarningIcon);
        }
        else
        {
            EXPECT_EQ (alerts.getAlerts().size(), alertCount);
        }

        if (c.expectedCall.isEmpty())
        {
            EXPECT_TRUE (calls.empty());
        }
        else
        {
            ASSERT_EQ (calls.size(), 1u);
            EXPECT_EQ (calls[0].kind, c.expectedCall);
            if (c.expectedCall == "update")
            {
                EXPECT_EQ (calls[0].file, existing);
            }
            EXPECT_EQ (calls[0].name, c.expected.name);
            EXPECT_EQ (calls[0].author, c.expected.author);
            EXPECT_EQ (calls[0].description, c.expected.description);
            EXPECT_EQ (calls[0].category, c.expected.category);
        }

        EXPECT_EQ (panel.isInEditMode(), c.staysEditing);
        // The list is enabled exactly when editing has ended.
        EXPECT_EQ (list.getListBox().isEnabled(), ! c.staysEditing);
        if (c.staysEditing)
        {
            // the typed values wait for another try
            EXPECT_EQ (panel.getNameEditor().getText(), c.typedName);
            // An update keeps its target file across a failed try; a new preset has none.
            EXPECT_EQ (panel.getUpdateTargetFile().isNotEmpty(), c.mode != Mode::newPreset);
        }
    }
}

TEST_F (MetadataPanelTest, Modes)
{
    writeNamedPreset ("Alpha");
    writeNamedPreset ("Beta");
    auto browser = makeBrowser();
    auto& panel = browser->getMetadataPanel();
    auto& list = browser->getPresetList();
    // Row 1 is Beta, the second of the two presets.
    list.getListBox().selectRow (1);

    // The selected row is the preset shown.
    const auto viewBefore = panel.getNameField().getText() + "|" + panel.getAuthorField().getText() + "|" + panel.getDescriptionField().getText();
    EXPECT_EQ (viewBefore, "Beta|Tester|About Beta");

    panel.enterNewMode();
    EXPECT_FALSE (list.getListBox().isEnabled());
    EXPECT_FALSE (panel.getNameField().isVisible());
    EXPECT_TRUE (panel.getNameEditor().isVisible());
    EXPECT_TRUE (panel.getCategoryBox().isVisible());
    // The category box offers nine items and starts at Uncategorized.
    EXPECT_EQ (panel.getCategoryBox().getText(), "Uncategorized");
    EXPECT_EQ (panel.getCategoryBox().getNumItems(), 9);

    // The fields stop at their limits.
    panel.getNameEditor().setText ({}, false);
    // Inserting one character past each limit leaves exactly 100 characters in the name and 50 in
    // the author.
    panel.getNameEditor().insertTextAtCaret (juce::String::repeatedString ("n", 101));
    EXPECT_EQ (panel.getNameEditor().getText().length(), 100);
    panel.getAuthorEditor().setText ({}, false);
    panel.getAuthorEditor().insertTextAtCaret (juce::String::repeatedString ("a", 51));
    EXPECT_EQ (panel.getAuthorEditor().getText().length(), 50);
    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*browser), "MetadataPanel_newMode");

    // Cancel: the view as before, the selection where it was.
    panel.getCancelButton().onClick();
    EXPECT_FALSE (panel.isInEditMode());
    EXPECT_TRUE (list.getListBox().isEnabled());
    EXPECT_EQ (list.getListBox().getSelectedRow(), 1);
    EXPECT_EQ (panel.getNameField().getText() + "|" + panel.getAuthorField().getText() + "|" + panel.getDescriptionField().getText(), viewBefore);
    EXPECT_TRUE (panel.getNameField().isVisible());
    EXPECT_FALSE (panel.getNameEditor().isVisible());

    // A short name keeps the 35-unit minimum; a long one wraps and pushes the card down.
    EXPECT_EQ (panel.getNameField().getHeight(), 35);
    const float shortTop = panel.getMetadataTop();
    // With a one-line name the metadata card starts at 16 + 35 + 2 + 35 + 7.8 = 95.8.
    EXPECT_NEAR (shortTop, 16.0f + 35.0f + 2.0f + 35.0f + 7.8f, 0.01f);

    panel.showMetadata ("A very long preset name that cannot fit on one line of the column", "Tester", "01 Mar 2024", "Warm", "About");
    // The wrapped name is taller than two lines of 35 minus 2, and the author field and date label
    // move down below it.
    EXPECT_GT (panel.getNameField().getHeight(), 35 * 2 - 2);
    EXPECT_GT (panel.getMetadataTop(), shortTop + 20.0f);
    EXPECT_GT (panel.getAuthorField().getY(), panel.getNameField().getBottom() - 1);
    EXPECT_GT (panel.getDateValueLabel().getY(), (int) shortTop + 20);

    // The screenshot over the page's card colour, so the white text shows.
    juce::Image image (juce::Image::ARGB, browser->getWidth(), browser->getHeight(), true);
    {
        // The image is cleared, filled opaque, and then the browser and its children are painted
        // on top.
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff222630));
        browser->paintEntireComponent (g, true);
    }
    NuvexTest::writeScreenshot (image, "MetadataPanel_longName");
}
} // namespace
