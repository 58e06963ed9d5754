#pragma once

#include "realtime/LockstepThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Runs a processor's blocks one at a time on a lockstep thread, armed only while processBlock runs.
class LockstepAudioThread
{
public:
    explicit LockstepAudioThread (juce::AudioProcessor& processorToRun)
        : processor (processorToRun) {}

    // Runs one block on the audio thread and returns when it is done.
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        auto block = [&]
        { processor.processBlock (buffer, midi); };
        thread.run (block);
    }

private:
    juce::AudioProcessor& processor;
    LockstepThread thread;
};
