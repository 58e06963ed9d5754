/*
 * Drives the page through two fixtures, one inside a real editor and one alone with services that
 * record requests. Each runs under a temporary home directory. Tests call selectTab,
 * toggleGroupSolo, copy/paste and timerCallback directly, then read back parameters, the grid
 * view's node records and the flags on each tab. Group pages are made only when first needed, so
 * the count of made pages forms part of several expectations. Parameter values are read both as
 * real values through parameterValue and as normalised values through getValue, depending on what
 * the page stores.
 */
#include "editor/support/Screenshots.h"
#include "editor/support/SyntheticMouse.h"
#include "panels/support/GridPageRig.h"
#include "panels/support/GroupPageRig.h"
#include "presets/PresetTestSupport.h"
#include "ui/Alerts.h"

#include <gtest/gtest.h>

#include <cmath>

// The GRID page: its tabs and group pages, solo and enable from the tabs, the group clipboard, and
// what its timer mirrors into the grid view and onto the tabs.

namespace
{
using NuvexTest::parameterOf;
using NuvexTest::parameterValue;
using NuvexTest::setParameter;

// Turns a 0-based group index into its 1-based parameter ID, e.g. groupId (2, "Enabled") gives
// "group3Enabled".
juce::String groupId (int group, const char* suffix) { return "group" + juce::String (group + 1) + suffix; }

// Returns the first made group page that is visible, or −1 when none is, as on the Morph tab. Null
// slots are pages not yet made.
int visibleGroupPage (const Nuvex::GridContent& page)
{
    for (int g = 0; g < page.groupPanels.size(); ++g)
        if (auto* panel = page.groupPanels[g]; panel != nullptr && panel->isVisible())
            return g;
    return -1;
}

// Counts the group pages made so far, which shows that tab selection creates them lazily.
int groupPagesMade (const Nuvex::GridContent& page)
{
    int made = 0;
    for (auto* panel : page.groupPanels)
        made += panel != nullptr ? 1 : 0;
    return made;
}

template <typename Rig>
class GridPageFixture : public PresetTestSupport::TemporaryHomeTest
{
protected:
    // The home directory is set up before the rig is built, and the rig is destroyed before the
    // directory is torn down, so the page and processor never outlive it.
    void SetUp() override
    {
        TemporaryHomeTest::SetUp();
        rig = std::make_unique<Rig>();
    }

    void TearDown() override
    {
        rig.reset();
        TemporaryHomeTest::TearDown();
    }

    Nuvex::GridContent& page() { return rig->page(); }
    NuvexAudioProcessor& processor() { return rig->processor(); }

    std::unique_ptr<Rig> rig;
};

// The page in a real editor.
using GridPageTest = GridPageFixture<NuvexTest::EditorGridPageRig>;
// The page alone, with services that record what it asks of the editor.
using GridPageAloneTest = GridPageFixture<NuvexTest::GridPageRig>;
} // namespace

