/*
 * Tests the lifecycle of the editor's group context menu on an EditorRig. It checks where
 * showGroupContextMenuComponent places the panel and how that placement scales with the editor,
 * and that opening a second menu replaces the first. A dismissed panel must leave its parent and
 * the colour listeners at once but be deleted later by the message loop, even after the editor and
 * processor are gone. Other tests cover which keys and presses close the menu, and that the group
 * tab marked for an open menu, with its neighbour's divider, returns to its unmarked look however
 * the menu closes. Helpers count menus in a view, compare images pixel by pixel and read a menu's
 * corner from its transform.
 */
#include "editor/GroupContextMenuComponent.h"
#include "editor/support/EditorRig.h"
#include "editor/support/PeerInput.h"
#include "editor/support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
using Menu = NuvexAudioProcessorEditor::GroupContextMenuComponent;
using NuvexTest::EditorRig;

// Null when nothing is open or the open component is not a group menu.
Menu* openMenu (NuvexAudioProcessorEditor& editor) { return dynamic_cast<Menu*> (editor.getOpenContextMenu()); }

int menusIn (juce::Component& view)
{
    int count = 0;
    for (auto* child : view.getChildren())
        count += dynamic_cast<Menu*> (child) != nullptr ? 1 : 0;
    return count;
}

