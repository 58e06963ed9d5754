#include "modulation/NoiseModulator.h"
#include "processor/NuvexAudioProcessor.h"
#include "processor/OversamplerBanks.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The whole processor rendering a deterministic, music-like stereo signal offline at 48 kHz in
// 512-sample blocks, for every oversampling factor and filter phase, in three set-ups:
//   Default      every parameter at its default (no group is soloed and the grid is off, so no
//                group chain runs; above 1x the signal takes one oversampler round trip, which
//                delays it as a group would);
//   Grid         the grid on, all four groups enabled, the cursor between them (filters bypassed,
//                so each group makes one oversampler pass per block);
//   GridMod      the same with 16 modulators of the five kinds, 128 routings over the parameters
//                the audio road reads through the matrix, and a note every half second;
//   Silent       the default set-up fed silence (1x only): after the warm-up the processor has
//                gone to sleep, and the summary sets its cost against the active Default row.
// Beside each, its floor: the up and down passes alone that the set-up makes per block (1 for
// Default above 1x, else 0; 4 for the grid set-ups), on JUCE's own oversamplers built as the
// processor's are, with the processor's channel count and block capacity. Whole and floor alternate every half
// second of audio inside one repetition, so a load change on the machine hits both alike; times
// are the thread's CPU time. The summary prints medians over the repetitions.
//
// Before the benchmarks: the heap one prepared instance holds at 16x (glibc mallinfo2, in-use
// bytes of the arena plus mmapped blocks, sampled after each step of its set-up) and the resident
// set it adds (VmRSS delta). After them: the longest single block around solo and grid switches at
// 16x, timed block by block from the parameter change until the fade-in has ended.
//
// --dump_output=FILE writes the rows' output instead of timing them (see dumpOutputs).

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;
constexpr double renderSeconds = 8.0;
constexpr double warmUpSeconds = 0.5;
constexpr int blocksPerTurn = 47; // about half a second: whole and floor alternate at this grain
constexpr int defaultRepetitions = 5;
constexpr int factorIndices[] = { 0, 1, 2, 3, 4 };
constexpr int largestFactorIndex = 4;
constexpr int gridPasses = 4; // one distortion pass per enabled group while the filters are bypassed

enum class Setup
{
    defaults,
    grid,
    gridModulated,
    silent
};

const char* setupName (Setup setup)
{
    switch (setup)
    {
        case Setup::defaults:
            return "Default";
        case Setup::grid:
            return "Grid";
        case Setup::gridModulated:
            return "GridMod";
        case Setup::silent:
            return "Silent";
    }
    return "?";
}

int passesPerBlock (Setup setup, int factorIndex)
{
    if (setup == Setup::defaults || setup == Setup::silent)
        return factorIndex > 0 ? 1 : 0;
    return gridPasses;
}

// A set-up that cannot be made would measure something else: stop.
void expect (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "ProcessorBench: %s\n", what);
        std::abort();
    }
}

double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

