/*
 * Follows the level of one signal block by block. processAudio averages the magnitudes of all
 * channels at each sample, scales the average by linearGain and moves a one-pole follower toward
 * it, using the attack coefficient while the signal rises and the release coefficient while it
 * falls, and keeps the result in 0..1. getNextValue hands back that stored level unchanged for
 * every sample until the next block. prepareBlock is the only place that turns "GainDb" into
 * linearGain, and it recomputes both coefficients so that meta modulation reaches them once per
 * block. A changed sample rate in getNextValue, a reset and a loadState also recompute the
 * coefficients.
 */
#include "modulation/EnvelopeModulator.h"

#include <cmath>
#include <limits>

namespace Modulation
{
namespace
{
    const juce::Identifier sourceKey { "Source" };
    const juce::Identifier attackMsKey { "AttackMs" };
    const juce::Identifier releaseMsKey { "ReleaseMs" };
    const juce::Identifier attackTensionKey { "AttackTension" };
    const juce::Identifier releaseTensionKey { "ReleaseTension" };
    const juce::Identifier gainDbKey { "GainDb" };

    float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    // Positive tension slows the stage (exponent up to 3), negative speeds it (down to 0.5).
    float shapeCoefficient (float coefficient, float tension) noexcept
    {
        if (std::abs (tension) < EnvelopeModulator::tensionDeadZone)
            return coefficient;

        // Over the saved tension range of -1..1 the exponent runs from 0.5 through 1 (no shaping)
        // up to 3.
        const auto exponent = tension > 0.0f ? 2.0f * tension + 1.0f : 1.0f / (1.0f - tension);
        return std::pow (coefficient, exponent);
    }
} // namespace

EnvelopeModulator::EnvelopeModulator (int sourceId)
    : ModulationSource (sourceId)
{
    updateCoefficients (defaultSampleRate);
}

float EnvelopeModulator::getNextValue (double newSampleRate, double, double)
{
    // audio thread: no locks, no allocation
    if (! isEnabled())
        return 0.0f;

    // A non-finite rate is ignored: it would turn both coefficients into NaN.
    if (std::isfinite (newSampleRate) && newSampleRate != sampleRate.load())
    {
        sampleRate = newSampleRate;
        updateCoefficients (newSampleRate);
    }

    auto value = level.load();
    // A NaN or infinite level is reset to 0 and the clamped value is written back, so the next
    // block's follower starts from a usable level.
    value = std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
    level = value;
    storeLastValue (value);
    return value;
}

void EnvelopeModulator::reset()
{
    level = 0.0f;
    // The level restarts from silence, but the coefficients are rebuilt from the current settings
    // at the stored rate.
    updateCoefficients (sampleRate.load());
}

void EnvelopeModulator::prepareBlock (double newSampleRate, double)
{
    // audio thread: no locks, no allocation
    if (std::isfinite (newSampleRate))
        sampleRate = newSampleRate;

    // The gain converts as 10^(dB / 20): -6 dB gives about 0.5 and the 24 dB maximum about 15.85.
    const auto gain = finiteOr (gainDb.load(), defaultGainDb);

    // Kept finite: an infinite gain times a silent sample would be NaN.
    linearGain = gain > silenceGainDb
                     ? juce::jmin (std::pow (10.0f, gain * 0.05f), std::numeric_limits<float>::max())
                     : 0.0f;

    // This runs every block, so a change in the meta-modulated attack or release time takes effect
    // here even when nothing else changed.
    updateCoefficients (sampleRate.load());
}

void EnvelopeModulator::processAudio (const float* const* channels, int numSamples, int numChannels)
{
    // audio thread: no locks, no allocation
    if (! isEnabled() || channels == nullptr || numSamples <= 0 || numChannels <= 0)
        return;

    const auto attack = attackCoefficient.load();
    const auto release = releaseCoefficient.load();
    // Example: two channels at 0.5 and -0.3 give a measured level of (0.5 + 0.3) / 2 = 0.4 before
    // the gain.
    const auto channelCount = (float) numChannels;
    auto followed = level.load();

    for (int i = 0; i < numSamples; ++i)
    {
        float sumOfMagnitudes = 0.0f;

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto sample = channels[channel][i];

            if (std::isfinite (sample)) // NaN or infinity counts as silence
                sumOfMagnitudes += std::abs (sample);
        }

        auto measured = sumOfMagnitudes / channelCount * linearGain;

        if (std::isnan (measured)) // huge input times a zero gain
            measured = 0.0f;

        // Example: if the followed level is 0.2, the measured level is 0.6 and the attack
        // coefficient is 0.1, one step gives 0.2 + 0.4 x 0.1 = 0.24.
        const auto coefficient = measured > followed ? attack : release;
        followed = juce::jlimit (0.0f, 1.0f, followed + (measured - followed) * coefficient);
    }

    // The level is stored once per block, and getNextValue reads this end-of-block value.
    level = followed;
}

void EnvelopeModulator::updateCoefficients (double newSampleRate)
{
    // A non-finite rate falls back to 44.1 kHz so the one-pole coefficients stay finite.
    const auto rate = std::isfinite (newSampleRate) ? newSampleRate : defaultSampleRate;

    // Non-finite settings fall back to their defaults before the meta modulation is added.
    const auto attackTimeMs = getMetaModulatedSetting (MetaSlot::Envelope::attack,
                                                       finiteOr (attackMs.load(), defaultAttackMs));
    const auto releaseTimeMs = getMetaModulatedSetting (MetaSlot::Envelope::release,
                                                        finiteOr (releaseMs.load(), defaultReleaseMs));

    // Each coefficient is first derived from its meta-modulated time and then bent by its own
    // tension, so the tension changes the curve of the stage but not its nominal time.
    attackCoefficient = shapeCoefficient (getOnePoleCoefficient (attackTimeMs, rate),
                                          finiteOr (attackTension.load(), defaultTension));
    releaseCoefficient = shapeCoefficient (getOnePoleCoefficient (releaseTimeMs, rate),
                                           finiteOr (releaseTension.load(), defaultTension));
}

void EnvelopeModulator::saveState (juce::ValueTree& element) const
{
    saveIntSetting (element, sourceKey, source.load());
    saveFloatSetting (element, attackMsKey, attackMs.load());
    saveFloatSetting (element, releaseMsKey, releaseMs.load());
    saveFloatSetting (element, attackTensionKey, attackTension.load());
    saveFloatSetting (element, releaseTensionKey, releaseTension.load());
    saveFloatSetting (element, gainDbKey, gainDb.load());
}

void EnvelopeModulator::loadState (const juce::ValueTree& element)
{
    source = loadIntSetting (element, sourceKey, defaultSource);
    attackMs = loadFloatSetting (element, attackMsKey, defaultAttackMs, minAttackMs, maxAttackMs);
    releaseMs = loadFloatSetting (element, releaseMsKey, defaultReleaseMs, minReleaseMs, maxReleaseMs);
    attackTension = loadFloatSetting (element, attackTensionKey, defaultTension, minTension, maxTension);
    releaseTension = loadFloatSetting (element, releaseTensionKey, defaultTension, minTension, maxTension);
    // Coefficients are rebuilt here at the last stored rate. The gain, loaded after this call, is
    // converted only in prepareBlock.
    updateCoefficients (sampleRate.load());

    // takes effect at the next prepareBlock
    gainDb = loadFloatSetting (element, gainDbKey, defaultGainDb, minGainDb, maxGainDb);
}
} // namespace Modulation
