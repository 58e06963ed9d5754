/*
 * Checks the scope feed's stereo ring: prepare() sizes it to a power of two holding at least 50 ms
 * and clears it, and write() stores blocks only while the shared editor-visible flag is true,
 * copying a mono channel into both rings. readScopeSamples() copies the newest samples oldest
 * first. Reading before enough has been written starts at slot zero, and a request longer than the
 * ring ends in zeros. The tests also cover resetWritePosition() and preparing again at another
 * rate.
 */
#include "processor/ScopeFeed.h"
#include <gtest/gtest.h>

#include <vector>

namespace
{
// Writes `total` samples numbered from `first` (left k, right -k) in blocks of `blockSize`.
void writeNumberedSamples (ScopeFeed& feed, int first, int total, int blockSize)
{
    // Sized once to the full block; the last pass may use only part of it, which is why write() is
    // given count.
    juce::AudioBuffer<float> block (2, blockSize);
    for (int done = 0; done < total; done += blockSize)
    {
        // For example, 10000 samples in blocks of 333 give 30 full blocks (9990) and a last block
        // of 10.
        const int count = juce::jmin (blockSize, total - done);
        for (int i = 0; i < count; ++i)
        {
            // Left k and right -k let a read show both which sample landed in a slot and which
            // ring it came from.
            block.setSample (0, i, (float) (first + done + i));
            block.setSample (1, i, (float) -(first + done + i));
        }
        feed.write (block, count);
    }
}

// The flag starts true so writes land, and the outputs start at -1 so an untouched output is told
// apart from the ring's zero fill.
struct ScopeFeedFixture : ::testing::Test
{
    std::atomic<bool> editorVisible { true };
    ScopeFeed feed { editorVisible };
    std::vector<float> left = std::vector<float> (1024, -1.0f);
    std::vector<float> right = std::vector<float> (1024, -1.0f);
};
} // namespace

// Each ring size is the next power of two at or above 50 ms: 2205 samples give 4096 (2048 is too
// few), and 9600 give 16384.
TEST (ScopeFeedSize, RingHoldsAtLeastFiftyMillisecondsInAPowerOfTwo)
{
    struct Case
    {
        double sampleRate;
        int ringSize;
    };
    // 50 ms: 2205, 2400, 4410, 4800 and 9600 samples.
    for (const auto& c : { Case { 44100.0, 4096 }, Case { 48000.0, 4096 }, Case { 88200.0, 8192 }, Case { 96000.0, 8192 }, Case { 192000.0, 16384 } })
    {
        std::atomic<bool> visible { false };
        ScopeFeed feed (visible);
        feed.prepare (c.sampleRate);
        EXPECT_EQ (feed.getRingSize(), c.ringSize) << c.sampleRate;
        EXPECT_GE (feed.getRingSize() / c.sampleRate, 0.05);
    }
}

TEST_F (ScopeFeedFixture, ReadsNothingBeforePreparation)
{
    // A read before prepare() fails and leaves the output as it was (-1).
    EXPECT_FALSE (feed.readScopeSamples (left.data(), right.data(), 1024));
    EXPECT_EQ (left[0], -1.0f);
    feed.prepare (44100.0);
    // After preparation, a null output or a zero count still fails.
    EXPECT_FALSE (feed.readScopeSamples (nullptr, right.data(), 1024));
    EXPECT_FALSE (feed.readScopeSamples (left.data(), right.data(), 0));
}

TEST_F (ScopeFeedFixture, NewestSamplesInTimeOrderAcrossTheWrapPoint)
{
    feed.prepare (44100.0); // 4096 slots
    // 10000 samples in odd-sized blocks: the ring wrapped twice; the newest 1024 are 8976..9999.
    writeNumberedSamples (feed, 0, 10000, 333);
    // The write position is 10000, so the newest 1024 run from 10000 - 1024 = 8976.
    ASSERT_TRUE (feed.readScopeSamples (left.data(), right.data(), 1024));
    for (int i = 0; i < 1024; ++i)
    {
        ASSERT_EQ (left[(size_t) i], (float) (8976 + i)) << i;
        ASSERT_EQ (right[(size_t) i], (float) -(8976 + i)) << i;
    }

    // Across the wrap: 4096 + 512 written, the newest 1024 sit in slots 3584..4095 and 0..511.
    feed.prepare (44100.0);
    writeNumberedSamples (feed, 0, 4096 + 512, 256);
    ASSERT_TRUE (feed.readScopeSamples (left.data(), right.data(), 1024));
    // 4608 written minus 1024 requested gives 3584, the oldest sample returned.
    EXPECT_EQ (left.front(), 3584.0f);
    EXPECT_EQ (left[511], 4095.0f);
    EXPECT_EQ (left[512], 4096.0f);
    EXPECT_EQ (left.back(), 4607.0f);
}