//==============================================================================
// A bar of a detuned three-saw chord over a sine bass, each note with an attack/decay/release
// envelope, a short noise burst on every eighth note and a steady noise floor. Left and right
// differ in detune and noise so the stereo stages have something to do.
class TestSignal
{
public:
    TestSignal()
        : samples (numChannels, (int) std::ceil ((renderSeconds + warmUpSeconds) * sampleRate / blockSize) * blockSize)
    {
        constexpr double chordSeconds = 1.0;
        constexpr double roots[] = { 110.0, 130.81, 98.0, 146.83 };
        constexpr double chordRatios[] = { 1.0, 1.2599, 1.4983 };
        constexpr double detune[numChannels] = { 0.9971, 1.0033 };
        constexpr double eighthSeconds = 0.25;

        unsigned int noiseState = 0x1234567u;
        auto noise = [&noiseState]
        {
            noiseState = noiseState * 1664525u + 1013904223u;
            return (float) ((double) (noiseState >> 8) / (double) (1u << 23) - 1.0);
        };

        for (int channel = 0; channel < numChannels; ++channel)
        {
            double phases[3] = { 0.1 * channel, 0.35, 0.7 };
            double bassPhase = 0.0;
            auto* out = samples.getWritePointer (channel);

            for (int i = 0; i < samples.getNumSamples(); ++i)
            {
                const double t = (double) i / sampleRate;
                const int chordIndex = (int) (t / chordSeconds);
                const double inChord = t - chordIndex * chordSeconds;
                const double root = roots[chordIndex % 4];

                float chord = 0.0f;
                for (int voice = 0; voice < 3; ++voice)
                {
                    const double increment = root * chordRatios[voice] * (voice == 1 ? detune[channel] : 1.0 / detune[channel]) / sampleRate;
                    phases[voice] += increment;
                    phases[voice] -= std::floor (phases[voice]);
                    chord += polyBlepSaw (phases[voice], increment);
                }

                bassPhase += root * 0.5 / sampleRate;
                bassPhase -= std::floor (bassPhase);
                const float bass = (float) std::sin (juce::MathConstants<double>::twoPi * bassPhase);

                const double attack = std::min (1.0, inChord / 0.01);
                const double decay = 0.6 + 0.4 * std::exp (-inChord / 0.15);
                const double release = std::min (1.0, (chordSeconds - inChord) / 0.05);
                const auto envelope = (float) (attack * decay * release);

                const double inEighth = std::fmod (t, eighthSeconds);
                const auto burst = (float) std::exp (-inEighth / 0.01);

                out[i] = 0.12f * chord * envelope + 0.25f * bass * envelope + (0.1f * burst + 0.003f) * noise();
            }
        }
    }

    const juce::AudioBuffer<float>& get() const { return samples; }

private:
    static float polyBlepSaw (double phase, double increment)
    {
        double value = 2.0 * phase - 1.0;
        if (phase < increment)
        {
            const double x = phase / increment;
            value -= x + x - x * x - 1.0;
        }
        else if (phase > 1.0 - increment)
        {
            const double x = (phase - 1.0) / increment;
            value -= x * x + x + x + 1.0;
        }
        return (float) value;
    }

    juce::AudioBuffer<float> samples;
};

const TestSignal& testSignal()
{
    static const TestSignal signal;
    return signal;
}

//==============================================================================
class BenchPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        info.setIsPlaying (true);
        return info;
    }

    double ppq = 0.0;
};

// The parameters the audio road reads through the modulation matrix.
juce::StringArray modulatedParameterIds()
{
    juce::StringArray ids;
    for (int g = 1; g <= 4; ++g)
    {
        const juce::String group = "group" + juce::String (g);
        for (const char* name : { "FoldAmount", "ClipAmount", "Bias", "Pan", "PosX", "PosY" })
            ids.add (group + name);
        for (const char* name : { "_mix", "_gain", "_radius", "_filter_freq", "_filter_resonance", "_filter_stage" })
            ids.add (group + name);
    }
    ids.addArray ({ "gridX", "gridY", "inputGain", "lowShelfGain", "lowShelfFreq", "msSideGain" });
    for (const char* band : { "Low", "Mid", "High" })
        for (const char* name : { "Gain", "Freq", "Q" })
            ids.add (juce::String ("globalEq") + band + name);
    return ids;
}

// One processor as a host would hold it, with its own play head and a block counter for notes.
class Instance
{
public:
    static constexpr int numModulators = 16;
    static constexpr int targetsPerModulator = 8;
    static constexpr int blocksPerNote = 47; // about two notes a second

