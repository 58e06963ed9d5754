/*
 * Tests TabManager, which holds the current and previous tab ids and tells its listeners of each
 * switch it accepts, together with TabBarComponent, which listens to the manager, marks the button
 * of the current tab and switches the manager when a button is clicked. Tab ids map to bar indices
 * in the order GRID, MOD, GLOBAL, PRESETS, while GROUPS has an id but no button. The cases cover
 * rejected ids, listener order, a switch made from inside a notification, removing listeners, the
 * bar leaving the manager when destroyed, strip placement under a scale and a rendered strip.
 */
#include "editor/support/ScaledParent.h"
#include "editor/support/Screenshots.h"
#include "ui/TabBarComponent.h"
#include "ui/TabManager.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{
using Call = std::tuple<int, int, int>; // listener number, previous tab, new tab

// Appends one (listener number, previous tab, new tab) entry per notification to a log shared by
// every recorder, so a test reads the order in which listeners were told; the log is held by
// reference and must outlive the listener.
class RecordingListener : public TabManager::Listener
{
public:
    RecordingListener (int number, std::vector<Call>& sharedLog)
        : id (number), log (sharedLog) {}
    void tabChanged (int previousTab, int newTab) override { log.emplace_back (id, previousTab, newTab); }

private:
    int id;
    std::vector<Call>& log;
};
} // namespace

TEST (TabModel, StartsOnGridWithGridMarked)
{
    TabManager tabs;
    EXPECT_EQ (tabs.currentTab, TabManager::gridTab);
    EXPECT_EQ (tabs.previousTab, TabManager::gridTab);

    Nuvex::TabBarComponent bar (nullptr, tabs);
    ASSERT_NE (bar.getTabBar(), nullptr);
    const auto& buttons = bar.getTabBar()->tabs;
    // Four buttons serve five tab ids, because GROUPS has no button.
    ASSERT_EQ (buttons.size(), 4);
    const char* names[] = { "GRID", "MOD", "GLOBAL", "PRESETS" };
    const char* tips[] = { "Morph between 4 GROUP presets", "LFO, envelope & noise modulators", "EQ, M/S processing, oversampling", "Save and load presets" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (buttons[i]->tabName, names[i]);
        EXPECT_EQ (buttons[i]->getTooltip(), tips[i]);
        // Only the first button, GRID, starts marked, and every button shares one accent colour.
        EXPECT_EQ (buttons[i]->selected, i == 0);
        EXPECT_EQ (buttons[i]->accentColour, juce::Colour (0xff06a8f8));
    }
}

// Each case starts from GRID with three listeners added in order 1, 2, 3.
TEST (TabModel, SetCurrentTabCallsListenersInOrderOrNobody)
{
    struct Case
    {
        int requested;
        bool accepted;
    };
    // Requesting the tab already current (GRID) or the ids -1 and 5 must notify nobody and change
    // nothing; GROUPS (0) and MOD (3) are accepted.
    const Case cases[] = { { TabManager::gridTab, false }, { -1, false }, { 5, false }, { 0, true }, { 3, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        std::vector<Call> log;
        RecordingListener first (1, log), second (2, log), third (3, log);
        TabManager tabs;
        tabs.addListener (&first);
        tabs.addListener (&second);
        tabs.addListener (&third);

        tabs.setCurrentTab (c.requested);

        if (c.accepted)
        {
            // Every listener hears previous tab 1, the GRID id, in the order it was added.
            const std::vector<Call> expected { { 1, 1, c.requested }, { 2, 1, c.requested }, { 3, 1, c.requested } };
            EXPECT_EQ (log, expected);
            EXPECT_EQ (tabs.currentTab, c.requested);
            EXPECT_EQ (tabs.previousTab, TabManager::gridTab);
        }
        else
        {
            EXPECT_TRUE (log.empty());
            EXPECT_EQ (tabs.currentTab, TabManager::gridTab);
            EXPECT_EQ (tabs.previousTab, TabManager::gridTab);
        }
        tabs.removeListener (&first);
        tabs.removeListener (&second);
        tabs.removeListener (&third);
    }
}

// A listener that switches again while it is told keeps the later listeners' view of the first
// change intact, and a removed listener hears nothing more.
TEST (TabModel, NestedSwitchAndRemovalDuringACall)
{
    std::vector<Call> log;
    TabManager tabs;
    // Reacts only to MOD: switching to PRESETS from inside its own notification starts a second
    // round of calls before the first round reaches the recorder.
    struct Switcher : TabManager::Listener
    {
        TabManager* model = nullptr;
        void tabChanged (int, int newTab) override
        {
            if (newTab == TabManager::modTab)
                model->setCurrentTab (TabManager::presetsTab);
        }
    } switcher;
    switcher.model = &tabs;
    RecordingListener recorder (2, log);
    tabs.addListener (&switcher);
    tabs.addListener (&recorder);

    tabs.setCurrentTab (TabManager::modTab);

    // Traced: the MOD switch tells the switcher 1 to 3, and it switches to PRESETS. That second
    // round tells the switcher 3 to 4, which it ignores, and the recorder 3 to 4. The first round
    // then resumes and the recorder still gets its original 1 to 3, so previousTab ends as MOD.
    const std::vector<Call> expected { { 2, 3, 4 }, { 2, 1, 3 } };
    EXPECT_EQ (log, expected);
    EXPECT_EQ (tabs.currentTab, TabManager::presetsTab);
    EXPECT_EQ (tabs.previousTab, TabManager::modTab);

    tabs.removeListener (&recorder);
    log.clear();
    // With the recorder removed, only the switcher hears GLOBAL and it ignores it, so the log
    // stays empty.
    tabs.setCurrentTab (TabManager::globalTab);
    EXPECT_TRUE (log.empty());
    tabs.removeListener (&switcher);
}

// The bar's mark follows the model; GROUPS has no tab, so the last marked one stays.
TEST (TabModel, BarMarksTheCurrentTab)
{
    TabManager tabs;
    Nuvex::TabBarComponent bar (nullptr, tabs);
    auto& strip = *bar.getTabBar();
    const auto marked = [&strip]
    {
        std::vector<int> indices;
        for (int i = 0; i < strip.tabs.size(); ++i)
            if (strip.tabs[i]->selected)
                indices.push_back (i);
        return indices;
    };

    struct Step
    {
        int tabId;
        int markedIndex;
    };
    // Pairs of tab id and expected marked index: MOD (3) marks 1, GROUPS (0) leaves 1 marked,
    // GLOBAL (2) marks 2, PRESETS (4) marks 3, GRID (1) marks 0, and the unknown id 7 leaves 0
    // marked.
    const Step steps[] = { { 3, 1 }, { 0, 1 }, { 2, 2 }, { 4, 3 }, { 1, 0 }, { 7, 0 } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.tabId);
        tabs.setCurrentTab (step.tabId);
        // Exactly one button is marked after each step, and selectedIndex agrees with it.
        EXPECT_EQ (marked(), std::vector<int> { step.markedIndex });
        EXPECT_EQ (strip.selectedIndex, step.markedIndex);
    }

    // A click on a tab switches the model through the bar's order GRID, MOD, GLOBAL, PRESETS.
    const int idsByIndex[] = { 1, 3, 2, 4 };
    // Clicks run from the last button down, so each click is a real switch; the loop ends on GRID,
    // which the check after onTabSelected relies on.
    for (int i = 3; i >= 0; --i)
    {
        strip.tabs[i]->onClick();
        EXPECT_EQ (tabs.currentTab, idsByIndex[i]);
    }
    // Index 4 is one past the four buttons.
    strip.onTabSelected (4);
    EXPECT_EQ (tabs.currentTab, TabManager::gridTab) << "an index the bar does not have is ignored";
}

