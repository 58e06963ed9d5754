/*
 * Builds the global page: sliders, toggles, the oversampling combo and labels, each bound to a
 * processor parameter by an attachment only when that parameter exists, plus an EQ curve view. The
 * view is fed by twelve hidden EQ sliders through a table of pointers to view setters. While the
 * page is visible, a timer polls the nine modulated gain, frequency and Q values and forwards only
 * those that moved. A colour change that arrives while the page is hidden waits for the next show.
 * Teardown stops the timer and detaches listeners and the look-and-feel before the attachments are
 * released.
 */
#include "panels/GlobalContent.h"

#include "panels/GlobalContentLayout.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/AccentColorRegistry.h"
#include "ui/KeepOffKeyboard.h"
#include "ui/UiScale.h"

#include <cmath>

namespace Nuvex
{
namespace
{
    // Text colour shared by every label on the page.
    constexpr juce::uint32 labelColour = 0xffb0b8c0;

    // One EQ slider's component name, parameter id, range, step and tooltip.
    struct EqSliderSpec
    {
        const char* key;
        const char* parameterId;
        double minimum, maximum, step;
        const char* tooltip;
    };

    // Four entries per band (gain, frequency, Q, pre/post), low then mid then high, so slider
    // index = band * 4 + slot. eqSetters and polledSliderIndex depend on this order.
    constexpr EqSliderSpec eqSpecs[GlobalContent::eqSliderCount] {
        { "eq_low_gain", "globalEqLowGain", -12.0, 12.0, 0.1, "Low shelf gain (dB)" },
        { "eq_low_freq", "globalEqLowFreq", 20.0, 500.0, 1.0, "Low shelf frequency" },
        { "eq_low_q", "globalEqLowQ", 0.1, 10.0, 0.01, "Low shelf Q (resonance)" },
        { "eq_low_prepost", "globalEqLowPrePost", 0.0, 1.0, 0.01, "Low shelf: PRE or POST distortion" },
        { "eq_mid_gain", "globalEqMidGain", -12.0, 12.0, 0.1, "Mid band gain (dB)" },
        { "eq_mid_freq", "globalEqMidFreq", 200.0, 8000.0, 1.0, "Mid band frequency" },
        { "eq_mid_q", "globalEqMidQ", 0.1, 10.0, 0.01, "Mid band Q (bandwidth)" },
        { "eq_mid_prepost", "globalEqMidPrePost", 0.0, 1.0, 0.01, "Mid band: PRE or POST distortion" },
        { "eq_high_gain", "globalEqHighGain", -12.0, 12.0, 0.1, "High shelf gain (dB)" },
        { "eq_high_freq", "globalEqHighFreq", 1000.0, 20000.0, 1.0, "High shelf frequency" },
        { "eq_high_q", "globalEqHighQ", 0.1, 10.0, 0.01, "High shelf Q (resonance)" },
        { "eq_high_prepost", "globalEqHighPrePost", 0.0, 1.0, 0.01, "High shelf: PRE or POST distortion" },
    };

    // The polled values: gain, frequency and Q of each band (slider index band * 4 + 0..2).
    constexpr int polledSliderIndex[GlobalContent::polledEqCount] { 0, 1, 2, 4, 5, 6, 8, 9, 10 };

    using EqSetter = void (GlobalEQVisualizer::*) (float);
    // Indexed like eqSpecs: entry i is the view setter that receives slider i's value, called
    // through a pointer to member.
    constexpr EqSetter eqSetters[GlobalContent::eqSliderCount] {
        &GlobalEQVisualizer::setLowGain,
        &GlobalEQVisualizer::setLowFrequency,
        &GlobalEQVisualizer::setLowQ,
        &GlobalEQVisualizer::setLowPrePost,
        &GlobalEQVisualizer::setMidGain,
        &GlobalEQVisualizer::setMidFrequency,
        &GlobalEQVisualizer::setMidQ,
        &GlobalEQVisualizer::setMidPrePost,
        &GlobalEQVisualizer::setHighGain,
        &GlobalEQVisualizer::setHighFrequency,
        &GlobalEQVisualizer::setHighQ,
        &GlobalEQVisualizer::setHighPrePost
    };