    Instance (Setup setup, int factorIndex, int phase)
        : silent (setup == Setup::silent)
    {
        set ("oversamplingQuality", (float) factorIndex);
        set ("oversamplingPhase", (float) phase);

        if (setup == Setup::grid || setup == Setup::gridModulated)
        {
            set ("gridEnabled", 1.0f);
            for (int g = 1; g <= 4; ++g)
                set ("group" + juce::String (g) + "Enabled", 1.0f);
            set ("gridX", 0.45f);
            set ("gridY", 0.6f);
        }

        if (setup == Setup::gridModulated)
        {
            const auto ids = modulatedParameterIds();
            int route = 0;
            for (int m = 0; m < numModulators; ++m)
            {
                const int id = processor.modulationMatrix.addModulator (m % Modulation::ModulatorType::numTypes);
                expect (id >= 0, "a modulator could not be added");

                // A new noise source draws a random seed; a fixed one keeps the runs alike.
                if (auto noise = std::dynamic_pointer_cast<Modulation::NoiseModulator> (processor.modulationMatrix.getModulator (id)))
                {
                    noise->seed = 7;
                    noise->reseed();
                }

                for (int t = 0; t < targetsPerModulator; ++t, ++route)
                    expect (processor.modulationMatrix.addTarget (id, ids[route % ids.size()], (route % 2 == 0 ? 0.15f : -0.15f)),
                            "a routing could not be added");
            }
        }

        processor.setPlayHead (&playHead);
        processor.prepareToPlay (sampleRate, blockSize);

        // Main input and sidechain, as a host lays them out; the sidechain carries the same music.
        buffer.setSize (juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), blockSize);
        turnBuffers.assign ((size_t) blocksPerTurn, buffer);
        turnMidi.resize ((size_t) blocksPerTurn);
    }

    ~Instance() { processor.setPlayHead (nullptr); }

    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        expect (parameter != nullptr, "a parameter ID is unknown");
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // One block of the test signal, starting at sample (block x blockSize) modulo its length.
    void fill (int block, juce::AudioBuffer<float>& into, juce::MidiBuffer& events) const
    {
        const auto& source = testSignal().get();
        const int numBlocks = source.getNumSamples() / blockSize;
        const int start = (block % numBlocks) * blockSize;
        for (int channel = 0; channel < into.getNumChannels(); ++channel)
        {
            if (silent)
                into.clear (channel, 0, blockSize);
            else
                into.copyFrom (channel, 0, source, channel % numChannels, start, blockSize);
        }

        events.clear();
        if (block % blocksPerNote == 0)
            events.addEvent (juce::MidiMessage::noteOn (1, 48 + (block / blocksPerNote) % 12, (juce::uint8) 100), 0);
        else if (block % blocksPerNote == blocksPerNote / 2)
            events.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    }

    void processBlock (int block)
    {
        fill (block, buffer, midi);
        run (buffer, midi);
    }

    // The timed rows fill a turn's blocks first, as a host's buffers arrive filled: the copying
    // is not the processor's cost.
    void fillTurn (int firstBlock, int count)
    {
        for (int k = 0; k < count; ++k)
            fill (firstBlock + k, turnBuffers[(size_t) k], turnMidi[(size_t) k]);
    }

    void processTurnBlock (int k) { run (turnBuffers[(size_t) k], turnMidi[(size_t) k]); }

    const juce::AudioBuffer<float>& turnBlock (int k) const { return turnBuffers[(size_t) k]; }

    const bool silent;
    NuvexAudioProcessor processor;
    BenchPlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;

private:
    void run (juce::AudioBuffer<float>& block, juce::MidiBuffer& events)
    {
        processor.processBlock (block, events);
        playHead.ppq += blockSize * 2.0 / sampleRate; // 120 BPM
    }

    std::vector<juce::AudioBuffer<float>> turnBuffers;
    std::vector<juce::MidiBuffer> turnMidi;
};

// The set-up's up and down passes alone, on JUCE's own oversamplers (maximum quality, no integer
// latency, one per group) with the processor's channel count and capacity. The distortion stage takes a 512-sample block through
// its oversampler in two halves of DistortionStage::maxBaseSamplesPerPass samples; so does the
// floor.
class Floor
{
public:
    Floor (int factorIndex, int phase, int passesPerBlockToMake)
        : passes (passesPerBlockToMake)
    {
        // The capacity the processor's preparation gives its banks.
        const int capacity = std::min (NuvexAudioProcessor::blockCapacityFor (blockSize), DistortionStage::maxBaseSamplesPerPass);
        for (auto& oversampler : oversamplers)
        {
            oversampler = std::make_unique<JuceOversampler> (
                (size_t) numChannels,
                (size_t) factorIndex,
                phase != 0 ? JuceOversampler::filterHalfBandPolyphaseIIR : JuceOversampler::filterHalfBandFIREquiripple,
                true,
                false);
            oversampler->initProcessing ((size_t) capacity);
        }
        builtFactorIndex = factorIndex;
        buffer.setSize (numChannels, blockSize);
    }

