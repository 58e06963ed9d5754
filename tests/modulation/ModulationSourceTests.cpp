/*
 * Checks the behaviour each modulator kind inherits from ModulationSource, using
 * TestModulationSource, a subclass whose output and block-bookkeeping fields the tests set
 * directly. It covers the block-value average, the per-kind table of meta settings, and how
 * meta-modulation amounts add up and clamp. It also covers the shared tempo, tension and smoothing
 * formulas, reading and writing settings in a ValueTree, and the enabled flag.
 */
#include "TestModulationSource.h"

#include <gtest/gtest.h>

#include <cmath>

using Modulation::ModulationSource;
using NuvexTests::TestModulationSource;
namespace ModulatorType = Modulation::ModulatorType;

TEST (ModulationSource, BlockValueMixesCurrentAndPreviousAverages)
{
    TestModulationSource source (0, ModulatorType::noise);

    // Fresh: no values yet, lastValue 0 and previous average 0.5.
    EXPECT_FLOAT_EQ (source.getBlockValue (0.0f, 0.0f), 0.25f);

    // A sum of 0.6 over a count of 2 gives a current average of 0.3. Once a block holds values,
    // that average replaces lastValue, so the block value is (0.3 + 0.5) / 2 = 0.4.
    source.blockSum = 0.2f + 0.4f;
    source.blockCount = 2;
    EXPECT_FLOAT_EQ (source.getCurrentAverage(), 0.3f);
    EXPECT_FLOAT_EQ (source.getBlockValue (0.0f, 0.0f), (0.3f + 0.5f) / 2.0f);

    // rollBlock moves the current average into previousBlockAverage and sets the sum and count to
    // zero for the next block.
    source.rollBlock();
    EXPECT_FLOAT_EQ (source.previousBlockAverage, 0.3f);
    EXPECT_EQ (source.blockCount, 0);
    EXPECT_EQ (source.blockSum, 0.0f);

    // An empty block leaves the previous average alone.
    source.rollBlock();
    EXPECT_FLOAT_EQ (source.previousBlockAverage, 0.3f);
}

TEST (ModulationSource, NonFiniteBlockAverageIsNotCarried)
{
    TestModulationSource source (0, ModulatorType::wave);
    // A NaN sum over 4 values and an infinite sum over 1 value both give a non-finite average.
    // rollBlock does not store it and keeps the previous average, here the fresh 0.5.
    source.blockSum = std::numeric_limits<float>::quiet_NaN();
    source.blockCount = 4;
    source.rollBlock();
    EXPECT_FLOAT_EQ (source.previousBlockAverage, 0.5f);

    source.blockSum = std::numeric_limits<float>::infinity();
    source.blockCount = 1;
    source.rollBlock();
    EXPECT_FLOAT_EQ (source.previousBlockAverage, 0.5f);
}

TEST (ModulationSource, EachKindListsItsMetaSettingsInOrder)
{
    struct Case
    {
        int type;
        juce::StringArray names;
        juce::StringArray displayNames;
    };

    // Each case lists the kind's setting names, the keys that addParameterModulation and meta
    // targets use, in the order getModulatableParameters must return them, with their display
    // names.
    const Case cases[] = {
        { ModulatorType::wave, { "rate", "phase", "tension", "skew" }, { "Rate", "Phase", "Tension", "Skew" } },
        { ModulatorType::noise, { "rate", "tension" }, { "Rate", "Tension" } },
        { ModulatorType::envelope, { "attack", "release" }, { "Attack", "Release" } },
        { ModulatorType::adhsr, { "attack", "decay", "sustain", "release" }, { "Attack", "Decay", "Sustain", "Release" } },
        { ModulatorType::note, {}, {} },
    };

    for (const auto& c : cases)
    {
        TestModulationSource source (0, c.type);
        EXPECT_EQ (source.getModulatableParameters(), c.names) << "type " << c.type;
        EXPECT_EQ (ModulationSource::getNumMetaSettings (c.type), c.names.size());

        for (int i = 0; i < c.names.size(); ++i)
            EXPECT_EQ (source.getParameterDisplayName (c.names[i]), c.displayNames[i]);

        // A name that is not a setting of the kind comes back unchanged as its display name.
        EXPECT_EQ (source.getParameterDisplayName ("volume"), "volume");
    }

    // Names are compared exactly.
    TestModulationSource wave (0, ModulatorType::wave);
    // Lookup is case-sensitive. "Rate" is no wave setting, so it falls back to itself and
    // findMetaSetting returns nullptr. The note kind has no settings at all.
    EXPECT_EQ (wave.getParameterDisplayName ("Rate"), "Rate");
    EXPECT_EQ (ModulationSource::findMetaSetting (ModulatorType::wave, "Rate"), nullptr);
    EXPECT_EQ (ModulationSource::findMetaSetting (ModulatorType::note, "rate"), nullptr);
}

