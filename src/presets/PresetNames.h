#pragma once

#include <juce_core/juce_core.h>

/**
    Preset names: the display name of a listed file, and the check of a name a user typed before
    it becomes a file name. A typed name must name a file directly inside the preset's folder on
    every platform the presets travel to, so it may not hold path syntax, control characters or a
    name the file system reserves.
*/
struct PresetNames
{
    enum class Problem
    {
        none,
        empty,
        invalid
    };

    /** The file name without its extension, read from a full path. A name whose only dot is its
        first character, or without dot, is kept whole. */
    static juce::String displayNameOf (const juce::String& fullPath);

    /** Checks a name that has already been trimmed. */
    static Problem check (const juce::String& name);

    /** The file name + extension directly inside folder, or the empty file when the name fails the
        check or the result would not sit directly inside folder. */
    static juce::File fileInFolder (const juce::File& folder, const juce::String& name, const juce::String& extension);
};

/** Case-insensitive order of two preset paths by their display names: negative, zero or
    positive. */
int comparePresetFileNames (const juce::String& firstPath, const juce::String& secondPath);
