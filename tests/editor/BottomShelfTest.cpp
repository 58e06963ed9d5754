/*
 * Tests BottomShelfComponent, which holds four content pages as children and shows at most one of
 * them at a time. showContent maps a tab id to a page: 2 to global, 3 to modulation, 4 to presets,
 * and every other id to the grid page. It sizes that page to the shelf and hides the others. A
 * press on the shelf asks the editor services to dismiss an open menu, and it drops keyboard focus
 * unless it lands on a GLOBAL control. Showing the current page again must leave focus where it
 * is, and a page shown again must catch up with changes it missed while hidden.
 */
#include "editor/BottomShelfComponent.h"
#include "editor/support/FakeEditorServices.h"
#include "editor/support/FocusWindow.h"
#include "editor/support/Screenshots.h"
#include "editor/support/SyntheticMouse.h"
#include "panels/BottomShelfContent.h"

#include "processor/NuvexAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Keeps child order, so a comparison with a one-element vector also proves that no second page is
// visible.
std::vector<const juce::Component*> visiblePages (const Nuvex::BottomShelfComponent& shelf)
{
    std::vector<const juce::Component*> pages;
    for (auto* child : shelf.getChildren())
        if (child->isVisible())
            pages.push_back (child);
    return pages;
}
} // namespace

TEST (BottomShelf, PagesAreBuiltInOrderAndHidden)
{
    NuvexAudioProcessor processor;
    // Built with no editor services; the pages must still be made.
    Nuvex::BottomShelfComponent shelf (nullptr, processor);
    // Children are fixed in the order presets, global, grid, modulation, which differs from the
    // tab-id order.
    ASSERT_EQ (shelf.getNumChildComponents(), 4);
    EXPECT_EQ (shelf.getChildComponent (0), &shelf.presetsContent);
    EXPECT_EQ (shelf.getChildComponent (1), &shelf.globalContent);
    EXPECT_EQ (shelf.getChildComponent (2), &shelf.gridContent);
    EXPECT_EQ (shelf.getChildComponent (3), &shelf.modulationContent);
    EXPECT_TRUE (visiblePages (shelf).empty());
}

TEST (BottomShelf, ShowContentShowsExactlyOnePage)
{
    NuvexAudioProcessor processor;
    Nuvex::BottomShelfComponent shelf (nullptr, processor);
    // A size is needed so the bounds check below compares against a non-empty rectangle.
    shelf.setSize (710, 300);
    // Ids 0, 7 and -1 lie outside 2..4 and, like 1, land on the grid page.
    const std::pair<int, const juce::Component*> cases[] = {
        { 0, &shelf.gridContent },
        { 1, &shelf.gridContent },
        { 2, &shelf.globalContent },
        { 3, &shelf.modulationContent },
        { 4, &shelf.presetsContent },
        { 7, &shelf.gridContent },
        { -1, &shelf.gridContent },
    };
    for (const auto& [tabId, page] : cases)
    {
        SCOPED_TRACE (tabId);
        shelf.showContent (tabId);
        EXPECT_EQ (visiblePages (shelf), std::vector<const juce::Component*> { page });
        // The shown page fills the whole shelf.
        EXPECT_EQ (page->getBounds(), shelf.getLocalBounds());
    }
}

TEST (BottomShelf, PressClosesAnOpenMenu)
{
    NuvexTest::FakeEditorServices services;
    NuvexAudioProcessor processor;
    Nuvex::BottomShelfComponent shelf (&services, processor);
    shelf.setSize (710, 300);
    shelf.showContent (1);
    // With no menu open in the services, a press must not call dismiss.
    NuvexTest::pressAt (shelf, { 10.0f, 100.0f });
    EXPECT_EQ (services.dismissCount, 0);

    juce::Component menu;
    // Setting openMenu makes the fake services report a menu as open.
    services.openMenu = &menu;
    NuvexTest::pressAt (shelf, { 10.0f, 100.0f });
    NuvexTest::pressAt (shelf, { 10.0f, 100.0f });
    // Two presses but only one dismissal is expected: a press must not dismiss again once the menu
    // is gone.
    EXPECT_EQ (services.dismissCount, 1);
}

