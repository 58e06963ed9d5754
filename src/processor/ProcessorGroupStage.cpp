/*
 * Runs the audio-thread group stage, where each block either processes one soloed group, blends
 * the enabled groups across the grid, or only delays the signal by the oversampling round trip.
 * requestModeSwitch turns a changed solo or grid request into a fade-out. runSwitchFade applies
 * that fade and, at silence, moves the pending mode into the active one before fading back in.
 * handleModeChange then resets the smoothers, gain matchers, EQ and filter slots the new mode
 * takes over. Per-sample amounts go into six rows (fold, clip, bias, pan, mix, linear gain) that
 * groupRows hands to the group chains.
 */
#include "dsp/GridWeighting.h"
#include "processor/NuvexAudioProcessor.h"

// Audio thread: the group stage. One soloed group, the grid of enabled groups or no group runs; a
// change of mode fades out, switches (resetting the state it concerns) and fades in.

namespace
{
// Equals log2(10) / 20; for example, +6 dB gives 2^(6 x 0.1661) = 2^0.9966, about 1.995.
constexpr float dbToPowerOfTwo = 0.1660964f; // 2^(dB x this) = 10^(dB / 20)
// Smoothed weights below this are written as exactly 0, so a weight gliding to zero ends at 0
// rather than a vanishing remainder.
constexpr float weightFloor = 1.0e-20f;

// Averages the per-channel RMS; with no channels the jmax divisor of 1 gives 0 instead of dividing
// by zero.
float rmsOfChannels (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    float sum = 0.0f;
    for (int c = 0; c < numChannels; ++c)
        sum += buffer.getRMSLevel (c, 0, numSamples);
    return sum / (float) juce::jmax (1, numChannels);
}

// The meter level is channel 0's RMS for mono, or the mean of channels 0 and 1 for two or more
// channels; it is 0 with no channel.
float levelReadout (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    if (numChannels < 1)
        return 0.0f;
    const float first = buffer.getRMSLevel (0, 0, numSamples);
    return numChannels >= 2 ? (first + buffer.getRMSLevel (1, 0, numSamples)) * 0.5f : first;
}

// The incoming matcher measures against the current level but starts its smoothed level where the
// outgoing path's matcher was, so the correction carries over; a zero previous level starts it at
// the reference instead.
void handOverLevel (GainMatcher& matcher, float reference, float previousLevel)
{
    matcher.setReferenceLevel (reference);
    matcher.resetToLevel (previousLevel > 0.0f ? previousLevel : reference);
}
} // namespace

// Row order is fold, clip, bias, pan, mix, linear gain; each row holds numSamples valid values.
GroupSampleParameters NuvexAudioProcessor::groupRows (int numSamples) noexcept
{
    auto& rows = groupParameterBuffers;
    return { rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data(), rows[4].data(), rows[5].data(), numSamples };
}

// Used on a mode or solo-group change, so the new path starts at its settings with no glide from
// stale values.
void NuvexAudioProcessor::snapGroupSmoothers (int group) noexcept
{
    // The targets a block would set, reached at once.
    setGroupAmountTargets (group);
    setGroupFilterTargets (group);
    auto& s = groupSmoothers[(size_t) group];
    for (auto* smoother : { &s.foldAmount, &s.clipAmount, &s.bias, &s.pan, &s.mix, &s.gainDb, &s.filterFreq, &s.filterResonance, &s.filterStage })
        smoother->setCurrentAndTargetValue (smoother->getTargetValue());
}

// Mix falls back to 1 (fully wet) and every other amount to 0 when no modulation pair exists.
void NuvexAudioProcessor::setGroupAmountTargets (int group) noexcept
{
    const auto& p = cache.groups[(size_t) group];
    auto& s = groupSmoothers[(size_t) group];
    s.foldAmount.setTargetValue (modulated (p.modFold, 0.0f));
    s.clipAmount.setTargetValue (modulated (p.modClip, 0.0f));
    s.bias.setTargetValue (modulated (p.modBias, 0.0f));
    s.pan.setTargetValue (modulated (p.modPan, 0.0f));
    s.mix.setTargetValue (modulated (p.modMix, 1.0f));
    s.gainDb.setTargetValue (modulated (p.modGain, 0.0f));
}

