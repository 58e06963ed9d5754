#pragma once

#include "processor/NuvexAudioProcessor.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace NuvexTest
{
/** 512-sample blocks of a stereo tone through the processor at the pace of real time (48 kHz),
    on a thread of its own, as a host's audio thread runs them while the editor is open. */
class ToneThread
{
public:
    explicit ToneThread (NuvexAudioProcessor& p)
        : processor (p), thread ([this]
                                 { run(); }) {}

    ~ToneThread()
    {
        running = false;
        thread.join();
    }

    int blocksPlayed() const { return blocks.load(); }

private:
    static constexpr int blockSize = 512;
    static constexpr double blockMs = 1000.0 * blockSize / 48000.0;

    void run()
    {
        juce::AudioBuffer<float> buffer (juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;
        long long index = 0;
        auto next = juce::Time::getMillisecondCounterHiRes();
        while (running)
        {
            buffer.clear();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.4f * (float) std::sin (0.0575 * (double) (index + i) + ch));
            index += blockSize;
            processor.processBlock (buffer, midi);
            ++blocks;
            next += blockMs;
            const auto wait = next - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0)
                std::this_thread::sleep_for (std::chrono::microseconds ((long long) (wait * 1000.0)));
        }
    }

    NuvexAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
} // namespace NuvexTest
