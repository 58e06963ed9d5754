#include "presets/PresetInputLimits.h"

#include <vector>

namespace
{
// The parser's digits are ASCII only, whatever the locale says.
bool isAsciiDigit (juce::juce_wchar character) noexcept { return character >= '0' && character <= '9'; }

// Walks JSON text the way juce::JSON::parse reads it, without recursing: the same grammar (both
// quote characters for string values, trailing commas, text after the root ignored), the same
// whitespace and the same places where the parser gathers digits into integers. What the parser
// would read as a number but cannot be measured here (a minus sign followed by anything but a
// digit, which the parser takes as a digit, or by the end of the text, which it reads past)
// counts as malformed.
class JsonShapeScanner
{
public:
    explicit JsonShapeScanner (const juce::String& text)
        : input (text.getCharPointer()) {}

    PresetInputLimits::JsonShape scan()
    {
        shape.wellFormed = scanDocument();
        return shape;
    }

private:
    using Pointer = juce::String::CharPointerType;

    enum class Container
    {
        array,
        object
    };

    Pointer input;
    PresetInputLimits::JsonShape shape;
    std::vector<Container> open;

    bool overLimit() const noexcept
    {
        return shape.depth > PresetInputLimits::maxJsonDepth || shape.integerDigits > PresetInputLimits::maxIntegerDigits
               || shape.exponentDigits > PresetInputLimits::maxExponentDigits;
    }

    void skipWhitespace() noexcept { input = input.findEndOfWhitespace(); }

    bool matchIf (juce::juce_wchar expected) noexcept
    {
        if (*input != expected)
            return false;

        ++input;
        return true;
    }

    void enter (Container container)
    {
        open.push_back (container);
        shape.depth = juce::jmax (shape.depth, (int) open.size());
    }

    bool scanDocument()
    {
        skipWhitespace();

        if (matchIf ('{'))
            enter (Container::object);
        else if (matchIf ('['))
            enter (Container::array);
        else
            return input.isEmpty(); // the parser gives void for empty text, fails on anything else

        // Each pass stands where the parser's loop over the innermost open container stands:
        // expecting the first or next member or element, or the end of the container.
        bool expectingFirst = true;

        while (! open.empty())
        {
            if (overLimit())
                return false;

            skipWhitespace();

            if (! expectingFirst)
            {
                if (matchIf (','))
                {
                    expectingFirst = true;
                    continue;
                }

                if (! matchIf (open.back() == Container::array ? ']' : '}'))
                    return false;

                open.pop_back();
                continue;
            }

            // the parser accepts a closer after a comma as well as at the start
            if (matchIf (open.back() == Container::array ? ']' : '}'))
            {
                open.pop_back();
                expectingFirst = false;
                continue;
            }

            if (open.back() == Container::object && ! scanMemberName())
                return false;

            const auto before = open.size();

            if (! scanValue())
                return false;

            // a value that opened a container starts that container's first pass
            expectingFirst = open.size() > before;
        }

        return ! overLimit();
    }

    bool scanMemberName()
    {
        if (input.getAndAdvance() != '"')
            return false;

        // an empty name is not a valid juce::Identifier
        if (! scanString ('"', true))
            return false;

        skipWhitespace();
        return input.getAndAdvance() == ':';
    }

    bool scanValue()
    {
        skipWhitespace();

        if (input.isEmpty())
            return false;

        const auto first = input;

        switch (input.getAndAdvance())
        {
            case '{':
                enter (Container::object);
                return true;
            case '[':
                enter (Container::array);
                return true;
            case '"':
                return scanString ('"', false);
            case '\'':
                return scanString ('\'', false);
            case '-':
                skipWhitespace();
                return scanNumber();
            case 't':
                return matchWord ("rue");
            case 'f':
                return matchWord ("alse");
            case 'n':
                return matchWord ("ull");
            default:
                break;
        }

        if (! isAsciiDigit (*first))
            return false;

        input = first;
        return scanNumber();
    }

    bool matchWord (const char* rest)
    {
        for (; *rest != 0; ++rest)
            if (! matchIf ((juce::juce_wchar) (unsigned char) *rest))
                return false;

        return true;
    }

    bool scanString (juce::juce_wchar quote, bool mustBeNonEmpty)
    {
        bool empty = true;

        for (;;)
        {
            if (input.isEmpty())
                return false;

            auto character = input.getAndAdvance();

            if (character == quote)
                return ! (mustBeNonEmpty && empty);

            if (character == '\\')
            {
                if (input.isEmpty())
                    return false;

                character = input.getAndAdvance();

                if (character == 'u')
                {
                    character = 0;

                    for (int i = 0; i < 4; ++i)
                    {
                        const auto digitValue = juce::CharacterFunctions::getHexDigitValue (*input);

                        if (digitValue < 0)
                            return false;

                        ++input;
                        character = (character << 4) + (juce::juce_wchar) digitValue;
                    }

                    // the parser refuses an escaped zero character
                    if (character == 0)
                        return false;
                }
            }

            empty = false;
        }
    }

    // At the first character of a number (after any minus sign and whitespace).
    bool scanNumber()
    {
        if (! isAsciiDigit (*input))
            return false;

        const auto start = input;
        int digits = 0;

        while (isAsciiDigit (*input))
        {
            ++input;
            ++digits;
        }

        // the parser gathers these digits into a 64-bit integer before it looks further
        shape.integerDigits = juce::jmax (shape.integerDigits, digits);

        const auto next = *input;

        if (next == 'e' || next == 'E' || next == '.')
        {
            input = start;
            return scanDouble();
        }

        return juce::CharacterFunctions::isWhitespace (next) || next == ',' || next == '}' || next == ']' || next == 0;
    }

    // juce::CharacterFunctions::readDoubleValue from a digit: digits with one point, then an
    // exponent whose digits after its leading zeros are gathered into an int.
    bool scanDouble()
    {
        bool pointFound = false;

        for (;; ++input)
        {
            if (isAsciiDigit (*input))
                continue;

            if (! pointFound && *input == '.')
            {
                pointFound = true;
                continue;
            }

            break;
        }

        if (*input != 'e' && *input != 'E')
            return true;

        const auto exponentMark = input;
        ++input;

        if (*input == '-' || *input == '+')
            ++input;

        const auto firstDigit = input;
        int significantDigits = 0;

        for (; isAsciiDigit (*input); ++input)
            if (significantDigits > 0 || *input != '0')
                ++significantDigits;

        shape.exponentDigits = juce::jmax (shape.exponentDigits, significantDigits);

        // an exponent mark without digits is not part of the number
        if (input == firstDigit)
            input = exponentMark;

        return true;
    }
};
} // namespace

PresetInputLimits::JsonShape PresetInputLimits::measureJson (const juce::String& text)
{
    return JsonShapeScanner (text).scan();
}