// Filter fallbacks are 200 for frequency, 0 for resonance and 1 for stage, matching the grid
// queries.
void NuvexAudioProcessor::setGroupFilterTargets (int group) noexcept
{
    const auto& p = cache.groups[(size_t) group];
    auto& s = groupSmoothers[(size_t) group];
    s.filterFreq.setTargetValue (modulated (p.modFilterFreq, 200.0f));
    s.filterResonance.setTargetValue (modulated (p.modFilterResonance, 0.0f));
    s.filterStage.setTargetValue (modulated (p.modFilterStage, 1.0f));
}

// The mode request is read and any finished switch is acted on before anything else, so this block
// already runs the mode that is now active.
NuvexAudioProcessor::GroupMode NuvexAudioProcessor::runGroupStage (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    requestModeSwitch();
    handleModeChange (buffer, numSamples);

    // An index outside 0..3, such as the -1 fallback, means no solo; solo takes precedence over
    // the grid.
    const bool solo = activeSoloIndex >= 0 && activeSoloIndex < numGroups;
    const bool grid = ! solo && activeGridEnabled;

    if (solo)
        setGroupFilterTargets (activeSoloIndex);
    else if (grid)
        for (int g = 0; g < numGroups; ++g)
            setGroupFilterTargets (g);

    // The cursor smoothers are retargeted in every mode; entering the grid snaps them anyway.
    gridXSmoother.setTargetValue (modulated (cache.modGridX, 0.5f));
    gridYSmoother.setTargetValue (modulated (cache.modGridY, 0.5f));

    if (solo)
    {
        setGroupAmountTargets (activeSoloIndex);
        processSoloGroup (buffer, numSamples);
        return GroupMode::solo;
    }

    if (grid)
    {
        for (int g = 0; g < numGroups; ++g)
            setGroupAmountTargets (g);
        processGroups (buffer, numSamples);
        return GroupMode::grid;
    }

    // With neither solo nor grid, the signal only takes the alignment delay.
    delayLikeAGroup (buffer, numSamples);
    return GroupMode::none;
}

void NuvexAudioProcessor::delayLikeAGroup (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // With no group running the signal still takes the oversampler's round trip, so it comes out
    // exactly as late as a group's (the latency the host compensates) and the dry copies it is
    // mixed with line up with it.
    auto* oversampler = oversamplerBanks.getAlignmentOversampler();
    const int numChannels = juce::jmin (numProcessedChannels (buffer), preparedChannels);
    const int passSamples = oversamplerBanks.getMaximumPassSamples();
    // Nothing runs without an alignment oversampler, at factor index 0 or below, with no channels,
    // or with no pass size.
    if (oversampler == nullptr || oversamplerBanks.getActiveFactorIndex() <= 0 || numChannels <= 0 || passSamples <= 0)
        return;

    // The block is split into passes no longer than the oversampler accepts; for example, 300
    // samples with passes of 256 run as 256 then 44.
    for (int start = 0; start < numSamples; start += passSamples)
    {
        juce::dsp::AudioBlock<float> pass (buffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) start, (size_t) juce::jmin (passSamples, numSamples - start));
        oversampler->processSamplesUp (pass);
        oversampler->processSamplesDown (pass);
    }
}

void NuvexAudioProcessor::requestModeSwitch() noexcept
{
    // The float parameter is truncated to an int; the -1 fallback means no solo.
    const int requestedSolo = (int) ParameterCache::read (cache.groupSoloIndex, -1.0f);
    const bool requestedGrid = ParameterCache::isOn (cache.gridEnabled, false);

    // Compared with the active mode: a request that returns to it during the fade-out keeps the
    // pending switch.
    if (requestedSolo == activeSoloIndex && requestedGrid == activeGridEnabled)
        return;

    // The pending mode always takes the latest request, so the mode applied when the fade reaches
    // silence is the most recent one asked for.
    pendingSoloIndex = requestedSolo;
    pendingGridEnabled = requestedGrid;
    // Phase 1 is the fade-out; a request arriving during it leaves the running fade alone rather
    // than restarting it.
    if (soloFadePhase != 1)
    {
        soloFade.reset (sampleRate, glideSeconds);
        soloFade.setTargetValue (0.0f);
        soloFadePhase = 1;
    }
}

