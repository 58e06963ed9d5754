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

    // audio thread: filters one channel block in place, then flushes the state.
    void process (float* samples, int numSamples) noexcept
    {
        auto s1 = state1;
        auto s2 = state2;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto input = samples[i];
            const auto output = (input * b0) + s1;
            samples[i] = output;

            s1 = (input * b1) - (output * a1) + s2;
            s2 = (input * b2) - (output * a2);
        }

        state1 = flushed (s1);
        state2 = flushed (s2);
    }

    // audio thread: two channels at once, each exactly as process() would filter it. The two
    // recursions are independent, so side by side in one loop they overlap instead of each step
    // waiting for the previous output.
    static void processPair (CleanupHighPass& left, CleanupHighPass& right, float* leftSamples, float* rightSamples, int numSamples) noexcept
    {
        const auto l = left;
        const auto r = right;
        auto l1 = l.state1, l2 = l.state2, r1 = r.state1, r2 = r.state2;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto leftInput = leftSamples[i];
            const auto rightInput = rightSamples[i];
            const auto leftOutput = (leftInput * l.b0) + l1;
            const auto rightOutput = (rightInput * r.b0) + r1;
            leftSamples[i] = leftOutput;
            rightSamples[i] = rightOutput;

            l1 = (leftInput * l.b1) - (leftOutput * l.a1) + l2;
            l2 = (leftInput * l.b2) - (leftOutput * l.a2);
            r1 = (rightInput * r.b1) - (rightOutput * r.a1) + r2;
            r2 = (rightInput * r.b2) - (rightOutput * r.a2);
        }

        left.state1 = flushed (l1);
        left.state2 = flushed (l2);
        right.state1 = flushed (r1);
        right.state2 = flushed (r2);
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
