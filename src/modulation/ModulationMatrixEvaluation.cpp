// The running side of the modulation matrix: what the audio thread does with its routing
// snapshot each block, and how every thread reads the published offsets.

#include "modulation/ModulationMatrix.h"

#include "modulation/ModulationSourceKinds.h"

#include <cmath>

using Modulation::ModulationSource;

namespace
{
bool isPositionPair (const juce::String& parameterId)
{
    if (parameterId == "gridX" || parameterId == "gridY")
        return true;

    return parameterId.length() >= 10
           && parameterId.startsWith ("group")
           && juce::CharacterFunctions::isDigit (parameterId[5])
           && parameterId[5] >= '1' && parameterId[5] <= '4'
           && (parameterId.endsWith ("PosX") || parameterId.endsWith ("PosY"));
}
} // namespace

//==============================================================================
void ModulationMatrix::setSuspended (bool shouldBeSuspended) noexcept
{
    suspended.store (shouldBeSuspended, std::memory_order_relaxed);
}

bool ModulationMatrix::isTransportPlaying() const noexcept
{
    return transportPlaying.load (std::memory_order_relaxed);
}

void ModulationMatrix::feedAudio (const float* const* sidechainChannels,
                                  const float* const* inputChannels,
                                  int numSamples,
                                  int numInputChannels,
                                  int numSidechainChannels) noexcept
{
    // audio thread: no locks, no allocation
    for (const auto& source : routingSnapshots[(size_t) activeSnapshotIndex].sources)
        Modulation::ModulationSourceKinds::feedAudio (*source, sidechainChannels, inputChannels, numSamples, numInputChannels, numSidechainChannels);
}

bool ModulationMatrix::anySourceFollowsSidechain() const noexcept
{
    // audio thread: no locks, no allocation
    for (const auto& source : routingSnapshots[(size_t) activeSnapshotIndex].sources)
        if (Modulation::ModulationSourceKinds::followsSidechain (*source))
            return true;
    return false;
}

void ModulationMatrix::noteOn (int note, int velocity) noexcept
{
    // audio thread: no locks, no allocation
    note = juce::jlimit (0, 127, note);
    velocity = juce::jlimit (0, 127, velocity);

    for (const auto& source : routingSnapshots[(size_t) activeSnapshotIndex].sources)
        Modulation::ModulationSourceKinds::noteOn (*source, note, velocity);
}

void ModulationMatrix::noteOff (int) noexcept
{
    // audio thread: no locks, no allocation
    for (const auto& source : routingSnapshots[(size_t) activeSnapshotIndex].sources)
        Modulation::ModulationSourceKinds::noteOff (*source);
}

//==============================================================================
void ModulationMatrix::evaluateInChunks (int numSamples, double sampleRate, double bpm, double ppqPosition, bool isPlaying) noexcept
{
    // audio thread: no locks, no allocation
    const auto beatsPerSample = sampleRate > 0.0 ? bpm / 60.0 / sampleRate : 0.0;

    for (int done = 0; done < numSamples;)
    {
        const auto chunk = std::min (maxChunkSamples, numSamples - done);
        evaluateSubBlock (chunk, sampleRate, bpm, ppqPosition, isPlaying);
        publishOffsets();
        ppqPosition += chunk * beatsPerSample;
        done += chunk;
    }
}

