#pragma once

#include "dsp/HalfBandStage.h"

// A 2x step with linear-phase equiripple half-band filters. Every other tap but the centre one
// is zero and the rest are symmetric, so an output sample costs one multiply per pair of equal
// taps. Each channel keeps a linear history of its input, and every output is the same sum in
// the same order as a direct convolution, so several outputs are computed side by side.
class HalfBandFirStage final : public HalfBandStage
{
public:
    HalfBandFirStage (size_t numChannels,
                      float normalisedTransitionWidthUp,
                      float stopbandAmplitudeDbUp,
                      float normalisedTransitionWidthDown,
                      float stopbandAmplitudeDbDown);

    float getLatencyInSamples() const noexcept override;
    void prepare (size_t maxInputSamples) override;
    void reset() noexcept override;
    void processUp (const float* const* input, size_t channelsToProcess, size_t numInputSamples) noexcept override;
    void processDown (float* const* output, size_t channelsToProcess, size_t numOutputSamples) noexcept override;

    // The nonzero taps of one half-band filter, as offsets into a history whose newest sample
    // sits historyLength samples after the oldest one an output reads.
    struct Kernel
    {
        std::vector<float> taps; // the taps left of the centre, outermost first
        std::vector<int> nearOffsets, farOffsets; // the two history samples each tap weighs
        float centre = 0.0f;
        size_t order = 0;
        size_t historyLength = 0;

        explicit Kernel (const juce::dsp::FIR::Coefficients<float>& design);
    };

private:
    Kernel upKernel, downKernel;
    size_t oddDelay = 1; // base-rate samples the odd phase waits before it reaches the centre tap
    int upCentreOffset = -1; // history offset of the sample the centre tap weighs going up, -1 for none

    // Per channel: twice the input going up; the even and the odd phase coming down.
    std::vector<std::vector<float>> upHistories, evenHistories, oddHistories;
    std::vector<float> sums;
};
