/*
 * Brings the processor to a known start for a new sample rate and block size, and back to rest
 * when the host releases it. prepareToPlay first reads every parameter from the cache so each
 * smoother starts at its value without a ramp. It then derives blockCapacity and sizes every
 * per-block buffer, sub-unit and filter from it, and finally starts the oversampling poll timer.
 * releaseResources clears filter, matcher and oversampler state, leaves the sleep, wake and stop
 * fades idle, and sets the gain smoothers to 0 dB and the master mix to 1.
 */
#include "processor/NuvexAudioProcessor.h"

// Set-up thread: everything the audio path uses is sized and created here, so that a block
// allocates nothing.

namespace
{
using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

// The ramp length is set first; setting current and target together afterwards leaves nothing
// ramping, so the first block starts exactly at value instead of gliding from a stale one.
void resetTo (Smoother& smoother, double sampleRate, double rampSeconds, float value)
{
    smoother.reset (sampleRate, rampSeconds);
    smoother.setCurrentAndTargetValue (value);
}

// The gain matchers follow a rising level faster than their defaults.
GainMatcher::Settings gainMatcherSettings()
{
    GainMatcher::Settings settings;
    settings.attackMs = 500.0f;
    return settings;
}

// Also used as the Q of the DC high-pass below.
constexpr float lowShelfQ = 0.707f;
constexpr float dcHighPassHz = 18.0f;
constexpr float stereoSplitHz = 150.0f;
} // namespace

void NuvexAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    // A zero or negative rate falls back to 44100 Hz, so coefficient, ring and follower maths
    // never divide by zero.
    const double rate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const int maxBlock = juce::jmax (1, maximumExpectedSamplesPerBlock);
    // Processing is held to mono or stereo whatever the bus reports; a bus with no input channels
    // still gets one.
    const int channels = juce::jlimit (1, 2, getMainBusNumInputChannels());
    sampleRate = rate;

    // Each group's smoothers jump to their cached parameter values; the second argument of read is
    // the value used as its fallback.
    for (int g = 0; g < numGroups; ++g)
    {
        const auto& group = cache.groups[(size_t) g];
        auto& s = groupSmoothers[(size_t) g];
        resetTo (s.filterFreq, rate, glideSeconds, ParameterCache::read (group.filterFreq, 200.0f));
        resetTo (s.filterResonance, rate, glideSeconds, ParameterCache::read (group.filterResonance, 0.0f));
        resetTo (s.filterStage, rate, glideSeconds, ParameterCache::read (group.filterStage, 1.0f));
        resetTo (s.foldAmount, rate, glideSeconds, ParameterCache::read (group.foldAmount, 0.0f));
        resetTo (s.clipAmount, rate, glideSeconds, ParameterCache::read (group.clipAmount, 0.0f));
        // Bias is the one group value that glides over biasGlideSeconds instead of glideSeconds.
        resetTo (s.bias, rate, biasGlideSeconds, ParameterCache::read (group.bias, 0.0f));
        resetTo (s.pan, rate, glideSeconds, ParameterCache::read (group.pan, 0.0f));
        resetTo (s.mix, rate, glideSeconds, ParameterCache::read (group.mix, 1.0f));
        resetTo (s.gainDb, rate, glideSeconds, ParameterCache::read (group.gainDb, 0.0f));
    }

    // With the grid on, the weights start where they belong, so the first block is not faded in.
    const float gridX = ParameterCache::read (cache.gridX, 0.5f);
    const float gridY = ParameterCache::read (cache.gridY, 0.5f);
    // Zero-initialised, so with the grid off every group weight starts at 0.
    std::array<float, 4> initialWeights {};
    if (ParameterCache::isOn (cache.gridEnabled, false))
        initialWeights = computeGroupWeights (gridX, gridY, modulatedRadii());
    for (int g = 0; g < numGroups; ++g)
        resetTo (groupWeights[(size_t) g], rate, glideSeconds, initialWeights[(size_t) g]);

    resetTo (gridXSmoother, rate, glideSeconds, gridX);
    resetTo (gridYSmoother, rate, glideSeconds, gridY);

    // The buffers below are sized to blockCapacity, not to maxBlock.
    blockCapacity = blockCapacityFor (maxBlock);

    for (auto& matcher : groupGainMatchers)
    {
        // Settings are applied before prepare, for every group matcher and the global one alike.
        matcher.setSettings (gainMatcherSettings());
        matcher.prepare (rate, blockCapacity);
    }
    globalGainMatcher.setSettings (gainMatcherSettings());
    globalGainMatcher.prepare (rate, blockCapacity);
    globalEq.prepare (rate, blockCapacity);

    // One row per band: the fallback gain, frequency and Q handed to read.
    const float eqDefaults[3][3] = { { 0.0f, 200.0f, 0.707f }, { 0.0f, 1000.0f, 0.707f }, { 0.0f, 5000.0f, 0.707f } };
    for (size_t band = 0; band < 3; ++band)
    {
        const auto& eq = cache.eqBands[band];
        resetTo (eqSmoothers.gain[band], rate, glideSeconds, ParameterCache::read (eq.gain, eqDefaults[band][0]));
        resetTo (eqSmoothers.freq[band], rate, glideSeconds, ParameterCache::read (eq.freq, eqDefaults[band][1]));
        resetTo (eqSmoothers.q[band], rate, glideSeconds, ParameterCache::read (eq.q, eqDefaults[band][2]));
        resetTo (eqSmoothers.prePost[band], rate, glideSeconds, ParameterCache::read (eq.prePost, 0.5f));
    }

    for (auto& row : groupParameterBuffers)
        row.assign ((size_t) blockCapacity, 0.0f);

    // The solo fade starts fully open with its phase at 0, and the pending solo and grid states
    // equal the active ones, so no switch is pending when the first block runs.
    resetTo (soloFade, rate, glideSeconds, 1.0f);
    soloFadePhase = 0;
    activeSoloIndex = (int) ParameterCache::read (cache.groupSoloIndex, -1.0f);
    activeGridEnabled = ParameterCache::isOn (cache.gridEnabled, false);
    pendingSoloIndex = activeSoloIndex;
    pendingGridEnabled = activeGridEnabled;

    lowShelfGainDb = ParameterCache::read (cache.lowShelfGain, 0.0f);
    lowShelfFreqHz = ParameterCache::read (cache.lowShelfFreq, 120.0f);
    // The shelf gain goes from dB to linear with a floor of -100 dB, at or below which the gain is
    // 0; 6 dB gives about 1.995.
    updateLowShelfCoefficients (lowShelfFreqHz, lowShelfQ, juce::Decibels::decibelsToGain (lowShelfGainDb, -100.0f));
    const auto dcCoefficients = juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, dcHighPassHz, lowShelfQ);
    const auto* dc = dcCoefficients->getRawCoefficients(); // b0 b1 b2 a1 a2, normalised
    dcHighPassCoefficients = { dc[0], dc[1], dc[2], dc[3], dc[4] };
    // Zeroing the states drops filter memory left from a previous rate.
    lowShelfStates = {};
    dcHighPassStates = {};

    preparedChannels = channels;

    // Both settings are stored as floats and truncated to ints here.
    const int quality = (int) ParameterCache::read (cache.oversamplingQuality, 0.0f);
    const int phase = (int) ParameterCache::read (cache.oversamplingPhase, 0.0f);
    // The distortion stage oversamples a block in passes, so the buffers need room for one pass:
    // small buffers keep the instance light and the resets at switches and transport starts quick.
    const int oversamplerCapacity = juce::jmin (blockCapacity, DistortionStage::maxBaseSamplesPerPass);
    {
        // The banks are rebuilt and the latency reported while latencyLock is held, so no other
        // holder of that lock sees banks half prepared.
        const juce::ScopedLock lock (latencyLock);
        oversamplerBanks.prepare (rate, oversamplerCapacity, channels, quality, phase);
        reportLatency();
    }

    scopeFeed.prepare (rate);

    resetTo (inputGainDb, rate, glideSeconds, ParameterCache::read (cache.inputGain, 0.0f));
    resetTo (masterGainDb, rate, glideSeconds, ParameterCache::read (cache.masterGain, 0.0f));
    resetTo (masterMixSmoother, rate, glideSeconds, ParameterCache::read (cache.masterMix, 1.0f));
    resetTo (sideGainDb, rate, glideSeconds, ParameterCache::read (cache.msSideGain, 0.0f));

    auto& stereo = stereoGenerator;
    // The history holds at least one second: at 48000 Hz, nextPowerOfTwo(48001) gives 65536
    // samples.
    stereo.length = juce::nextPowerOfTwo ((int) rate + 1);
    stereo.history.setSize (2, stereo.length);
    stereo.history.clear();
    stereo.writeIndex = 0;
    // The two channels share one coefficient object per filter type; reset clears each filter's
    // state so it does not carry memory from a previous rate.
    auto lowPass = juce::dsp::IIR::Coefficients<float>::makeLowPass (rate, stereoSplitHz, 0.5f);
    auto highPass = juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, stereoSplitHz, 0.5f);
    for (size_t c = 0; c < 2; ++c)
    {
        stereo.lowPass[c].coefficients = lowPass;
        stereo.highPass[c].coefficients = highPass;
        stereo.lowPass[c].reset();
        stereo.highPass[c].reset();
    }
    // The low band always has two channels, even when preparedChannels is 1.
    stereo.lowBand.setSize (2, blockCapacity);
    stereo.lowBand.clear();

    dryBuffer.setSize (channels, blockCapacity);
    dryBuffer.clear();
    // Every channel of the sidechain reaches the envelope followers, whatever its layout (a host
    // changes layouts only between preparations).
    sidechainCopy.setSize (juce::jmax (2, getChannelCountOfBus (true, 1)), blockCapacity);
    sidechainCopy.clear();
    // Run-time counters and the last output samples start from zero.
    lastOutputSample = {};
    stopRampRemaining = 0;
    quietInputSamples = 0;

    // Each group gets its chain, its buffer and its weight rows at blockCapacity, and its level
    // meter is zeroed.
    for (int g = 0; g < numGroups; ++g)
    {
        groupChains[(size_t) g].prepare (rate, channels, blockCapacity);
        groupBuffers[(size_t) g].setSize (channels, blockCapacity);
        groupBuffers[(size_t) g].clear();
        weightRows[(size_t) g].assign ((size_t) blockCapacity, 0.0f);
        sumWeightRows[(size_t) g].assign ((size_t) blockCapacity, 0.0f);
        groupLevels[g].store (0.0f, std::memory_order_relaxed);
    }
    chainScratch.setSize (channels, blockCapacity);
    chainScratch.clear();

    // The matrix is prepared with the host's maximum block rather than blockCapacity, then reset.
    modulationMatrix.prepareToPlay (rate, maxBlock);

    modulationMatrix.reset();

    // 1 ms attack and 40 ms release at the base rate, although the follower runs oversampled.
    for (auto& follower : envelopeFollowers)
    {
        follower.level = 0.0f;
        // A one-pole coefficient exp(-1/(T·rate)): at 48000 Hz the attack is exp(-1/48) ≈ 0.9794
        // and the release exp(-1/1920) ≈ 0.99948.
        follower.attackCoefficient = (float) std::exp (-1.0 / (0.001 * rate));
        follower.releaseCoefficient = (float) std::exp (-1.0 / (0.04 * rate));
    }

    // A change of oversampling must take effect with or without an editor open.
    startTimer (oversamplingPollMs);
}

void NuvexAudioProcessor::releaseResources()
{
    oversamplerBanks.reset();
    for (auto& chain : groupChains)
    {
        chain.resetCleanupFilters();
        chain.resetFilterSlots();
    }
    for (auto& matcher : groupGainMatchers)
        matcher.reset();
    globalGainMatcher.reset();

    // After a release the processor counts as awake with no sleep, wake, start or stop fade
    // pending.
    awake = true;
    sleepFadeRemaining = wakeFadePosition = startFadeRemaining = stopRampRemaining = 0;
    sleepFading = wakeFading = false;
    quietInputSamples = 0;
    lastOutputSample = {};
    globalEq.reset();

    // These values are set directly, with no ramp.
    for (auto& weight : groupWeights)
        weight.setCurrentAndTargetValue (0.0f);
    inputGainDb.setCurrentAndTargetValue (0.0f);
    sideGainDb.setCurrentAndTargetValue (0.0f);
    masterGainDb.setCurrentAndTargetValue (0.0f);
    masterMixSmoother.setCurrentAndTargetValue (1.0f);
}