    // A plain function, so it can be assigned directly to onClick and onPress.
    void dropKeyboardFocus() { juce::Component::unfocusAllComponents(); }
} // namespace

GlobalContent::GlobalContent (PageServices* editorServices, NuvexAudioProcessor& processorToShow)
    : BottomShelfContent (editorServices), processor (processorToShow)
{
    // The page's own look-and-feel starts at scale 1 until resized derives the real scale from the
    // width.
    lookAndFeel = std::make_unique<NuvexLookAndFeel>();
    lookAndFeel->editor = editor;
    lookAndFeel->scale = 1.0f;
    // Registered with the accent registry before any control uses it, so applyColor can recolour
    // it later.
    AccentColorRegistry::getInstance().registerLookAndFeel (lookAndFeel.get(), 0, &processor.colorManager);
    // Removed again in the destructor before this object goes away.
    processor.colorManager.listeners.add (this);

    setUpSlider (inputGainSlider, "inputGain", "inputGain", -12.0, 12.0, 0.1);
    setUpSlider (sideGainSlider, "ms_sideGain", "msSideGain", -12.0, 12.0, 0.1);
    setUpLabel (inputGainLabel, "Input Gain");
    setUpLabel (sideGainLabel, "Side Gain");
    setUpLabel (stereoGenLabel, "Stereo Gen");
    setUpLabel (autoGainLabel, "Auto-Gain");
    setUpToggle (autoGainToggle);
    autoGainToggle.onClick = dropKeyboardFocus;
    setUpToggle (stereoGenToggle);
    stereoGenToggle.onClick = [this]
    { stereoGenClicked(); };
    setUpLabel (tipsLabel, "Tips");
    setUpToggle (tipsToggle);
    // Tips start on, set without notification so tipsClicked does not run during construction.
    tipsToggle.setToggleState (true, juce::dontSendNotification);
    tipsToggle.onClick = [this]
    { tipsClicked(); };
    // Attached after setUpSlider, because attachSlider relies on the parameter pointer that
    // setUpSlider stores.
    attachSlider (inputGainSlider);
    attachSlider (sideGainSlider);
    setUpValueBox (inputGainSlider);
    setUpValueBox (sideGainSlider);
    attachButton (autoGainToggle, "gainMatch");
    attachButton (stereoGenToggle, "stereoGen");

    setUpSlider (masterGainSlider, "masterGain", "masterGain", -12.0, 12.0, 0.1);
    setUpSlider (masterMixSlider, "masterMix", "masterMix", 0.0, 1.0, 0.001);
    setUpLabel (masterGainLabel, "Master Gain");
    setUpLabel (masterMixLabel, "Master Mix");
    setUpLabel (equalPowerLabel, "Equal Power");
    setUpToggle (equalPowerToggle);
    equalPowerToggle.onClick = dropKeyboardFocus;
    addAndMakeVisible (aboutButton);
    aboutButton.setLookAndFeel (lookAndFeel.get());
    keepOffKeyboard (aboutButton);
    aboutButton.onClick = [this]
    {
        dropKeyboardFocus();
        showAboutDialog();
    };
    attachSlider (masterGainSlider);
    attachSlider (masterMixSlider);
    setUpValueBox (masterGainSlider);
    setUpValueBox (masterMixSlider);
    attachButton (equalPowerToggle, "gridBlendMode");

    addAndMakeVisible (oversamplingCombo);
    oversamplingCombo.editor = editor;
    oversamplingCombo.setLookAndFeel (lookAndFeel.get());
    // Ids start at 1, so "1x" is id 1 and "16x" is id 5.
    oversamplingCombo.addItemList ({ "1x", "2x", "4x", "8x", "16x" }, 1);
    oversamplingCombo.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    oversamplingCombo.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    oversamplingCombo.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    setUpLabel (oversamplingLabel, "Oversampling");
    // With no such parameter, the combo stays unbound and keeps its items.
    if (processor.parameters.getParameter ("oversamplingQuality") != nullptr)
        oversamplingAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.parameters, "oversamplingQuality", oversamplingCombo);

    setUpSlider (colourSlider, "global_hue", "globalHue", 0.0, 360.0, 1.0);
    setUpLabel (colourLabel, "Colour");
    // Installed before the attachment, so if the loaded hue differs from the slider's value,
    // colourSliderChanged runs once here.
    colourSlider.onValueChange = [this]
    { colourSliderChanged(); };
    attachSlider (colourSlider);
    setUpValueBox (colourSlider);