    int activeFactorIndex() const { return builtFactorIndex; }

    void processBlock (int block)
    {
        juce::ScopedNoDenormals noDenormals; // as the processor runs them
        const auto& source = testSignal().get();
        const int numBlocks = source.getNumSamples() / blockSize;
        const int start = (block % numBlocks) * blockSize;
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.copyFrom (channel, 0, source, channel, start, blockSize);

        const juce::dsp::AudioBlock<float> whole (buffer);
        for (int pass = 0; pass < passes; ++pass)
        {
            auto* oversampler = oversamplers[(size_t) (pass % OversamplerBanks::numGroups)].get();
            for (int partStart = 0; partStart < blockSize; partStart += DistortionStage::maxBaseSamplesPerPass)
            {
                auto part = whole.getSubBlock ((size_t) partStart, (size_t) std::min (DistortionStage::maxBaseSamplesPerPass, blockSize - partStart));
                benchmark::DoNotOptimize (oversampler->processSamplesUp (part));
                oversampler->processSamplesDown (part);
            }
        }
        benchmark::ClobberMemory();
    }

private:
    using JuceOversampler = juce::dsp::Oversampling<float>;
    std::array<std::unique_ptr<JuceOversampler>, OversamplerBanks::numGroups> oversamplers;
    int builtFactorIndex = -1;
    int passes;
    juce::AudioBuffer<float> buffer;
};

//==============================================================================
void renderAgainstFloor (benchmark::State& state, Setup setup, int factorIndex, int phase)
{
    Instance instance (setup, factorIndex, phase);
    Floor floor (factorIndex, phase, passesPerBlock (setup, factorIndex));

    const int warmUpBlocks = (int) (warmUpSeconds * sampleRate / blockSize);
    for (int block = 0; block < warmUpBlocks; ++block)
    {
        instance.processBlock (block);
        floor.processBlock (block);
    }

    if (instance.processor.getActiveOversamplingFactorIndex() != factorIndex || floor.activeFactorIndex() != factorIndex
        || instance.processor.getLatencySamples() != OversamplerBanks::latencyFor (factorIndex, phase))
    {
        state.SkipWithError ("the wanted oversampling bank is not in use");
        return;
    }

    const int timedBlocks = (int) (renderSeconds * sampleRate / blockSize);
    double wholeSeconds = 0.0, floorSeconds = 0.0, outputSquares = 0.0;

    for (auto _ : state)
    {
        for (int first = 0; first < timedBlocks; first += blocksPerTurn)
        {
            const int last = std::min (timedBlocks, first + blocksPerTurn);

            instance.fillTurn (warmUpBlocks + first, last - first);
            auto start = threadSeconds();
            for (int k = 0; k < last - first; ++k)
                instance.processTurnBlock (k);
            wholeSeconds += threadSeconds() - start;

            for (int channel = 0; channel < numChannels; ++channel)
                outputSquares += std::pow (instance.turnBlock (last - first - 1).getRMSLevel (channel, 0, blockSize), 2.0);

            start = threadSeconds();
            for (int block = first; block < last; ++block)
                floor.processBlock (warmUpBlocks + block);
            floorSeconds += threadSeconds() - start;
        }
        state.SetIterationTime (wholeSeconds);
    }

    if (setup == Setup::silent ? outputSquares != 0.0 : outputSquares <= 1.0e-8)
    {
        state.SkipWithError (setup == Setup::silent ? "silence came out as sound" : "the processor went quiet");
        return;
    }

    const double samples = (double) timedBlocks * blockSize;
    state.counters["ns_per_sample"] = 1.0e9 * wholeSeconds / samples;
    state.counters["realtime_x"] = samples / sampleRate / wholeSeconds;
    state.counters["floor_ns_per_sample"] = 1.0e9 * floorSeconds / samples;
    state.counters["passes_per_block"] = passesPerBlock (setup, factorIndex);
    state.counters["ratio_to_floor"] = floorSeconds > 0.0 && passesPerBlock (setup, factorIndex) > 0 ? wholeSeconds / floorSeconds : 0.0;
}

