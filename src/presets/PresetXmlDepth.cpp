#include "presets/PresetInputLimits.h"

#include <cstring>

namespace
{
// Reads XML text the way juce::XmlDocument::getDocumentElement does (JUCE 7), without recursing:
// the same header and document-type handling, the same skipping of whitespace, comments and
// processing instructions (searched for after their openers, so "<!-->" and "<?>" close
// nothing), the same attribute, text, CDATA and closing-tag rules. It only tracks how many
// elements the parser has open, which is how deep it recurses.
class XmlDepthScanner
{
public:
    XmlDepthScanner (const juce::String& text, int limitToUse)
        : input (text.getCharPointer()), limit (limitToUse) {}

    int scan()
    {
        if (input.isEmpty() || ! skipHeader() || ! skipDocumentType())
            return 0;

        // the document element, then its children while the parser has elements open
        auto element = readElementStart();

        if (element == Element::opened)
            readChildren();

        return refused ? limit + 1 : deepest;
    }

private:
    using Pointer = juce::String::CharPointerType;

    enum class Element
    {
        none, // the parser returns no element, which ends its parent's children
        closed, // an empty tag, or a tag the parser gave up on: no children read
        opened // the parser reads the element's children
    };

    Pointer input;
    const int limit;
    bool outOfData = false;
    bool refused = false;
    bool declaresDocumentType = false;
    int depth = 0;
    int deepest = 0;

    // XmlDocument's identifier characters: letters, digits, '_', '-', ':' and '.', with its table
    // below 160 and the library's letters and digits above
    static bool isIdentifierChar (juce::juce_wchar character) noexcept
    {
        if (character < 160)
            return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9')
                   || character == '_' || character == '-' || character == ':' || character == '.';

        return juce::CharacterFunctions::isLetterOrDigit (character);
    }

    static Pointer endOfToken (Pointer pointer) noexcept
    {
        while (isIdentifierChar (*pointer))
            ++pointer;

        return pointer;
    }

    juce::juce_wchar readNextChar() noexcept
    {
        const auto character = input.getAndAdvance();

        if (character == 0)
        {
            outOfData = true;
            --input;
        }

        return character;
    }

    // Whitespace, comments and processing instructions, wherever the parser skips them.
    void skipWhitespace() noexcept
    {
        for (;;)
        {
            input.incrementToEndOfWhitespace();

            if (input.isEmpty())
            {
                outOfData = true;
                return;
            }

            if (*input != '<')
                return;

            if (input[1] == '!' && input[2] == '-' && input[3] == '-')
            {
                if (! skipPast (4, "-->"))
                    return;
            }
            else if (input[1] == '?')
            {
                if (! skipPast (2, "?>"))
                    return;
            }
            else
            {
                return;
            }
        }
    }

    // Skips an opener of openerLength characters, then everything up to and including the
    // terminator; without a terminator the input has run out.
    bool skipPast (int openerLength, const char* terminator) noexcept
    {
        input += openerLength;
        const auto found = input.indexOf (juce::CharPointer_ASCII (terminator));

        if (found < 0)
        {
            outOfData = true;
            return false;
        }

        input += found + (int) std::strlen (terminator);
        return true;
    }

