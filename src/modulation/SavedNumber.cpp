#include "modulation/SavedNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace SavedNumber
{
namespace
{
    // The number at the start of the text, if any (it may be infinite or NaN).
    std::optional<double> scan (const juce::String& text)
    {
        const char* begin = text.toRawUTF8();
        const char* end = begin + std::strlen (begin);

        while (begin != end && juce::CharacterFunctions::isWhitespace (*begin))
            ++begin;
        if (begin != end && *begin == '+')
            ++begin;

        double number = 0.0;
        const auto [stop, error] = std::from_chars (begin, end, number, std::chars_format::general);

        if (error == std::errc::result_out_of_range)
        {
            // Beyond a double's range: the exponent's sign tells too large from too small.
            const auto* exponent = std::find_if (begin, stop, [] (char c)
                                                 { return c == 'e' || c == 'E'; });
            const bool tooSmall = exponent != stop && exponent + 1 != stop && exponent[1] == '-';
            const bool negative = *begin == '-';
            const double magnitude = tooSmall ? 0.0 : std::numeric_limits<double>::infinity();
            return negative ? -magnitude : magnitude;
        }

        if (error != std::errc())
            return std::nullopt;

        return number;
    }
} // namespace

double read (const juce::String& text)
{
    return scan (text).value_or (0.0);
}

std::optional<double> readFinite (const juce::String& text)
{
    const auto number = scan (text);
    return number && std::isfinite (*number) ? number : std::nullopt;
}
} // namespace SavedNumber