std::string rowName (Setup setup, int factorIndex, int phase)
{
    return std::string ("Processor/") + setupName (setup) + "/" + std::to_string (1 << factorIndex) + "x/" + (phase == 0 ? "FIR" : "IIR");
}

//==============================================================================
// Prints the default console output and then one summary line per row from the medians.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if ((median || single) && ! run.error_occurred)
                rows.push_back ({ run.run_name.function_name, run.counters });
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\n%-30s %12s %12s %14s %8s %10s\n", "row (medians)", "ns/sample", "realtime x", "floor ns/smp", "passes", "x floor");
        for (const auto& row : rows)
        {
            auto value = [&row] (const char* name)
            {
                const auto found = row.counters.find (name);
                return found != row.counters.end() ? (double) found->second.value : 0.0;
            };
            const double ratio = value ("ratio_to_floor");
            char ratioText[32] = "-";
            if (ratio > 0.0)
                std::snprintf (ratioText, sizeof (ratioText), "%.2f", ratio);
            std::printf ("%-30s %12.1f %12.1f %14.1f %8.0f %10s\n",
                         row.name.c_str(),
                         value ("ns_per_sample"),
                         value ("realtime_x"),
                         value ("floor_ns_per_sample"),
                         value ("passes_per_block"),
                         ratioText);
        }

        // The sleeping processor against the active one, at 1x.
        auto nsOf = [this] (const std::string& name)
        {
            for (const auto& row : rows)
                if (row.name == name)
                    if (const auto found = row.counters.find ("ns_per_sample"); found != row.counters.end())
                        return (double) found->second.value;
            return 0.0;
        };
        if (const double active = nsOf ("Processor/Default/1x/FIR"), silent = nsOf ("Processor/Silent/1x/FIR"); active > 0.0 && silent > 0.0)
            std::printf ("\nSilent after the sleep threshold: %.2f %% of the active Default cost at 1x\n", 100.0 * silent / active);
        std::fflush (stdout);
    }

private:
    struct Row
    {
        std::string name;
        benchmark::UserCounters counters;
    };
    std::vector<Row> rows;
};

//==============================================================================
double heapInUseBytes()
{
    const auto info = mallinfo2();
    return (double) info.uordblks + (double) info.hblkhd;
}

double residentBytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return 1024.0 * std::atof (line.c_str() + 6);
    return 0.0;
}

void reportPreparedMemory (int phase)
{
    testSignal(); // not part of the instance
    OversamplerBanks::largestLatencySamples(); // a once-per-process figure, not the instance's
    malloc_trim (0);

    const double heapBefore = heapInUseBytes();
    const double residentBefore = residentBytes();
    double heapPeak = 0.0;
    auto sample = [&]
    { heapPeak = std::max (heapPeak, heapInUseBytes() - heapBefore); };

    {
        Instance instance (Setup::grid, largestFactorIndex, phase);
        sample();
        for (int block = 0; block < (int) (sampleRate / blockSize); ++block)
        {
            instance.processBlock (block);
            if (block == 0)
                sample();
        }
        sample();
        const double heapHeld = heapInUseBytes() - heapBefore;
        const double residentAdded = residentBytes() - residentBefore;

        std::printf ("Prepared instance at 16x %s (grid set-up, after one second of audio):\n"
                     "  heap held %.1f MiB, heap peak %.1f MiB (glibc mallinfo2: arena in-use + mmapped, sampled after\n"
                     "  construction + prepareToPlay + rebuild, after the first block, after one second); resident set\n"
                     "  added %.1f MiB (/proc/self/status VmRSS delta)\n",
                     phase == 0 ? "FIR" : "IIR",
                     heapHeld / 1048576.0,
                     heapPeak / 1048576.0,
                     residentAdded / 1048576.0);
    }
    std::fflush (stdout);
}

