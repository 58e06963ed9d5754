#pragma once

#include <vector>

// The waveshaper bank is addressed everywhere by an algorithm code, category << 8 | index. Codes are
// saved in host projects and presets: the code table is append-only, never renumber a code.

enum class AlgorithmCategory : int
{
    wavefolder = 0,
    clipper = 1,
    saturator = 2,
    overdrive = 3,
    fuzz = 4,
    digital = 5
};

namespace AlgorithmCode
{
constexpr int make (AlgorithmCategory category, int index) noexcept { return (int) category << 8 | index; }

// Arithmetic shift, so every negative code falls outside the categories.
constexpr int categoryOf (int code) noexcept { return code >> 8; }
constexpr int indexOf (int code) noexcept { return code & 0xff; }

constexpr int sineFold = 0x000;
constexpr int basicFold = 0x001;
constexpr int chebyshevFold = 0x002;
constexpr int buchlaFold = 0x003;
constexpr int sergeFold = 0x004;
constexpr int rectifyFold = 0x005;
constexpr int westCoastFold = 0x006;
constexpr int polynomialFold = 0x007;
constexpr int sineWaveshaper = 0x008;
constexpr int moduloFold = 0x009;

constexpr int hardClip = 0x100;
constexpr int tanhClip = 0x101;
constexpr int cubicClip = 0x102;
constexpr int atanClip = 0x103;
constexpr int asinhClip = 0x104;
constexpr int variableClip = 0x105;
constexpr int diodeClip = 0x106;
constexpr int asymmetricClip = 0x107;
constexpr int variableHardnessClip = 0x108;
constexpr int softKneeClip = 0x109;
constexpr int sineClip = 0x10a;
constexpr int softHardClip = 0x10b;

constexpr int tubeSaturation = 0x200;
constexpr int tapeSaturation = 0x201;
constexpr int transistorBjtSaturation = 0x202;
constexpr int transistorFetSaturation = 0x203;

constexpr int tubeScreamerOverdrive = 0x300;
constexpr int bluesDriveOverdrive = 0x301;
constexpr int classicOverdrive = 0x302;

constexpr int germaniumFuzz = 0x400;
constexpr int siliconFuzz = 0x401;

constexpr int bitcrusher = 0x500;
constexpr int sampleHold = 0x501;
constexpr int quantize = 0x502;
constexpr int oneBitCrush = 0x503;

// The last code of the parameters' range; it and every unknown code pass the signal through.
constexpr int bypass = 0x5ff;

constexpr int numAlgorithms = 35;
constexpr int numCategories = 6;
} // namespace AlgorithmCode

// One row of the catalogue. The strings are static and live for the whole process.
struct AlgorithmInfo
{
    int id;
    const char* name;
    const char* category;
    bool marker; // false on the clipper rows only; nothing reads it
};

// The 35 algorithms in catalogue order, built on first use (thread-safe) and never changed.
// Allocates on its first call: not for the audio thread.
const std::vector<AlgorithmInfo>& getAlgorithmTable();

// Row of a code in the catalogue (0..34), or -1 for a code that names no algorithm (bypass, a
// category outside 0..5, an index past the last of its category). No allocation; any thread.
int getAlgorithmTableIndex (int code) noexcept;

// The catalogue row of a code, or nullptr for a code that names no algorithm.
const AlgorithmInfo* findAlgorithmInfo (int code);

// "WAVEFOLDER", "CLIPPER", ... for categories 0..5, nullptr otherwise.
const char* getAlgorithmCategoryName (int category) noexcept;