void NuvexAudioProcessor::handleModeChange (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const bool soloNow = activeSoloIndex >= 0 && activeSoloIndex < numGroups;
    // Nothing is reset unless the active mode differs from the one recorded in wasSolo and
    // wasGrid.
    if (soloNow == wasSolo && activeGridEnabled == wasGrid)
        return;

    // The no-group path starts from silence, as a group does.
    if (! soloNow && ! activeGridEnabled)
        if (auto* oversampler = oversamplerBanks.getAlignmentOversampler())
            oversampler->reset();

    // The block's RMS at this point becomes the reference level handed to whichever gain matcher
    // takes over.
    const float rms = rmsOfChannels (buffer, numProcessedChannels (buffer), numSamples);

    // Entering solo snaps the soloed group's smoothers, snaps every group's filter frequency and
    // resonance, and moves the global matcher's level to that group's matcher.
    if (soloNow && ! wasSolo)
    {
        snapGroupSmoothers (activeSoloIndex);
        for (int g = 0; g < numGroups; ++g)
        {
            const auto& p = cache.groups[(size_t) g];
            groupSmoothers[(size_t) g].filterFreq.setCurrentAndTargetValue (modulated (p.modFilterFreq, 200.0f));
            groupSmoothers[(size_t) g].filterResonance.setCurrentAndTargetValue (modulated (p.modFilterResonance, 0.0f));
        }
        const float previousLevel = globalGainMatcher.getSmoothedLevel();
        globalGainMatcher.reset();
        handOverLevel (groupGainMatchers[(size_t) activeSoloIndex], rms, previousLevel);
        globalEq.reset();
    }

    // Entering the grid snaps all group smoothers and the cursor, and gives the global matcher the
    // largest level any group matcher held.
    if (activeGridEnabled && ! wasGrid)
    {
        for (int g = 0; g < numGroups; ++g)
            snapGroupSmoothers (g);
        gridXSmoother.setCurrentAndTargetValue (modulated (cache.modGridX, 0.5f));
        gridYSmoother.setCurrentAndTargetValue (modulated (cache.modGridY, 0.5f));
        float previousLevel = 0.0f;
        for (auto& matcher : groupGainMatchers)
        {
            previousLevel = juce::jmax (previousLevel, matcher.getSmoothedLevel());
            matcher.reset();
        }
        handOverLevel (globalGainMatcher, rms, previousLevel);
        globalEq.reset();
    }

    // Filter slots are reset on every mode change, in all four chains.
    for (auto& chain : groupChains)
        chain.resetFilterSlots();
}