//==============================================================================
// Blocks around solo and grid switches at 16x, in the grid set-up. A switch fades out over 15 ms
// (the first two 512-sample blocks, still in the old mode; the second ends by carrying out the
// switch), then fades in over 15 ms in the new mode. Each watched block is timed (thread CPU time)
// and set against the median steady block of the mode it ran in, so the table shows both the
// longest block and what the switch itself added to a block.
class SwitchTimer
{
public:
    static constexpr int rounds = 9;
    static constexpr int blocksToWatch = 8;
    static constexpr int blocksInOldMode = 2;
    static constexpr int steadyBlocks = 6;

    enum Mode
    {
        grid,
        solo,
        none,
        numModes
    };

    explicit SwitchTimer (int phase)
        : instance (Setup::grid, largestFactorIndex, phase), phaseName (phase == 0 ? "FIR" : "IIR")
    {
        for (; block < 2 * (int) (sampleRate / blockSize); ++block)
            instance.processBlock (block);
    }

    void run()
    {
        struct Switch
        {
            const char* name;
            Mode from, to;
            const char* parameterId;
            float value;
        };

        const Switch switches[] = { { "grid -> solo 1", grid, solo, "groupSoloIndex", 0.0f },
                                    { "solo 1 -> solo 3", solo, solo, "groupSoloIndex", 2.0f },
                                    { "solo 3 -> grid", solo, grid, "groupSoloIndex", -1.0f },
                                    { "grid -> no group", grid, none, "gridEnabled", 0.0f },
                                    { "no group -> grid", none, grid, "gridEnabled", 1.0f } };
        constexpr int numSwitches = (int) std::size (switches);

        // [switch][round][watched block]
        std::vector<std::vector<std::vector<double>>> watched ((size_t) numSwitches);
        std::array<std::vector<double>, numModes> steady;

        for (int round = 0; round < rounds; ++round)
        {
            for (int s = 0; s < numSwitches; ++s)
            {
                steady[(size_t) switches[s].from].push_back (steadyBlock());
                instance.set (switches[s].parameterId, switches[s].value);
                std::vector<double> times;
                for (int i = 0; i < blocksToWatch; ++i)
                    times.push_back (timedBlock());
                watched[(size_t) s].push_back (times);
            }
        }

        std::array<double, numModes> steadyMedian {};
        for (int m = 0; m < numModes; ++m)
            steadyMedian[(size_t) m] = median (steady[(size_t) m]);

        std::printf ("Blocks at a switch, 16x %s, grid set-up (thread CPU ms per 512-sample block; median / worst of %d rounds):\n",
                     phaseName,
                     rounds);
        std::printf ("  steady blocks: grid %.3f, solo %.3f, no group %.3f\n", 1000.0 * steadyMedian[grid], 1000.0 * steadyMedian[solo], 1000.0 * steadyMedian[none]);
        std::printf ("  %-18s %22s %26s\n", "switch", "longest block", "added to a block");
        for (int s = 0; s < numSwitches; ++s)
        {
            std::vector<double> longest, added;
            for (const auto& times : watched[(size_t) s])
            {
                double longestHere = 0.0, addedHere = -1.0e9;
                for (int i = 0; i < blocksToWatch; ++i)
                {
                    const auto mode = i < blocksInOldMode ? switches[s].from : switches[s].to;
                    longestHere = std::max (longestHere, times[(size_t) i]);
                    addedHere = std::max (addedHere, times[(size_t) i] - steadyMedian[(size_t) mode]);
                }
                longest.push_back (longestHere);
                added.push_back (addedHere);
            }
            std::printf ("  %-18s %10.3f / %-10.3f %12.3f / %-10.3f\n",
                         switches[s].name,
                         1000.0 * median (longest),
                         1000.0 * *std::max_element (longest.begin(), longest.end()),
                         1000.0 * median (added),
                         1000.0 * *std::max_element (added.begin(), added.end()));
        }
        std::fflush (stdout);
    }

private:
    double timedBlock()
    {
        const auto start = threadSeconds();
        instance.processBlock (block++);
        return threadSeconds() - start;
    }

