/*
 * Builds, lays out, paints and refreshes the Morph page of the GRID panel. setUpMorphPage creates
 * every child once: the per-group enable toggles, labels and falloff sliders bound to parameters,
 * the read-only read-out bars, the section captions and the preset selector. layOutMorphPage
 * places them from GridPage::layoutMorphPage, converting from design units, and stores the
 * separator rows that paintMorphSeparators draws. updateMorphReadouts pushes the processor's
 * blended values into the bars and retints the read-outs, preset controls and grid view when the
 * blend colour changes. applyGroupColours re-tints the per-group controls from the current group
 * colours.
 */
#include "gridview/NanoVGVectorScopeComponent.h"
#include "panels/GridContent.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/KeepOffKeyboard.h"
#include "ui/UiScale.h"

#include <cmath>

// The Morph page of the GRID page: group enables and falloffs, the blended read-outs and their
// colour, and the page's layout and separators.

namespace Nuvex
{
namespace
{
    // A read-out whose blended value moves by no more than this since the value last set on its
    // bar is left alone. Small drifts therefore cause no setValue call and no repaint.
    constexpr float readoutThreshold = 0.001f;
    // The smallest move on either grid axis that counts as a cursor move. Only such a move
    // recomputes the blend weights.
    constexpr float cursorThreshold = 0.001f;

    // Places a component from a rectangle given in design units, scaled by uiScale through
    // scaledBounds.
    void placeInDesignUnits (float uiScale, juce::Component& component, juce::Rectangle<float> area)
    {
        component.setBounds (scaledBounds (uiScale, area.getX(), area.getY(), area.getWidth(), area.getHeight()));
    }

    // Shared set-up for the page's display-only captions: centred, tinted, and letting clicks pass
    // through to whatever lies beneath.
    void setUpCaption (juce::Label& label, const juce::String& text, juce::Colour colour)
    {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, colour);
        label.setInterceptsMouseClicks (false, false);
    }
} // namespace

