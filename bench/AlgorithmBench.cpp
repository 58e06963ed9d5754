/*
 * Builds one 512-sample test block and its envelope once, then registers three timing loops for
 * each catalogue entry, each feeding that same block through a different entry point into the
 * waveshaper code. The function-local static in typicalBlock gives every benchmark the same input,
 * built on first use. Each loop writes its result into a buffer that DoNotOptimize and
 * ClobberMemory keep alive. reportPerSample turns the iteration count into per-sample figures.
 */
#include "dsp/AlgorithmCatalogue.h"
#include "dsp/AlgorithmDispatch.h"
#include "dsp/PreparedAlgorithm.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Nanoseconds per sample of every waveshaper over one block of typical audio: a guitar-like mix of
// partials around -6 dBFS with a follower envelope, amount 0.5 and a little bias, as the group
// chain runs them. Three ways in:
//  - PreparedBlock: processBlock over per-sample amount and bias rows (no oversampling), the
//    algorithm chosen once per block and the factors derived once while the amount holds;
//  - PreparedPerSample: setAmount + process per sample, the choice made on every sample;
//  - PlainDispatch: processAlgorithm per sample, deriving everything on each call.

namespace
{
constexpr int blockSize = 512;
constexpr float amount = 0.5f;
constexpr float bias = 0.2f;

// Three partials at 110, 330 and 1870 Hz, sampled at 48 kHz, plus an envelope that follows their
// magnitude.
struct TypicalBlock
{
    std::vector<float> samples;
    std::vector<float> envelope;

    TypicalBlock()
        : samples (blockSize), envelope (blockSize)
    {
        auto level = 0.0f;

        for (int n = 0; n < blockSize; ++n)
        {
            const auto t = (float) n / 48000.0f;
            // The amplitudes 0.35, 0.12 and 0.05 add up to 0.52, the highest peak the mix can
            // reach.
            const auto x = 0.35f * std::sin (6.2831853f * 110.0f * t) + 0.12f * std::sin (6.2831853f * 330.0f * t + 0.4f)
                           + 0.05f * std::sin (6.2831853f * 1870.0f * t + 1.1f);
            samples[(size_t) n] = x;

            const auto magnitude = std::abs (x);
            // A one-pole follower: while rising, level closes 2.1% of the gap to the magnitude per
            // sample (coefficient 0.979); while falling, it closes 0.05% (0.9995).
            level = magnitude + (level - magnitude) * (magnitude > level ? 0.979f : 0.9995f);
            // The large gain saturates the envelope at once: at n = 0, x is about 0.091, level
            // becomes about 0.0019, and 0.0019 x 1e6 clamps to 1.
            envelope[(size_t) n] = std::min (level * 1000000.0f, 1.0f);
        }
    }
};

// Built on the first call and shared by every benchmark after that.
const TypicalBlock& typicalBlock()
{
    static const TypicalBlock block;
    return block;
}

void reportPerSample (benchmark::State& state)
{
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    // kIsRate divides the sample count by the elapsed time and kInvert flips the result, so the
    // counter reads as time per sample rather than samples per second.
    state.counters["per_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void preparedBlock (benchmark::State& state, int code)
{
    const auto& input = typicalBlock();
    // Constructed with the amount already set, outside the timed loop, so its set-up cost is not
    // measured.
    PreparedAlgorithm slot (code, amount);
    const std::vector<float> amounts (blockSize, amount), biases (blockSize, bias);
    std::vector<float> block (blockSize);

    for (auto _ : state)
    {
        // Reset from the untouched input on each pass so every iteration shapes the same signal,
        // not the previous pass's output; the copy is part of the timed loop.
        block = input.samples;
        // One channel; the amount, bias and envelope rows are read at the same index as each
        // sample.
        slot.processBlock (block.data(), blockSize, 1, amounts.data(), biases.data(), input.envelope.data());
        benchmark::DoNotOptimize (block.data());
        benchmark::ClobberMemory();
    }

    reportPerSample (state);
}

void preparedPerSample (benchmark::State& state, int code)
{
    const auto& input = typicalBlock();
    PreparedAlgorithm slot (code, amount);
    std::vector<float> block (blockSize);

    for (auto _ : state)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            // The value never changes, yet it is set again on every sample so that per-sample path
            // is what gets timed.
            slot.setAmount (amount);
            block[(size_t) n] = slot.process (input.samples[(size_t) n], bias, input.envelope[(size_t) n]);
        }

        benchmark::DoNotOptimize (block.data());
        benchmark::ClobberMemory();
    }

    reportPerSample (state);
}

void plainDispatch (benchmark::State& state, int code)
{
    const auto& input = typicalBlock();
    std::vector<float> block (blockSize);

    for (auto _ : state)
    {
        for (int n = 0; n < blockSize; ++n)
            block[(size_t) n] = processAlgorithm (input.samples[(size_t) n], code, amount, bias, 0.0f, 0.0f, input.envelope[(size_t) n]);

        benchmark::DoNotOptimize (block.data());
        benchmark::ClobberMemory();
    }

    reportPerSample (state);
}

std::string benchmarkName (const char* way, const AlgorithmInfo& info)
{
    char code[8];
    // Prints at least four zero-padded hex digits: an id of 42 becomes 002a.
    std::snprintf (code, sizeof (code), "%04x", (unsigned) info.id);
    // For example "PreparedBlock/002a " followed by the algorithm's name.
    return std::string (way) + "/" + code + " " + info.name;
}
} // namespace

int main (int argc, char** argv)
{
    for (const auto& info : getAlgorithmTable())
    {
        // Copied so each lambda captures the id by value rather than a reference into the table.
        const auto code = info.id;
        // Three registrations per table entry, so the run lists three benchmarks for every
        // algorithm.
        benchmark::RegisterBenchmark (benchmarkName ("PreparedBlock", info).c_str(), [code] (benchmark::State& state)
                                      { preparedBlock (state, code); });
        benchmark::RegisterBenchmark (benchmarkName ("PreparedPerSample", info).c_str(), [code] (benchmark::State& state)
                                      { preparedPerSample (state, code); });
        benchmark::RegisterBenchmark (benchmarkName ("PlainDispatch", info).c_str(), [code] (benchmark::State& state)
                                      { plainDispatch (state, code); });
    }

    // Initialize takes the library's own flags out of argv; anything left over is reported and
    // ends the run with exit status 1.
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
