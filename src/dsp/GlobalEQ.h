#pragma once

#include "dsp/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

/** The three-band global equaliser (low shelf, peak, high shelf). Every band is shared out between
    the two points of the chain: with a pre/post value p it runs with weight 1 - p before the
    distortion groups and with weight p after them, each position with its own filter state.

    prepare() runs on the set-up thread while audio is stopped; the setters and the process calls run
    on the audio thread. Coefficients are recomputed lazily, only for bands whose values moved.
*/
class GlobalEQ
{
public:
    static constexpr int numBands = 3; // 0 low shelf, 1 peak, 2 high shelf
    static constexpr int numPositions = 2; // 0 before the distortion, 1 after it
    static constexpr int numChannels = 2;

    // Shares below this are inaudible and skipped entirely.
    static constexpr float minimumMix = 0.001f;

    // Band frequencies are kept below this fraction of the sample rate: at low sample rates the
    // upper bands would otherwise sit above Nyquist and the biquad would blow up.
    static constexpr double maxFrequencyToSampleRate = 0.49;

    void prepare (double newSampleRate, int maxBlockSize);
    void reset();

    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }

    void setLowGain (float gainDb) { setGain (0, gainDb); }
    void setLowFreq (float freqHz) { setFrequency (0, freqHz); }
    void setLowQ (float q) { setQ (0, q); }
    void setMidGain (float gainDb) { setGain (1, gainDb); }
    void setMidFreq (float freqHz) { setFrequency (1, freqHz); }
    void setMidQ (float q) { setQ (1, q); }
    void setHighGain (float gainDb) { setGain (2, gainDb); }
    void setHighFreq (float freqHz) { setFrequency (2, freqHz); }
    void setHighQ (float q) { setQ (2, q); }

    /** Computes the band's coefficients for its four filter states. */
    void updateBand (int band);

    /** Filters the first two channels in place with one band at one position, blended with the dry
        signal by mix (0..1). */
    void processBand (juce::AudioBuffer<float>& buffer, int band, int position, float mix);

    /** The share of each band that runs before the distortion (weights 1 - p). */
    void processPre (juce::AudioBuffer<float>& buffer, float lowPrePost, float midPrePost, float highPrePost);

    /** The share of each band that runs after the distortion (weights p). */
    void processPost (juce::AudioBuffer<float>& buffer, float lowPrePost, float midPrePost, float highPrePost);

private:
    struct BandLimits
    {
        float minGainDb, maxGainDb;
        float minFreqHz, maxFreqHz;
        float minQ, maxQ;
    };

    // Setter ranges of the three bands, in band order.
    static constexpr std::array<BandLimits, numBands> bandLimits { {
        { -12.0f, 12.0f, 20.0f, 500.0f, 0.1f, 10.0f },
        { -12.0f, 12.0f, 200.0f, 8000.0f, 0.1f, 10.0f },
        { -12.0f, 12.0f, 1000.0f, 20000.0f, 0.1f, 10.0f },
    } };

    // Changes at or below these steps are ignored, so a gliding parameter does not recompute
    // coefficients for every tiny move.
    static constexpr float gainStepDb = 0.01f;
    static constexpr float frequencyStepHz = 0.5f;
    static constexpr float qStep = 0.01f;

    struct Band
    {
        float gainDb = 0.0f;
        float frequencyHz = 1000.0f;
        float q = 0.707f;
        bool dirty = true;
    };

    // One band of a fused pass: its coefficients, its wet/dry shares and its state per channel.
    struct ActiveBand
    {
        BiquadCoefficients c;
        float wet = 1.0f, dry = 0.0f;
        std::array<BiquadState*, numChannels> state {};
    };

    template <size_t numActive, size_t channels>
    static void processBandsTogether (float* const* samples, int numSamples, const ActiveBand* active) noexcept;

    void setGain (int band, float gainDb);
    void setFrequency (int band, float freqHz);
    void setQ (int band, float q);
    void processShares (juce::AudioBuffer<float>& buffer, int position, const std::array<float, numBands>& mixes);
    BiquadCoefficients computeCoefficients (int band) const;

    static Band defaultBand (int band);
    static void storeIfMoved (float& stored, float value, float step, bool& dirty);

    std::array<std::array<std::array<BiquadState, numChannels>, numPositions>, numBands> states;
    std::array<Band, numBands> bands { defaultBand (0), defaultBand (1), defaultBand (2) };
    std::array<BiquadCoefficients, numBands> coefficients {};
    double sampleRate = 44100.0;
    bool enabled = false;
    bool prepared = false;
};
