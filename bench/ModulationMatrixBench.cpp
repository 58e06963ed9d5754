/*
 * Stands up a minimal AudioProcessor only to own a value tree state with the plugin's parameter
 * layout, then builds a ModulationMatrix on it and adds modulators and routings. It times one
 * block of feeding audio, evaluating and reading back every parameter. All set-up runs outside the
 * timed loop. Each ranged parameter is paired once with its index from getParameterIndex, so the
 * timed loop reads by index. Each iteration advances a ppq position by one block at 120 BPM, so
 * time moves for the sources.
 */
#include "modulation/ModulationMatrix.h"
#include "processor/ParameterLayout.h"

#include <benchmark/benchmark.h>

// The modulation engine at full load: 16 sources of the five kinds round-robin, each with 32
// parameter targets over the 100 host parameters, and (third argument 1) every other source
// driving a setting of the next, which makes the drivers run in eight sub-steps. One iteration
// is one 512-sample block at 48 kHz: evaluation with publication, then the per-block reads of all
// 100 modulated values, as the processor does. The counter ns_per_sample is per input sample.
namespace
{
// Every override is an empty stub; the class exists so the value tree state has a processor to
// attach to.
class ParameterOnlyProcessor : public juce::AudioProcessor
{
public:
    ParameterOnlyProcessor()
        : store (*this, nullptr, "Parameters", createParameterLayout()) {}

    using juce::AudioProcessor::processBlock;
    const juce::String getName() const override { return "Bench"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState store;
};
} // namespace

static void matrixBlock (benchmark::State& state)
{
    // Static, so JUCE's GUI environment is set up on the first call and lasts for every later
    // case.
    static juce::ScopedJuceInitialiser_GUI juceEnvironment;
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    const auto numSources = (int) state.range (0);
    const bool metaModulation = state.range (1) != 0;

    ParameterOnlyProcessor processor;
    ModulationMatrix matrix (processor.store);
    matrix.prepareToPlay (sampleRate, blockSize);
    matrix.reset();

    std::vector<int> ids;

    for (int i = 0; i < numSources; ++i)
        ids.push_back (matrix.addModulator (i % Modulation::ModulatorType::numTypes));

    std::vector<std::pair<juce::RangedAudioParameter*, int>> reads;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            reads.emplace_back (ranged, matrix.getParameterIndex (ranged->getParameterID()));

    for (size_t s = 0; s < ids.size(); ++s)
    {
        for (int t = 0; t < ModulationMatrix::maxTargetsPerSource; ++t)
            matrix.addTarget (ids[s], reads[(s * 7 + (size_t) t * 3) % reads.size()].first->getParameterID(), 0.3f);

        // Even sources drive the first modulatable setting of the next source. The last source is
        // left out when the count is odd, and a next source with no modulatable settings gets no
        // routing.
        if (metaModulation && s % 2 == 0 && s + 1 < ids.size())
            if (const auto names = matrix.getModulator (ids[s + 1])->getModulatableParameters(); ! names.isEmpty())
                matrix.addMetaTarget (ids[s], ids[s + 1], names[0], 0.2f);
    }

    std::vector<float> input ((size_t) blockSize, 0.25f);
    // The same constant buffer stands in for both channels, and the array is passed for both audio
    // arguments.
    const float* channels[] = { input.data(), input.data() };
    double ppq = 0.0;

    for (auto _ : state)
    {
        matrix.feedAudio (channels, channels, blockSize, 2, 2);
        matrix.evaluateInChunks (blockSize, sampleRate, 120.0, ppq, true);
        // One block at 120 BPM is 512 x 2 / 48000, about 0.0213 quarter notes.
        ppq += blockSize * 120.0 / 60.0 / sampleRate;

        float sum = 0.0f;

        // Summing the reads and passing the total to DoNotOptimize keeps the compiler from
        // dropping them.
        for (const auto& [parameter, index] : reads)
            sum += matrix.getModulatedValueByIndex (parameter, index);

        benchmark::DoNotOptimize (sum);
    }

    // kIsRate with kInvert turns the total sample count over the elapsed time into time per
    // sample.
    state.counters["ns_per_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Four plain sources, sixteen plain sources, and sixteen with meta routing.
BENCHMARK (matrixBlock)->Args ({ 4, 0 })->Args ({ 16, 0 })->Args ({ 16, 1 })->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
