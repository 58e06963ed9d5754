/*
 * Converts between the wave panel's Timescale and Sync controls and the one stored index, and
 * between a Timescale and its note-value text. The index packs both values as 3 x timescale +
 * offset. timescaleOf and syncIdOf split it by division and remainder, and tempoMultiplierFor
 * packs it again.
 */
#include "modulation_ui/TempoDivisionText.h"

#include <array>
#include <cmath>

namespace ModulationUI::TempoDivision
{
namespace
{
    const std::array<const char*, numTimescales> timescaleTexts { "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4" };
}

juce::String timescaleText (double timescale)
{
    // Compared as a real first: truncating a huge or NaN value to int is undefined.
    if (! (timescale > -1.0 && timescale < (double) numTimescales))
        return timescaleTexts[(size_t) defaultTimescale];
    // Values in range are truncated, so 2.7 shows "1/16". A value in (-1, 0) is held at index 0.
    return timescaleTexts[(size_t) std::max (0, (int) timescale)];
}

int timescaleFromText (const juce::String& text)
{
    for (size_t i = 0; i < timescaleTexts.size(); ++i)
        if (text == timescaleTexts[i])
            return (int) i;
    return defaultTimescale;
}

int timescaleOf (int tempoMultiplier) noexcept
{
    return tempoMultiplier / 3;
}

int syncIdOf (int tempoMultiplier) noexcept
{
    switch (tempoMultiplier % 3)
    {
        case 0:
            return triplet;
        case 1:
            return dotted;
        default:
            return standard;
    }
}

int tempoMultiplierFor (int timescale, int syncId) noexcept
{
    const int offset = syncId == triplet ? 0 : (syncId == dotted ? 1 : 2);
    // For example, Timescale 4 ("1/4") with Dotted gives 3 x 4 + 1 = 13; timescaleOf (13) is 4,
    // and 13 % 3 = 1 gives Dotted back.
    return 3 * timescale + offset;
}
} // namespace ModulationUI::TempoDivision