TEST_F (GridPageTest, FreshAndTabs)
{
    auto& p = page();
    EXPECT_EQ (p.selectedTab, 4);
    EXPECT_TRUE (p.morphPage.isVisible());
    EXPECT_EQ (groupPagesMade (p), 0);
    ASSERT_EQ (p.groupPanels.size(), 4);
    ASSERT_EQ (p.tabBar->tabs.size(), 5);
    const char* const names[] { "Group 1", "Group 2", "Group 3", "Group 4", "Morph" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (p.tabBar->tabs[i]->tabName, names[i]);
    EXPECT_TRUE (p.tabBar->tabs[4]->selected);
    EXPECT_TRUE (p.tabBar->roundTopCornersOnly);
    EXPECT_EQ (p.tabBar->tabs[2]->getTooltip(), "Group 3 distortion parameters");
    EXPECT_EQ (p.tabBar->tabs[4]->getTooltip(), "Blended output with enable/solo controls");
    EXPECT_EQ (p.tabBar->tabs[1]->indicatorColour, processor().colorManager.getGroupColor (1));
    EXPECT_EQ (p.tabBar->tabs[4]->indicatorColour, processor().colorManager.getGlobalColor());
    EXPECT_TRUE (p.isTimerRunning());
    EXPECT_EQ (p.getTimerInterval(), 16);
    EXPECT_FALSE (p.groupClipboard.has_value());

    std::vector<int> told;
    // Wraps the page's callback to record each notified index while still passing it to the
    // editor's original callback.
    p.onTabChanged = [&told, editorCallback = p.onTabChanged] (int index)
    {
        told.push_back (index);
        if (editorCallback)
            editorCallback (index);
    };

    struct Step
    {
        int index, selected, visibleGroup, pagesMade;
    };
    // Each step gives the requested index, then the expected selected tab, visible group page and
    // count of made pages. Reselecting 2 notifies again but makes no page. Both 7 and −1 are
    // ignored without notice. Tab 4 hides the group page and shows Morph. Tab 0 makes a second
    // page. The notified indices are therefore 2, 2, 4, 0.
    const Step steps[] = { { 2, 2, 2, 1 }, { 2, 2, 2, 1 }, { 7, 2, 2, 1 }, { -1, 2, 2, 1 }, { 4, 4, -1, 1 }, { 0, 0, 0, 2 } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.index);
        p.selectTab (step.index);
        EXPECT_EQ (p.selectedTab, step.selected);
        EXPECT_EQ (p.tabBar->selectedIndex, step.selected);
        EXPECT_EQ (visibleGroupPage (p), step.visibleGroup);
        EXPECT_EQ (p.morphPage.isVisible(), step.selected == 4);
        EXPECT_EQ (groupPagesMade (p), step.pagesMade);
        // The first tab's accent follows the selected tab's colour: the global colour for Morph,
        // otherwise that group's colour.
        const auto accent = step.selected == 4 ? processor().colorManager.getGlobalColor() : processor().colorManager.getGroupColor (step.selected);
        EXPECT_EQ (p.tabBar->tabs[0]->accentColour, accent);
    }
    EXPECT_EQ (told, (std::vector<int> { 2, 2, 4, 0 }));
    EXPECT_EQ (p.groupPanels[2]->getGroupIndex(), 2);
    // The page area: 45 units in, 12 above the bottom, each edge rounded on its own.
    const float u = Nuvex::uiScaleOf (p);
    auto edge = [u] (float units)
    { return (int) std::floor (units * u + 0.5f); };
    const auto bottom = edge ((float) p.getHeight() / ((float) p.getWidth() / 800.0f) - 12.0f);
    const juce::Rectangle<int> pageArea (edge (45.0f), edge (45.0f), edge (755.0f) - edge (45.0f), bottom - edge (45.0f));
    EXPECT_EQ (p.morphPage.getBounds(), pageArea);
    EXPECT_EQ (p.groupPanels[2]->getBounds(), pageArea);

    // A click on a group tab goes the same way.
    p.tabBar->tabs[3]->onClick();
    EXPECT_EQ (p.selectedTab, 3);
    EXPECT_EQ (told.back(), 3);

    // Indices outside 0–3 make no page, so the count stays at the three made by the tabs above.
    for (const int group : { -1, 4, 9 })
        p.ensureGroupPanel (group);
    EXPECT_EQ (groupPagesMade (p), 3);
}

