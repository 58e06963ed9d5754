// Every field the editor opens for typing takes the letters typed through the window: each is
// opened as a user opens it, typed into through its window and closed with Return (the preset
// form with its save button), and the value it stores is read back.

#include "editor/GroupContextMenuPanel.h"
#include "editor/support/DisplayFocus.h"
#include "editor/support/EditorRig.h"
#include "editor/support/PeerInput.h"
#include "editor/support/TypingInput.h"
#include "modulation/WaveModulator.h"
#include "panels/support/GroupPageRig.h"
#include "panels/support/PresetBrowserRig.h"
#include "presets/PresetInputLimits.h"
#include "ui/TabManager.h"

namespace
{
using NuvexTest::EditorRig;
using NuvexTest::parameterValue;

// The rig and input are made inside the test body after the two presets are written, and reset at
// its end, input first, because PeerInput is built on the rig's editor.
class TypingFieldsTest : public NuvexTest::PresetBrowserTestBase
{
protected:
    /** A point of a component inside the editor's window. */
    juce::Point<float> inWindow (juce::Component& component, juce::Point<int> point) { return rig->editor().getLocalPoint (&component, point).toFloat(); }
    // PeerInput clicks at points in editor coordinates, so a component's own centre is mapped
    // through the editor before each click.
    juce::Point<float> centreInWindow (juce::Component& component) { return inWindow (component, component.getLocalBounds().getCentre()); }

    SimplePresetTabs& browser() { return rig->shelf().presetsContent.getPresetBrowser(); }

    juce::String presetName (const juce::String& fileName)
    {
        // The preset is found by its file name. Its stored name is read from that file's JSON, so
        // a rename that writes the file under one name but stores another shows up as a mismatch.
        const auto file = presetFolder().getChildFile (fileName + ".nuvexgrid");
        // A missing file reads as "(no file)", which tells a file that was never written apart
        // from a name that is wrong. A file without a name property reads as an empty string.
        if (! file.existsAsFile())
            return "(no file)";
        return PresetInputLimits::parseJson (file.loadFileAsString()).getProperty ("name", {}).toString();
    }

