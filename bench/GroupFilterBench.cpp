/*
 * Times one 512-sample mono block through GroupFilterSlot for each filter choice, with fixed
 * frequency and resonance arguments and the same sine copied back in on each iteration.
 */
#include "dsp/GroupFilterSlot.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// One channel block of every filter choice at 48 kHz, settings steady (the usual case).
static void groupFilterBlock (benchmark::State& state)
{
    constexpr int blockSize = 512;
    const auto choice = (int) state.range (0);

    GroupFilterSlot slot;
    slot.prepare (48000.0);
    slot.reset();
    slot.setChoice (choice);

    std::vector<float> input (blockSize);
    for (int n = 0; n < blockSize; ++n)
        input[(size_t) n] = 0.5f * std::sin (0.05f * (float) n);

    std::vector<float> block (blockSize);
    for (auto _ : state)
    {
        block = input;
        slot.process (block.data(), blockSize, 1200.0f, 0.6f);
        benchmark::DoNotOptimize (block.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}

// Runs choices 1 through numChoices - 1; choice 0 is not benchmarked.
BENCHMARK (groupFilterBlock)->DenseRange (1, GroupFilterSlot::numChoices - 1);

BENCHMARK_MAIN();
