#include "dsp/DigitalShapers.h"

#include <limits>

namespace
{
// The last amount of this thread with the factors derived from it. The first amount is NaN,
// which compares unequal to every amount, so the first call always derives.
struct AmountCache
{
    float amount = std::numeric_limits<float>::quiet_NaN();
    ShaperFactors factors;
};

template <typename Shaper>
float shapeCached (float x, float amount, AmountCache& cache) noexcept
{
    if (amount != cache.amount)
    {
        cache.factors = Shaper::prepare (amount, 0.0f, 0.0f);
        cache.amount = amount;
    }

    return Shaper::process (x, 0.0f, -1.0f, cache.factors);
}
} // namespace

float digitalShaper (float x, int index, float amount) noexcept
{
    using namespace DigitalShapers;

    // Per thread: the audio thread and the curve display never share them.
    thread_local AmountCache bitcrusherCache;
    thread_local AmountCache sampleHoldCache;
    thread_local AmountCache quantizeCache;

    switch (index)
    {
        case 0:
            return shapeCached<Bitcrusher> (x, amount, bitcrusherCache);
        case 1:
            return shapeCached<SampleHold> (x, amount, sampleHoldCache);
        case 2:
            return shapeCached<Quantize> (x, amount, quantizeCache);
        case 3:
            return OneBitCrush::process (x, 0.0f, -1.0f, OneBitCrush::prepare (amount, 0.0f, 0.0f));
        default:
            return x;
    }
}
