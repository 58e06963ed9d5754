#pragma once

// Measurement helpers and independent response models for the group filter tests. The models are
// written from the filter designs (difference equations turned into transfer functions), not from
// the filter's code, so the tests compare the code against the design.

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace GroupFilterTestSupport
{
using Complex = std::complex<double>;

constexpr double pi = 3.14159265358979323846;

template <typename Processor>
void renderInBlocks (Processor& processor, std::vector<float>& samples, float cutoffHz, float resonance, int blockSize = 256)
{
    for (size_t start = 0; start < samples.size(); start += (size_t) blockSize)
    {
        const auto length = std::min ((size_t) blockSize, samples.size() - start);
        processor.process (samples.data() + start, (int) length, cutoffHz, resonance);
    }
}

/** Lets every glide and smoother settle on silence, then returns the response to a unit impulse. */
template <typename Processor>
std::vector<float> settledImpulseResponse (Processor& processor, float cutoffHz, float resonance, int settleSamples = 30000, int length = 16384)
{
    std::vector<float> silence ((size_t) settleSamples, 0.0f);
    renderInBlocks (processor, silence, cutoffHz, resonance);

    std::vector<float> response ((size_t) length, 0.0f);
    response[0] = 1.0f;
    renderInBlocks (processor, response, cutoffHz, resonance);
    return response;
}

/** The transfer function measured from an impulse response, at one frequency. */
inline Complex responseAt (const std::vector<float>& impulseResponse, double frequencyHz, double sampleRate)
{
    const auto w = 2.0 * pi * frequencyHz / sampleRate;
    Complex sum { 0.0, 0.0 };
    for (size_t n = 0; n < impulseResponse.size(); ++n)
        sum += (double) impulseResponse[n] * std::polar (1.0, -w * (double) n);
    return sum;
}

/** Amplitude of a sinusoid at frequencyHz in a block holding a whole number of its periods. */
inline double amplitudeAt (const std::vector<float>& samples, double frequencyHz, double sampleRate)
{
    return 2.0 * std::abs (responseAt (samples, frequencyHz, sampleRate)) / (double) samples.size();
}

inline Complex unitDelay (double frequencyHz, double sampleRate)
{
    return std::polar (1.0, -2.0 * pi * frequencyHz / sampleRate);
}

inline double decibels (double gain)
{
    return 20.0 * std::log10 (std::max (gain, 1.0e-12));
}

/** Chamberlin state-variable filter with coefficient f and damping q, solved in z:
    low[n] = low[n-1] + f band[n-1]; high[n] = x[n] - low[n] - q band[n-1]; band[n] = band[n-1] + f high[n]. */
struct StateVariableModel
{
    Complex low, band, high, notch;

    StateVariableModel (double f, double q, Complex z1)
    {
        const auto denominator = 1.0 + (f * f + q * f - 2.0) * z1 + (1.0 - q * f) * z1 * z1;
        low = f * f * z1 / denominator;
        band = f * (1.0 - z1) / denominator;
        high = (1.0 - z1) * (1.0 - z1) / denominator;
        notch = high + low;
    }
};

inline double stateVariableCoefficient (double cutoffHz, double sampleRate)
{
    return 2.0 * std::sin (pi * cutoffHz / sampleRate);
}

inline double stateVariableDamping (double resonance)
{
    return 1.0 / (19.0 * resonance * resonance + 1.0);
}

/** Second-order all-pass of the cookbook design with Q = 0.5 + 9.5 resonance, mixed wet by resonance. */
inline Complex allPassModel (double cutoffHz, double resonance, double frequencyHz, double sampleRate)
{
    const auto w0 = std::min (2.0 * pi * cutoffHz / sampleRate, 3.1);
    const auto alpha = std::sin (w0) / (2.0 * (0.5 + 9.5 * resonance));
    const auto z1 = unitDelay (frequencyHz, sampleRate);
    const auto allPass = ((1.0 - alpha) - 2.0 * std::cos (w0) * z1 + (1.0 + alpha) * z1 * z1)
                         / ((1.0 + alpha) - 2.0 * std::cos (w0) * z1 + (1.0 - alpha) * z1 * z1);
    return 1.0 + resonance * (allPass - 1.0);
}

/** Six first-order all-passes (coefficients a, 0.95a .. 0.75a) in a loop with feedback 0.85 resonance
    through one sample of delay, mixed wet by resonance. */
inline Complex phaserModel (double cutoffHz, double resonance, double frequencyHz, double sampleRate)
{
    const auto w0 = std::min (2.0 * pi * cutoffHz / sampleRate, 3.1);
    const auto t = std::tan (w0 / 2.0);
    const auto a = std::clamp ((t - 1.0) / (t + 1.0), -0.99, 0.99);
    const auto z1 = unitDelay (frequencyHz, sampleRate);

    Complex chain { 1.0, 0.0 };
    for (const auto scale : { 1.0, 0.95, 0.9, 0.85, 0.8, 0.75 })
    {
        const auto c = a * scale;
        chain *= (c + z1) / (1.0 + c * z1);
    }

    const auto loop = chain / (1.0 - 0.85 * resonance * z1 * chain);
    return 1.0 + resonance * (loop - 1.0);
}

/** Five parallel band-pass resonators at scale x the vowel's formants, added to the dry signal. */
inline Complex formantModel (const double (&vowelHz)[5], double scale, double resonance, double frequencyHz, double sampleRate)
{
    static constexpr double q[5] { 10.0, 12.0, 15.0, 15.0, 15.0 };
    static constexpr double gain[5] { 1.0, 0.7, 0.4, 0.2, 0.1 };

    const auto z1 = unitDelay (frequencyHz, sampleRate);
    Complex sum { 0.0, 0.0 };
    for (int j = 0; j < 5; ++j)
    {
        const auto centreHz = std::clamp (scale * vowelHz[j], 20.0, 20000.0);
        const auto f = std::min (1.0, stateVariableCoefficient (centreHz, sampleRate));
        sum += gain[j] * StateVariableModel (f, 1.0 / q[j], z1).band;
    }
    return 1.0 + 0.5 * resonance * sum;
}

/** Feedback comb at a settled delay of sampleRate / cutoff samples (linearly interpolated): the line
    holds x + half the echo, the output adds the echo scaled by resonance. */
inline Complex combModel (double cutoffHz, double resonance, double frequencyHz, double sampleRate)
{
    const auto delay = (double) (float) (sampleRate / cutoffHz);
    const auto whole = std::floor (delay);
    const auto fraction = delay - whole;
    const auto z1 = unitDelay (frequencyHz, sampleRate);
    const auto delayResponse = (1.0 - fraction) * std::pow (z1, whole) + fraction * std::pow (z1, whole + 1.0);
    const auto feedback = 0.85 * resonance;
    return 1.0 + resonance * feedback * delayResponse / (1.0 - 0.5 * feedback * delayResponse);
}
} // namespace GroupFilterTestSupport
