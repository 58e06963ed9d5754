/*
 * Measures each block's level as a blend of a smoothed peak and a smoothed mean square, follows
 * that measurement with separate rise and fall times, and turns the gap between a smoothed
 * reference and the follower into a gain in dB. process uses whatever reference setReferenceLevel
 * stored last. It measures the undelayed block, delays the first two channels through the
 * lookahead ring, updates follower and reference, then ramps towards any new gain in constant dB
 * steps. Every smoother uses a per-sample one-pole coefficient raised to the block length, so all
 * state moves once per block.
 */
#include "dsp/GainMatcher.h"

#include "dsp/SampleGuards.h"

#include <algorithm>

void GainMatcher::prepare (double newSampleRate, int maxBlockSize)
{
    // The sample rate has to be set before updateCoefficients, which derives every coefficient
    // from it.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    updateCoefficients();

    // For example, 5 ms at 48 kHz gives a 240-sample delay line per channel; anything under one
    // sample turns the lookahead off.
    lookaheadLength = (int) (settings.lookaheadMs * 0.001 * sampleRate);

    if (lookaheadLength >= 1)
    {
        lookaheadLeft.assign ((size_t) lookaheadLength, 0.0f);
        lookaheadRight.assign ((size_t) lookaheadLength, 0.0f);
    }
    else
    {
        lookaheadLength = 0;
        lookaheadLeft.clear();
        lookaheadRight.clear();
    }

    lookaheadWritePosition = 0;
    // Its size is the longest block process accepts; longer blocks are returned untouched.
    gainBuffer.assign ((size_t) std::max (maxBlockSize, 0), 1.0f);
    // At 48 kHz the default 50 ms ramp is 2400 samples; 0 means gain changes land at once.
    rampLengthSamples = (int) std::floor (rampMs * 0.001 * sampleRate);
    currentGain = 1.0f;
    targetGain = 1.0f;
    // Runs after the buffers are sized so the delay lines are zeroed and all meters start from
    // silence.
    reset();
}

void GainMatcher::reset()
{
    referenceDb = -100.0f;
    smoothedReferenceDb = -100.0f;
    levelDb = -100.0f;
    followerDb = -100.0f;
    meanSquare = 0.0f;
    peak = 0.0f;
    level = 0.0f;
    std::fill (lookaheadLeft.begin(), lookaheadLeft.end(), 0.0f);
    std::fill (lookaheadRight.begin(), lookaheadRight.end(), 0.0f);
    lookaheadWritePosition = 0;
    currentGain = 1.0f;
    targetGain = 1.0f;
    rampCountdown = 0;
    rampStep = 1.0f;
    gainDb = 0.0f;
}

void GainMatcher::setSettings (const Settings& newSettings)
{
    settings = newSettings;
    updateCoefficients();
}

float GainMatcher::coefficientFor (float timeMs) const
{
    // A time of zero or less gives coefficient 0, so that smoother jumps straight to its input.
    if (timeMs <= 0.0f)
        return 0.0f;

    // One-pole coefficient per sample, e.g. 75 ms at 48 kHz gives exp(-1/3600), about 0.99972.
    return std::exp (-1.0f / ((float) sampleRate * timeMs * 0.001f));
}

void GainMatcher::updateCoefficients()
{
    // The mean square, the peak and the reference all share the measurement time.
    rmsCoefficient = coefficientFor (settings.measureMs);
    peakCoefficient = coefficientFor (settings.measureMs);
    referenceCoefficient = coefficientFor (settings.measureMs);
    attackCoefficient = coefficientFor (settings.attackMs);
    releaseCoefficient = coefficientFor (settings.releaseMs);
}

float GainMatcher::setReferenceLevel (float referenceLevel)
{
    // An infinite or NaN input level says nothing about the level to match; keeping the last
    // reference stops it from lingering in the smoothed reference.
    if (! std::isfinite (referenceLevel))
        return referenceDb;

    // Clamping to silenceLevel turns a zero level into -200 dB instead of the log of zero.
    referenceDb = toDb (std::max (referenceLevel, silenceLevel));
    return referenceDb;
}

float GainMatcher::gainDbForLevelDb (float followedDb, float referenceLevelDb) const
{
    // Example: reference -12 dB, follower -6 dB gives -6 dB; a +3 dB reference is read as 0 dB, so
    // a -6 dB follower asks for +6 dB, which the default maxGainDb of 0 cuts to 0.
    if (followedDb <= settings.thresholdDb)
        return 0.0f;

    // A reference above full scale counts as 0 dB.
    return juce::jlimit (settings.minGainDb, settings.maxGainDb, std::min (referenceLevelDb, 0.0f) - followedDb);
}

float GainMatcher::resetToLevel (float measuredLevel)
{
    if (! std::isfinite (measuredLevel))
        measuredLevel = 0.0f;

    // Seeds every meter as though this level had been steady forever, so the next process call
    // starts from it with no ramp.
    meanSquare = SampleGuards::flushTiny (measuredLevel * measuredLevel);
    level = SampleGuards::flushTiny (measuredLevel);
    peak = level;
    smoothedReferenceDb = referenceDb;

    const float measuredDb = toDb (measuredLevel);
    gainDb = gainDbForLevelDb (measuredDb, referenceDb);
    currentGain = targetGain = std::pow (10.0f, 0.05f * gainDb);
    rampCountdown = 0;
    rampStep = 1.0f;
    levelDb = followerDb = measuredDb;
    return currentGain;
}

