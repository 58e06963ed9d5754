#pragma once

#include "realtime/RealtimeGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <condition_variable>
#include <mutex>
#include <thread>

// A thread of its own that plays the host's audio thread: it runs one processBlock at a time when
// asked and is armed by the guard only while processBlock runs. The asking thread waits, so the
// test's own thread can play the host and the message thread between blocks without racing the
// block (first uses of thread-locals on a fresh thread are still seen).
class LockstepAudioThread
{
public:
    explicit LockstepAudioThread (juce::AudioProcessor& processorToRun)
        : processor (processorToRun), thread ([this]
                                              { run(); })
    {
    }

    ~LockstepAudioThread()
    {
        {
            const std::lock_guard<std::mutex> hold (mutex);
            quitting = true;
        }
        wake.notify_all();
        thread.join();
    }

    // Runs one block on the audio thread and returns when it is done.
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        std::unique_lock<std::mutex> hold (mutex);
        pendingBuffer = &buffer;
        pendingMidi = &midi;
        wake.notify_all();
        wake.wait (hold, [this]
                   { return pendingBuffer == nullptr; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> hold (mutex);
        for (;;)
        {
            wake.wait (hold, [this]
                       { return quitting || pendingBuffer != nullptr; });
            if (quitting)
                return;

            {
                RealtimeGuard::ScopedAudioThread armed;
                processor.processBlock (*pendingBuffer, *pendingMidi);
            }
            pendingBuffer = nullptr;
            pendingMidi = nullptr;
            wake.notify_all();
        }
    }

    juce::AudioProcessor& processor;
    std::mutex mutex;
    std::condition_variable wake;
    juce::AudioBuffer<float>* pendingBuffer = nullptr;
    juce::MidiBuffer* pendingMidi = nullptr;
    bool quitting = false;
    std::thread thread;
};
