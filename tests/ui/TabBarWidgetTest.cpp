/*
 * Tests GenericTabBar and its FloatTabButton tabs. The layout depends on designWidth, xOffset and
 * the parent's scale, and each tab's shape on its place in the row. Further tests cover bounds
 * checks on selection and indicator indices, and how presses are dispatched to click, double
 * click, right click and indicator-dot callbacks using an injected clock. Others cover dismissing
 * an open menu through editor services and pixel probes of painted tabs. PressLog counts the four
 * tab callbacks. paintBar renders a bar with its tabs over a fixed dark fill. sameImages compares
 * two such renders pixel by pixel.
 */
#include "editor/support/FakeEditorServices.h"
#include "editor/support/ScaledParent.h"
#include "editor/support/Screenshots.h"
#include "editor/support/SyntheticMouse.h"
#include "ui/GenericTabBar.h"

#include <gtest/gtest.h>

namespace
{
const std::vector<juce::String> pageNames { "GRID", "MOD", "GLOBAL", "PRESETS" };
const std::vector<juce::String> groupNames { "Group 1", "Group 2", "Group 3", "Group 4", "Morph" };
// The dark colour a selected indicator-filled tab uses for its text and dot.
const juce::Colour onIndicator { 0xff1a1d24 };

struct PressLog
{
    int clicks = 0, doubleClicks = 0, rightClicks = 0, indicatorClicks = 0;

    void attach (Nuvex::FloatTabButton& tab)
    {
        tab.onClick = [this]
        { ++clicks; };
        tab.onDoubleClick = [this]
        { ++doubleClicks; };
        tab.onRightClick = [this]
        { ++rightClicks; };
        tab.onIndicatorClick = [this]
        { ++indicatorClicks; };
    }
};

juce::Image paintBar (Nuvex::GenericTabBar& bar)
{
    // The cleared image gets a fixed dark fill first, so renders of the same bar compare equal
    // pixel for pixel.
    juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff101216));
    bar.paintEntireComponent (g, true);
    return image;
}