TEST_F (GridPageTest, SoloTable)
{
    struct Case
    {
        const char* name;
        bool manualSolo;
        int soloBefore, tabBefore, group;
        int soloAfter;
        bool gridAfter;
        int tabAfter;
    };
    // The solo index is −1 for none. Toggling the soloed group clears the solo and enables the
    // grid; toggling another group soloes it and disables the grid. With manual solo off, clearing
    // returns to Morph; with it on, the tab stays.
    const Case cases[] = {
        { "manual on, no solo yet", true, -1, 4, 1, 1, false, 1 },
        { "manual on, same group", true, 1, 1, 1, -1, true, 1 },
        { "manual on, other group", true, 1, 1, 3, 3, false, 3 },
        { "manual off, same group", false, 1, 1, 1, -1, true, 4 },
        { "manual off, other group", false, 2, 4, 0, 0, false, 0 },
    };
    auto& p = page();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig->setManualSolo (c.manualSolo);
        p.selectTab (c.tabBefore);
        setParameter (processor(), "groupSoloIndex", (float) c.soloBefore);
        // gridEnabled starts opposite to its expected result, so the check cannot pass unless the
        // page writes it.
        setParameter (processor(), "gridEnabled", c.gridAfter ? 0.0f : 1.0f);

        NuvexTest::ParameterWriteRecorder recorder (processor());
        p.toggleGroupSolo (c.group);
        // The page writes these two first; the editor may follow the tab change with its own.
        ASSERT_GE (recorder.writes.size(), 2u);
        EXPECT_EQ (recorder.writes[0].id, "groupSoloIndex");
        EXPECT_EQ (recorder.writes[1].id, "gridEnabled");
        // The stored value is (index + 1) × 0.25, so −1 maps to 0, 1 to 0.5 and 3 to 1.
        EXPECT_FLOAT_EQ (parameterOf (processor(), "groupSoloIndex").getValue(), (float) (c.soloAfter + 1) * 0.25f);
        EXPECT_EQ (parameterValue (processor(), "gridEnabled"), c.gridAfter ? 1.0f : 0.0f);
        EXPECT_EQ (p.selectedTab, c.tabAfter);
    }

    // The dot at a tab's right end, shown while manual solo is on, is the gesture.
    rig->setManualSolo (true);
    setParameter (processor(), "groupSoloIndex", -1.0f);
    p.updateTabMarks();
    auto& tab = *p.tabBar->tabs[2];
    ASSERT_TRUE (tab.showIndicatorDot);
    ASSERT_GT (tab.getWidth(), 0);
    // A press 20 units from the tab's right end, at mid height, lands on the solo dot. It soloes
    // group index 2 and selects its tab.
    NuvexTest::pressAt (tab, { (float) tab.getWidth() - 20.0f * Nuvex::uiScaleOf (tab), (float) tab.getHeight() / 2.0f });
    EXPECT_EQ (parameterValue (processor(), "groupSoloIndex"), 2.0f);
    EXPECT_EQ (p.selectedTab, 2);

    // Out-of-range groups must write no parameter at all.
    NuvexTest::ParameterWriteRecorder recorder (processor());
    for (const int group : { -1, 4, 100 })
        p.toggleGroupSolo (group);
    EXPECT_TRUE (recorder.writes.empty());
}

TEST_F (GridPageTest, Clipboard)
{
    const char* const suffixes[] { "DistortionX", "DistortionY", "FoldAmount", "ClipAmount", "Bias", "Pan", "_mix", "_gain", "_filter_type", "_filter_freq", "_filter_resonance", "_filter_stage", "Hue", "_radius" };
    const float groupOne[] { 4.0f, 257.0f, 0.62f, 0.31f, -1.25f, 0.4f, 0.55f, -4.5f, 3.0f, 2500.0f, 0.8f, 1.0f, 75.0f, 1.7f };
    auto& p = page();

    // Pasting with an empty clipboard raises one warning and changes no parameter.
    Nuvex::Alerts::ScopedCapture alerts;
    const auto before = NuvexTest::allParameterValues (processor());
    p.pasteGroupParameters (3);
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (alerts.getAlerts()[0].title, "Paste Failed");
    EXPECT_EQ (alerts.getAlerts()[0].message, "No GROUP parameters in clipboard.\n\nRight-click a GROUP and select 'Copy GROUP Parameters' first.");
    EXPECT_EQ (NuvexTest::allParameterValues (processor()), before);

    for (size_t i = 0; i < std::size (suffixes); ++i)
        setParameter (processor(), groupId (0, suffixes[i]), groupOne[i]);
    p.copyGroupParameters (0);
    // The copy is a snapshot: later edits of group 1, and copies from groups that do not exist,
    // leave it alone.
    setParameter (processor(), groupId (0, "FoldAmount"), 0.05f);
    // Copying from groups 4 or −1 leaves the clipboard intact, and pasting into 7 neither writes
    // nor raises a second alert.
    p.copyGroupParameters (4);
    p.copyGroupParameters (-1);
    p.pasteGroupParameters (7);

    p.pasteGroupParameters (3);
    for (size_t i = 0; i < std::size (suffixes); ++i)
        EXPECT_NEAR (parameterValue (processor(), groupId (3, suffixes[i])), groupOne[i], 1.0e-3f) << suffixes[i];
    EXPECT_EQ (alerts.getAlerts().size(), 1u);
}

