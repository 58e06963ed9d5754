#include "modulation/EnvelopeModulator.h"
#include "processor/ProcessorTestRig.h"

#include <cfloat>
#include <limits>

// Minutes of audio with every parameter jumping each block (range ends often), notes, transport
// changes and modulators following the input, broken by bursts of non-finite, huge and subnormal
// input. The output must always be finite, within the ceiling and free of subnormals, and after
// each burst the processor must sound as an untouched one does with the same settings.

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool checkingBuild = true;
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool checkingBuild = true;
    #else
constexpr bool checkingBuild = false;
    #endif
#else
constexpr bool checkingBuild = false;
#endif

constexpr double sampleRate = 48000.0;
constexpr int maxBlock = 1024;
constexpr int numChannels = 4; // main stereo, then the stereo sidechain

// Three minutes of audio in all; a sanitizer build runs a shorter stretch of the same mix.
constexpr double chaosSecondsPerCycle = 4.0;
constexpr int numCycles = checkingBuild ? 6 : 40;
constexpr double recoverySeconds = 0.4;
constexpr double measuredSeconds = 0.1;
constexpr float probeFrequencyHz = 441.0f;
constexpr float probeAmplitude = 0.25f;

enum class Burst
{
    nan,
    infinity,
    mixedNonFinite,
    huge,
    largestFloat,
    subnormal,
    everything,
    count
};

const char* nameOf (Burst burst)
{
    switch (burst)
    {
        case Burst::nan:
            return "NaN";
        case Burst::infinity:
            return "infinity";
        case Burst::mixedNonFinite:
            return "NaN and infinity among normal samples";
        case Burst::huge:
            return "1e30";
        case Burst::largestFloat:
            return "the largest float";
        case Burst::subnormal:
            return "subnormals";
        case Burst::everything:
            return "every kind at once";
        case Burst::count:
            break;
    }
    return "?";
}

// What was wrong with a block of output, or nothing.
struct OutputFault
{
    int nonFinite = 0, overCeiling = 0, subnormal = 0;
    bool any() const { return nonFinite + overCeiling + subnormal > 0; }
};

OutputFault inspect (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    OutputFault fault;
    for (int c = 0; c < 2; ++c)
    {
        const auto* samples = buffer.getReadPointer (c);
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = samples[i];
            if (! std::isfinite (x))
                ++fault.nonFinite;
            else if (std::abs (x) > NuvexAudioProcessor::outputCeiling)
                ++fault.overCeiling;
            else if (x != 0.0f && std::abs (x) < FLT_MIN)
                ++fault.subnormal;
        }
    }
    return fault;
}

float probe (long long sampleIndex)
{
    return probeAmplitude * (float) std::sin (juce::MathConstants<double>::twoPi * probeFrequencyHz * (double) sampleIndex / sampleRate);
}

// A processor played by a host: blocks of varied length with the sidechain, a play head, notes.
class TortureHost
{
public:
    TortureHost()
        : buffer (numChannels, maxBlock)
    {
        processor.setPlayHead (&playHead);
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                parameters.push_back (ranged);
        midi.ensureSize (1024);
    }

    ~TortureHost() { processor.setPlayHead (nullptr); }

    void prepare()
    {
        processor.prepareToPlay (sampleRate, maxBlock);
        processor.handleAsyncUpdate();
    }

    void resetParametersToDefaults()
    {
        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
    }

    // Renders one block whose input the callback fills; returns the faults of its output.
    template <typename Fill>
    OutputFault renderBlock (int numSamples, Fill&& fill)
    {
        buffer.setSize (numChannels, numSamples, false, false, true);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, fill (c, position + i));

        processor.processBlock (buffer, midi);
        midi.clear();
        position += numSamples;
        processor.handleAsyncUpdate(); // the message thread's oversampling rebuild
        return inspect (buffer, numSamples);
    }

    NuvexAudioProcessor processor;
    TestPlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::vector<juce::RangedAudioParameter*> parameters;
    long long position = 0;
};

class AutomationTorture : public ::testing::Test
{
protected:
    AutomationTorture()
        : random (20240521) {}

    void SetUp() override
    {
        addModulators();
        host.prepare();
    }

    // Modulators of every kind on random targets; the envelopes follow both inputs at full gain,
    // so huge input reaches them.
    void addModulators()
    {
        auto& matrix = host.processor.modulationMatrix;
        for (int i = 0; i < 10; ++i)
        {
            const int id = matrix.addModulator (i % Modulation::ModulatorType::numTypes);
            ASSERT_GE (id, 0);
            if (auto* envelope = dynamic_cast<Modulation::EnvelopeModulator*> (matrix.getModulator (id).get()))
            {
                envelope->source = i % 2 == 0 ? Modulation::EnvelopeModulator::sourceSidechain : Modulation::EnvelopeModulator::sourceMainInput;
                envelope->gainDb = Modulation::EnvelopeModulator::maxGainDb;
                envelope->attackMs = Modulation::EnvelopeModulator::minAttackMs;
            }
            for (int t = 0; t < 12; ++t)
                matrix.addTarget (id, host.parameters[(size_t) random.nextInt ((int) host.parameters.size())]->getParameterID(), 0.0f);
        }
    }

