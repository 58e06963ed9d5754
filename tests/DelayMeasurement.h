#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// How late a signal comes out of a system, measured as a host's delay compensation sees it: the
// lag at which the output best matches the input (cross-correlation of broadband noise), refined
// between samples by rebuilding the correlation there from the lags around its peak.
struct MeasuredDelay
{
    double samples = -1.0; // fractional lag of the peak; -1 when there is no correlation at all
    double peakCorrelation = 0.0; // normalised: 1 for an exact, undistorted copy
    double strongestOtherPeak = 0.0; // largest normalised |correlation| more than 2 lags away
};

// The correlation of broadband noise is about one sample wide, so a parabola through three lags
// pulls a peak between two of them towards the nearer one (a quarter of a sample reads as 0.15).
// Band-limited, it is rebuilt exactly between the lags by a windowed sinc over the lags around.
inline double interpolateCorrelation (const std::vector<double>& correlation, double lag)
{
    constexpr int halfWidth = 24;
    constexpr double pi = 3.14159265358979323846;
    const int centre = (int) std::floor (lag);
    double sum = 0.0;
    for (int k = centre - halfWidth + 1; k <= centre + halfWidth; ++k)
    {
        if (k < 0 || k >= (int) correlation.size())
            continue;
        const double x = lag - k;
        const double sinc = std::abs (x) < 1.0e-12 ? 1.0 : std::sin (pi * x) / (pi * x);
        const double window = 0.5 + 0.5 * std::cos (pi * x / halfWidth);
        sum += correlation[(size_t) k] * sinc * window;
    }
    return sum;
}

inline MeasuredDelay measureDelay (const float* input, const float* output, int numSamples, int maximumLag)
{
    std::vector<double> correlation ((size_t) maximumLag + 1, 0.0);
    double inputEnergy = 0.0, outputEnergy = 0.0;
    const int overlap = numSamples - maximumLag;
    for (int i = 0; i < overlap; ++i)
        inputEnergy += (double) input[i] * input[i];
    for (int i = maximumLag; i < numSamples; ++i)
        outputEnergy += (double) output[i] * output[i];

    for (int lag = 0; lag <= maximumLag; ++lag)
    {
        double sum = 0.0;
        for (int i = 0; i < overlap; ++i)
            sum += (double) input[i] * output[i + lag];
        correlation[(size_t) lag] = sum;
    }

    MeasuredDelay result;
    const double norm = std::sqrt (inputEnergy * outputEnergy);
    if (norm <= 0.0)
        return result;

    const auto peakIt = std::max_element (correlation.begin(), correlation.end(), [] (double a, double b)
                                          { return std::abs (a) < std::abs (b); });
    const int peak = (int) (peakIt - correlation.begin());
    // The rebuilt correlation's peak within a sample either side, to a thousandth of a sample.
    const double sign = *peakIt < 0.0 ? -1.0 : 1.0;
    double bestLag = peak, best = sign * *peakIt;
    for (int step = -1000; step <= 1000; ++step)
    {
        const double lag = peak + step / 1000.0;
        if (lag < 0.0 || lag > maximumLag)
            continue;
        const double value = sign * interpolateCorrelation (correlation, lag);
        if (value > best)
        {
            best = value;
            bestLag = lag;
        }
    }

    result.samples = bestLag;
    result.peakCorrelation = std::abs (*peakIt) / norm;
    for (int lag = 0; lag <= maximumLag; ++lag)
        if (std::abs (lag - peak) > 2)
            result.strongestOtherPeak = std::max (result.strongestOtherPeak, std::abs (correlation[(size_t) lag]) / norm);
    return result;
}

// How much of an output is not the input delayed by delaySamples: the RMS of their difference
// against the input's RMS, in dB, over the output from firstSample on. A second copy of the input
// a fraction of a sample away from the first (a comb) shows here as it would in a null test.
inline double residualAgainstDelayedInputDb (const float* input, const float* output, int numSamples, int delaySamples, int firstSample)
{
    double residualEnergy = 0.0, inputEnergy = 0.0;
    for (int i = std::max (firstSample, delaySamples); i < numSamples; ++i)
    {
        const double expected = input[i - delaySamples];
        residualEnergy += (output[i] - expected) * (output[i] - expected);
        inputEnergy += expected * expected;
    }
    if (inputEnergy <= 0.0)
        return 0.0;
    return 10.0 * std::log10 (std::max (residualEnergy, 1.0e-30) / inputEnergy);
}
