#pragma once

// Placeholder until the colour model lands: the processor owns one.
class ColorManager
{
public:
    ColorManager() = default;
};
