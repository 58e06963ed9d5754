/*
 * Tests GroupContextMenuPanel: a group's preset list, hue slider and Copy, Paste, Save and Load
 * buttons, run against a real processor and GRID page under a temporary home folder. The
 * ContextMenuActions fixture builds the processor and page in SetUp. It opens a panel for a group
 * with a callback that counts dismissals, and it tears down the panel, then the page, then the
 * processor. Its tests cover how preset files are listed and named, loading a chosen preset or
 * alerting on a bad one, hue writes inside host gestures, recolouring, buttons closing the panel,
 * out-of-range groups and detaching. GroupMenuFileDialogs clicks through a full editor to open the
 * Save and Load dialogs, reads them and cancels them.
 */
#include "editor/GroupContextMenuGeometry.h"
#include "editor/GroupContextMenuPanel.h"
#include "editor/support/EditorRig.h"
#include "editor/support/FakeEditorServices.h"
#include "editor/support/ParameterRecorder.h"
#include "editor/support/PeerInput.h"
#include "editor/support/Screenshots.h"
#include "editor/support/SyntheticMouse.h"
#include "panels/GridContent.h"
#include "panels/support/GroupPageRig.h"
#include "presets/PresetTestSupport.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/Alerts.h"

#include <gtest/gtest.h>

namespace
{
using Nuvex::GroupContextMenuPanel;
using NuvexTest::ParameterRecorder;
using NuvexTest::parameterValue;
using NuvexTest::setParameter;

// The panel over a real processor and GRID page, in a temporary home.
class ContextMenuActions : public PresetTestSupport::TemporaryHomeTest
{
protected:
    void SetUp() override
    {
        // The temporary home is set up before the processor is made, so the preset folder the
        // panel lists lies inside it.
        TemporaryHomeTest::SetUp();
        processor = std::make_unique<NuvexAudioProcessor>();
        gridPage = std::make_unique<Nuvex::GridContent> (&services, *processor);
    }

    // Reverse order of construction: the panel holds the processor and a getter for the page, so
    // it must go first, and the home is restored last.
    void TearDown() override
    {
        panel.reset();
        gridPage.reset();
        processor.reset();
        TemporaryHomeTest::TearDown();
    }

    GroupContextMenuPanel& open (int group)
    {
        // The page is passed as a getter, so the panel fetches whatever gridPage holds at the
        // moment it needs it.
        panel = std::make_unique<GroupContextMenuPanel> (group, *processor, [this]
                                                         { return gridPage.get(); });
        panel->onDismiss = [this]
        { ++dismissals; };
        // Lays out the children by hand, since no parent does it here.
        panel->resized();
        return *panel;
    }

    // Makes the preset folder first; the EXPECTs report a failure but still return the file path.
    juce::File savePreset (const juce::String& fileName, const GroupPreset& preset)
    {
        const auto file = presetFolder().getChildFile (fileName);
        EXPECT_TRUE (presetFolder().createDirectory().wasOk());
        EXPECT_TRUE (processor->presetManager.saveGroupPreset (preset, file));
        return file;
    }

    // Maps shown text to its item id; 0 means not found, and setSelectedId(0) just clears the
    // selection.
    int idOfText (const juce::String& text) const
    {
        for (int i = 0; i < panel->presetBox.getNumItems(); ++i)
            if (panel->presetBox.getItemText (i) == text)
                return panel->presetBox.getItemId (i);
        return 0;
    }