void NuvexAudioProcessor::processSoloGroup (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int group = activeSoloIndex;
    const int numChannels = numProcessedChannels (buffer);
    const int previous = previousSoloGroup;
    // Only a change between two solo groups counts; the first solo block, with previousSoloGroup
    // at -1, is handled by handleModeChange instead.
    const bool groupChanged = previous >= 0 && previous != group;
    float previousLevel = 0.0f;

    if (groupChanged)
    {
        // The outgoing group's cleanup filters, oversamplers and matcher are cleared after its
        // level is saved for the handover.
        if (previous < numGroups)
        {
            previousLevel = groupGainMatchers[(size_t) previous].getSmoothedLevel();
            groupChains[(size_t) previous].resetCleanupFilters();
            resetGroupOversamplers (previous);
            groupGainMatchers[(size_t) previous].reset();
        }
        groupChains[(size_t) group].resetCleanupFilters();
        resetGroupOversamplers (group);
        snapGroupSmoothers (group);
    }

    if (groupChanged)
    {
        // On a group change, the reference is the block's peak magnitude across channels, not the
        // RMS used by handleModeChange.
        float peak = 0.0f;
        for (int c = 0; c < numChannels; ++c)
            peak = juce::jmax (peak, buffer.getMagnitude (c, 0, numSamples));
        handOverLevel (groupGainMatchers[(size_t) group], peak, previousLevel);
    }

    auto& s = groupSmoothers[(size_t) group];
    auto& rows = groupParameterBuffers;
    // One smoother step per sample; gain is converted from dB to linear here, so -6 dB becomes
    // about 0.501.
    for (int i = 0; i < numSamples; ++i)
    {
        rows[0][(size_t) i] = s.foldAmount.getNextValue();
        rows[1][(size_t) i] = s.clipAmount.getNextValue();
        rows[2][(size_t) i] = s.bias.getNextValue();
        rows[3][(size_t) i] = s.pan.getNextValue();
        rows[4][(size_t) i] = s.mix.getNextValue();
        rows[5][(size_t) i] = std::exp2 (s.gainDb.getNextValue() * dbToPowerOfTwo);
    }

    const auto& p = cache.groups[(size_t) group];
    GroupParameterSnapshot snapshot;
    // The amounts travel in the per-sample rows; the snapshot's amounts stay 0 and only its
    // distortion selections are read from the cache.
    snapshot.foldAmount = snapshot.clipAmount = snapshot.bias = snapshot.pan = snapshot.mix = snapshot.gainDb = 0.0f;
    snapshot.distortionX = (int) ParameterCache::read (p.distortionX, 0.0f);
    snapshot.distortionY = (int) ParameterCache::read (p.distortionY, 0.0f);

    // This path reads the filter values directly from modulation rather than from the filter
    // smoothers set in runGroupStage.
    const GroupFilterSettings filter { (int) ParameterCache::read (p.filterType, 0.0f),
                                       modulated (p.modFilterFreq, 200.0f),
                                       modulated (p.modFilterResonance, 0.0f),
                                       modulated (p.modFilterStage, 1.0f) };

    // skipGainMatch is false, so the soloed group's own gain matcher runs.
    processGroup (group, buffer, numSamples, snapshot, groupRows (numSamples), false, filter);

    // Every non-soloed group reports level 0.
    if (levelsWanted.load (std::memory_order_relaxed))
    {
        const float level = levelReadout (buffer, numChannels, numSamples);
        for (int g = 0; g < numGroups; ++g)
            groupLevels[g].store (g == group ? level : 0.0f, std::memory_order_relaxed);
    }

    previousSoloGroup = group;
}

void NuvexAudioProcessor::processGroup (int group, juce::AudioBuffer<float>& buffer, int numSamples, const GroupParameterSnapshot& snapshot, const GroupSampleParameters& rows, bool skipGainMatch, const GroupFilterSettings& filter) noexcept
{
    // An out-of-range group or an empty block leaves the buffer untouched.
    if (group < 0 || group >= numGroups || numSamples <= 0)
        return;

    GroupChain::Context context;
    context.filterFirstOversampler = oversamplerBanks.getOversampler (group, OversamplerBanks::Chain::filterFirst);
    context.distortionFirstOversampler = oversamplerBanks.getOversampler (group, OversamplerBanks::Chain::distortionFirst);
    context.dryDelay = &oversamplerBanks.getGroupLatencyDelay (group);
    context.gainMatcher = &groupGainMatchers[(size_t) group];
    context.gainMatchEnabled = ParameterCache::isOn (cache.gainMatch, false);
    context.envelopeFollowers = &envelopeFollowers;
    context.scratch = &chainScratch;

    groupChains[(size_t) group].process (buffer, numSamples, snapshot, rows, skipGainMatch, filter, context);
}