bool sameImages (const juce::Image& a, const juce::Image& b)
{
    // Iterates over a's size; callers pass two renders of the same bar.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (TabBarWidget, Geometry)
{
    struct Case
    {
        float scale;
        std::vector<int> lefts, widths;
    };
    // At scale 1, 710 design units make 177.5 a tab from offset 45: edges 45, 222.5, 400, 577.5,
    // 755 round to 45, 223, 400, 578, 755, giving widths 178, 177, 178, 177. At 0.5 the edges
    // 22.5, 111.25, 200, 288.75, 377.5 round to 23, 111, 200, 289, 378.
    const Case cases[] = {
        { 1.0f, { 45, 223, 400, 578 }, { 178, 177, 178, 177 } },
        // 177.5 units a tab at half scale: each edge rounds on its own.
        { 0.5f, { 23, 111, 200, 289 }, { 88, 89, 89, 89 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        Nuvex::GenericTabBar bar (pageNames, nullptr);
        NuvexTest::ScaledParent parent (c.scale, bar);
        bar.designWidth = 710.0f;
        bar.xOffset = 45.0f;
        bar.setSize (800, 48);
        bar.resized();
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (bar.tabs[i]->getX(), c.lefts[(size_t) i]) << i;
            EXPECT_EQ (bar.tabs[i]->getWidth(), c.widths[(size_t) i]) << i;
            EXPECT_EQ (bar.tabs[i]->getHeight(), 48);
            // Every tab but the last draws a divider on its right.
            EXPECT_EQ (bar.tabs[i]->showRightDivider, i != 3);
            EXPECT_EQ (bar.tabs[i]->font.getHeight(), 20.0f * c.scale);
        }
    }
}

TEST (TabBarWidget, NothingIsPlacedWithoutWidthHeightOrScale)
{
    struct Case
    {
        float designWidth, scale;
        int height;
    };
    // Zero or negative design width, zero or negative scale, and zero height each leave every tab
    // with empty bounds.
    const Case cases[] = { { 0.0f, 1.0f, 48 }, { -10.0f, 1.0f, 48 }, { 710.0f, 0.0f, 48 }, { 710.0f, -1.0f, 48 }, { 710.0f, 1.0f, 0 } };
    for (const auto& c : cases)
    {
        Nuvex::GenericTabBar bar (pageNames, nullptr);
        NuvexTest::ScaledParent parent (c.scale, bar);
        bar.designWidth = c.designWidth;
        bar.setSize (800, c.height);
        for (auto* tab : bar.tabs)
            EXPECT_TRUE (tab->getBounds().isEmpty());
        // The free layout function returns no rectangles for the same inputs.
        EXPECT_TRUE (Nuvex::layoutTabStrip (4, c.designWidth, 0.0f, c.height, c.scale).empty());
    }
}

TEST (TabBarWidget, ShapesByPlace)
{
    struct Case
    {
        int count;
        bool topOnly;
        std::vector<int> shapes;
    };
    // A lone tab is onlyTab whether or not top-only rounding is on. Only the two end tabs take the
    // top-only variants, and inner tabs are always middleTab.
    const Case cases[] = {
        { 1, false, { Nuvex::onlyTab } },
        { 1, true, { Nuvex::onlyTab } },
        { 2, false, { Nuvex::firstTab, Nuvex::lastTab } },
        { 4, false, { Nuvex::firstTab, Nuvex::middleTab, Nuvex::middleTab, Nuvex::lastTab } },
        { 5, true, { Nuvex::firstTabTopOnly, Nuvex::middleTab, Nuvex::middleTab, Nuvex::middleTab, Nuvex::lastTabTopOnly } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.count);
        std::vector<juce::String> names (groupNames.begin(), groupNames.begin() + c.count);
        Nuvex::GenericTabBar bar (names, nullptr);
        bar.roundTopCornersOnly = c.topOnly;
        bar.designWidth = 710.0f;
        bar.setSize (710, 45);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ (bar.tabs[i]->shape, c.shapes[(size_t) i]) << i;
    }

    // The top-only shapes keep square bottom corners: the bottom-left corner pixel is filled.
    const auto first = Nuvex::tabShapePath (Nuvex::firstTabTopOnly, 100.0f, 40.0f, 7.0f);
    EXPECT_TRUE (first.contains (0.5f, 39.5f));
    EXPECT_FALSE (first.contains (0.5f, 0.5f));
    const auto rounded = Nuvex::tabShapePath (Nuvex::firstTab, 100.0f, 40.0f, 7.0f);
    // The fully rounded first tab also rounds its bottom-left corner.
    EXPECT_FALSE (rounded.contains (0.5f, 39.5f));
    const auto last = Nuvex::tabShapePath (Nuvex::lastTabTopOnly, 100.0f, 40.0f, 7.0f);
    EXPECT_TRUE (last.contains (99.5f, 39.5f));
    EXPECT_FALSE (last.contains (99.5f, 0.5f));
}

TEST (TabBarWidget, SelectionAndIndicatorIndicesOutOfRangeAreIgnored)
{
    Nuvex::GenericTabBar bar (pageNames, nullptr);
    EXPECT_TRUE (bar.tabs[0]->selected);
    // Indices -1, 4 and 7 lie outside four tabs; neither selection nor indicator colour may
    // change.
    for (const int index : { -1, 4, 7 })
    {
        bar.setSelectedIndex (index);
        bar.setTabIndicatorColor (index, juce::Colours::red);
    }
    EXPECT_EQ (bar.selectedIndex, 0);
    EXPECT_TRUE (bar.tabs[0]->selected);
    for (auto* tab : bar.tabs)
        EXPECT_FALSE (tab->hasIndicatorColour);

    bar.setSelectedIndex (2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (bar.tabs[i]->selected, i == 2);

    // A bar with no tabs keeps selectedIndex 0 through selection, colouring and layout.
    Nuvex::GenericTabBar empty ({}, nullptr);
    EXPECT_TRUE (empty.tabs.isEmpty());
    empty.setSelectedIndex (0);
    empty.setTabIndicatorColor (0, juce::Colours::red);
    empty.designWidth = 710.0f;
    empty.setSize (710, 45);
    EXPECT_EQ (empty.selectedIndex, 0);
}

TEST (TabBarWidget, ClickSelectsAndReports)
{
    Nuvex::GenericTabBar bar (pageNames, nullptr);
    std::vector<int> reported;
    bar.onTabSelected = [&reported] (int index)
    { reported.push_back (index); };
    bar.setSize (400, 48);
    bar.designWidth = 400.0f;
    bar.resized();

    // A press on tab 3 selects it, deselects the first tab and reports index 3 exactly once.
    NuvexTest::pressAt (*bar.tabs[3], { 10.0f, 10.0f });
    EXPECT_EQ (reported, std::vector<int> { 3 });
    EXPECT_EQ (bar.selectedIndex, 3);
    EXPECT_TRUE (bar.tabs[3]->selected);
    EXPECT_FALSE (bar.tabs[0]->selected);
}

TEST (TabBarWidget, RightClickCallsOnlyOnRightClick)
{
    for (const bool withDot : { false, true })
    {
        SCOPED_TRACE (withDot);
        Nuvex::FloatTabButton tab ("Group 1", nullptr);
        tab.setSize (142, 45);
        tab.showIndicatorDot = withDot;
        PressLog log;
        log.attach (tab);

        // The dot is centred 20 pixels from the right edge at mid-height; a right press there
        // still counts only as a right click.
        NuvexTest::pressAt (tab, { 142.0f - 20.0f, 22.5f }, NuvexTest::rightButton()); // over the dot
        NuvexTest::pressAt (tab, { 20.0f, 20.0f }, NuvexTest::rightButton());
        EXPECT_EQ (log.rightClicks, 2);
        EXPECT_EQ (log.clicks + log.doubleClicks + log.indicatorClicks, 0);
    }
}

TEST (TabBarWidget, DoubleClicksByTheInjectedClock)
{
    struct Case
    {
        const char* name;
        std::vector<juce::int64> pressTimes;
        int clicks, doubleClicks;
    };
    // Two presses less than 400 ms apart make a click then a double click, and 400 ms counts as
    // two clicks. After a double click the pair is spent: 10000, 10100, 10200 gives click, double,
    // click. A clock earlier than the last press never makes a double.
    const Case cases[] = {
        { "300 ms apart", { 10000, 10300 }, 1, 1 },
        { "500 ms apart", { 10000, 10500 }, 2, 0 },
        { "just under 400 ms", { 10000, 10399 }, 1, 1 },
        { "exactly 400 ms", { 10000, 10400 }, 2, 0 },
        { "third press after a double click", { 10000, 10100, 10200 }, 2, 1 },
        { "clock earlier than the last click", { 10000, 9800 }, 2, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Nuvex::FloatTabButton tab ("MOD", nullptr);
        tab.setSize (100, 45);
        PressLog log;
        log.attach (tab);
        juce::int64 now = 0;
        // The tab reads time from this clock, so each press happens at the listed time.
        tab.clock = [&now]
        { return now; };
        for (const auto time : c.pressTimes)
        {
            now = time;
            NuvexTest::pressAt (tab, { 50.0f, 20.0f });
        }
        EXPECT_EQ (log.clicks, c.clicks);
        EXPECT_EQ (log.doubleClicks, c.doubleClicks);
    }

    // Without a double-click callback every press is a plain click.
    Nuvex::FloatTabButton tab ("MOD", nullptr);
    int clicks = 0;
    tab.onClick = [&clicks]
    { ++clicks; };
    juce::int64 now = 5000;
    tab.clock = [&now]
    { return now; };
    NuvexTest::pressAt (tab, { 5.0f, 5.0f });
    now += 100;
    NuvexTest::pressAt (tab, { 5.0f, 5.0f });
    EXPECT_EQ (clicks, 2);
}

TEST (TabBarWidget, IndicatorDotPress)
{
    struct Case
    {
        float scale;
        float distanceInUnits;
        bool showDot;
        bool expectIndicator;
    };
    // A press 9 units below the dot centre hits it at both scales and 11 units misses, since both
    // distance and centre scale. With no dot, a press at the centre is a plain click.
    const Case cases[] = {
        { 1.0f, 9.0f, true, true },
        { 0.5f, 9.0f, true, true },
        { 1.0f, 11.0f, true, false },
        { 1.0f, 0.0f, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.scale << " " << c.distanceInUnits << " " << c.showDot);
        Nuvex::FloatTabButton tab ("Group 2", nullptr);
        NuvexTest::ScaledParent parent (c.scale, tab);
        tab.setSize (142, 45);
        tab.showIndicatorDot = c.showDot;
        PressLog log;
        log.attach (tab);
        const juce::Point<float> centre (142.0f - 20.0f * c.scale, 22.5f);
        NuvexTest::pressAt (tab, centre.translated (0.0f, c.distanceInUnits * c.scale));
        EXPECT_EQ (log.indicatorClicks, c.expectIndicator ? 1 : 0);
        EXPECT_EQ (log.clicks, c.expectIndicator ? 0 : 1);
    }
}

TEST (TabBarWidget, PressClosesAnOpenMenuUnlessInsideIt)
{
    NuvexTest::FakeEditorServices services;
    Nuvex::FloatTabButton outside ("Group 1", &services);
    int clicks = 0;
    outside.onClick = [&clicks]
    { ++clicks; };
    // With no open menu the services are not asked to dismiss anything.
    NuvexTest::pressAt (outside, { 5.0f, 5.0f }); // no menu: nothing to dismiss
    EXPECT_EQ (services.dismissCount, 0);

    juce::Component menu;
    services.openMenu = &menu;
    // A press outside the open menu dismisses it once and still fires onClick.
    NuvexTest::pressAt (outside, { 5.0f, 5.0f });
    EXPECT_EQ (services.dismissCount, 1);
    EXPECT_EQ (clicks, 2) << "the press still counts as a click";

    Nuvex::FloatTabButton inside ("In menu", &services);
    menu.addAndMakeVisible (inside);
    services.openMenu = &menu;
    // A tab inside the open menu component does not dismiss it; the count stays at 1.
    NuvexTest::pressAt (inside, { 5.0f, 5.0f });
    EXPECT_EQ (services.dismissCount, 1);
}

// A selected group tab with an indicator colour is filled with it; its text and dot are dark.
TEST (TabBarWidget, SelectedIndicatorTabProbes)
{
    const juce::Colour groupColour (0xffe0503c);
    Nuvex::GenericTabBar bar (groupNames, nullptr);
    bar.roundTopCornersOnly = true;
    bar.designWidth = 710.0f;
    bar.setSize (710, 45);
    for (int i = 0; i < 5; ++i)
        bar.setTabIndicatorColor (i, groupColour);
    bar.setSelectedIndex (1);
    auto& tab = *bar.tabs[1];
    tab.showIndicatorDot = true;
    tab.indicatorDotFilled = true;

    const auto image = NuvexTest::snapshotOf (tab);
    NuvexTest::writeScreenshot (paintBar (bar), "TabBarWidget_selectedIndicatorTab");
    const int w = tab.getWidth(), h = tab.getHeight();
    // The dot at 20 pixels from the right and the background at x 4 are probed for exact colours.
    EXPECT_EQ (NuvexTest::pixelAt (image, w - 20, h / 2), onIndicator) << "dot";
    EXPECT_EQ (NuvexTest::pixelAt (image, 4, h / 2), groupColour) << "background";

    int darkText = 0, whiteText = 0;
    // Columns 10 to w-30 exclude the dot. Text must give more than 20 pixels in the dark colour
    // and none in white.
    for (int y = 0; y < h; ++y)
        for (int x = 10; x < w - 30; ++x)
        {
            const auto pixel = NuvexTest::pixelAt (image, x, y);
            darkText += pixel == onIndicator ? 1 : 0;
            whiteText += pixel == juce::Colours::white ? 1 : 0;
        }
    EXPECT_GT (darkText, 20);
    EXPECT_EQ (whiteText, 0);

    // A dimmed unselected tab draws its indicator bar in the dimmed colour.
    auto& dimmedTab = *bar.tabs[3];
    dimmedTab.dimmed = true;
    const auto dimmedImage = NuvexTest::snapshotOf (dimmedTab);
    const auto expected = Nuvex::indicatorFillColour (groupColour, true);
    EXPECT_EQ (NuvexTest::pixelAt (dimmedImage, dimmedTab.getWidth() / 2, h - 2), expected);
    EXPECT_LT (expected.getLightness(), groupColour.getLightness());
    EXPECT_LT (expected.getSaturationHSL(), groupColour.getSaturationHSL());
}

TEST (TabBarWidget, ContextMenuOutline)
{
    const juce::Colour groupColour (0xff3cc878);
    Nuvex::GenericTabBar bar (groupNames, nullptr);
    bar.roundTopCornersOnly = true;
    bar.designWidth = 710.0f;
    bar.setSize (710, 45);
    for (int i = 0; i < 5; ++i)
        bar.setTabIndicatorColor (i, groupColour);
    bar.setSelectedIndex (4);
    const auto plain = paintBar (bar);

    // Marking tab 2 draws a group-coloured outline on its top, on its right edge and 2 pixels left
    // of it over the divider.
    bar.contextMenuTabIndex = 2;
    const auto outlined = paintBar (bar);
    NuvexTest::writeScreenshot (outlined, "TabBarWidget_contextMenuOutline");
    const auto tab = bar.tabs[2]->getBounds();
    EXPECT_EQ (NuvexTest::pixelAt (outlined, tab.getCentreX(), tab.getY() + 1), groupColour) << "top edge";
    EXPECT_EQ (NuvexTest::pixelAt (outlined, tab.getX() - 2, tab.getCentreY()), groupColour) << "reaches over the divider";
    EXPECT_EQ (NuvexTest::pixelAt (outlined, tab.getRight() - 1, tab.getCentreY()), groupColour) << "right edge";
    EXPECT_NE (NuvexTest::pixelAt (plain, tab.getCentreX(), tab.getY() + 1), groupColour);

    // Marking the selected tab, no tab or an index past the five tabs leaves the render identical
    // to the plain one.
    for (const int index : { 4, -1, 9 })
    {
        SCOPED_TRACE (index);
        bar.contextMenuTabIndex = index; // the selected tab, none, out of range
        EXPECT_TRUE (sameImages (paintBar (bar), plain));
    }
}

TEST (TabBarWidget, Screenshots)
{
    for (const float s : { 1.0f, 0.5f })
    {
        NuvexTest::ScaledParent parent (s);
        Nuvex::GenericTabBar pages (pageNames, nullptr);
        parent.addAndMakeVisible (pages);
        pages.designWidth = 710.0f;
        pages.xOffset = 45.0f;
        // Bar sizes are scaled from the design sizes and rounded, so at 0.5 the pages bar is 400
        // by 24.
        pages.setSize ((int) (800 * s), (int) std::round (48 * s));
        pages.setSelectedIndex (1);
        EXPECT_TRUE (NuvexTest::writeScreenshot (paintBar (pages), juce::String ("TabBarWidget_pages_scale") + juce::String (s, 1)));

        const juce::Colour colours[] = { juce::Colour (0xffe0503c), juce::Colour (0xff3cc878), juce::Colour (0xff3c8ce0), juce::Colour (0xffd0b030), juce::Colour (0xff06a8f8) };
        Nuvex::GenericTabBar groups (groupNames, nullptr);
        parent.addAndMakeVisible (groups);
        groups.roundTopCornersOnly = true;
        groups.designWidth = 710.0f;
        groups.setSize ((int) std::round (710 * s), (int) std::round (45 * s));
        for (int i = 0; i < 5; ++i)
            groups.setTabIndicatorColor (i, colours[i]);
        groups.setSelectedIndex (0);
        // The first four tabs show dots, only the first filled, and tab 2 is dimmed, so the
        // screenshot covers each tab state.
        for (int i = 0; i < 4; ++i)
        {
            groups.tabs[i]->showIndicatorDot = true;
            groups.tabs[i]->indicatorDotFilled = i == 0;
        }
        groups.tabs[2]->dimmed = true;
        EXPECT_TRUE (NuvexTest::writeScreenshot (paintBar (groups), juce::String ("TabBarWidget_groups_scale") + juce::String (s, 1)));
    }
}
