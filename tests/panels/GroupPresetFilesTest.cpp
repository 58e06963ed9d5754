/*
 * Drives the GROUP preset file flow through GroupPanel's static finishSave and finishLoad, each
 * given a page and the file a dialog returned. A temporary home isolates the preset folders, and
 * Alerts::ScopedCapture collects alerts instead of showing them. The page's askToReplace hook is
 * swapped for one that queues each question, so a test answers it later. The tests cover extension
 * replacement, folder creation, replace prompts, loading one group's file into another group,
 * refused files, and calls made after the page is destroyed.
 */
#include "panels/GroupPanel.h"
#include "panels/support/GroupPageRig.h"
#include "presets/PresetTestSupport.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/Alerts.h"

#include <gtest/gtest.h>

namespace
{
using Nuvex::GroupPanel;
using NuvexTest::parameterValue;
using NuvexTest::setParameter;

// The fourteen suffixes that make up a group's preset; prefixed with a group, they become the ids
// compared after a load.
const char* const groupSuffixes[] { "DistortionX", "DistortionY", "FoldAmount", "ClipAmount", "Bias", "Pan", "_mix", "_gain", "_filter_type", "_filter_freq", "_filter_resonance", "_filter_stage", "Hue", "_radius" };

// Group is zero-based, so group 0 with "Bias" gives "group1Bias".
juce::String groupParameterId (int group, const char* suffix) { return "group" + juce::String (group + 1) + suffix; }

// Records one askToReplace call: its title, its message, and the callback that finishes the save
// once answered.
struct Question
{
    juce::String title, message;
    std::function<void (bool)> answer;
};

class GroupPresetFilesTest : public PresetTestSupport::TemporaryHomeTest
{
protected:
    void SetUp() override
    {
        // The temporary home is set up before the processor is made, and TearDown destroys the
        // processor before tearing the home down.
        TemporaryHomeTest::SetUp();
        processor = std::make_unique<NuvexAudioProcessor>();
    }

    void TearDown() override
    {
        processor.reset();
        TemporaryHomeTest::TearDown();
    }

    std::unique_ptr<GroupPanel> makePage (int group)
    {
        auto page = std::make_unique<GroupPanel> (nullptr, processor.get(), group);
        // Nothing is shown; each question waits in questions until a test calls its answer.
        page->askToReplace = [this] (const juce::String& title, const juce::String& message, std::function<void (bool)> answer)
        { questions.push_back ({ title, message, std::move (answer) }); };
        return page;
    }

    void setGroupOneValues()
    {
        // Sets every one of the fourteen group-1 fields, so a load into another group has a value
        // to copy for each.
        const std::pair<const char*, float> values[] { { "DistortionX", 0x004 }, { "DistortionY", 0x101 }, { "FoldAmount", 0.62f }, { "ClipAmount", 0.31f }, { "Bias", -1.25f }, { "Pan", 0.4f }, { "_mix", 0.55f }, { "_gain", -4.5f }, { "_filter_type", 3 }, { "_filter_freq", 2500.0f }, { "_filter_resonance", 0.8f }, { "_filter_stage", 1.0f }, { "Hue", 75.0f }, { "_radius", 1.7f } };
        for (auto [suffix, value] : values)
            setParameter (*processor, groupParameterId (0, suffix), value);
    }

