#include "dsp/PreparedAlgorithm.h"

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

            for (int base = 0; base < numBaseSamples; ++base)
            {
                if (amounts[base] != blockAmount)
                {
                    blockAmount = amounts[base];
                    blockFactors = Algorithm::prepare (blockAmount, currentOffset, currentCharacter);
                }

                const auto bias = biases[base];
                const auto first = (size_t) base * (size_t) oversamplingFactor;

                for (int channel = 0; channel < numChannels; ++channel)
                {
                    auto* run = channels[channel] + first;

                    if (envelopes == nullptr)
                    {
                        for (int i = 0; i < oversamplingFactor; ++i)
                            run[i] = Algorithm::process (run[i], bias, -1.0f, blockFactors);
                    }
                    else
                    {
                        const auto* runEnvelopes = envelopes[channel] + first;

                        for (int i = 0; i < oversamplingFactor; ++i)
                            run[i] = Algorithm::process (run[i], bias, runEnvelopes[i], blockFactors);
                    }
                }
            }

            factors = blockFactors;
            currentAmount = blockAmount;
        },
        [] {});
}
