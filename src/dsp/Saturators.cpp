/*
 * Single-sample entry points for the saturator, overdrive and fuzz shapers. Each one derives a
 * fresh ShaperFactors with the shaper's prepare() and runs one process() call on it, so nothing is
 * kept between calls. The offset is always passed as 0, and the overdrive and fuzz families pick
 * their shaper by index through a switch.
 */
#include "dsp/Saturators.h"

namespace
{
// This pays prepare's std::pow on every sample, where the per-block paths derive the factors only
// once.
template <typename Shaper>
float shapeOnce (float x, float amount, float bias, float character, float envelope) noexcept
{
    return Shaper::process (x, bias, envelope, Shaper::prepare (amount, 0.0f, character));
}

// Overdrives and fuzz have no bias gate; the envelope they are handed is never read.
constexpr float ungated = -1.0f;
} // namespace

float tubeSaturation (float x, float amount, float bias, float character, float envelope) noexcept
{
    return shapeOnce<Saturators::TubeSaturation> (x, amount, bias, character, envelope);
}

float tapeSaturation (float x, float amount, float bias, float character, float envelope) noexcept
{
    return shapeOnce<Saturators::TapeSaturation> (x, amount, bias, character, envelope);
}

float transistorBjtSaturation (float x, float amount, float bias, float character, float envelope) noexcept
{
    return shapeOnce<Saturators::TransistorBjtSaturation> (x, amount, bias, character, envelope);
}

float transistorFetSaturation (float x, float amount, float bias, float character, float envelope) noexcept
{
    return shapeOnce<Saturators::TransistorFetSaturation> (x, amount, bias, character, envelope);
}

// Index 0 is TubeScreamer, 1 is BluesDrive and 2 is ClassicOverdrive. For example, index 3 falls
// to default and returns x unshaped.
float overdriveShaper (float x, int index, float amount, float bias, float character) noexcept
{
    switch (index)
    {
        case 0:
            return shapeOnce<Overdrives::TubeScreamer> (x, amount, bias, character, ungated);
        case 1:
            return shapeOnce<Overdrives::BluesDrive> (x, amount, bias, character, ungated);
        case 2:
            return shapeOnce<Overdrives::ClassicOverdrive> (x, amount, bias, character, ungated);
        default:
            return x;
    }
}

// Index 0 is GermaniumFuzz and 1 is SiliconFuzz. GermaniumFuzz reads the bias directly for its
// threshold.
float fuzzShaper (float x, int index, float amount, float bias, float character) noexcept
{
    switch (index)
    {
        case 0:
            return shapeOnce<Fuzz::GermaniumFuzz> (x, amount, bias, character, ungated);
        case 1:
            return shapeOnce<Fuzz::SiliconFuzz> (x, amount, bias, character, ungated);
        default:
            return x;
    }
}
