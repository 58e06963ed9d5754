#pragma once

#include "editor/support/DisplayFocus.h"
#include "editor/support/MessagePump.h"
#include "editor/support/PeerInput.h"
#include "editor/support/Screenshots.h"
#include "editor/support/TypingInput.h"
#include "panels/MetadataPanel.h"
#include "panels/PresetListContent.h"
#include "panels/SimplePresetTabs.h"
#include "presets/PresetTestSupport.h"
#include "ui/Alerts.h"

#include <gtest/gtest.h>

namespace NuvexTest
{
/** The shown row of a file in the preset list, or -1. */
inline int rowOf (SimplePresetTabs::PresetListContent& list, const juce::File& file)
{
    const auto& shown = list.getShownPresetFiles();
    for (int row = 0; row < shown.size(); ++row)
        if (juce::File (shown[row]) == file)
            return row;
    return -1;
}

/** A temporary home with a preset folder, and helpers that drive the browser's asynchronous
    dialogs and menus the way a user would finish them. */
class PresetBrowserTestBase : public PresetTestSupport::TemporaryHomeTest
{
protected:
    juce::File writePreset (const juce::String& name, const std::string& content, const juce::String& subFolder = {})
    {
        auto folder = subFolder.isEmpty() ? presetFolder() : presetFolder().getChildFile (subFolder);
        const auto file = folder.getChildFile (name + ".nuvexgrid");
        writeFile (file, content);
        return file;
    }

    juce::File writeNamedPreset (const juce::String& name)
    {
        return writePreset (name, ("{\"name\":\"" + name + "\",\"author\":\"Tester\",\"date\":\"01 Mar 2024\",\"category\":\"Warm\",\"description\":\"About " + name + "\"}").toStdString());
    }

    /** Builds the browser over the files written so far, laid out like the PRESETS page. */
    std::unique_ptr<SimplePresetTabs> makeBrowser()
    {
        auto browser = std::make_unique<SimplePresetTabs> (manager, nullptr);
        browser->horizontalMargin = 45.0f;
        browser->setBounds (0, 0, 800, 380);
        return browser;
    }

    /** The top modal component: an open alert window or popup menu. */
    static juce::Component* topModal() { return juce::ModalComponentManager::getInstance()->getModalComponent (0); }

    static juce::AlertWindow* openDialog() { return dynamic_cast<juce::AlertWindow*> (topModal()); }

    /** Closes the top modal component with a result and lets its callback run. */
    static bool finishModal (int result)
    {
        juce::Component::SafePointer<juce::Component> modal (topModal());
        if (modal == nullptr)
            return false;
        modal->exitModalState (result);
        return pumpMessagesUntil ([&]
                                  { return modal == nullptr || ! modal->isCurrentlyModal(); },
                                  3000)
               && (pumpMessages (30), true);
    }

    /** Types the name into the open rename dialog through the dialog's own window and presses
        Return, as a user does, then lets the dialog's callback run; false when no dialog is open,
        its field never held the keyboard or the dialog stayed open. */
    static bool confirmRename (const juce::String& typed) { return answerRenameDialog (typed, juce::KeyPress (juce::KeyPress::returnKey)); }

    /** Types into the open rename dialog through its window and closes it with the key. */
    static bool answerRenameDialog (const juce::String& typed, const juce::KeyPress& closingKey)
    {
        juce::Component::SafePointer<juce::AlertWindow> dialog (openDialog());
        auto* field = dialog != nullptr ? dialog->getTextEditor ("name") : nullptr;
        if (field == nullptr || ! typeOnceItHoldsTheKeyboard (*field, typed, closingKey))
            return false;
        return pumpMessagesUntil ([&]
                                  { return dialog == nullptr || ! dialog->isCurrentlyModal(); },
                                  3000)
               && (pumpMessages (30), true);
    }

    /** Gives the holder the keyboard of its window (with nullptr nothing holds it) and at once
        sends the key through the window, as the windowing system delivers it; false when the
        holder never took the keyboard. The test display's focus events can take the keyboard
        whenever messages are dispatched, so none are between the two. */
    static bool keyWhileHolding (juce::Component& window, juce::Component* holder, const juce::KeyPress& key, bool* consumed = nullptr)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            // Asked only when another window has it: each request makes the display send focus
            // events to every program on it, the other suites' open menus among them.
            if (auto* peer = window.getPeer(); peer != nullptr && ! peer->isFocused())
                giveWindowTheKeyboard (window);
            if (holder != nullptr)
                holder->grabKeyboardFocus();
            else if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
                focused->giveAwayKeyboardFocus();

            const bool held = holder != nullptr ? holder->hasKeyboardFocus (false) : juce::Component::getCurrentlyFocusedComponent() == nullptr;
            if (held)
            {
                const bool used = PeerInput (window).key (key);
                if (consumed != nullptr)
                    *consumed = used;
                pumpMessages (20);
                return true;
            }
            pumpMessages (30);
        }
        return false;
    }

    static void closeAllModals()
    {
        while (auto* modal = topModal())
        {
            modal->exitModalState (0);
            pumpMessages (20);
        }
    }

    void TearDown() override
    {
        closeAllModals();
        TemporaryHomeTest::TearDown();
    }

    PresetManager manager;
};
} // namespace NuvexTest