    NuvexTest::FakeEditorServices services;
    std::unique_ptr<NuvexAudioProcessor> processor;
    std::unique_ptr<Nuvex::GridContent> gridPage;
    std::unique_ptr<GroupContextMenuPanel> panel;
    int dismissals = 0;
};

// Only the last extension is removed, a name with no extension is unchanged, a name that is only a
// dot-extension is kept whole, and an empty path gives an empty name.
TEST (ContextMenuNames, ListShowsTheFileNameWithoutItsExtension)
{
    const struct
    {
        const char* path;
        const char* shown;
    } cases[] {
        { "/x/Nuvex/Factory/my.preset.nuvexgroup", "my.preset" },
        { "/x/Nuvex/Warm Bass.nuvexgroup", "Warm Bass" },
        { "/x/Nuvex/plain", "plain" },
        { "/x/Nuvex/.nuvexgroup", ".nuvexgroup" }, // a hidden file keeps its whole name
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Nuvex::ContextMenu::presetDisplayName (c.path), juce::String (c.shown)) << c.path;
}

TEST_F (ContextMenuActions, ListKeepsFileIndexesAsIds)
{
    savePreset ("my.preset.nuvexgroup", PresetTestSupport::distinctGroupPreset (1));
    savePreset ("zeta.nuvexgroup", PresetTestSupport::distinctGroupPreset (3));
    // A preset two folders deep under Factory shows that the listing searches subfolders.
    const auto factory = presetFolder().getChildFile ("Factory").getChildFile ("Deep").getChildFile ("alpha.nuvexgroup");
    ASSERT_TRUE (factory.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (processor->presetManager.saveGroupPreset (PresetTestSupport::distinctGroupPreset (2), factory));

    open (0);
    const auto files = panel->presetFiles;
    ASSERT_EQ (files.size(), 3);
    EXPECT_EQ (panel->presetBox.getNumItems(), 3);
    // Nothing is selected when the panel opens.
    EXPECT_EQ (panel->presetBox.getSelectedId(), 0);
    for (int i = 0; i < panel->presetBox.getNumItems(); ++i)
    {
        const auto id = panel->presetBox.getItemId (i);
        // Item ids start at 1 and index presetFiles from 0: an item with id 2 must show the name
        // of files[1].
        EXPECT_EQ (panel->presetBox.getItemText (i), Nuvex::ContextMenu::presetDisplayName (files[id - 1]));
    }
    // The file "my.preset.nuvexgroup" appears as "my.preset".
    EXPECT_NE (idOfText ("my.preset"), 0);
}

TEST_F (ContextMenuActions, ChosenFileSetsTheGroupsParameters)
{
    auto preset = PresetTestSupport::distinctGroupPreset (1);
    savePreset ("Chosen.nuvexgroup", preset);
    // Group index 2 is the third group, so its parameters carry the group3 prefix.
    open (2);
    // Recording starts after the panel opens, so only writes made by the load are seen.
    ParameterRecorder recorder (*processor);

    panel->presetBox.setSelectedId (idOfText ("Chosen"), juce::sendNotificationSync);

    EXPECT_NEAR (parameterValue (*processor, "group3FoldAmount"), preset.foldAmount, 1e-4f);
    EXPECT_NEAR (parameterValue (*processor, "group3Bias"), preset.bias, 1e-4f);
    // The frequency gets half a hertz of tolerance, wider than the 1e-4 used for the other two.
    EXPECT_NEAR (parameterValue (*processor, "group3_filter_freq"), preset.filterFreqHz, 0.5f);
    // Loading touches only the chosen group; group 1 gets no writes.
    EXPECT_TRUE (recorder.valuesOf ("group1FoldAmount").empty());
    // Choosing a file closes the panel exactly once.
    EXPECT_EQ (dismissals, 1);
}

TEST_F (ContextMenuActions, UnreadableFileAlertsWithItsPathAndChangesNothing)
{
    const auto broken = presetFolder().getChildFile ("Broken.nuvexgroup");
    // Broken JSON, so reading the file must fail.
    writeFile (broken, "{ \"parameters\": [ not json");
    open (1);
    const auto before = NuvexTest::allParameterValues (*processor);

    // Collects alerts for inspection instead of showing them.
    Nuvex::Alerts::ScopedCapture alerts;
    panel->presetBox.setSelectedId (idOfText ("Broken"), juce::sendNotificationSync);

    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].title, "Load Failed");
    EXPECT_TRUE (alerts.getAlerts()[0].message.contains (broken.getFullPathName()));
    // A failed load leaves every parameter as it was.
    EXPECT_EQ (NuvexTest::allParameterValues (*processor), before);
    EXPECT_EQ (dismissals, 1);

    // A file deleted after the list was made is told the same way.
    savePreset ("Gone.nuvexgroup", PresetTestSupport::distinctGroupPreset (2));
    open (1);
    // Deleted after the panel listed it, so the item is still there to choose.
    presetFolder().getChildFile ("Gone.nuvexgroup").deleteFile();
    panel->presetBox.setSelectedId (idOfText ("Gone"), juce::sendNotificationSync);
    ASSERT_EQ (alerts.getAlerts().size(), 2u);
    EXPECT_TRUE (alerts.getAlerts()[1].message.contains ("Gone.nuvexgroup"));
    EXPECT_EQ (NuvexTest::allParameterValues (*processor), before);
}

