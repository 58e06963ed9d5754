/*
 * Converts a window length in beats into a count of history samples at the given tempo and sample
 * rate. It then chooses a power-of-two decimation so the plotted points stay at or below
 * maximumGraphPoints.
 */
#include "modulation_ui/ModulationGraphWindow.h"

#include <cmath>

namespace ModulationUI
{
namespace
{
    GraphWindowSettings decimate (int samples, int lengthIndex)
    {
        GraphWindowSettings settings;
        settings.numSamples = samples;
        settings.decimation = 1;
        // Doubles the decimation until the point count fits. For example, 20000 samples gives
        // decimation 4 and 5000 points.
        while (samples / settings.decimation > maximumGraphPoints)
            settings.decimation *= 2;
        settings.numPoints = samples / settings.decimation;
        settings.lengthBeats = graphWindowLengths[(size_t) lengthIndex];
        settings.lengthIndex = lengthIndex;
        return settings;
    }

    int samplesFor (int lengthIndex, double samplesPerBeat)
    {
        const auto samples = (double) graphWindowLengths[(size_t) lengthIndex] * samplesPerBeat;
        // Caps the count below the int range for very long windows or slow tempos.
        return samples < 2.0e9 ? (int) samples : 2000000000;
    }
} // namespace

double getGraphSamplesPerBeat (double tempo, double sampleRate)
{
    const auto bpm = std::isfinite (tempo) ? std::fmax (tempo, minimumGraphTempo) : minimumGraphTempo;
    const auto rate = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 44100.0;
    // At 120 BPM and 48 kHz, this gives 24000 samples per beat.
    return 60.0 * rate / bpm;
}

GraphWindowSettings computeAutomaticGraphWindow (double tempo, double sampleRate)
{
    const auto samplesPerBeat = getGraphSamplesPerBeat (tempo, sampleRate);

    for (int i = 0; i < (int) graphWindowLengths.size(); ++i)
    {
        const auto samples = samplesFor (i, samplesPerBeat);
        // At 120 BPM and 48 kHz, 1/8 beat is 3000 samples (too few) and 1/4 beat is 6000, so index
        // 6 is chosen.
        if (samples >= minimumAutomaticSamples)
            return decimate (samples, i);
    }

    // Even 16 beats are shorter than 4096 samples: take them whole.
    const auto samples = samplesFor (12, samplesPerBeat);
    // Reached only below 256 samples per beat. The window is taken whole with decimation 1, since
    // it is under 4096 samples.
    return { samples, 1, samples, 16.0f, 12 };
}

GraphWindowSettings computeFixedGraphWindow (int lengthIndex, double tempo, double sampleRate)
{
    if (lengthIndex < 0 || lengthIndex >= (int) graphWindowLengths.size())
        return computeAutomaticGraphWindow (tempo, sampleRate);

    return decimate (samplesFor (lengthIndex, getGraphSamplesPerBeat (tempo, sampleRate)), lengthIndex);
}

int getGraphPointCount (int historySize, int decimation)
{
    // A decimation of zero or less yields no points rather than dividing by it.
    return decimation > 0 ? historySize / decimation : 0;
}
} // namespace ModulationUI
