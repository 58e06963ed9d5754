#pragma once

#include "editor/support/DisplayFocus.h"
#include "editor/support/EditorRig.h"
#include "editor/support/PeerInput.h"
#include "panels/MetadataPanel.h"
#include "panels/PresetListContent.h"
#include "panels/PresetsContent.h"
#include "panels/support/PresetBrowserRig.h"
#include "ui/TabManager.h"

namespace NuvexTest
{
/** The PRESETS page of a real editor driven through the editor's window: clicks on the browser's
    buttons, fields and rows, keys to whatever holds the keyboard. Shows the PRESETS tab when made.

        NuvexTest::EditorPresetsInput presets (rig);
        presets.click (presets.list().getSaveButton());
        ASSERT_TRUE (presets.typeInto (presets.form().getNameEditor(), "Lead"));

    The test display has no window manager, and a run by hand may share it with other windows:
    its focus events can take the keyboard from a control whenever messages are dispatched. Steps that need
    a control to hold the keyboard therefore dispatch none between giving it the keyboard and
    sending the key, check it right before, and say when it did not.

    Message thread only. */
class EditorPresetsInput
{
public:
    explicit EditorPresetsInput (EditorRig& rigToUse)
        : rig (rigToUse), input (rigToUse.editor())
    {
        rig.showTab (TabManager::presetsTab);

        // The editor lays itself out again once its GL context exists, which takes the keyboard
        // from the page: that happens before the test starts.
        rig.waitForFreshFrame();
        rig.pump (50);

        // The window takes the keyboard, as a window manager would give it on a click.
        rig.editor().grabKeyboardFocus();
        rig.pumpUntil ([this]
                       {
                           auto* peer = rig.editor().getPeer();
                           return peer != nullptr && peer->isFocused(); },
                       2000);
    }

    SimplePresetTabs& browser() { return rig.shelf().presetsContent.getPresetBrowser(); }
    SimplePresetTabs::PresetListContent& list() { return browser().getPresetList(); }
    SimplePresetTabs::MetadataPanel& form() { return browser().getMetadataPanel(); }

    /** A click on the centre of a component inside the editor, then its messages. */
    void click (juce::Component& target, juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        input.click (pointInWindow (target, target.getLocalBounds().getCentre()), buttons);
        rig.pump (30);
    }

    /** A click on a shown row of the preset list, then its messages. A right click opens the
        row's menu, which stays open only while the program counts as the one in front. */
    void clickRow (int row, juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        if (buttons.isPopupMenu())
            countTheProgramInFront (rig.editor());
        auto& box = list().getListBox();
        input.click (pointInWindow (box, box.getRowPosition (row, true).getCentre()), buttons);
        rig.pump (30);
    }

    /** Clicks a row and, while the list holds the keyboard, sends the key; false when it never
        did. */
    bool keyOnRow (int row, int keyCode)
    {
        auto& box = list().getListBox();
        return keyWhileHeld (pointInWindow (box, box.getRowPosition (row, true).getCentre()), box, keyCode);
    }

    /** Clicks the PRESETS page beside the browser's columns, which hands the browser the
        keyboard, and sends the key while it holds it; false when it never did. */
    bool keyFromThePage (int keyCode)
    {
        auto& page = rig.shelf().presetsContent;
        const auto beside = juce::Point<int> (juce::roundToInt (20.0f * (float) page.getWidth() / 800.0f), page.getHeight() / 2);
        return keyWhileHeld (pointInWindow (page, beside), browser(), keyCode);
    }

    /** Clicks into a text field until it holds the keyboard, then selects its text, removes it
        and types the new text with nothing dispatched in between; false when it never held it
        (nothing was typed then). A click takes the keyboard only while the window has the
        display's: when another window took that, the window gets it back before the next click,
        as a window manager gives it on a click. */
    [[nodiscard]] bool typeInto (juce::TextEditor& field, const juce::String& text)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            input.click (pointInWindow (field, field.getLocalBounds().getCentre()));
            if (field.hasKeyboardFocus (false))
            {
                input.key (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a'));
                input.key (juce::KeyPress (juce::KeyPress::backspaceKey));
                input.type (text);
                rig.pump (30);
                return true;
            }
            countTheProgramInFront (rig.editor());
        }
        return false;
    }

    /** A key to the component holding the keyboard, then its messages. */
    void key (int keyCode)
    {
        input.key (juce::KeyPress (keyCode));
        rig.pump (30);
    }

    /** Clicks a control, then presses Tab until the holder has the keyboard; false when it never
        does, or when the keyboard leaves the browser on the way. */
    bool clickThenTabTo (juce::Component& control, juce::Component& holder, int maxPresses = 10)
    {
        input.click (pointInWindow (control, control.getLocalBounds().getCentre()));
        for (int i = 0; i < maxPresses && ! holder.hasKeyboardFocus (false); ++i)
        {
            if (! browser().isParentOf (juce::Component::getCurrentlyFocusedComponent()))
                return false;
            input.key (juce::KeyPress (juce::KeyPress::tabKey));
        }
        return holder.hasKeyboardFocus (false);
    }

    int rowOf (const juce::File& file) { return NuvexTest::rowOf (list(), file); }

    EditorRig& rig;
    PeerInput input;

private:
    /** Clicks the point until the holder itself has the keyboard, then sends the key at once: the
        test display's focus events can take the keyboard whenever messages are dispatched. */
    bool keyWhileHeld (juce::Point<float> clickPoint, juce::Component& holder, int keyCode)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            input.click (clickPoint);
            if (holder.hasKeyboardFocus (false))
            {
                key (keyCode);
                return true;
            }
            // The click took nothing while another window had the display's keyboard.
            countTheProgramInFront (rig.editor());
        }
        return false;
    }

    juce::Point<float> pointInWindow (juce::Component& target, juce::Point<int> point) { return rig.editor().getLocalPoint (&target, point).toFloat(); }
};
} // namespace NuvexTest