    /** Right-clicks a slider through the window; its value box, once open. */
    juce::TextEditor* openValueBox (Nuvex::ModulatedSlider& slider)
    {
        // The right button is what opens a slider's value box. getPopupEditor returns null when
        // nothing opened, and the loop reports that as "the field did not open".
        input->click (centreInWindow (slider), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        return slider.getPopupEditor();
    }

    std::unique_ptr<EditorRig> rig;
    std::unique_ptr<NuvexTest::PeerInput> input;
};

TEST_F (TypingFieldsTest, EveryFieldOpenedForTypingTakesTheLettersTypedThroughTheWindow)
{
    // Captures alerts raised anywhere in the test, so the final check fails if typing or saving
    // any field raised one.
    Nuvex::Alerts::ScopedCapture alerts;
    writeNamedPreset ("Alpha");
    writeNamedPreset ("Beta");
    rig = std::make_unique<EditorRig>();
    input = std::make_unique<NuvexTest::PeerInput> (rig->editor());
    auto& processor = rig->processor();
    // A wave modulator gives the MOD page a Rate row and a name in the modulator list to type
    // into. A negative index means it was not added.
    const auto lfo = processor.modulationMatrix.addModulator (Modulation::ModulatorType::wave);
    ASSERT_GE (lfo, 0);
    // Waits for a GL frame of the new editor before any click is sent through its window.
    rig->waitForFreshFrame();

    auto& shelf = rig->shelf();
    // Rows are found by the preset's file, not its shown name, because the rename and update cases
    // change names.
    const auto rowOfPreset = [this] (const juce::String& name)
    {
        auto& list = browser().getPresetList();
        return NuvexTest::rowOf (list, presetFolder().getChildFile (name + ".nuvexgrid"));
    };
    const auto clickPresetRow = [this, rowOfPreset] (const juce::String& name)
    {
        auto& box = browser().getPresetList().getListBox();
        input->click (inWindow (box, box.getRowPosition (rowOfPreset (name), true).getCentre()));
        // The 30 ms pump lets the click select the row and move the keyboard to the list before
        // the next gesture.
        rig->pump (30);
    };

    // This is a std::function because Case::save is compared with null to decide whether Return
    // ends the typing. It waits up to 3 s for the form to leave edit mode after the save click.
    const std::function<void()> saveTheForm = [&]
    {
        input->click (centreInWindow (browser().getMetadataPanel().getSaveButton()));
        rig->pumpUntil ([&]
                        { return ! browser().getMetadataPanel().isInEditMode(); },
                        3000);
    };

    struct Case
    {
        const char* field;
        int tab;
        // open performs the whole gesture on each attempt and returns null when no field appeared.
        std::function<juce::TextEditor*()> open; // the user's gesture; the field it opened
        juce::String typed;
        std::function<void()> save; // after typing; null: the Return typed saves
        // stored formats the value to the same precision as expected. For example, a falloff of
        // "0.4" reads back with two decimals as "0.40", and a frequency of "2500" is rounded so
        // that a near value still matches.
        std::function<juce::String()> stored;
        juce::String expected;
    };
    const Case cases[] {
        { "GRID page: a group's frequency knob", TabManager::gridTab, [&]
          {
              // The first group's tab is selected before clicking, because groupPanels[0] is the
              // panel whose knob is clicked.
              shelf.gridContent.selectTab (0);
              rig->pump (30);
              return openValueBox (shelf.gridContent.groupPanels[0]->freq); },
          "2500",
          nullptr,
          [&]
          { return juce::String (juce::roundToInt (parameterValue (processor, "group1_filter_freq"))); },
          "2500" },
        { "GRID page: a group's falloff on the Morph page", TabManager::gridTab, [&]
          {
              shelf.gridContent.selectTab (Nuvex::GridContent::morphTab);
              rig->pump (30);
              // Falloff slider index 1 belongs to group 2, which is why the stored value is read
              // from group2_radius.
              return openValueBox (shelf.gridContent.falloffSliders[1]); },
          "0.4",
          nullptr,
          [&]
          { return juce::String (parameterValue (processor, "group2_radius"), 2); },
          "0.40" },
        { "GRID page: a group's colour in its tab's menu", TabManager::gridTab, [&]
          {
              input->click (centreInWindow (*shelf.gridContent.tabBar->tabs[1]), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
              // The right-click on tab 1 opens the group's context menu; null when it did not
              // open, or when it is not a GroupContextMenuPanel.
              auto* menu = dynamic_cast<Nuvex::GroupContextMenuPanel*> (rig->editor().getOpenContextMenu());
              return menu != nullptr ? openValueBox (menu->hueSlider) : nullptr; },
          "120",
          nullptr,
          [&]
          { return juce::String (juce::roundToInt (parameterValue (processor, "group2Hue"))); },
          "120" },
        { "GLOBAL page: input gain", TabManager::globalTab, [&]
          { return openValueBox (shelf.globalContent.inputGainSlider); },
          "-6.5",
          nullptr,
          [&]
          { return juce::String (parameterValue (processor, "inputGain"), 1); },
          "-6.5" },
        { "GLOBAL page: master mix", TabManager::globalTab, [&]
          { return openValueBox (shelf.globalContent.masterMixSlider); },
          "0.25",
          nullptr,
          [&]
          { return juce::String (parameterValue (processor, "masterMix"), 2); },
          "0.25" },
        { "MOD page: a modulator's rate", TabManager::modTab, [&]
          {
              auto& page = shelf.modulationContent;
              page.modulatorList.selectModulator (lfo);
              rig->pump (30);
              const auto row = page.parameterList.findRow ("Rate (Hz)");
              // The Rate row is looked up by its label. A missing row, or a control that is not a
              // ModulatedSlider, gives null and counts as not opened.
              auto* slider = row >= 0 ? dynamic_cast<Nuvex::ModulatedSlider*> (page.parameterList.getRowControl (row)) : nullptr;
              return slider != nullptr ? openValueBox (*slider) : nullptr; },
          "3.5",
          nullptr,
          [&]
          {
              const auto wave = std::dynamic_pointer_cast<Modulation::WaveModulator> (processor.modulationMatrix.getModulator (lfo));
              return wave != nullptr ? juce::String (wave->rateHz.load(), 2) : juce::String ("(no modulator)");
          },
          "3.50" },
        { "MOD page: a modulator's name", TabManager::modTab, [&]
          {
              auto& list = shelf.modulationContent.modulatorList;
              // The layout is rebuilt at the list's current width so that rowBounds matches what
              // is on screen before the double-click.
              list.rebuildItemLayout (list.getWidth());
              if (list.getItems().empty())
                  return static_cast<juce::TextEditor*> (nullptr);
              input->doubleClick (inWindow (list, list.getItems().front().rowBounds.getCentre()));
              return list.getRenameEditor(); },
          "Wobble",
          nullptr,
          [&]
          { return processor.modulationMatrix.getModulatorName (lfo); },
          "Wobble" },
        { "PRESETS page: the name of a new preset", TabManager::presetsTab, [&]
          {
              input->click (centreInWindow (browser().getPresetList().getSaveButton()));
              auto& name = browser().getMetadataPanel().getNameEditor();
              // The name editor exists even when the form is closed, so only a showing editor
              // counts as opened.
              return name.isShowing() ? &name : nullptr; },
          "Typed Lead",
          saveTheForm,
          [&]
          { return presetName ("Typed Lead"); },
          "Typed Lead" },
        { "PRESETS page: the name of an updated preset", TabManager::presetsTab, [&]
          {
              clickPresetRow ("Beta");
              input->click (centreInWindow (browser().getPresetList().getUpdateButton()));
              auto& name = browser().getMetadataPanel().getNameEditor();
              return name.isShowing() ? &name : nullptr; },
          "Beta Two",
          saveTheForm,
          [&]
          { return presetName ("Beta Two") + (presetFolder().getChildFile ("Beta.nuvexgrid").exists() ? ", Beta kept" : ""); },
          "Beta Two" },
        { "PRESETS page: the rename dialog", TabManager::presetsTab, [&]
          {
              clickPresetRow ("Alpha");
              // F2 reaches the rename only through the list box's keyboard focus. Without it the
              // key would go elsewhere, so this counts as not opened.
              if (! browser().getPresetList().getListBox().hasKeyboardFocus (false))
                  return static_cast<juce::TextEditor*> (nullptr);
              input->key (juce::KeyPress (juce::KeyPress::F2Key));
              auto* dialog = openDialog();
              return dialog != nullptr ? dialog->getTextEditor ("name") : nullptr; },
          "Omega",
          nullptr,
          [&]
          { return presetName ("Omega"); },
          "Omega" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.field);
        rig->showTab (c.tab);
        // The 50 ms pump lets the page switch settle before its field is opened.
        rig->pump (50);

        // The test display is shared with other suites' windows, whose focus changes can close a
        // field before it is typed into (losing the keyboard ends typing) or take the keyboard
        // while it opens. A user then opens it again, and so does this; a field that never takes
        // the keyboard fails every attempt.
        bool typed = false;
        std::string whyNot;
        for (int attempt = 0; attempt < 5 && ! typed; ++attempt)
        {
            // Waits 200 ms before each retry, so focus changes from other windows can finish
            // first.
            if (attempt > 0)
                rig->pump (200);
            // Until the program counts as in front, a menu it opens closes at once, which would
            // defeat the tab's context menu.
            NuvexTest::countTheProgramInFront (rig->editor()); // the window has the keyboard, as after a click
            // A SafePointer turns null when a closing field deletes itself, which the checks below
            // rely on.
            juce::Component::SafePointer<juce::TextEditor> field (c.open());
            if (field == nullptr)
            {
                whyNot = "the field did not open";
                continue;
            }
            // Cases without a save step get Return after the letters, to commit and close. The
            // form gets an empty key press and is saved by its button afterwards.
            typed = NuvexTest::typeOnceItHoldsTheKeyboard (*field, c.typed, c.save == nullptr ? juce::KeyPress (juce::KeyPress::returnKey) : juce::KeyPress(), 3000);
            if (typed)
                break;
            // A null or hidden field means it was closed before it was typed into, not merely
            // unfocused.
            if (field == nullptr || ! field->isShowing())
            {
                whyNot = "the field closed before it was typed into";
                continue;
            }
            whyNot = "the open field did not hold the keyboard; " + NuvexTest::keyboardHolderName() + " did";
            // Closed unchanged before the next attempt: a value box or name ends when it loses the
            // keyboard, the dialog with Cancel; the form opens again over itself.
            if (auto* dialog = openDialog())
                dialog->exitModalState (0);
            else
            {
                // Grabbing the focus and then giving it away makes the field lose the keyboard,
                // which closes a value box or name without saving.
                field->grabKeyboardFocus();
                field->giveAwayKeyboardFocus();
            }
        }
        // An assertion ends the whole test, so the cases after a failed one are not run.
        ASSERT_TRUE (typed) << whyNot << ", five times";
        if (c.save != nullptr)
            c.save();
        // The 100 ms pump lets the commit finish before the stored value is read.
        rig->pump (100);
        EXPECT_EQ (c.stored(), c.expected);
    }

    EXPECT_TRUE (alerts.getAlerts().empty());
    rig->screenshot ("TypingFields_afterEveryField");
    input.reset();
    rig.reset();
}
} // namespace