TEST (ModulationSource, MetaAmountsAccumulateScaleAndClampToTheSettingRange)
{
    TestModulationSource adhsr (0, ModulatorType::adhsr);

    // Amounts for one setting add up: 0.1 + 0.05 = 0.15. Names that are not a setting of the kind,
    // including one with the wrong case, are ignored and change no slot.
    adhsr.addParameterModulation ("decay", 0.1f);
    adhsr.addParameterModulation ("decay", 0.05f);
    adhsr.addParameterModulation ("volume", 1.0f); // not a setting of this kind
    adhsr.addParameterModulation ("Decay", 1.0f); // names are case-sensitive

    EXPECT_FLOAT_EQ (adhsr.metaAmount (Modulation::MetaSlot::ADHSR::decay), 0.15f);
    EXPECT_EQ (adhsr.metaAmount (Modulation::MetaSlot::ADHSR::attack), 0.0f);
    EXPECT_EQ (adhsr.metaAmount (Modulation::MetaSlot::ADHSR::sustain), 0.0f);
    EXPECT_EQ (adhsr.metaAmount (Modulation::MetaSlot::ADHSR::release), 0.0f);

    // Decay spans 1..5000 ms, so an amount of 0.15 adds 0.15 x 4999 ms.
    EXPECT_NEAR (adhsr.metaModulated (Modulation::MetaSlot::ADHSR::decay, 100.0f), 100.0f + 0.15f * 4999.0f, 1.0e-2f);

    struct Case
    {
        int type;
        int slot;
        float setting;
        float amount;
        float expected;
    };

    // Each case adds one amount and expects setting + amount × (max - min), clamped to the
    // setting's range. Wave rate spans 0.01..20, so 5 + 0.5 × 19.99 = 14.995. 5 + 19.99 is above
    // 20 and clamps to 20, and 5 - 19.99 clamps to 0.01. A NaN amount leaves the setting, 1.0,
    // unchanged.
    const Case cases[] = {
        { ModulatorType::wave, Modulation::MetaSlot::Wave::rate, 5.0f, 0.5f, 5.0f + 0.5f * 19.99f },
        { ModulatorType::wave, Modulation::MetaSlot::Wave::rate, 5.0f, 1.0f, 20.0f },
        { ModulatorType::wave, Modulation::MetaSlot::Wave::rate, 5.0f, -1.0f, 0.01f },
        { ModulatorType::wave, Modulation::MetaSlot::Wave::phase, 0.25f, 0.5f, 0.75f },
        { ModulatorType::wave, Modulation::MetaSlot::Wave::skew, 0.0f, -0.25f, -0.5f },
        { ModulatorType::noise, Modulation::MetaSlot::Noise::tension, 0.5f, 0.5f, 1.0f },
        { ModulatorType::envelope, Modulation::MetaSlot::Envelope::release, 100.0f, -0.5f, 10.0f },
        { ModulatorType::adhsr, Modulation::MetaSlot::ADHSR::sustain, 0.5f, 0.25f, 0.75f },
        { ModulatorType::adhsr, Modulation::MetaSlot::ADHSR::attack, 1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f },
    };

    for (const auto& c : cases)
    {
        TestModulationSource source (0, c.type);
        // getMetaSetting turns the slot back into its name, so the amount goes in by name, the way
        // a meta target delivers it.
        source.addParameterModulation (ModulationSource::getMetaSetting (c.type, c.slot)->name, c.amount);
        EXPECT_NEAR (source.metaModulated (c.slot, c.setting), c.expected, 1.0e-4f) << "type " << c.type << " slot " << c.slot;
    }

    // clearParameterModulation sets each amount back to 0, after which metaModulated returns the
    // setting unchanged.
    adhsr.clearParameterModulation();
    EXPECT_EQ (adhsr.metaAmount (Modulation::MetaSlot::ADHSR::decay), 0.0f);
    EXPECT_FLOAT_EQ (adhsr.metaModulated (Modulation::MetaSlot::ADHSR::decay, 100.0f), 100.0f);
}

