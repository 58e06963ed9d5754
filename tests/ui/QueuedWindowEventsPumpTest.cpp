#include "ui/QueuedWindowEventsPump.h"
#include "editor/support/DisplayFocus.h"
#include "editor/support/DisplayInput.h"
#include "editor/support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A window with a button and a field, as a page holds them.
struct InputWindow : juce::Component
{
    InputWindow()
    {
        button.onClick = [this]
        { ++clicks; };
        addAndMakeVisible (button);
        // A blinking caret repaints, and the repaint's completion event would wake JUCE's loop.
        field.setCaretVisible (false);
        addAndMakeVisible (field);
        setBounds (60, 60, 240, 120);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }

    void resized() override
    {
        button.setBounds (10, 10, 220, 40);
        field.setBounds (10, 70, 220, 40);
    }

    juce::TextButton button { "Go" };
    juce::TextEditor field;
    int clicks = 0;
};

struct Case
{
    const char* what;
    int eventsAtLeast; // what the server sends for it
    std::function<bool (InputWindow&)> send;
    std::function<bool (InputWindow&)> handled;
};
} // namespace

// Another thread's round trip on JUCE's X connection (the GL render thread's, each frame) reads
// the events waiting on its socket into Xlib's queue; JUCE's loop, woken only by the socket, then
// leaves them there until some later event arrives. The pump hands them on within a tick.
TEST (QueuedWindowEventsPump, HandsOnTheClicksAndKeysLeftInXlibsQueue)
{
    const Case cases[] = {
        { "a click on a button", 3, [] (InputWindow& w)
          { return NuvexTest::clickThroughTheDisplay (w, w.button.getBounds().getCentre()); },
          [] (InputWindow& w)
          { return w.clicks == 1; } },
        { "a letter typed into a field", 2, [] (InputWindow&)
          { return NuvexTest::typeThroughTheDisplay ('q'); },
          [] (InputWindow& w)
          { return w.field.getText() == "q"; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        InputWindow window;
        ASSERT_TRUE (NuvexTest::pumpMessagesUntil ([&window]
                                                   { return window.isShowing(); },
                                                   2000));
        NuvexTest::giveWindowTheKeyboard (window);
        window.field.grabKeyboardFocus();
        ASSERT_TRUE (NuvexTest::pumpMessagesUntil ([&window]
                                                   { return window.field.hasKeyboardFocus (true) && NuvexTest::windowHasTheKeyboard (window); },
                                                   2000));
        NuvexTest::pumpMessages (100); // the focus and exposure events, handled

        if (! c.send (window))
            GTEST_SKIP() << "the display has no XTest extension";
        ASSERT_GE (NuvexTest::leaveEventsInJucesQueue (c.eventsAtLeast, 2000), c.eventsAtLeast);

        // The fault, as JUCE alone leaves it: nothing new on the socket, so nothing handled.
        NuvexTest::pumpMessages (300);
        ASSERT_FALSE (c.handled (window)) << "JUCE read its queue by itself: this case shows nothing";

        Nuvex::QueuedWindowEventsPump pump;
        EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                                   { return c.handled (window); },
                                                   1000));
        EXPECT_FALSE (Nuvex::QueuedWindowEventsPump::dispatchQueuedEvents()) << "the queue was left with events in it";
    }
}
