/*
 * Checks that SavedNumber::read turns text into a double as the table below expects. It accepts
 * leading spaces, a sign and trailing text, and sends out-of-range exponents to infinity or zero.
 * readFinite must yield a value only when that result is finite. The table runs under a
 * decimal-comma numeric locale when one can be set, and a second test feeds overflowing exponents
 * through WaveModulator::loadState.
 */
#include "modulation/SavedNumber.h"
#include "modulation/WaveModulator.h"
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

TEST (SavedNumber, ReadsAsJuceDoesWithoutItsOverflowOrTheLocale)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* text;
        double read; // NaN where the text reads as NaN
        bool finite;
    };
    // Empty text and "abc" read as 0.0 yet give no finite value, so readFinite tells text without
    // a number apart from a real zero such as "1e-400".
    const Case cases[] {
        { "0.5", 0.5, true },
        { "  +1.5e3 Hz", 1500.0, true },
        { "-2", -2.0, true },
        { "-.25", -0.25, true },
        { "", 0.0, false },
        { "abc", 0.0, false },
        { "nan", std::nan (""), false },
        { "inf", infinity, false },
        { "-infinity", -infinity, false },
        { "1e400", infinity, false },
        { "-1e400", -infinity, false },
        { "1e-400", 0.0, true },
        // Exponents whose digits overflow an int.
        { "1e99999999999", infinity, false },
        { "7e-99999999999", 0.0, true },
        { "1.650000e9530010042915344", infinity, false },
    };

    // A host may have switched the numeric locale to one with a decimal comma.
    const bool commaLocale = std::setlocale (LC_NUMERIC, "de_DE.UTF-8") != nullptr;

    for (const auto& c : cases)
    {
        const double value = SavedNumber::read (c.text);
        // NaN never compares equal to anything, so NaN rows are checked with isnan instead of
        // EXPECT_EQ.
        if (std::isnan (c.read))
            EXPECT_TRUE (std::isnan (value)) << c.text;
        else
            EXPECT_EQ (value, c.read) << c.text;

        const auto finite = SavedNumber::readFinite (c.text);
        EXPECT_EQ (finite.has_value(), c.finite) << c.text;
        if (finite)
        {
            EXPECT_EQ (*finite, c.read) << c.text;
        }
    }

    // The locale is set back to "C" only when the switch took effect, so later tests run with a
    // decimal point.
    if (commaLocale)
        std::setlocale (LC_NUMERIC, "C");
}

TEST (SavedNumber, ModulatorSettingsWithOverflowingExponentsReadAsMissingOrZero)
{
    // Each call loads into a fresh modulator, so one text's result cannot carry over to the next.
    const auto rateAfterLoading = [] (const char* savedRate)
    {
        juce::ValueTree element ("Modulator");
        element.setProperty ("RateHz", savedRate, nullptr);
        Modulation::WaveModulator wave (0);
        wave.loadState (element);
        return wave.rateHz.load();
    };

    // Too large is no number (the default); too small is zero (held to the lowest rate).
    EXPECT_EQ (rateAfterLoading ("1e99999999999"), Modulation::WaveModulator::defaultRateHz);
    EXPECT_EQ (rateAfterLoading ("1e-99999999999"), Modulation::WaveModulator::minRateHz);
    EXPECT_EQ (rateAfterLoading ("2.5"), 2.5f);
}