    std::unique_ptr<NuvexAudioProcessor> processor;
    std::vector<Question> questions;
};

TEST_F (GroupPresetFilesTest, Save)
{
    Nuvex::Alerts::ScopedCapture alerts;
    auto page = makePage (0);
    const auto folder = presetFolder();

    // The extension is replaced, not appended; the record is named after the file.
    GroupPanel::finishSave (page.get(), folder.getChildFile ("Crunch.txt"));
    const auto written = folder.getChildFile ("Crunch.nuvexgroup");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Crunch.txt").exists());
    const auto preset = PresetManager::loadGroupPreset (written);
    EXPECT_EQ (preset.name, "Crunch");
    EXPECT_EQ (preset.author, "User");
    EXPECT_EQ (preset.date, juce::Time::getCurrentTime().formatted ("%d %b %Y"));

    // A folder that does not exist yet is made, with its parents.
    const auto deeper = home.getChildFile ("gone").getChildFile ("deeper");
    GroupPanel::finishSave (page.get(), deeper.getChildFile ("Lead"));
    EXPECT_TRUE (deeper.getChildFile ("Lead.nuvexgroup").existsAsFile());

    // The dialog's own choice is replaced without a question.
    GroupPanel::finishSave (page.get(), written);
    EXPECT_TRUE (questions.empty());

    // Another file the extension change lands on is asked about; Cancel leaves it byte for byte.
    const auto other = folder.getChildFile ("Lead.nuvexgroup");
    writeFile (other, "{\"name\":\"Lead\",\"keep\":1}");
    // "Lead.v2" and "Lead" both become "Lead.nuvexgroup", which already exists, so each asks
    // first. Answering false keeps the file; answering true overwrites it with a preset authored
    // "User".
    GroupPanel::finishSave (page.get(), folder.getChildFile ("Lead.v2"));
    ASSERT_EQ (questions.size(), 1u);
    EXPECT_EQ (questions[0].title, "Replace Preset?");
    EXPECT_TRUE (questions[0].message.contains ("Lead.nuvexgroup"));
    questions[0].answer (false);
    EXPECT_EQ (readBytes (other), "{\"name\":\"Lead\",\"keep\":1}");

    GroupPanel::finishSave (page.get(), folder.getChildFile ("Lead"));
    ASSERT_EQ (questions.size(), 2u);
    questions[1].answer (true);
    EXPECT_EQ (PresetManager::loadGroupPreset (other).author, "User");

    // Cancelled dialog: nothing.
    GroupPanel::finishSave (page.get(), juce::File());
    EXPECT_TRUE (alerts.getAlerts().empty());

    // A folder that cannot be made: the save fails with its alert.
    writeFile (home.getChildFile ("plain"), "x");
    const auto blocked = home.getChildFile ("plain").getChildFile ("X.nuvexgroup");
    GroupPanel::finishSave (page.get(), blocked);
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (alerts.getAlerts()[0].title, "Save Failed");
    EXPECT_EQ (alerts.getAlerts()[0].message, "Could not save GROUP preset to:\n" + blocked.getFullPathName());
}

TEST_F (GroupPresetFilesTest, Load)
{
    Nuvex::Alerts::ScopedCapture alerts;
    setGroupOneValues();
    auto groupOne = makePage (0);
    const auto file = presetFolder().getChildFile ("Crunch.nuvexgroup");
    GroupPanel::finishSave (groupOne.get(), file);
    ASSERT_TRUE (file.existsAsFile());

    auto groupThree = makePage (2);
    auto before = NuvexTest::allParameterValues (*processor);
    // Loading group 1's file into the page at index 2 must copy all fourteen values onto group 3.
    GroupPanel::finishLoad (groupThree.get(), file);

    auto after = NuvexTest::allParameterValues (*processor);
    for (const char* suffix : groupSuffixes)
    {
        SCOPED_TRACE (suffix);
        EXPECT_NEAR (parameterValue (*processor, groupParameterId (2, suffix)), parameterValue (*processor, groupParameterId (0, suffix)), 1e-3);
        // With group 3's ids removed from both snapshots, every remaining parameter must be
        // identical.
        after.erase (groupParameterId (2, suffix));
        before.erase (groupParameterId (2, suffix));
    }
    EXPECT_EQ (after, before); // nothing outside group 3 moved
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (alerts.getAlerts()[0].title, "GROUP Preset Loaded");
    EXPECT_EQ (alerts.getAlerts()[0].message, "Loaded preset 'Crunch' to GROUP 3");

    // The page follows the loaded algorithm through its listener.
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return groupThree->unitX.view.getAlgorithm() == 0x004; },
                                               2000));

    // Refused files: their exact texts, no parameter changed.
    const auto missing = presetFolder().getChildFile ("Missing.nuvexgroup");
    const auto nameless = presetFolder().getChildFile ("Nameless.nuvexgroup");
    writeFile (nameless, "{\"version\":\"1.0\",\"type\":\"NuvexGroupPreset\",\"foldAmount\":0.9}");
    const auto unchanged = NuvexTest::allParameterValues (*processor);
    const std::pair<juce::File, juce::String> refused[] {
        { missing, "File does not exist:\n" + missing.getFullPathName() },
        { presetFolder(), "File does not exist:\n" + presetFolder().getFullPathName() },
        { nameless, "Could not read preset file:\n" + nameless.getFullPathName() },
    };
    for (const auto& [chosen, message] : refused)
    {
        SCOPED_TRACE (chosen.getFullPathName());
        Nuvex::Alerts::ScopedCapture refusal;
        GroupPanel::finishLoad (groupThree.get(), chosen);
        ASSERT_EQ (refusal.getAlerts().size(), 1u);
        EXPECT_EQ (refusal.getAlerts()[0].icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (refusal.getAlerts()[0].title, "Load Failed");
        EXPECT_EQ (refusal.getAlerts()[0].message, message);
        EXPECT_EQ (NuvexTest::allParameterValues (*processor), unchanged);
    }
}

TEST_F (GroupPresetFilesTest, PageGone)
{
    Nuvex::Alerts::ScopedCapture alerts;
    setGroupOneValues();
    const auto file = presetFolder().getChildFile ("Gone.nuvexgroup");
    auto page = makePage (0);
    GroupPanel::finishSave (page.get(), file);
    ASSERT_TRUE (file.existsAsFile());

    // A replace question still open when the page goes: the answer writes nothing.
    const auto other = presetFolder().getChildFile ("Other.nuvexgroup");
    writeFile (other, "kept");
    GroupPanel::finishSave (page.get(), presetFolder().getChildFile ("Other.txt"));
    ASSERT_EQ (questions.size(), 1u);

    // The SafePointer turns null once the page is destroyed, which makes it a handle to a page
    // that has gone.
    juce::Component::SafePointer<GroupPanel> gone (page.get());
    page.reset();
    // The queued answer outlives the page; saying yes after the page is gone must leave the file's
    // bytes as they were.
    questions[0].answer (true);
    EXPECT_EQ (readBytes (other), "kept");

    const auto before = NuvexTest::allParameterValues (*processor);
    // Given a null page, both calls return without writing a file, changing a parameter or raising
    // an alert.
    GroupPanel::finishSave (gone, presetFolder().getChildFile ("New"));
    GroupPanel::finishLoad (gone, file);
    EXPECT_FALSE (presetFolder().getChildFile ("New.nuvexgroup").exists());
    EXPECT_EQ (NuvexTest::allParameterValues (*processor), before);
    EXPECT_TRUE (alerts.getAlerts().empty());
}
} // namespace
