#include "dsp/PreparedAlgorithm.h"

namespace
{
// numBaseSamples base samples of factor samples each, every base sample with its bias; envelopes
// nullptr means self-gating. Flattened so the curve and its helpers are inlined into the loop.
template <typename Algorithm>
NUVEX_FLATTEN void shapeRun (float* samples, const float* envelopes, const float* biases, int numBaseSamples, int factor, const ShaperFactors& factors) noexcept
{
    const auto f = factors;

    if (factor == 1)
    {
        if (envelopes == nullptr)
            for (int i = 0; i < numBaseSamples; ++i)
                samples[i] = Algorithm::process (samples[i], biases[i], -1.0f, f);
        else
            for (int i = 0; i < numBaseSamples; ++i)
                samples[i] = Algorithm::process (samples[i], biases[i], envelopes[i], f);
        return;
    }

    for (int base = 0; base < numBaseSamples; ++base)
    {
        const auto bias = biases[base];
        auto* run = samples + (size_t) base * (size_t) factor;

        if (envelopes == nullptr)
        {
            for (int i = 0; i < factor; ++i)
                run[i] = Algorithm::process (run[i], bias, -1.0f, f);
        }
        else
        {
            const auto* runEnvelopes = envelopes + (size_t) base * (size_t) factor;
            for (int i = 0; i < factor; ++i)
                run[i] = Algorithm::process (run[i], bias, runEnvelopes[i], f);
        }
    }
}
} // namespace

PreparedAlgorithm::PreparedAlgorithm (int code, float amount, float offset, float character) noexcept
{
    prepare (code, amount, offset, character);
}

void PreparedAlgorithm::prepare (int code, float amount, float offset, float character) noexcept
{
    currentCode = code;
    currentAmount = amount;
    currentOffset = offset;
    currentCharacter = character;
    row = code == AlgorithmCode::bypass ? -1 : getAlgorithmTableIndex (code);

    factors = visitAlgorithmRow<ShaperFactors> (
        row,
        [&] (auto algorithm)
        { return decltype (algorithm)::prepare (amount, offset, character); },
        []
        { return ShaperFactors {}; });
}

void PreparedAlgorithm::processRun (float* samples, int numSamples, float bias, const float* envelopes) const noexcept
{
    // audio thread: no locks, no allocation
    visitAlgorithmRow<void> (
        row,
        [&] (auto algorithm)
        {
            using Algorithm = decltype (algorithm);
            const auto& runFactors = factors;

            if (envelopes == nullptr)
            {
                for (int i = 0; i < numSamples; ++i)
                    samples[i] = Algorithm::process (samples[i], bias, -1.0f, runFactors);
            }
            else
            {
                for (int i = 0; i < numSamples; ++i)
                    samples[i] = Algorithm::process (samples[i], bias, envelopes[i], runFactors);
            }
        },
        [] {});
}

void PreparedAlgorithm::processBlock (float* samples,
                                      int numBaseSamples,
                                      int oversamplingFactor,
                                      const float* amounts,
                                      const float* biases,
                                      const float* envelopes) noexcept
{
    float* const channels[] = { samples };
    const float* const channelEnvelopes[] = { envelopes };
    processChannels (channels, 1, numBaseSamples, oversamplingFactor, amounts, biases, envelopes != nullptr ? channelEnvelopes : nullptr);
}

void PreparedAlgorithm::processChannels (float* const* channels,
                                         int numChannels,
                                         int numBaseSamples,
                                         int oversamplingFactor,
                                         const float* amounts,
                                         const float* biases,
                                         const float* const* envelopes) noexcept
{
    // audio thread: no locks, no allocation
    if (numBaseSamples <= 0)
        return;

    if (row < 0 || numChannels <= 0 || oversamplingFactor <= 0)
    {
        currentAmount = amounts[numBaseSamples - 1];
        return;
    }

    visitAlgorithmRow<void> (
        row,
        [&] (auto algorithm)
        {
            using Algorithm = decltype (algorithm);

            // Local copies: the compiler keeps them in registers instead of reloading them after
            // every store into the sample data.
            auto blockFactors = factors;
            auto blockAmount = currentAmount;

            // Runs of base samples that share an amount (all of a block while it holds still) go
            // through channel by channel in one stretch, so the loop is long and free of the
            // per-base-sample bookkeeping. The shapers keep no state, so the order over channels
            // does not change a value.
            for (int base = 0; base < numBaseSamples;)
            {
                if (amounts[base] != blockAmount)
                {
                    blockAmount = amounts[base];
                    blockFactors = Algorithm::prepare (blockAmount, currentOffset, currentCharacter);
                }

                int end = base + 1;
                while (end < numBaseSamples && amounts[end] == blockAmount)
                    ++end;

                const auto first = (size_t) base * (size_t) oversamplingFactor;

                for (int channel = 0; channel < numChannels; ++channel)
                    shapeRun<Algorithm> (channels[channel] + first,
                                         envelopes != nullptr ? envelopes[channel] + first : nullptr,
                                         biases + base,
                                         end - base,
                                         oversamplingFactor,
                                         blockFactors);

                base = end;
            }

            factors = blockFactors;
            currentAmount = blockAmount;
        },
        [] {});
}
