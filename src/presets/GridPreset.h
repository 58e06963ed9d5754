#pragma once

#include "presets/GroupPreset.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>

/**
    A whole grid set-up: the four groups with their places on the grid and their settings, the grid
    cursor, the global settings and the modulation state. A plain value; the modulation tree is
    shared by reference count like every juce::ValueTree.
*/
struct GridPreset
{
    static constexpr int numGroups = 4;

    struct GroupEntry
    {
        bool enabled = true;
        float posX = 0.0f;
        float posY = 0.0f;
        GroupPreset settings;
    };

    juce::String name; // empty marks a failed load
    juce::String description;
    juce::String author;
    juce::String date;
    juce::String category;

    std::array<GroupEntry, numGroups> groups {};

    float controlPointX = 0.5f;
    float controlPointY = 0.5f;
    bool gridEnabled = false;
    float globalHueDegrees = 195.0f;
    int groupSoloIndex = -1;
    int oversamplingQuality = 0; // choice index 0..4
    int oversamplingPhase = 0;
    bool gainMatch = true;
    float lowShelfGainDb = 0.0f;
    float lowShelfFreqHz = 120.0f;
    float inputGainDb = 0.0f;
    float msWidth = 1.0f;
    float msSideGainDb = 0.0f;
    bool linkMS = false;
    bool stereoGen = false;
    bool globalEqEnabled = true;

    float globalEqLowGainDb = 0.0f;
    float globalEqLowFreqHz = 150.0f;
    float globalEqLowQ = 0.71f;
    float globalEqLowPrePost = 0.0f;
    float globalEqMidGainDb = 0.0f;
    float globalEqMidFreqHz = 1000.0f;
    float globalEqMidQ = 1.0f;
    float globalEqMidPrePost = 0.5f;
    float globalEqHighGainDb = 0.0f;
    float globalEqHighFreqHz = 8000.0f;
    float globalEqHighQ = 0.71f;
    float globalEqHighPrePost = 1.0f;

    /** A "ModulationPreset" tree holding the matrix's "Modulators" tree; invalid when none was
        captured. */
    juce::ValueTree modulation;
};
