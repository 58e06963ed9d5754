/*
 * Builds and lays out one group's editing panel: two distortion units, each with an algorithm
 * combo, a drive slider and a view; a filter section with a type combo, resonance, frequency and
 * stage sliders and a filter view; and global bias, pan, mix and gain. Sliders and the filter
 * combo follow the group's parameters through attachments. The algorithm combos are wired by hand
 * instead: a user choice writes the integer parameter, and outside changes come back through a
 * parameter listener that hands the new code to the message thread with an async update. The panel
 * owns one look-and-feel registered with the accent colour registry. resized places everything
 * from computeGroupPanelLayout in design units, and paint draws the dividers it stores.
 */
#include "panels/GroupPanel.h"

#include "panels/AlgorithmTables.h"
#include "panels/FilterTypeTables.h"
#include "panels/GroupPanelLayout.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/AccentColorRegistry.h"
#include "ui/UiScale.h"

namespace Nuvex
{
namespace
{
    // Design-unit geometry for resized: the label column at 155, control columns at 247 for unit
    // and filter rows and at 239 for global rows, 30-unit rows, 142-unit section captions and
    // 197-unit views.
    constexpr juce::uint32 controlLabelColour = 0xffb0b8c0;
    constexpr float labelX = 155.0f;
    constexpr float labelWidth = 84.0f;
    constexpr float controlX = 247.0f;
    constexpr float globalControlX = 239.0f;
    constexpr float rowHeight = 30.0f;
    constexpr float sectionWidth = 142.0f;
    constexpr float viewWidth = 197.0f;

    // "RES", or "DEPTH" for the types whose resonance control sets a depth.
    juce::String resonanceLabelFor (int filterItemId)
    {
        const char* label = getFilterResonanceLabel (filterItemId);
        // A table label that starts with the terminator counts as empty and falls back to RES.
        return *label != 0 ? juce::String (label) : juce::String ("RES");
    }
} // namespace

GroupPanel::GroupPanel (PageServices* editorServices, NuvexAudioProcessor* audioProcessor, int group)
    : BottomShelfContent (editorServices), groupIndex (group), processor (audioProcessor)
{
    // Parameter ids are built from the 1-based group number. For example, index 0 gives ids such
    // as group1Bias and group1_filter_freq.
    const auto prefix = "group" + juce::String (groupIndex + 1);

    setUpUnit (unitX, "UNIT X", "DRIVE X", 1, prefix + "DistortionX", prefix + "FoldAmount");
    setUpUnit (unitY, "UNIT Y", "DRIVE Y", 0, prefix + "DistortionY", prefix + "ClipAmount");

    // Both drive sliders show two decimals. Each drive change also moves its unit view's amount,
    // normalised to 0..1 over the slider's range.
    unitX.drive.textFromValueFunction = unitY.drive.textFromValueFunction = [] (double value)
    { return juce::String (value, 2); };
    unitX.drive.onValueChange = [this]
    { unitX.view.setAmount (normalisedDrive (unitX.drive)); };
    unitY.drive.onValueChange = [this]
    { unitY.view.setAmount (normalisedDrive (unitY.drive)); };

    // The last argument becomes the slider's name when it is not empty. MIX, RES and PRE/POST get
    // no name.
    setUpSlider (biasLabel, "BIAS", bias, prefix + "Bias", "bias");
    setUpSlider (panLabel, "PAN", pan, prefix + "Pan", "pan");
    setUpSlider (mixLabel, "MIX", mix, prefix + "_mix", {});
    setUpSlider (gainLabel, "GAIN", gain, prefix + "_gain", "gain");
    setUpSlider (freqLabel, "FREQUENCY", freq, prefix + "_filter_freq", "filter_freq");
    setUpSlider (resLabel, "RES", res, prefix + "_filter_resonance", {});
    setUpSlider (stageLabel, "PRE/POST", stage, prefix + "_filter_stage", {});

    freq.setTextValueSuffix (" Hz");
    // Frequency text is rounded to whole hertz. Frequency and resonance changes are mirrored into
    // the filter view.
    freq.textFromValueFunction = [] (double value)
    { return juce::String (juce::roundToInt (value)) + " Hz"; };
    freq.onValueChange = [this]
    { filterView.setCutoff ((float) freq.getValue()); };
    res.onValueChange = [this]
    { filterView.setResonance ((float) res.getValue()); };

    filterLabel.setText ("FILTER", juce::dontSendNotification);
    addAndMakeVisible (filterLabel);
    addAndMakeVisible (filterCombo);
    // The combo is filled before its attachment is made, so the attachment has items to select for
    // the current filter type.
    populateFilterTypeCombo (filterCombo);
    if (processor != nullptr)
        filterAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor->parameters, prefix + "_filter_type", filterCombo);
    filterCombo.onChange = [this]
    { filterTypeChanged(); };
    // The tooltip and resonance caption reflect whatever the attachment selected. With no
    // selection (id 0) no tooltip is set.
    if (filterCombo.getSelectedId() > 0)
        filterCombo.setTooltip (juce::String::fromUTF8 (getFilterTypeDescription (filterCombo.getSelectedId())));
    resLabel.setText (resonanceLabelFor (filterCombo.getSelectedId()), juce::dontSendNotification);

