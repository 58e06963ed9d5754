/*
 * Maps filter-type combo item ids to each type's display text, tooltip description and
 * resonance-knob label, all kept in one static table, and fills a combo box from that table. Every
 * getter goes through findRow. findRow turns an id outside the table into a null row, so the
 * getter returns an empty string instead of reading past the array.
 */
#include "panels/FilterTypeTables.h"

namespace Nuvex
{
namespace
{
    // One combo item: its shown text, its tooltip, the resonance knob's label while it is chosen,
    // and whether a menu separator follows it.
    struct FilterTypeRow
    {
        const char* comboText;
        const char* description;
        const char* resonanceLabel;
        bool separatorAfter;
    };

    // Index = item id - 1 = the parameter's choice index. Append-only: the index is saved.
    constexpr FilterTypeRow filterTypeRows[filterTypeItemCount] = {
        { "Bypass", "Filter disabled, signal passes through", "RES", true },
        { "Low-Pass", "SVF low-pass cutting highs with resonant peak at cutoff", "RES", false },
        { "High-Pass", "SVF high-pass cutting lows with resonant peak at cutoff", "RES", false },
        { "Band-Pass", "SVF band-pass isolating a narrow frequency band", "RES", false },
        { "All-Pass", "2nd-order phase shifter with no amplitude change", "RES", false },
        { "Notch", "SVF band-reject removing a narrow frequency band", "RES", true },
        { "Formant A (ah)", "Parallel bandpass bank shaping an open \"ah\" vowel sound", "RES", false },
        { "Formant E (ee)", "Parallel bandpass bank shaping a bright \"ee\" vowel sound", "RES", false },
        { "Formant I (ih)", "Parallel bandpass bank shaping a short \"ih\" vowel sound", "RES", false },
        { "Formant O (oh)", "Parallel bandpass bank shaping a round \"oh\" vowel sound", "RES", false },
        { "Formant U (oo)", "Parallel bandpass bank shaping a closed \"oo\" vowel sound", "RES", true },
        { "Comb Filter", "Delay-line filter creating harmonic or pitched resonances", "DEPTH", false },
        { "Phaser", "6-stage all-pass cascade creating sweeping notch patterns", "DEPTH", false },
        { "Ring Mod", "Amplitude modulation via carrier frequency multiplication", "DEPTH", false },
    };

    const FilterTypeRow* findRow (int itemId)
    {
        // Ids are 1-based. Id 1 (Bypass) reads row 0 and id 14 (Ring Mod) reads row 13, while 0,
        // negatives and 15 upward give null.
        return itemId >= 1 && itemId <= filterTypeItemCount ? &filterTypeRows[itemId - 1] : nullptr;
    }
} // namespace

const char* getFilterTypeComboText (int itemId)
{
    const auto* row = findRow (itemId);
    return row != nullptr ? row->comboText : "";
}

const char* getFilterTypeDescription (int itemId)
{
    const auto* row = findRow (itemId);
    return row != nullptr ? row->description : "";
}

const char* getFilterResonanceLabel (int itemId)
{
    const auto* row = findRow (itemId);
    return row != nullptr ? row->resonanceLabel : "";
}

void populateFilterTypeCombo (juce::ComboBox& combo)
{
    // Items are added in table order with id = row + 1, the same mapping findRow uses, so a chosen
    // id reads back the row that produced it.
    for (int itemId = 1; itemId <= filterTypeItemCount; ++itemId)
    {
        const auto& row = filterTypeRows[itemId - 1];
        // The row's text is read as UTF-8 when it becomes the combo's string.
        combo.addItem (juce::String (juce::CharPointer_UTF8 (row.comboText)), itemId);
        if (row.separatorAfter)
            combo.addSeparator();
    }
}
} // namespace Nuvex