TEST_F (GridPageTest, TimerSync)
{
    auto& p = page();
    auto& view = rig->view();
    ASSERT_TRUE (view.onGroupNodeMoved) << "the page gives the view its node-drag callback";

    setParameter (processor(), "group3Enabled", 1.0f);
    setParameter (processor(), "group2Enabled", 0.0f);
    setParameter (processor(), "group3PosX", 0.2f);
    setParameter (processor(), "group3PosY", 0.9f);
    setParameter (processor(), "group3_radius", 1.7f);
    // One timer tick copies each group's enable state, normalised position, colour and modulated
    // radius into the view's node records, and the position into groupPositions.
    p.timerCallback();

    auto expectNodesFollowParameters = [&]
    {
        for (int g = 0; g < 4; ++g)
        {
            SCOPED_TRACE (g);
            const auto& node = view.groups[(size_t) g];
            EXPECT_EQ (node.enabled, parameterValue (processor(), groupId (g, "Enabled")) > 0.5f);
            EXPECT_FLOAT_EQ (node.x, parameterOf (processor(), groupId (g, "PosX")).getValue());
            EXPECT_FLOAT_EQ (node.y, parameterOf (processor(), groupId (g, "PosY")).getValue());
            EXPECT_EQ (node.color, processor().colorManager.getGroupColor (g));
            EXPECT_FLOAT_EQ (node.radius, processor().getModulatedGroupRadius (g));
            EXPECT_EQ (view.groupPositions[(size_t) g], juce::Point<float> (node.x, node.y)) << "no modulation: the plain position";
        }
    };
    expectNodesFollowParameters();
    EXPECT_TRUE (view.groups[2].enabled);
    EXPECT_FALSE (view.groups[1].enabled);
    EXPECT_FLOAT_EQ (view.groups[2].radius, 1.7f);

    // A node being dragged: no record is rewritten and its modulated position is left alone.
    const GridView::GroupNode sentinel { true, 0.01f, 0.02f, juce::Colours::red, 0.3f };
    const juce::Point<float> sentinelPosition { -7.0f, 7.0f };
    view.draggedNode = 1;
    for (auto& node : view.groups)
        node = sentinel;
    view.groupPositions[1] = sentinelPosition;
    setParameter (processor(), "group1PosX", 0.6f);
    setParameter (processor(), "group2PosX", 0.4f);
    p.timerCallback();
    for (const auto& node : view.groups)
        EXPECT_EQ (node.x, sentinel.x);
    EXPECT_EQ (view.groupPositions[1], sentinelPosition);
    // Group 1's PosX of 0.6 still reaches groupPositions[0] while node 1 is being dragged.
    EXPECT_FLOAT_EQ (view.groupPositions[0].x, 0.6f) << "the other groups still follow";

    // A blend drag: nothing at all is written.
    view.draggedNode = -1;
    view.blendDragging = true;
    const auto positionsBefore = view.groupPositions;
    setParameter (processor(), "group1PosX", 0.3f);
    p.timerCallback();
    EXPECT_EQ (view.groups[0].x, sentinel.x);
    EXPECT_EQ (view.groupPositions, positionsBefore);

    // Once the drag ends, one tick brings every record back in line with the parameters.
    view.blendDragging = false;
    p.timerCallback();
    expectNodesFollowParameters();

    // The view's node drag writes the position, and only that.
    NuvexTest::ParameterWriteRecorder recorder (processor());
    // A valid move writes PosX then PosY for the group. Group 5 and a NaN coordinate are dropped,
    // so only two writes appear.
    view.onGroupNodeMoved (2, 0.35f, 0.8f);
    view.onGroupNodeMoved (5, 0.5f, 0.5f);
    view.onGroupNodeMoved (0, std::nanf (""), 0.5f);
    EXPECT_EQ (recorder.ids(), (std::vector<juce::String> { "group3PosX", "group3PosY" }));
    EXPECT_FLOAT_EQ (parameterValue (processor(), "group3PosX"), 0.35f);
    EXPECT_FLOAT_EQ (parameterValue (processor(), "group3PosY"), 0.8f);
}