    // The median of a few blocks once the previous fade-in has ended.
    double steadyBlock()
    {
        std::vector<double> times;
        for (int i = 0; i < steadyBlocks; ++i)
            times.push_back (timedBlock());
        return median (times);
    }

    static double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }

    Instance instance;
    const char* phaseName;
    int block = 0;
};
} // namespace

// --dump_output=FILE: writes two seconds of every row's output (raw floats, rows in order) and
// exits. Two builds' files compare their arithmetic: equal bytes, or the difference in dB.
void dumpOutputs (const char* path)
{
    std::ofstream file (path, std::ios::binary);
    for (auto setup : { Setup::defaults, Setup::grid, Setup::gridModulated })
        for (int factorIndex : factorIndices)
            for (int phase : { 0, 1 })
            {
                Instance instance (setup, factorIndex, phase);
                for (int block = 0; block < (int) (2.0 * sampleRate / blockSize); ++block)
                {
                    instance.processBlock (block);
                    for (int channel = 0; channel < numChannels; ++channel)
                        file.write (reinterpret_cast<const char*> (instance.buffer.getReadPointer (channel)), (std::streamsize) (sizeof (float) * blockSize));
                }
            }
}

int main (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp (argv[i], "--dump_output=", 14) == 0)
        {
            juce::ScopedJuceInitialiser_GUI juceEnvironment;
            dumpOutputs (argv[i] + 14);
            return 0;
        }

    juce::ScopedJuceInitialiser_GUI juceEnvironment;

    // Repetitions default to a few so the medians hold on a loaded machine; the flag overrides it.
    // --rows_only skips the memory and switch reports (e.g. for a profiler run).
    std::vector<char*> arguments (argv, argv + argc);
    const auto rowsOnlyFlag = std::find_if (arguments.begin(), arguments.end(), [] (const char* a)
                                            { return std::strcmp (a, "--rows_only") == 0; });
    const bool rowsOnly = rowsOnlyFlag != arguments.end();
    if (rowsOnly)
        arguments.erase (rowsOnlyFlag);
    std::string repetitions = "--benchmark_repetitions=" + std::to_string (defaultRepetitions);
    std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    auto given = [&] (const char* prefix)
    {
        return std::any_of (arguments.begin(), arguments.end(), [prefix] (const char* a)
                            { return std::strncmp (a, prefix, std::strlen (prefix)) == 0; });
    };
    if (! given ("--benchmark_repetitions"))
        arguments.insert (arguments.begin() + 1, repetitions.data());
    if (! given ("--benchmark_report_aggregates_only"))
        arguments.insert (arguments.begin() + 1, aggregatesOnly.data());
    int count = (int) arguments.size();
    arguments.push_back (nullptr);

    benchmark::Initialize (&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments (count, arguments.data()))
        return 1;

    if (! rowsOnly)
    {
        reportPreparedMemory (0);
        reportPreparedMemory (1);
    }

    for (auto setup : { Setup::defaults, Setup::grid, Setup::gridModulated, Setup::silent })
        for (int factorIndex : factorIndices)
            for (int phase : { 0, 1 })
                if (setup != Setup::silent || (factorIndex == 0 && phase == 0))
                    benchmark::RegisterBenchmark (rowName (setup, factorIndex, phase).c_str(), [=] (benchmark::State& state)
                                                  { renderAgainstFloor (state, setup, factorIndex, phase); })
                        ->Iterations (1)
                        ->UseManualTime()
                        ->Unit (benchmark::kMillisecond);

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    if (! rowsOnly)
    {
        SwitchTimer (0).run();
        SwitchTimer (1).run();
    }

    benchmark::Shutdown();
    return 0;
}