// A press on the empty shelf leaves the value being typed; one over a GLOBAL slider keeps it.
TEST (BottomShelf, PressDropsFocusUnlessOverAGlobalControl)
{
    NuvexAudioProcessor processor;
    Nuvex::BottomShelfComponent shelf (nullptr, processor);
    shelf.setSize (800, 300);
    // The page's Input Gain slider lies at (238.75, 48) units, 150 x 30, through a translation.
    NuvexTest::FocusWindow window (shelf, shelf, { 500, 200, 120, 24 });

    struct Case
    {
        const char* name;
        int tabId;
        juce::Point<float> press;
        bool keepsFocus;
    };
    // The third case presses where the slider would sit without its translation, so the hit test
    // must use the translated bounds. The fourth presses the slider's spot while the grid page
    // shows, where it must not count.
    const Case cases[] = {
        { "over the GLOBAL slider", 2, { 300.0f, 60.0f }, true },
        { "empty GLOBAL page", 2, { 50.0f, 250.0f }, false },
        { "where the slider's untranslated bounds lie", 2, { 20.0f, 10.0f }, false },
        { "slider's place while another page shows", 1, { 300.0f, 60.0f }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        shelf.showContent (c.tabId);
        // Focus is taken again before each press, because the previous case may have dropped it.
        ASSERT_TRUE (window.focusTextEditor());
        NuvexTest::pressAt (shelf, c.press);
        EXPECT_EQ (window.textEditor.hasKeyboardFocus (false), c.keepsFocus);
    }
}

// Every layout of the editor shows the current page again: a field being typed in keeps the keyboard.
TEST (BottomShelf, ShowingTheShownPageAgainKeepsTheKeyboardInIt)
{
    NuvexAudioProcessor processor;
    Nuvex::BottomShelfComponent shelf (nullptr, processor);
    shelf.setSize (800, 300);
    // The window's text editor sits inside presetsContent, so it is hidden along with that page.
    NuvexTest::FocusWindow window (shelf, shelf.presetsContent, { 500, 200, 120, 24 });
    shelf.showContent (4);
    ASSERT_TRUE (window.focusTextEditor());

    // Showing page 4 while it is already shown must not move focus.
    shelf.showContent (4);
    EXPECT_TRUE (window.textEditor.hasKeyboardFocus (false));
    // Switching to GLOBAL hides the presets page, so its text editor loses the keyboard.
    shelf.showContent (2);
    EXPECT_FALSE (window.textEditor.hasKeyboardFocus (false));
}

TEST (BottomShelf, Screenshot)
{
    NuvexAudioProcessor processor;
    Nuvex::BottomShelfComponent shelf (nullptr, processor);
    shelf.setSize (800, 300);
    shelf.showContent (1);
    // Index 2 selects the third group, matching the "group3" screenshot name.
    shelf.gridContent.selectTab (2);
    // The image starts transparent and is filled with a solid backdrop before the shelf paints
    // over it.
    juce::Image image (juce::Image::ARGB, 800, 300, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff101216));
        shelf.paintEntireComponent (g, true);
    }
    EXPECT_TRUE (NuvexTest::writeScreenshot (image, "BottomShelf_gridPageGroup3"));
    // The GRID page's group tabs sit 45 units in.
    EXPECT_EQ (shelf.gridContent.tabBar->getBounds(), juce::Rectangle<int> (45, 0, 710, 45));
}

// A page shown again catches up with looks and sizes that changed while it was hidden.
TEST (BottomShelf, ShownPageIsBroughtUpToDate)
{
    struct LookWatcher : juce::Component
    {
        int lookChanges = 0;
        void lookAndFeelChanged() override { ++lookChanges; }
    };
    NuvexAudioProcessor processor;
    Nuvex::BottomShelfComponent shelf (nullptr, processor);
    LookWatcher watcher;
    // The watcher is a child of the hidden presets page, so it only sees what that page is sent.
    shelf.presetsContent.addAndMakeVisible (watcher);
    shelf.setSize (710, 300);

    // Showing a different page leaves the presets page's children alone.
    shelf.showContent (1);
    EXPECT_EQ (watcher.lookChanges, 0);
    // Showing presets sends exactly one look-and-feel change down to its child and resizes the
    // page to fill the shelf.
    shelf.showContent (4);
    EXPECT_EQ (watcher.lookChanges, 1);
    EXPECT_EQ (shelf.presetsContent.getBounds(), shelf.getLocalBounds());
    // Detached explicitly, because the watcher is declared after the shelf and is destroyed before
    // it.
    shelf.presetsContent.removeChildComponent (&watcher);
}
