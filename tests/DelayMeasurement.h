#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// How late a signal comes out of a system, measured as a host's delay compensation sees it: the
// lag at which the output best matches the input (cross-correlation of broadband noise), refined
// between samples by a parabola through the peak and its neighbours.
struct MeasuredDelay
{
    double samples = -1.0; // fractional lag of the peak; -1 when there is no correlation at all
    double peakCorrelation = 0.0; // normalised: 1 for an exact, undistorted copy
    double strongestOtherPeak = 0.0; // largest normalised |correlation| more than 2 lags away
};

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
    double offset = 0.0;
    if (peak > 0 && peak < maximumLag)
    {
        const double before = correlation[(size_t) peak - 1], at = *peakIt, after = correlation[(size_t) peak + 1];
        const double curvature = before - 2.0 * at + after;
        if (curvature != 0.0)
            offset = 0.5 * (before - after) / curvature;
    }

    result.samples = peak + offset;
    result.peakCorrelation = std::abs (*peakIt) / norm;
    for (int lag = 0; lag <= maximumLag; ++lag)
        if (std::abs (lag - peak) > 2)
            result.strongestOtherPeak = std::max (result.strongestOtherPeak, std::abs (correlation[(size_t) lag]) / norm);
    return result;
}