    // Sliders get their parameter, modulation matrix and parameter store only when there is a
    // processor. The group index is set either way.
    for (auto* slider : sliders())
    {
        if (processor != nullptr)
        {
            slider->parameter = processor->parameters.getParameter (slider->getParameterID());
            slider->matrix = &processor->modulationMatrix;
            slider->parameterStore = &processor->parameters;
        }
        slider->groupIndex = groupIndex;
    }
    for (auto* combo : { &unitX.combo, &unitY.combo, &filterCombo })
        combo->editor = editor;

    // One look-and-feel per panel, registered under the 1-based group number with the processor's
    // colour manager when there is one. The destructor unregisters it and detaches it from the
    // children.
    lookAndFeel = std::make_unique<NuvexLookAndFeel>();
    lookAndFeel->editor = editor;
    lookAndFeel->scale = 1.0f;
    AccentColorRegistry::getInstance().registerLookAndFeel (lookAndFeel.get(), groupIndex + 1, processor != nullptr ? &processor->colorManager : nullptr);
    for (auto* slider : sliders())
        slider->setLookAndFeel (lookAndFeel.get());
    for (auto* combo : { &unitX.combo, &unitY.combo, &filterCombo })
    {
        combo->setLookAndFeel (lookAndFeel.get());
        combo->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    }
    for (auto* label : controlLabels())
    {
        label->setColour (juce::Label::textColourId, juce::Colour (controlLabelColour));
        label->setInterceptsMouseClicks (false, false);
    }

    auto* colours = processor != nullptr ? &processor->colorManager : nullptr;
    // Each unit view starts from the current algorithm, when that is an integer parameter, and
    // from the current drive amount.
    for (auto* unit : { &unitX, &unitY })
    {
        addAndMakeVisible (unit->view);
        unit->view.setGroupIndex (groupIndex);
        unit->view.colorSource = colours;
        if (auto* parameter = algorithmParameter (unit->parameterId))
            unit->view.setAlgorithm (parameter->get());
        unit->view.setAmount (normalisedDrive (unit->drive));
    }
    addAndMakeVisible (filterView);
    filterView.setGroupIndex (groupIndex);
    filterView.colorSource = colours;
    // Filter types are zero-based in the view and one-based as combo ids.
    if (filterCombo.getSelectedId() >= 1)
        filterView.setFilterType (filterCombo.getSelectedId() - 1);
    filterView.setCutoff ((float) freq.getValue());
    filterView.setResonance ((float) res.getValue());

