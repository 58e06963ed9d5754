#include "processor/OversamplerBanks.h"

namespace
{
int clampFactorIndex (int factorIndex) noexcept
{
    return juce::jlimit (0, OversamplerBanks::maximumFactorIndex, factorIndex);
}

int clampPhase (int phase) noexcept
{
    return juce::jlimit (0, 1, phase);
}

StereoOversampler::FilterType filterTypeFor (int phase) noexcept
{
    return phase != 0 ? StereoOversampler::FilterType::polyphaseIir : StereoOversampler::FilterType::firEquiripple;
}
} // namespace

std::unique_ptr<OversamplerBanks::Oversampler> OversamplerBanks::makeOversampler (int numChannels, int factorIndex, int phase)
{
    // Linear phase is padded to whole samples, so the whole-sample dry delays and the host's
    // compensation match it exactly; the IIR filters' delay depends on frequency and stays
    // fractional (the delay lines round it down).
    return std::make_unique<Oversampler> ((size_t) numChannels,
                                          (size_t) clampFactorIndex (factorIndex),
                                          filterTypeFor (phase),
                                          Oversampler::Latency::wholeBaseSamples);
}

int OversamplerBanks::latencyFor (int factorIndex, int phase)
{
    return (int) makeOversampler (1, factorIndex, phase)->getLatencyInSamples();
}

int OversamplerBanks::largestLatencySamples()
{
    // Designing the filters takes a moment, so ask once per process.
    static const int largest = juce::jmax (latencyFor (maximumFactorIndex, 0), latencyFor (maximumFactorIndex, 1));
    return largest;
}

void OversamplerBanks::prepare (double sampleRate, int maximumBlockSize, int numChannels, int factorIndex, int phase)
{
    const std::lock_guard<std::mutex> lock (setupMutex);

    const int factor = clampFactorIndex (factorIndex);
    const int filterPhase = clampPhase (phase);
    const int channels = juce::jmax (1, numChannels);
    const int blockSize = juce::jmax (1, maximumBlockSize);

    if (channels != preparedChannels || blockSize != preparedBlockSize)
    {
        // Objects built for another channel count or block size are never reused.
        for (int bank = 0; bank < 2; ++bank)
        {
            bankFactor[(size_t) bank].store (noRequest);
            bankPhase[(size_t) bank].store (noRequest);
        }
        preparedChannels = channels;
        preparedBlockSize = blockSize;
    }

    // A live switch may have left the wanted setting in either bank: keep it rather than fall
    // back to another factor.
    auto holds = [&] (int bank)
    { return bankFactor[(size_t) bank].load() == factor && bankPhase[(size_t) bank].load() == filterPhase; };
    const int published = publishedBank.load();
    int target = holds (published) ? published : (holds (1 - published) ? 1 - published : noRequest);

    if (target == noRequest)
    {
        // The published bank is kept as it is: a later switch back to it costs no rebuild.
        target = 1 - published;
        rebuildBank (target, factor, filterPhase);
    }
    else
    {
        resetBank (target);
    }

    publishedBank.store (target);
    activeBank.store (target);
    audioBank = target;
    requestedFactor.store (noRequest);
    requestedPhase.store (noRequest);
    rebuildRequested.store (false);
    passCapacity = blockSize;

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, (juce::uint32) channels };
    const int maximumDelay = juce::jmax (1, largestLatencySamples());
    for (auto* delay : { &groupLatencyDelays[0], &groupLatencyDelays[1], &groupLatencyDelays[2], &groupLatencyDelays[3], &dryLatencyDelay })
    {
        delay->setMaximumDelayInSamples (maximumDelay);
        delay->prepare (spec);
    }
    applyDelay (bankLatency[(size_t) target].load());
}

void OversamplerBanks::reset()
{
    const std::lock_guard<std::mutex> lock (setupMutex);
    resetBank (0);
    resetBank (1);
    for (auto& delay : groupLatencyDelays)
        delay.reset();
    dryLatencyDelay.reset();
}

void OversamplerBanks::beginBlock() noexcept
{
    // audio thread: no locks, no allocation
    // Acquire pairs with the release store of runPendingRebuild(): the published bank's objects
    // and its latency are visible from here on.
    const int wanted = publishedBank.load (std::memory_order_acquire);
    if (wanted != audioBank)
    {
        audioBank = wanted;
        applyDelay (bankLatency[(size_t) wanted].load (std::memory_order_relaxed));
    }
    // Release pairs with the acquire in runPendingRebuild(): everything the previous blocks did
    // with the old bank happens before the message thread may rebuild it.
    activeBank.store (wanted, std::memory_order_release);
}

bool OversamplerBanks::requestChange (int factorIndex, int phase) noexcept
{
    // audio thread: no locks, no allocation
    const int factor = clampFactorIndex (factorIndex);
    const int filterPhase = clampPhase (phase);
    const int activeFactor = bankFactor[(size_t) audioBank].load (std::memory_order_relaxed);
    const int activePhase = bankPhase[(size_t) audioBank].load (std::memory_order_relaxed);

    if (factor == activeFactor && filterPhase == activePhase)
        return false;
    if (requestedFactor.load() >= 0 || requestedPhase.load() >= 0)
        return false; // one request at a time; a later change is seen once this one is done

    if (factor != activeFactor)
        requestedFactor.exchange (factor);
    if (filterPhase != activePhase)
        requestedPhase.exchange (filterPhase);
    rebuildRequested.store (true, std::memory_order_release);
    return true;
}