float GainMatcher::measureLevel (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    const int numChannels = buffer.getNumChannels();
    numSamples = std::min (numSamples, buffer.getNumSamples());

    // With rmsWeight 1 this is pure RMS, with 0 pure peak; an empty block just reports the current
    // state.
    const auto currentMeasurement = [this]
    { return (1.0f - settings.rmsWeight) * peak + settings.rmsWeight * std::sqrt (meanSquare); };

    if (numSamples <= 0 || numChannels <= 0)
        return currentMeasurement();

    // The sum is kept in double so many small squares added to a large total are not lost.
    double sumOfSquares = 0.0;
    float blockPeak = 0.0f;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            sumOfSquares += (double) samples[i] * (double) samples[i];
            blockPeak = std::max (blockPeak, std::abs (samples[i]));
        }
    }

    // A block holding NaN or infinity is not measured: the meters keep their last finite state.
    if (! std::isfinite (sumOfSquares) || ! std::isfinite (blockPeak))
        return currentMeasurement();

    // Per-sample coefficients raised to the block length: the meters update once per block.
    const float c = std::pow (rmsCoefficient, (float) numSamples);
    // The mean runs over every sample of every channel together, not per channel.
    const float blockMeanSquare = (float) (sumOfSquares / ((double) numSamples * numChannels));
    meanSquare = SampleGuards::flushTiny (blockMeanSquare * (1.0f - c) + c * meanSquare);

    const float d = std::pow (peakCoefficient, (float) numSamples);
    // A louder block peak is taken immediately; a quieter one only pulls the held peak down by the
    // block-length coefficient d.
    if (blockPeak <= peak)
        blockPeak = (1.0f - d) * blockPeak + d * peak;
    peak = SampleGuards::flushTiny (blockPeak);

    return currentMeasurement();
}

void GainMatcher::startRampTowards (float newGain)
{
    // The ramp is geometric: rampStep is multiplied in once per sample, so going from gain 1 to
    // 0.5 over 2400 samples uses exp(ln 0.5 / 2400) each step.
    if (rampLengthSamples > 0)
    {
        targetGain = newGain;
        rampCountdown = rampLengthSamples;
        rampStep = std::exp ((std::log (std::abs (newGain)) - std::log (std::abs (currentGain))) / (float) rampLengthSamples);
    }
    else
    {
        // With no ramp length the new gain applies from the next sample.
        currentGain = targetGain = newGain;
        rampCountdown = 0;
    }
}

void GainMatcher::applyLookahead (juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (lookaheadLength <= 0 || lookaheadLeft.empty() || lookaheadRight.empty())
        return;

    // Only the first two channels are delayed; any further channels pass through without delay.
    const int delayedChannels = std::min (buffer.getNumChannels(), 2);
    float* delayLines[2] = { lookaheadLeft.data(), lookaheadRight.data() };

    for (int i = 0; i < numSamples; ++i)
    {
        for (int channel = 0; channel < delayedChannels; ++channel)
            std::swap (buffer.getWritePointer (channel)[i], delayLines[channel][lookaheadWritePosition]);

        lookaheadWritePosition = (lookaheadWritePosition + 1) % lookaheadLength;
    }
}

void GainMatcher::process (juce::AudioBuffer<float>& buffer)
{
    // audio thread: no locks, no allocation
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    // Blocks longer than the buffer prepared for are passed through unchanged rather than
    // processed partly.
    if (numSamples == 0 || numChannels == 0 || numSamples > (int) gainBuffer.size())
        return;

    // Measuring before the delay lets the gain react before the delayed audio it belongs to
    // arrives.
    const float measured = measureLevel (buffer, numSamples);
    applyLookahead (buffer, numSamples);
    levelDb = toDb (measured);

    // A signal rising through the threshold (typically out of silence) is taken at once instead
    // of being faded in by the slow follower.
    const float thresholdLevel = std::pow (10.0f, 0.05f * settings.thresholdDb);
    // With the default -60 dB threshold this level is 0.001; the jump only fires on the block
    // where the measurement first crosses it from below.
    if (level < thresholdLevel && measured > thresholdLevel)
    {
        level = peak = measured;
        meanSquare = measured * measured;
        smoothedReferenceDb = referenceDb;
    }

    // Attack applies while the measurement is above the follower, release while it is at or below
    // it.
    const float k = std::pow (measured > level ? attackCoefficient : releaseCoefficient, (float) numSamples);
    level = SampleGuards::flushTiny ((1.0f - k) * measured + k * level);
    followerDb = toDb (level);

    const float g = std::pow (referenceCoefficient, (float) numSamples);
    smoothedReferenceDb = (1.0f - g) * referenceDb + g * smoothedReferenceDb;

    gainDb = gainDbForLevelDb (followerDb, smoothedReferenceDb);

    const float newGain = std::pow (10.0f, 0.05f * gainDb);
    // A new ramp starts only when the decided gain moves; otherwise a running ramp continues
    // undisturbed.
    if (! juce::approximatelyEqual (newGain, targetGain))
        startRampTowards (newGain);

    for (int i = 0; i < numSamples; ++i)
    {
        if (rampCountdown > 0)
        {
            --rampCountdown;
            // The last ramp step lands exactly on targetGain, so rounding in the repeated
            // multiplications cannot leave it slightly off.
            currentGain = rampCountdown == 0 ? targetGain : currentGain * rampStep;
        }

        gainBuffer[(size_t) i] = currentGain;
    }

    // Every channel gets the same gain curve, including channels beyond the two that are delayed.
    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel), gainBuffer.data(), numSamples);
}