    unitX.drive.setTooltip ("Distortion intensity for Unit X algorithm");
    unitY.drive.setTooltip ("Distortion intensity for Unit Y algorithm");
    bias.setTooltip ("DC offset applied before distortion");
    pan.setTooltip ("Stereo pan position (-1 left, 0 center, +1 right)");
    mix.setTooltip ("Dry/wet blend (0% = clean, 100% = distorted)");
    gain.setTooltip ("Output level for this GROUP");
    freq.setTooltip ("Filter cutoff frequency");
    res.setTooltip ("Filter resonance (Q factor)");
    stage.setTooltip ("Filter position: PRE (before) or POST (after) distortion");

    const std::pair<juce::Label*, const char*> sections[] { { &unitXSection, "UNIT X" }, { &unitYSection, "UNIT Y" }, { &filtersSection, "FILTERS" }, { &globalSection, "GLOBAL" } };
    for (auto [label, text] : sections)
    {
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }
}

// Teardown happens in this order. Pending async updates are cancelled so handleAsyncUpdate cannot
// run after destruction, and the listeners are removed. The look-and-feel is then unregistered and
// detached from every child still using it before the unique_ptr frees it. Finally, the
// attachments are dropped while their controls still exist.
GroupPanel::~GroupPanel()
{
    cancelPendingUpdate();
    if (processor != nullptr)
        for (auto* unit : { &unitX, &unitY })
            if (unit->parameterId.isNotEmpty())
                processor->parameters.removeParameterListener (unit->parameterId, this);

    AccentColorRegistry::getInstance().unregisterLookAndFeel (lookAndFeel.get());
    for (auto* child : getChildren())
        if (&child->getLookAndFeel() == lookAndFeel.get())
            child->setLookAndFeel (nullptr);

    filterAttachment.reset();
    sliderAttachments.clear();
}

// The algorithm combo is wired only when the id names an integer parameter. It then shows the
// current code as item id code + 1, because 0 means no selection, routes user choices to
// algorithmChosen, and registers this panel as a listener for outside changes. The drive slider is
// set up in every case.
void GroupPanel::setUpUnit (Unit& unit, const juce::String& labelText, const juce::String& driveText, int comboUnit, const juce::String& parameterId, const juce::String& driveParameterId)
{
    unit.parameterId = parameterId;
    unit.label.setText (labelText, juce::dontSendNotification);
    addAndMakeVisible (unit.label);
    addAndMakeVisible (unit.combo);
    populateAlgorithmCombo (unit.combo, comboUnit);

    if (auto* parameter = algorithmParameter (parameterId))
    {
        const int code = parameter->get();
        unit.combo.setSelectedId (code + 1, juce::dontSendNotification);
        unit.combo.setTooltip (juce::String::fromUTF8 (getAlgorithmDescription (code)));
        // unit is a member of the panel, so the captured reference lives as long as the combo that
        // holds this callback.
        unit.combo.onChange = [this, &unit]
        { algorithmChosen (unit); };
        processor->parameters.addParameterListener (parameterId, this);
    }

    setUpSlider (unit.driveLabel, driveText, unit.drive, driveParameterId, {});
}

// With no processor or an unknown id, the slider keeps only its caption, name and id: it gets no
// range and no attachment.
void GroupPanel::setUpSlider (juce::Label& label, const juce::String& labelText, ModulatedSlider& slider, const juce::String& parameterId, const juce::String& formatKey)
{
    label.setText (labelText, juce::dontSendNotification);
    addAndMakeVisible (label);
    addAndMakeVisible (slider);
    if (formatKey.isNotEmpty())
        slider.setName (formatKey);
    slider.setParameterID (parameterId);

    auto* parameter = processor != nullptr ? processor->parameters.getParameter (parameterId) : nullptr;
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    // The slider copies the parameter's range, interval and skew so it works in real units. Its
    // value is then set from the parameter's normalised value without notification.
    slider.setNormalisableRange ({ (double) range.start, (double) range.end, (double) range.interval, (double) range.skew });
    sliderAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (processor->parameters, parameterId, slider));
    slider.setValue (range.convertFrom0to1 (parameter->getValue()), juce::dontSendNotification);
}

