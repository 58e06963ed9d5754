/*
 * Routes one channel block by the user's choice. Bypass leaves it untouched, choice 13 runs a sine
 * ring modulator with its own phase, and the other choices run the GroupFilter whose type
 * setChoice picked from filterCodeForChoice. prepare() passes the rate to the filter and also
 * keeps it for the carrier increment.
 */
#include "dsp/GroupFilterSlot.h"

#include <algorithm>
#include <cmath>

void GroupFilterSlot::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    filter.prepare (newSampleRate);
}

void GroupFilterSlot::reset() noexcept
{
    filter.reset();
    ringPhase = 0.0f;
}

void GroupFilterSlot::setChoice (int newChoice) noexcept
{
    // Example: -1 becomes bypass, 20 becomes ring mod and 4 sets the all-pass code. Bypass and
    // ring mod leave the filter's type and state alone, so returning to the same filter choice
    // resumes it.
    if (newChoice < 0)
    {
        choice = bypassChoice;
        return;
    }

    choice = std::min (newChoice, ringModulatorChoice);

    if (choice != bypassChoice && choice != ringModulatorChoice)
        filter.setType (filterCodeForChoice[(size_t) choice]);
}

void GroupFilterSlot::process (float* samples, int numSamples, float cutoffHz, float resonance) noexcept
{
    // audio thread: no locks, no allocation
    if (choice == bypassChoice || samples == nullptr || numSamples <= 0)
        return;

    if (choice == ringModulatorChoice)
    {
        processRingModulator (samples, numSamples, cutoffHz, resonance);
        return;
    }

    // std::clamp passes NaN through unchanged; GroupFilter::beginBlock then keeps its previous
    // setting.
    filter.process (samples,
                    numSamples,
                    std::clamp (cutoffHz, GroupFilter::minCutoffHz, GroupFilter::maxCutoffHz),
                    std::clamp (resonance, 0.0f, 1.0f));
}

void GroupFilterSlot::processRingModulator (float* samples, int numSamples, float carrierHz, float resonance) noexcept
{
    // audio thread: no locks, no allocation
    // A non-finite setting would leave the phase non-finite for good: such a block passes unchanged.
    if (samples == nullptr || numSamples <= 0 || ! std::isfinite (carrierHz) || ! std::isfinite (resonance))
        return;

    constexpr float twoPi = 6.28318530717958647692f;

    const auto frequency = carrierHz < minCarrierHz ? minCarrierHz : std::min (carrierHz, maxCarrierHz);
    // The carrier in cycles per sample, because ringPhase counts cycles in 0..1.
    const auto increment = (float) (frequency / sampleRate);
    // Example: a 250 Hz carrier at resonance 0.8 gets depth 0.5 × 0.8 = 0.4.
    const auto depth = std::clamp (std::min (frequency / fullDepthCarrierHz, 1.0f) * resonance, 0.0f, 1.0f);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        // Equals x × (1 - depth + depth × sin): depth 0 leaves x unchanged, and depth 1 is pure
        // ring modulation.
        samples[i] = x + depth * (std::sin (twoPi * ringPhase) * x - x);

        ringPhase += increment;
        if (ringPhase >= 1.0f)
            ringPhase -= std::floor (ringPhase); // same as minus 1, and also safe for carriers above the sample rate
    }
}
