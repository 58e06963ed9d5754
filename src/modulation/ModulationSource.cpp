/*
 * Holds the shared machinery of the modulation sources: block averaging, the table-driven
 * meta-modulation of kinds' settings, formulas several kinds share, and tolerant reading of saved
 * settings. The matrix adds each produced value to the block sum, reads `getCurrentAverage` or
 * `getBlockValue`, and then calls `rollBlock`. Routings fill the per-slot meta accumulators after
 * `clearParameterModulation`, and kinds read them back through `getMetaModulatedSetting`, which
 * finds the row by type and slot. Every loaded number passes through `readSavedReal`, so NaN,
 * infinity or out-of-range text never reaches a narrowing conversion.
 */
#include "modulation/ModulationSource.h"
#include "modulation/SavedNumber.h"

#include <cmath>
#include <limits>

namespace Modulation
{
namespace
{
    // Grouped by kind in type order; the rows of one kind are its accumulator slots.
    const std::array<MetaSetting, 12> metaSettingTable { {
        { ModulatorType::wave, MetaSlot::Wave::rate, "rate", "Rate", 19.99f, 0.01f, 20.0f },
        { ModulatorType::wave, MetaSlot::Wave::phase, "phase", "Phase", 1.0f, 0.0f, 1.0f },
        { ModulatorType::wave, MetaSlot::Wave::tension, "tension", "Tension", 2.0f, -1.0f, 1.0f },
        { ModulatorType::wave, MetaSlot::Wave::skew, "skew", "Skew", 2.0f, -1.0f, 1.0f },
        { ModulatorType::noise, MetaSlot::Noise::rate, "rate", "Rate", 19.99f, 0.01f, 20.0f },
        { ModulatorType::noise, MetaSlot::Noise::tension, "tension", "Tension", 2.0f, -1.0f, 1.0f },
        { ModulatorType::envelope, MetaSlot::Envelope::attack, "attack", "Attack", 999.0f, 1.0f, 1000.0f },
        { ModulatorType::envelope, MetaSlot::Envelope::release, "release", "Release", 4990.0f, 10.0f, 5000.0f },
        { ModulatorType::adhsr, MetaSlot::ADHSR::attack, "attack", "Attack", 4999.9f, 0.1f, 5000.0f },
        { ModulatorType::adhsr, MetaSlot::ADHSR::decay, "decay", "Decay", 4999.0f, 1.0f, 5000.0f },
        { ModulatorType::adhsr, MetaSlot::ADHSR::sustain, "sustain", "Sustain", 1.0f, 0.0f, 1.0f },
        { ModulatorType::adhsr, MetaSlot::ADHSR::release, "release", "Release", 9999.0f, 1.0f, 10000.0f },
    } };
} // namespace

ModulationSource::ModulationSource (int sourceId) noexcept
    : id (sourceId) {}

ModulationSource::~ModulationSource() = default;

// The base does nothing with the arguments, so kinds without values in effect need no override.
void ModulationSource::prepareBlock (double, double) {}

void ModulationSource::addParameterModulation (const juce::String& settingName, float amount)
{
    addMetaAmount (settingName, amount);
}

void ModulationSource::clearParameterModulation()
{
    clearMetaAmounts();
}

juce::StringArray ModulationSource::getModulatableParameters() const
{
    return getMetaSettingNames();
}

juce::String ModulationSource::getParameterDisplayName (const juce::String& settingName) const
{
    return getMetaSettingDisplayName (settingName);
}

float ModulationSource::getBlockValue (float, float)
{
    // Both ignored phase arguments are unused here. Example: a current average of 0.8 and a
    // previous one of 0.4 give 0.6, which smooths the step between sub-blocks.
    return (getCurrentAverage() + previousBlockAverage) * 0.5f;
}

float ModulationSource::getPhase() const { return 0.0f; }

bool ModulationSource::hasPhase() const { return false; }

//==============================================================================
float ModulationSource::getCurrentAverage() const noexcept
{
    // An empty block falls back to `lastValue` instead of dividing by a zero count.
    return blockCount > 0 ? blockSum / (float) blockCount : lastValue.load();
}

void ModulationSource::rollBlock() noexcept
{
    if (blockCount > 0)
    {
        const auto average = blockSum / (float) blockCount;

        if (std::isfinite (average))
            previousBlockAverage = average;
    }

    // The sum and count are cleared even when the average was not carried, so a bad block never
    // spills into the next one.
    blockSum = 0.0f;
    blockCount = 0;
}

//==============================================================================
const std::array<MetaSetting, 12>& ModulationSource::getMetaSettingTable() noexcept
{
    return metaSettingTable;
}

const MetaSetting* ModulationSource::findMetaSetting (int type, const juce::String& settingName) noexcept
{
    // This is a linear scan over the twelve rows with an exact, case-sensitive name comparison,
    // and it returns the first match. A kind without rows, such as Note, always gets null.
    for (const auto& row : metaSettingTable)
        if (row.type == type && settingName == row.name)
            return &row;

    return nullptr;
}

const MetaSetting* ModulationSource::getMetaSetting (int type, int indexInKind) noexcept
{
    for (const auto& row : metaSettingTable)
        if (row.type == type && row.indexInKind == indexInKind)
            return &row;

    return nullptr;
}

int ModulationSource::getNumMetaSettings (int type) noexcept
{
    // From the table this gives 4 for wave, 2 for noise, 2 for envelope, 4 for adhsr and 0 for
    // note.
    int count = 0;

    for (const auto& row : metaSettingTable)
        if (row.type == type)
            ++count;

    return count;
}

float ModulationSource::applyMetaModulation (const MetaSetting& row, float setting, float amount) noexcept
{
    // A non-finite amount counts as 0. Example: a wave rate of 5 with amount 0.5 gives 5 + 0.5 ×
    // 19.99 = 14.995. An amount of 1 gives 24.99, which is clamped to 20.
    const auto modulated = setting + (std::isfinite (amount) ? amount : 0.0f) * row.scale;

    // A NaN setting would pass through `jlimit` unchanged, because every comparison with NaN is
    // false, so it is mapped to the minimum here.
    if (std::isnan (modulated))
        return row.minimum;

    return juce::jlimit (row.minimum, row.maximum, modulated);
}

//==============================================================================
double ModulationSource::getSecondsPerBeat (double bpm) noexcept
{
    // Example: 120 bpm gives 0.5 s. A zero, negative or NaN tempo fails the comparison and also
    // gives 0.5.
    return bpm > 0.0 ? 60.0 / bpm : 0.5;
}

float ModulationSource::applyTension (float value, float tension) noexcept
{
    // The result is 0 for zero, negative and NaN values.
    if (! (value > 0.0f)) // also catches NaN
        return 0.0f;

    value = juce::jmin (value, 1.0f);

    if (std::abs (tension) < tensionEpsilon || ! std::isfinite (tension))
        return value;

    // Example: a value of 0.25 with tension 1 uses the exponent 1/3 and gives about 0.63. With
    // tension -1 the exponent is 3 and the result is about 0.016.
    return std::pow (value, std::pow (3.0f, -tension));
}

void ModulationSource::resetSettingSmoother (juce::SmoothedValue<float>& smoother, double sampleRate)
{
    smoother.reset (sampleRate, settingSmoothingSeconds);
}

float ModulationSource::getOnePoleCoefficient (float timeMs, double sampleRate) noexcept
{
    // std::max with the bound first: a NaN time falls back to one sample.
    const auto timeSamples = std::max (1.0f, timeMs / 1000.0f * (float) sampleRate);
    // Example: 10 ms at 48000 Hz is 480 samples, giving about 0.00208. Any time shorter than one
    // sample gives 1 − e⁻¹, about 0.632.
    return 1.0f - std::exp (-1.0f / timeSamples);
}

//==============================================================================
namespace
{
    // A saved state may hold any text or number. Reals are range-checked as doubles before any
    // narrowing conversion, because converting NaN or an out-of-range value is undefined.
    std::optional<double> readSavedReal (const juce::var& value)
    {
        double real = 0.0;

        // Integers and flags go through int64, so an int64 value is not cut down to int before the
        // range checks.
        if (value.isInt() || value.isInt64() || value.isBool())
            real = (double) (juce::int64) value;
        else if (value.isDouble())
            real = (double) value;
        else if (value.isString())
        {
            // Text that does not start like a number is not one (var would read it as 0);
            // "nan" and "inf" are read, and refused below.
            const auto text = value.toString().trimStart();
            // Only the first character after leading spaces is checked; the text after it is left
            // to `SavedNumber::read`.
            const auto looksNumeric = text.isNotEmpty() && juce::String ("+-.0123456789").containsChar (text[0]);

            if (! looksNumeric && ! text.startsWithIgnoreCase ("nan") && ! text.startsWithIgnoreCase ("inf"))
                return std::nullopt;

            real = SavedNumber::read (text);
        }
        else
            return std::nullopt; // missing, or an array, object or binary block

        // This also refuses text such as "nan" or "inf" that was read successfully.
        if (! std::isfinite (real))
            return std::nullopt;

        return real;
    }
} // namespace

std::optional<int> ModulationSource::readSavedInt (const juce::var& value)
{
    const auto real = readSavedReal (value);

    if (! real.has_value())
        return std::nullopt;

    // Truncation goes toward zero, so -2.7 becomes -2. The range check is made on the double
    // before the cast, which keeps the cast defined.
    const auto truncated = std::trunc (*real);

    if (truncated < (double) std::numeric_limits<int>::min() || truncated > (double) std::numeric_limits<int>::max())
        return std::nullopt;

    return (int) truncated;
}

std::optional<float> ModulationSource::readSavedFloat (const juce::var& value)
{
    const auto real = readSavedReal (value);

    // Example: 1e39 is refused here rather than becoming a float infinity.
    if (! real.has_value() || std::abs (*real) > (double) std::numeric_limits<float>::max())
        return std::nullopt;

    return (float) *real;
}

void ModulationSource::saveIntSetting (juce::ValueTree& element, const juce::Identifier& key, int value)
{
    element.setProperty (key, value, nullptr);
}

void ModulationSource::saveFloatSetting (juce::ValueTree& element, const juce::Identifier& key, float value)
{
    // The real is widened to double, following the rule that reals are saved as double.
    element.setProperty (key, (double) value, nullptr);
}

void ModulationSource::saveBoolSetting (juce::ValueTree& element, const juce::Identifier& key, bool value)
{
    element.setProperty (key, value, nullptr);
}

int ModulationSource::loadIntSetting (const juce::ValueTree& element, const juce::Identifier& key, int defaultValue, int minimum, int maximum)
{
    // The default is clamped as well, so a default outside minimum..maximum never comes back
    // unchanged.
    return juce::jlimit (minimum, maximum, loadIntSetting (element, key, defaultValue));
}

int ModulationSource::loadIntSetting (const juce::ValueTree& element, const juce::Identifier& key, int defaultValue)
{
    return readSavedInt (element.getProperty (key)).value_or (defaultValue);
}

float ModulationSource::loadFloatSetting (const juce::ValueTree& element, const juce::Identifier& key, float defaultValue, float minimum, float maximum)
{
    return juce::jlimit (minimum, maximum, loadFloatSetting (element, key, defaultValue));
}

float ModulationSource::loadFloatSetting (const juce::ValueTree& element, const juce::Identifier& key, float defaultValue)
{
    return readSavedFloat (element.getProperty (key)).value_or (defaultValue);
}

bool ModulationSource::loadBoolSetting (const juce::ValueTree& element, const juce::Identifier& key, bool defaultValue)
{
    // This bypasses `readSavedReal`. A property that is present, of any type, goes through var's
    // own bool conversion, and only a missing key gives the default.
    return (bool) element.getProperty (key, defaultValue);
}

//==============================================================================
void ModulationSource::addMetaAmount (const juce::String& settingName, float amount) noexcept
{
    // An unknown name, or a kind without table rows, leaves every accumulator untouched.
    if (const auto* row = findMetaSetting (getType(), settingName))
    {
        // The table's slots run from 0 to 3, so every row's index fits within
        // `maxMetaSettingsPerKind`.
        auto& accumulator = metaAmounts[(size_t) row->indexInKind];
        accumulator = accumulator.load() + amount; // only the audio thread adds
    }
}

void ModulationSource::clearMetaAmounts() noexcept
{
    for (auto& accumulator : metaAmounts)
        accumulator = 0.0f;
}

float ModulationSource::getMetaAmount (int indexInKind) const noexcept
{
    // The index comes from the caller, so it is checked here; an out-of-range slot reads as no
    // modulation.
    if (indexInKind < 0 || indexInKind >= maxMetaSettingsPerKind)
        return 0.0f;

    return metaAmounts[(size_t) indexInKind].load();
}

float ModulationSource::getMetaModulatedSetting (int indexInKind, float setting) const noexcept
{
    // With no row for this kind and slot, the setting is returned unmodified.
    if (const auto* row = getMetaSetting (getType(), indexInKind))
        return applyMetaModulation (*row, setting, getMetaAmount (indexInKind));

    return setting;
}

juce::StringArray ModulationSource::getMetaSettingNames() const
{
    juce::StringArray names;

    // Names are added in table order, which is also slot order.
    for (const auto& row : metaSettingTable)
        if (row.type == getType())
            names.add (row.name);

    return names;
}

juce::String ModulationSource::getMetaSettingDisplayName (const juce::String& settingName) const
{
    if (const auto* row = findMetaSetting (getType(), settingName))
        return row->displayName;

    // A name with no row for this kind comes back unchanged.
    return settingName;
}
} // namespace Modulation
