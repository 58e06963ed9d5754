/*
 * Holds the catalogue of the 35 algorithms and converts between algorithm codes and catalogue
 * rows. A code's row is computed arithmetically from per-category sizes and first rows instead of
 * searching the table, so the table's order, categorySizes and categoryFirstRows must agree with
 * each other and with the code constants. The table is built once, on first use, and handed out by
 * reference; findAlgorithmInfo and getAlgorithmTableIndex both rely on that fixed order.
 */
#include "dsp/AlgorithmCatalogue.h"

#include <cstddef>

namespace
{
// Indexed by category number, so the order must match the AlgorithmCategory values 0..5.
constexpr const char* categoryNames[AlgorithmCode::numCategories] = {
    "WAVEFOLDER",
    "CLIPPER",
    "SATURATOR",
    "OVERDRIVE",
    "FUZZ",
    "DIGITAL"
};

// Algorithms per category and the catalogue row of each category's first algorithm.
constexpr int categorySizes[AlgorithmCode::numCategories] = { 10, 12, 4, 3, 2, 4 };
// Each first row is the sum of the earlier sizes: 0, 0+10, 10+12, 22+4, 26+3, 29+2; the last
// category ends at 31+4 = 35 = numAlgorithms.
constexpr int categoryFirstRows[AlgorithmCode::numCategories] = { 0, 10, 22, 26, 29, 31 };

// Rows must stay in category order and, within a category, in index order, because
// getAlgorithmTableIndex finds a row as categoryFirstRows[category] + index without looking at the
// id field.
std::vector<AlgorithmInfo> buildAlgorithmTable()
{
    // The category fields point at the categoryNames literals, which live for the whole process,
    // so the rows can store bare pointers.
    const auto* wavefolder = categoryNames[0];
    const auto* clipper = categoryNames[1];
    const auto* saturator = categoryNames[2];
    const auto* overdrive = categoryNames[3];
    const auto* fuzz = categoryNames[4];
    const auto* digital = categoryNames[5];

    return {
        { AlgorithmCode::sineFold, "Sine Fold", wavefolder, true },
        { AlgorithmCode::basicFold, "Basic Fold", wavefolder, true },
        { AlgorithmCode::chebyshevFold, "Chebyshev Fold", wavefolder, true },
        { AlgorithmCode::buchlaFold, "Buchla Fold", wavefolder, true },
        { AlgorithmCode::sergeFold, "Serge Fold", wavefolder, true },
        { AlgorithmCode::rectifyFold, "Rectify Fold", wavefolder, true },
        { AlgorithmCode::westCoastFold, "West Coast Fold", wavefolder, true },
        { AlgorithmCode::polynomialFold, "Polynomial Fold", wavefolder, true },
        { AlgorithmCode::sineWaveshaper, "Sine Waveshaper", wavefolder, true },
        { AlgorithmCode::moduloFold, "Modulo Fold", wavefolder, true },
        { AlgorithmCode::hardClip, "Hard Clip", clipper, false },
        { AlgorithmCode::tanhClip, "Tanh Clip", clipper, false },
        { AlgorithmCode::cubicClip, "Cubic Clip", clipper, false },
        { AlgorithmCode::atanClip, "Atan Clip", clipper, false },
        { AlgorithmCode::asinhClip, "Asinh Clip", clipper, false },
        { AlgorithmCode::variableClip, "Variable Clip", clipper, false },
        { AlgorithmCode::diodeClip, "Diode Clip", clipper, false },
        { AlgorithmCode::asymmetricClip, "Asymmetric Clip", clipper, false },
        { AlgorithmCode::variableHardnessClip, "Variable Hardness", clipper, false },
        { AlgorithmCode::softKneeClip, "Soft Knee Clip", clipper, false },
        { AlgorithmCode::sineClip, "Sine Clip", clipper, false },
        { AlgorithmCode::softHardClip, "Soft Hard Clip", clipper, false },
        { AlgorithmCode::tubeSaturation, "Tube Saturation", saturator, true },
        { AlgorithmCode::tapeSaturation, "Tape Saturation", saturator, true },
        { AlgorithmCode::transistorBjtSaturation, "Transistor BJT", saturator, true },
        { AlgorithmCode::transistorFetSaturation, "Transistor FET", saturator, true },
        { AlgorithmCode::tubeScreamerOverdrive, "Tube Screamer OD", overdrive, true },
        { AlgorithmCode::bluesDriveOverdrive, "Blues Drive OD", overdrive, true },
        { AlgorithmCode::classicOverdrive, "Classic OD", overdrive, true },
        { AlgorithmCode::germaniumFuzz, "Germanium Fuzz", fuzz, true },
        { AlgorithmCode::siliconFuzz, "Silicon Fuzz", fuzz, true },
        { AlgorithmCode::bitcrusher, "Bitcrusher", digital, true },
        { AlgorithmCode::sampleHold, "Sample Hold", digital, true },
        { AlgorithmCode::quantize, "Quantize", digital, true },
        { AlgorithmCode::oneBitCrush, "1-Bit Crush", digital, true },
    };
}
} // namespace

const std::vector<AlgorithmInfo>& getAlgorithmTable()
{
    // A function-local static is initialised exactly once, even with concurrent first calls, and
    // every later call returns the same vector.
    static const std::vector<AlgorithmInfo> table = buildAlgorithmTable();
    return table;
}

int getAlgorithmTableIndex (int code) noexcept
{
    // For a negative code the arithmetic shift gives a negative category, which the range check
    // rejects.
    const auto category = AlgorithmCode::categoryOf (code);

    if (category < 0 || category >= AlgorithmCode::numCategories)
        return -1;

    // The mask keeps the low eight bits, so index is 0..255 and never negative; only the upper
    // bound needs checking.
    const auto index = AlgorithmCode::indexOf (code);

    // Bypass 0x5ff gives category 5 and index 255, which is at least categorySizes[5] = 4, so it
    // returns -1 here.
    if (index >= categorySizes[category])
        return -1;

    // Example: variableClip 0x105 gives category 1 and index 5, so row 10 + 5 = 15, the "Variable
    // Clip" row.
    return categoryFirstRows[category] + index;
}

const AlgorithmInfo* findAlgorithmInfo (int code)
{
    const auto row = getAlgorithmTableIndex (code);
    // The row is non-negative here, so the cast to size_t keeps its value.
    return row < 0 ? nullptr : &getAlgorithmTable()[(std::size_t) row];
}

const char* getAlgorithmCategoryName (int category) noexcept
{
    // Unlike the code lookup, this takes a bare category number, so it checks both ends itself.
    if (category < 0 || category >= AlgorithmCode::numCategories)
        return nullptr;

    return categoryNames[category];
}