TEST (ModulationSource, SharedFormulas)
{
    // Seconds per beat is 60 / bpm. A zero or negative tempo falls back to 0.5 s, the value for
    // 120 bpm.
    EXPECT_DOUBLE_EQ (ModulationSource::getSecondsPerBeat (120.0), 0.5);
    EXPECT_DOUBLE_EQ (ModulationSource::getSecondsPerBeat (90.0), 60.0 / 90.0);
    EXPECT_DOUBLE_EQ (ModulationSource::getSecondsPerBeat (0.0), 0.5);
    EXPECT_DOUBLE_EQ (ModulationSource::getSecondsPerBeat (-10.0), 0.5);

    // Tension 1 takes the cube root (bulges up), -1 the cube (sags), 0 is straight.
    EXPECT_NEAR (ModulationSource::applyTension (0.5f, 1.0f), std::cbrt (0.5f), 1.0e-6f);
    EXPECT_NEAR (ModulationSource::applyTension (0.5f, -1.0f), 0.125f, 1.0e-6f);
    EXPECT_FLOAT_EQ (ModulationSource::applyTension (0.3f, 0.0f), 0.3f);
    // A tension of 0.5e-4 counts as zero. An input of 1 stays 1 at tension 0.7, and a NaN input
    // gives 0 instead of NaN.
    EXPECT_FLOAT_EQ (ModulationSource::applyTension (0.3f, 0.5e-4f), 0.3f);
    EXPECT_FLOAT_EQ (ModulationSource::applyTension (1.0f, 0.7f), 1.0f);
    EXPECT_EQ (ModulationSource::applyTension (std::numeric_limits<float>::quiet_NaN(), 0.5f), 0.0f);

    // A one-pole follower covers 1 - 1/e of a step in its time constant.
    const double sampleRate = 48000.0;
    const float timeMs = 10.0f;
    // 10 ms at 48 kHz is 480 samples. Starting from 0, n steps of level += (1 - level) × c give
    // level = 1 - (1 - c)^n. With c = 1 - exp(-1 / 480), 480 steps reach 1 - e^-1 ≈ 0.632.
    const auto coefficient = ModulationSource::getOnePoleCoefficient (timeMs, sampleRate);
    float level = 0.0f;

    for (int i = 0; i < 480; ++i)
        level += (1.0f - level) * coefficient;

    EXPECT_NEAR (level, 1.0f - std::exp (-1.0f), 1.0e-3f);

    // Times shorter than a sample jump at once; a NaN time does too instead of poisoning.
    EXPECT_NEAR (ModulationSource::getOnePoleCoefficient (0.0f, sampleRate), 1.0f - std::exp (-1.0f), 1.0e-6f);
    // The 0 ms case expects 1 - e^-1, the same coefficient a one-sample time constant gives. A NaN
    // time must still give a finite coefficient.
    EXPECT_TRUE (std::isfinite (ModulationSource::getOnePoleCoefficient (std::numeric_limits<float>::quiet_NaN(), sampleRate)));

    juce::SmoothedValue<float> smoother;
    smoother.setTargetValue (0.0f);
    // The target is set before resetSettingSmoother and changed after it, so the loop counts only
    // the ramp that the new target starts. At 1 kHz, 50 steps are a 0.05 s ramp. The 1000-step
    // bound ends the loop if smoothing never stops.
    ModulationSource::resetSettingSmoother (smoother, 1000.0);
    smoother.setTargetValue (1.0f);
    int steps = 0;

    while (smoother.isSmoothing() && steps < 1000)
    {
        smoother.getNextValue();
        ++steps;
    }

    EXPECT_EQ (steps, 50); // 0.05 s at 1 kHz
}