TEST_F (ScopeFeedFixture, EarlyReadStartsAtSlotZeroAndLongReadEndsInZeros)
{
    feed.prepare (48000.0);
    // Numbering from 1 keeps slot zero's sample distinct from the ring's zero fill.
    writeNumberedSamples (feed, 1, 100, 100);
    ASSERT_TRUE (feed.readScopeSamples (left.data(), right.data(), 1024));
    EXPECT_EQ (left[0], 1.0f);
    EXPECT_EQ (left[99], 100.0f);
    EXPECT_EQ (left[100], 0.0f); // the zero-filled ring beyond what was written

    std::vector<float> wideLeft (5000, -1.0f), wideRight (5000, -1.0f);
    writeNumberedSamples (feed, 101, 5000, 512);
    // By now samples 1..5100 were written, and 5000 exceeds the 4096-slot ring, so only the first
    // 4096 outputs take samples (5100 - 4095 = 1005 up to 5100) and the rest are zeroed.
    ASSERT_TRUE (feed.readScopeSamples (wideLeft.data(), wideRight.data(), 5000));
    EXPECT_EQ (wideLeft[4095], 5100.0f); // the whole ring, newest last
    EXPECT_EQ (wideLeft[0], 5100.0f - 4095.0f);
    EXPECT_EQ (wideLeft[4096], 0.0f);
    EXPECT_EQ (wideRight[4999], 0.0f);
}

TEST_F (ScopeFeedFixture, HiddenEditorLeavesTheRingsAlone)
{
    feed.prepare (44100.0);
    writeNumberedSamples (feed, 1, 2048, 512);
    // Hiding the editor after the first 2048 samples makes the next batch leave both ring and
    // position untouched.
    editorVisible = false;
    writeNumberedSamples (feed, 50000, 2048, 512);
    EXPECT_EQ (feed.getWritePosition(), 2048u);

    ASSERT_TRUE (feed.readScopeSamples (left.data(), right.data(), 1024));
    EXPECT_EQ (left.back(), 2048.0f);
}

TEST_F (ScopeFeedFixture, MonoBlockFeedsBothRings)
{
    feed.prepare (44100.0);
    // One channel only: the feed copies it into both rings.
    juce::AudioBuffer<float> mono (1, 1024);
    for (int i = 0; i < 1024; ++i)
        mono.setSample (0, i, 0.001f * (float) i);
    feed.write (mono, 1024);

    ASSERT_TRUE (feed.readScopeSamples (left.data(), right.data(), 1024));
    EXPECT_EQ (left, right);
    // The last of 1024 ramp samples is 0.001 * 1023.
    EXPECT_FLOAT_EQ (left.back(), 1.023f);
}

TEST_F (ScopeFeedFixture, ZeroedCounterReadsFromSlotZeroAgain)
{
    feed.prepare (44100.0);
    writeNumberedSamples (feed, 0, 3000, 500);
    // Zeroing the position does not clear the ring, so the read returns slots 0..1023 as an early
    // read would, still holding samples 0..1023.
    feed.resetWritePosition();
    ASSERT_TRUE (feed.readScopeSamples (left.data(), right.data(), 1024));
    EXPECT_EQ (left.front(), 0.0f); // old contents of slots 0..1023 until new blocks land
    EXPECT_EQ (left.back(), 1023.0f);

    // The new 1024 samples land in slots 0..1023 over the old ones.
    writeNumberedSamples (feed, 7000, 1024, 512);
    ASSERT_TRUE (feed.readScopeSamples (left.data(), right.data(), 1024));
    EXPECT_EQ (left.front(), 7000.0f);
}

TEST_F (ScopeFeedFixture, PreparingAgainKeepsReadersInBounds)
{
    // A higher rate grows the ring and a lower one shrinks it without moving the storage, so a
    // reader holding the old size still reads valid slots.
    feed.prepare (192000.0);
    // 20000 samples at 192 kHz wrap the 16384-slot ring before it shrinks to 4096 slots.
    writeNumberedSamples (feed, 0, 20000, 1000);
    feed.prepare (44100.0);
    EXPECT_EQ (feed.getRingSize(), 4096);
    EXPECT_EQ (feed.getWritePosition(), 0u);
    ASSERT_TRUE (feed.readScopeSamples (left.data(), right.data(), 1024));
    EXPECT_EQ (left.back(), 0.0f); // preparation clears the rings
}