void ModulationMatrix::evaluateSubBlock (int numSamples, double sampleRate, double bpm, double ppqPosition, bool isPlaying) noexcept
{
    // audio thread: no locks, no allocation
    const auto& snapshot = routingSnapshots[(size_t) activeSnapshotIndex];

    transportPlaying.store (isPlaying, std::memory_order_relaxed);

    if (! wasPlaying && isPlaying)
        lastPpqPosition = -1.0;
    else if (wasPlaying && ! isPlaying)
        freeRunningBeats = lastPpqPosition >= 0.0 ? lastPpqPosition : ppqPosition;

    wasPlaying = isPlaying;

    for (const auto& source : snapshot.sources)
    {
        source->clearParameterModulation();
        source->rollBlock();
        source->producedNonFiniteValue = false;
    }

    lastChunk = {};

    if (! (sampleRate > 0.0) || numSamples <= 0)
        return;

    const auto beatsPerSample = bpm / 60.0 / sampleRate;
    const auto chunkBeats = numSamples * beatsPerSample;
    double startBeats = 0.0;

    if (! isPlaying)
    {
        startBeats = freeRunningBeats;
        freeRunningBeats += chunkBeats;

        if (freeRunningBeats > freeRunningWrapBeats)
            freeRunningBeats = std::fmod (freeRunningBeats, freeRunningWrapBeats);
    }
    else
    {
        startBeats = ppqPosition;

        if (lastPpqPosition >= 0.0 && std::abs (ppqPosition - lastPpqPosition) > std::max (2.0 * chunkBeats, minimumJumpBeats))
            for (const auto& ring : snapshot.historyRings)
                if (ring != nullptr)
                    ring->clear();

        lastPpqPosition = ppqPosition + chunkBeats;
    }

    lastChunk = { numSamples, sampleRate, bpm, startBeats, beatsPerSample };
    const auto numSources = (int) snapshot.sources.size();

    for (int position = 0; position < numSources; ++position)
    {
        const auto sourceIndex = position < (int) snapshot.processingOrder.size() ? snapshot.processingOrder[(size_t) position] : position;

        if (sourceIndex >= 0 && sourceIndex < numSources)
            runSource (snapshot, sourceIndex, numSamples, sampleRate, bpm, startBeats, beatsPerSample);
    }
}

void ModulationMatrix::runSourcesWithoutValues (const RoutingSnapshot& snapshot) noexcept
{
    // audio thread: no locks, no allocation
    if (lastChunk.numSamples <= 0)
        return;

    const auto numSources = (int) snapshot.sources.size();

    for (const auto& source : snapshot.sources)
    {
        if (! source->hasProducedValues)
        {
            source->clearParameterModulation();
            source->rollBlock();
            source->producedNonFiniteValue = false;
        }
    }

    for (int position = 0; position < numSources; ++position)
    {
        const auto sourceIndex = position < (int) snapshot.processingOrder.size() ? snapshot.processingOrder[(size_t) position] : position;

        if (sourceIndex >= 0 && sourceIndex < numSources && ! snapshot.sources[(size_t) sourceIndex]->hasProducedValues)
            runSource (snapshot, sourceIndex, lastChunk.numSamples, lastChunk.sampleRate, lastChunk.bpm, lastChunk.startBeats, lastChunk.beatsPerSample);
    }
}