    setUpLabel (manualSoloLabel, "Manual Solo");
    setUpToggle (manualSoloToggle);
    // Installed before the attachment: opening the page with manual solo on runs it once.
    manualSoloToggle.onClick = [this]
    { manualSoloClicked(); };
    attachButton (manualSoloToggle, "manualSolo");

    // All twelve EQ sliders are attached before setUpEqView, so the view is seeded with parameter
    // values rather than slider defaults.
    for (size_t i = 0; i < std::size (eqSpecs); ++i)
    {
        const auto& spec = eqSpecs[i];
        setUpSlider (eqSliders[i], spec.key, spec.parameterId, spec.minimum, spec.maximum, spec.step);
        attachSlider (eqSliders[i]);
        setUpValueBox (eqSliders[i]);
    }

    setUpEqView();

    autoGainToggle.setTooltip ("Automatically match output level to input level");
    inputGainSlider.setTooltip ("Input level before processing (-12 to +12 dB)");
    sideGainSlider.setTooltip ("Side channel gain for M/S processing");
    stereoGenToggle.setTooltip ("Generate stereo from mono input");
    manualSoloToggle.setTooltip ("Manual solo: GROUP tabs change controls only, audio stays on GRID blend");
    oversamplingCombo.setTooltip ("Oversampling quality (higher = cleaner, more CPU)");
    colourSlider.setTooltip ("Global accent colour hue");
    tipsToggle.setTooltip ("Show/hide tooltips on hover");
    for (size_t i = 0; i < std::size (eqSpecs); ++i)
        eqSliders[i].setTooltip (eqSpecs[i].tooltip);

    setPaintingIsUnclipped (true);
}

GlobalContent::~GlobalContent()
{
    // The timer is stopped first so no poll reaches the view during teardown.
    stopTimer();
    processor.colorManager.listeners.remove (this);
    AccentColorRegistry::getInstance().unregisterLookAndFeel (lookAndFeel.get());
    // Any child still pointing at this look-and-feel is detached before lookAndFeel.reset destroys
    // it.
    for (auto* child : getChildren())
        if (&child->getLookAndFeel() == lookAndFeel.get())
            child->setLookAndFeel (nullptr);
    // The About overlay is released before the look-and-feel it may use.
    aboutOverlay.reset();
    lookAndFeel.reset();
    // The attachments are released here, while the controls they bind still exist.
    oversamplingAttachment.reset();
    buttonAttachments.clear();
    sliderAttachments.clear();
}

void GlobalContent::setUpSlider (ModulatedSlider& slider, const juce::String& key, const juce::String& parameterId, double minimum, double maximum, double step)
{
    addAndMakeVisible (slider);
    slider.setLookAndFeel (lookAndFeel.get());
    slider.setName (key);
    slider.setRange (minimum, maximum, step);
    slider.onPress = dropKeyboardFocus;
    // Null for an unknown id. attachSlider then skips the attachment, and the slider keeps the
    // range set above.
    slider.parameter = processor.parameters.getParameter (parameterId);
    slider.matrix = &processor.modulationMatrix;
    slider.setParameterID (parameterId);
}

void GlobalContent::attachSlider (ModulatedSlider& slider)
{
    // The id comes from the slider itself, as set in setUpSlider.
    if (slider.parameter != nullptr)
        sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, slider.getParameterID(), slider));
}

void GlobalContent::attachButton (juce::ToggleButton& toggle, const juce::String& parameterId)
{
    // Unknown button parameters leave the toggle unbound instead of failing.
    if (processor.parameters.getParameter (parameterId) != nullptr)
        buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, parameterId, toggle));
}

void GlobalContent::setUpLabel (juce::Label& label, const juce::String& text)
{
    addAndMakeVisible (label);
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colour (labelColour));
    // Labels let clicks fall through to the page beneath them.
    label.setInterceptsMouseClicks (false, false);
}

void GlobalContent::setUpToggle (juce::ToggleButton& toggle)
{
    addAndMakeVisible (toggle);
    toggle.setLookAndFeel (lookAndFeel.get());
    // Toggles show no text; the label placed beside them names them.
    toggle.setButtonText ({});
    keepOffKeyboard (toggle);
}

