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

namespace
{
// Groups 1 and 2 stored at (1, 1) and (0, 0), so they sit on the grid at (0, 0) and (1, 1); groups
// 3 and 4 off; radius 5 for all.
void placeGroupsInOppositeCorners (ProcessorRig& rig)
{
    for (int g = 1; g <= 4; ++g)
    {
        rig.set ("group" + juce::String (g) + "PosX", g == 1 ? 1.0f : 0.0f);
        rig.set ("group" + juce::String (g) + "PosY", g == 1 ? 1.0f : 0.0f);
        rig.set ("group" + juce::String (g) + "_radius", 5.0f);
        rig.set ("group" + juce::String (g) + "Enabled", g <= 2 ? 1.0f : 0.0f);
    }
}
} // namespace

// A cursor jump taken within one block: the cursor reaches its target, and each group's weight ramps
// linearly from its old to its new value over the 15 ms glide, sample by sample. The blended gain
// follows per sample, so against a twin whose groups have flat gains the output is
// 10^(sum of w_g(i) x gainDb_g / 20) times the twin's.
TEST (GroupStage, ACursorJumpRampsTheWeightsAndTheBlendedGainPerSample)
{
    constexpr int block = 4096;
    const auto tone = ProcessorRig::sine (1000.0f, 0.05f, rate);

    auto renderJump = [&] (float gain1, float gain2)
    {
        ProcessorRig rig (rate, block);
        makeGroupsTransparent (rig);
        placeGroupsInOppositeCorners (rig);
        rig.set ("group1_gain", gain1);
        rig.set ("group2_gain", gain2);
        rig.set ("gridEnabled", 1.0f);
        rig.set ("gridBlendMode", 0.0f);
        rig.set ("gridX", 0.0f);
        rig.set ("gridY", 0.0f);
        rig.render (tone, 3 * block, block);

        rig.set ("gridX", 1.0f);
        rig.set ("gridY", 1.0f);
        return rig.render (tone, block, block);
    };

    const auto out = renderJump (6.0f, -6.0f);
    const auto twin = renderJump (0.0f, 0.0f);

    // On its own point a group has the capped raw weight 10000; the other one, sqrt 2 away, has
    // (1 / sqrt 2)^5.
    const double near = 10000.0, far = std::pow (1.0 / std::sqrt (2.0), 5.0);
    const double before1 = near / (near + far), after1 = far / (near + far);
    const int glide = (int) std::round (0.015 * rate);
    int checked = 0;

    for (int i = 0; i < block; ++i)
    {
        if (std::abs (twin.getSample (0, i)) < 0.01f)
            continue;

        ++checked;
        const double w1 = before1 + (after1 - before1) * std::min (i, glide) / glide;
        const double gainDb = w1 * 6.0 + (1.0 - w1) * -6.0;
        const double expected = std::pow (10.0, gainDb / 20.0);
        ASSERT_NEAR (out.getSample (0, i) / twin.getSample (0, i), expected, expected * 2.0e-3) << "sample " << i;
    }
    EXPECT_GT (checked, block / 2);
}

// With one group enabled its output is copied unweighted. When group 1 is switched off under a
// cursor that weighed it, group 3's weight still ramps up to 1, yet neither that ramp, the cursor
// nor the blend mode shows in the output: it is that of group 3 enabled alone all along (a weighted
// copy would dip by the weight). Both groups carry the same settings, so the blended rows are the
// same whatever the weights, up to rounding.
TEST (GroupStage, OneEnabledGroupIsCopiedWhateverTheCursorAndBlendMode)
{
    struct Case
    {
        float blendMode, x, y;
        bool group1On;
    };
    const Case cases[] = {
        { 0.0f, 0.5f, 0.5f, false }, // group 3 alone from the start: the reference
        { 0.0f, 0.5f, 0.5f, true },
        { 1.0f, 0.5f, 0.5f, true },
        { 1.0f, 0.0f, 1.0f, true },
        { 0.0f, 1.0f, 0.0f, true },
        { 1.0f, 0.75f, 0.25f, true },
    };
    const auto tone = ProcessorRig::sine (300.0f, 0.4f, rate);
    constexpr int settle = 12000, length = 4800;

    std::vector<juce::AudioBuffer<float>> outputs;
    for (const auto& c : cases)
    {
        ProcessorRig rig (rate, 512);
        for (int g = 1; g <= 4; ++g)
        {
            const auto prefix = "group" + juce::String (g);
            rig.set (prefix + "DistortionX", (float) AlgorithmCode::hardClip);
            rig.set (prefix + "DistortionY", (float) AlgorithmCode::bypass);
            rig.set (prefix + "FoldAmount", 0.7f);
            rig.set (prefix + "ClipAmount", 0.3f);
            rig.set (prefix + "_gain", 3.0f);
            rig.set (prefix + "Enabled", g == 3 || (g == 1 && c.group1On) ? 1.0f : 0.0f);
        }
        rig.set ("gridEnabled", 1.0f);
        rig.set ("gridBlendMode", c.blendMode);
        rig.set ("gainMatch", 0.0f);
        rig.set ("gridX", c.x);
        rig.set ("gridY", c.y);
        rig.render (tone, settle);

        rig.set ("group1Enabled", 0.0f);
        outputs.push_back (rig.render (tone, length));
    }

    for (size_t k = 1; k < outputs.size(); ++k)
        for (int i = 0; i < length; ++i)
            ASSERT_NEAR (outputs[k].getSample (0, i), outputs[0].getSample (0, i), 1.0e-3f) << "case " << k << " sample " << i;
}
