#pragma once

#include "dsp/StereoOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

// The oversamplers of the four group chains, kept in two banks so that a change of factor or
// filter phase never builds anything on the audio thread: the message thread builds the bank the
// audio thread is not using and publishes it; the audio thread adopts it at the start of its next
// block and acknowledges. Until that acknowledgement arrives the message thread touches neither
// bank again, so a bank is never rebuilt or reset under a block that still uses it.
//
// Also owns the five latency-compensation delay lines (four group dry paths and the processor's
// dry copy). They are sized once, for the largest latency any setting can have, so a change only
// sets a new delay, and only the audio thread does that (when it adopts a bank).
//
// Threads: prepare() and reset() on the set-up thread while no block runs; requestChange(),
// beginBlock() and the accessors marked "audio thread" on the audio thread; runPendingRebuild() on
// the message thread. The set-up and message threads exclude each other with a mutex the audio
// thread never takes.
class OversamplerBanks
{
public:
    using Oversampler = StereoOversampler;
    using LatencyDelay = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None>;

    // The two chains of a group: filter then distortion, and distortion then filter (which also
    // serves a group whose filter is bypassed). Each has its own oversampler.
    enum class Chain
    {
        filterFirst,
        distortionFirst
    };

    static constexpr int numGroups = 4;
    static constexpr int numChains = 2;
    static constexpr int maximumFactorIndex = 4; // 2^4 = 16x
    static constexpr int noRequest = -1;

    OversamplerBanks() = default;

    // set-up thread, no block running. factorIndex is the "oversamplingQuality" index (ratio
    // 2^index), phase the "oversamplingPhase" value (0 FIR equiripple, 1 polyphase IIR).
    // Leaves exactly that setting active, so a host that prepares again (a re-activation, an
    // offline render) runs, and hears of, the latency it asked for from the first block on: a
    // bank that already holds the setting for this channel count and block size is only reset,
    // otherwise one is built. Sizes the delay lines and gives them the bank's latency.
    void prepare (double sampleRate, int maximumBlockSize, int numChannels, int factorIndex, int phase);

    // set-up thread, no block running: clears every oversampler of both banks and the delay lines.
    void reset();

    // audio thread, first thing in every block: adopts a newly published bank (resetting the delay
    // lines and giving them the bank's latency) and acknowledges the bank in use.
    void beginBlock() noexcept;

    // audio thread, after beginBlock(): when the wanted setting differs from the active bank and no
    // request is pending, posts one and raises the request flag. Returns true when it posted.
    bool requestChange (int factorIndex, int phase) noexcept;

    // Raised by requestChange(), lowered by runPendingRebuild(). A message-thread
    // timer polls it; the audio thread itself never posts messages.
    bool isRebuildRequested() const noexcept { return rebuildRequested.load (std::memory_order_acquire); }

    // message thread: carries out a pending request by building (or reusing) the inactive bank and
    // publishing it. When the audio thread has not yet adopted the previous switch the request
    // stays pending and the flag is raised again. Returns the latency the processor should report.
    int runPendingRebuild();

    // Latency in samples of the published bank (the one the host should hear about).
    int getLatencySamples() const noexcept;

    // audio thread: the oversampler of the active bank for a group's chain, or nullptr before
    // preparation or for a group outside 0..3.
    Oversampler* getOversampler (int groupIndex, Chain chain) const noexcept;

    // audio thread: clears every oversampler of the active bank (transport and mode changes).
    void resetActiveOversamplers() noexcept;

    // audio thread: the no-group path's oversampler. A round trip through it (up, then down)
    // delays a signal exactly as a group chain's oversampler does, so every group mode comes out
    // equally late. nullptr before preparation.
    Oversampler* getAlignmentOversampler() const noexcept;

    // audio thread: the most base-rate samples one round trip may hold; longer blocks go in passes.
    int getMaximumPassSamples() const noexcept { return passCapacity; }

    // audio thread: the factor index and phase the active bank was built for.
    int getActiveFactorIndex() const noexcept;
    int getActivePhase() const noexcept;

    // Any thread (the editor's display): the factor index of the bank the audio thread adopted
    // at the start of its latest block; -1 before preparation.
    int getAdoptedFactorIndex() const noexcept;

    // audio thread: the delay lines, prepared with the channel count and block size of prepare().
    LatencyDelay& getGroupLatencyDelay (int groupIndex) noexcept;
    LatencyDelay& getDryLatencyDelay() noexcept { return dryLatencyDelay; }
    int getLatencyDelaySamples() const noexcept { return appliedDelaySamples; }

    // The latency of the oversampler built for a setting: whole for linear phase (the round trip
    // is padded to it), truncated to whole samples for the IIR filters.
    static int latencyFor (int factorIndex, int phase);

    // The largest latencyFor() over every setting: the delay lines are sized for it once.
    static int largestLatencySamples();

private:
    struct Bank
    {
        std::array<std::array<std::unique_ptr<Oversampler>, numChains>, numGroups> groups;
        std::unique_ptr<Oversampler> alignment;
    };

    static std::unique_ptr<Oversampler> makeOversampler (int numChannels, int factorIndex, int phase);
    void rebuildBank (int bankIndex, int factorIndex, int phase);
    void resetBank (int bankIndex) noexcept;
    int measureLatency (int bankIndex) const noexcept;
    void applyDelay (int delaySamples) noexcept;

    std::array<Bank, 2> banks;

    // Written by the message and set-up threads for the inactive bank only, read by the audio
    // thread for the active one.
    std::array<std::atomic<int>, 2> bankFactor { { noRequest, noRequest } };
    std::array<std::atomic<int>, 2> bankPhase { { noRequest, noRequest } };
    std::array<std::atomic<int>, 2> bankLatency { { 0, 0 } };

    // publishedBank: the bank the message thread wants in use (release store after building it).
    // activeBank: the bank the audio thread adopted at the start of its latest block (release
    // store after the previous block finished with the old one). The message thread rebuilds
    // only when both agree, and then only the other bank.
    std::atomic<int> publishedBank { 0 };
    std::atomic<int> activeBank { 0 };

    std::atomic<int> requestedFactor { noRequest };
    std::atomic<int> requestedPhase { noRequest };
    std::atomic<bool> rebuildRequested { false };

    // Set-up and message thread only, under setupMutex.
    std::mutex setupMutex;
    int preparedChannels = 0;
    int preparedBlockSize = 0;

    // Audio thread only (and prepare while no block runs).
    int audioBank = 0;
    int appliedDelaySamples = 0;
    int passCapacity = 0;
    std::array<LatencyDelay, numGroups> groupLatencyDelays;
    LatencyDelay dryLatencyDelay;

    JUCE_DECLARE_NON_COPYABLE (OversamplerBanks)
};
