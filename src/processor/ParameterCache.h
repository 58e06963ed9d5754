#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class ModulationMatrix;

// A parameter the modulation engine can move: read on the audio thread through the matrix.
struct ModulatedParameter
{
    juce::RangedAudioParameter* parameter = nullptr;
    int index = -1; // slot in the matrix's offset table, -1 when unmodulated
};

// The parameter access the audio thread uses, taken once per preparation so that a block reads
// values by atomic load, without a lookup by ID. A pointer is null when the store has no such ID.
struct ParameterCache
{
    using Raw = std::atomic<float>*;

    struct Group
    {
        Raw enabled = nullptr, posX = nullptr, posY = nullptr;
        Raw distortionX = nullptr, distortionY = nullptr;
        Raw foldAmount = nullptr, clipAmount = nullptr, bias = nullptr, pan = nullptr;
        Raw radius = nullptr, mix = nullptr, gainDb = nullptr;
        Raw filterType = nullptr, filterFreq = nullptr, filterResonance = nullptr, filterStage = nullptr;

        ModulatedParameter modMix, modGain, modFold, modClip, modBias, modPan;
        ModulatedParameter modRadius, modPosX, modPosY;
        ModulatedParameter modFilterFreq, modFilterResonance, modFilterStage;
    };

    struct EqBand
    {
        Raw gain = nullptr, freq = nullptr, q = nullptr, prePost = nullptr;
        ModulatedParameter modGain, modFreq, modQ;
    };

    Raw lowShelfGain = nullptr, lowShelfFreq = nullptr, gainMatch = nullptr, inputGain = nullptr;
    Raw masterGain = nullptr, masterMix = nullptr, gridBlendMode = nullptr, oversamplingQuality = nullptr;
    Raw msSideGain = nullptr, gridEnabled = nullptr, gridX = nullptr, gridY = nullptr;
    Raw groupSoloIndex = nullptr, manualSolo = nullptr, oversamplingPhase = nullptr;
    Raw globalEqEnabled = nullptr, stereoGen = nullptr;
    std::array<EqBand, 3> eqBands; // low, mid, high
    std::array<Group, 4> groups;

    ModulatedParameter modLowShelfGain, modLowShelfFreq, modInputGain, modSideGain, modGridX, modGridY;

    void cacheRawPointers (juce::AudioProcessorValueTreeState& store);
    void cacheModulationPairs (juce::AudioProcessorValueTreeState& store, const ModulationMatrix& matrix);

    static float read (Raw value, float fallback) noexcept
    {
        return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
    }

    static bool isOn (Raw value, bool fallback) noexcept
    {
        return value != nullptr ? value->load (std::memory_order_relaxed) > 0.5f : fallback;
    }
};