// Creates and wires each Morph page child once. No bounds are set here; layOutMorphPage does that
// later.
void GridContent::setUpMorphPage()
{
    auto* parameters = &processor.parameters;
    for (int g = 0; g < groupCount; ++g)
    {
        const auto index = (size_t) g;
        const auto number = juce::String (g + 1);
        const auto colour = groupColour (g);

        auto& toggle = enableToggles[index];
        toggle.setButtonText ({});
        toggle.setColour (juce::ToggleButton::tickColourId, colour);
        toggle.setColour (juce::ToggleButton::tickDisabledColourId, colour.withAlpha ((juce::uint8) 0x4c));
        toggle.setLookAndFeel (toggleLookAndFeel.get());
        keepOffKeyboard (toggle);
        morphPage.addAndMakeVisible (toggle);
        // An attachment is made only if the group's enable parameter exists. A missing id leaves
        // the toggle unbound instead of handing an unknown id to the attachment.
        if (parameter ("group" + number + "Enabled") != nullptr)
            enableAttachments[index] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (*parameters, "group" + number + "Enabled", toggle);

        auto& label = groupLabels[index];
        label.setText ("Group " + number, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, colour);
        // Unlike the captions, group labels take clicks, and this panel receives them as a mouse
        // listener.
        label.setInterceptsMouseClicks (true, false);
        label.addMouseListener (this, false);
        morphPage.addAndMakeVisible (label);

        auto& falloff = falloffSliders[index];
        falloff.setSliderStyle (juce::Slider::LinearBar);
        falloff.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        falloff.setColour (juce::Slider::trackColourId, colour);
        falloff.setColour (juce::Slider::textBoxTextColourId, colour);
        // Velocity mode settings: sensitivity 1, a threshold of 1 pixel, offset 0, and no key for
        // the user to swap modes.
        falloff.setVelocityModeParameters (1.0, 1, 0.0, false);
        falloff.setLookAndFeel (groupLookAndFeels[index].get());
        morphPage.addAndMakeVisible (falloff);
        // Radius ids use an underscore. For example, group 2 gives group2_radius, while its enable
        // id is group2Enabled.
        const auto radiusId = "group" + number + "_radius";
        falloff.setParameterID (radiusId);
        // The falloff slider carries its group, parameter store and modulation matrix. Its
        // parameter pointer is assigned inside the condition below and stays null when the id is
        // unknown, in which case no attachment is made.
        falloff.groupIndex = g;
        falloff.parameterStore = parameters;
        falloff.matrix = &processor.modulationMatrix;
        if ((falloff.parameter = parameter (radiusId)) != nullptr)
            falloffAttachments[index] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (*parameters, radiusId, falloff);

        toggle.setTooltip ("Enable/disable Group " + number + " in the morph blend");
        falloff.setTooltip ("Group " + number + " " + "Falloff curve for blending (higher = sharper)");
    }

    // Read-out i takes its range, name, tooltip and caption from GridPage::readouts[i], so slider
    // and label order must follow that table.
    for (size_t i = 0; i < (size_t) numReadouts; ++i)
    {
        const auto& spec = GridPage::readouts[i];
        auto& slider = readoutSliders[i];
        configureReadoutSlider (slider, spec.minimum, spec.maximum);
        slider.setName (spec.componentName);
        slider.setTooltip (spec.tooltip);
        setUpCaption (readoutLabels[i], spec.caption, juce::Colour (0xccffffff));
        morphPage.addAndMakeVisible (readoutLabels[i]);
    }
    // Index 6 is FREQUENCY in the readouts table and is the only bar given a skew.
    readoutSliders[6].setSkewFactor (GridPage::frequencyReadoutSkew(), false);

    // Four captions in MorphLayout::sectionLabels order. The loop runs over sectionLabels, so it
    // must not hold more than four labels or the loop would read past this array.
    const char* const sections[] { "GROUPS", "UNIT", "FILTER", "GLOBAL" };
    for (size_t k = 0; k < sectionLabels.size(); ++k)
    {
        setUpCaption (sectionLabels[k], sections[k], juce::Colour (0xd9ffffff));
        morphPage.addAndMakeVisible (sectionLabels[k]);
    }

    // The two preset buttons share their set-up and differ only in the step they pass to
    // stepPreset: -1 for previous, +1 for next.
    const std::pair<juce::TextButton*, int> steps[] { { &previousPresetButton, -1 }, { &nextPresetButton, 1 } };
    for (auto [button, delta] : steps)
    {
        morphPage.addAndMakeVisible (*button);
        keepOffKeyboard (*button);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff2a4a5c));
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->onClick = [this, step = delta]
        { stepPreset (step); };
    }
    previousPresetButton.setTooltip ("Previous GRID preset");
    nextPresetButton.setTooltip ("Next GRID preset");

    // Fills the combo and sets the buttons' enabled state from the preset store before the combo
    // is added to the page.
    reloadPresetList();
    previousPresetButton.setLookAndFeel (morphLookAndFeel.get());
    nextPresetButton.setLookAndFeel (morphLookAndFeel.get());

    presetCombo.editor = editor;
    morphPage.addAndMakeVisible (presetCombo);
    presetCombo.setLookAndFeel (morphLookAndFeel.get());
    presetCombo.setTextWhenNothingSelected ({});
    presetCombo.setTextWhenNoChoicesAvailable ("No GRID Presets Found");
    presetCombo.setJustificationType (juce::Justification::centredLeft);
    presetCombo.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    presetCombo.setColour (juce::ComboBox::textColourId, globalColour());
    presetCombo.setColour (juce::ComboBox::arrowColourId, globalColour());
    // The list rebuild and updatePresetControls both select items without notification, so
    // rebuilding the list does not load a preset through this callback.
    presetCombo.onChange = [this]
    { presetChosen(); };

    setUpCaption (presetsLabel, "PRESETS", juce::Colour (0xd9ffffff));
    morphPage.addAndMakeVisible (presetsLabel);
}

// Read-outs are display-only: disabled, click-through and continuous (interval 0). Their values
// are set by updateMorphReadouts.
void GridContent::configureReadoutSlider (juce::Slider& slider, float minimum, float maximum)
{
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (minimum, maximum, 0.0);
    slider.setEnabled (false);
    slider.setInterceptsMouseClicks (false, false);
    slider.setColour (juce::Slider::trackColourId, globalColour().withAlpha ((juce::uint8) 0x99));
    slider.setLookAndFeel (morphLookAndFeel.get());
    morphPage.addAndMakeVisible (slider);
}

