#include "processor/NuvexAudioProcessor.h"

#include "dsp/FastMath.h"

#include <array>
#include <cstdint>
#include <cstring>

// Audio thread: block entry, MIDI and transport, modulation, the quiet states and the input stages.
// No locks, no allocation.

namespace
{
constexpr float inputGainDeadBandDb = 0.05f;
constexpr float lowShelfQ = 0.707f;
constexpr float dbToPowerOfTwo = 0.1660964f; // 2^(dB x this) = 10^(dB / 20)

float peakOf (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    float peak = 0.0f;
    for (int c = 0; c < numChannels; ++c)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (c), numSamples);
        peak = juce::jmax (peak, std::abs (range.getStart()), std::abs (range.getEnd()));
    }
    return peak;
}

// Far above any real signal (+60 dBFS), yet low enough that every filter and follower forgets it
// within a fraction of a second.
constexpr float inputSampleLimit = 1000.0f;

constexpr int maxSidechainChannelsInPlace = 8;

// NaN or infinite input would stay in every filter and follower it reaches; a huge finite sample
// (1e30) would take seconds to decay out of them and silence the sound meanwhile.
float sanitisedSample (float sample) noexcept
{
    return std::isfinite (sample) ? juce::jlimit (-inputSampleLimit, inputSampleLimit, sample) : 0.0f;
}

// A read-only pass: input that needs no clean-up (nearly always) is left unwritten.
bool needsSanitising (const float* samples, int numSamples) noexcept
{
    int inside = 0; // a count rather than a flag: the loop vectorises
    for (int i = 0; i < numSamples; ++i)
        inside += std::abs (samples[i]) <= inputSampleLimit ? 1 : 0;
    return inside != numSamples;
}

// What one read of a main input channel tells.
struct InputScan
{
    bool needsSanitising = false;
    float peak = 0.0f; // largest magnitude; meaningful only when no clean-up is needed
    bool positiveZero = true; // every sample is +0.0, as a cleared channel holds
};

constexpr int scanLanes = 16; // independent accumulators, so the reductions' chains overlap

std::uint32_t bitsOf (float sample) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &sample, sizeof (bits));
    return bits;
}

// First whether the channel holds +0.0 only (a host's silence: nothing more to learn), else on
// the magnitudes' bit patterns: for non-negative floats the integer order is the float order, and
// infinity and NaN lie above every finite value, so one integer maximum gives both the peak and
// whether anything is out of range. Both passes vectorise, with twice the lanes under AVX2: the
// read is most of what a sleeping block costs.
NUVEX_VECTOR_CLONES InputScan scanInput (const float* samples, int numSamples) noexcept
{
    const int whole = numSamples - numSamples % scanLanes;
    InputScan scan;

    std::uint32_t anyLanes[scanLanes] {};
    for (int i = 0; i < whole; i += scanLanes)
        for (int j = 0; j < scanLanes; ++j)
            anyLanes[j] |= bitsOf (samples[i + j]);
    std::uint32_t anyBits = 0;
    for (int j = 0; j < scanLanes; ++j)
        anyBits |= anyLanes[j];
    for (int i = whole; i < numSamples; ++i)
        anyBits |= bitsOf (samples[i]);
    if (anyBits == 0)
        return scan;

    std::int32_t largestLanes[scanLanes] {};
    for (int i = 0; i < whole; i += scanLanes)
        for (int j = 0; j < scanLanes; ++j)
            largestLanes[j] = std::max (largestLanes[j], (std::int32_t) (bitsOf (samples[i + j]) & 0x7fffffffu));
    std::int32_t largest = 0;
    for (int j = 0; j < scanLanes; ++j)
        largest = std::max (largest, largestLanes[j]);
    for (int i = whole; i < numSamples; ++i)
        largest = std::max (largest, (std::int32_t) (bitsOf (samples[i]) & 0x7fffffffu));

    scan.needsSanitising = (std::uint32_t) largest > bitsOf (inputSampleLimit);
    std::memcpy (&scan.peak, &largest, sizeof (scan.peak));
    scan.positiveZero = false;
    return scan;
}

void sanitiseInput (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = sanitisedSample (samples[i]);
}

