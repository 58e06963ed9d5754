#pragma once

#include <juce_core/juce_core.h>

namespace ModulationUI
{
/** The wave panel's tempo division split into two controls: a Timescale (0..8, a note value
    from "1/64" to "4") and a Sync box (ids 1 Standard, 2 Triplet, 3 Dotted). The source keeps
    one "TempoMultiplier" index 3 x timescale + offset, with offsets Triplet 0, Dotted 1,
    Standard 2. */
namespace TempoDivision
{
    constexpr int numTimescales = 9;
    constexpr int defaultTimescale = 4; // "1/4"

    enum SyncId : int
    {
        standard = 1,
        triplet = 2,
        dotted = 3
    };

    /** The note value of a Timescale (truncated); "1/4" for anything outside 0..8. */
    juce::String timescaleText (double timescale);

    /** The Timescale of exactly one of the nine texts; 4 for any other text. */
    int timescaleFromText (const juce::String& text);

    /** The Timescale a stored index shows: index / 3, truncated toward zero. */
    int timescaleOf (int tempoMultiplier) noexcept;

    /** The Sync box id a stored index shows, from its remainder (sign of the index): 0 Triplet,
        1 Dotted, anything else Standard. */
    int syncIdOf (int tempoMultiplier) noexcept;

    /** The stored index for a Timescale and a Sync box id (no selection counts as Standard). */
    int tempoMultiplierFor (int timescale, int syncId) noexcept;
} // namespace TempoDivision
} // namespace ModulationUI
