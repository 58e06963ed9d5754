#pragma once

#include <juce_core/juce_core.h>

/**
    The settings of one distortion group as a plain record, the content of a group preset file and
    of each group of a grid preset. The defaults are what a file without a value yields; they differ
    from the parameters' own defaults in places.
*/
struct GroupPreset
{
    juce::String name; // empty marks a failed load: callers apply a record only when it has a name
    juce::String category;
    juce::String author;
    juce::String date;

    int distortionX = 0; // algorithm code of the fold stage
    int distortionY = 0; // algorithm code of the clip stage
    float foldAmount = 0.0f;
    float clipAmount = 0.0f;
    float bias = 0.0f;
    float pan = 0.0f;
    float mix = 1.0f;
    float gainDb = 0.0f;
    int filterType = 0; // choice index of the group filter type
    float filterFreqHz = 200.0f;
    float filterRes = 0.0f;
    float filterStage = 0.0f;
    float hueDegrees = 260.0f;
    float radius = 0.7f;
};
