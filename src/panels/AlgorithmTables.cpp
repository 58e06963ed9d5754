/*
 * Holds one table of algorithm codes, names and descriptions and answers lookups from it.
 * Descriptions are found by binary search in the sorted table, and names through a map built from
 * the same table on first use. The combo box menu groups rows by the code's high byte into one
 * submenu per category title. Bypass is in the table for lookups but kept out of the menu.
 */
#include "panels/AlgorithmTables.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace Nuvex
{
namespace
{
    // One algorithm: its saved code, display name and one-line description, each pointing at
    // static text.
    struct AlgorithmRow
    {
        int code;
        const char* name;
        const char* description;
    };

    // Append-only: the codes are saved in presets and sessions. Sorted by code.
    constexpr AlgorithmRow algorithmRows[] = {
        { 0x000, "Sine Fold", "Smooth organic wavefolder using hyperbolic harmonic generation" },
        { 0x001, "Basic Fold", "Sharp modulo-based reflections for bright, buzzy harmonics" },
        { 0x002, "Chebyshev Fold", "T5 polynomial waveshaper with predictable 5th-order harmonics" },
        { 0x003, "Buchla Fold", "Five parallel stages inspired by the Buchla 259 circuit" },
        { 0x004, "Serge Fold", "Three cascaded stages for sharp, metallic harmonic textures" },
        { 0x005, "Rectify Fold", "Full-wave rectification plus folding for extreme even harmonics" },
        { 0x006, "West Coast Fold", "Asymmetric rise/fall shaping with organic fold character" },
        { 0x007, "Polynomial Fold", "Smooth cubic waveshaper for mellow, musical distortion" },
        { 0x008, "Sine Waveshaper", "Sine-based shaper that strips odd harmonics at extremes" },
        { 0x009, "Modulo Fold", "Digital modulo wrapping for aggressive, inharmonic tones" },
        { 0x100, "Hard Clip", "Abrupt threshold limiting with harsh odd harmonics" },
        { 0x101, "Tanh Clip", "Smooth hyperbolic tangent saturation with warm, tube-like tone" },
        { 0x102, "Cubic Clip", "Classic soft clipper with gentle polynomial rolloff" },
        { 0x103, "Atan Clip", "Very soft arctangent saturation with tape-like compression" },
        { 0x104, "Asinh Clip", "Ultra-gentle inverse hyperbolic sine compression" },
        { 0x105, "Variable Clip", "Morphs from soft tanh to hard clipping as drive increases" },
        { 0x106, "Diode Clip", "Exponential diode circuit emulation with sharp knee" },
        { 0x107, "Asymmetric Clip", "Different positive/negative curves for rich even harmonics" },
        { 0x108, "Variable Hardness", "Adjustable clip shape from soft atan to near-hard limit" },
        { 0x109, "Soft Knee Clip", "Three-region clipper with smooth quadratic transition zone" },
        { 0x10A, "Sine Clip", "Sine function soft clipper for smooth, musical saturation" },
        { 0x10B, "Soft Hard Clip", "Hard clipper with smooth tanh tails to prevent clicks" },
        { 0x200, "Tube Saturation", "Warm asymmetric saturation emulating vacuum tube character" },
        { 0x201, "Tape Saturation", "Smooth sigmoid compression emulating magnetic tape" },
        { 0x202, "Transistor BJT", "Asymmetric exponential saturation modelling bipolar transistors" },
        { 0x203, "Transistor FET", "Smooth quadratic saturation modelling field-effect transistors" },
        { 0x300, "Tube Screamer OD", "Mid-boosted soft clipping inspired by the TS-808" },
        { 0x301, "Blues Driver OD", "Asymmetric overdrive with dynamic, touch-sensitive response" },
        { 0x302, "Classic Overdrive", "Symmetrical diode-style overdrive with clean blend" },
        { 0x400, "Germanium Fuzz", "Asymmetric vintage fuzz with sputtery gate behaviour" },
        { 0x401, "Silicon Fuzz", "Symmetrical hard-clipping fuzz with sustain compression" },
        { 0x500, "Bitcrusher", "Reduces bit depth from 16 to 1 bit for lo-fi digital grit" },
        { 0x501, "Sample & Hold", "Step quantization for aliased, staircase-like output" },
        { 0x502, "Quantize", "Amplitude level quantization for lo-fi staircase distortion" },
        { 0x503, "1-Bit Crush", "Extreme binary crushing to just +1 or -1 output states" },
        { 0x5FF, "Bypass", "Signal passes through unprocessed" },
    };

    // Bypass's high byte is 5, the Digital category, so populateAlgorithmCombo must exclude it by
    // code to keep it out of that submenu.
    constexpr int bypassCode = 0x5FF;

    // Menu titles end in a blank and a right arrow (U+2192), in UTF-8.
    constexpr const char* categoryTitles[] = {
        "Wavefold \xe2\x86\x92",
        "Clip \xe2\x86\x92",
        "Saturate \xe2\x86\x92",
        "Overdrive \xe2\x86\x92",
        "Fuzz \xe2\x86\x92",
        "Digital \xe2\x86\x92",
    };

    // Binary search that relies on algorithmRows being sorted by code; returns null for a code
    // with no row, such as 0x00A.
    const AlgorithmRow* findRow (int code)
    {
        const auto* end = std::end (algorithmRows);
        const auto* row = std::lower_bound (std::begin (algorithmRows), end, code, [] (const AlgorithmRow& r, int c)
                                            { return r.code < c; });
        return row != end && row->code == code ? row : nullptr;
    }

    const std::map<int, juce::String>& algorithmNames()
    {
        // Built on the first call and kept for the program's lifetime; initialisation of a static
        // local runs once even if two threads reach it first together.
        static const std::map<int, juce::String> names = []
        {
            std::map<int, juce::String> table;
            for (const auto& row : algorithmRows)
                table.emplace (row.code, juce::String (juce::CharPointer_UTF8 (row.name)));
            return table;
        }();
        return names;
    }
} // namespace

juce::String getAlgorithmName (int code)
{
    const auto& names = algorithmNames();
    // lower_bound followed by an equality check is an exact lookup: 0x10A gives "Sine Clip", while
    // code 12 has no row and gives "Algorithm 12".
    const auto found = names.lower_bound (code);
    if (found != names.end() && found->first == code)
        return found->second;
    return "Algorithm " + juce::String (code);
}

const char* getAlgorithmDescription (int code)
{
    const auto* row = findRow (code);
    // Returns a pointer into the static table, or a literal empty string for an unknown code, so
    // the result is never null.
    return row != nullptr ? row->description : "";
}

void populateAlgorithmCombo (juce::ComboBox& combo)
{
    // Clearing first makes a second call rebuild the menu instead of appending another set of
    // submenus; listeners hear of the change asynchronously, not during this call.
    combo.clear (juce::sendNotificationAsync);

    // The category index is code >> 8, so 0x10A lands in category 1 (Clip); codes with a high byte
    // of 6 or more are never listed.
    for (int category = 0; category < (int) std::size (categoryTitles); ++category)
    {
        juce::PopupMenu menu;
        for (const auto& row : algorithmRows)
            if (row.code >> 8 == category && row.code != bypassCode)
                menu.addItem (row.code + 1, juce::String (juce::CharPointer_UTF8 (row.name)));

        // The submenu is added enabled whether or not it received any items.
        combo.getRootMenu()->addSubMenu (juce::String (juce::CharPointer_UTF8 (categoryTitles[category])), menu, true);
    }
}
} // namespace Nuvex
