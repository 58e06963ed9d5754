#include "editor/GroupContextMenuComponent.h"
#include "editor/support/EditorRig.h"
#include "editor/support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
using Menu = NuvexAudioProcessorEditor::GroupContextMenuComponent;
using NuvexTest::EditorRig;

Menu* openMenu (NuvexAudioProcessorEditor& editor) { return dynamic_cast<Menu*> (editor.getOpenContextMenu()); }

int menusIn (juce::Component& view)
{
    int count = 0;
    for (auto* child : view.getChildren())
        count += dynamic_cast<Menu*> (child) != nullptr ? 1 : 0;
    return count;
}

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
    juce::Component::SafePointer<juce::Component> weak (menu);
    EXPECT_TRUE (rig.processor().colorManager.listeners.contains (menu));

    editor.dismissContextMenu();
    EXPECT_EQ (editor.getOpenContextMenu(), nullptr);
    ASSERT_NE (weak.getComponent(), nullptr); // not deleted inside the call that closed it
    EXPECT_FALSE (rig.processor().colorManager.listeners.contains (menu));
    EXPECT_EQ (menu->getParentComponent(), nullptr);
    for (auto* child : menu->getChildren())
        EXPECT_EQ (&child->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

    EXPECT_TRUE (rig.pumpUntil ([&weak]
                                { return weak.getComponent() == nullptr; },
                                2000));
    editor.dismissContextMenu(); // nothing open: nothing happens
}

TEST (ContextMenuLifecycle, EditorAndProcessorGoneBeforeTheLoopRuns)
{
    auto processor = std::make_unique<NuvexAudioProcessor>();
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
    ASSERT_NE (weak.getComponent(), nullptr);

    // Also one still open when the host closes the editor.
    nuvexEditor->showGroupContextMenuComponent (2, { 100, 100 });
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
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();

    editor.showGroupContextMenuComponent (0, { 300, 300 });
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

    NuvexTest::pressAt (editor, { 700.0f, 100.0f });
    EXPECT_EQ (editor.getOpenContextMenu(), nullptr);

    editor.showGroupContextMenuComponent (1, { 300, 300 });
    NuvexTest::pressAt (rig.gridView(), { 700.0f, 700.0f });
    EXPECT_EQ (editor.getOpenContextMenu(), nullptr);
    rig.pump (20);
}
} // namespace
