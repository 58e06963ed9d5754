#pragma once

#include "editor/support/FakeEditorServices.h"
#include "editor/support/MessagePump.h"
#include "modulation_ui/ParameterListComponent.h"
#include "processor/NuvexAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace NuvexTest
{
/** A real processor and its matrix under a parameter panel 355 x 330 pixels at scale 1, the size
    of its place on the MOD page. */
class ParameterPanelFixture : public ::testing::Test
{
protected:
    ParameterPanelFixture()
    {
        panel = std::make_unique<ModulationUI::ParameterListComponent> (&editorServices, processor);
        panel->setSize (355, 330);
    }

    ModulationMatrix& matrix() { return processor.modulationMatrix; }

    /** Adds a source of the type and returns it as its kind; the test then sets it up. */
    template <typename Kind>
    std::shared_ptr<Kind> addSource (int type)
    {
        const auto id = matrix().addModulator (type);
        return std::dynamic_pointer_cast<Kind> (matrix().getModulator (id));
    }

    /** Builds the rows of a source and lets their first notifications run. */
    void showSource (const Modulation::ModulationSource& source)
    {
        panel->selectedModulatorId = source.id;
        panel->rebuildParameters();
        settle();
    }

    /** Lets pending asynchronous notifications and calls run. */
    static void settle() { pumpMessages (60); }

    template <typename Control>
    Control& control (const juce::String& labelText)
    {
        const auto row = panel->findRow (labelText);
        auto* found = dynamic_cast<Control*> (panel->getRowControl (row));
        if (found == nullptr)
            throw std::runtime_error (("no such row: " + labelText).toStdString());
        return *found;
    }

    Nuvex::ModulatedSlider& slider (const juce::String& labelText) { return control<Nuvex::ModulatedSlider> (labelText); }
    juce::ComboBox& combo (const juce::String& labelText) { return control<juce::ComboBox> (labelText); }
    juce::ToggleButton& toggle (const juce::String& labelText) { return control<juce::ToggleButton> (labelText); }

    bool isRowShown (const juce::String& labelText)
    {
        const auto row = panel->findRow (labelText);
        return row >= 0 && panel->getRowLabel (row)->isVisible() && panel->getRowControl (row)->isVisible();
    }

    /** Where a row's label sits in the panel, placed by its transform. */
    juce::Rectangle<int> labelBounds (const juce::String& labelText)
    {
        return panel->getRowLabel (panel->findRow (labelText))->getBoundsInParent();
    }

    /** Moves a slider as a user edit does: the handler runs at once. */
    static void moveSlider (juce::Slider& target, double value) { target.setValue (value, juce::sendNotificationSync); }
    static void choose (juce::ComboBox& box, int itemId) { box.setSelectedId (itemId, juce::sendNotificationSync); }

    NuvexAudioProcessor processor;
    FakeEditorServices editorServices;
    std::unique_ptr<ModulationUI::ParameterListComponent> panel;
};
} // namespace NuvexTest
