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
