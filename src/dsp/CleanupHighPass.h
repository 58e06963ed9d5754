#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <limits>

/** The 20 Hz high-pass that removes the DC a biased waveshaper leaves behind, one per channel and
    chain. It is the second-order high-pass of juce::dsp::IIR::Coefficients::makeHighPass run in the
    same transposed direct form as juce::dsp::IIR::Filter, so it sounds identical; it exists as its
    own class because the chain must flush its state after every block, on every platform: values
    at most 1e-8 (a decaying tail, never signal) and anything non-finite become 0.

    prepare() runs on the set-up thread (designing the coefficients allocates); everything else on
    the audio thread, without allocation. Unprepared, it passes samples through.
*/
class CleanupHighPass
{
public:
    static constexpr float cutoffHz = 20.0f;
    static constexpr float quality = 0.707f;
    static constexpr float stateFlushLevel = 1.0e-8f;

    void prepare (double sampleRate)
    {
        const auto design = juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, cutoffHz, quality);
        const auto* raw = design->getRawCoefficients(); // b0, b1, b2, a1, a2, already divided by a0
        b0 = raw[0];
        b1 = raw[1];
        b2 = raw[2];
        a1 = raw[3];
        a2 = raw[4];
        reset();
    }

    void reset() noexcept
    {
        state1 = 0.0f;
        state2 = 0.0f;
    }

    // One filter's coefficients and running state, for loops that step it beside other work. Copy it
    // into a local before the loop, so the state stays in registers, and hand it back with keep().
    struct Stepper
    {
        float b0, b1, b2, a1, a2;
        float s1, s2;

        float operator() (float input) noexcept
        {
            const auto output = (input * b0) + s1;
            s1 = (input * b1) - (output * a1) + s2;
            s2 = (input * b2) - (output * a2);
            return output;
        }
    };

    Stepper stepper() const noexcept { return { b0, b1, b2, a1, a2, state1, state2 }; }

    // Takes a stepper's state back at the end of a block, flushed.
    void keep (const Stepper& stepped) noexcept
    {
        state1 = flushed (stepped.s1);
        state2 = flushed (stepped.s2);
    }

    // audio thread: filters one channel block in place, then flushes the state.
    void process (float* samples, int numSamples) noexcept
    {
        auto filter = stepper();

        for (int i = 0; i < numSamples; ++i)
            samples[i] = filter (samples[i]);

        keep (filter);
    }

    // audio thread: two channels at once, each exactly as process() would filter it. The two
    // recursions are independent, so side by side in one loop they overlap instead of each step
    // waiting for the previous output.
    static void processPair (CleanupHighPass& left, CleanupHighPass& right, float* leftSamples, float* rightSamples, int numSamples) noexcept
    {
        auto l = left.stepper();
        auto r = right.stepper();

        for (int i = 0; i < numSamples; ++i)
        {
            leftSamples[i] = l (leftSamples[i]);
            rightSamples[i] = r (rightSamples[i]);
        }

        left.keep (l);
        right.keep (r);
    }

    float getState (int index) const noexcept { return index == 0 ? state1 : state2; }

private:
    static float flushed (float value) noexcept
    {
        const auto magnitude = std::abs (value);
        return magnitude > stateFlushLevel && magnitude <= std::numeric_limits<float>::max() ? value : 0.0f;
    }

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float state1 = 0.0f, state2 = 0.0f;
};
