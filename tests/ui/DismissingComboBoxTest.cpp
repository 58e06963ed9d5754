/*
 * Tests a combo box that, when pressed outside the open group context menu, first asks the editor
 * services to dismiss that menu and then opens its own list, along with a text box that passes
 * presses to a linked slider. The fixture puts a window on the desktop holding a menu component
 * with one box inside it and a second box outside it. Both boxes report to fake services whose
 * open menu is that component. Boxes are pressed by calling mouseDown directly, and tests pump
 * messages until the list shows up as a second showing desktop component.
 */
#include "editor/support/FakeEditorServices.h"
#include "editor/support/MessagePump.h"
#include "editor/support/Screenshots.h"
#include "ui/ContextMenuDismissingComboBox.h"
#include "ui/DoubleClickableTextEditor.h"
#include "ui/NuvexLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// A window with a stand-in group context menu (holding one box) and a box outside it.
struct ComboFixture : ::testing::Test
{
    ComboFixture()
    {
        // The look and feel is set on the window and cleared in the destructor while the
        // lookAndFeel member still exists.
        window.setLookAndFeel (&lookAndFeel);
        window.setBounds (100, 100, 400, 300);
        window.addAndMakeVisible (menu);
        menu.setBounds (200, 20, 180, 200);
        menu.addAndMakeVisible (boxInMenu);
        boxInMenu.setBounds (10, 10, 150, 30);
        window.addAndMakeVisible (boxOutside);
        boxOutside.setBounds (20, 20, 150, 30);
        // Both boxes get the same two items with item 1 selected silently, and both point at the
        // fake services so that a press can ask them about the open menu and dismiss it.
        for (auto* box : { &boxInMenu, &boxOutside })
        {
            box->addItem ("Low-Pass", 1);
            box->addItem ("High-Pass", 2);
            box->setSelectedId (1, juce::dontSendNotification);
            box->editor = &services;
        }
        window.addToDesktop (0);
        window.setVisible (true);
        // Set last: from here the services report the menu component as open, so boxInMenu counts
        // as inside it and boxOutside does not.
        services.openMenu = &menu;
    }

    ~ComboFixture() override
    {
        // Closes any list a test left open and pumps messages so its asynchronous teardown runs
        // before the boxes and window are destroyed.
        juce::PopupMenu::dismissAllActiveMenus();
        NuvexTest::pumpMessages (20);
        window.setLookAndFeel (nullptr);
    }

    static void press (juce::Component& target)
    {
        const auto centre = target.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        // A left-button press at the target's centre, with the target as both event and
        // originating component, delivered straight to mouseDown and skipping the desktop's hit
        // testing.
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), centre, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, centre, now, 1, false);
        target.mouseDown (event);
    }

    // The open list's window: a menu on the desktop other than the test window.
    static juce::Component* openListWindow (juce::Component& except)
    {
        // Returns the first showing desktop component other than the test window; in these tests
        // the only such component is the box's popup list.
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* component = desktop.getComponent (i); component != &except && component->isShowing())
                return component;
        return nullptr;
    }

    NuvexLookAndFeel lookAndFeel;
    NuvexTest::FakeEditorServices services;
    juce::Component window, menu;
    Nuvex::ContextMenuDismissingComboBox boxInMenu, boxOutside;
};
} // namespace

using DismissingComboBox = ComboFixture;

TEST_F (DismissingComboBox, PressInsideTheMenuKeepsIt)
{
    press (boxInMenu);
    // A box inside the open menu must not count as a click elsewhere, so dismissCount stays at
    // zero.
    EXPECT_EQ (services.dismissCount, 0);
    EXPECT_EQ (services.getOpenContextMenu(), &menu);
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return openListWindow (window) != nullptr; },
                                               2000))
        << "its list opens";
}

TEST_F (DismissingComboBox, PressElsewhereClosesTheMenuThenOpensTheList)
{
    press (boxOutside);
    EXPECT_EQ (services.dismissCount, 1);
    EXPECT_EQ (services.getOpenContextMenu(), nullptr);
    EXPECT_TRUE (boxOutside.isPopupActive());
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return openListWindow (window) != nullptr; },
                                               2000));
}

TEST_F (DismissingComboBox, NoEditorNeverClosesTheMenu)
{
    boxOutside.editor = nullptr;
    press (boxOutside);
    EXPECT_EQ (services.dismissCount, 0);
    EXPECT_EQ (services.getOpenContextMenu(), &menu);
    EXPECT_TRUE (boxOutside.isPopupActive()) << "still a combo box";
}

TEST_F (DismissingComboBox, ListOpensTenUnitsRightAndAtLeastAsWideAsTheBox)
{
    struct Case
    {
        float scale;
        juce::Rectangle<int> box, expected;
    };
    // Each expected rectangle moves the box right by 10 × scale and up by 3 × scale, keeping its
    // size. At scale 2 that gives (140, 114); at 0.45 the shifts of 4.5 and 1.35 come out as 4 and
    // 1, giving (54, 49).
    const Case cases[] = {
        { 1.0f, { 120, 120, 150, 30 }, { 130, 117, 150, 30 } },
        { 2.0f, { 120, 120, 300, 60 }, { 140, 114, 300, 60 } },
        { 0.45f, { 50, 50, 70, 14 }, { 54, 49, 70, 14 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Nuvex::ContextMenuDismissingComboBox::popupTargetArea (c.scale, c.box), c.expected) << "scale " << c.scale;

    // With no open menu the press goes straight to the list, so only the list's placement on
    // screen is being checked.
    services.openMenu = nullptr;
    press (boxOutside);
    // A SafePointer, so the checks below read null instead of a dangling pointer if the list
    // window is deleted.
    juce::Component::SafePointer<juce::Component> list;
    ASSERT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return (list = openListWindow (window)) != nullptr; },
                                               2000));
    const auto boxOnScreen = boxOutside.getScreenBounds();
    // The on-screen list expects the unscaled ten-unit offset from the box's left edge.
    EXPECT_EQ (list->getScreenX(), boxOnScreen.getX() + 10);
    EXPECT_GE (list->getWidth(), boxOnScreen.getWidth());
    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*list), "DismissingComboBox_list");
}