void NuvexAudioProcessor::processGroups (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int numChannels = juce::jmin (numProcessedChannels (buffer), preparedChannels);
    if (numChannels == 0 || numSamples == 0)
        return;

    // The cursor advances by the whole block and the weight targets come from its end-of-block
    // position.
    const float cursorX = gridXSmoother.skip (numSamples);
    const float cursorY = gridYSmoother.skip (numSamples);
    const auto weights = computeGroupWeights (cursorX, cursorY, modulatedRadii());

    std::array<bool, numGroups> enabled {};
    int numEnabled = 0;
    for (int g = 0; g < numGroups; ++g)
    {
        enabled[(size_t) g] = ParameterCache::isOn (cache.groups[(size_t) g].enabled, true);
        numEnabled += enabled[(size_t) g] ? 1 : 0;
    }

    const bool gainMatchOn = ParameterCache::isOn (cache.gainMatch, false);
    // The reference is the mean per-channel RMS of the input, summed in double before the groups
    // run; channel RMS values of 0.2 and 0.4 give 0.3.
    if (gainMatchOn)
    {
        double rmsSum = 0.0;
        for (int c = 0; c < numChannels; ++c)
        {
            double squares = 0.0;
            const auto* samples = buffer.getReadPointer (c);
            for (int i = 0; i < numSamples; ++i)
                squares += (double) samples[i] * samples[i];
            rmsSum += std::sqrt (squares / numSamples);
        }
        globalGainMatcher.setReferenceLevel ((float) (rmsSum / numChannels));
    }

    // Each enabled group works on its own copy of the input, since the main buffer is cleared and
    // rebuilt from these copies.
    for (int g = 0; g < numGroups; ++g)
        if (enabled[(size_t) g])
            for (int c = 0; c < numChannels; ++c)
                groupBuffers[(size_t) g].copyFrom (c, 0, buffer, c, 0, numSamples);

    // Filter smoothers jump to their end-of-block values, giving one filter setting per block.
    std::array<float, numGroups> cutoff {}, resonance {}, stage {};
    for (int g = 0; g < numGroups; ++g)
    {
        auto& s = groupSmoothers[(size_t) g];
        cutoff[(size_t) g] = s.filterFreq.skip (numSamples);
        resonance[(size_t) g] = s.filterResonance.skip (numSamples);
        stage[(size_t) g] = s.filterStage.skip (numSamples);
    }

    std::array<float, numGroups> midWeights {};
    bool steady = true; // no weight and no amount moves during this block
    for (int g = 0; g < numGroups; ++g)
    {
        auto& smoother = groupWeights[(size_t) g];
        // A smoother is retargeted only when the target moves, so an unchanged weight does not
        // restart its ramp.
        if (! juce::approximatelyEqual (weights[(size_t) g], smoother.getTargetValue()))
            smoother.setTargetValue (weights[(size_t) g]);

        auto* row = weightRows[(size_t) g].data();
        // A held weight fills the row. While smoothing, row[i] takes the value before the i-th
        // step, so the row starts at the previous block's end.
        if (! smoother.isSmoothing())
        {
            const float w = smoother.getCurrentValue();
            std::fill (row, row + numSamples, w < weightFloor ? 0.0f : w);
        }
        else
        {
            steady = false;
            for (int i = 0; i < numSamples; ++i)
            {
                const float w = smoother.getCurrentValue();
                row[i] = w < weightFloor ? 0.0f : w;
                smoother.getNextValue();
            }
        }
        // The middle sample's weight (row[256] for 512 samples) stands for the whole block in the
        // filter blend.
        midWeights[(size_t) g] = row[numSamples / 2];

        const auto& s = groupSmoothers[(size_t) g];
        // The block counts as steady only if no amount smoother of any group is moving either.
        for (const auto* amount : { &s.foldAmount, &s.clipAmount, &s.bias, &s.pan, &s.mix, &s.gainDb })
            steady = steady && ! amount->isSmoothing();
    }

    std::array<GroupFilterSettings, numGroups> groupFilters {};
    for (size_t g = 0; g < numGroups; ++g)
        groupFilters[g] = { 0, cutoff[g], resonance[g], stage[g] };
    const auto blendedFilter = GridWeighting::blendFilterSettings (midWeights, groupFilters);

    auto& rows = groupParameterBuffers;
    // Held values give every sample the same blend: work it out once (the first sample, as the
    // loop below would) and fill the rows with it.
    for (int i = 0; i < (steady ? 1 : numSamples); ++i)
    {
        // Amounts are blended sample by sample with that sample's weights. Gain is blended in dB
        // and converted afterwards, and every group's smoothers advance, enabled or not.
        float fold = 0.0f, clip = 0.0f, bias = 0.0f, pan = 0.0f, mix = 0.0f, gainDb = 0.0f;
        for (size_t g = 0; g < numGroups; ++g)
        {
            auto& s = groupSmoothers[g];
            const float w = weightRows[g][(size_t) i];
            fold += w * s.foldAmount.getNextValue();
            clip += w * s.clipAmount.getNextValue();
            bias += w * s.bias.getNextValue();
            pan += w * s.pan.getNextValue();
            mix += w * s.mix.getNextValue();
            gainDb += w * s.gainDb.getNextValue();
        }
        rows[0][(size_t) i] = fold;
        rows[1][(size_t) i] = clip;
        rows[2][(size_t) i] = bias;
        rows[3][(size_t) i] = pan;
        // Only mix is clamped; the other sums are used as they come out.
        rows[4][(size_t) i] = juce::jlimit (0.0f, 1.0f, mix);
        rows[5][(size_t) i] = std::exp2 (dbToPowerOfTwo * gainDb);
    }

    // Only row[0] was computed in the steady case; copying it out finishes the rows.
    if (steady)
        for (auto& row : rows)
            std::fill (row.begin() + 1, row.begin() + numSamples, row[0]);

    const auto sampleRows = groupRows (numSamples);
    // Each group's snapshot amounts come from the last sample of the blended rows.
    const int last = numSamples - 1;
    for (int g = 0; g < numGroups; ++g)
    {
        if (! enabled[(size_t) g])
            continue;

        const auto& p = cache.groups[(size_t) g];
        GroupParameterSnapshot snapshot;
        snapshot.foldAmount = rows[0][(size_t) last];
        snapshot.clipAmount = rows[1][(size_t) last];
        snapshot.bias = rows[2][(size_t) last];
        snapshot.pan = rows[3][(size_t) last];
        snapshot.mix = rows[4][(size_t) last];
        // Gain is left to the final multiply by the gain row after summing, and skipGainMatch is
        // true because the global matcher measures the sum instead.
        snapshot.gainDb = 0.0f;
        snapshot.distortionX = (int) ParameterCache::read (p.distortionX, 0.0f);
        snapshot.distortionY = (int) ParameterCache::read (p.distortionY, 0.0f);

        GroupFilterSettings filter = blendedFilter;
        // Each group keeps its own filter type, while frequency, resonance and stage are the
        // blended values.
        filter.choice = (int) ParameterCache::read (p.filterType, 0.0f);
        processGroup (g, groupBuffers[(size_t) g], numSamples, snapshot, sampleRows, true, filter);
    }

    if (levelsWanted.load (std::memory_order_relaxed))
        for (int g = 0; g < numGroups; ++g)
            groupLevels[g].store (enabled[(size_t) g] ? levelReadout (groupBuffers[(size_t) g], numChannels, numSamples) : 0.0f,
                                  std::memory_order_relaxed);

    // Disabled groups' matchers restart from scratch if the groups are re-enabled.
    for (int g = 0; g < numGroups; ++g)
        if (! enabled[(size_t) g])
            groupGainMatchers[(size_t) g].reset();

    for (int c = 0; c < numChannels; ++c)
        buffer.clear (c, 0, numSamples);

    // A single enabled group is copied at full level, ignoring its weight row.
    if (numEnabled == 1)
    {
        for (int g = 0; g < numGroups; ++g)
            if (enabled[(size_t) g])
                for (int c = 0; c < numChannels; ++c)
                    buffer.copyFrom (c, 0, groupBuffers[(size_t) g], c, 0, numSamples);
    }
    else if (numEnabled >= 2)
    {
        // Flag value 1 selects equal power, where sqrt of each weight is used, so 0.5 and 0.5
        // become about 0.707 each; other values sum with the plain weights.
        const bool equalPower = gridBlendModeFlag == 1;
        for (int g = 0; g < numGroups; ++g)
        {
            if (! enabled[(size_t) g])
                continue;

            const float* sumWeights = weightRows[(size_t) g].data();
            if (equalPower)
            {
                auto* row = sumWeightRows[(size_t) g].data();
                for (int i = 0; i < numSamples; ++i)
                    row[i] = std::sqrt (juce::jmax (sumWeights[i], 0.0f));
                sumWeights = row;
            }

            for (int c = 0; c < numChannels; ++c)
                juce::FloatVectorOperations::addWithMultiply (buffer.getWritePointer (c), groupBuffers[(size_t) g].getReadPointer (c), sumWeights, numSamples);
        }
    }

    if (gainMatchOn)
    {
        // Only the processed channels: a sidechain or the cleared second channel of a mono input
        // must not change the measurement.
        juce::AudioBuffer<float> processed (buffer.getArrayOfWritePointers(), numChannels, numSamples);
        // This buffer wraps the main buffer's own channel pointers, so the matcher acts on the
        // output in place.
        globalGainMatcher.process (processed);
    }

    // The blended gain row applies last, after gain matching, to every processed channel.
    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), rows[5].data(), numSamples);
}

