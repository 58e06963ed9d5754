/*
 * Runs the late part of each awake audio block: optional widening of the band above a crossover, a
 * mid/side side-gain stage and a post EQ, then the output stage. The output stage blends dry
 * signal, applies group and master gain, clamps to the output ceiling and applies fade-ins.
 * runStereoStages and runOutputStage call the other methods here. State in the processor carries
 * over between blocks: the smoothers glide across blocks, the generator's history index and the
 * fade counters resume where the last block stopped, and lastOutputSample keeps each channel's
 * final sample.
 */
#include "processor/NuvexAudioProcessor.h"

// Audio thread: the stereo stages after the groups and the output stage that ends every awake block.

namespace
{
constexpr float c = 0.70710677f; // 1/sqrt 2 in float
// Thresholds below which a gain or mix counts as neutral, so the stage it guards is skipped for
// that block.
constexpr float sideGainDeadBandDb = 0.1f;
constexpr float soloGainThresholdDb = 0.01f;
constexpr float groupGainThreshold = 0.001f;
constexpr float dryShareThreshold = 0.999f;
constexpr float masterGainDeadBandDb = 0.05f;
constexpr float dbToPowerOfTwo = 0.1660964f; // 2^(dB x this) = 10^(dB / 20)

// Block-rate dB to gain: -100 dB or less is silence.
float blockGain (float gainDb) { return juce::Decibels::decibelsToGain (gainDb, -100.0f); }

// Mid/side and back are the same rotation.
void rotateMidSide (juce::AudioBuffer<float>& buffer, int numSamples)
{
    auto* first = buffer.getWritePointer (0);
    auto* second = buffer.getWritePointer (1);
    for (int i = 0; i < numSamples; ++i)
    {
        const float a = first[i], b = second[i];
        // Applying this twice gives back a and b: (a+b)c + (a-b)c = 2ac² = a, so one function both
        // encodes and decodes.
        first[i] = (a + b) * c;
        second[i] = (a - b) * c;
    }
}

// A block-rate glide advances by a whole block at once.
void advance (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& smoother, int numSamples)
{
    smoother.skip (numSamples);
}
} // namespace

void NuvexAudioProcessor::runStereoStages (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int numChannels = numProcessedChannels (buffer);

    // Widening needs a stereo pair, so a one-channel buffer skips it.
    if (ParameterCache::isOn (cache.stereoGen, false) && numChannels != 1 && buffer.getNumChannels() >= 2)
    {
        auto& stereo = stereoGenerator;
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* low = stereo.lowBand.getWritePointer (ch);
            auto* samples = buffer.getWritePointer (ch);
            auto& lowPass = stereo.lowPass[(size_t) ch];
            auto& highPass = stereo.highPass[(size_t) ch];
            for (int i = 0; i < numSamples; ++i)
            {
                // The low-pass output is kept in lowBand and the high-pass output replaces the
                // signal, so only the high band reaches the generator and the low band is added
                // back unchanged afterwards.
                low[i] = lowPass.processSample (samples[i]);
                samples[i] = highPass.processSample (samples[i]);
            }
            lowPass.snapToZero();
            highPass.snapToZero();
        }
        processStereoGenerator (buffer, numSamples);
        for (int ch = 0; ch < 2; ++ch)
            buffer.addFrom (ch, 0, stereo.lowBand, ch, 0, numSamples);
    }

    if (cache.msSideGain != nullptr)
        sideGainDb.setTargetValue (modulated (cache.modSideGain, cache.msSideGain->load (std::memory_order_relaxed)));
    advance (sideGainDb, numSamples);
    // The stage is switched by the current target, not by the glide. The gain applied is the
    // smoother's value after skipping a whole block, so one constant gain is used per block.
    const float sideGainNow = cache.msSideGain != nullptr ? modulated (cache.modSideGain, cache.msSideGain->load (std::memory_order_relaxed)) : 0.0f;
    if (numChannels >= 2 && std::abs (sideGainNow) > sideGainDeadBandDb)
    {
        // Encode to mid/side, scale only the side (channel 1), then decode. At 6 dB the side is
        // multiplied by about 1.995 and the image widens; negative values narrow it.
        rotateMidSide (buffer, numSamples);
        buffer.applyGain (1, 0, numSamples, blockGain (sideGainDb.getCurrentValue()));
        rotateMidSide (buffer, numSamples);
    }

    if (ParameterCache::isOn (cache.globalEqEnabled, false))
        globalEq.processPost (buffer, eqSmoothers.prePost[0].getCurrentValue(), eqSmoothers.prePost[1].getCurrentValue(), eqSmoothers.prePost[2].getCurrentValue());
}

