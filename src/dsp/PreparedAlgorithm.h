#pragma once

#include "dsp/AlgorithmBank.h"

// One waveshaper slot with its amount-dependent factors derived ahead of the samples. The
// distortion stage of a group chain keeps one per slot for each block and shapes its chunks with
// processChannels(), which chooses the algorithm once per chunk and re-derives the factors only
// when the amount moves; process() and processRun() serve single samples and runs. Results are
// bit-identical to processAlgorithm with the same arguments. Audio thread safe: no allocation, no
// locks, no shared state.
class PreparedAlgorithm
{
public:
    // A slot that passes samples through until prepared.
    PreparedAlgorithm() noexcept = default;
    PreparedAlgorithm (int code, float amount, float offset = 0.0f, float character = 0.0f) noexcept;

    // Selects the algorithm and derives all factors. Unknown codes and the bypass code pass through.
    void prepare (int code, float amount, float offset = 0.0f, float character = 0.0f) noexcept;

    // Re-derives the factors for a new amount; does nothing when it equals the current one.
    void setAmount (float amount) noexcept
    {
        if (amount != currentAmount)
            prepare (currentCode, amount, currentOffset, currentCharacter);
    }

    int getCode() const noexcept { return currentCode; }
    float getAmount() const noexcept { return currentAmount; }
    bool passesThrough() const noexcept { return row < 0; }
    const ShaperFactors& getFactors() const noexcept { return factors; }

    // One sample. A negative envelope derives the bias gate from the driven sample.
    float process (float x, float bias, float envelope) const noexcept
    {
        return visitAlgorithmRow<float> (
            row,
            [&] (auto algorithm)
            { return decltype (algorithm)::process (x, bias, envelope, factors); },
            [x]
            { return x; });
    }

    // A run of samples in place that share this amount and bias, with one envelope per sample
    // (nullptr: every sample gates its own bias, as the standalone dispatcher does). The algorithm
    // is chosen once for the whole run.
    void processRun (float* samples, int numSamples, float bias, const float* envelopes) const noexcept;

    // A whole block in place with the algorithm chosen once: numBaseSamples base-rate samples of
    // oversamplingFactor consecutive samples each. amounts and biases hold one value per base-rate
    // sample (the amount as the shaper takes it, e.g. already squared); envelopes one per sample of
    // the block, or nullptr for self-gating. The factors follow the amounts (re-derived only when an
    // amount moves) and the slot keeps the last amount afterwards.
    void processBlock (float* samples,
                       int numBaseSamples,
                       int oversamplingFactor,
                       const float* amounts,
                       const float* biases,
                       const float* envelopes) noexcept;

    // processBlock over several channels that share the amounts and biases: channels[c] and
    // envelopes[c] hold numBaseSamples x oversamplingFactor samples each (envelopes nullptr:
    // self-gating). Base sample by base sample, the factors follow the amount once for all channels.
    void processChannels (float* const* channels,
                          int numChannels,
                          int numBaseSamples,
                          int oversamplingFactor,
                          const float* amounts,
                          const float* biases,
                          const float* const* envelopes) noexcept;

private:
    int currentCode = AlgorithmCode::bypass;
    int row = -1;
    float currentAmount = 0.0f;
    float currentOffset = 0.0f;
    float currentCharacter = 0.0f;
    ShaperFactors factors;
};