TEST_F (ContextMenuActions, HueWritesOnlyRealMovesInsideOneGesture)
{
    setParameter (*processor, "group1Hue", 259.95f);
    open (0);
    ParameterRecorder recorder (*processor);

    // 0.05 degrees from the parameter: nothing.
    panel->hueSlider.setValue (259.0, juce::dontSendNotification);
    panel->hueSlider.setValue (260.0, juce::sendNotificationSync);
    EXPECT_TRUE (recorder.events.empty());

    // A degree and more: value / 360 as one host action.
    panel->hueSlider.setValue (261.0, juce::sendNotificationSync);
    ASSERT_EQ (recorder.valuesOf ("group1Hue").size(), 1u);
    // Stored normalised: 261 / 360 ≈ 0.725.
    EXPECT_NEAR (recorder.valuesOf ("group1Hue")[0], 261.0f / 360.0f, 1e-6f);
    EXPECT_TRUE (recorder.valuesInsideGestures ("group1Hue"));
    // Exactly one gesture begin wraps the single write.
    EXPECT_EQ (recorder.count (ParameterRecorder::Kind::begin, "group1Hue"), 1);

    // A drag: every step inside the one gesture the drag opens.
    recorder.clear();
    auto& slider = panel->hueSlider;
    const auto start = juce::Point<float> (20.0f, 10.0f);
    // Drives the slider's own mouse handlers directly with synthetic events.
    slider.mouseDown (NuvexTest::pressEventAt (slider, start));
    for (float dx : { 10.0f, 25.0f, 40.0f })
        slider.mouseDrag (NuvexTest::pressEventAt (slider, start + juce::Point<float> (dx, 0.0f)));
    slider.mouseUp (NuvexTest::pressEventAt (slider, start + juce::Point<float> (40.0f, 0.0f)));

    // Three drag steps must give at least two writes, all between a single begin and end.
    EXPECT_GE (recorder.valuesOf ("group1Hue").size(), 2u);
    EXPECT_EQ (recorder.count (ParameterRecorder::Kind::begin, "group1Hue"), 1);
    EXPECT_EQ (recorder.count (ParameterRecorder::Kind::end, "group1Hue"), 1);
    EXPECT_TRUE (recorder.valuesInsideGestures ("group1Hue"));
    EXPECT_EQ (dismissals, 0); // moving the hue keeps the panel open
}

TEST_F (ContextMenuActions, HueChangeRecoloursThePanel)
{
    open (1);
    // The panel's full size, so the snapshots below have real pixels.
    panel->setBounds (0, 0, 180, 261);
    const auto before = NuvexTest::snapshotOf (*panel);

    processor->colorManager.setGroupHue (1, 120.0f);
    processor->colorManager.notifyListenersIfChanged();
    const auto colour = processor->colorManager.getGroupColor (1);
    // The new colour must differ from the old pixel, so the later pixel check proves that a
    // repaint happened.
    ASSERT_NE (colour, NuvexTest::pixelAt (before, 1, 130));

    for (auto* button : { &panel->copyButton, &panel->pasteButton, &panel->saveButton, &panel->loadButton })
    {
        EXPECT_EQ (button->findColour (juce::TextButton::textColourOffId), colour);
        // The on-state fill is the group colour at alpha 0x33.
        EXPECT_EQ (button->findColour (juce::TextButton::buttonOnColourId), colour.withAlpha ((juce::uint8) 0x33));
    }
    EXPECT_EQ (panel->presetBox.findColour (juce::ComboBox::outlineColourId), colour);
    EXPECT_EQ (panel->presetBox.findColour (juce::ComboBox::arrowColourId), colour);
    EXPECT_EQ (panel->sliderLookAndFeel.fillColour, colour);

    // The outline on the left edge, three pixels wide at scale 1.
    const auto after = NuvexTest::snapshotOf (*panel);
    NuvexTest::writeScreenshot (after, "ContextMenuActions_recolouredGroup2");
    // The same left-edge pixel now carries the new group colour.
    EXPECT_EQ (NuvexTest::pixelAt (after, 1, 130), colour);
}

