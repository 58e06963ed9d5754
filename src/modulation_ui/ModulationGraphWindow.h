#pragma once

#include <array>

namespace ModulationUI
{
/** How much history the output graph reads and how it thins it out. */
struct GraphWindowSettings
{
    int numPoints = 4096;
    int decimation = 1;
    int numSamples = 4096;
    float lengthBeats = 1.0f;
    int lengthIndex = -1;

    bool operator== (const GraphWindowSettings& other) const noexcept
    {
        return numPoints == other.numPoints && decimation == other.decimation && numSamples == other.numSamples
               && lengthBeats == other.lengthBeats && lengthIndex == other.lengthIndex;
    }
};

/** Window lengths in beats, 1/256 to 16; the drop-down offers entries 4..12. */
inline constexpr std::array<float, 13> graphWindowLengths { 1.0f / 256.0f, 1.0f / 128.0f, 1.0f / 64.0f, 1.0f / 32.0f, 1.0f / 16.0f, 1.0f / 8.0f, 1.0f / 4.0f, 1.0f / 2.0f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f };
inline constexpr const char* graphWindowLabels[] { "1/256", "1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16" };

/** Slowest tempo the graph assumes; anything slower (or not a number) counts as this. */
inline constexpr double minimumGraphTempo = 2.5;
/** The automatic window is the shortest one holding at least this many samples. */
inline constexpr int minimumAutomaticSamples = 4096;
/** Points per path are kept at or below this by doubling the decimation. */
inline constexpr int maximumGraphPoints = 8192;

/** History values per beat: one per host sample, so 60 x the sample rate / tempo (tempo at
    least 2.5 BPM; 44.1 kHz when the rate is not known yet). */
double getGraphSamplesPerBeat (double tempo, double sampleRate);

/** The shortest table window of at least 4096 samples (16 beats when none is), decimated to at
    most 8192 points. */
GraphWindowSettings computeAutomaticGraphWindow (double tempo, double sampleRate);

/** Table entry `lengthIndex` (0..12), decimated to at most 8192 points. */
GraphWindowSettings computeFixedGraphWindow (int lengthIndex, double tempo, double sampleRate);

/** Points the graph draws from a history of `historySize` values (the ring may hold less than
    the window asks for). */
int getGraphPointCount (int historySize, int decimation);
} // namespace ModulationUI