    bool skipHeader()
    {
        skipWhitespace();

        if (juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<?xml"), 5) == 0)
        {
            const auto headerEnd = juce::CharacterFunctions::find (input, juce::CharPointer_ASCII ("?>"));

            if (headerEnd.isEmpty())
                return false;

            input = headerEnd + 2;
            skipWhitespace();
        }

        return true;
    }

    bool skipDocumentType()
    {
        if (juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<!DOCTYPE"), 9) != 0)
            return true;

        input += 9;
        declaresDocumentType = true;

        for (int open = 1; open > 0;)
        {
            const auto character = readNextChar();

            if (outOfData)
                return false;

            if (character == '<')
                ++open;
            else if (character == '>')
                --open;
        }

        return true;
    }

    // XmlDocument::readNextElement up to the point where it would read the children.
    Element readElementStart()
    {
        skipWhitespace();

        if (outOfData || *input != '<')
            return Element::none;

        ++input;
        auto nameEnd = endOfToken (input);

        if (nameEnd == input)
        {
            skipWhitespace();
            nameEnd = endOfToken (input);

            if (nameEnd == input)
                return Element::none;
        }

        input = nameEnd;

        for (;;)
        {
            skipWhitespace();
            const auto character = *input;

            if (character == '/' && input[1] == '>')
            {
                input += 2;
                return Element::closed;
            }

            if (character == '>')
            {
                ++input;
                return Element::opened;
            }

            if (! isIdentifierChar (character))
                return Element::closed;

            input = endOfToken (input);
            skipWhitespace();

            if (readNextChar() != '=')
                return Element::closed;

            skipWhitespace();

            if (*input != '"' && *input != '\'')
                return Element::closed;

            skipQuotedString();
        }
    }

    void skipQuotedString()
    {
        const auto quote = readNextChar();

        while (! outOfData)
        {
            const auto character = readNextChar();

            if (character == quote)
                return;

            --input;

            if (character == '&')
            {
                skipEntity();
                continue;
            }

            for (;; ++input)
            {
                if (*input == quote)
                {
                    ++input;
                    return;
                }

                if (*input == '&')
                    break;

                if (*input == 0)
                {
                    outOfData = true;
                    break;
                }
            }
        }
    }

    // XmlDocument::readEntity's reading; true when the parser could take the entity's text as
    // elements: an unknown entity name starting with '<' stands for itself, and a declared
    // entity may stand for anything.
    bool skipEntity()
    {
        ++input;

        for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen (name);

            if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
            {
                input += length;
                return false;
            }
        }

        if (*input == '#')
        {
            ++input;

            if (*input == 'x' || *input == 'X')
            {
                ++input;

                for (int digits = 0; *input != ';'; ++input)
                    if (juce::CharacterFunctions::getHexDigitValue (*input) < 0 || ++digits > 8)
                        break;

                // the parser steps over whatever ended the digits, even the end of the text
                if (*input == 0)
                    refused = true;
                else
                    ++input;
            }
            else if (*input >= '0' && *input <= '9')
            {
                for (int digits = 0; *input != ';'; ++input)
                {
                    if (*input == 0)
                        return false;

                    if (++digits > 12)
                        break;
                }

                ++input;
            }

            return false;
        }

        const auto nameStart = input;
        const auto semicolon = input.indexOf ((juce::juce_wchar) ';');

        if (semicolon < 0)
        {
            outOfData = true;
            return false;
        }

        input += semicolon + 1;
        return declaresDocumentType || (*nameStart == '<' && semicolon > 1);
    }

    // XmlDocument::readChildElements for every open element: a closing tag ends the innermost,
    // an opening tag opens another.
    void readChildren()
    {
        enter();

        while (depth > 0 && ! refused)
        {
            if (! readChild())
                --depth;
        }
    }

    void enter()
    {
        deepest = juce::jmax (deepest, ++depth);

        if (deepest > limit)
            refused = true;
    }

    // One pass of the children loop of the innermost open element; false when that loop ends.
    bool readChild()
    {
        const auto beforeWhitespace = input;
        skipWhitespace();

        if (outOfData)
            return false;

        if (*input == '<')
        {
            if (input[1] == '/')
            {
                const auto closeTag = input.indexOf ((juce::juce_wchar) '>');

                if (closeTag >= 0)
                    input += closeTag + 1;

                return false;
            }

            if (input[1] == '!' && juce::CharacterFunctions::compareUpTo (input + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                input += 9;

                for (;; ++input)
                {
                    if (*input == 0)
                    {
                        outOfData = true;
                        break;
                    }

                    if (*input == ']' && input[1] == ']' && input[2] == '>')
                    {
                        input += 3;
                        break;
                    }
                }

                return true;
            }

            const auto element = readElementStart();

            if (element == Element::opened)
                enter();

            return element != Element::none;
        }

        input = beforeWhitespace;
        return readText();
    }

    // A run of text up to the next markup; false when the children loop ends with it.
    bool readText()
    {
        for (;;)
        {
            const auto character = *input;

            if (character == '<')
            {
                if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                {
                    if (! skipPast (4, "-->"))
                        return false;

                    continue;
                }

                return true;
            }

            if (character == 0)
            {
                outOfData = true;
                return false;
            }

            if (character == '&')
            {
                if (skipEntity())
                    refused = true;

                if (refused)
                    return false;

                continue;
            }

            for (;; ++input)
            {
                const auto next = *input;

                if (next == '<' || next == '&')
                    break;

                if (next == 0)
                {
                    outOfData = true;
                    return false;
                }
            }
        }
    }
};
} // namespace

int PresetInputLimits::xmlDepth (const juce::String& text, int limit)
{
    return XmlDepthScanner (text, limit).scan();
}