void GlobalContent::setUpEqView()
{
    addAndMakeVisible (eqView);
    eqView.colourSource = &processor.colorManager;

    // Seeds the view with the current gain, frequency and Q values before any change handlers
    // exist.
    for (int index : polledSliderIndex)
        (eqView.*eqSetters[index]) ((float) eqSliders[(size_t) index].getValue());
    eqView.setShowCurve (true);
    eqView.setStereoGenFrequency (150.0f);
    eqView.setStereoGenEnabled (stereoGenToggle.getToggleState());

    // Slider to view: host automation, presets and the view's own edits echo back here.
    const auto pushToView = [this] (int index)
    {
        // Replaces any onValueChange the slider had. The index is captured by value, so each
        // handler forwards its own slider to its own setter.
        eqSliders[(size_t) index].onValueChange = [this, index]
        { (eqView.*eqSetters[index]) ((float) eqSliders[(size_t) index].getValue()); };
    };
    for (int index : polledSliderIndex)
        pushToView (index);
    // The pre/post slots (3, 7, 11) are not polled by the timer, so the slider is their only route
    // into the view.
    for (int index : { 3, 7, 11 })
    {
        (eqView.*eqSetters[index]) ((float) eqSliders[(size_t) index].getValue());
        pushToView (index);
    }
    // Wires the opposite direction, from edits in the view back to the parameters.
    installEqViewCallbacks();
}

std::array<ModulatedSlider*, 17> GlobalContent::allSliders()
{
    // The five shown sliders fill slots 0..4 and the EQ sliders fill 5..16, the same order
    // valueBoxes uses.
    std::array<ModulatedSlider*, 17> sliders { &inputGainSlider, &sideGainSlider, &masterGainSlider, &masterMixSlider, &colourSlider };
    for (size_t i = 0; i < eqSliders.size(); ++i)
        sliders[5 + i] = &eqSliders[i];
    return sliders;
}

std::array<const ModulatedSlider*, 17> GlobalContent::allSliders() const
{
    // The non-const version is reused only to collect pointers; nothing is modified through them.
    auto sliders = const_cast<GlobalContent*> (this)->allSliders();
    std::array<const ModulatedSlider*, 17> result {};
    std::copy (sliders.begin(), sliders.end(), result.begin());
    return result;
}

std::array<juce::Label*, 11> GlobalContent::allLabels()
{
    return { &autoGainLabel, &inputGainLabel, &sideGainLabel, &masterGainLabel, &masterMixLabel, &equalPowerLabel, &stereoGenLabel, &manualSoloLabel, &oversamplingLabel, &colourLabel, &tipsLabel };
}

bool GlobalContent::isOverControl (juce::Point<int> position) const
{
    for (const auto* slider : allSliders())
        if (slider->getBoundsInParent().contains (position))
            return true;
    return false;
}

void GlobalContent::resized()
{
    // Layout scale comes from an 800-pixel reference width. At 1200 pixels wide s = 1.5, so label
    // fonts become 27 pixels.
    const float s = (float) getWidth() / 800.0f;
    lookAndFeel->scale = s;

    const auto font = NuvexLookAndFeel::getInterFont (18.0f * s, juce::Font::bold);
    for (auto* label : allLabels())
        label->setFont (font); // repaints only when the font differs

    // Converts a design-unit area into component bounds through the page's UI scale.
    const auto place = [u = uiScaleOf (*this)] (juce::Component& component, juce::Rectangle<float> area)
    { setScaledBounds (u, component, area.getX(), area.getY(), area.getWidth(), area.getHeight()); };
    const auto cell = [&] (juce::Label* label, juce::Component& control, int row, int column)
    {
        if (label != nullptr)
            place (*label, GlobalLayout::labelArea (row, column));
        place (control, GlobalLayout::controlArea (row, column));
    };

    cell (&autoGainLabel, autoGainToggle, 0, 0);
    cell (&inputGainLabel, inputGainSlider, 0, 1);
    cell (&sideGainLabel, sideGainSlider, 0, 2);
    cell (&masterGainLabel, masterGainSlider, 0, 3);
    cell (&masterMixLabel, masterMixSlider, 1, 0);
    cell (&equalPowerLabel, equalPowerToggle, 1, 1);
    cell (&stereoGenLabel, stereoGenToggle, 1, 2);
    cell (&manualSoloLabel, manualSoloToggle, 1, 3);
    cell (&oversamplingLabel, oversamplingCombo, 2, 0);
    cell (&colourLabel, colourSlider, 2, 1);
    cell (&tipsLabel, tipsToggle, 2, 2);
    place (aboutButton, GlobalLayout::aboutArea (s));
    place (eqView, GlobalLayout::eqArea ((float) getHeight(), s));

    const auto sliders = allSliders();
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        if (! sliders[i]->isVisible())
            continue;
        // Each value box copies its slider's bounds and transform so it lies exactly over it.
        // Hidden sliders are skipped, so the EQ boxes are not repositioned after the first resize.
        valueBoxes[i].setBounds (sliders[i]->getBounds());
        valueBoxes[i].setTransform (sliders[i]->getTransform());
    }

    for (size_t i = 0; i < eqSliders.size(); ++i)
    {
        // Hidden on every resize, because EQ edits go through the curve view.
        eqSliders[i].setVisible (false);
        valueBoxes[5 + i].setVisible (false);
    }
}