/** The centre of a component in the editor window's coordinates (transforms included). */
juce::Point<float> centreInEditor (NuvexAudioProcessorEditor& editor, juce::Component& component)
{
    return editor.getLocalPoint (&component, component.getLocalBounds().getCentre().toFloat());
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    // Images of different sizes count every pixel of a as differing, so a change of size never
    // reads as a match.
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

// The panel is placed by a translation, not by its bounds, which stay at the origin.
juce::Point<float> cornerOf (const juce::Component& menu)
{
    const auto transform = menu.getTransform();
    return { transform.getTranslationX(), transform.getTranslationY() };
}

TEST (ContextMenuPlacement, OpensBesideThePressAndKeepsItsFractions)
{
    EditorRig rig (EditorLayout::square, { 800, 800 });
    auto& editor = rig.editor();
    ASSERT_FLOAT_EQ (editor.getUiScale(), 1.0f);

    editor.showGroupContextMenuComponent (0, { 10, 10 });
    ASSERT_NE (openMenu (editor), nullptr);
    // The expected corners fit x = press x − 45 kept within 0..800−180, and y = press y kept
    // within 0..800−261. For example, (790, 790) gives (620, 539) and (400, 300) gives (355, 300).
    EXPECT_EQ (cornerOf (*openMenu (editor)), juce::Point<float> (0.0f, 10.0f));
    EXPECT_EQ (openMenu (editor)->getBounds(), juce::Rectangle<int> (0, 0, 180, 261));

    editor.showGroupContextMenuComponent (0, { 790, 790 });
    EXPECT_EQ (cornerOf (*openMenu (editor)), juce::Point<float> (620.0f, 539.0f));

    editor.showGroupContextMenuComponent (2, { 400, 300 });
    EXPECT_EQ (cornerOf (*openMenu (editor)), juce::Point<float> (355.0f, 300.0f));
    rig.screenshot ("ContextMenuPlacement_open800");

    // Half the size: the same fractions, the panel at half its size.
    editor.setSize (400, 400);
    rig.pump (20);
    auto* menu = openMenu (editor);
    ASSERT_NE (menu, nullptr);
    EXPECT_NEAR (cornerOf (*menu).x, 177.5f, 0.01f);
    EXPECT_NEAR (cornerOf (*menu).y, 150.0f, 0.01f);
    EXPECT_EQ (menu->getWidth(), 90);
    EXPECT_EQ (menu->getHeight(), 130);
    EXPECT_FLOAT_EQ (menu->buttonLookAndFeel.scale, 0.5f);
    rig.screenshot ("ContextMenuPlacement_open400");
    // Closed and pumped so the panel's posted delete runs before the rig goes.
    editor.dismissContextMenu();
    rig.pump (20);
}

TEST (ContextMenuLifecycle, OpeningAnotherGroupReplacesThePanel)
{
    EditorRig rig (EditorLayout::square, { 800, 800 });
    auto& editor = rig.editor();
    editor.showGroupContextMenuComponent (0, { 300, 300 });
    editor.showGroupContextMenuComponent (1, { 300, 300 });
    rig.pump (20);
    // The grid view holds one menu only: the first was removed when the second opened.
    EXPECT_EQ (menusIn (rig.gridView()), 1);
    ASSERT_NE (openMenu (editor), nullptr);
    EXPECT_EQ (openMenu (editor)->groupIndex, 1);
    rig.screenshot ("ContextMenuLifecycle_group2ReplacedGroup1");
    editor.dismissContextMenu();
    rig.pump (20);
}

TEST (ContextMenuLifecycle, DismissedPanelLeavesAtOnceAndIsFreedByTheLoop)
{
    EditorRig rig (EditorLayout::square, { 800, 800 });
    auto& editor = rig.editor();
    editor.showGroupContextMenuComponent (3, { 300, 300 });
    auto* menu = openMenu (editor);
    ASSERT_NE (menu, nullptr);
    // Goes null once the panel is deleted, which lets the test watch a deletion that happens
    // later.
    juce::Component::SafePointer<juce::Component> weak (menu);
    EXPECT_TRUE (rig.processor().colorManager.listeners.contains (menu));

    editor.dismissContextMenu();
    EXPECT_EQ (editor.getOpenContextMenu(), nullptr);
    ASSERT_NE (weak.getComponent(), nullptr); // not deleted inside the call that closed it
    // Dismissing unregisters the panel from the colour manager, removes it from its parent and
    // resets its children's look and feel at once.
    EXPECT_FALSE (rig.processor().colorManager.listeners.contains (menu));
    EXPECT_EQ (menu->getParentComponent(), nullptr);
    for (auto* child : menu->getChildren())
        EXPECT_EQ (&child->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

    // The deletion arrives through the message loop within 2000 ms.
    EXPECT_TRUE (rig.pumpUntil ([&weak]
                                { return weak.getComponent() == nullptr; },
                                2000));
    editor.dismissContextMenu(); // nothing open: nothing happens
}

TEST (ContextMenuLifecycle, EditorAndProcessorGoneBeforeTheLoopRuns)
{
    auto processor = std::make_unique<NuvexAudioProcessor>();
    // Built without the rig, so the editor's and processor's lifetimes can be ended by hand.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    auto* nuvexEditor = dynamic_cast<NuvexAudioProcessorEditor*> (editor.get());
    ASSERT_NE (nuvexEditor, nullptr);
    editor->setSize (800, 800);

    nuvexEditor->showGroupContextMenuComponent (0, { 100, 100 });
    juce::Component::SafePointer<juce::Component> weak (nuvexEditor->getOpenContextMenu());
    // Closed from its own button: the delete is posted.
    auto* menu = openMenu (*nuvexEditor);
    NuvexTest::pressAt (menu->copyButton, menu->copyButton.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (nuvexEditor->getOpenContextMenu(), nullptr);
    // Closing from the panel's own button must not delete the panel during that button's click.
    ASSERT_NE (weak.getComponent(), nullptr);

    // Also one still open when the host closes the editor.
    nuvexEditor->showGroupContextMenuComponent (2, { 100, 100 });
    // Editor and processor are destroyed before the loop runs; the first panel's queued delete
    // must still complete afterwards.
    editor.reset();
    processor.reset();
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&weak]
                                               { return weak.getComponent() == nullptr; },
                                               2000));
}

TEST (ContextMenuLifecycle, ReturnClosesShiftReturnDoesNot)
{
    EditorRig rig (EditorLayout::square, { 800, 800 });
    auto& editor = rig.editor();
    // Focus is cleared so the key presses below go to the editor's keyPressed.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();

    editor.showGroupContextMenuComponent (0, { 300, 300 });
    // Shift+Return is not handled and leaves the menu open; plain Return is handled and closes it.
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_NE (editor.getOpenContextMenu(), nullptr);
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (editor.getOpenContextMenu(), nullptr);
    rig.pump (20);
    rig.screenshot ("ContextMenuLifecycle_closedByReturn");
}