TEST_F (DismissingComboBox, ChosenItemIsSelectedAndDismissalChangesNothing)
{
    press (boxOutside);
    ASSERT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return openListWindow (window) != nullptr; },
                                               2000));
    // Dismissing every active menu hands the box's callback a result of 0, which must clear the
    // pressed state and keep selection 1.
    juce::PopupMenu::dismissAllActiveMenus();
    NuvexTest::pumpMessagesUntil ([&]
                                  { return ! boxOutside.isPopupActive(); },
                                  2000);
    EXPECT_FALSE (boxOutside.isPopupActive()) << "result 0 clears the pressed state";
    EXPECT_EQ (boxOutside.getSelectedId(), 1);
}

TEST_F (DismissingComboBox, EmptyBoxIsNotLeftPressed)
{
    // A box with no items has no list to open, yet the press must not leave it marked as
    // popup-active. The second press checks that the state resets again.
    Nuvex::ContextMenuDismissingComboBox empty;
    window.addAndMakeVisible (empty);
    empty.setBounds (20, 100, 150, 30);
    press (empty);
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return ! empty.isPopupActive(); },
                                               2000));
    EXPECT_EQ (openListWindow (window), nullptr);

    press (empty);
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return ! empty.isPopupActive(); },
                                               2000))
        << "and again";
}

TEST (ValueBox, ReadOnlyBoxPassesTheClickToTheSliderBeneath)
{
    juce::Component parent;
    parent.setSize (300, 100);
    parent.setVisible (true);
    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    Nuvex::DoubleClickableTextEditor box;
    parent.addAndMakeVisible (slider);
    parent.addAndMakeVisible (box);
    slider.setBounds (10, 10, 200, 30);
    box.setBounds (slider.getBounds());
    box.linkedComponent = &slider;

    EXPECT_TRUE (box.isReadOnly());
    EXPECT_FALSE (box.isCaretVisible());
    // Read-only: hit testing skips the box, so the slider under it receives the press.
    EXPECT_EQ (parent.getComponentAt (50, 20), &slider) << "read-only: the slider takes the press";

    box.setReadOnly (false);
    EXPECT_EQ (parent.getComponentAt (50, 20), &box) << "editable: the box takes it";

    box.setEnabled (false);
    EXPECT_EQ (parent.getComponentAt (50, 20), &slider) << "disabled: the slider again";
    box.setEnabled (true);
    parent.setEnabled (false);
    // hitTest is asked directly because getComponentAt on a disabled parent would not reach the
    // box at all.
    EXPECT_FALSE (box.hitTest (5, 5)) << "a disabled parent counts too";
    parent.setEnabled (true);

    // stopEditing has to undo the editing state: back to read-only, no caret, no wish for keyboard
    // focus, so clicks fall through again.
    box.setCaretVisible (true);
    box.stopEditing();
    EXPECT_TRUE (box.isReadOnly());
    EXPECT_FALSE (box.isCaretVisible());
    EXPECT_FALSE (box.getWantsKeyboardFocus());
    EXPECT_EQ (parent.getComponentAt (50, 20), &slider);
}

namespace
{
// Records which mouse handlers reached it.
struct RecordingComponent : juce::Component
{
    void mouseDown (const juce::MouseEvent& event) override { record ("down", event); }
    void mouseDrag (const juce::MouseEvent& event) override { record ("drag", event); }
    void mouseUp (const juce::MouseEvent& event) override { record ("up", event); }

    // Keeps the handler names in arrival order and the last position, expressed in this
    // component's own coordinates.
    void record (const char* what, const juce::MouseEvent& event)
    {
        events.add (what);
        lastPosition = event.getPosition();
    }

    juce::StringArray events;
    juce::Point<int> lastPosition;
};
} // namespace

TEST (ValueBox, GestureOutlivingTheEditModeGoesToTheLinkedComponent)
{
    juce::Component parent;
    RecordingComponent slider;
    Nuvex::DoubleClickableTextEditor box;
    parent.setSize (300, 100);
    parent.addAndMakeVisible (slider);
    parent.addAndMakeVisible (box);
    slider.setBounds (10, 10, 200, 30);
    box.setBounds (20, 10, 100, 30);
    box.linkedComponent = &slider;

    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at (5.0f, 6.0f);
    // (5, 6) in the box lies at (25, 16) in the parent, because the box is at x 20. That is (15,
    // 6) in the slider, which sits at (10, 10).
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &box, &box, now, at, now, 1, false);
    box.mouseDown (event);
    box.mouseDrag (event);
    box.mouseUp (event);
    EXPECT_EQ (slider.events, juce::StringArray ({ "down", "drag", "up" }));
    EXPECT_EQ (slider.lastPosition, juce::Point<int> (15, 6)) << "in the slider's coordinates";

    slider.events.clear();
    // Once the box is editable it keeps its presses, so nothing must reach the linked slider.
    box.setReadOnly (false);
    box.mouseDown (event);
    box.mouseUp (event);
    EXPECT_TRUE (slider.events.isEmpty()) << "an editable box handles its own presses";
}
