/*
 * Turns a parameter value into its short display text, either by a numeric display type or by a
 * slider's key. Both paths share the helpers in the anonymous namespace: decimals for fixed
 * places, roundAway for whole percentages and hertz, and isOneOf for groups of keys. Keys are
 * tested in order, and any key or type left unmatched falls back to two decimals.
 */
#include "ui/ValueText.h"

#include <cmath>

namespace Nuvex
{
namespace
{
    juce::String decimals (double value, int count) { return juce::String (value, count); }

    // Half away from zero; the percentages of display type 4 and "ms_width" use it. Values outside
    // int (or NaN) are pinned first: converting them would be undefined.
    int roundAway (double value)
    {
        if (std::isnan (value))
            return 0;
        // For example 0.125 x 100 = 12.5 gives 13, and -12.5 gives -13.
        return (int) juce::jlimit (-2147483648.0, 2147483647.0, std::round (value));
    }

    bool isOneOf (const juce::String& key, std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            if (key == name)
                return true;
        return false;
    }
} // namespace

juce::String formatValueText (int displayType, float value)
{
    // Tested as unsigned: negative types fall to the last case.
    switch ((unsigned int) displayType)
    {
        case 0:
        case 1:
            return decimals (value * 100.0, 1);
        case 2:
            return decimals (value / 2.5, 2);
        case 3:
            return decimals (value, 2);
        case 4:
            return juce::String (roundAway (value * 100.0)) + "%";
        case 5:
            // The negated test also sends NaN and anything below 1e-5, which is -100 dB, to the
            // fixed floor text.
            if (! (value >= 1.0e-5f))
                return "-90.0dB";
            // 0.5 gives 20 x log10 0.5, about -6.02, shown as -6.0dB.
            return decimals (20.0 * std::log10 ((double) value), 1) + "dB";
        case 6:
            return decimals (value, 1) + "dB";
        case 7:
            return juce::String (roundAway (value)) + "Hz";
        default:
            return decimals (value, 2);
    }
}

juce::String formatSliderValueText (const juce::String& key, float value)
{
    // Same formula as display type 2.
    if (key == "bias")
        return decimals (value / 2.5, 2);
    if (key == "ms_width")
        return juce::String (roundAway (value * 100.0)) + "%";
    if (isOneOf (key, { "ms_sideGain", "multiband_lowGain", "multiband_highGain", "eq_low_gain", "eq_mid_gain", "eq_high_gain" }))
        return (value >= 0.0f ? "+" : "") + decimals (value, 1) + "dB";
    if (key == "multiband_crossover")
        return juce::String (roundAway (value)) + "Hz";
    if (isOneOf (key, { "filter_freq", "blendedFreq" }))
        return juce::String (juce::roundToInt (value)) + " Hz";
    if (key == "global_hue")
        return juce::String (juce::roundToInt (value)) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));
    if (isOneOf (key, { "eq_low_freq", "eq_mid_freq", "eq_high_freq" }))
        return juce::String (juce::roundToInt (value)) + "Hz";
    if (isOneOf (key, { "eq_low_q", "eq_mid_q", "eq_high_q" }))
        return decimals (value, 2);
    if (isOneOf (key, { "eq_low_prepost", "eq_mid_prepost", "eq_high_prepost" }))
        return juce::String (juce::roundToInt (value * 100.0)) + "%";
    return decimals (value, 2);
}
} // namespace Nuvex
