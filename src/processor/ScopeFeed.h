#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>

// The oscilloscope's view of the output: two rings (left, right) holding the last 50 ms or more.
// The audio thread writes each finished block while the editor is visible and publishes how far it
// has written; the message thread copies the newest samples out without a lock.
//
// The ring storage is allocated once, by the first prepare(), for the largest ring any sample rate
// needs, and never reallocated, so a reader can never see it shrink or move. Ring slots are relaxed
// atomics: a reader racing the writer across the wrap point may get a few samples of the next block
// (the display tolerates that), but never a torn value or undefined behaviour. The write counter is
// 64 bits wide and unsigned, so it cannot wrap in practice and its masked index is always in range.
class ScopeFeed
{
public:
    // 50 ms at any rate up to 1.3 MHz fits this; larger rates keep the ring at this length.
    static constexpr int maximumRingSize = 65536;
    static constexpr double ringLengthMs = 50.0;

    // editorVisible gates the write: a processor without a visible editor pays nothing for the scope.
    explicit ScopeFeed (const std::atomic<bool>& editorVisible);

    // set-up thread, no block running: sizes the ring for the rate, fills it with zeros and zeroes
    // the write counter.
    void prepare (double sampleRate);

    // audio thread: copies numSamples of channel 0 (and 1, or 0 again for a mono buffer) into the
    // rings while the editor is visible.
    void write (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    // message thread: the newest min(count, ring length) samples in time order, then zeros up to
    // count. Before that many samples were written since the counter was zeroed, the copy starts at
    // slot 0. False (arrays untouched) for null arrays, count < 1 or before the first prepare().
    bool readScopeSamples (float* left, float* right, int count) const noexcept;

    // message thread: the editor zeroes the counter when it is shown.
    void resetWritePosition() noexcept { writePosition.store (0, std::memory_order_relaxed); }

    std::uint64_t getWritePosition() const noexcept { return writePosition.load (std::memory_order_acquire); }
    int getRingSize() const noexcept { return ringSize.load (std::memory_order_acquire); }

    // nextPowerOfTwo (ceil (50 ms of samples)), limited to maximumRingSize.
    static int ringSizeFor (double sampleRate) noexcept;

private:
    const std::atomic<bool>& editorVisible;
    std::unique_ptr<std::atomic<float>[]> leftRing;
    std::unique_ptr<std::atomic<float>[]> rightRing;
    std::atomic<int> ringSize { 0 }; // a power of two once prepared; 0 before
    std::atomic<std::uint64_t> writePosition { 0 }; // samples written since it was last zeroed

    JUCE_DECLARE_NON_COPYABLE (ScopeFeed)
};
