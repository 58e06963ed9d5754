/*
 * Holds each stage's higher-rate buffer, sized to twice the largest block, and clears it on reset.
 */
#include "dsp/HalfBandStage.h"

void HalfBandStage::prepare (size_t maxInputSamples)
{
    buffer.setSize ((int) numChannels, (int) (2 * juce::jmax ((size_t) 1, maxInputSamples)), false, true, false);
    reset();
}

void HalfBandStage::reset() noexcept
{
    buffer.clear();
}
