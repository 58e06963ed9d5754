#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** One parameter that a modulation source drives. */
struct ModulationTarget
{
    juce::String parameterId;
    float depth = 0.0f; // signed; stored as given (the editor keeps it in -1..1)
    juce::RangedAudioParameter* parameter = nullptr; // never null in a stored target
    int parameterIndex = -1; // slot in the offset table, -1 for none
    int depthModulatorId = -1; // source whose output scales the depth, -1 for none
    float depthModAmount = 1.0f;
};

/** One link from a source to a meta-modulatable setting of another source. */
struct MetaTarget
{
    int targetModulatorId = -1;
    juce::String parameterName; // one of the target kind's meta setting names
    float depth = 0.0f; // signed; stored as given
};
