/*
 * Turns a catalogue row into the concrete shaper type of that row at compile time, so the
 * per-sample code a visitor contains is compiled once for each algorithm. The case order mirrors
 * the row order of buildAlgorithmTable and the arithmetic of getAlgorithmTableIndex. A code
 * converted with getAlgorithmTableIndex yields -1 when it names no algorithm (bypass included),
 * and -1 lands in the fallback.
 */
#pragma once

#include "dsp/Clippers.h"
#include "dsp/DigitalShapers.h"
#include "dsp/Saturators.h"
#include "dsp/Wavefolders.h"

// The 35 algorithm types in catalogue order. visitAlgorithmRow calls the visitor with an (empty)
// instance of the algorithm type of a catalogue row, so a caller can instantiate its per-sample loop
// once per algorithm and hoist the choice out of the loop; rows outside 0..34 call the fallback.
template <typename Result, typename Visitor, typename Fallback>
inline Result visitAlgorithmRow (int row, Visitor&& visitor, Fallback&& fallback)
{
    // Each case instantiates the visitor with a different argument type, so every instantiation's
    // return value must convert to Result, and the fallback must return one too.
    switch (row)
    {
        // Rows 0..9 are the ten wavefolders, matching categorySizes[0] = 10 and
        // categoryFirstRows[0] = 0.
        case 0:
            return visitor (Wavefolders::SineFold {});
        case 1:
            return visitor (Wavefolders::BasicFold {});
        case 2:
            return visitor (Wavefolders::ChebyshevFold {});
        case 3:
            return visitor (Wavefolders::BuchlaFold {});
        case 4:
            return visitor (Wavefolders::SergeFold {});
        case 5:
            return visitor (Wavefolders::RectifyFold {});
        case 6:
            return visitor (Wavefolders::WestCoastFold {});
        case 7:
            return visitor (Wavefolders::PolynomialFold {});
        case 8:
            return visitor (Wavefolders::SineWaveshaper {});
        case 9:
            return visitor (Wavefolders::ModuloFold {});
        case 10:
            // Row 10 is categoryFirstRows[1]; the twelve clippers fill rows 10..21 in the same
            // order as their codes 0x100..0x10b.
            return visitor (Clippers::HardClip {});
        case 11:
            return visitor (Clippers::TanhClip {});
        case 12:
            return visitor (Clippers::CubicClip {});
        case 13:
            return visitor (Clippers::AtanClip {});
        case 14:
            return visitor (Clippers::AsinhClip {});
        case 15:
            return visitor (Clippers::VariableClip {});
        case 16:
            return visitor (Clippers::DiodeClip {});
        case 17:
            return visitor (Clippers::AsymmetricClip {});
        case 18:
            return visitor (Clippers::VariableHardnessClip {});
        case 19:
            return visitor (Clippers::SoftKneeClip {});
        case 20:
            return visitor (Clippers::SineClip {});
        case 21:
            return visitor (Clippers::SoftHardClip {});
        case 22:
            // Rows 22..25 are the saturators, codes 0x200..0x203.
            return visitor (Saturators::TubeSaturation {});
        case 23:
            return visitor (Saturators::TapeSaturation {});
        case 24:
            return visitor (Saturators::TransistorBjtSaturation {});
        case 25:
            return visitor (Saturators::TransistorFetSaturation {});
        case 26:
            // Rows 26..28 are the overdrives, codes 0x300..0x302.
            return visitor (Overdrives::TubeScreamer {});
        case 27:
            return visitor (Overdrives::BluesDrive {});
        case 28:
            return visitor (Overdrives::ClassicOverdrive {});
        case 29:
            // Rows 29 and 30 are the fuzz pair, codes 0x400 and 0x401.
            return visitor (Fuzz::GermaniumFuzz {});
        case 30:
            return visitor (Fuzz::SiliconFuzz {});
        case 31:
            // Rows 31..34 are the digital shapers, codes 0x500..0x503; 34 is the last row,
            // numAlgorithms - 1.
            return visitor (DigitalShapers::Bitcrusher {});
        case 32:
            return visitor (DigitalShapers::SampleHold {});
        case 33:
            return visitor (DigitalShapers::Quantize {});
        case 34:
            return visitor (DigitalShapers::OneBitCrush {});
        // Takes no arguments: a row outside 0..34 has no type to hand over.
        default:
            return fallback();
    }
}
