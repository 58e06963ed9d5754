/*
 * Sizes, fills and reads the two scope rings. prepare allocates the largest ring once, zeroes all
 * of it and publishes the ring size for the rate. write stores a block at the masked slots after
 * the counter and then advances it. readScopeSamples copies the samples that end at the counter.
 */
#include "processor/ScopeFeed.h"

#include <cmath>

ScopeFeed::ScopeFeed (const std::atomic<bool>& editorVisibleFlag)
    : editorVisible (editorVisibleFlag)
{
}

int ScopeFeed::ringSizeFor (double sampleRate) noexcept
{
    // The negated test also catches NaN, which gives a ring of 1.
    if (! (sampleRate > 0.0))
        return 1;
    // At 48000 Hz this is 2400 samples, rounded up to a ring of 4096; at 44100 Hz, 2205 becomes
    // 4096 as well.
    const double samples = std::ceil (sampleRate * ringLengthMs / 1000.0);
    if (samples >= (double) maximumRingSize)
        return maximumRingSize;
    return juce::nextPowerOfTwo (juce::jmax (1, (int) samples));
}

void ScopeFeed::prepare (double sampleRate)
{
    if (leftRing == nullptr)
    {
        // Only the first preparation allocates; readers only touch the storage once ringSize > 0.
        leftRing = std::make_unique<std::atomic<float>[]> ((size_t) maximumRingSize);
        rightRing = std::make_unique<std::atomic<float>[]> ((size_t) maximumRingSize);
    }

    // Every slot is cleared, not only the first ringSize, so a later, larger ring also starts
    // silent.
    for (int slot = 0; slot < maximumRingSize; ++slot)
    {
        leftRing[(size_t) slot].store (0.0f, std::memory_order_relaxed);
        rightRing[(size_t) slot].store (0.0f, std::memory_order_relaxed);
    }

    writePosition.store (0, std::memory_order_relaxed);
    // Release pairs with the acquire in readScopeSamples(): the storage exists before it is used.
    ringSize.store (ringSizeFor (sampleRate), std::memory_order_release);
}

void ScopeFeed::write (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // audio thread: no locks, no allocation
    if (! editorVisible.load (std::memory_order_relaxed))
        return;

    const int size = ringSize.load (std::memory_order_relaxed);
    // Never more than the buffer holds.
    const int count = juce::jmin (numSamples, buffer.getNumSamples());
    if (size < 1 || count < 1 || buffer.getNumChannels() < 1)
        return;

    const float* left = buffer.getReadPointer (0);
    const float* right = buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : left;
    // The size is a power of two, so the mask wraps the counter: a size of 4096 gives a mask of
    // 4095.
    const auto mask = (std::uint64_t) (size - 1);
    const std::uint64_t start = writePosition.load (std::memory_order_relaxed);

    for (int i = 0; i < count; ++i)
    {
        const auto slot = (size_t) ((start + (std::uint64_t) i) & mask);
        leftRing[slot].store (left[i], std::memory_order_relaxed);
        rightRing[slot].store (right[i], std::memory_order_relaxed);
    }

    // Release pairs with the acquire in readScopeSamples(): the slots are written before they count.
    writePosition.store (start + (std::uint64_t) count, std::memory_order_release);
}

bool ScopeFeed::readScopeSamples (float* left, float* right, int count) const noexcept
{
    if (left == nullptr || right == nullptr || count < 1)
        return false;

    const int size = ringSize.load (std::memory_order_acquire);
    if (size < 1)
        return false;

    const std::uint64_t written = writePosition.load (std::memory_order_acquire);
    const int copied = juce::jmin (size, count);
    // With fewer samples written than copied, the copy starts at slot 0: for 100 written and 4096
    // copied, the slots from 100 up hold whatever prepare or earlier writes left there.
    const std::uint64_t start = written >= (std::uint64_t) copied ? written - (std::uint64_t) copied : 0;
    const auto mask = (std::uint64_t) (size - 1);

    for (int i = 0; i < copied; ++i)
    {
        const auto slot = (size_t) ((start + (std::uint64_t) i) & mask);
        left[i] = leftRing[slot].load (std::memory_order_relaxed);
        right[i] = rightRing[slot].load (std::memory_order_relaxed);
    }

    for (int i = copied; i < count; ++i)
        left[i] = right[i] = 0.0f;

    return true;
}