TEST_F (ContextMenuActions, EveryButtonClosesThePanel)
{
    struct Case
    {
        const char* name;
        int group;
        juce::TextButton GroupContextMenuPanel::*button;
    };
    // Groups 0, 3, 7 and -1: the button must close the panel whether the group is in range or not.
    const Case cases[] {
        { "Copy", 0, &GroupContextMenuPanel::copyButton },
        { "Paste", 3, &GroupContextMenuPanel::pasteButton },
        { "Save", 7, &GroupContextMenuPanel::saveButton }, // outside 0..3: closes, does nothing else
        { "Load", -1, &GroupContextMenuPanel::loadButton },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Reset per case, so each case must produce exactly one dismissal on its own.
        dismissals = 0;
        open (c.group);
        // The pointer-to-member picks the button on the panel opened just above.
        auto& button = (*panel).*(c.button);
        NuvexTest::pressAt (button, button.getLocalBounds().getCentre().toFloat());
        EXPECT_EQ (dismissals, 1);
    }
    // Copy on group 0 left the page's clipboard filled.
    EXPECT_TRUE (gridPage->groupClipboard.has_value());
    // None of the four presses made a group page: Save and Load ran with groups outside 0..3.
    for (auto* page : gridPage->groupPanels)
        EXPECT_EQ (page, nullptr);
}