// The low shelf and then the fixed high-pass on every channel, all four recursions in one loop so
// they overlap; each channel's arithmetic is what running the two filters one after the other
// over the block would do, so the output is the same.
template <size_t channels>
void shelveAndHighPass (float* const* samples, int numSamples, const BiquadCoefficients& shelf, const BiquadCoefficients& highPass, BiquadState* shelfStates, BiquadState* highPassStates) noexcept
{
    const auto shelfC = shelf, highPassC = highPass;
    BiquadState shelfRunning[channels], highPassRunning[channels];
    float* data[channels];
    for (size_t c = 0; c < channels; ++c)
    {
        shelfRunning[c] = shelfStates[c];
        highPassRunning[c] = highPassStates[c];
        data[c] = samples[c];
    }

    for (size_t i = 0; i < (size_t) numSamples; ++i)
        for (size_t c = 0; c < channels; ++c)
            data[c][i] = runBiquad (highPassC, highPassRunning[c], runBiquad (shelfC, shelfRunning[c], data[c][i]));

    for (size_t c = 0; c < channels; ++c)
    {
        shelfRunning[c].snapToZero();
        highPassRunning[c].snapToZero();
        shelfStates[c] = shelfRunning[c];
        highPassStates[c] = highPassRunning[c];
    }
}

void copySanitised (const float* source, float* destination, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] = sanitisedSample (source[i]);
}
} // namespace

int NuvexAudioProcessor::numProcessedChannels (const juce::AudioBuffer<float>& buffer) const noexcept
{
    return juce::jmin (getMainBusNumInputChannels(), buffer.getNumChannels(), 2);
}

float NuvexAudioProcessor::modulated (const ModulatedParameter& pair, float fallback) const noexcept
{
    if (pair.parameter == nullptr)
        return fallback;
    return modulationMatrix.getModulatedValueByIndex (pair.parameter, pair.index);
}

void NuvexAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // audio thread: no locks, no allocation
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    if (numSamples > blockCapacity)
    {
        buffer.clear();
        return;
    }

    // Hosts send empty blocks with parameter changes and events only: their notes reach the
    // modulators (a lost note-off would hang a gate), yet they must not start a fade or a ramp.
    if (numSamples == 0)
    {
        handleMidi (midi);
        return;
    }

    // One read per main channel gives the peak the sleep decision needs and which channels are
    // already clear for a sleeping block.
    const int mainChannels = numProcessedChannels (buffer);
    inputPeak = 0.0f;
    inputClearChannels = 0;
    for (int c = 0; c < mainChannels; ++c)
    {
        auto scan = scanInput (buffer.getReadPointer (c), numSamples);
        if (scan.needsSanitising)
        {
            sanitiseInput (buffer.getWritePointer (c), numSamples);
            scan = scanInput (buffer.getReadPointer (c), numSamples);
        }
        inputPeak = juce::jmax (inputPeak, scan.peak);
        inputClearChannels |= scan.positiveZero ? 1 << c : 0;
    }

    // With a mono main input the sidechain's first channel can share a buffer channel with the
    // unused second output: that channel, and one that needs clean-up, is taken as a copy before
    // the channel is cleared. Any other is read where it is (nothing writes it before the
    // modulators have read it).
    const int firstClearedChannel = getMainBusNumInputChannels();
    const int endClearedChannel = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    // Unread while nothing follows it.
    auto sidechainBus = getBusBuffer (buffer, true, 1);
    const int sidechainChannels = modulationMatrix.anySourceFollowsSidechain() ? juce::jmin (sidechainBus.getNumChannels(), sidechainCopy.getNumChannels()) : 0;
    std::array<float*, maxSidechainChannelsInPlace> sidechainInPlace {};
    const bool canReadInPlace = sidechainChannels <= maxSidechainChannelsInPlace;
    for (int c = 0; c < sidechainChannels; ++c)
    {
        auto* channel = sidechainBus.getArrayOfWritePointers()[c];
        bool clearedLater = false;
        for (int k = firstClearedChannel; k < endClearedChannel; ++k)
            clearedLater = clearedLater || buffer.getReadPointer (k) == channel;

        if (canReadInPlace && ! clearedLater && ! needsSanitising (channel, numSamples))
            sidechainInPlace[(size_t) c] = channel;
        else
            copySanitised (channel, sidechainCopy.getWritePointer (c), numSamples);
    }
    for (int c = 0; canReadInPlace && c < sidechainChannels; ++c)
        if (sidechainInPlace[(size_t) c] == nullptr)
            sidechainInPlace[(size_t) c] = sidechainCopy.getWritePointer (c);
    const juce::AudioBuffer<float> sidechain (canReadInPlace ? sidechainInPlace.data() : sidechainCopy.getArrayOfWritePointers(), sidechainChannels, numSamples);

    for (int c = firstClearedChannel; c < endClearedChannel; ++c)
        buffer.clear (c, 0, numSamples);

    processBlockInternal (buffer, midi, sidechain);
}