// Widens the high band: each channel becomes its own difference signal minus a share of itself.
void NuvexAudioProcessor::processStereoGenerator (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    auto& stereo = stereoGenerator;
    if (numSamples <= 0 || stereo.length <= 0 || buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    auto* historyLeft = stereo.history.getWritePointer (0);
    auto* historyRight = stereo.history.getWritePointer (1);
    // The mask wrap requires length to be a power of two. Only the previous sample is read, and
    // writeIndex is stored back, so that sample carries over from the last block.
    const int mask = stereo.length - 1;
    int w = stereo.writeIndex;

    for (int i = 0; i < numSamples; ++i)
    {
        const float l = left[i], r = right[i];
        historyLeft[w] = l;
        historyRight[w] = r;
        const int previous = (w - 1) & mask;
        const float lp = historyLeft[previous], rp = historyRight[previous];
        w = (w + 1) & mask;

        // e and f are scaled first differences of each channel.
        const float e = c * (l - lp);
        const float f = c * (r - rp);
        const float x = e + f - 2.0f * c * r;
        const float y = e - f - 2.0f * c * l;
        const float u = (y + x) * c;
        const float v = (x - y) * c;
        // The last two rotations cancel: u - v = 2cy and v + u = 2cx, so left ends as y and right
        // as x. With l = 1, r = 0 and silent history, left becomes -0.707 and right 0.707.
        left[i] = (u - v) * c;
        right[i] = (v + u) * c;
    }
    stereo.writeIndex = w;
}

void NuvexAudioProcessor::runOutputStage (juce::AudioBuffer<float>& buffer, int numSamples, GroupMode processedMode, float group1Mix) noexcept
{
    const int numChannels = numProcessedChannels (buffer);
    // Records whether this block ran solo or grid, taken from the active state rather than the
    // parameters.
    wasSolo = activeSoloIndex >= 0 && activeSoloIndex < numGroups;
    wasGrid = activeGridEnabled;

    // The group-1 blend runs only when no group mode ran; at 0.999 or above the wet signal passes
    // unchanged. The dry channel index is clamped, so a mono dry buffer feeds every channel.
    if (processedMode == GroupMode::none && group1Mix < dryShareThreshold)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);
            const auto* dry = dryBuffer.getReadPointer (juce::jmin (ch, dryBuffer.getNumChannels() - 1));
            for (int i = 0; i < numSamples; ++i)
                samples[i] = samples[i] * group1Mix + dry[i] * (1.0f - group1Mix);
        }
    }

    if (processedMode == GroupMode::solo)
    {
        // Solo mode multiplies by a per-sample curve from groupParameterBuffers[5] in place of the
        // static group gain.
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (ch), groupParameterBuffers[5].data(), numSamples);
    }
    else if (! activeGridEnabled)
    {
        applyStaticGroupGain (buffer, numSamples);
    }

    runSwitchFade (buffer, numSamples);
    applyMaster (buffer, numSamples);

    // The clamp comes after master gain and before the fade-ins, so the fades scale the already
    // limited signal; infinities are clamped to the ceiling.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        // A NaN compares false with both limits, so it is replaced explicitly.
        auto* samples = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = std::isnan (samples[i]) ? 0.0f : juce::jlimit (-outputCeiling, outputCeiling, samples[i]);
    }

    applyFadeIns (buffer, numSamples);

    // Needs numSamples of at least one, since it reads the final sample of each channel.
    for (int ch = 0; ch < numChannels; ++ch)
        lastOutputSample[(size_t) ch] = buffer.getSample (ch, numSamples - 1);
}

