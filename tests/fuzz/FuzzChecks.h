#pragma once

#include "fuzz/FuzzEntryPoints.h"
#include "presets/PresetInputLimits.h"
#include "processor/NuvexAudioProcessor.h"

#include <cstdio>
#include <cstdlib>

// What every fuzz target checks after a load: what the loaded set-up makes of audio and
// modulation must stay finite and in range. A violation aborts, which libFuzzer reports as a
// finding with the input that caused it.
namespace FuzzChecks
{
[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "fuzz finding: %s\n", what);
    std::abort();
}

// A record written, read back and written again must give the same text: the file format keeps
// everything a loaded record holds.
inline void expectSameText (const juce::String& first, const juce::String& second, const char* what)
{
    if (first != second)
        fail (what);
}

// JSON that the input limits accept must be JSON the parser accepts: where the two disagree, they
// read the text differently, and the limits measure something other than what the parser does.
inline void expectParserAgrees (const juce::String& text)
{
    if (! PresetInputLimits::measureJson (text).isAcceptable())
        return;

    juce::var parsed;
    if (juce::JSON::parse (text, parsed).failed())
        fail ("the JSON measure accepts text the parser refuses");
}

// One processor for the whole run, prepared; never destroyed, for the same reason as the JUCE
// environment.
inline NuvexAudioProcessor& sharedProcessor()
{
    static auto* processor = []
    {
        auto* created = new NuvexAudioProcessor();
        created->prepareToPlay (44100.0, 256);
        return created;
    }();
    return *processor;
}

// One chunk of modulation: every parameter's modulated value must be finite and within its range.
inline void evaluateModulation (NuvexAudioProcessor& processor)
{
    auto& matrix = processor.modulationMatrix;
    matrix.reset();

    constexpr int numSamples = 256;
    float left[numSamples], right[numSamples];
    for (int i = 0; i < numSamples; ++i)
        left[i] = right[i] = 0.5f * std::sin ((float) i * 0.1f);
    const float* channels[] = { left, right };

    matrix.noteOn (60, 100);
    matrix.feedAudio (channels, channels, numSamples, 2, 2);
    matrix.evaluateInChunks (numSamples, 44100.0, 120.0, 0.0, true);

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        const float value = matrix.getModulatedValue (ranged->getParameterID());
        const auto& range = ranged->getNormalisableRange();
        if (! std::isfinite (value) || value < range.start || value > range.end)
            fail ("a modulated parameter value is not finite or out of its range");
    }
}

// One short block with a note and a tone: the output must be finite and within the ceiling.
inline void renderBlock (NuvexAudioProcessor& processor)
{
    constexpr int numSamples = 64;
    juce::AudioBuffer<float> buffer (4, numSamples);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, 0.5f * std::sin ((float) i * 0.2f));
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

    processor.processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            if (const float x = buffer.getSample (c, i); ! std::isfinite (x) || std::abs (x) > NuvexAudioProcessor::outputCeiling)
                fail ("the output is not finite or exceeds the ceiling");
}
} // namespace FuzzChecks
