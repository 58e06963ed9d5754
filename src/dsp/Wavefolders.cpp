/*
 * Runs one sample through each of the ten wavefolders in a single call by building that
 * algorithm's factors with prepare and then passing them to its process. Every call rebuilds the
 * factors, so each sample pays the full prepare cost. Code that keeps factors across samples
 * should call the struct's prepare once and its process per sample.
 */
#include "dsp/Wavefolders.h"

namespace
{
template <typename Fold>
float foldOnce (float x, float bias, float offset, float amount, float envelope) noexcept
{
    // prepare needs only amount and offset and gets 0 for the unused third argument. Bias and
    // envelope go only to process. The order is fixed because process reads the factors prepare
    // returns.
    return Fold::process (x, bias, envelope, Fold::prepare (amount, offset, 0.0f));
}
} // namespace

// The ten wrappers differ only in the struct they name. A new folder needs one more wrapper here
// and a matching declaration in the header.
float sineFold (float x, float bias, float offset, float amount, float envelope) noexcept
{
    return foldOnce<Wavefolders::SineFold> (x, bias, offset, amount, envelope);
}

float basicFold (float x, float bias, float offset, float amount, float envelope) noexcept
{
    return foldOnce<Wavefolders::BasicFold> (x, bias, offset, amount, envelope);
}

float chebyshevFold (float x, float bias, float offset, float amount, float envelope) noexcept
{
    return foldOnce<Wavefolders::ChebyshevFold> (x, bias, offset, amount, envelope);
}

float buchlaFold (float x, float bias, float offset, float amount, float envelope) noexcept
{
    return foldOnce<Wavefolders::BuchlaFold> (x, bias, offset, amount, envelope);
}

float sergeFold (float x, float bias, float offset, float amount, float envelope) noexcept
{
    return foldOnce<Wavefolders::SergeFold> (x, bias, offset, amount, envelope);
}

float rectifyFold (float x, float bias, float offset, float amount, float envelope) noexcept
{
    return foldOnce<Wavefolders::RectifyFold> (x, bias, offset, amount, envelope);
}

float westCoastFold (float x, float bias, float offset, float amount, float envelope) noexcept
{
    return foldOnce<Wavefolders::WestCoastFold> (x, bias, offset, amount, envelope);
}

float polynomialFold (float x, float bias, float offset, float amount, float envelope) noexcept
{
    return foldOnce<Wavefolders::PolynomialFold> (x, bias, offset, amount, envelope);
}

float sineWaveshaper (float x, float bias, float offset, float amount, float envelope) noexcept
{
    return foldOnce<Wavefolders::SineWaveshaper> (x, bias, offset, amount, envelope);
}

float moduloFold (float x, float bias, float offset, float amount, float envelope) noexcept
{
    return foldOnce<Wavefolders::ModuloFold> (x, bias, offset, amount, envelope);
}