TEST (ContextMenuLifecycle, PressOutsideClosesPressOnItsOwnBoxDoesNot)
{
    EditorRig rig (EditorLayout::square, { 800, 800 });
    auto& editor = rig.editor();
    editor.showGroupContextMenuComponent (0, { 300, 300 });
    auto* menu = openMenu (editor);
    ASSERT_NE (menu, nullptr);

    // On the panel's own preset box, in the view's and in the editor's coordinates.
    const auto onBox = menu->presetBox.getBoundsInParent().getCentre().toFloat() + cornerOf (*menu);
    NuvexTest::pressAt (rig.gridView(), onBox);
    EXPECT_NE (editor.getOpenContextMenu(), nullptr);
    NuvexTest::pressAt (editor, onBox);
    EXPECT_NE (editor.getOpenContextMenu(), nullptr);

    // A press well away from the panel closes it.
    NuvexTest::pressAt (editor, { 700.0f, 100.0f });
    EXPECT_EQ (editor.getOpenContextMenu(), nullptr);

    editor.showGroupContextMenuComponent (1, { 300, 300 });
    NuvexTest::pressAt (rig.gridView(), { 700.0f, 700.0f });
    EXPECT_EQ (editor.getOpenContextMenu(), nullptr);
    rig.pump (20);
}
TEST (ContextMenuLifecycle, ClosingTheMenuUnmarksItsGroupTabAndRestoresTheDividers)
{
    EditorRig rig; // tall: the GRID page and its group tabs are shown, Morph selected
    auto& editor = rig.editor();
    auto& gridPage = rig.shelf().gridContent;
    auto& tabs = *gridPage.tabBar;
    NuvexTest::PeerInput input (editor);
    rig.pump (50);
    // Baseline of the tabs with no menu open.
    const auto unmarked = NuvexTest::snapshotOf (tabs);

    struct Case
    {
        const char* name;
        std::function<void()> close;
    };
    const Case cases[] {
        { "Return", [&input]
          { input.key (juce::KeyPress (juce::KeyPress::returnKey)); } },
        { "press beside the page's panel", [&]
          { input.click (editor.getLocalPoint (&gridPage, juce::Point<float> (10.0f, 100.0f))); } },
        { "the menu's Copy", [&]
          { input.click (centreInEditor (editor, openMenu (editor)->copyButton)); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Right-clicking the third tab opens the menu for group index 2 and marks that tab.
        input.click (centreInEditor (editor, *tabs.tabs[2]), NuvexTest::rightButton());
        ASSERT_NE (openMenu (editor), nullptr);
        ASSERT_EQ (openMenu (editor)->groupIndex, 2);
        EXPECT_EQ (tabs.contextMenuTabIndex, 2);
        EXPECT_FALSE (tabs.tabs[1]->showRightDivider) << "the outline reaches over the divider on its left";
        rig.pump (20);
        const auto marked = NuvexTest::snapshotOf (tabs);
        NuvexTest::writeScreenshot (marked, "ContextMenuLifecycle_group3TabMarked");
        // More than 100 differing pixels show that the mark is visible.
        EXPECT_GT (differingPixels (marked, unmarked), 100);

        c.close();
        EXPECT_EQ (editor.getOpenContextMenu(), nullptr);
        // -1 means no tab is marked.
        EXPECT_EQ (tabs.contextMenuTabIndex, -1);
        for (int i = 0; i < tabs.tabs.size(); ++i)
            EXPECT_EQ (tabs.tabs[i]->showRightDivider, i < tabs.tabs.size() - 1) << "tab " << i;
        rig.pump (20);
        const auto after = NuvexTest::snapshotOf (tabs);
        // The tabs must look pixel for pixel as they did before the menu opened.
        EXPECT_EQ (differingPixels (after, unmarked), 0);
    }
    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (tabs), "ContextMenuLifecycle_group3TabUnmarked");
}
} // namespace
