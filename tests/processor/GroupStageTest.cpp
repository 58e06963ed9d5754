#include "ProcessorTestRig.h"
#include "dsp/AlgorithmCatalogue.h"

// The solo, grid and no-group modes and the switch between them.

namespace
{
constexpr double rate = 48000.0;

// Both waveshaper slots of every group pass their input, so a group only applies its filter,
// mix, soft limit, pan and gain.
void makeGroupsTransparent (ProcessorRig& rig)
{
    for (int g = 1; g <= 4; ++g)
    {
        rig.set ("group" + juce::String (g) + "DistortionX", (float) AlgorithmCode::bypass);
        rig.set ("group" + juce::String (g) + "DistortionY", (float) AlgorithmCode::bypass);
    }
}

float settledAmplitude (const juce::AudioBuffer<float>& out, float frequencyHz)
{
    return amplitudeAt (out, 0, frequencyHz, rate, out.getNumSamples() / 2);
}
} // namespace

TEST (GroupStage, WithNoSoloAndNoGridTheInputPassesThrough)
{
    ProcessorRig rig (rate, 512);
    const auto out = rig.render (ProcessorRig::sine (1000.0f, 0.25f, rate), 48000);
    EXPECT_NEAR (settledAmplitude (out, 1000.0f), 0.25f, 0.005f);
}

TEST (GroupStage, EachSoloedGroupAppliesItsOwnGain)
{
    for (int solo = 0; solo < 4; ++solo)
    {
        ProcessorRig rig (rate, 512);
        makeGroupsTransparent (rig);
        for (int g = 1; g <= 4; ++g)
            rig.set ("group" + juce::String (g) + "_gain", g - 1 == solo ? 6.0f : -6.0f);
        rig.set ("groupSoloIndex", (float) solo);

        const auto out = rig.render (ProcessorRig::sine (1000.0f, 0.05f, rate), 24000);
        EXPECT_NEAR (settledAmplitude (out, 1000.0f), 0.05f * std::pow (10.0f, 6.0f / 20.0f), 0.004f) << "solo " << solo;
    }
}

TEST (GroupStage, ASoloChangeFadesOutAndInOverFifteenMillisecondsEach)
{
    ProcessorRig rig (rate, 64);
    makeGroupsTransparent (rig);
    rig.set ("groupSoloIndex", 0.0f);
    const auto tone = ProcessorRig::sine (1000.0f, 0.2f, rate); // a period of 48 samples
    rig.render (tone, 9600, 64);

    rig.set ("groupSoloIndex", 2.0f);
    const auto out = rig.render (tone, 4800, 64);
    const int fadeSamples = (int) std::floor (0.015 * rate);

    std::vector<float> envelope;
    for (int start = 0; start + 48 <= out.getNumSamples(); start += 48)
        envelope.push_back (out.getMagnitude (0, start, 48));

    // Down to silence within the 15 ms fade-out, then back up over the 15 ms fade-in.
    const auto deepest = std::min_element (envelope.begin(), envelope.begin() + 3 * fadeSamples / 48);
    EXPECT_LT (*deepest, 0.2f * 48.0f / (float) fadeSamples * 1.5f);
    EXPECT_LE ((deepest - envelope.begin()) * 48, fadeSamples + 96);
    EXPECT_NEAR (envelope.back(), 0.2f, 0.01f);

    // No period moves by more than a linear 15 ms fade allows.
    for (size_t i = 1; i < envelope.size(); ++i)
        EXPECT_LT (std::abs (envelope[i] - envelope[i - 1]), 0.2f * 48.0f / (float) fadeSamples * 1.5f) << i;
}

TEST (GroupStage, ACursorOnAGroupPointGivesThatGroupsOutput)
{
    auto renderWith = [] (bool grid)
    {
        ProcessorRig rig (rate, 512);
        rig.set ("group1FoldAmount", 0.8f);
        rig.set ("group2FoldAmount", 0.1f);
        rig.set ("group1_gain", -3.0f);
        rig.set ("group2_gain", 4.0f);
        rig.set ("group1_radius", 5.0f);
        rig.set ("group2_radius", 5.0f);
        rig.set ("gridBlendMode", 0.0f);
        if (grid)
        {
            rig.set ("gridEnabled", 1.0f);
            rig.set ("gridX", 0.75f); // group 1 sits at (1 - 0.25, 1 - 0.75)
            rig.set ("gridY", 0.25f);
        }
        else
        {
            rig.set ("groupSoloIndex", 0.0f);
        }
        return rig.render (ProcessorRig::sine (300.0f, 0.4f, rate), 48000);
    };

    const auto gridOut = renderWith (true);
    const auto soloOut = renderWith (false);
    for (float harmonic : { 300.0f, 900.0f, 1500.0f })
        EXPECT_NEAR (settledAmplitude (gridOut, harmonic), settledAmplitude (soloOut, harmonic), 0.01f) << harmonic;
}

