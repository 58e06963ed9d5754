/*
 * Maps modulator type codes to concrete source classes and routes note and audio events to the
 * kinds that use them. `create` builds a source and does the start-up work its kind needs. The
 * event functions find the concrete class with `dynamic_cast` and try the kinds in a fixed order,
 * so a source gets at most one call per event. `feedAudio` chooses between the main and sidechain
 * buffers for each source. `followsSidechain` and `usesPhaseBlockValue` only inspect a source and
 * change nothing.
 */
#include "modulation/ModulationSourceKinds.h"

#include "modulation/ADHSRModulator.h"
#include "modulation/EnvelopeModulator.h"
#include "modulation/NoiseModulator.h"
#include "modulation/NoteModulator.h"
#include "modulation/WaveModulator.h"

namespace Modulation
{
std::shared_ptr<ModulationSource> ModulationSourceKinds::create (int type, int sourceId)
{
    switch (type)
    {
        case ModulatorType::wave:
            return std::make_shared<WaveModulator> (sourceId);

        case ModulatorType::noise:
        {
            // A new noise source gets a random seed in 0..maxSeed; `nextInt` excludes its bound,
            // which is why it is given maxSeed + 1.
            auto noise = std::make_shared<NoiseModulator> (sourceId);
            const auto constructedSeed = noise->seed.load();
            const auto seed = juce::Random::getSystemRandom().nextInt (NoiseModulator::maxSeed + 1);
            noise->seed = seed;

            // The table is reshuffled only when the drawn seed differs from the one the
            // constructor left, so an unchanged seed costs no reshuffle.
            if (seed != constructedSeed)
                noise->reseed();

            return noise;
        }

        case ModulatorType::envelope:
        {
            auto envelope = std::make_shared<EnvelopeModulator> (sourceId);
            // Coefficients are computed at the default rate so the envelope has working values
            // before any preparation.
            envelope->updateCoefficients (defaultSampleRate);
            return envelope;
        }

        case ModulatorType::adhsr:
        {
            auto adhsr = std::make_shared<ADHSRModulator> (sourceId);
            // Unlike the envelope follower, the ADHSR kind takes no rate here.
            adhsr->updateCoefficients();
            return adhsr;
        }

        case ModulatorType::note:
            return std::make_shared<NoteModulator> (sourceId);

        default:
            // An unknown code gives null, and the state loader skips any element for which
            // creation returns null.
            return nullptr;
    }
}

void ModulationSourceKinds::noteOn (ModulationSource& source, int note, int velocity) noexcept
{
    // Each kind checks its own trigger settings (retrigger mode, trigger source).
    if (auto* adhsr = dynamic_cast<ADHSRModulator*> (&source))
        adhsr->noteOn();
    else if (auto* noteSource = dynamic_cast<NoteModulator*> (&source))
        noteSource->noteOn (note, velocity);
    else if (auto* wave = dynamic_cast<WaveModulator*> (&source))
        wave->noteOn();
}

void ModulationSourceKinds::noteOff (ModulationSource& source) noexcept
{
    // Only the ADHSR and note kinds react to note-off; a wave source gets note-on only.
    if (auto* adhsr = dynamic_cast<ADHSRModulator*> (&source))
        adhsr->noteOff();
    else if (auto* noteSource = dynamic_cast<NoteModulator*> (&source))
        noteSource->noteOff();
}

void ModulationSourceKinds::feedAudio (ModulationSource& source,
                                       const float* const* sidechainChannels,
                                       const float* const* inputChannels,
                                       int numSamples,
                                       int numInputChannels,
                                       int numSidechainChannels) noexcept
{
    // Envelope followers are tested first and ADHSR sources second; any other kind receives no
    // audio.
    if (auto* envelope = dynamic_cast<EnvelopeModulator*> (&source))
    {
        const auto sidechain = envelope->source.load() == EnvelopeModulator::sourceSidechain;
        const auto* const* channels = sidechain ? sidechainChannels : inputChannels;
        const auto numChannels = sidechain ? numSidechainChannels : numInputChannels;

        // A null buffer set or zero channels skips this block for the follower instead of handing
        // it nothing to read.
        if (channels != nullptr && numChannels >= 1)
            envelope->processAudio (channels, numSamples, numChannels);
    }
    else if (auto* adhsr = dynamic_cast<ADHSRModulator*> (&source))
    {
        // An audio-triggered ADHSR always reads the main input, never the sidechain, whatever
        // buffers are offered.
        if (adhsr->triggerSource.load() == ADHSRModulator::triggerFromAudio && inputChannels != nullptr && numInputChannels >= 1)
            adhsr->processAudio (inputChannels, numSamples, numInputChannels);
    }
}

bool ModulationSourceKinds::followsSidechain (const ModulationSource& source) noexcept
{
    const auto* envelope = dynamic_cast<const EnvelopeModulator*> (&source);
    return envelope != nullptr && envelope->source.load() == EnvelopeModulator::sourceSidechain;
}

bool ModulationSourceKinds::usesPhaseBlockValue (const ModulationSource& source) noexcept
{
    // Sources without a phase never take the one-step path.
    if (! source.hasPhase())
        return false;

    // A wave passes only with a near-zero skew: a skew of 0.0005 gives false, while -0.00005 gives
    // true. Every other phased kind gives true.
    if (const auto* wave = dynamic_cast<const WaveModulator*> (&source))
        return std::abs (wave->skew.load()) <= maxSkewForPhaseBlockValue;

    return true;
}
} // namespace Modulation