TEST_F (ContextMenuActions, GroupOutsideTheRangeIsWhiteAtHueZero)
{
    // Index 4 is outside 0..3.
    open (4);
    EXPECT_EQ (panel->groupColour(), juce::Colour (0xffffffff));
    EXPECT_EQ (panel->hueSlider.getValue(), 0.0);
    ParameterRecorder recorder (*processor);
    panel->hueSlider.setValue (100.0, juce::sendNotificationSync);
    // With no group behind it, moving the hue writes nothing.
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (ContextMenuActions, DetachLeavesTheColourModelAndTheLookAndFeels)
{
    open (0);
    panel->detach();
    // Detaching unregisters the panel from the colour manager.
    EXPECT_FALSE (processor->colorManager.listeners.contains (panel.get()));
    EXPECT_FALSE (panel->isVisible());
    for (juce::Component* child : panel->getChildren())
        EXPECT_EQ (&child->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
    panel->detach(); // twice is harmless
}
// The menu of a real group in a real editor, in a temporary home. The dialogs are JUCE's own
// (no native one is installed on the test display): each shows as a modal window whose browser
// can be read, and is cancelled.
class GroupMenuFileDialogs : public PresetTestSupport::TemporaryHomeTest
{
protected:
    void SetUp() override
    {
        TemporaryHomeTest::SetUp();
        // Only JUCE's own dialog can be found and closed through the modal component, so the test
        // stops when a native one would be used.
        if (juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "a native file dialog would open out of the test's reach";
        rig = std::make_unique<NuvexTest::EditorRig>(); // tall: the GRID page's group tabs are shown
    }

    void TearDown() override
    {
        // Closes any dialog a failed test left open, then waits up to 2000 ms for it to go before
        // the editor is destroyed.
        if (auto* dialog = openDialog())
            dialog->exitModalState (0);
        NuvexTest::pumpMessagesUntil ([]
                                      { return openDialog() == nullptr; },
                                      2000);
        rig.reset();
        TemporaryHomeTest::TearDown();
    }

    // The file dialogs run modally, so the current modal component is the dialog while one is
    // open.
    static juce::FileChooserDialogBox* openDialog()
    {
        return dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
    }

    // Depth-first search through all descendants; returns the first browser found, or null.
    static juce::FileBrowserComponent* browserIn (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (child))
                return browser;
            if (auto* inner = browserIn (*child))
                return inner;
        }
        return nullptr;
    }

    juce::Point<float> centreInEditor (juce::Component& component)
    {
        // Editor coordinates include any transforms, as PeerInput clicks need.
        return rig->editor().getLocalPoint (&component, component.getLocalBounds().getCentre().toFloat());
    }

    std::unique_ptr<NuvexTest::EditorRig> rig;
};

TEST_F (GroupMenuFileDialogs, SaveAndLoadOpenTheirDialogsWithTheirTitlesFoldersAndPattern)
{
    // The preset folder holds a group preset, a whole preset and a text file; documents holds a
    // group preset and a text file. The pattern must pick out one file in each folder.
    writeFile (presetFolder().getChildFile ("Crunch.nuvexgroup"), "{}");
    writeFile (presetFolder().getChildFile ("Whole.nuvexpreset"), "{}");
    writeFile (presetFolder().getChildFile ("notes.txt"), "x");
    writeFile (documents().getChildFile ("Bass.nuvexgroup"), "{}");
    writeFile (documents().getChildFile ("letter.txt"), "x");

    struct Case
    {
        const char* button;
        juce::TextButton GroupContextMenuPanel::*member;
        const char* title;
        juce::File folder;
        bool saveMode;
        const char* onlyFileListed;
    };
    // Save opens in save mode on the preset folder and names the group one-based ("GROUP 2" for
    // index 1); Load opens on documents.
    const Case cases[] {
        { "Save", &GroupContextMenuPanel::saveButton, "Save GROUP 2 Preset", presetFolder(), true, "Crunch.nuvexgroup" },
        { "Load", &GroupContextMenuPanel::loadButton, "Load GROUP Preset", documents(), false, "Bass.nuvexgroup" },
    };
    auto& editor = rig->editor();
    auto& gridPage = rig->shelf().gridContent;
    NuvexTest::PeerInput input (editor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        // Right-clicking the second tab opens the menu for group index 1.
        input.click (centreInEditor (*gridPage.tabBar->tabs[1]), NuvexTest::rightButton());
        auto* menu = dynamic_cast<GroupContextMenuPanel*> (editor.getOpenContextMenu());
        ASSERT_NE (menu, nullptr);
        ASSERT_EQ (menu->groupIndex, 1);
        input.click (centreInEditor ((*menu).*(c.member)));
        EXPECT_EQ (editor.getOpenContextMenu(), nullptr);
        EXPECT_NE (gridPage.groupPanels[1], nullptr) << "the group's page was made for the dialog";

        // The dialog opens through the message loop, so the test waits up to 3000 ms for it to
        // appear.
        ASSERT_TRUE (NuvexTest::pumpMessagesUntil ([]
                                                   { return openDialog() != nullptr; },
                                                   3000));
        auto* dialog = openDialog();
        EXPECT_EQ (dialog->getName(), c.title);
        auto* browser = browserIn (*dialog);
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (browser->getRoot(), c.folder);
        EXPECT_EQ (browser->isSaveMode(), c.saveMode);

        // The pattern: of the folder's files only the group preset is listed.
        auto* display = browser->getDisplayComponent();
        ASSERT_NE (display, nullptr);
        auto& listing = display->directoryContentsList;
        // The listing fills in the background; the file names are read once loading ends.
        ASSERT_TRUE (NuvexTest::pumpMessagesUntil ([&listing]
                                                   { return ! listing.isStillLoading(); },
                                                   3000));
        juce::StringArray files;
        // Subfolders are skipped, so only files are compared against the pattern.
        for (int i = 0; i < listing.getNumFiles(); ++i)
            if (! listing.getFile (i).isDirectory())
                files.add (listing.getFile (i).getFileName());
        EXPECT_EQ (files, juce::StringArray (c.onlyFileListed));
        NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*dialog), juce::String ("GroupMenuFileDialogs_") + c.button);

        // Cancelled: nothing is written, nothing is said.
        Nuvex::Alerts::ScopedCapture alerts;
        const auto before = NuvexTest::allParameterValues (rig->processor());
        dialog->exitModalState (0);
        ASSERT_TRUE (NuvexTest::pumpMessagesUntil ([]
                                                   { return openDialog() == nullptr; },
                                                   3000));
        // Lets any work queued by the cancel run before checking for its effects.
        rig->pump (50);
        EXPECT_TRUE (alerts.getAlerts().empty());
        EXPECT_EQ (NuvexTest::allParameterValues (rig->processor()), before);
        // The three files written at the start are still the only ones: nothing was saved.
        EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFiles), 3);
    }
}
} // namespace
