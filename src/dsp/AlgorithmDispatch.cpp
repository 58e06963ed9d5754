/*
 * Sends one sample through the shaper named by an algorithm code, choosing the shaper with nested
 * switches on the code's category and index. The code is first validated through the catalogue's
 * row lookup, so every category and index that reaches the switches names a catalogue entry. Each
 * shaper family takes its parameters in its own order and uses only some of them, so the call
 * sites below are where offset, character and envelope get routed or dropped. The standalone
 * variant fixes envelope at -1.
 */
#include "dsp/AlgorithmDispatch.h"

#include "dsp/AlgorithmCatalogue.h"
#include "dsp/Clippers.h"
#include "dsp/DigitalShapers.h"
#include "dsp/Saturators.h"
#include "dsp/Wavefolders.h"

float processAlgorithm (float x, int code, float amount, float bias, float offset, float character, float envelope) noexcept
{
    // Bypass would also fail the row lookup below; testing it first returns before any table
    // arithmetic.
    if (code == AlgorithmCode::bypass)
        return x;

    // Only the -1 result matters; once it passes, the category is 0..5 and the index is below that
    // category's size.
    const auto row = getAlgorithmTableIndex (code);

    if (row < 0)
        return x;

    const auto index = AlgorithmCode::indexOf (code);

    // Only categories 0..5, checked above, reach this cast, and each of them has a case below.
    switch (static_cast<AlgorithmCategory> (AlgorithmCode::categoryOf (code)))
    {
        case AlgorithmCategory::wavefolder:
            // Wavefolders take bias and offset before amount, then envelope; character is not
            // passed.
            switch (index)
            {
                case 0:
                    return sineFold (x, bias, offset, amount, envelope);
                case 1:
                    return basicFold (x, bias, offset, amount, envelope);
                case 2:
                    return chebyshevFold (x, bias, offset, amount, envelope);
                case 3:
                    return buchlaFold (x, bias, offset, amount, envelope);
                case 4:
                    return sergeFold (x, bias, offset, amount, envelope);
                case 5:
                    return rectifyFold (x, bias, offset, amount, envelope);
                case 6:
                    return westCoastFold (x, bias, offset, amount, envelope);
                case 7:
                    return polynomialFold (x, bias, offset, amount, envelope);
                case 8:
                    return sineWaveshaper (x, bias, offset, amount, envelope);
                case 9:
                    return moduloFold (x, bias, offset, amount, envelope);
                default:
                    return x;
            }

        case AlgorithmCategory::clipper:
            // Clippers take bias before amount and receive neither offset nor character.
            switch (index)
            {
                case 0:
                    return hardClip (x, bias, amount, envelope);
                case 1:
                    return tanhClip (x, bias, amount, envelope);
                case 2:
                    return cubicClip (x, bias, amount, envelope);
                case 3:
                    return atanClip (x, bias, amount, envelope);
                case 4:
                    return asinhClip (x, bias, amount, envelope);
                case 5:
                    return variableClip (x, bias, amount, envelope);
                case 6:
                    return diodeClip (x, bias, amount, envelope);
                case 7:
                    return asymmetricClip (x, bias, amount, envelope);
                case 8:
                    return variableHardnessClip (x, bias, amount, envelope);
                case 9:
                    return softKneeClip (x, bias, amount, envelope);
                case 10:
                    return sineClip (x, bias, amount, envelope);
                case 11:
                    return softHardClip (x, bias, amount, envelope);
                default:
                    return x;
            }

        case AlgorithmCategory::saturator:
            // Saturators put amount before bias, then character and envelope; offset is not
            // passed.
            switch (index)
            {
                case 0:
                    return tubeSaturation (x, amount, bias, character, envelope);
                case 1:
                    return tapeSaturation (x, amount, bias, character, envelope);
                case 2:
                    return transistorBjtSaturation (x, amount, bias, character, envelope);
                case 3:
                    return transistorFetSaturation (x, amount, bias, character, envelope);
                default:
                    return x;
            }

        case AlgorithmCategory::overdrive:
            // Overdrive and fuzz hand the index to one shared shaper per family and receive no
            // envelope or offset.
            return overdriveShaper (x, index, amount, bias, character);

        case AlgorithmCategory::fuzz:
            return fuzzShaper (x, index, amount, bias, character);

        case AlgorithmCategory::digital:
            // Digital shapers receive only the sample, the index and the amount; bias, offset,
            // character and envelope are dropped.
            return digitalShaper (x, index, amount);
    }

    // The compiler cannot tell that every category has a case, so the function still needs a final
    // return after the switch.
    return x;
}

float processAlgorithmStandalone (float x, int code, float amount, float bias, float offset, float character) noexcept
{
    // -1 is the negative envelope that makes each shaper derive its bias gate from its own driven
    // input.
    return processAlgorithm (x, code, amount, bias, offset, character, -1.0f);
}
