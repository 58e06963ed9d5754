/*
 * Turns a juce::var into one line of JSON by walking it recursively. toText starts an empty
 * string, and append picks a form for each kind of var: strings go through quoteString, doubles
 * through formatDouble, and arrays and dynamic objects recurse with ", " and ": " separators.
 * Doubles are printed with std::to_chars, so the locale's decimal separator never appears.
 * Non-finite doubles, and var kinds that have no JSON form, are written as null.
 */
#include "presets/PresetJsonWriter.h"

#include <charconv>
#include <cmath>

namespace
{
// Digits of a double in a C++ format that ignores the locale's decimal separator.
juce::String digitsOf (double value, std::chars_format format, int precision)
{
    char buffer[64];
    // to_chars writes no terminator, so the length comes from result.ptr.
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, format, precision);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

// "1.500000" -> "1.5", "2.000" -> "2.0": at least one decimal stays.
juce::String withoutTrailingZeros (const juce::String& fixedDigits)
{
    if (! fixedDigits.containsChar ('.'))
        return fixedDigits + ".0";

    auto trimmed = fixedDigits.trimCharactersAtEnd ("0");
    // "2.000" trims to "2.", which gets its zero back as "2.0".
    return trimmed.endsWithChar ('.') ? trimmed + "0" : trimmed;
}

juce::String exponentForm (double value)
{
    // "1.500000000000000e-06" -> mantissa "1.5", exponent "-6"
    const auto digits = digitsOf (value, std::chars_format::scientific, PresetJsonWriter::maxDecimalPlaces);
    const auto mantissa = withoutTrailingZeros (digits.upToFirstOccurrenceOf ("e", false, false));
    // For 1.0e6 the digits are "1.000000000000000e+06"; getIntValue turns "+06" into 6, which
    // gives "1.0e6".
    const auto exponent = digits.fromFirstOccurrenceOf ("e", false, false).getIntValue();
    return mantissa + "e" + juce::String (exponent);
}

void appendEscapedCharacter (juce::String& out, juce::juce_wchar character)
{
    switch (character)
    {
        case '"':
            out << "\\\"";
            return;
        case '\\':
            out << "\\\\";
            return;
        case '\b':
            out << "\\b";
            return;
        case '\t':
            out << "\\t";
            return;
        case '\n':
            out << "\\n";
            return;
        case '\f':
            out << "\\f";
            return;
        case '\r':
            out << "\\r";
            return;
        default:
            break;
    }

    if (character < 32)
        out << "\\u" << juce::String::toHexString ((int) character).paddedLeft ('0', 4);
    else
        out << juce::String::charToString (character);
}
} // namespace

juce::String PresetJsonWriter::toText (const juce::var& value)
{
    juce::String out;
    append (out, value);
    return out;
}

juce::String PresetJsonWriter::formatDouble (double value)
{
    if (! std::isfinite (value))
        return "null";

    // -0.0 compares equal to 0.0, so it is also written "0.0".
    if (value == 0.0)
        return "0.0";

    const auto magnitude = std::abs (value);

    // Both limits are inclusive, so 1.0e6 and 1.0e-5 are written in exponent form.
    if (magnitude >= largestPlainMagnitude || magnitude <= smallestPlainMagnitude)
        return exponentForm (value);

    // An integral value such as 200 becomes "200.0".
    if (value == std::floor (value))
        return digitsOf (value, std::chars_format::fixed, 1);

    // For 0.1, fifteen fixed decimals give "0.100000000000000", which trims to "0.1".
    return withoutTrailingZeros (digitsOf (value, std::chars_format::fixed, maxDecimalPlaces));
}

juce::String PresetJsonWriter::quoteString (const juce::String& text)
{
    juce::String out;
    // The size only covers the unescaped text and the two quotes; escapes can make the string grow
    // past it.
    out.preallocateBytes (text.getNumBytesAsUTF8() + 2);
    out << '"';

    for (auto pointer = text.getCharPointer(); ! pointer.isEmpty();)
        appendEscapedCharacter (out, pointer.getAndAdvance());

    out << '"';
    return out;
}

void PresetJsonWriter::append (juce::String& out, const juce::var& value)
{
    if (value.isString())
    {
        out << quoteString (value.toString());
    }
    else if (value.isBool())
    {
        out << ((bool) value ? "true" : "false");
    }
    else if (value.isInt() || value.isInt64())
    {
        // Both int kinds are read as int64, so neither gets a decimal point.
        out << juce::String ((juce::int64) value);
    }
    else if (value.isDouble())
    {
        out << formatDouble ((double) value);
    }
    else if (auto* array = value.getArray())
    {
        out << '[';

        for (int i = 0; i < array->size(); ++i)
        {
            if (i > 0)
                out << ", ";

            append (out, array->getReference (i));
        }

        out << ']';
    }
    else if (auto* object = value.getDynamicObject())
    {
        out << '{';
        bool first = true;

        // Properties are written in the order the object stores them, with no sorting.
        for (const auto& property : object->getProperties())
        {
            if (! first)
                out << ", ";

            first = false;
            out << quoteString (property.name.toString()) << ": ";
            append (out, property.value);
        }

        out << '}';
    }
    else
    {
        // void, undefined, methods and binary blocks have no JSON form
        out << "null";
    }
}
