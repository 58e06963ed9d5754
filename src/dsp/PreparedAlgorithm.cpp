#include "dsp/PreparedAlgorithm.h"

#include <algorithm>

namespace
{
// Samples, each with its own bias; envelopes nullptr means self-gating. Flattened so the curve and
// its helpers are inlined into the loop, which then vectorises wherever the curve allows.
template <typename Algorithm>
NUVEX_FLATTEN NUVEX_VECTOR_CLONES void shapeSamples (float* samples, const float* envelopes, const float* biases, int numSamples, const ShaperFactors& factors) noexcept
{
    const auto f = factors;

    if (envelopes == nullptr)
        for (int i = 0; i < numSamples; ++i)
            samples[i] = Algorithm::process (samples[i], biases[i], -1.0f, f);
    else
        for (int i = 0; i < numSamples; ++i)
            samples[i] = Algorithm::process (samples[i], biases[i], envelopes[i], f);
}

// numBaseSamples base samples of factor samples each, every base sample with its bias. Above 1x
// the biases are spread over their oversampled samples piece by piece, so the curve always runs
// in one long loop rather than in runs of a few samples.
template <typename Algorithm>
void shapeRun (float* samples, const float* envelopes, const float* biases, int numBaseSamples, int factor, const ShaperFactors& factors) noexcept
{
    constexpr int pieceLength = 256;

    if (factor == 1)
    {
        shapeSamples<Algorithm> (samples, envelopes, biases, numBaseSamples, factors);
        return;
    }

    if (factor > pieceLength) // no oversampler goes this far; kept correct, not fast
    {
        for (int base = 0; base < numBaseSamples; ++base)
            for (int i = 0; i < factor; ++i)
            {
                const auto k = (size_t) base * (size_t) factor + (size_t) i;
                samples[k] = Algorithm::process (samples[k], biases[base], envelopes != nullptr ? envelopes[k] : -1.0f, factors);
            }
        return;
    }

    const int basePerPiece = pieceLength / factor;
    float spread[pieceLength];

    for (int first = 0; first < numBaseSamples; first += basePerPiece)
    {
        const int count = std::min (basePerPiece, numBaseSamples - first);

        for (int base = 0; base < count; ++base)
            for (int i = 0; i < factor; ++i)
                spread[base * factor + i] = biases[first + base];

        const auto offset = (size_t) first * (size_t) factor;
        shapeSamples<Algorithm> (samples + offset, envelopes != nullptr ? envelopes + offset : nullptr, spread, count * factor, factors);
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
