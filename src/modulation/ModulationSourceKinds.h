#pragma once

#include "modulation/ModulationSource.h"

#include <memory>

namespace Modulation
{
/**
        What the matrix knows about the concrete kinds beyond the common interface: how each is
        created with its defaults, and which of them take notes and audio.

        Dispatch checks the concrete class, not only the type code, so a source that merely
        reports a kind's code is never treated as that class.
    */
struct ModulationSourceKinds
{
    /** A new source of a `ModulatorType` code with the kind's defaults, or null for an unknown
            code. Editing threads only (allocates). */
    static std::shared_ptr<ModulationSource> create (int type, int sourceId);

    /** Audio thread. The note is ignored by kinds that only need the event. */
    static void noteOn (ModulationSource& source, int note, int velocity) noexcept;
    static void noteOff (ModulationSource& source) noexcept;

    /** Audio thread: hands a block of the main or sidechain input to the sources that follow
            it (envelope followers by their "Source", audio-triggered envelopes the main input). */
    static void feedAudio (ModulationSource& source,
                           const float* const* sidechainChannels,
                           const float* const* inputChannels,
                           int numSamples,
                           int numInputChannels,
                           int numSidechainChannels) noexcept;

    /** Audio thread: whether `feedAudio` would hand this source the sidechain. */
    static bool followsSidechain (const ModulationSource& source) noexcept;

    /** Whether a source with meta targets can give its block value from its phase in one step,
            rather than in sub-steps: a phased source whose shape the analytic average covers. */
    static bool usesPhaseBlockValue (const ModulationSource& source) noexcept;

    /** Envelopes compute their coefficients for this rate until the first preparation. */
    static constexpr double defaultSampleRate = 44100.0;

    /** Below this skew a wave's analytic block average is still exact enough. */
    static constexpr float maxSkewForPhaseBlockValue = 1.0e-4f;
};
} // namespace Modulation