void GlobalContent::paint (juce::Graphics& g)
{
    const float u = uiScaleOf (*this);
    const float h = (float) getHeight();
    // Stops on a zero, negative or NaN scale, or a height that leaves no room above the bottom
    // margin.
    if (! (u > 0.0f) || h / u - GlobalLayout::panelBottomMargin <= 0.0f)
        return;

    // Panel edges are computed in design units times u, then rounded to whole pixels with +0.5 and
    // floor.
    const float left = std::floor (GlobalLayout::panelLeft * u + 0.5f);
    const float top = 0.0f;
    // The height is turned back into design units, the margin is taken off, and the result is
    // rescaled and rounded.
    const float bottom = std::floor ((h / u - GlobalLayout::panelBottomMargin) * u + 0.5f);
    const float right = std::floor (GlobalLayout::panelRight * u + 0.5f);

    juce::Path panel;
    // Corner radius is 7 design units, but never under 1 pixel.
    panel.addRoundedRectangle (left, top, right - left, bottom - top, juce::jmax (7.0f * u, 1.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff222630), 0.0f, top, juce::Colour (0xff1f232c), 0.0f, bottom, false));
    g.fillPath (panel);

    {
        // Clipped to the rounded panel so the top highlight and bottom shadow follow its corners.
        // The saved state keeps the clip from leaking into later drawing.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (panel);
        g.setColour (juce::Colour (0x1affffff));
        g.fillRect (left, top, right - left, 1.0f);
    }
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (panel);
        g.setColour (juce::Colour (0x38000000));
        g.fillRect (left, bottom - u, right - left, u);
    }
}

void GlobalContent::mouseDown (const juce::MouseEvent& e)
{
    // A press here closes a context menu opened elsewhere, but not one that is this page or
    // contains it.
    if (editor != nullptr)
        if (auto* menu = editor->getOpenContextMenu())
            if (menu != this && ! menu->isParentOf (this))
                editor->dismissContextMenu();

    // Presses over a slider keep keyboard focus; presses anywhere else take it away.
    if (isOverControl (e.getEventRelativeTo (this).getPosition()))
        return;

    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
}

void GlobalContent::visibilityChanged()
{
    if (! isVisible())
    {
        // Polling stops while the page is hidden and restarts when it is shown.
        stopTimer();
        return;
    }
    startTimer (eqTimerIntervalMs);
    // Applies the colour change that colorsChanged deferred while the page was hidden.
    if (coloursPending)
    {
        coloursPending = false;
        colorsChanged();
    }
}

void GlobalContent::colorsChanged()
{
    // While the page is not on screen, the change is only flagged, so it is applied once on the
    // next show.
    if (! isShowing())
    {
        coloursPending = true;
        return;
    }
    oversamplingCombo.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    oversamplingCombo.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    // Recolours the page's look-and-feel through the registry, then repaints so the change shows.
    AccentColorRegistry::getInstance().applyColor (lookAndFeel.get());
    repaint();
}

void GlobalContent::timerCallback()
{
    for (size_t i = 0; i < std::size (polledSliderIndex); ++i)
    {
        const int sliderIndex = polledSliderIndex[i];
        // The value comes from the modulation matrix, so it follows modulation as well as the raw
        // parameter.
        const float value = processor.modulationMatrix.getModulatedValue (eqSpecs[(size_t) sliderIndex].parameterId);
        // Written as "not greater", so a NaN value is neither forwarded nor stored. lastEqValues
        // starts at fixed defaults, so the first poll forwards only values that differ from them.
        if (! (std::abs (value - lastEqValues[i]) > eqPollTolerance))
            continue;
        lastEqValues[i] = value;
        (eqView.*eqSetters[sliderIndex]) (value);
    }
}
} // namespace Nuvex