void ModulationMatrix::runSource (const RoutingSnapshot& snapshot,
                                  int sourceIndex,
                                  int numSamples,
                                  double sampleRate,
                                  double bpm,
                                  double startBeats,
                                  double beatsPerSample) noexcept
{
    // audio thread: no locks, no allocation
    auto& source = *snapshot.sources[(size_t) sourceIndex];
    auto* ring = snapshot.historyRings[(size_t) sourceIndex].get();
    const auto& sourceMetaTargets = snapshot.metaTargetLists[(size_t) sourceIndex];

    auto position = startBeats;
    auto writePosition = ring != nullptr ? ring->writePosition.load (std::memory_order_relaxed) : 0;

    const auto runSamples = [&] (int count)
    {
        if (count > 0)
            source.hasProducedValues = true;

        // Summed locally: the shared sum is an atomic the editor may read.
        auto sum = source.blockSum.load();

        for (int i = 0; i < count; ++i)
        {
            auto value = source.getNextValue (sampleRate, bpm, position);

            // A NaN or infinity must never reach an offset or a setting: the chunk is marked
            // and contributes nothing; the history shows 0 instead.
            if (! std::isfinite (value))
            {
                source.producedNonFiniteValue = true;
                value = 0.0f;
            }

            source.blockCount += 1;
            sum += value;

            if (ring != nullptr)
            {
                ring->samples[(size_t) writePosition].store (value, std::memory_order_relaxed);
                writePosition = (writePosition + 1) & historyMask;
            }

            position += beatsPerSample;
        }

        source.blockSum = sum;
    };

    if (sourceMetaTargets.empty())
    {
        source.prepareBlock (sampleRate, bpm);
        runSamples (numSamples);
    }
    else
    {
        // The block values of every step, summed: each step sends (G - 0.5) x depth, so the
        // target receives depth x (sum of G - 0.5 x steps). Sending the sum once after the run
        // is the same for the target, which always runs later, and lets a chunk that turned
        // non-finite contribute nothing at all.
        float blockValueSum = 0.0f;
        int steps = 0;

        if (Modulation::ModulationSourceKinds::usesPhaseBlockValue (source))
        {
            const auto phaseStart = source.getPhase();
            source.prepareBlock (sampleRate, bpm);
            runSamples (numSamples);
            blockValueSum = source.getBlockValue (phaseStart, source.getPhase());
            steps = 1;
        }
        else
        {
            for (int step = 0; step < metaSubSteps; ++step)
            {
                const auto stepSamples = numSamples / metaSubSteps + (step < numSamples % metaSubSteps ? 1 : 0);
                source.prepareBlock (sampleRate, bpm);
                source.rollBlock();
                runSamples (stepSamples);
                blockValueSum += (source.getCurrentAverage() + source.previousBlockAverage) * 0.5f;
            }

            steps = metaSubSteps;
        }

        // A disabled source drives nothing (it would otherwise push -0.5 x depth).
        if (source.isEnabled() && ! source.producedNonFiniteValue && std::isfinite (blockValueSum))
        {
            const auto centredSum = blockValueSum - 0.5f * (float) steps;
            const auto numSources = (int) snapshot.sources.size();

            for (const auto& metaTarget : sourceMetaTargets)
            {
                const auto targetIndex = snapshot.indexOf (metaTarget.targetModulatorId);
                const auto amount = centredSum * metaTarget.depth;

                if (targetIndex >= 0 && targetIndex < numSources && std::isfinite (amount))
                    snapshot.sources[(size_t) targetIndex]->addParameterModulation (metaTarget.parameterName, amount);
            }
        }
    }

    if (ring != nullptr)
        ring->writePosition.store (writePosition, std::memory_order_relaxed);
}

//==============================================================================
void ModulationMatrix::publishOffsets() noexcept
{
    // audio thread: no locks, no allocation
    if ((spareSnapshot.load (std::memory_order_relaxed) & freshSnapshotFlag) != 0)
    {
        // Only this thread clears the flag, so it is still set. Acquire to see the snapshot the
        // editing side filled; release to hand back the one this thread stops reading.
        const auto handedOver = spareSnapshot.exchange ((uint32_t) activeSnapshotIndex, std::memory_order_acq_rel);
        activeSnapshotIndex = (int) (handedOver & snapshotIndexMask);

        // Sources new to this routing (a loaded state, an added source) have not run the chunk
        // being published: they run it now, so that only computed values are published.
        runSourcesWithoutValues (routingSnapshots[(size_t) activeSnapshotIndex]);
    }

    const auto& snapshot = routingSnapshots[(size_t) activeSnapshotIndex];
    const auto half = 1 - activeHalf.load (std::memory_order_relaxed);
    auto& rows = offsetTable[(size_t) half];
    const auto numSources = (int) snapshot.sources.size();
    const auto numRows = std::min (maxSources, (int) snapshot.targetOwnerIds.size());
    uint16_t mask = 0;

    for (int row = 0; row < numRows; ++row)
    {
        const auto& owner = *snapshot.targetOwners[(size_t) row];

        // A source adopted with this routing that has not run yet waits like a disabled one.
        if (! owner.isEnabled() || ! owner.hasProducedValues)
            continue;

        mask |= (uint16_t) (1u << row);
        auto& cells = rows[(size_t) row];

        for (auto& cell : cells)
            cell.store (0.0f, std::memory_order_relaxed);

        if (owner.producedNonFiniteValue)
            continue;

        const auto average = owner.getCurrentAverage();
        const auto centred = Modulation::ModulatorType::isUnipolar (owner.getType()) ? average : average - 0.5f;

        for (const auto& target : snapshot.targetLists[(size_t) row])
        {
            if (target.parameter == nullptr || target.parameterIndex < 0 || target.parameterIndex >= maxParameters)
                continue;

            auto depth = target.depth;

            if (target.depthModulatorId >= 0)
            {
                const auto modulatorIndex = snapshot.indexOf (target.depthModulatorId);

                // A depth modulator that is gone, disabled or non-finite this chunk contributes
                // nothing: the depth stays plain.
                if (modulatorIndex >= 0 && modulatorIndex < numSources)
                {
                    const auto& depthModulator = *snapshot.sources[(size_t) modulatorIndex];

                    // Nor does one that has no value yet: the target waits for it.
                    if (! depthModulator.hasProducedValues)
                        continue;

                    if (depthModulator.isEnabled() && ! depthModulator.producedNonFiniteValue)
                        depth = depthModulator.getCurrentAverage() * target.depthModAmount * target.depth;
                }
            }

            const auto offset = centred * depth;
            cells[(size_t) target.parameterIndex].store (std::isfinite (offset) ? offset : 0.0f, std::memory_order_relaxed);
        }
    }

    const auto previousMask = activeRowMasks[(size_t) half].load (std::memory_order_relaxed);

    for (int row = 0; row < maxSources; ++row)
    {
        const auto bit = (uint16_t) (1u << row);

        if ((previousMask & bit) != 0 && (mask & bit) == 0)
            for (auto& cell : rows[(size_t) row])
                cell.store (0.0f, std::memory_order_relaxed);
    }

    activeRowMasks[(size_t) half].store (mask, std::memory_order_relaxed);

    // Release: readers that acquire the new half see its rows and mask complete.
    activeHalf.store (half, std::memory_order_release);
}