TEST (GroupStage, EqualPowerBlendAddsEqualGroupsWithTheRootOfTheirWeights)
{
    auto amplitudeFor = [] (bool equalPower)
    {
        ProcessorRig rig (rate, 512);
        makeGroupsTransparent (rig);
        rig.set ("gridEnabled", 1.0f);
        rig.set ("gridBlendMode", equalPower ? 1.0f : 0.0f);
        // Groups 1 and 2 at (0.75, 0.25) and (0.25, 0.75): the centre is equally far from both.
        rig.set ("gridX", 0.5f);
        rig.set ("gridY", 0.5f);
        const auto out = rig.render (ProcessorRig::sine (1000.0f, 0.05f, rate), 24000);
        return settledAmplitude (out, 1000.0f);
    };

    const float linear = amplitudeFor (false);
    const float equalPower = amplitudeFor (true);
    EXPECT_NEAR (linear, 0.05f, 0.002f);
    EXPECT_NEAR (equalPower / linear, std::sqrt (2.0f), 0.01f);
}

TEST (GroupStage, GridWithEveryGroupDisabledIsSilent)
{
    ProcessorRig rig (rate, 512);
    rig.set ("gridEnabled", 1.0f);
    for (int g = 1; g <= 4; ++g)
        rig.set ("group" + juce::String (g) + "Enabled", 0.0f);
    const auto out = rig.render (ProcessorRig::sine (1000.0f, 0.3f, rate), 24000);
    EXPECT_LT (peakOf (out, 12000), 1.0e-6f);
}

TEST (GroupStage, GroupLevelsShowOnlyTheSoloedGroup)
{
    ProcessorRig rig (rate, 512);
    rig.processor.levelsWanted = true;
    rig.set ("groupSoloIndex", 1.0f);
    rig.render (ProcessorRig::sine (1000.0f, 0.3f, rate), 9600);
    for (int g = 0; g < 4; ++g)
        if (g == 1)
            EXPECT_GT (rig.processor.groupLevels[g].load(), 0.05f);
        else
            EXPECT_EQ (rig.processor.groupLevels[g].load(), 0.0f);
}

// The grid's global gain matcher measures only the processed output channels, as solo mode does:
// neither a sidechain nor the unused second channel of a mono input may change how far the
// clipped signal is turned down.
TEST (GroupStage, GridGainMatchingMeasuresOnlyTheProcessedChannels)
{
    auto settledRms = [] (bool grid, bool monoInput, float sidechainAmplitude)
    {
        ProcessorRig rig (rate, 512, monoInput);
        rig.set ("gainMatch", 1.0f);
        rig.set ("group1DistortionX", (float) AlgorithmCode::hardClip);
        rig.set ("group1FoldAmount", 0.8f);

        if (grid)
        {
            rig.set ("gridEnabled", 1.0f);
            for (int g = 2; g <= 4; ++g)
                rig.set ("group" + juce::String (g) + "Enabled", 0.0f);
        }
        else
        {
            rig.set ("groupSoloIndex", 0.0f);
        }

        const int mainChannels = monoInput ? 1 : 2;
        const auto tone = ProcessorRig::sine (300.0f, 0.3f, rate);
        const auto sidechain = ProcessorRig::sine (700.0f, sidechainAmplitude, rate);
        const auto out = rig.render ([&] (int channel, long long i)
                                     { return channel < mainChannels ? tone (channel, i) : sidechain (channel, i); },
                                     96000);
        return out.getRMSLevel (0, 72000, 24000);
    };

    const auto stereo = settledRms (true, false, 0.0f);
    EXPECT_LT (stereo, 0.5f); // the matcher does turn the clipped signal down
    EXPECT_NEAR (settledRms (true, false, 0.9f), stereo, stereo * 0.01f);
    EXPECT_NEAR (settledRms (true, false, 0.9f), settledRms (false, false, 0.9f), stereo * 0.01f);

    const auto monoSolo = settledRms (false, true, 0.0f);
    EXPECT_NEAR (settledRms (true, true, 0.0f), monoSolo, monoSolo * 0.01f);
    EXPECT_NEAR (settledRms (true, true, 0.9f), monoSolo, monoSolo * 0.01f);
}