    // Every target's depth at once: random for the chaos, zero for the recovery check (a poisoned
    // source still shows there, as NaN times zero is NaN).
    void setAllDepths (bool randomDepths)
    {
        auto& matrix = host.processor.modulationMatrix;
        const juce::ScopedLock hold (matrix.getLock());
        for (auto& [id, targets] : matrix.targets)
            for (auto& target : targets)
                target.depth = randomDepths ? random.nextFloat() * 2.0f - 1.0f : 0.0f;
        matrix.rebuildRoutingSnapshot();
    }

    float randomNormalised()
    {
        const int pick = random.nextInt (6);
        return pick == 0 ? 0.0f : pick == 1 ? 1.0f
                                            : random.nextFloat();
    }

    // Continuous parameters jump every block; switch-like ones now and then, so that the switched
    // states also settle. The oversampling factor stays at 1x or 2x most of the time (cost).
    void automate()
    {
        for (auto* parameter : host.parameters)
        {
            const auto& id = parameter->getParameterID();
            if (id == "oversamplingQuality")
            {
                if (random.nextInt (400) == 0)
                    parameter->setValueNotifyingHost (random.nextInt (8) == 0 ? randomNormalised() : parameter->convertTo0to1 ((float) random.nextInt (2)));
                continue;
            }
            if (parameter->getNumSteps() < 64 && random.nextInt (24) != 0)
                continue;
            parameter->setValueNotifyingHost (randomNormalised());
        }
    }

    void addNotes (int numSamples)
    {
        if (random.nextInt (8) == 0)
            host.midi.addEvent (juce::MidiMessage::noteOn (1, random.nextInt (128), (juce::uint8) (1 + random.nextInt (127))), random.nextInt (numSamples));
        if (random.nextInt (8) == 0)
            host.midi.addEvent (juce::MidiMessage::noteOff (1, random.nextInt (128)), random.nextInt (numSamples));
    }

    int randomBlockLength() { return random.nextInt (16) == 0 ? 1 + random.nextInt (63) : 64 + random.nextInt (maxBlock - 63); }

    // Program material that changes every few blocks: tones, noise, full-scale squares, DC,
    // silence (which puts the processor to sleep).
    float material (int kind, int channel, long long i)
    {
        const double t = (double) i / sampleRate;
        switch (kind)
        {
            case 0:
                return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * (80.0 + 40.0 * channel) * t);
            case 1:
                return random.nextFloat() * 2.0f - 1.0f;
            case 2:
                return (i / 50) % 2 == 0 ? 1.0f : -1.0f;
            case 3:
                return 0.9f;
            case 4:
                return 0.0f;
            default:
                return 0.05f * (float) std::sin (juce::MathConstants<double>::twoPi * 3000.0 * t);
        }
    }

    float burstSample (Burst burst, long long i)
    {
        constexpr float nan = std::numeric_limits<float>::quiet_NaN();
        constexpr float infinity = std::numeric_limits<float>::infinity();
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        switch (burst)
        {
            case Burst::nan:
                return nan;
            case Burst::infinity:
                return sign * infinity;
            case Burst::mixedNonFinite:
                return i % 3 == 0 ? nan : i % 3 == 1 ? sign * infinity
                                                     : 0.5f;
            case Burst::huge:
                return sign * 1.0e30f;
            case Burst::largestFloat:
                return sign * FLT_MAX;
            case Burst::subnormal:
                return sign * std::numeric_limits<float>::denorm_min() * (float) (1 + i % 1000);
            case Burst::everything:
            case Burst::count:
            default:
            {
                const float kinds[] = { nan, infinity, -infinity, FLT_MAX, -FLT_MAX, 1.0e-42f, 0.3f };
                return kinds[i % 7];
            }
        }
    }

    void expectClean (const OutputFault& fault, const std::string& stage)
    {
        EXPECT_FALSE (fault.any()) << stage << ": " << fault.nonFinite << " non-finite, " << fault.overCeiling
                                   << " over the ceiling, " << fault.subnormal << " subnormal samples";
    }

    // The probe's level in the last part of a recovery stretch: the tortured processor against an
    // untouched one with the same (default) settings and input.
    float probeLevelOfFreshProcessor()
    {
        TortureHost fresh;
        fresh.prepare();
        return renderProbe (fresh, "untouched processor");
    }

    float renderProbe (TortureHost& target, const std::string& stage)
    {
        OutputFault faults;
        const int total = (int) (recoverySeconds * sampleRate);
        const int measured = (int) (measuredSeconds * sampleRate);
        juce::AudioBuffer<float> tail (2, measured);
        const long long start = target.position;
        for (int done = 0; done < total; done += 512)
        {
            const int n = juce::jmin (512, total - done);
            const auto fault = target.renderBlock (n, [start] (int channel, long long i)
                                                   { return channel < 2 ? probe (i - start) : 0.0f; });
            faults.nonFinite += fault.nonFinite;
            faults.overCeiling += fault.overCeiling;
            faults.subnormal += fault.subnormal;
            for (int i = 0; i < n; ++i)
                if (const int t = done + i - (total - measured); t >= 0)
                    for (int c = 0; c < 2; ++c)
                        tail.setSample (c, t, target.buffer.getSample (c, i));
        }
        expectClean (faults, stage);
        return juce::jmax (amplitudeAt (tail, 0, probeFrequencyHz, sampleRate), amplitudeAt (tail, 1, probeFrequencyHz, sampleRate));
    }

    juce::Random random;
    TortureHost host;
};
} // namespace

