#pragma once

#include "dsp/CleanupHighPass.h"
#include "dsp/GroupChainTypes.h"
#include "dsp/StereoOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// The fold-then-clip waveshaping of one group chain, optionally oversampled, with the envelope
// followers that gate the shapers' bias and the 20 Hz cleanup high-passes after it.

using BiasEnvelopeFollowers = std::array<BiasEnvelopeFollower, 2>; // channels 0, 2, ... and 1, 3, ...
using CleanupHighPasses = std::vector<CleanupHighPass>; // one per channel

namespace DistortionStage
{
// Follower times at the base rate. The followers run at the oversampled rate with these
// coefficients, so at 2x and above they are proportionally faster.
constexpr double followerAttackSeconds = 0.001;
constexpr double followerReleaseSeconds = 0.04;

// The bias fades in as soon as the followed level rises above 1e-6.
constexpr float biasGateScale = 1000000.0f;

// The most channels one call distorts; further channels are left alone.
constexpr int maxChannels = 8;

// Longer blocks are oversampled and shaped in passes of at most this many base-rate samples, so
// an oversampler needs buffers for this many only. The result does not depend on it.
constexpr int maxBaseSamplesPerPass = 256;

// A follower with level 0 and the 1 ms / 40 ms coefficients for a base sample rate.
BiasEnvelopeFollower makeBiasEnvelopeFollower (double sampleRate) noexcept;
} // namespace DistortionStage

/** Distorts the first numSamples of min(numChannels, buffer channels) channels in place:
    up through the oversampler (nullptr: base rate), per oversampled sample the channel parity's
    follower and then the fold code's and the clip code's algorithm with the squared amounts and the
    bias of its base-rate sample, back down, then each channel through its cleanup filter (channels
    beyond the vector are not filtered). Nothing happens when rows.numSamples differs from
    numSamples or a row is missing. Non-finite input samples are taken as silence.

    The oversampler must have been initialised for at least min(numSamples,
    DistortionStage::maxBaseSamplesPerPass) samples and hold at least as many channels as are
    distorted (otherwise the block is distorted at the base rate).

    Audio thread: no locks, no allocation. */
void processDistortionStage (juce::AudioBuffer<float>& buffer,
                             int numChannels,
                             int numSamples,
                             int foldCode,
                             int clipCode,
                             const GroupSampleParameters& rows,
                             StereoOversampler* oversampler,
                             CleanupHighPasses& cleanupFilters,
                             BiasEnvelopeFollowers& followers) noexcept;