void GridContent::layOutMorphPage()
{
    // s maps the 800-unit design width onto the component width. A zero or NaN width returns here,
    // before anything is divided by s.
    const float s = (float) getWidth() / 800.0f;
    if (! (s > 0.0f))
        return;

    // Converts the page height to design units and subtracts 57. For example, an 800 by 543 pixel
    // page gives s = 1 and a layout 486 units high.
    const auto layout = GridPage::layoutMorphPage ((float) getHeight() / s - 57.0f);
    separatorRowY = layout.separatorRowY;
    // Positions use the scale from uiScaleOf, while the fonts below are sized with s.
    const auto uiScale = uiScaleOf (*this);

    const auto bold20 = NuvexLookAndFeel::getInterFont (20.0f * s, juce::Font::bold);
    for (size_t k = 0; k < sectionLabels.size(); ++k)
    {
        placeInDesignUnits (uiScale, sectionLabels[k], layout.sectionLabels[k]);
        sectionLabels[k].setFont (bold20);
    }
    for (size_t g = 0; g < (size_t) groupCount; ++g)
    {
        placeInDesignUnits (uiScale, enableToggles[g], layout.toggles[g]);
        placeInDesignUnits (uiScale, groupLabels[g], layout.groupLabels[g]);
        groupLabels[g].setFont (bold20);
        // Group labels are re-justified to the left here, overriding the centred setting made in
        // setUpMorphPage.
        groupLabels[g].setJustificationType (juce::Justification::centredLeft);
        placeInDesignUnits (uiScale, falloffSliders[g], layout.falloffSliders[g]);
    }
    const auto bold18 = NuvexLookAndFeel::getInterFont (18.0f * s, juce::Font::bold);
    for (size_t i = 0; i < (size_t) numReadouts; ++i)
    {
        placeInDesignUnits (uiScale, readoutLabels[i], layout.readoutCaptions[i]);
        readoutLabels[i].setFont (bold18);
        placeInDesignUnits (uiScale, readoutSliders[i], layout.readoutSliders[i]);
    }
    placeInDesignUnits (uiScale, presetsLabel, layout.presetsLabel);
    presetsLabel.setFont (bold20);
    placeInDesignUnits (uiScale, presetCombo, layout.presetCombo);
    placeInDesignUnits (uiScale, previousPresetButton, layout.previousButton);
    placeInDesignUnits (uiScale, nextPresetButton, layout.nextButton);
}

// Draws each horizontal separator and one vertical divider, each as a dark line with a faint light
// line one pixel below it or to its right.
void GridContent::paintMorphSeparators (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const float s = width / 800.0f;
    const float u = uiScaleOf (*this);

    // Rows come from the last layout. Entries still at zero, as before the first layout, are
    // skipped.
    for (auto rowY : separatorRowY)
    {
        if (! (rowY > 0.0f))
            continue;
        // The line runs 45 design units in from each side, at the row plus 45 units. For example,
        // s = 1, width 800 and row 112 give a 710-pixel line at y 157.
        const juce::Rectangle<float> line (45.0f * s, (45.0f + rowY) * s, width - 90.0f * s, 1.0f);
        g.setColour (juce::Colour (0xff1a1a1a));
        g.fillRect (line);
        g.setColour (juce::Colour (0x1affffff));
        g.fillRect (line.translated (0.0f, 1.0f));
    }

    // The divider's x uses the UI scale, but its top and length use s. On a very short page the
    // span is zero or less and nothing is drawn.
    const auto x = std::floor (185.0f * u);
    const float top = 45.0f * s;
    const float span = height - 12.0f * s - top;
    if (span > 0.0f)
    {
        g.setColour (juce::Colour (0xff1a1a1a));
        g.fillRect (juce::Rectangle<float> (x, top, 1.0f, span));
        g.setColour (juce::Colour (0x15ffffff));
        g.fillRect (juce::Rectangle<float> (x + 1.0f, top, 1.0f, span));
    }
}

