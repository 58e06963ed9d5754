#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

// One second-order section in the transposed direct form of juce::dsp::IIR::Filter, with the same
// arithmetic in the same order, so it gives the same output to the bit. Plain values, so a loop
// that runs several sections side by side keeps them all in registers.
struct BiquadCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

struct BiquadState
{
    float s1 = 0.0f, s2 = 0.0f;

    // As juce::dsp::IIR::Filter::snapToZero at the end of a block: tiny tails become 0.
    void snapToZero() noexcept
    {
        juce::dsp::util::snapToZero (s1);
        juce::dsp::util::snapToZero (s2);
    }

    // At the end of a block, from the section's last output: a finite one means the state that
    // produced it is finite too; otherwise the state holds a NaN or infinity that would poison
    // every later block, so it starts afresh.
    void endBlock (float lastOutput) noexcept
    {
        if (std::isfinite (lastOutput))
            snapToZero();
        else
            *this = {};
    }
};

inline float runBiquad (const BiquadCoefficients& c, BiquadState& state, float input) noexcept
{
    const auto output = (input * c.b0) + state.s1;
    state.s1 = (input * c.b1) - (output * c.a1) + state.s2;
    state.s2 = (input * c.b2) - (output * c.a2);
    return output;
}