void NuvexAudioProcessor::resetGroupOversamplers (int group) noexcept
{
    // Either chain's oversampler may be absent; only existing ones are reset.
    for (auto chain : { OversamplerBanks::Chain::filterFirst, OversamplerBanks::Chain::distortionFirst })
        if (auto* oversampler = oversamplerBanks.getOversampler (group, chain))
            oversampler->reset();
}

void NuvexAudioProcessor::resetAllGroupState() noexcept
{
    // Clears oversamplers and every chain's cleanup filters and filter slots, as done when the
    // grid takes over.
    oversamplerBanks.resetActiveOversamplers();
    for (auto& chain : groupChains)
    {
        chain.resetCleanupFilters();
        chain.resetFilterSlots();
    }
}

// soloFadePhase is 0 when idle, 1 while fading out and 2 while fading back in.
void NuvexAudioProcessor::runSwitchFade (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int numChannels = numProcessedChannels (buffer);

    // When idle and settled near 1, the gain is snapped to 1 and the per-sample loop is skipped
    // entirely.
    if (soloFadePhase == 0 && ! soloFade.isSmoothing() && soloFade.getCurrentValue() >= 0.999f)
    {
        soloFade.setCurrentAndTargetValue (1.0f);
    }
    else
    {
        auto* const* channels = buffer.getArrayOfWritePointers();
        for (int i = 0; i < numSamples; ++i)
        {
            const float gain = juce::jlimit (0.0f, 1.0f, soloFade.getNextValue());
            // Gains of 0.9999 or more leave samples untouched.
            if (gain < 0.9999f)
                for (int c = 0; c < numChannels; ++c)
                    channels[c][i] *= gain;
        }
    }

    // At silence (gain 0.001 or below), the pending mode becomes active, side gain snaps to its
    // parameter value, and the fade-in from 0 to 1 begins.
    if (soloFadePhase == 1 && ! soloFade.isSmoothing() && soloFade.getCurrentValue() <= 0.001f)
    {
        const bool gridWasOn = activeGridEnabled;
        activeSoloIndex = pendingSoloIndex;
        activeGridEnabled = pendingGridEnabled;
        sideGainDb.setCurrentAndTargetValue (ParameterCache::read (cache.msSideGain, 0.0f));

        if (activeGridEnabled && ! gridWasOn)
        {
            // Entering the grid starts its weight smoothers at the current weights, so there is no
            // glide from old values.
            const auto weights = computeGroupWeights (modulated (cache.modGridX, 0.5f), modulated (cache.modGridY, 0.5f), modulatedRadii());
            for (int g = 0; g < numGroups; ++g)
                groupWeights[(size_t) g].setCurrentAndTargetValue (weights[(size_t) g]);
            // Forgetting the last solo group means a later solo is not treated as a group change.
            previousSoloGroup = -1;
            resetAllGroupState();
        }

        soloFadePhase = 2;
        soloFade.reset (sampleRate, glideSeconds);
        soloFade.setCurrentAndTargetValue (0.0f);
        soloFade.setTargetValue (1.0f);
    }
    else if (soloFadePhase == 2 && ! soloFade.isSmoothing())
    {
        // Once the fade-in ends, the phase returns to idle with the gain exactly 1.
        soloFadePhase = 0;
        soloFade.setCurrentAndTargetValue (1.0f);
    }
}
