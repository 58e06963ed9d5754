#pragma once

#include "editor/support/MessagePump.h"
#include "editor/support/ScaledParent.h"
#include "modulation_ui/ModulatorListComponent.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/Alerts.h"

#include <gtest/gtest.h>

namespace NuvexTest
{
/** Remembers every selection the list announces. */
struct RecordingSelectionListener : ModulationUI::ModulatorListComponent::Listener
{
    void modulatorSelected (int modulatorId) override { selections.push_back (modulatorId); }
    std::vector<int> selections;
};

/** One item of a popup menu, as the tests read it back. */
struct MenuEntry
{
    int id;
    juce::String text;
    bool enabled;
};

inline std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
    {
        const auto& item = it.getItem();
        if (! item.isSeparator)
            entries.push_back ({ item.itemID, item.text, item.isEnabled });
    }
    return entries;
}

/** A real processor and its matrix under a modulator list 300 pixels wide, with the list's menus
    caught instead of shown, its double-click clock set by the test and its alerts collected. */
class ModulatorListFixture : public ::testing::Test
{
protected:
    explicit ModulatorListFixture (float scale = 1.0f)
        : scaledParent (scale)
    {
        list = std::make_unique<ModulationUI::ModulatorListComponent> (processor);
        scaledParent.addAndMakeVisible (*list);
        list->scale = scale;
        list->addListener (&listener);
        list->setClock ([this]
                        { return now; });
        list->setMenuPresenter ([this] (ModulationUI::ModulatorListComponent::MenuRequest request)
                                { menus.push_back (std::move (request)); });
        list->setSize (300, 10);
    }

    ~ModulatorListFixture() override
    {
        if (list != nullptr)
            list->removeListener (&listener);
    }

    ModulationMatrix& matrix() { return processor.modulationMatrix; }

    const ModulationUI::ModulatorListComponent::ItemLayout& row (int index) { return list->getItems().at ((size_t) index); }

    void pressAt (juce::Point<int> position, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto at = position.toFloat();
        const auto time = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, list.get(), list.get(), time, at, time, 1, false);
        list->mouseDown (event);
    }

    void clickRowBody (int index, juce::uint32 atMs)
    {
        now = atMs;
        pressAt (row (index).rowBounds.getTopLeft() + juce::Point<int> (20, 10));
    }

    void rightClickRowBody (int index) { pressAt (row (index).rowBounds.getTopLeft() + juce::Point<int> (20, 10), juce::ModifierKeys::rightButtonModifier); }

    /** Answers the newest menu with an item id. */
    void choose (int itemId)
    {
        ASSERT_FALSE (menus.empty());
        auto onResult = menus.back().onResult;
        onResult (itemId);
    }

    /** Adds a modulator through the type menu, as a user would. */
    void addThroughTypeMenu (int type)
    {
        pressAt (list->getAddButtonBounds().getCentre());
        choose (type + 1);
    }

    NuvexAudioProcessor processor;
    ScaledParent scaledParent;
    RecordingSelectionListener listener;
    std::vector<ModulationUI::ModulatorListComponent::MenuRequest> menus;
    juce::uint32 now = 10000;
    Nuvex::Alerts::ScopedCapture alerts;
    std::unique_ptr<ModulationUI::ModulatorListComponent> list;
};
} // namespace NuvexTest