// Returns null when there is no processor, or when the id is missing or is not an integer
// parameter.
juce::AudioParameterInt* GroupPanel::algorithmParameter (const juce::String& parameterId) const
{
    if (processor == nullptr)
        return nullptr;
    return dynamic_cast<juce::AudioParameterInt*> (processor->parameters.getParameter (parameterId));
}

// Gives the value's position within the slider range. For example, range 0..10 at 2.5 gives 0.25,
// and a zero-length range gives 0.
float GroupPanel::normalisedDrive (const juce::Slider& slider)
{
    const auto range = slider.getRange();
    return range.getLength() > 0.0 ? (float) ((slider.getValue() - range.getStart()) / range.getLength()) : 0.0f;
}

void GroupPanel::populateAlgorithmCombo (juce::ComboBox& combo, int)
{
    Nuvex::populateAlgorithmCombo (combo);
}

void GroupPanel::algorithmChosen (Unit& unit)
{
    const int id = unit.combo.getSelectedId();
    // Id 0 means nothing is selected, so there is nothing to write. Otherwise the code is id - 1,
    // and the combo text, tooltip and view follow it.
    if (id <= 0)
        return;

    const int code = id - 1;
    if (auto* parameter = algorithmParameter (unit.parameterId))
        *parameter = code; // tells the host only when the value differs
    unit.combo.setText (getAlgorithmName (code), juce::dontSendNotification);
    unit.combo.setTooltip (juce::String::fromUTF8 (getAlgorithmDescription (code)));
    unit.view.setAlgorithm (code);
}

// Shows a code that came from the parameter, setting the combo without notification so that
// showing it does not call algorithmChosen.
void GroupPanel::showAlgorithm (Unit& unit, int code)
{
    unit.combo.setSelectedId (code + 1, juce::dontSendNotification);
    unit.combo.setText (getAlgorithmName (code), juce::dontSendNotification);
    unit.combo.setTooltip (juce::String::fromUTF8 (getAlgorithmDescription (code)));
    unit.view.setAlgorithm (code);
}

// Parameter tree listener, which may be called off the message thread. It only records the new
// code and requests an async update, leaving all component work to handleAsyncUpdate.
void GroupPanel::parameterChanged (const juce::String& parameterID, float)
{
    Unit* unit = parameterID == unitX.parameterId ? &unitX : parameterID == unitY.parameterId ? &unitY
                                                                                              : nullptr;
    if (unit == nullptr)
        return;

    const auto* parameter = algorithmParameter (unit->parameterId);
    // The code first, then the flag: whoever takes the flag sees this code or a newer one.
    unit->pendingCode.store (parameter != nullptr ? parameter->get() : 0, std::memory_order_relaxed);
    unit->pending.store (true, std::memory_order_release);
    triggerAsyncUpdate();
}

// Each flag is cleared with exchange, so several changes before one update collapse into a single
// refresh showing the latest stored code.
void GroupPanel::handleAsyncUpdate()
{
    for (auto* unit : { &unitX, &unitY })
        if (unit->pending.exchange (false, std::memory_order_acquire))
            showAlgorithm (*unit, unit->pendingCode.load (std::memory_order_relaxed));
}

void GroupPanel::filterTypeChanged()
{
    // Id 0 means nothing is selected. Otherwise the view's zero-based type is clamped to the last
    // table entry, so id 3 gives type 2, and the resonance caption and tooltip follow the new
    // type.
    const int id = filterCombo.getSelectedId();
    if (id <= 0)
        return;

    if (filterView.getFilterType() != id - 1)
    {
        filterView.setFilterType (juce::jmin (id - 1, filterTypeItemCount - 1));
        filterView.repaint();
    }
    resLabel.setText (resonanceLabelFor (id), juce::dontSendNotification);
    filterCombo.setTooltip (juce::String::fromUTF8 (getFilterTypeDescription (id)));
}

