#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The 100 host parameters in their fixed order. That order is the host's parameter index order and
// the order in which the modulation engine numbers parameters, so it must never change.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

namespace ParameterIDs
{
// IDs are saved in host projects and presets: every ID is registered with version hint 1.
constexpr int versionHint = 1;
constexpr int numGroups = 4;
constexpr int numParameters = 100;

// "group" + N + CamelName, for groupIndex 0..3 (N = groupIndex + 1), e.g. "group1FoldAmount".
juce::String group (int groupIndex, const char* camelName);

// "group" + N + "_" + snake_name, for groupIndex 0..3, e.g. "group1_filter_freq".
juce::String groupSnake (int groupIndex, const char* snakeName);

const juce::StringArray& oversamplingQualityChoices();
const juce::StringArray& filterTypeChoices();
} // namespace ParameterIDs