TEST_F (AutomationTorture, OutputStaysFiniteBoundedAndRecoversFromEveryBurst)
{
    const float freshLevel = probeLevelOfFreshProcessor();
    ASSERT_GT (freshLevel, 0.01f) << "the default settings should pass the probe tone";

    for (int cycle = 0; cycle < numCycles; ++cycle)
    {
        const auto burst = (Burst) (cycle % (int) Burst::count);
        const std::string context = "cycle " + std::to_string (cycle) + " (" + nameOf (burst) + ")";

        // Chaos.
        setAllDepths (true);
        int materialKind = 0;
        for (long long end = host.position + (long long) (chaosSecondsPerCycle * sampleRate); host.position < end;)
        {
            if (random.nextInt (12) == 0)
                materialKind = random.nextInt (6);
            if (random.nextInt (40) == 0)
                host.playHead.playing = ! host.playHead.playing;
            const int n = randomBlockLength();
            automate();
            addNotes (n);
            expectClean (host.renderBlock (n, [&] (int c, long long i)
                                           { return material (materialKind, c, i); }),
                         context + ", chaos");
            if (HasFailure())
                return;
        }

        // The burst, in the main input, the sidechain or both, over a few blocks.
        const int where = random.nextInt (3);
        for (int block = 0, blocks = 1 + random.nextInt (4); block < blocks; ++block)
        {
            automate();
            expectClean (host.renderBlock (randomBlockLength(), [&] (int c, long long i)
                                           {
                                               const bool hit = where == 2 || (where == 0) == (c < 2);
                                               return hit ? burstSample (burst, i) : material (0, c, i); }),
                         context + ", burst");
        }

        // Back to normal: default settings, modulation depths at zero, the probe tone.
        host.resetParametersToDefaults();
        setAllDepths (false);
        host.playHead.playing = false;
        const float level = renderProbe (host, context + ", recovery");
        EXPECT_NEAR (juce::Decibels::gainToDecibels (level, -200.0f), juce::Decibels::gainToDecibels (freshLevel), 0.5) << context << ", after the burst";
        if (HasFailure())
            return;
    }
}

// A single block of absurdly large but finite input once left filter states that needed about a
// second to decay, and the tone after it came out far too quiet meanwhile.
TEST (HugeInput, LeavesNoLastingTrace)
{
    const auto probeLevelAfter = [] (float burstValue)
    {
        ProcessorRig rig (sampleRate, 512);
        if (burstValue != 0.0f)
            rig.render ([burstValue] (int, long long i)
                        { return (i % 2 == 0 ? 1.0f : -1.0f) * burstValue; },
                        512);

        // The tone's level 0.3 s after the burst, over 0.1 s.
        const auto output = rig.render (ProcessorRig::sine (probeFrequencyHz, probeAmplitude, sampleRate), 19200);
        juce::AudioBuffer<float> tail (2, 4800);
        for (int c = 0; c < 2; ++c)
            tail.copyFrom (c, 0, output, c, 14400, 4800);
        return amplitudeAt (tail, 0, probeFrequencyHz, sampleRate, 0);
    };

    const float untouched = probeLevelAfter (0.0f);
    for (const float burstValue : { 1.0e6f, 1.0e30f, FLT_MAX })
        EXPECT_NEAR (juce::Decibels::gainToDecibels (probeLevelAfter (burstValue), -200.0f), juce::Decibels::gainToDecibels (untouched), 0.5) << burstValue;
}