void GroupPanel::updateGroupColor()
{
    // Without a processor the combos fall back to white text and arrows. The registry then applies
    // the accent to the panel's look-and-feel, and only the combos and the global sliders are
    // repainted.
    const auto colour = processor != nullptr ? processor->colorManager.getGroupColor (groupIndex) : juce::Colours::white;
    for (auto* combo : { &unitX.combo, &unitY.combo, &filterCombo })
    {
        combo->setColour (juce::ComboBox::textColourId, colour);
        combo->setColour (juce::ComboBox::arrowColourId, colour);
    }
    AccentColorRegistry::getInstance().applyColor (lookAndFeel.get());
    for (juce::Component* c : { (juce::Component*) &unitX.combo, (juce::Component*) &unitY.combo, (juce::Component*) &filterCombo, (juce::Component*) &bias, (juce::Component*) &pan, (juce::Component*) &mix, (juce::Component*) &gain })
        c->repaint();
}

juce::Array<juce::Label*> GroupPanel::controlLabels()
{
    return { &unitX.label, &unitY.label, &unitX.driveLabel, &unitY.driveLabel, &biasLabel, &panLabel, &mixLabel, &gainLabel, &filterLabel, &freqLabel, &resLabel, &stageLabel };
}

// Every modulated slider in the panel, used by the constructor to wire parameters and the
// look-and-feel.
juce::Array<ModulatedSlider*> GroupPanel::sliders()
{
    return { &unitX.drive, &unitY.drive, &bias, &pan, &mix, &gain, &freq, &res, &stage };
}

