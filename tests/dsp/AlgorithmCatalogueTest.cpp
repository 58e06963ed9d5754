/*
 * Pins the algorithm catalogue against a fixed list of 35 rows: codes, names and categories in
 * table order, the split of each code into category and index, lookups by code, and pass-through
 * for codes that name no algorithm. Both processing paths are checked on the unknown codes. The
 * expected codes are written in hexadecimal, so each category shows as the digit above the low
 * byte and the index as the low byte.
 */
#include "dsp/AlgorithmCatalogue.h"
#include "dsp/AlgorithmDispatch.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct ExpectedRow
{
    int code;
    const char* name;
    const char* category;
};

// Rows in the catalogue's own order: six categories, each indexed from 0 without gaps.
const ExpectedRow expectedRows[] = {
    { 0x000, "Sine Fold", "WAVEFOLDER" },
    { 0x001, "Basic Fold", "WAVEFOLDER" },
    { 0x002, "Chebyshev Fold", "WAVEFOLDER" },
    { 0x003, "Buchla Fold", "WAVEFOLDER" },
    { 0x004, "Serge Fold", "WAVEFOLDER" },
    { 0x005, "Rectify Fold", "WAVEFOLDER" },
    { 0x006, "West Coast Fold", "WAVEFOLDER" },
    { 0x007, "Polynomial Fold", "WAVEFOLDER" },
    { 0x008, "Sine Waveshaper", "WAVEFOLDER" },
    { 0x009, "Modulo Fold", "WAVEFOLDER" },
    { 0x100, "Hard Clip", "CLIPPER" },
    { 0x101, "Tanh Clip", "CLIPPER" },
    { 0x102, "Cubic Clip", "CLIPPER" },
    { 0x103, "Atan Clip", "CLIPPER" },
    { 0x104, "Asinh Clip", "CLIPPER" },
    { 0x105, "Variable Clip", "CLIPPER" },
    { 0x106, "Diode Clip", "CLIPPER" },
    { 0x107, "Asymmetric Clip", "CLIPPER" },
    { 0x108, "Variable Hardness", "CLIPPER" },
    { 0x109, "Soft Knee Clip", "CLIPPER" },
    { 0x10A, "Sine Clip", "CLIPPER" },
    { 0x10B, "Soft Hard Clip", "CLIPPER" },
    { 0x200, "Tube Saturation", "SATURATOR" },
    { 0x201, "Tape Saturation", "SATURATOR" },
    { 0x202, "Transistor BJT", "SATURATOR" },
    { 0x203, "Transistor FET", "SATURATOR" },
    { 0x300, "Tube Screamer OD", "OVERDRIVE" },
    { 0x301, "Blues Drive OD", "OVERDRIVE" },
    { 0x302, "Classic OD", "OVERDRIVE" },
    { 0x400, "Germanium Fuzz", "FUZZ" },
    { 0x401, "Silicon Fuzz", "FUZZ" },
    { 0x500, "Bitcrusher", "DIGITAL" },
    { 0x501, "Sample Hold", "DIGITAL" },
    { 0x502, "Quantize", "DIGITAL" },
    { 0x503, "1-Bit Crush", "DIGITAL" },
};

// Codes that name no algorithm: bypass, past the categories, negative, and one past the last
// index of every category.
const int unknownCodes[] = { 1535, 1536, 0x600, 0x7fffffff, -1, -256, 10, 268, 516, 771, 1026, 1284, 0xff };
} // namespace

TEST (AlgorithmCatalogue, HoldsTheThirtyFiveAlgorithmsInOrder)
{
    const auto& table = getAlgorithmTable();
    ASSERT_EQ (table.size(), std::size (expectedRows));

    for (size_t row = 0; row < table.size(); ++row)
    {
        SCOPED_TRACE (expectedRows[row].name);
        EXPECT_EQ (table[row].id, expectedRows[row].code);
        EXPECT_EQ (std::string (table[row].name), expectedRows[row].name);
        EXPECT_EQ (std::string (table[row].category), expectedRows[row].category);
        // The marker flag is set on every row except the clippers.
        EXPECT_EQ (table[row].marker, std::string (expectedRows[row].category) != "CLIPPER");
    }

    EXPECT_EQ (std::string (table.front().name), "Sine Fold");
    EXPECT_EQ (std::string (table.back().name), "1-Bit Crush");
}

TEST (AlgorithmCatalogue, CodesSplitIntoCategoryAndIndex)
{
    for (const auto& row : expectedRows)
    {
        const auto category = AlgorithmCode::categoryOf (row.code);
        EXPECT_EQ (std::string (getAlgorithmCategoryName (category)), row.category);
        // Splitting a code and rebuilding it with make gives the same code back, for every row.
        EXPECT_EQ (AlgorithmCode::make (static_cast<AlgorithmCategory> (category), AlgorithmCode::indexOf (row.code)), row.code);
    }

    EXPECT_EQ (AlgorithmCode::categoryOf (-1), -1); // arithmetic shift keeps negatives out of range
    // Only six categories have names: 6 and negatives give null.
    EXPECT_EQ (getAlgorithmCategoryName (6), nullptr);
    EXPECT_EQ (getAlgorithmCategoryName (-1), nullptr);
}

TEST (AlgorithmCatalogue, LooksUpEveryCodeToItsOwnRow)
{
    const auto& table = getAlgorithmTable();

    for (size_t row = 0; row < std::size (expectedRows); ++row)
    {
        const auto code = expectedRows[row].code;
        // The table index of each code equals its place in the expected list.
        EXPECT_EQ (getAlgorithmTableIndex (code), (int) row);
        ASSERT_NE (findAlgorithmInfo (code), nullptr);
        // Lookup returns a pointer to the table's own row.
        EXPECT_EQ (findAlgorithmInfo (code), &table[row]);
    }
}

TEST (AlgorithmCatalogue, UnknownCodesHaveNoRowAndPassTheSignalThrough)
{
    // For example 268 is 0x10C, one past Soft Hard Clip, and 1284 is 0x504, one past 1-Bit Crush.
    for (const auto code : unknownCodes)
    {
        SCOPED_TRACE (code);
        EXPECT_EQ (getAlgorithmTableIndex (code), -1);
        EXPECT_EQ (findAlgorithmInfo (code), nullptr);

        for (const auto x : { -0.7f, 0.0f, 0.3f, 2.5f })
        {
            // Every unknown code returns the input unchanged, even 2.5, which is outside -1..1,
            // through both the full and the standalone path.
            EXPECT_EQ (processAlgorithm (x, code, 0.6f, 0.4f, 0.5f, 0.5f, 0.8f), x);
            EXPECT_EQ (processAlgorithmStandalone (x, code, 0.6f, 0.4f, 0.5f, 0.5f), x);
        }
    }
}
