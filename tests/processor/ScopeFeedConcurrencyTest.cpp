#include "processor/ScopeFeed.h"
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// The audio thread writes numbered samples while the editor copies the newest ones, shows and hides
// itself and zeroes the counter. Every copy must hold only samples that were written (or zeros),
// and once the writer stops a copy is exact. Meant for ThreadSanitizer builds too.
TEST (ScopeFeedConcurrency, CopiesDuringWritesHoldOnlyWrittenSamples)
{
    std::atomic<bool> editorVisible { true };
    ScopeFeed feed (editorVisible);
    feed.prepare (48000.0);

    constexpr int blockSize = 96;
    constexpr int numReads = 400;
    constexpr int readLength = 1024;
    constexpr int wrapNumber = 1 << 23; // numbers stay exact in a float
    constexpr auto largestNumber = (float) (wrapNumber + blockSize);
    std::atomic<bool> reading { true };

    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> block (2, blockSize);
        for (int written = 0; reading.load(); written = (written + blockSize) % wrapNumber)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto number = (float) (written + i + 1);
                block.setSample (0, i, number);
                block.setSample (1, i, -number);
            }
            feed.write (block, blockSize);
        } });

    std::vector<float> left (readLength), right (readLength);
    int badSamples = 0;
    for (int reads = 1; reads <= numReads; ++reads)
    {
        if (reads % 50 == 0)
            feed.resetWritePosition();
        if (reads % 70 == 0)
            editorVisible.store (! editorVisible.load());

        if (! feed.readScopeSamples (left.data(), right.data(), readLength))
            badSamples += readLength;
        for (int i = 0; i < readLength; ++i)
        {
            const bool leftWritten = left[(size_t) i] >= 0.0f && left[(size_t) i] <= largestNumber && left[(size_t) i] == std::floor (left[(size_t) i]);
            const bool rightWritten = right[(size_t) i] <= 0.0f && -right[(size_t) i] <= largestNumber && right[(size_t) i] == std::floor (right[(size_t) i]);
            badSamples += (leftWritten && rightWritten) ? 0 : 1;
        }
    }
    reading.store (false);
    audio.join();
    EXPECT_EQ (badSamples, 0);

    // At rest, a copy is exactly the newest samples.
    editorVisible.store (true);
    juce::AudioBuffer<float> block (2, readLength);
    for (int i = 0; i < readLength; ++i)
    {
        block.setSample (0, i, (float) (i + 1));
        block.setSample (1, i, (float) -(i + 1));
    }
    feed.write (block, readLength);
    ASSERT_TRUE (feed.readScopeSamples (left.data(), right.data(), readLength));
    for (int i = 0; i < readLength; ++i)
    {
        ASSERT_EQ (left[(size_t) i], (float) (i + 1)) << i;
        ASSERT_EQ (right[(size_t) i], (float) -(i + 1)) << i;
    }
}
