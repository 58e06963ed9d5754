/*
 * Checks the two routes an alert can take. While a ScopedCapture exists, alerts are recorded
 * instead of shown. Captures nest: the innermost one takes each alert, and the outer one takes
 * alerts again once the inner one is destroyed. With no capture, showWarning asks the owner
 * component's look-and-feel to create an AlertWindow. That window appears on the desktop
 * asynchronously and deletes itself after it leaves its modal state.
 */
#include "ui/Alerts.h"
#include "editor/support/MessagePump.h"
#include "editor/support/Screenshots.h"
#include "ui/NuvexLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Scans the desktop's top-level components and returns the first AlertWindow, or nullptr when none
// is on screen.
juce::AlertWindow* findAlertWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            return alert;
    return nullptr;
}

// Counts the alert windows it is asked to make, as the preset look-and-feel will make its own.
struct CountingLookAndFeel : NuvexLookAndFeel
{
    // Counts the request, then defers to the base class, so the window is still built as the real
    // look-and-feel builds it.
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1, const juce::String& button2, const juce::String& button3, juce::MessageBoxIconType icon, int numButtons, juce::Component* associated) override
    {
        ++windowsMade;
        return NuvexLookAndFeel::createAlertWindow (title, message, button1, button2, button3, icon, numButtons, associated);
    }

    int windowsMade = 0;
};
} // namespace

TEST (Alerts, CaptureCollectsAndNestsAndRestores)
{
    using Nuvex::Alerts::ScopedCapture;
    ScopedCapture outer;
    Nuvex::Alerts::showWarning ("Preset not saved", "The folder is read-only.");
    {
        ScopedCapture inner;
        Nuvex::Alerts::show (juce::MessageBoxIconType::InfoIcon, "Saved", "Done.");
        ASSERT_EQ (inner.getAlerts().size(), 1u);
        EXPECT_EQ (inner.getAlerts()[0].icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_EQ (inner.getAlerts()[0].title, "Saved");
    }
    Nuvex::Alerts::show (juce::MessageBoxIconType::WarningIcon, "Second", "Message two.");

    // The outer capture holds the alerts made before and after the inner scope, in that order, but
    // not the inner one's.
    ASSERT_EQ (outer.getAlerts().size(), 2u) << "the inner capture took its own alert only";
    EXPECT_EQ (outer.getAlerts()[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (outer.getAlerts()[0].title, "Preset not saved");
    EXPECT_EQ (outer.getAlerts()[0].message, "The folder is read-only.");
    EXPECT_EQ (outer.getAlerts()[1].title, "Second");
    // With a capture active, no window may reach the desktop at all.
    EXPECT_EQ (findAlertWindow(), nullptr) << "nothing reached the screen";
}

TEST (Alerts, WithoutSinkTheComponentsLookAndFeelMakesAnAsynchronousWindow)
{
    CountingLookAndFeel lookAndFeel;
    juce::Component owner;
    owner.setLookAndFeel (&lookAndFeel);
    owner.setBounds (100, 100, 300, 200);
    owner.addToDesktop (0);
    owner.setVisible (true);

    Nuvex::Alerts::showWarning ("Preset not loaded", "The file is not a preset.", &owner);
    // SafePointer becomes null when the window deletes itself, which is how the second wait
    // notices the deletion.
    juce::Component::SafePointer<juce::AlertWindow> alert;
    // The window appears only after later messages are handled, so the queue is pumped until it
    // shows or the 2000 timeout passes.
    ASSERT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return (alert = findAlertWindow()) != nullptr; },
                                               2000));
    // Exactly one window came from the owner's look-and-feel, so the alert used that component's
    // look-and-feel.
    EXPECT_EQ (lookAndFeel.windowsMade, 1);
    EXPECT_EQ (alert->getName(), "Preset not loaded");
    NuvexTest::writeScreenshot (NuvexTest::snapshotOf (*alert), "Alerts_warning");

    // Ending the modal state with result 0 dismisses the window as a button would. It then deletes
    // itself on a later message.
    alert->exitModalState (0);
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return alert == nullptr; },
                                               2000))
        << "the window deletes itself";
    owner.setLookAndFeel (nullptr);
}
