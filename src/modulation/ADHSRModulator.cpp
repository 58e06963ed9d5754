#include "modulation/ADHSRModulator.h"

#include <cmath>

namespace Modulation
{
namespace
{
    const juce::Identifier triggerSourceKey { "TriggerSource" };
    const juce::Identifier attackMsKey { "AttackMs" };
    const juce::Identifier decayMsKey { "DecayMs" };
    const juce::Identifier sustainLevelKey { "SustainLevel" };
    const juce::Identifier releaseMsKey { "ReleaseMs" };
    const juce::Identifier audioThresholdKey { "AudioThreshold" };

    float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    // One one-pole step toward a goal. Near the goal of a long stage the step can drop below half
    // a float step and round away, which would leave the level short of its arrival tolerance for
    // ever; the level then moves by one float step instead, so every stage ends.
    float approach (float level, float goal, float coefficient) noexcept
    {
        const auto next = level + (goal - level) * coefficient;
        return next != level ? next : std::nextafter (level, goal);
    }
} // namespace

ADHSRModulator::ADHSRModulator (int sourceId)
    : ModulationSource (sourceId)
{
    updateCoefficients();
}

void ADHSRModulator::updateCoefficients()
{
    // Non-finite settings fall back to their defaults before the meta modulation is added.
    const auto attackTimeMs = getMetaModulatedSetting (MetaSlot::ADHSR::attack, finiteOr (attackMs.load(), defaultAttackMs));
    const auto decayTimeMs = getMetaModulatedSetting (MetaSlot::ADHSR::decay, finiteOr (decayMs.load(), defaultDecayMs));
    const auto releaseTimeMs = getMetaModulatedSetting (MetaSlot::ADHSR::release, finiteOr (releaseMs.load(), defaultReleaseMs));

    sustainInEffect = getMetaModulatedSetting (MetaSlot::ADHSR::sustain, finiteOr (sustainLevel.load(), defaultSustainLevel));
    attackCoefficient = getOnePoleCoefficient (attackTimeMs, storedSampleRate);
    decayCoefficient = getOnePoleCoefficient (decayTimeMs, storedSampleRate);
    releaseCoefficient = getOnePoleCoefficient (releaseTimeMs, storedSampleRate);
}

void ADHSRModulator::trigger() noexcept
{
    // The level does not jump: a retrigger restarts the attack from where the envelope is.
    updateCoefficients();
    releasePending = false;
    stage = Stage::attack;
}

void ADHSRModulator::releaseEvent() noexcept
{
    switch (stage)
    {
        case Stage::attack:
        case Stage::decay:
            releasePending = true; // released once the decay has reached the sustain level
            break;

        case Stage::sustain:
            stage = Stage::release;
            break;

        case Stage::idle:
        case Stage::release:
            break;
    }
}

void ADHSRModulator::noteOn() noexcept
{
    if (triggerSource.load() == triggerFromMidi)
        trigger();
}

void ADHSRModulator::noteOff() noexcept
{
    if (triggerSource.load() == triggerFromMidi)
        releaseEvent();
}

void ADHSRModulator::followSampleRate (double newSampleRate) noexcept
{
    // Stored only; the coefficients follow at the next trigger. A non-finite rate is ignored.
    if (std::isfinite (newSampleRate) && std::abs (storedSampleRate - newSampleRate) > sampleRateTolerance)
        storedSampleRate = newSampleRate;
}

float ADHSRModulator::getNextValue (double newSampleRate, double, double)
{
    // audio thread: no locks, no allocation
    if (! isEnabled())
        return 0.0f;

    followSampleRate (newSampleRate);

    // Worked on locally: the stage and the level are atomics the editor reads.
    auto current = level.load();
    auto currentStage = stage.load();
    const auto sustain = sustainInEffect.load();

    switch (currentStage)
    {
        case Stage::idle:
            current = 0.0f;
            break;

        case Stage::attack:
            current = approach (current, attackGoal, attackCoefficient);

            if (current >= attackEndLevel)
            {
                current = 1.0f;
                currentStage = Stage::decay;
            }
            break;

        case Stage::decay:
            current = approach (current, sustain, decayCoefficient);

            if (std::abs (current - sustain) < arrivalTolerance)
            {
                current = sustain;
                currentStage = releasePending ? Stage::release : Stage::sustain;
                releasePending = false;
            }
            break;

        case Stage::sustain:
            current = sustain;
            break;

        case Stage::release:
            current = approach (current, 0.0f, releaseCoefficient);

            if (current <= arrivalTolerance)
            {
                current = 0.0f;
                currentStage = Stage::idle;
            }
            break;
    }

    level = current;
    stage = currentStage;
    storeLastValue (current);
    return current;
}

void ADHSRModulator::reset()
{
    stage = Stage::idle;
    level = 0.0f;
    releasePending = false;
    previousBlockRms = 0.0f;
}

void ADHSRModulator::prepareBlock (double newSampleRate, double)
{
    // audio thread: no locks, no allocation
    followSampleRate (newSampleRate);
    thresholdInEffect = finiteOr (audioThreshold.load(), defaultAudioThreshold);
}

void ADHSRModulator::processAudio (const float* const* channels, int numSamples, int numChannels)
{
    // audio thread: no locks, no allocation
    if (triggerSource.load() != triggerFromAudio)
        return;

    float rms = 0.0f;

    if (channels != nullptr && numSamples > 0 && numChannels > 0)
    {
        double sumOfSquares = 0.0;
        int channelsWithData = 0;

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* samples = channels[channel];

            if (samples == nullptr)
                continue;

            ++channelsWithData;

            for (int i = 0; i < numSamples; ++i)
                if (std::isfinite (samples[i])) // NaN or infinity counts as silence
                    sumOfSquares += (double) samples[i] * (double) samples[i];
        }

        if (channelsWithData > 0)
            rms = (float) std::sqrt (sumOfSquares / ((double) numSamples * (double) channelsWithData));
    }

    // One block is the whole measuring window: no hysteresis, no hold.
    if (previousBlockRms >= thresholdInEffect)
    {
        if (rms < thresholdInEffect)
            releaseEvent();
    }
    else if (rms >= thresholdInEffect)
    {
        trigger();
    }

    previousBlockRms = rms;
}

void ADHSRModulator::saveState (juce::ValueTree& element) const
{
    saveIntSetting (element, triggerSourceKey, triggerSource.load());
    saveFloatSetting (element, attackMsKey, attackMs.load());
    saveFloatSetting (element, decayMsKey, decayMs.load());
    saveFloatSetting (element, sustainLevelKey, sustainLevel.load());
    saveFloatSetting (element, releaseMsKey, releaseMs.load());
    saveFloatSetting (element, audioThresholdKey, audioThreshold.load());
}

void ADHSRModulator::loadState (const juce::ValueTree& element)
{
    // Nothing is recomputed: the new values apply from the next trigger.
    triggerSource = loadIntSetting (element, triggerSourceKey, defaultTriggerSource);
    attackMs = loadFloatSetting (element, attackMsKey, defaultAttackMs, minAttackMs, maxAttackMs);
    decayMs = loadFloatSetting (element, decayMsKey, defaultDecayMs, minDecayMs, maxDecayMs);
    sustainLevel = loadFloatSetting (element, sustainLevelKey, defaultSustainLevel, 0.0f, 1.0f);
    releaseMs = loadFloatSetting (element, releaseMsKey, defaultReleaseMs, minReleaseMs, maxReleaseMs);
    audioThreshold = loadFloatSetting (element, audioThresholdKey, defaultAudioThreshold, 0.0f, 1.0f);
}
} // namespace Modulation