// Re-applies each group's colour to its look-and-feel, falloff slider, label and toggle, matching
// the tints set in setUpMorphPage.
void GridContent::applyGroupColours()
{
    for (int g = 0; g < groupCount; ++g)
    {
        const auto index = (size_t) g;
        const auto colour = groupColour (g);
        auto& look = *groupLookAndFeels[index];
        look.accentColour = colour;
        // Label text on the group look-and-feels keeps one fixed grey whatever the group colour.
        look.setColour (juce::Label::textColourId, juce::Colour (0xffb0b8c0));
        look.setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffb0b8c0));
        look.setColour (juce::ComboBox::textColourId, juce::Colours::white);
        look.setColour (juce::ComboBox::arrowColourId, colour);

        falloffSliders[index].setColour (juce::Slider::trackColourId, colour);
        falloffSliders[index].setColour (juce::Slider::textBoxTextColourId, colour);
        falloffSliders[index].repaint();
        groupLabels[index].setColour (juce::Label::textColourId, colour);
        enableToggles[index].setColour (juce::ToggleButton::tickColourId, colour);
        enableToggles[index].setColour (juce::ToggleButton::tickDisabledColourId, colour.withAlpha ((juce::uint8) 0x4c));
    }
}

void GridContent::updateMorphReadouts()
{
    const float gx = rawValue (rawGridX, 0.5f);
    const float gy = rawValue (rawGridY, 0.5f);
    const bool cursorMoved = std::abs (gx - lastGridPosition.x) > cursorThreshold || std::abs (gy - lastGridPosition.y) > cursorThreshold;
    // Kept only on a move, so a slow drift adds up until it counts.
    if (cursorMoved)
        lastGridPosition = { gx, gy };

    const auto blended = processor.getBlendedGroupSettings();
    const auto filter = processor.getBlendedFilterSettings();
    // Order must match GridPage::readouts: Drive X and Drive Y come from the fold and clip
    // amounts, then bias, pan, mix and gain, then the three filter values.
    const std::array<float, numReadouts> values { blended.foldAmount, blended.clipAmount, blended.bias, blended.pan, blended.mix, blended.gainDb, filter.cutoffHz, filter.resonance, filter.stage };
    for (size_t i = 0; i < (size_t) numReadouts; ++i)
    {
        // A bar is updated only when its value moved more than readoutThreshold from the value
        // last set, which spares repaints while the blend is still.
        if (std::abs (values[i] - lastReadoutValues[i]) > readoutThreshold)
        {
            lastReadoutValues[i] = values[i];
            readoutSliders[i].setValue (values[i], juce::dontSendNotification);
        }
    }

    // Weights are recomputed only on a cursor move, using each group's current raw radius.
    // Otherwise the stored blendWeights carry over to the colour below.
    if (cursorMoved)
    {
        std::array<float, groupCount> radii {};
        for (size_t g = 0; g < (size_t) groupCount; ++g)
            radii[g] = rawValue (groups[g].rawRadius, 1.0f);
        blendWeights = processor.computeGroupWeights (gx, gy, radii);
    }

    std::array<juce::Colour, groupCount> colours;
    for (int g = 0; g < groupCount; ++g)
        colours[(size_t) g] = groupColour (g);
    // Mixes the group colours by weight share, or uses the global colour when the weights sum to
    // zero. For example, equal weights on two groups give the average of their two colours.
    const auto colour = GridPage::blendColourOf (blendWeights, colours, globalColour());
    // An unchanged colour ends the refresh here, so retinting and the grid view repaint happen
    // only when the blend colour changes.
    if (colour == lastBlendColour)
        return;
    lastBlendColour = colour;

    if (auto* view = gridView())
    {
        // The grid view is given the blend colour's hue and saturation as targets, then its GL
        // context is asked to repaint.
        view->targetHue = colour.getHue();
        view->targetSaturation = colour.getSaturation();
        view->openGLContext.triggerRepaint();
    }
    for (size_t i = 0; i < (size_t) numReadouts; ++i)
    {
        readoutSliders[i].setColour (juce::Slider::trackColourId, colour);
        readoutSliders[i].setColour (juce::Slider::textBoxTextColourId, colour);
        readoutLabels[i].setColour (juce::Label::textColourId, colour);
    }
    presetCombo.setColour (juce::ComboBox::textColourId, colour);
    presetCombo.setColour (juce::ComboBox::arrowColourId, colour);
    // The morph look-and-feel's accent follows the blend colour too. The preset buttons switch to
    // a fill in that colour with dark text.
    morphLookAndFeel->setAccentColor (colour);
    for (auto* button : { &previousPresetButton, &nextPresetButton })
    {
        button->setColour (juce::TextButton::buttonColourId, colour);
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
    }
    morphPage.repaint();
}
} // namespace Nuvex