TEST_F (GridPageTest, TabMarks)
{
    auto& p = page();
    struct Case
    {
        const char* name;
        float soloIndex;
        bool manualSolo;
        std::array<bool, 4> enabled;
        std::array<bool, 4> dimmed, dot, filled;
    };
    // A tab is dimmed exactly when its group is disabled. The dot shows only while manual solo is
    // on. The dot is filled for the soloed group whether or not manual solo is on, as the last
    // case shows.
    const Case cases[] = {
        { "defaults", -1.0f, false, { true, true, false, false }, { false, false, true, true }, { false, false, false, false }, { false, false, false, false } },
        { "manual solo, none soloed", -1.0f, true, { true, true, true, true }, { false, false, false, false }, { true, true, true, true }, { false, false, false, false } },
        { "manual solo, group 3", 2.0f, true, { false, true, true, true }, { true, false, false, false }, { true, true, true, true }, { false, false, true, false } },
        { "soloed without manual solo", 1.0f, false, { true, true, true, false }, { false, false, false, true }, { false, false, false, false }, { false, true, false, false } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setParameter (processor(), "groupSoloIndex", c.soloIndex);
        setParameter (processor(), "manualSolo", c.manualSolo ? 1.0f : 0.0f);
        for (int g = 0; g < 4; ++g)
            setParameter (processor(), groupId (g, "Enabled"), c.enabled[(size_t) g] ? 1.0f : 0.0f);
        p.timerCallback();
        for (int g = 0; g < 4; ++g)
        {
            const auto& tab = *p.tabBar->tabs[g];
            EXPECT_EQ (tab.dimmed, c.dimmed[(size_t) g]) << g;
            EXPECT_EQ (tab.showIndicatorDot, c.dot[(size_t) g]) << g;
            EXPECT_EQ (tab.indicatorDotFilled, c.filled[(size_t) g]) << g;
        }
    }

    // A second press within 400 ms flips the group's enable; a slower one is just another click.
    setParameter (processor(), "manualSolo", 0.0f);
    p.timerCallback();
    auto& tab = *p.tabBar->tabs[1];
    juce::int64 now = 10000;
    // An injected clock replaces real time so the presses can be spaced exactly.
    tab.clock = [&now]
    { return now; };
    const auto centre = tab.getLocalBounds().getCentre().toFloat();
    const float enabledBefore = parameterValue (processor(), "group2Enabled");
    NuvexTest::pressAt (tab, centre);
    // Presses 399 apart count as a double press and flip group 2's enable. The next tick then dims
    // the tab if the group was enabled before.
    now += 399;
    NuvexTest::pressAt (tab, centre);
    EXPECT_EQ (parameterValue (processor(), "group2Enabled"), 1.0f - enabledBefore);
    p.timerCallback();
    EXPECT_EQ (tab.dimmed, enabledBefore > 0.5f);

    now += 1000;
    NuvexTest::pressAt (tab, centre);
    // Presses exactly 400 apart are two single clicks: the enable stays as it was and the tab is
    // simply selected.
    now += 400;
    NuvexTest::pressAt (tab, centre);
    EXPECT_EQ (parameterValue (processor(), "group2Enabled"), 1.0f - enabledBefore);
    EXPECT_EQ (p.selectedTab, 1);
}

TEST_F (GridPageAloneTest, GroupTabMenu)
{
    auto& p = page();
    juce::Component editorStandIn;
    editorStandIn.setBounds (0, 0, 800, 1200);
    editorStandIn.addAndMakeVisible (p);
    p.setBounds (0, 800, 800, 400);
    rig->services.editorComponent = &editorStandIn;

    // A right-click on tab 2 asks the services for that group's menu and marks the tab. The
    // divider on tab 1, next to the marked tab, is hidden.
    NuvexTest::pressAt (*p.tabBar->tabs[2], { 10.0f, 10.0f }, NuvexTest::rightButton());
    ASSERT_EQ (rig->services.menuRequests.size(), 1u);
    EXPECT_EQ (rig->services.menuRequests[0].group, 2);
    // The tab's centre from the bar's left edge, 3 units above the bar's bottom, in the editor.
    EXPECT_EQ (rig->services.menuRequests[0].point, juce::Point<int> (2 * 142 + 71, 800 + 45 - 3));
    EXPECT_EQ (p.tabBar->contextMenuTabIndex, 2);
    EXPECT_FALSE (p.tabBar->tabs[1]->showRightDivider);
    EXPECT_TRUE (p.tabBar->tabs[0]->showRightDivider);

    // Groups outside 0–3 request no menu.
    for (const int group : { -1, 4 })
        p.showGroupTabMenu (group);
    EXPECT_EQ (rig->services.menuRequests.size(), 1u);
    editorStandIn.removeChildComponent (&p);
}

using GridPageWithoutEditor = PresetTestSupport::TemporaryHomeTest;

TEST_F (GridPageWithoutEditor, TabGesturesNeedNoEditor)
{
    NuvexAudioProcessor processor;
    // With a null editor, the menu gesture marks no tab, and the timer and solo toggling run
    // without error. The selected tab stays on Morph.
    Nuvex::GridContent page (nullptr, processor);
    page.showGroupTabMenu (1);
    EXPECT_EQ (page.tabBar->contextMenuTabIndex, -1) << "no menu can open, so no tab is marked";
    page.timerCallback();
    setParameter (processor, "groupSoloIndex", 1.0f);
    page.toggleGroupSolo (1);
    EXPECT_EQ (page.selectedTab, 4);
}

TEST_F (GridPageTest, Screenshots)
{
    auto& p = page();
    // Group index 1 is soloed with manual solo on, so the tabs show their dots and one filled mark
    // in both shots.
    setParameter (processor(), "manualSolo", 1.0f);
    setParameter (processor(), "groupSoloIndex", 1.0f);
    p.selectTab (2);
    p.timerCallback();
    EXPECT_TRUE (rig->screenshot ("GridPageTest_group3Tab"));
    p.selectTab (4);
    p.timerCallback();
    EXPECT_TRUE (rig->screenshot ("GridPageTest_morphTab"));
}

TEST_F (GridPageAloneTest, LayoutFollowsScale)
{
    rig->scaledParent.setUiScale (1.5f);
    auto& p = page();
    p.ensureGroupPanel (1);
    p.setSize (1200, 600);

    // At scale 1.5 the bar spans from 68 (45 × 1.5 rounded) to 1133 (755 × 1.5 rounded), a width
    // of 1065, and is 68 high.
    EXPECT_EQ (p.tabBar->getBounds(), juce::Rectangle<int> (68, 0, 1065, 68));
    const juce::Rectangle<int> pageArea (68, 68, 1133 - 68, 582 - 68);
    EXPECT_EQ (p.morphPage.getBounds(), pageArea);
    EXPECT_EQ (p.groupPanels[1]->getBounds(), pageArea);
    EXPECT_EQ (p.groupPanels[1]->scale, 1.5f);
    EXPECT_EQ (p.morphLookAndFeel->scale, 1.5f);
    EXPECT_EQ (p.groupLookAndFeels[3]->scaledFontSize, 27.0f);

    // Morph rows in design units of the page's own height: (600 / 1.5 - 57) = 343.
    const auto layout = Nuvex::GridPage::layoutMorphPage (343.0f);
    EXPECT_EQ (p.separatorRowY, layout.separatorRowY);
    EXPECT_EQ (p.presetCombo.getBounds(), Nuvex::scaledBounds (1.5f, 155.0f, 305.0f, 432.0f, 30.0f));
    EXPECT_EQ (p.readoutSliders[6].getBounds(), Nuvex::scaledBounds (1.5f, 155.0f, layout.readoutSliders[6].getY(), 172.0f, 30.0f));
    EXPECT_EQ (p.sectionLabels[0].getFont().getHeight(), 30.0f);
}

TEST_F (GridPageAloneTest, ColoursWaitUntilThePageShows)
{
    auto& p = page();
    auto& colours = processor().colorManager;
    const auto before = colours.getGroupColor (1);
    // The page is not yet showing, so the change only sets coloursPending and the falloff slider
    // keeps the old colour.
    colours.setGroupHue (1, 120.0f);
    colours.notifyListenersIfChanged();
    const auto after = colours.getGroupColor (1);
    ASSERT_NE (after, before);
    EXPECT_TRUE (p.coloursPending);
    EXPECT_EQ (p.falloffSliders[1].findColour (juce::Slider::trackColourId), before);

    p.setVisible (false);
    // A temporary desktop window makes the page actually showing, and showing it applies the
    // pending group colours to every part that uses them.
    p.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    p.setVisible (true);
    EXPECT_FALSE (p.coloursPending);
    EXPECT_EQ (p.falloffSliders[1].findColour (juce::Slider::trackColourId), after);
    EXPECT_EQ (p.groupLabels[1].findColour (juce::Label::textColourId), after);
    // The enable toggle's disabled tick uses the group colour at alpha 0x4c.
    EXPECT_EQ (p.enableToggles[1].findColour (juce::ToggleButton::tickDisabledColourId), after.withAlpha ((juce::uint8) 0x4c));
    EXPECT_EQ (p.groupLookAndFeels[1]->accentColour, after);
    EXPECT_EQ (p.tabBar->tabs[1]->indicatorColour, after);

    // While it shows, a change applies at once.
    colours.setGlobalHue (10.0f);
    colours.notifyListenersIfChanged();
    EXPECT_EQ (p.tabBar->tabs[4]->indicatorColour, colours.getGlobalColor());
    p.removeFromDesktop();
}