void GroupPanel::resized()
{
    // A zero or NaN UI scale skips layout. Fonts are replaced only when they differ, avoiding
    // needless label updates.
    const float u = uiScaleOf (*this);
    if (! (u > 0.0f))
        return;

    const auto sectionFont = NuvexLookAndFeel::getInterFont (20.0f * scale, juce::Font::bold);
    const auto labelFont = NuvexLookAndFeel::getInterFont (18.0f * scale, juce::Font::bold);
    for (auto* label : { &unitXSection, &unitYSection, &filtersSection, &globalSection })
        if (label->getFont() != sectionFont)
            label->setFont (sectionFont);
    for (auto* label : controlLabels())
    {
        if (label->getFont() != labelFont)
            label->setFont (labelFont);
        label->setJustificationType (juce::Justification::centredLeft);
    }

    // Captions are rewritten on each layout. freqLabel becomes FREQ here, where the constructor
    // set FREQUENCY, and the resonance caption follows the selected filter type.
    const std::pair<juce::Label*, const char*> texts[] { { &unitX.label, "UNIT X" }, { &unitX.driveLabel, "DRIVE X" }, { &unitY.label, "UNIT Y" }, { &unitY.driveLabel, "DRIVE Y" }, { &filterLabel, "FILTER" }, { &freqLabel, "FREQ" }, { &stageLabel, "PRE/POST" }, { &biasLabel, "BIAS" }, { &panLabel, "PAN" }, { &mixLabel, "MIX" }, { &gainLabel, "GAIN" } };
    for (auto [label, text] : texts)
        label->setText (text, juce::dontSendNotification);
    resLabel.setText (resonanceLabelFor (filterCombo.getSelectedId()), juce::dontSendNotification);

    lookAndFeel->scale = scale;
    lookAndFeel->scaledFontSize = 18.0f * scale;

    // The layout is computed in design units by dividing the pixel size by the UI scale, and
    // setScaledBounds scales each rectangle back to pixels.
    const auto l = computeGroupPanelLayout ((float) getWidth() / u, (float) getHeight() / u);

    setScaledBounds (u, unitXSection, 0, 0, sectionWidth, l.hA);
    setScaledBounds (u, unitYSection, 0, l.unitYTop, sectionWidth, l.unitYHeight);
    setScaledBounds (u, filtersSection, 0, l.filtersTop, sectionWidth, l.filtersHeight);
    setScaledBounds (u, globalSection, 0, l.globalTop, sectionWidth, l.globalHeight);

    const auto placeRow = [u] (juce::Label& label, juce::Component& control, float y, float x, float labelLeft, float width)
    {
        setScaledBounds (u, label, labelLeft, y, labelWidth, rowHeight);
        setScaledBounds (u, control, x, y, width, rowHeight);
    };

    placeRow (unitX.label, unitX.combo, l.unitXRows[0], controlX, labelX, l.controlWidth);
    placeRow (unitX.driveLabel, unitX.drive, l.unitXRows[1], controlX, labelX, l.controlWidth);
    setScaledBounds (u, unitX.view, l.viewX, 3.0f, viewWidth, l.hA - 2.0f);

    placeRow (unitY.label, unitY.combo, l.unitYRows[0], controlX, labelX, l.controlWidth);
    placeRow (unitY.driveLabel, unitY.drive, l.unitYRows[1], controlX, labelX, l.controlWidth);
    setScaledBounds (u, unitY.view, l.viewX, l.unitYTop + 3.0f, viewWidth, l.unitYHeight - 6.0f);

    placeRow (filterLabel, filterCombo, l.filterRows[0], controlX, labelX, l.controlWidth);
    placeRow (resLabel, res, l.filterRows[1], controlX, labelX, l.controlWidth);
    placeRow (freqLabel, freq, l.filterRows[2], controlX, labelX, l.controlWidth);
    placeRow (stageLabel, stage, l.filterRows[3], controlX, labelX, l.controlWidth);
    setScaledBounds (u, filterView, l.viewX, l.filtersTop + 3.0f, viewWidth, l.filtersHeight - 6.0f);

    // Global controls sit in two columns of the layout's column width. Bias and mix fill the first
    // column, and pan and gain are shifted right by one column width. Each control is as wide as
    // its column less the label width.
    const float c = l.globalColumnWidth;
    placeRow (biasLabel, bias, l.globalRows[0], globalControlX, labelX, c - labelWidth);
    placeRow (panLabel, pan, l.globalRows[0], globalControlX + c, labelX + c, c - labelWidth);
    placeRow (mixLabel, mix, l.globalRows[1], globalControlX, labelX, c - labelWidth);
    placeRow (gainLabel, gain, l.globalRows[1], globalControlX + c, labelX + c, c - labelWidth);

    // Stored for paint, which draws a line at each of these design-unit heights.
    dividers = l.dividers;
}

void GroupPanel::paint (juce::Graphics& g)
{
    // Draws a two-pixel vertical line at 140 design units, dark then faint, and the same pair
    // across the full width at each stored divider height, floored to whole pixels.
    const float s = uiScaleOf (*this);
    const int x0 = (int) std::floor (140.0f * s);
    if (getHeight() > 0)
    {
        g.setColour (juce::Colour (0xff1a1a1a));
        g.fillRect (x0, 0, 1, getHeight());
        g.setColour (juce::Colour (0x15ffffff));
        g.fillRect (x0 + 1, 0, 1, getHeight());
    }

    if (getWidth() <= 0)
        return;
    for (const float y : dividers)
    {
        const int y0 = (int) std::floor (y * s);
        g.setColour (juce::Colour (0xff1a1a1a));
        g.fillRect (0, y0, getWidth(), 1);
        g.setColour (juce::Colour (0x15ffffff));
        g.fillRect (0, y0 + 1, getWidth(), 1);
    }
}
} // namespace Nuvex
