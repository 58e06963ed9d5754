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
inline bool typeOnceItHoldsTheKeyboard (juce::TextEditor& fieldToType, const juce::String& text, const juce::KeyPress& closingKey, int timeoutMs = 5000)
{
    juce::Component::SafePointer<juce::TextEditor> field (&fieldToType);
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    juce::uint32 nextOffer = 0;
    for (;;)
    {
        // What the opening posted runs first, as it does before a user's first key arrives (a
        // text field's own change message would otherwise put its old text back).
        pumpMessages (20);
        if (field == nullptr || ! field->isShowing())
            return false;

        auto& window = *field->getTopLevelComponent();
        auto* peer = window.getPeer();
        if (field->hasKeyboardFocus (false) && peer != nullptr && peer->isFocused())
        {
            PeerInput input (window);
            input.type (text);
            if (closingKey.isValid())
                input.key (closingKey);
            return true;
        }

        const auto now = juce::Time::getMillisecondCounter();
        if (now > deadline)
            return false;
        // Offered now and then only: each offer sends focus events to every window on the display.
        if (now >= nextOffer && peer != nullptr && ! peer->isFocused())
        {
            giveWindowTheKeyboard (window);
            nextOffer = now + 500;
        }
    }
}
} // namespace NuvexTest
