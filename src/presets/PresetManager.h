#pragma once

// Placeholder until the preset store lands: the processor owns one, empty at construction.
class PresetManager
{
public:
    PresetManager() = default;
};
