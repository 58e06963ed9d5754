#include "presets/PresetInputLimits.h"

#include <string_view>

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
