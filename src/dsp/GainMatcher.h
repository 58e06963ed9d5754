#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

/** Brings a distorted signal back towards the level of its input. Each block is measured, a level
    follower tracks the measurement, and the difference to a reference level (handed in by the
    caller before each block) becomes a gain that is ramped per sample.

    prepare() and setSettings() run on the set-up thread while audio is stopped; everything else runs
    on the audio thread.
*/
class GainMatcher
{
public:
    struct Settings
    {
        float measureMs = 75.0f; // measurement and reference smoothing time constant
        float attackMs = 300.0f; // follower time constant while the level rises
        float releaseMs = 2000.0f; // follower time constant while the level falls
        float lookaheadMs = 0.0f; // delay of the audio against the measurement
        float rmsWeight = 1.0f; // 1 measures RMS, 0 peak
        float maxGainDb = 0.0f;
        float minGainDb = -48.0f;
        float thresholdDb = -60.0f; // followed levels at or below this leave the signal alone
    };

    // Length of every gain change; constant in dB per sample.
    static constexpr float defaultRampMs = 50.0f;

    // Linear levels below this count as silence (-200 dB).
    static constexpr float silenceLevel = 1.0e-10f;
    static constexpr float silenceDb = -200.0f;

    GainMatcher() = default;

    /** maxBlockSize is the longest block process() will handle; longer ones pass unchanged, so the
        caller hands in the largest block it accepts. */
    void prepare (double newSampleRate, int maxBlockSize);
    void reset();

    void setSettings (const Settings& newSettings);
    void updateCoefficients();

    /** Stores the level (linear) to match and returns it in dB. */
    float setReferenceLevel (float referenceLevel);

    /** Snaps the follower to a measured level and returns the linear gain decided for it. */
    float resetToLevel (float measuredLevel);

    /** Measures the first numSamples of every channel and updates the level meters. */
    float measureLevel (const juce::AudioBuffer<float>& buffer, int numSamples);

    /** The follower level (linear). */
    float getSmoothedLevel() const noexcept { return level; }

    /** Measures, follows, decides the gain and applies it to every channel in place. */
    void process (juce::AudioBuffer<float>& buffer);

private:
    float coefficientFor (float timeMs) const;
    float gainDbForLevelDb (float followedDb, float referenceLevelDb) const;
    void startRampTowards (float newGain);
    void applyLookahead (juce::AudioBuffer<float>& buffer, int numSamples);

    static float toDb (float linear) { return linear > silenceLevel ? 20.0f * std::log10 (linear) : silenceDb; }

    Settings settings;
    double sampleRate = 44100.0;

    float meanSquare = 0.0f;
    float peak = 0.0f;
    float rmsCoefficient = 0.0f;
    float peakCoefficient = 0.0f;

    float level = 0.0f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;

    float referenceDb = -100.0f;
    float smoothedReferenceDb = -100.0f;
    float referenceCoefficient = 0.0f;

    std::vector<float> lookaheadLeft, lookaheadRight;
    int lookaheadWritePosition = 0;
    int lookaheadLength = 0;

    float currentGain = 1.0f;
    float targetGain = 1.0f;
    int rampCountdown = 0;
    float rampStep = 1.0f;
    int rampLengthSamples = 0;
    float rampMs = defaultRampMs;

    float gainDb = 0.0f;
    float levelDb = -100.0f;
    float followerDb = -100.0f;

    std::vector<float> gainBuffer;
};