void NuvexAudioProcessor::applyStaticGroupGain (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    float gainDb = 0.0f;
    bool apply = false;
    // The solo index comes from the parameter, not from activeSoloIndex; an out-of-range value
    // means no solo.
    const int soloIndex = cache.groupSoloIndex != nullptr ? (int) cache.groupSoloIndex->load (std::memory_order_relaxed) : -1;

    if (soloIndex >= 0 && soloIndex < numGroups)
    {
        gainDb = ParameterCache::read (cache.groups[(size_t) soloIndex].gainDb, 0.0f);
        apply = std::abs (gainDb) > soloGainThresholdDb;
    }
    else
    {
        // Group 0's dB is converted to gain and back, so values at or below -100 dB become -100
        // dB. For example, -120 dB gives gain 0, then -100 dB, which blockGain again maps to
        // silence.
        const float linear = cache.groups[0].gainDb != nullptr ? blockGain (cache.groups[0].gainDb->load (std::memory_order_relaxed)) : 1.0f;
        gainDb = linear > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (linear)) : -100.0f;
        apply = std::abs (linear - 1.0f) > groupGainThreshold;
    }

    // The gain is constant over the block, with no glide.
    if (apply)
        for (int ch = 0; ch < numProcessedChannels (buffer); ++ch)
            buffer.applyGain (ch, 0, numSamples, blockGain (gainDb));
}

void NuvexAudioProcessor::applyMaster (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int numChannels = numProcessedChannels (buffer);
    const float gainTarget = ParameterCache::read (cache.masterGain, 0.0f);
    const float mixTarget = ParameterCache::read (cache.masterMix, 1.0f);
    masterGainDb.setTargetValue (gainTarget);
    masterMixSmoother.setTargetValue (mixTarget);

    // Each path is needed while its target is away from neutral or its smoother still glides.
    // Otherwise both smoothers are only advanced by the block, so their position stays in step
    // with time.
    const bool needDry = mixTarget < dryShareThreshold || masterMixSmoother.isSmoothing();
    const bool needGain = std::abs (gainTarget) > masterGainDeadBandDb || masterGainDb.isSmoothing();
    if (! needDry && ! needGain)
    {
        advance (masterGainDb, numSamples);
        advance (masterMixSmoother, numSamples);
        return;
    }

    auto* const* channels = buffer.getArrayOfWritePointers();
    const int dryChannels = dryBuffer.getNumChannels();
    for (int i = 0; i < numSamples; ++i)
    {
        const float mix = masterMixSmoother.getNextValue();
        // Per-sample dB to gain: 6 dB gives exp2(0.9966), about 1.995.
        const float gain = std::exp2 (masterGainDb.getNextValue() * dbToPowerOfTwo);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (needDry)
            {
                const float dry = dryBuffer.getSample (juce::jmin (ch, dryChannels - 1), i);
                // Equals gain × (mix × wet + (1 - mix) × dry).
                channels[ch][i] = gain * mix * channels[ch][i] + gain * (1.0f - mix) * dry;
            }
            else
            {
                // Here the mix is at 0.999 or above and not gliding, so it is folded into the
                // gain.
                channels[ch][i] *= gain * mix;
            }
        }
    }
}

void NuvexAudioProcessor::applyFadeIns (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int numChannels = numProcessedChannels (buffer);
    // transportFadeSamples must be a compile-time constant for this step.
    constexpr float step = 1.0f / (float) transportFadeSamples;

    if (startFadeRemaining > 0)
    {
        const int fadeSamples = juce::jmin (numSamples, startFadeRemaining);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);
            for (int i = 0; i < fadeSamples; ++i)
                samples[i] *= (float) (transportFadeSamples - startFadeRemaining + i) * step;
        }
        startFadeRemaining -= fadeSamples;
    }

    if (wakeFading)
    {
        // The wake fade starts at gain 0 and rises by step per sample. When both fades run, the
        // first samples are scaled by both.
        const int fadeSamples = juce::jmin (numSamples, transportFadeSamples - wakeFadePosition);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);
            for (int i = 0; i < fadeSamples; ++i)
                samples[i] *= (float) (wakeFadePosition + i) * step;
        }
        wakeFadePosition += fadeSamples;
        // At the end the position resets, so the next wake starts again from zero.
        if (wakeFadePosition >= transportFadeSamples)
        {
            wakeFading = false;
            wakeFadePosition = 0;
        }
    }
}