void NuvexAudioProcessor::processBlockInternal (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, const juce::AudioBuffer<float>& sidechain)
{
    const int numSamples = buffer.getNumSamples();

    oversamplerBanks.beginBlock();
    requestOversamplingChange();
    if (cache.gridBlendMode != nullptr)
        gridBlendModeFlag = (int) cache.gridBlendMode->load (std::memory_order_relaxed);

    handleMidi (midi);

    double tempo = 120.0, ppqPosition = 0.0;
    bool playing = false;
    readTransport (tempo, ppqPosition, playing);
    handleTransportChange (playing);
    evaluateModulation (buffer, sidechain, numSamples, tempo, ppqPosition, playing);

    if (runStopRamp (buffer, numSamples))
        return;
    if (runSleepAndWake (buffer, numSamples))
        return;

    const float group1Mix = ParameterCache::read (cache.groups[0].mix, 1.0f);
    copyDryThroughLatency (buffer, numSamples);
    applyInputGain (buffer, numSamples);
    runGlobalEqPre (buffer, numSamples);
    runLowShelf (buffer, numSamples);

    const auto processedMode = runGroupStage (buffer, numSamples);
    runStereoStages (buffer, numSamples);
    runOutputStage (buffer, numSamples, processedMode, group1Mix);
    scopeFeed.write (buffer, numSamples);
    startSleepOnceRungOut (buffer, numSamples);
}

void NuvexAudioProcessor::requestOversamplingChange() noexcept
{
    const int quality = (int) ParameterCache::read (cache.oversamplingQuality, 0.0f);
    const int phase = (int) ParameterCache::read (cache.oversamplingPhase, 0.0f);
    oversamplerBanks.requestChange (quality, phase);
}

void NuvexAudioProcessor::handleMidi (const juce::MidiBuffer& midi) noexcept
{
    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();
        if (message.isNoteOn())
            modulationMatrix.noteOn (message.getNoteNumber(), message.getVelocity());
        else if (message.isNoteOff (true))
            modulationMatrix.noteOff (message.getNoteNumber());
    }
}

void NuvexAudioProcessor::readTransport (double& tempo, double& ppqPosition, bool& playing) noexcept
{
    if (auto* host = getPlayHead())
    {
        if (const auto position = host->getPosition())
        {
            if (const auto hostBpm = position->getBpm(); hostBpm.hasValue() && std::isfinite (*hostBpm) && *hostBpm > 0.0)
                tempo = *hostBpm;
            if (const auto hostPpq = position->getPpqPosition(); hostPpq.hasValue() && std::isfinite (*hostPpq))
                ppqPosition = *hostPpq;
            playing = position->getIsPlaying();
        }
    }

    bpm.store (tempo, std::memory_order_relaxed);
    isPlaying.store (playing, std::memory_order_relaxed);
    if (playing != wasPlaying)
        transportChanged.store (true, std::memory_order_relaxed);
}

void NuvexAudioProcessor::handleTransportChange (bool playing) noexcept
{
    if (playing && ! wasPlaying)
    {
        stopRampRemaining = 0;
        if (! awake)
        {
            oversamplerBanks.resetActiveOversamplers();
            awake = true;
            sleepFading = false;
            wakeFading = true;
            wakeFadePosition = 0;
            quietInputSamples = 0;
            modulationMatrix.setSuspended (false);
            startFadeRemaining = transportFadeSamples;
        }
    }
    else if (! playing && wasPlaying && awake && ! sleepFading)
    {
        stopRampRemaining = transportFadeSamples;
        awake = false;
        sleepFading = wakeFading = false;
        modulationMatrix.setSuspended (true);
        oversamplerBanks.resetActiveOversamplers();
    }

    wasPlaying = playing;
}

void NuvexAudioProcessor::evaluateModulation (const juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& sidechain, int numSamples, double tempo, double ppqPosition, bool playing) noexcept
{
    modulationMatrix.feedAudio (sidechain.getNumChannels() > 0 ? sidechain.getArrayOfReadPointers() : nullptr,
                                buffer.getArrayOfReadPointers(),
                                numSamples,
                                numProcessedChannels (buffer),
                                sidechain.getNumChannels());

    modulationMatrix.evaluateInChunks (numSamples, sampleRate, tempo, ppqPosition, playing);
}

bool NuvexAudioProcessor::runStopRamp (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (stopRampRemaining <= 0)
        return false;

    // From the last output sample down to 0 over 256 samples: the first equals it, the 256th is 0.
    const int rampSamples = juce::jmin (stopRampRemaining, numSamples);
    for (int c = 0; c < numProcessedChannels (buffer); ++c)
    {
        auto* out = buffer.getWritePointer (c);
        for (int i = 0; i < rampSamples; ++i)
            out[i] = (float) (stopRampRemaining - 1 - i) / (float) (transportFadeSamples - 1) * lastOutputSample[(size_t) c];
        juce::FloatVectorOperations::clear (out + rampSamples, numSamples - rampSamples);
    }
    stopRampRemaining -= rampSamples;
    return true;
}

