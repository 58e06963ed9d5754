#include "presets/PresetInputLimits.h"

#include <string_view>

bool PresetInputLimits::readText (const juce::File& file, juce::String& text)
{
    text.clear();

    if (! file.existsAsFile())
        return false;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    // Read one byte past the limit rather than trusting the reported size: devices and growing
    // files report sizes that do not match what they deliver.
    juce::MemoryBlock data;
    const auto bytesRead = stream.readIntoMemoryBlock (data, maxFileBytes + 1);

    if (bytesRead > maxFileBytes || stream.getStatus().failed())
        return false;

    text = juce::String::createStringFromData (data.getData(), (int) data.getSize());
    return true;
}

juce::var PresetInputLimits::parseJson (const juce::String& text)
{
    const auto shape = measureJson (text);

    if (shape.depth > maxJsonDepth || shape.integerDigits > maxIntegerDigits || shape.exponentDigits > maxExponentDigits)
        return {};

    return juce::JSON::parse (text);
}

PresetInputLimits::JsonShape PresetInputLimits::measureJson (const juce::String& text)
{
    JsonShape shape;
    int depth = 0;
    int integerDigits = 0;
    int exponentDigits = 0;
    bool inString = false;
    bool escaped = false;
    juce::juce_wchar previous = 0;
    juce::juce_wchar beforePrevious = 0;

    for (auto pointer = text.getCharPointer(); ! pointer.isEmpty();)
    {
        const auto character = pointer.getAndAdvance();

        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (character == '\\')
                escaped = true;
            else if (character == '"')
                inString = false;
        }
        else if (character == '"')
        {
            inString = true;
        }
        else if (character == '[' || character == '{')
        {
            shape.depth = juce::jmax (shape.depth, ++depth);
        }
        else if (character == ']' || character == '}')
        {
            // never below zero, so stray closers cannot hide later nesting
            depth = juce::jmax (0, depth - 1);
        }

        if (! inString && juce::CharacterFunctions::isDigit (character))
        {
            // digits after a point or an exponent mark are read as a double, not gathered
            const bool continuesRun = juce::CharacterFunctions::isDigit (previous);
            const bool isFractionOrExponent = previous == '.' || previous == 'e' || previous == 'E'
                                              || ((previous == '+' || previous == '-') && (beforePrevious == 'e' || beforePrevious == 'E'));

            if (continuesRun && integerDigits > 0)
                ++integerDigits;
            else
                integerDigits = (continuesRun || isFractionOrExponent) ? 0 : 1;

            // an exponent's digits are gathered in an int
            const bool startsExponent = previous != '.' && isFractionOrExponent;
            if (continuesRun && exponentDigits > 0)
                ++exponentDigits;
            else
                exponentDigits = startsExponent ? 1 : 0;

            shape.integerDigits = juce::jmax (shape.integerDigits, integerDigits);
            shape.exponentDigits = juce::jmax (shape.exponentDigits, exponentDigits);
        }
        else
        {
            integerDigits = 0;
            exponentDigits = 0;
        }

        if (shape.depth > maxJsonDepth || shape.integerDigits > maxIntegerDigits || shape.exponentDigits > maxExponentDigits)
            break;

        beforePrevious = previous;
        previous = character;
    }

    return shape;
}

bool PresetInputLimits::isAcceptableXml (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return false;

    return xmlDepth (text, maxXmlDepth) <= maxXmlDepth;
}

int PresetInputLimits::xmlDepth (const juce::String& text, int limit)
{
    // Every skip below passes over no more text than the parser does, so nesting the parser
    // would recurse into is never missed; counting too much only refuses odd files. Markup is
    // ASCII, so the UTF-8 bytes can be scanned directly.
    const std::string_view xml (text.toRawUTF8(), text.getNumBytesAsUTF8());
    int depth = 0;
    int deepest = 0;
    size_t position = 0;

    const auto skipPast = [&xml, &position] (std::string_view terminator)
    {
        const auto found = xml.find (terminator, position);
        position = found == std::string_view::npos ? xml.size() : found + terminator.size();
    };

    const auto startsHere = [&xml, &position] (std::string_view prefix)
    {
        return xml.substr (position, prefix.size()) == prefix;
    };

    while (position < xml.size() && deepest <= limit)
    {
        if (xml[position] != '<')
        {
            ++position;
            continue;
        }

        if (startsHere ("<!--"))
        {
            skipPast ("-->");
        }
        else if (startsHere ("<![CDATA["))
        {
            skipPast ("]]>");
        }
        else if (startsHere ("<?") || startsHere ("<!"))
        {
            skipPast (">");
        }
        else if (startsHere ("</"))
        {
            depth = juce::jmax (0, depth - 1);
            skipPast (">");
        }
        else
        {
            // an opening tag: find its end outside quoted attribute values
            char quote = 0;
            char previous = 0;
            ++position;

            while (position < xml.size())
            {
                const auto character = xml[position++];

                if (quote != 0)
                {
                    if (character == quote)
                        quote = 0;
                }
                else if (character == '"' || character == '\'')
                {
                    quote = character;
                }
                else if (character == '>')
                {
                    if (previous != '/')
                        deepest = juce::jmax (deepest, ++depth);

                    break;
                }

                previous = character;
            }
        }
    }

    return deepest;
}