int OversamplerBanks::runPendingRebuild()
{
    const std::lock_guard<std::mutex> lock (setupMutex);
    rebuildRequested.store (false);

    int factor = requestedFactor.load();
    int filterPhase = requestedPhase.load();
    if (factor < 0 && filterPhase < 0)
        return bankLatency[(size_t) publishedBank.load()].load();

    const int published = publishedBank.load (std::memory_order_relaxed);
    if (activeBank.load (std::memory_order_acquire) != published)
    {
        // The audio thread may still be running a block on the other bank: try again later.
        rebuildRequested.store (true, std::memory_order_release);
        return bankLatency[(size_t) published].load();
    }

    const int inactive = 1 - published;
    if (factor < 0)
        factor = bankFactor[(size_t) published].load();
    if (filterPhase < 0)
        filterPhase = bankPhase[(size_t) published].load();
    factor = clampFactorIndex (factor);
    filterPhase = clampPhase (filterPhase);

    if (factor == bankFactor[(size_t) published].load() && filterPhase == bankPhase[(size_t) published].load())
    {
        // Raised against a bank the audio thread has since left: nothing to switch.
        requestedFactor.store (noRequest);
        requestedPhase.store (noRequest);
        return bankLatency[(size_t) published].load();
    }

    if (bankFactor[(size_t) inactive].load() == factor && bankPhase[(size_t) inactive].load() == filterPhase)
        resetBank (inactive); // it last ran a while ago: start it from silence
    else
        rebuildBank (inactive, factor, filterPhase);

    // Release pairs with the acquire in beginBlock().
    publishedBank.store (inactive, std::memory_order_seq_cst);
    requestedFactor.store (noRequest);
    requestedPhase.store (noRequest);
    return bankLatency[(size_t) inactive].load();
}

int OversamplerBanks::getLatencySamples() const noexcept
{
    return bankLatency[(size_t) publishedBank.load()].load();
}

OversamplerBanks::Oversampler* OversamplerBanks::getOversampler (int groupIndex, Chain chain) const noexcept
{
    if (groupIndex < 0 || groupIndex >= numGroups)
        return nullptr;
    return banks[(size_t) audioBank].groups[(size_t) groupIndex][(size_t) chain].get();
}

OversamplerBanks::Oversampler* OversamplerBanks::getAlignmentOversampler() const noexcept
{
    return banks[(size_t) audioBank].alignment.get();
}

void OversamplerBanks::resetActiveOversamplers() noexcept
{
    // audio thread: no locks, no allocation
    resetBank (audioBank);
}

int OversamplerBanks::getActiveFactorIndex() const noexcept
{
    return bankFactor[(size_t) audioBank].load (std::memory_order_relaxed);
}

int OversamplerBanks::getActivePhase() const noexcept
{
    return bankPhase[(size_t) audioBank].load (std::memory_order_relaxed);
}

int OversamplerBanks::getAdoptedFactorIndex() const noexcept
{
    // The message thread never rebuilds the bank the audio thread has adopted, so its factor
    // stays as read here.
    return bankFactor[(size_t) activeBank.load (std::memory_order_acquire)].load (std::memory_order_relaxed);
}

OversamplerBanks::LatencyDelay& OversamplerBanks::getGroupLatencyDelay (int groupIndex) noexcept
{
    jassert (groupIndex >= 0 && groupIndex < numGroups);
    return groupLatencyDelays[(size_t) juce::jlimit (0, numGroups - 1, groupIndex)];
}

void OversamplerBanks::rebuildBank (int bankIndex, int factorIndex, int phase)
{
    // Marked unusable while its objects are replaced.
    bankFactor[(size_t) bankIndex].store (noRequest);
    bankPhase[(size_t) bankIndex].store (noRequest);

    auto build = [&] (std::unique_ptr<Oversampler>& oversampler)
    {
        oversampler = makeOversampler (preparedChannels, factorIndex, phase);
        oversampler->initProcessing ((size_t) preparedBlockSize);
        oversampler->reset();
    };

    auto& bank = banks[(size_t) bankIndex];
    for (auto& group : bank.groups)
        for (auto& oversampler : group)
            build (oversampler);
    build (bank.alignment);

    bankLatency[(size_t) bankIndex].store (measureLatency (bankIndex));
    bankFactor[(size_t) bankIndex].store (factorIndex);
    bankPhase[(size_t) bankIndex].store (phase);
}

void OversamplerBanks::resetBank (int bankIndex) noexcept
{
    auto& bank = banks[(size_t) bankIndex];
    for (auto& group : bank.groups)
        for (auto& oversampler : group)
            if (oversampler != nullptr)
                oversampler->reset();
    if (bank.alignment != nullptr)
        bank.alignment->reset();
}

int OversamplerBanks::measureLatency (int bankIndex) const noexcept
{
    const auto& first = banks[(size_t) bankIndex].groups[0][(size_t) Chain::distortionFirst];
    return first != nullptr ? (int) first->getLatencyInSamples() : 0;
}

void OversamplerBanks::applyDelay (int delaySamples) noexcept
{
    // A switch restarts the dry paths from silence, as the oversamplers restart.
    appliedDelaySamples = juce::jlimit (0, dryLatencyDelay.getMaximumDelayInSamples(), delaySamples);
    for (auto& delay : groupLatencyDelays)
    {
        delay.reset();
        delay.setDelay ((float) appliedDelaySamples);
    }
    dryLatencyDelay.reset();
    dryLatencyDelay.setDelay ((float) appliedDelaySamples);
}
