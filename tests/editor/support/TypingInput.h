#pragma once

#include "editor/support/DisplayFocus.h"
#include "editor/support/MessagePump.h"
#include "editor/support/PeerInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <typeinfo>

namespace NuvexTest
{
/** What holds the keyboard now, for a failure message: the component's class and, for a button,
    its text. */
inline std::string keyboardHolderName()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
        return "nothing";
    std::string name = typeid (*focused).name();
    if (auto* button = dynamic_cast<juce::Button*> (focused))
        name += " \"" + button->getButtonText().toStdString() + "\"";
    return name;
}

/** Types into a field that has just opened for typing, as a user does: waits until the field holds
    the keyboard by itself (it is never handed the keyboard here), then types the text and, when
    valid, the closing key through the field's own window. The window gets the display's keyboard
    when it lacks it, as a window manager gives it to a window that opens or is clicked.

    Nothing is dispatched between the first letter and the closing key: the shared test display
    can move its keyboard focus whenever messages run, and a letter must never go elsewhere.
    False when the field never held the keyboard or went away first; nothing was typed then. */
inline bool typeOnceItHoldsTheKeyboard (juce::TextEditor& fieldToType, const juce::String& text, const juce::KeyPress& closingKey, int timeoutMs = 10000)
{
    juce::Component::SafePointer<juce::TextEditor> field (&fieldToType);
    const auto holdsTheKeyboard = [&]
    { return field != nullptr && field->isShowing() && field->hasKeyboardFocus (false); };

    // What the opening posted runs first, as it does before a user's first key arrives (a text
    // field's own change message would otherwise put its old text back).
    pumpMessages (20);

    const auto started = juce::Time::getMillisecondCounter();
    const auto deadline = started + (juce::uint32) timeoutMs;
    auto nextOffer = started + 300; // the window's own focus events come first
    juce::uint32 nextLook = started, windowHeldSince = 0;
    for (;;)
    {
        if (field == nullptr || ! field->isShowing())
            return false;
        if (holdsTheKeyboard() && windowHasTheKeyboard (*field->getTopLevelComponent()))
        {
            PeerInput input (*field->getTopLevelComponent());
            input.type (text);
            if (closingKey.isValid())
                input.key (closingKey);
            return true;
        }

        const auto now = juce::Time::getMillisecondCounter();
        if (now > deadline)
            return false;
        if (now >= nextLook)
        {
            nextLook = now + 50;
            auto& window = *field->getTopLevelComponent();
            if (! windowHasTheKeyboard (window))
            {
                // Offered now and then only: each offer sends focus events to every window.
                windowHeldSince = 0;
                if (now >= nextOffer)
                {
                    giveWindowTheKeyboard (window);
                    nextOffer = now + 500;
                }
            }
            else if (windowHeldSince == 0)
            {
                windowHeldSince = now;
            }
            else if (now - windowHeldSince >= 150)
            {
                // The window has held the display's keyboard for a while and JUCE has not acted
                // on it: its X11 layer drops a focus event that arrives after another window has
                // already taken the keyboard back, and with several suites' windows on this
                // display that happens. What it does with one: the window's focus goes to its
                // last holder or its first focus stop, as the product decides.
                if (auto* peer = window.getPeer())
                    peer->handleFocusGain();
                windowHeldSince = now + 500;
            }
        }
        // Stops at the first message after which the field holds the keyboard: the next one
        // may be another window's focus change taking it away again.
        pumpMessagesUntil (holdsTheKeyboard, 20);
    }
}
} // namespace NuvexTest