TEST (TabModel, BarUnregistersWhenDestroyed)
{
    TabManager tabs;
    {
        Nuvex::TabBarComponent bar (nullptr, tabs);
    }
    tabs.setCurrentTab (TabManager::modTab); // would call into the destroyed bar
    EXPECT_EQ (tabs.currentTab, TabManager::modTab);
}

TEST (TabModel, StripPlacement)
{
    struct Case
    {
        float scale;
        float stripHeight;
        juce::Rectangle<int> expected;
    };
    // The bar keeps the component's full 400 width at x 0, and its height is the strip height
    // times the parent's scale: 48 at 0.5 gives 24, 48 at 1.0 gives 48.
    const Case cases[] = {
        { 0.5f, 48.0f, { 0, 0, 400, 24 } },
        { 1.0f, 48.0f, { 0, 0, 400, 48 } },
        { 1.0f, 0.0f, { 0, 0, 400, 60 } }, // no strip height yet: the bar fills the component
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        TabManager tabs;
        Nuvex::TabBarComponent bar (nullptr, tabs);
        // Puts the bar under a parent that gives it the case's scale.
        NuvexTest::ScaledParent parent (c.scale, bar);
        bar.setSize (400, 60);
        bar.setStripLayout (710.0f, 45.0f, c.stripHeight);
        EXPECT_EQ (bar.getTabBar()->getBounds(), c.expected);
    }
}

TEST (TabModel, NamesOfIds)
{
    // Ids 0 to 4 have names; any other id, tested with 5 and -1, gives UNKNOWN.
    const std::pair<int, const char*> names[] = { { 0, "GROUPS" }, { 1, "GRID" }, { 2, "GLOBAL" }, { 3, "MOD" }, { 4, "PRESETS" }, { 5, "UNKNOWN" }, { -1, "UNKNOWN" } };
    for (const auto& [id, name] : names)
        EXPECT_EQ (TabManager::getTabName (id), name);
    // GROUPS has no bar index, and bar indices outside 0 to 3 map to no id.
    EXPECT_EQ (TabManager::barIndexForTabId (0), -1);
    EXPECT_EQ (TabManager::tabIdForBarIndex (4), -1);
    EXPECT_EQ (TabManager::tabIdForBarIndex (-1), -1);
}

// The editor's strip at the tall layout's scale, GLOBAL chosen.
TEST (TabModel, Screenshot)
{
    TabManager tabs;
    Nuvex::TabBarComponent bar (nullptr, tabs);
    bar.setSize (800, 48);
    bar.setStripLayout (710.0f, 45.0f, 48.0f);
    tabs.setCurrentTab (TabManager::globalTab);

    juce::Image image (juce::Image::ARGB, 800, 48, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff101216));
        bar.paintEntireComponent (g, true);
    }
    EXPECT_TRUE (NuvexTest::writeScreenshot (image, "TabModel_globalSelected"));
    // The selection bar runs along the bottom of the third tab in the accent colour.
    EXPECT_EQ (NuvexTest::pixelAt (image, 400 + 88, 46), juce::Colour (0xff06a8f8));
    EXPECT_NE (NuvexTest::pixelAt (image, 45 + 88, 46), juce::Colour (0xff06a8f8));
}
