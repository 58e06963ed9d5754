/*
 * Reacts to the GLOBAL page's controls and links the EQ view to the page's sliders. Toggle
 * handlers first drop keyboard focus, then push their state into the EQ view, the editor's grid
 * view and tooltip window, or into processor parameters through writeNormalised.
 * installEqViewCallbacks sends view edits into eqSliders, laid out four slots per band so band b,
 * slot s sits at index b * 4 + s, and wraps each drag in host change gestures. showAboutDialog
 * keeps at most one overlay in aboutOverlay and toggles it on repeated calls.
 */
#include "panels/GlobalContent.h"

#include "gridview/NanoVGVectorScopeComponent.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/NuvexTooltipWindow.h"

namespace Nuvex
{
namespace
{
    constexpr int slotsPerBand = 4; // gain, frequency, Q, pre/post
    constexpr int gainSlot = 0, frequencySlot = 1, prePostSlot = 3;

    // Clears keyboard focus from every component, so a clicked toggle does not keep focus after
    // its action.
    void dropKeyboardFocus() { juce::Component::unfocusAllComponents(); }
} // namespace

void GlobalContent::stereoGenClicked()
{
    dropKeyboardFocus();
    eqView.setStereoGenEnabled (stereoGenToggle.getToggleState());
}

void GlobalContent::tipsClicked()
{
    dropKeyboardFocus();
    const bool on = tipsToggle.getToggleState();

    // The grid view and tooltip window are reached only through a non-null editor; without one,
    // only the EQ view is updated.
    if (auto* gridView = editor != nullptr ? editor->getGridView() : nullptr)
    {
        gridView->tooltipsEnabled = on;
        // Turning tips off also drops a label that is showing or still waiting to appear, so none
        // pops up after the switch.
        if (! on)
        {
            gridView->labelVisible = false;
            gridView->labelPending = false;
        }
        // The grid view draws through its OpenGL context, so the redraw is requested through that
        // context.
        gridView->openGLContext.triggerRepaint();
    }

    eqView.tooltipsEnabled = on;
    if (! on)
    {
        eqView.tooltipVisible = false;
        // Clearing tooltipPending also cancels a delayed EQ tooltip, because showPendingTooltip
        // returns early when the flag is false.
        eqView.tooltipPending = false;
    }
    eqView.repaint();

    if (auto* tooltipWindow = editor != nullptr ? editor->getTooltipWindow() : nullptr)
        tooltipWindow->tipsEnabled = on;
}

void GlobalContent::colourSliderChanged()
{
    processor.colorManager.setGlobalHue ((float) colourSlider.getValue());
}

void GlobalContent::writeNormalised (const juce::String& parameterId, float normalisedValue)
{
    if (auto* parameter = processor.parameters.getParameter (parameterId))
        parameter->setValueNotifyingHost (normalisedValue);
}

void GlobalContent::manualSoloClicked()
{
    dropKeyboardFocus();

    if (manualSoloToggle.getToggleState())
    {
        writeNormalised ("groupSoloIndex", 0.0f); // -1: nothing soloed
        writeNormalised ("gridEnabled", 1.0f);
        return;
    }

    // Off: the audio follows the group whose page the GRID tab shows, if one does.
    const int group = editor != nullptr ? editor->getGroupShownOnGridPage() : -1;
    // With no editor, or no group shown on the grid page, both parameters keep their current
    // values.
    if (group < 0)
        return;
    // Groups counted from 0 map to normalised steps of 0.25: group 0 writes 0.25, group 1 writes
    // 0.5 and group 2 writes 0.75.
    writeNormalised ("groupSoloIndex", (float) (group + 1) * 0.25f);
    writeNormalised ("gridEnabled", 0.0f);
}

juce::RangedAudioParameter* GlobalContent::eqParameter (int band, int slot) const
{
    // A band outside 0..2 yields null, which the gesture callbacks skip. Example: band 1, slot 1
    // (mid frequency) reads eqSliders[5].
    if (band < 0 || band > 2)
        return nullptr;
    return eqSliders[(size_t) (band * slotsPerBand + slot)].parameter;
}

void GlobalContent::installEqViewCallbacks()
{
    // View to slider: the attachment writes the parameter, the slider's value handler echoes the
    // value back, which the view ignores as unchanged.
    const auto toSlider = [this] (int index)
    {
        // Indexes 0..11 follow band * slotsPerBand + slot, so each view callback reaches the
        // slider of the same band and slot.
        return [this, index] (float value)
        { eqSliders[(size_t) index].setValue (value, juce::sendNotificationSync); };
    };
    eqView.onLowGainChanged = toSlider (0);
    eqView.onLowFrequencyChanged = toSlider (1);
    eqView.onLowQChanged = toSlider (2);
    eqView.onLowPrePostChanged = toSlider (3);
    eqView.onMidGainChanged = toSlider (4);
    eqView.onMidFrequencyChanged = toSlider (5);
    eqView.onMidQChanged = toSlider (6);
    eqView.onMidPrePostChanged = toSlider (7);
    eqView.onHighGainChanged = toSlider (8);
    eqView.onHighFrequencyChanged = toSlider (9);
    eqView.onHighQChanged = toSlider (10);
    eqView.onHighPrePostChanged = toSlider (11);

    const auto gesture = [this] (std::initializer_list<int> slots, bool begin)
    {
        // The slot list is copied into a vector because an initializer_list's backing array does
        // not outlive the call that built it.
        return [this, slots = std::vector<int> (slots), begin] (GlobalEQVisualizer::Band band)
        {
            for (int slot : slots)
                if (auto* parameter = eqParameter ((int) band, slot))
                    begin ? parameter->beginChangeGesture() : parameter->endChangeGesture();
        };
    };
    // A handle drag moves gain and frequency together, so both of that band's parameters open and
    // close a gesture.
    eqView.onBandDragStarted = gesture ({ gainSlot, frequencySlot }, true);
    eqView.onBandDragEnded = gesture ({ gainSlot, frequencySlot }, false);
    eqView.onPrePostDragStarted = gesture ({ prePostSlot }, true);
    eqView.onPrePostDragEnded = gesture ({ prePostSlot }, false);
}

void GlobalContent::showAboutDialog()
{
    // A second call while the overlay is showing closes it, so the About button toggles the
    // dialog.
    if (aboutOverlay != nullptr && aboutOverlay->isShowing())
    {
        aboutOverlay.reset();
        return;
    }

    // Drops any earlier overlay before a new one is made, including one that was never shown.
    aboutOverlay.reset();
    aboutOverlay = std::make_unique<AboutDialogComponent>();

    // The SafePointer lets the deferred close detect whether the page was deleted in the meantime.
    juce::Component::SafePointer<GlobalContent> page (this);
    aboutOverlay->onClose = [page]
    {
        // Deleted on a later turn of the message loop, never inside its own button's click.
        juce::MessageManager::callAsync ([page]
                                         {
                                             if (page != nullptr)
                                                 page->aboutOverlay.reset(); });
    };

    auto* host = findParentComponentOfClass<juce::AudioProcessorEditor>();
    // The overlay is placed inside the editor's first child and sized to cover it fully.
    auto* gridView = host != nullptr ? host->getChildComponent (0) : nullptr;
    if (gridView == nullptr)
        return; // stays unshown until the next call replaces it

    // addChildComponent leaves visibility unchanged, so the overlay is made visible first.
    aboutOverlay->setVisible (true);
    gridView->addChildComponent (*aboutOverlay);
    aboutOverlay->setBounds (0, 0, gridView->getWidth(), gridView->getHeight());
    // The overlay is raised above the grid view's other children, then takes keyboard focus.
    aboutOverlay->toFront (true);
    aboutOverlay->grabKeyboardFocus();
}
} // namespace Nuvex
