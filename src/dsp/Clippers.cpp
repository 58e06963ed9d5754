/*
 * Wraps each Clippers curve as a free per-sample function that takes the amount directly. Most
 * wrappers derive fresh factors through prepare on every call and then process the sample. The
 * variable-hardness wrapper splits preparation, so the two std::pow calls of deriveHardness run
 * only when the hardness differs from this thread's previous call.
 */
#include "dsp/Clippers.h"

namespace
{
template <typename Clip>
float clipOnce (float x, float bias, float amount, float envelope) noexcept
{
    // Offset and character are passed as zero; every clipper's prepare ignores them, so only the
    // amount shapes the factors.
    return Clip::process (x, bias, envelope, Clip::prepare (amount, 0.0f, 0.0f));
}

// The last hardness of this thread with its threshold and limit. Starts at a hardness no amount
// produces (n >= 1), so the first call derives them.
struct HardnessCache
{
    float hardness = -1.0f;
    float threshold = 0.0f;
    float limit = 1.0f;
};
} // namespace

float hardClip (float x, float bias, float amount, float envelope) noexcept
{
    return clipOnce<Clippers::HardClip> (x, bias, amount, envelope);
}

float tanhClip (float x, float bias, float amount, float envelope) noexcept
{
    return clipOnce<Clippers::TanhClip> (x, bias, amount, envelope);
}

float cubicClip (float x, float bias, float amount, float envelope) noexcept
{
    return clipOnce<Clippers::CubicClip> (x, bias, amount, envelope);
}

float atanClip (float x, float bias, float amount, float envelope) noexcept
{
    return clipOnce<Clippers::AtanClip> (x, bias, amount, envelope);
}

float asinhClip (float x, float bias, float amount, float envelope) noexcept
{
    return clipOnce<Clippers::AsinhClip> (x, bias, amount, envelope);
}

float variableClip (float x, float bias, float amount, float envelope) noexcept
{
    return clipOnce<Clippers::VariableClip> (x, bias, amount, envelope);
}

float diodeClip (float x, float bias, float amount, float envelope) noexcept
{
    return clipOnce<Clippers::DiodeClip> (x, bias, amount, envelope);
}

float asymmetricClip (float x, float bias, float amount, float envelope) noexcept
{
    return clipOnce<Clippers::AsymmetricClip> (x, bias, amount, envelope);
}

float variableHardnessClip (float x, float bias, float amount, float envelope) noexcept
{
    using Clip = Clippers::VariableHardnessClip;

    // Per thread: the audio thread and the curve display never share it.
    thread_local HardnessCache cache;

    // Drive and make-up are derived on every call; only the hardness-derived fields are cached.
    // The hardness comes from factors.amount, the value prepare settled on, not from the raw
    // argument.
    auto factors = Clip::prepareWithoutHardness (amount);
    const auto hardness = Clip::hardnessOf (factors.amount);

    // Exact comparison: a held amount gives the same hardness bit for bit, so after its first call
    // it takes the cheap branch. Example: amount 0.5 gives n = 25.75, with threshold about 0.068
    // and limit about 1.018 reused.
    if (hardness != cache.hardness)
    {
        Clip::deriveHardness (hardness, factors);
        cache.hardness = hardness;
        cache.threshold = factors.hardnessThreshold;
        cache.limit = factors.hardnessLimit;
    }
    else
    {
        // The reciprocal is recomputed because the cache keeps only threshold and limit; one
        // division is cheap beside the two std::pow calls it avoids.
        factors.hardness = hardness;
        factors.inverseHardness = 1.0f / hardness;
        factors.hardnessThreshold = cache.threshold;
        factors.hardnessLimit = cache.limit;
    }

    return Clip::process (x, bias, envelope, factors);
}

float softKneeClip (float x, float bias, float amount, float envelope) noexcept
{
    return clipOnce<Clippers::SoftKneeClip> (x, bias, amount, envelope);
}

float sineClip (float x, float bias, float amount, float envelope) noexcept
{
    return clipOnce<Clippers::SineClip> (x, bias, amount, envelope);
}

float softHardClip (float x, float bias, float amount, float envelope) noexcept
{
    return clipOnce<Clippers::SoftHardClip> (x, bias, amount, envelope);
}