TEST (ModulationSource, SettingsSurviveXmlAndLoadFallsBackToDefaults)
{
    juce::ValueTree element ("Modulator");
    // Each saver stores its own var type (int, double or bool), which the next lines check before
    // XML turns all three into text.
    ModulationSource::saveIntSetting (element, "Waveform", 2);
    ModulationSource::saveFloatSetting (element, "RateHz", 3.25f);
    ModulationSource::saveBoolSetting (element, "TempoSync", true);

    EXPECT_TRUE (element["RateHz"].isDouble());
    EXPECT_TRUE (element["Waveform"].isInt());
    EXPECT_TRUE (element["TempoSync"].isBool());

    // Through XML every property becomes a string.
    const auto reread = juce::ValueTree::fromXml (element.toXmlString());
    // The loaders parse the text back. The int and float loaders take a default, a minimum and a
    // maximum; the bool loader takes only a default.
    EXPECT_EQ (ModulationSource::loadIntSetting (reread, "Waveform", 0, 0, 3), 2);
    EXPECT_FLOAT_EQ (ModulationSource::loadFloatSetting (reread, "RateHz", 1.0f, 0.01f, 20.0f), 3.25f);
    EXPECT_TRUE (ModulationSource::loadBoolSetting (reread, "TempoSync", false));

    // Missing keys and invalid trees give defaults; values are clamped; NaN gives the default.
    EXPECT_EQ (ModulationSource::loadIntSetting (reread, "Octaves", 4, 1, 8), 4);
    EXPECT_FLOAT_EQ (ModulationSource::loadFloatSetting (juce::ValueTree(), "RateHz", 1.0f, 0.01f, 20.0f), 1.0f);
    EXPECT_FALSE (ModulationSource::loadBoolSetting (juce::ValueTree(), "TempoSync", false));

    juce::ValueTree odd ("Modulator");
    odd.setProperty ("RateHz", 500.0, nullptr);
    odd.setProperty ("Waveform", -3, nullptr);
    odd.setProperty ("AttackMs", "nan", nullptr);
    // 500 clamps to the maximum 20 and -3 to the minimum 0. The text "nan" is not clamped but
    // replaced by the default 10.
    EXPECT_FLOAT_EQ (ModulationSource::loadFloatSetting (odd, "RateHz", 1.0f, 0.01f, 20.0f), 20.0f);
    EXPECT_EQ (ModulationSource::loadIntSetting (odd, "Waveform", 0, 0, 3), 0);
    EXPECT_FLOAT_EQ (ModulationSource::loadFloatSetting (odd, "AttackMs", 10.0f, 1.0f, 1000.0f), 10.0f);
}

TEST (ModulationSource, EnabledAndLastValueAreSharedFlags)
{
    TestModulationSource source (3, ModulatorType::wave);
    EXPECT_EQ (source.id, 3);
    // A new source starts enabled and keeps the id it was given.
    EXPECT_TRUE (source.isEnabled());

    source.output = 0.8f;
    // While enabled, getNextValue returns output and records it in lastValue.
    EXPECT_FLOAT_EQ (source.getNextValue (48000.0, 120.0, 0.0), 0.8f);

    source.enabled = false;
    source.output = 0.1f;
    // Once disabled, it returns 0, and lastValue keeps 0.8 from the last enabled call instead of
    // taking the new output 0.1.
    EXPECT_EQ (source.getNextValue (48000.0, 120.0, 0.0), 0.0f);
    EXPECT_FLOAT_EQ (source.lastValue, 0.8f);
}