bool NuvexAudioProcessor::runSleepAndWake (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int numChannels = numProcessedChannels (buffer);
    const float peak = inputPeak; // the block's input is still unchanged here

    if (sleepFading && peak >= sleepThreshold)
    {
        // Sound again before the fade is done: the fade only ever carries quiet input, so the
        // block is processed instead (what came out before the fade was below the threshold).
        sleepFading = false;
        modulationMatrix.setSuspended (false);
    }

    if (awake && ! sleepFading)
    {
        // Quiet input alone does not put the processor to sleep: the block is still processed,
        // so what is inside (the latency's worth of samples, the filters' ring-out) comes out
        // first. The end of the block decides (startSleepOnceRungOut).
        quietInputSamples = peak < sleepThreshold ? quietInputSamples + numSamples : 0;
    }
    else if (! awake && ! wakeFading && peak > wakeThreshold)
    {
        awake = true;
        wakeFading = true;
        wakeFadePosition = 0;
        quietInputSamples = 0;
        modulationMatrix.setSuspended (false);
    }

    if (sleepFading)
    {
        // The unprocessed input fades to silence.
        const int fadeSamples = juce::jmin (sleepFadeRemaining, numSamples);
        const float startGain = (float) sleepFadeRemaining / (float) transportFadeSamples;
        const float endGain = (float) (sleepFadeRemaining - fadeSamples) / (float) transportFadeSamples;
        for (int c = 0; c < numChannels; ++c)
        {
            auto* samples = buffer.getWritePointer (c);
            for (int i = 0; i < fadeSamples; ++i)
                samples[i] *= startGain + ((float) i / (float) fadeSamples) * (endGain - startGain);
            juce::FloatVectorOperations::clear (samples + fadeSamples, numSamples - fadeSamples);
        }
        sleepFadeRemaining -= fadeSamples;
        if (sleepFadeRemaining <= 0)
        {
            sleepFading = false;
            awake = false;
        }
        return true;
    }

    if (! awake)
    {
        // Main channels that came in holding +0.0 only are left as they are; the sidechain's
        // channels are no output, and the processed path leaves them alone too.
        const int outputChannels = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
        for (int c = 0; c < outputChannels; ++c)
            if (c >= numChannels || (inputClearChannels & (1 << c)) == 0)
                buffer.clear (c, 0, numSamples);
        return true;
    }
    return false;
}

void NuvexAudioProcessor::startSleepOnceRungOut (const juce::AudioBuffer<float>& output, int numSamples) noexcept
{
    if (quietInputSamples <= 0)
        return;

    // Every sample still in the delays has come out once the input has been quiet for the
    // latency; the filters have rung out once the output is quiet too.
    const long long latency = oversamplerBanks.getLatencyDelaySamples();
    if (quietInputSamples < latency || peakOf (output, numProcessedChannels (output), numSamples) >= sleepThreshold)
        return;

    sleepFading = true;
    wakeFading = false;
    sleepFadeRemaining = transportFadeSamples;
    quietInputSamples = 0;
    modulationMatrix.setSuspended (true);
}

void NuvexAudioProcessor::copyDryThroughLatency (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    auto& delay = oversamplerBanks.getDryLatencyDelay();
    const int numChannels = juce::jmin (numProcessedChannels (buffer), dryBuffer.getNumChannels());

    // Without latency (1x) the line hands every sample straight back. A new delay resets it, so
    // the samples it misses meanwhile are never read.
    if (delay.getDelay() <= 0.0f)
    {
        for (int c = 0; c < numChannels; ++c)
            dryBuffer.copyFrom (c, 0, buffer, c, 0, numSamples);
        return;
    }

    for (int c = 0; c < numChannels; ++c)
    {
        auto* dry = dryBuffer.getWritePointer (c);
        const auto* in = buffer.getReadPointer (c);
        for (int i = 0; i < numSamples; ++i)
        {
            delay.pushSample (c, in[i]);
            dry[i] = delay.popSample (c);
        }
    }
}

