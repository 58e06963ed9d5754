#pragma once

#include "processor/NuvexAudioProcessor.h"
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// A host stand-in: a prepared processor, a play head the test controls, and helpers that render
// blocks of a signal through it.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    // Reports only tempo, quarter-note position and play state, read from the public fields on
    // each call, so a test can change them between renders.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }

    double bpm = 120.0;
    double ppq = 0.0;
    bool playing = false;
};

class ProcessorRig
{
public:
    using Signal = std::function<float (int channel, long long sampleIndex)>;

    // The mono main input is set before prepareToPlay, and the play head is attached before it
    // too, so preparation sees the final layout and host.
    explicit ProcessorRig (double rate = 48000.0, int blockSize = 512, bool monoInput = false)
        : sampleRate (rate), maxBlock (blockSize)
    {
        if (monoInput)
        {
            auto layout = processor.getBusesLayout();
            layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
            processor.setBusesLayout (layout);
        }
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (rate, blockSize);
    }

    // The destructor body runs before any member is destroyed, so the processor lets go of the
    // play head while it still exists; playHead is declared after processor and is destroyed
    // before it.
    ~ProcessorRig() { processor.setPlayHead (nullptr); }

    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        // convertTo0to1 maps the plain value through the parameter's own range to the normalised
        // value setValueNotifyingHost expects.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // Renders numSamples of the signal in blocks of blockSize; returns the main output channels.
    juce::AudioBuffer<float> render (const Signal& signal, int numSamples, int blockSize = -1)
    {
        const int block = blockSize > 0 ? blockSize : maxBlock;
        // The buffer has as many channels as the wider side, and that count includes the sidechain
        // bus, so every input channel, sidechain included, is filled with the signal.
        const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> output (2, numSamples);
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;

        // The last block may be short: 1000 samples in blocks of 512 run as 512 then 488.
        for (int start = 0; start < numSamples; start += block)
        {
            const int n = juce::jmin (block, numSamples - start);
            // avoidReallocating keeps the existing storage when a short final block shrinks the
            // buffer.
            buffer.setSize (channels, n, false, false, true);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (c, i, signal (c, position + i));
            processor.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, start, buffer, juce::jmin (c, buffer.getNumChannels() - 1), 0, n);
            position += n;
        }
        return output;
    }

    // The value depends only on the absolute sample index, so it does not matter how rendering was
    // split into blocks.
    static Signal sine (float frequencyHz, float amplitude, double rate)
    {
        return [=] (int, long long i)
        { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * (double) i / rate); };
    }

    static Signal constant (float value)
    {
        return [=] (int, long long)
        { return value; };
    }

    NuvexAudioProcessor processor;
    TestPlayHead playHead;
    double sampleRate;
    int maxBlock;
    long long position = 0;
};

inline float peakOf (const juce::AudioBuffer<float>& buffer, int start = 0, int length = -1)
{
    // A negative length means up to the end of the buffer.
    const int n = length < 0 ? buffer.getNumSamples() - start : length;
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = juce::jmax (peak, buffer.getMagnitude (c, start, n));
    return peak;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}

// Amplitude of one frequency in a channel, by correlation with a sine and a cosine.
inline float amplitudeAt (const juce::AudioBuffer<float>& buffer, int channel, float frequencyHz, double sampleRate, int start = 0)
{
    double re = 0.0, im = 0.0;
    const int n = buffer.getNumSamples() - start;
    for (int i = 0; i < n; ++i)
    {
        // Phase uses start + i so it lines up with a signal generated from sample 0, as render
        // produces from a fresh rig.
        const double phase = juce::MathConstants<double>::twoPi * frequencyHz * (double) (start + i) / sampleRate;
        re += buffer.getSample (channel, start + i) * std::cos (phase);
        im += buffer.getSample (channel, start + i) * std::sin (phase);
    }
    // For a sine of amplitude A at exactly this frequency over whole cycles, the correlations
    // reach A·n/2 in magnitude, so 2·sqrt(re²+im²)/n returns A; for example A = 0.5 over 4800
    // samples gives 1200 and returns 0.5.
    return (float) (2.0 * std::sqrt (re * re + im * im) / n);
}