//==============================================================================
float ModulationMatrix::sumPublishedOffsets (int parameterIndex) const noexcept
{
    if (parameterIndex < 0 || parameterIndex >= maxParameters)
        return 0.0f;

    const auto half = activeHalf.load (std::memory_order_acquire);
    const auto mask = activeRowMasks[(size_t) half].load (std::memory_order_relaxed);
    float sum = 0.0f;

    for (int row = 0; row < maxSources; ++row)
        if ((mask & (1u << row)) != 0)
            sum += offsetTable[(size_t) half][(size_t) row][(size_t) parameterIndex].load (std::memory_order_relaxed);

    return sum;
}

int ModulationMatrix::getParameterIndex (const juce::String& parameterId) const
{
    const auto entry = parameterIndexMap.find (parameterId);
    return entry != parameterIndexMap.end() ? entry->second : -1;
}

float ModulationMatrix::getModulatedValueByIndex (juce::RangedAudioParameter* parameter, int parameterIndex) const noexcept
{
    // audio thread (per block) or any other: no locks, no allocation
    if (parameter == nullptr)
        return 0.0f;

    auto normalised = parameter->getValue();

    if (! suspended.load (std::memory_order_relaxed))
        normalised += sumPublishedOffsets (parameterIndex);

    // Written so that a NaN lands on the range's start instead of passing through.
    normalised = normalised > 0.0f ? std::min (normalised, 1.0f) : 0.0f;
    return parameter->convertFrom0to1 (normalised);
}

float ModulationMatrix::getModulatedValue (const juce::String& parameterId) const
{
    return getModulatedValueByIndex (parameters.getParameter (parameterId), getParameterIndex (parameterId));
}

float ModulationMatrix::getPublishedOffset (const juce::String& parameterId) const
{
    return sumPublishedOffsets (getParameterIndex (parameterId));
}

float ModulationMatrix::getModulationOffset (const juce::String& parameterId) const
{
    if (! isPositionPair (parameterId))
        return getPublishedOffset (parameterId);

    const auto stem = parameterId.startsWith ("grid") ? juce::String ("grid") : parameterId.substring (0, 6) + "Pos";
    const auto xId = stem + "X";
    const auto yId = stem + "Y";
    const auto xIndex = getParameterIndex (xId);
    const auto yIndex = getParameterIndex (yId);

    if (xIndex < 0 || yIndex < 0)
        return 0.0f;

    const auto offsetX = sumPublishedOffsets (xIndex);
    const auto offsetY = sumPublishedOffsets (yIndex);

    return parameterId.endsWith ("X") ? (offsetX + offsetY) * diagonalScale
                                      : (offsetY - offsetX) * diagonalScale;
}
