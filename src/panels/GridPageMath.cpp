/*
 * Window-free arithmetic for the GRID page: the read-out table, the frequency bar skew, the Morph
 * page layout in design units, the blend colour, the preset selector state and stepping, and where
 * a group tab's menu opens. The panel code calls these functions and applies the results to its
 * components.
 */
#include "panels/GridPageMath.h"

#include <cmath>

namespace Nuvex::GridPage
{
// Table order fixes each read-out's index everywhere: readoutSliders, the layout rows and the
// value array in updateMorphReadouts. An empty componentName gives the slider an empty name.
const std::array<ReadoutSpec, numReadouts> readouts { {
    { "DRIVE X", 0.0f, 1.0f, "", "Blended Drive X (read-only)" },
    { "DRIVE Y", 0.0f, 1.0f, "", "Blended Drive Y (read-only)" },
    { "BIAS", -2.5f, 2.5f, "blendedBias", "Blended Bias (read-only)" },
    { "PAN", -1.0f, 1.0f, "blendedPan", "Blended Pan (read-only)" },
    { "MIX", 0.0f, 1.0f, "", "Blended Mix (read-only)" },
    { "GAIN", -12.0f, 12.0f, "blendedGain", "Blended Gain (read-only)" },
    { "FREQUENCY", 1.0f, 20000.0f, "blendedFreq", "Blended filter frequency (read-only)" },
    { "RES / DEPTH", 0.0f, 1.0f, "", "Blended filter resonance (read-only)" },
    { "PRE/POST", 0.0f, 1.0f, "", "Blended filter stage (read-only)" },
} };

// Solves JUCE's skew rule, proportion = ((v - 1) / 19999)^skew, for proportion 0.5 at v = 1000.
// That gives skew = log 0.5 / log (999 / 19999), about 0.23.
double frequencyReadoutSkew() { return std::log (0.5) / std::log ((1000.0 - 1.0) / (20000.0 - 1.0)); }

// Stacks four equal sections with 8-unit gaps. The 86 units held back cover those gaps and the
// 30-unit preset row with its margins. For example, height 486 gives sectionHeight 100, tops at 8,
// 116, 224 and 332, separators at 112, 220, 328 and 436, and the presets at 448.
MorphLayout layoutMorphPage (float height)
{
    MorphLayout layout;
    const float sectionHeight = (height - 86.0f) / 4.0f;
    // Centres the 56-unit block of caption (20), gap (6) and control (30) vertically in each
    // section. With sectionHeight 100 this gives 22.
    const float inner = (sectionHeight - 56.0f) / 2.0f;
    constexpr float firstColumn = 155.0f;
    constexpr float captionHeight = 20.0f;
    constexpr float controlHeight = 30.0f;

    for (int k = 0; k < 4; ++k)
    {
        const float top = 8.0f + (float) k * (sectionHeight + 8.0f);
        layout.sectionLabels[(size_t) k] = { 0.0f, top, 142.0f, sectionHeight };
        // Each separator sits in the middle of the 8-unit gap below its section.
        layout.separatorRowY[(size_t) k] = top + sectionHeight + 4.0f;
    }

    auto captionY = [&] (int section)
    { return 8.0f + (float) section * (sectionHeight + 8.0f) + inner; };

    const float groupsY = captionY (0);
    for (size_t i = 0; i < (size_t) numGroups; ++i)
    {
        // Groups sit side by side every 135 units from x 155, so index 2 starts at 425. The toggle
        // lies left of the label on the caption line, and the falloff slider sits 26 units lower.
        const float x = firstColumn + 135.0f * (float) i;
        layout.toggles[i] = { x + 1.5f, groupsY, 20.0f, 20.0f };
        layout.groupLabels[i] = { x + 22.5f, groupsY, 102.0f, captionHeight };
        layout.falloffSliders[i] = { x, groupsY + 26.0f, 127.0f, controlHeight };
    }

    // Read-outs by section: UNIT holds 0 and 1, FILTER 6 to 8, GLOBAL 2 to 5.
    struct Row
    {
        int section;
        float spacing, width;
        std::array<int, 4> readouts;
        int count;
    };
    // Each row uses its own pitch and width. For example, FILTER places read-outs 6, 7 and 8 at x
    // 155, 335 and 515, each 172 units wide.
    const Row rows[] = { { 1, 270.0f, 262.0f, { 0, 1 }, 2 }, { 2, 180.0f, 172.0f, { 6, 7, 8 }, 3 }, { 3, 135.0f, 127.0f, { 2, 3, 4, 5 }, 4 } };
    for (const auto& row : rows)
    {
        const float y = captionY (row.section);
        for (int j = 0; j < row.count; ++j)
        {
            const auto r = (size_t) row.readouts[(size_t) j];
            const float x = firstColumn + row.spacing * (float) j;
            layout.readoutCaptions[r] = { x, y, row.width, captionHeight };
            layout.readoutSliders[r] = { x, y + 26.0f, row.width, controlHeight };
        }
    }

    // The preset row starts 16 units below the bottom of the last section, which lies at 4 *
    // sectionHeight + 32.
    const float presetY = 4.0f * sectionHeight + 48.0f;
    layout.presetsLabel = { 0.0f, presetY, 142.0f, controlHeight };
    layout.presetCombo = { 155.0f, presetY, 432.0f, controlHeight };
    layout.previousButton = { 597.0f, presetY, 40.0f, controlHeight };
    layout.nextButton = { 647.0f, presetY, 40.0f, controlHeight };
    return layout;
}

juce::Colour blendColourOf (const std::array<float, numGroups>& weights,
                            const std::array<juce::Colour, numGroups>& groupColours,
                            juce::Colour globalColour)
{
    float sum = 0.0f;
    for (auto weight : weights)
        sum += weight;

    // The negated test also sends a NaN sum to the global colour. Only the global colour's RGB is
    // kept, with full alpha.
    if (! (sum > 0.0f))
        return juce::Colour::fromFloatRGBA (globalColour.getFloatRed(), globalColour.getFloatGreen(), globalColour.getFloatBlue(), 1.0f);

    float red = 0.0f, green = 0.0f, blue = 0.0f;
    for (size_t g = 0; g < (size_t) numGroups; ++g)
    {
        // Each group contributes by its share of the total. For example, weights 1 and 3 give
        // shares of 0.25 and 0.75.
        const float share = weights[g] / sum;
        red += share * groupColours[g].getFloatRed();
        green += share * groupColours[g].getFloatGreen();
        blue += share * groupColours[g].getFloatBlue();
    }
    return juce::Colour::fromFloatRGBA (red, green, blue, 1.0f);
}

PresetControls presetControlsFor (int index, int count)
{
    // For an out-of-range index nothing is selected, and both buttons are enabled whenever there
    // are presets. A negative index becomes 0 when the list is not empty, so (-1, 3) gives {0,
    // true, true, 0} and (2, 0) gives {0, false, false, 2}.
    if (index < 0 || index >= count)
        return { 0, count > 0, count > 0, (count > 0 && index < 0) ? 0 : index };

    // In range, the item id is index + 1 and each button is disabled at its end of the list. For
    // example, (0, 3) gives id 1 with previous disabled and next enabled.
    return { index + 1, index > 0, index < count - 1, index };
}

int steppedPresetIndex (int index, int delta, int count)
{
    // An empty list gives -1. Otherwise the step is clamped: index 2 with delta +1 and count 3
    // stays at 2, and index -1 with delta -1 becomes 0.
    if (count <= 0)
        return -1;
    return juce::jlimit (0, count - 1, index + delta);
}

juce::Point<int> groupTabMenuAnchor (int group, juce::Rectangle<int> barBounds, int tabCount, float scale)
{
    // Tabs share the bar's width evenly. For example, a 400-wide bar with 4 tabs puts group 2's
    // anchor at x 250, and at scale 2 its y is 6 above the bar's bottom. With no tabs, x is 0.
    const float tabWidth = tabCount > 0 ? (float) barBounds.getWidth() / (float) tabCount : 0.0f;
    const int x = (int) ((float) group * tabWidth + tabWidth / 2.0f);
    const int y = barBounds.getBottom() - juce::roundToInt (3.0f * scale);
    return { x, y };
}
} // namespace Nuvex::GridPage
