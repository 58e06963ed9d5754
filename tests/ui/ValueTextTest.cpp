/*
 * Checks the two text formatters: formatValueText picks a format from a numeric display type,
 * formatSliderValueText picks one from a parameter key, and unknown types or keys fall back to two
 * decimals.
 */
#include "ui/ValueText.h"

#include <gtest/gtest.h>

TEST (ValueText, DisplayTypes)
{
    struct Case
    {
        int type;
        float value;
        const char* expected;
    };
    // Worked: type 0 shows 0.125 as 12.5; type 4 rounds 12.5% up to 13%; type 5 reads a linear
    // gain, so 0.5 gives 20·log10(0.5) ≈ -6.0 dB, while 0, negatives and 5e-6 (about -106 dB) all
    // show the -90.0dB floor; type 7 rounds to whole hertz.
    const Case cases[] = {
        { 0, 0.125f, "12.5" },
        { 1, 0.5f, "50.0" },
        { 2, 1.0f, "0.40" },
        { 3, 0.5f, "0.50" },
        { 4, 0.5f, "50%" },
        { 4, 0.125f, "13%" }, // half away from zero
        { 4, -0.125f, "-13%" },
        { 5, 0.0f, "-90.0dB" },
        { 5, -1.0f, "-90.0dB" },
        { 5, 5.0e-6f, "-90.0dB" },
        { 5, 0.5f, "-6.0dB" },
        { 5, 1.0f, "0.0dB" },
        { 5, 2.0f, "6.0dB" },
        { 6, 3.0f, "3.0dB" },
        { 6, -3.25f, "-3.2dB" },
        { 7, 440.5f, "441Hz" },
        { 7, 439.4f, "439Hz" },
        { 8, 3.0f, "3.00" },
        { 9, 3.0f, "3.00" },
        { -1, 3.0f, "3.00" },
        { 1000, -2.5f, "-2.50" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Nuvex::formatValueText (c.type, c.value), juce::String (c.expected)) << "type " << c.type << " value " << c.value;
}

TEST (ValueText, SliderKeys)
{
    const auto degrees = [] (const char* number)
    { return juce::String (number) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0")); };
    struct Case
    {
        const char* key;
        float value;
        juce::String expected;
    };
    // Keys differ from the plain types: gain keys add a plus sign and keep the minus of a value
    // that rounds to zero (-0.04 gives -0.0dB). EQ frequencies and pre/post percentages round ties
    // to even (20.5 gives 20Hz, 12.5 gives 12%), where multiband_crossover and ms_width round them
    // up.
    const Case cases[] = {
        { "bias", 1.0f, "0.40" },
        { "Bias", 1.0f, "1.00" }, // keys are case-sensitive
        { "ms_width", 0.125f, "13%" },
        { "ms_width", 1.0f, "100%" },
        { "ms_sideGain", 0.0f, "+0.0dB" },
        { "ms_sideGain", -2.5f, "-2.5dB" },
        { "multiband_lowGain", 3.0f, "+3.0dB" },
        { "multiband_highGain", -0.04f, "-0.0dB" },
        { "eq_low_gain", 12.0f, "+12.0dB" },
        { "eq_mid_gain", 1.25f, "+1.2dB" },
        { "eq_high_gain", -12.0f, "-12.0dB" },
        { "multiband_crossover", 250.5f, "251Hz" },
        { "filter_freq", 1000.4f, "1000 Hz" },
        { "blendedFreq", 20000.0f, "20000 Hz" },
        { "global_hue", 359.6f, degrees ("360") },
        { "global_hue", 0.0f, degrees ("0") },
        { "eq_mid_freq", 1000.4f, "1000Hz" },
        { "eq_low_freq", 20.5f, "20Hz" }, // ties to even
        { "eq_high_freq", 21.5f, "22Hz" },
        { "eq_low_q", 0.707f, "0.71" },
        { "eq_high_q", 10.0f, "10.00" },
        { "eq_low_prepost", 0.125f, "12%" }, // ties to even
        { "eq_mid_prepost", 0.375f, "38%" },
        { "eq_high_prepost", 1.0f, "100%" },
        { "", 0.5f, "0.50" },
        { "unknown", -1.005f, "-1.00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Nuvex::formatSliderValueText (c.key, c.value), c.expected) << "key " << c.key << " value " << c.value;
}

TEST (ValueText, HostileValuesStayTexts)
{
    // NaN in the decibel type lands on the -90.0dB floor; elsewhere huge or NaN input need only
    // give some text.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 3.0e38f;
    EXPECT_EQ (Nuvex::formatValueText (5, nan), "-90.0dB");
    EXPECT_FALSE (Nuvex::formatValueText (4, huge).isEmpty());
    EXPECT_FALSE (Nuvex::formatValueText (7, nan).isEmpty());
    EXPECT_FALSE (Nuvex::formatSliderValueText ("ms_width", -huge).isEmpty());
    EXPECT_FALSE (Nuvex::formatSliderValueText ("multiband_crossover", nan).isEmpty());
}
