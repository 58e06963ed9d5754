#include "modulation/ModulationSourceKinds.h"

// The concrete kinds are wired in here as they arrive; until then no kind can be created.
namespace Modulation
{
std::shared_ptr<ModulationSource> ModulationSourceKinds::create (int, int)
{
    return nullptr;
}

void ModulationSourceKinds::noteOn (ModulationSource&, int, int) noexcept {}

void ModulationSourceKinds::noteOff (ModulationSource&) noexcept {}

void ModulationSourceKinds::feedAudio (ModulationSource&,
                                       const float* const*,
                                       const float* const*,
                                       int,
                                       int,
                                       int) noexcept
{
}

bool ModulationSourceKinds::usesPhaseBlockValue (const ModulationSource& source) noexcept
{
    return source.hasPhase();
}
} // namespace Modulation
