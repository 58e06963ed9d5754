#pragma once

#include "dsp/HalfBandStage.h"

// A 2x step with polyphase IIR half-band filters: two cascades of first-order allpass sections,
// one on the direct phase and one on the delayed phase. The two channels of a pair and the two
// phases are independent, so each pair runs as four lanes through one cascade: the lanes see
// the same operations in the same order as a channel run alone.
class HalfBandIirStage final : public HalfBandStage
{
public:
    HalfBandIirStage (size_t numChannels,
                      float normalisedTransitionWidthUp,
                      float stopbandAmplitudeDbUp,
                      float normalisedTransitionWidthDown,
                      float stopbandAmplitudeDbDown);

    float getLatencyInSamples() const noexcept override { return latency; }
    void prepare (size_t maxInputSamples) override;
    void reset() noexcept override;
    void processUp (const float* const* input, size_t channelsToProcess, size_t numInputSamples) noexcept override;
    void processDown (float* const* output, size_t channelsToProcess, size_t numOutputSamples) noexcept override;

    static constexpr size_t maxSections = 16;

    // The sections of one filter laid out as lanes: per section the direct phase's coefficient
    // twice, then the delayed phase's twice (zero where the delayed phase has run out).
    struct Cascade
    {
        std::vector<float> laneCoefficients;
        size_t numSections = 0;
        bool lastIsDirectOnly = false; // the direct phase has one section more

        void build (const std::vector<float>& coefficients);
    };

private:
    size_t numPairs() const noexcept { return (numChannels + 1) / 2; }

    Cascade upCascade, downCascade;
    float latency = 0.0f;

    // Per pair, four lanes per section; and the delayed phase's last output coming down.
    std::vector<float> upStates, downStates, downDelays;
    std::vector<float> spareLane; // stands in for the missing partner of a lone channel
};
