#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Placeholder until the modulation engine lands: the processor owns one, built on its parameter store.
class ModulationMatrix
{
public:
    explicit ModulationMatrix (juce::AudioProcessorValueTreeState& parameterStore) : parameters (parameterStore) {}

private:
    juce::AudioProcessorValueTreeState& parameters;
};
