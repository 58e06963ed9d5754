#pragma once

#include <juce_core/juce_core.h>

/**
    The bounds a preset file must keep before it is parsed. Preset files come from anywhere (shared
    by users, downloaded), and JUCE's JSON and XML parsers recurse once per nesting level and read
    whatever size they are given, so a hostile file could exhaust the stack or the memory.
*/
struct PresetInputLimits
{
    /** A real grid preset with sixteen fully routed modulators stays well below 200 KiB. */
    static constexpr juce::int64 maxFileBytes = 1 << 20;

    /** Preset JSON nests four levels deep and the modulation XML five. */
    static constexpr int maxJsonDepth = 32;
    static constexpr int maxXmlDepth = 32;

    /** Reads at most maxFileBytes of a regular file as text (UTF-8, or UTF-16 with a byte-order
        mark). False for a missing or larger file, a folder, or a read error. */
    static bool readText (const juce::File& file, juce::String& text);

    /** Longest integer part of a JSON number: the parser gathers it in a 64-bit integer that
        more than 18 digits could overflow. */
    static constexpr int maxIntegerDigits = 18;

    /** Longest exponent of a JSON number: the parser gathers it in an int that more than nine
        digits overflow (undefined behaviour); a double never needs more than three. */
    static constexpr int maxExponentDigits = 4;

    /** juce::JSON::parse of the text, or void when the text is malformed or breaks one of the
        limits above. */
    static juce::var parseJson (const juce::String& text);

    struct JsonShape
    {
        int depth = 0; // deepest nesting of arrays and objects
        int integerDigits = 0; // longest run of digits gathered into an integer
        int exponentDigits = 0; // longest exponent, without its leading zeros
        bool wellFormed = false; // the parser would accept the text and every number was measured

        /** Well-formed and within every limit: safe to hand to the parser. */
        bool isAcceptable() const noexcept
        {
            return wellFormed && depth <= maxJsonDepth && integerDigits <= maxIntegerDigits && exponentDigits <= maxExponentDigits;
        }
    };

    /** The shape of JSON text as juce::JSON::parse reads it (string values in either quote, text
        after the root ignored), found without recursion. Stops at the first malformed character
        or once a limit is passed. */
    static JsonShape measureJson (const juce::String& text);

    /** False for XML that declares a document type (entity definitions can expand without bound)
        or whose elements nest deeper than maxXmlDepth. Malformed XML passes: the parser rejects
        it safely. */
    static bool isAcceptableXml (const juce::String& text);

    /** How deep juce::XmlDocument will recurse into the text's elements, found by reading it as
        the parser does (comments and processing instructions skipped wherever the parser skips
        them), without recursion. Stops counting once it passes limit. Text the parser would read
        past its end, or an entity reference it would parse as elements, counts as deeper than
        limit. */
    static int xmlDepth (const juce::String& text, int limit);
};