void NuvexAudioProcessor::applyInputGain (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const float target = modulated (cache.modInputGain, ParameterCache::read (cache.inputGain, 0.0f));
    inputGainDb.setTargetValue (target);

    if (std::abs (target) <= inputGainDeadBandDb && ! inputGainDb.isSmoothing())
    {
        inputGainDb.skip (numSamples);
        return;
    }

    const int numChannels = numProcessedChannels (buffer);
    auto* const* channels = buffer.getArrayOfWritePointers();
    for (int i = 0; i < numSamples; ++i)
    {
        const float gain = std::exp2 (inputGainDb.getNextValue() * dbToPowerOfTwo);
        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= gain;
    }
}

void NuvexAudioProcessor::runGlobalEqPre (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    auto& s = eqSmoothers;
    if (! ParameterCache::isOn (cache.globalEqEnabled, false))
    {
        globalEq.setEnabled (false);
        for (auto* group : { &s.gain, &s.freq, &s.q, &s.prePost })
            for (auto& smoother : *group)
                smoother.skip (numSamples);
        return;
    }

    globalEq.setEnabled (true);
    for (size_t band = 0; band < 3; ++band)
    {
        const auto& eq = cache.eqBands[band];
        if (eq.gain != nullptr)
            s.gain[band].setTargetValue (modulated (eq.modGain, eq.gain->load (std::memory_order_relaxed)));
        if (eq.freq != nullptr)
            s.freq[band].setTargetValue (modulated (eq.modFreq, eq.freq->load (std::memory_order_relaxed)));
        if (eq.q != nullptr)
            s.q[band].setTargetValue (modulated (eq.modQ, eq.q->load (std::memory_order_relaxed)));
        if (eq.prePost != nullptr)
            s.prePost[band].setTargetValue (eq.prePost->load (std::memory_order_relaxed));
    }

    globalEq.setLowGain (s.gain[0].skip (numSamples));
    globalEq.setLowFreq (s.freq[0].skip (numSamples));
    globalEq.setLowQ (s.q[0].skip (numSamples));
    globalEq.setMidGain (s.gain[1].skip (numSamples));
    globalEq.setMidFreq (s.freq[1].skip (numSamples));
    globalEq.setMidQ (s.q[1].skip (numSamples));
    globalEq.setHighGain (s.gain[2].skip (numSamples));
    globalEq.setHighFreq (s.freq[2].skip (numSamples));
    globalEq.setHighQ (s.q[2].skip (numSamples));
    for (auto& prePost : s.prePost)
        prePost.skip (numSamples);

    globalEq.processPre (buffer, s.prePost[0].getCurrentValue(), s.prePost[1].getCurrentValue(), s.prePost[2].getCurrentValue());
}

void NuvexAudioProcessor::runLowShelf (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int numChannels = numProcessedChannels (buffer);
    const float gainDb = modulated (cache.modLowShelfGain, ParameterCache::read (cache.lowShelfGain, 0.0f));
    const float frequency = modulated (cache.modLowShelfFreq, ParameterCache::read (cache.lowShelfFreq, 120.0f));

    if (gainDb != lowShelfGainDb || frequency != lowShelfFreqHz)
    {
        lowShelfGainDb = gainDb;
        lowShelfFreqHz = frequency;
        updateLowShelfCoefficients (frequency, lowShelfQ, juce::Decibels::decibelsToGain (gainDb, -100.0f));
    }

    auto* const* channels = buffer.getArrayOfWritePointers();
    if (numChannels >= 2)
        shelveAndHighPass<2> (channels, numSamples, lowShelfCoefficients, dcHighPassCoefficients, lowShelfStates.data(), dcHighPassStates.data());
    else if (numChannels == 1)
        shelveAndHighPass<1> (channels, numSamples, lowShelfCoefficients, dcHighPassCoefficients, lowShelfStates.data(), dcHighPassStates.data());
}

// The RBJ low shelf, as JUCE's makeLowShelf but without its 2 Hz floor; stored normalised by a0.
void NuvexAudioProcessor::updateLowShelfCoefficients (float frequency, float q, float gainFactor) noexcept
{
    const double a = std::sqrt ((double) gainFactor);
    const double w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    const double cw = std::cos (w);
    const double beta = std::sin (w) * std::sqrt (a) / q;
    const double a0 = (a + 1.0) + (a - 1.0) * cw + beta;

    lowShelfCoefficients = { (float) (a * ((a + 1.0) - (a - 1.0) * cw + beta) / a0),
                             (float) (2.0 * a * ((a - 1.0) - (a + 1.0) * cw) / a0),
                             (float) (a * ((a + 1.0) - (a - 1.0) * cw - beta) / a0),
                             (float) (-2.0 * ((a - 1.0) + (a + 1.0) * cw) / a0),
                             (float) (((a + 1.0) + (a - 1.0) * cw - beta) / a0) };
}
