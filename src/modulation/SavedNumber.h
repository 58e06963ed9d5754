#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    Reads numbers that saved states and presets hold as text. JUCE's own text conversion gathers a
    long exponent in an int, which overflows (undefined behaviour) on hostile input, and the C
    library's strtod follows the host's locale, so "0.5" reads as 0 where the decimal mark is a
    comma. These readers do neither.

    Leading whitespace and a leading '+' are skipped and anything after the number is ignored, as
    juce::String::getDoubleValue does. Any thread.
*/
namespace SavedNumber
{
/** The number the text starts with, as juce::String::getDoubleValue reads it: 0 for text that
    does not start with one, infinite for "inf" or a magnitude beyond a double, NaN for "nan". */
double read (const juce::String& text);

/** The same, but nothing for text that does not start with a number and for values that are not
    finite. */
std::optional<double> readFinite (const juce::String& text);
} // namespace SavedNumber
