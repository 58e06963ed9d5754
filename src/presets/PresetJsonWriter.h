#pragma once

#include <juce_core/juce_core.h>

/**
    Writes a juce::var as the one-line JSON text of the preset files: one space after each colon
    and comma, non-ASCII characters as UTF-8 (never \u escapes), the short escapes where JSON has
    them, and numbers in a fixed decimal form that does not depend on the locale.

    JUCE's own JSON writer differs from this form in its escapes and decimals, and the files must
    read the same whichever build wrote them.
*/
class PresetJsonWriter
{
public:
    /** Most decimals written for a double. */
    static constexpr int maxDecimalPlaces = 15;

    /** Integral doubles with magnitudes strictly between these are written with one decimal
        (200.0); magnitudes at or beyond them are written in exponent form (1.0e6). */
    static constexpr double smallestPlainMagnitude = 1.0e-5;
    static constexpr double largestPlainMagnitude = 1.0e6;

    static juce::String toText (const juce::var& value);

    /** The text of one double: "null" when it is not finite. */
    static juce::String formatDouble (double value);

    /** A quoted, escaped JSON string. */
    static juce::String quoteString (const juce::String& text);

private:
    static void append (juce::String& out, const juce::var& value);
};
