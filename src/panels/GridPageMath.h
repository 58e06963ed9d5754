#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The arithmetic of the GRID page and its Morph page, free of any window: the Morph layout in
    design units, the read-out table, the blend colour, the preset stepping and where a group
    tab's menu opens. */
namespace Nuvex::GridPage
{
constexpr int numGroups = 4;
constexpr int numReadouts = 9;

/** One read-only bar of blended values. */
struct ReadoutSpec
{
    const char* caption;
    float minimum;
    float maximum;
    const char* componentName; // read by the value text and bar renderers; empty for none
    const char* tooltip;
};

/** In member order: drive X, drive Y, bias, pan, mix, gain, frequency, resonance, stage. */
extern const std::array<ReadoutSpec, numReadouts> readouts;

/** Skew that puts 1000 Hz at the middle of the 1..20000 Hz frequency bar. */
double frequencyReadoutSkew();

/** Morph page rectangles in design units, relative to the page's own origin. */
struct MorphLayout
{
    std::array<juce::Rectangle<float>, 4> sectionLabels; // GROUPS, UNIT, FILTER, GLOBAL
    std::array<juce::Rectangle<float>, numGroups> toggles, groupLabels, falloffSliders;
    std::array<juce::Rectangle<float>, numReadouts> readoutCaptions, readoutSliders;
    std::array<float, 4> separatorRowY {};
    juce::Rectangle<float> presetsLabel, presetCombo, previousButton, nextButton;
};

/** The layout for a Morph page `height` design units high. */
MorphLayout layoutMorphPage (float height);

/** The group colours mixed by their share of the weights; the global colour when the weights sum
    to 0 or less. Always opaque. */
juce::Colour blendColourOf (const std::array<float, numGroups>& weights,
                            const std::array<juce::Colour, numGroups>& groupColours,
                            juce::Colour globalColour);

/** What the preset selector shows for a position among `count` presets. */
struct PresetControls
{
    int selectedId; // combo item id, 0 for no selection
    bool previousEnabled;
    bool nextEnabled;
    int index; // the position to keep: a list with presets and nothing chosen starts at 0
};

PresetControls presetControlsFor (int index, int count);

/** The next position of a step, held at both ends of the list. */
int steppedPresetIndex (int index, int delta, int count);

/** Where group `group`'s menu opens, in the page's coordinates: the tab's centre measured from the
    bar's left edge and just above the bar's bottom border. */
juce::Point<int> groupTabMenuAnchor (int group, juce::Rectangle<int> barBounds, int tabCount, float scale);
} // namespace Nuvex::GridPage
