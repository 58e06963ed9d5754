#include "MatrixTestFixture.h"
#include "modulation/NoteModulator.h"
#include "modulation/WaveModulator.h"

#include <cmath>

using namespace NuvexTests;
namespace ModulatorType = Modulation::ModulatorType;
namespace WaveSlot = Modulation::MetaSlot::Wave;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
} // namespace

// A routing change reaches the audio thread at the publication that ends the next chunk (which
// runs new sources for that chunk first), so tests run one block to adopt it before the block
// they measure.
class MatrixEvaluation : public MatrixTest
{
protected:
    void runSettled (int numSamples = 512)
    {
        runBlock (numSamples);
        runBlock (numSamples);
    }
};

TEST_F (MatrixEvaluation, OffsetFollowsPolarityAndDepth)
{
    struct Case
    {
        int type;
        float sourceValue;
        float depth;
        float baseNormalised;
    };

    const Case cases[] = {
        { ModulatorType::wave, 0.75f, 0.5f, 0.4f }, // bipolar: 0.4 + 0.25 x 0.5
        { ModulatorType::envelope, 0.75f, 0.5f, 0.4f }, // unipolar: 0.4 + 0.75 x 0.5
        { ModulatorType::noise, 0.2f, 1.0f, 0.5f },
        { ModulatorType::note, 1.0f, -0.6f, 0.5f },
        { ModulatorType::adhsr, 0.3f, -1.0f, 0.5f },
        { ModulatorType::wave, 0.5f, 1.0f, 0.3f }, // the centre moves nothing
        { ModulatorType::adhsr, 0.0f, 1.0f, 0.3f }, // a silent envelope moves nothing
        { ModulatorType::adhsr, 1.0f, 1.0f, 0.5f }, // clamped at the top
        { ModulatorType::envelope, 1.0f, -2.0f, 0.5f }, // clamped at the bottom
        { ModulatorType::noise, 0.0f, 1.5f, 0.5f }, // depth beyond 1 acts as stored
    };

    for (const auto& c : cases)
    {
        MatrixRig rig;
        const auto id = rig.addConstant (c.type, c.sourceValue);
        ASSERT_TRUE (rig.matrix.addTarget (id, "mix", c.depth));
        rig.setNormalised ("mix", c.baseNormalised);
        rig.runBlock (512);
        rig.runBlock (512);

        const auto centred = ModulatorType::isUnipolar (c.type) ? c.sourceValue : c.sourceValue - 0.5f;
        const auto expected = juce::jlimit (0.0f, 1.0f, c.baseNormalised + centred * c.depth);
        EXPECT_NEAR (rig.modulatedNormalised ("mix"), expected, 1.0e-5f) << "type " << c.type << " value " << c.sourceValue << " depth " << c.depth;
    }
}

TEST_F (MatrixEvaluation, OffsetsOfSeveralSourcesAddBeforeClamping)
{
    const auto first = addConstant (ModulatorType::wave, 0.9f);
    const auto second = addConstant (ModulatorType::noise, 0.9f);
    const auto third = addConstant (ModulatorType::envelope, 0.3f);
    ASSERT_TRUE (matrix.addTarget (first, "mix", 1.0f));
    ASSERT_TRUE (matrix.addTarget (second, "mix", 1.0f));
    ASSERT_TRUE (matrix.addTarget (third, "drive", 0.5f));
    ASSERT_TRUE (matrix.addTarget (first, "drive", -0.5f));
    setNormalised ("mix", 0.5f);
    setNormalised ("drive", 0.5f);
    runSettled();

    EXPECT_FLOAT_EQ (modulatedNormalised ("mix"), 1.0f); // 0.5 + 0.4 + 0.4, clamped
    EXPECT_NEAR (matrix.getModulationOffset ("mix"), 0.8f, 1.0e-4f); // float sums over the chunk
    EXPECT_NEAR (modulatedNormalised ("drive"), 0.5f + 0.15f - 0.2f, 1.0e-4f);

    // A later target of the same source on the same parameter replaces the earlier one.
    ASSERT_TRUE (matrix.addTarget (first, "drive", 0.25f));
    runSettled();
    EXPECT_NEAR (modulatedNormalised ("drive"), 0.5f + 0.15f + 0.1f, 1.0e-4f);
}

TEST_F (MatrixEvaluation, DepthModulatorScalesTheDepth)
{
    const auto owner = addConstant (ModulatorType::envelope, 1.0f); // offset = depth
    const auto scaler = addConstant (ModulatorType::wave, 0.5f);
    ASSERT_TRUE (matrix.addTarget (owner, "mix", 0.8f));
    setNormalised ("mix", 0.1f);

    const auto setDepthModulator = [&] (int modulatorId, float amount)
    {
        const juce::ScopedLock sl (matrix.getLock());
        matrix.targets[owner][0].depthModulatorId = modulatorId;
        matrix.targets[owner][0].depthModAmount = amount;
        matrix.rebuildRoutingSnapshot();
    };

    setDepthModulator (scaler, 1.0f);
    runSettled();
    EXPECT_NEAR (modulatedNormalised ("mix"), 0.1f + 0.5f * 0.8f, 1.0e-6f);

    setDepthModulator (scaler, 0.5f);
    runSettled();
    EXPECT_NEAR (modulatedNormalised ("mix"), 0.1f + 0.5f * 0.5f * 0.8f, 1.0e-6f);

    // A disabled depth modulator contributes nothing: the plain depth acts.
    source (scaler).enabled = false;
    runSettled();
    EXPECT_NEAR (modulatedNormalised ("mix"), 0.1f + 0.8f, 1.0e-6f);

    // So does one that is gone.
    source (scaler).enabled = true;
    ASSERT_TRUE (matrix.removeModulator (scaler));
    runSettled();
    EXPECT_NEAR (modulatedNormalised ("mix"), 0.1f + 0.8f, 1.0e-6f);
}

TEST_F (MatrixEvaluation, MetaTargetDrivesAnotherSourcesSetting)
{
    // The driven source is created first, so only the dependency order runs the driver first.
    const auto driven = addConstant (ModulatorType::wave, 0.5f);
    const auto driver = addConstant (ModulatorType::note, 0.9f);
    ASSERT_TRUE (matrix.addMetaTarget (driver, driven, "rate", 0.5f));
    runSettled();

    // A source with meta targets runs in eight sub-steps, each sending
    // (mean of this and the previous sub-step's average - 0.5) x depth. All values are 0.9, and
    // the chunk's first sub-step follows the previous chunk's last, so every mean is 0.9.
    runBlock (512);
    const auto expectedAmount = 0.5f * 8.0f * (0.9f - 0.5f);
    EXPECT_NEAR (source (driven).metaAmountsSeen[WaveSlot::rate], expectedAmount, 1.0e-5f);
    EXPECT_EQ (source (driven).metaAmountsSeen[WaveSlot::phase], 0.0f);

    // Amounts are cleared at every chunk, not carried.
    runBlock (512);
    EXPECT_NEAR (source (driven).metaAmountsSeen[WaveSlot::rate], expectedAmount, 1.0e-5f);

    // A disabled driver sends nothing (it produces 0, which would push -0.5 x depth).
    source (driver).enabled = false;
    runBlock (512);
    EXPECT_EQ (source (driven).metaAmountsSeen[WaveSlot::rate], 0.0f);
}

TEST_F (MatrixEvaluation, FirstChunkMixesWithTheStartingAverage)
{
    const auto driven = addConstant (ModulatorType::adhsr, 0.5f);
    const auto driver = addConstant (ModulatorType::noise, 0.9f);
    ASSERT_TRUE (matrix.addMetaTarget (driver, driven, "sustain", 1.0f));
    runBlock (512); // the publication that adopts the routing runs the driver's first chunk

    // The very first sub-step meets the starting previous average of 0.5.
    const auto firstMean = (0.9f + 0.5f) / 2.0f;
    const auto expected = (firstMean - 0.5f) + 7.0f * (0.9f - 0.5f);
    EXPECT_NEAR (source (driven).metaAmountsSeen[Modulation::MetaSlot::ADHSR::sustain], expected, 1.0e-5f);
}

TEST_F (MatrixEvaluation, SubStepsShareTheChunkOut)
{
    const auto driven = addConstant (ModulatorType::wave, 0.5f);
    const auto driver = addConstant (ModulatorType::wave, 0.5f);
    ASSERT_TRUE (matrix.addMetaTarget (driver, driven, "rate", 0.5f));
    runBlock (16);

    struct Case
    {
        int chunk;
        std::vector<int> steps;
    };

    const Case cases[] = {
        { 13, { 2, 2, 2, 2, 2, 1, 1, 1 } },
        { 5, { 1, 1, 1, 1, 1, 0, 0, 0 } },
        { 768, { 96, 96, 96, 96, 96, 96, 96, 96 } },
    };

    for (const auto& c : cases)
    {
        runBlock (c.chunk);
        EXPECT_EQ (source (driver).lastStepSizes (8), c.steps) << c.chunk;
        EXPECT_EQ (source (driven).lastStepSizes (1), std::vector<int> { c.chunk });
    }

    // Empty sub-steps still send amounts, from the last value: all 0.5 here, so nothing moves.
    EXPECT_EQ (source (driven).metaAmountsSeen[WaveSlot::rate], 0.0f);
}

TEST_F (MatrixEvaluation, SourcesRunAfterThoseThatDriveThem)
{
    // Created last to first along the chain a -> b -> c; d scales the depth of a's target.
    const auto c = addConstant (ModulatorType::wave, 0.5f);
    const auto b = addConstant (ModulatorType::noise, 0.6f);
    const auto a = addConstant (ModulatorType::envelope, 0.7f);
    const auto d = addConstant (ModulatorType::note, 0.5f);
    ASSERT_TRUE (matrix.addMetaTarget (b, c, "tension", 1.0f));
    ASSERT_TRUE (matrix.addMetaTarget (a, b, "rate", 1.0f));
    ASSERT_TRUE (matrix.addTarget (a, "mix", 0.5f));

    {
        const juce::ScopedLock sl (matrix.getLock());
        matrix.targets[a][0].depthModulatorId = d;
        matrix.rebuildRoutingSnapshot();

        const auto order = matrix.computeProcessingOrder();
        const auto place = [&] (int id)
        { return std::find (order.begin(), order.end(), id) - order.begin(); };
        ASSERT_EQ (order.size(), 4u);
        EXPECT_LT (place (a), place (b));
        EXPECT_LT (place (b), place (c));
        EXPECT_LT (place (d), place (a));
    }

    runSettled();
    runBlock (512);

    // c saw b's amounts in the same chunk: only possible when b ran first.
    EXPECT_NEAR (source (c).metaAmountsSeen[WaveSlot::tension], 8.0f * (0.6f - 0.5f), 1.0e-5f);
    EXPECT_NEAR (source (b).metaAmountsSeen[Modulation::MetaSlot::Noise::rate], 8.0f * (0.7f - 0.5f), 1.0e-5f);
}

TEST_F (MatrixEvaluation, LongBlockIsEvaluatedInChunksLikeShortBlocks)
{
    const auto setUp = [] (MatrixRig& rig)
    {
        const auto plain = rig.addConstant (ModulatorType::wave, 0.0f);
        const auto driver = rig.addConstant (ModulatorType::envelope, 0.0f);
        const auto driven = rig.addConstant (ModulatorType::noise, 0.3f);

        for (int i = 0; i < 37; ++i) // not a divisor of any chunk
        {
            rig.source (plain).sequence.push_back ((float) i / 36.0f);
            rig.source (driver).sequence.push_back ((float) (i * 7 % 37) / 36.0f);
        }

        EXPECT_TRUE (rig.matrix.addTarget (plain, "mix", 0.7f));
        EXPECT_TRUE (rig.matrix.addTarget (driver, "drive", -0.4f));
        EXPECT_TRUE (rig.matrix.addMetaTarget (driver, driven, "rate", 0.5f));
        rig.runBlock (0); // nothing happens for an empty block
        return std::array<int, 3> { plain, driver, driven };
    };

    MatrixRig longBlocks, shortBlocks;
    const auto ids = setUp (longBlocks);
    setUp (shortBlocks);

    // Adopt the routing with one chunk each, then one long block against three short ones.
    const auto beatsPerSample = MatrixRig::bpm / 60.0 / MatrixRig::sampleRate;
    longBlocks.runBlock (100, 3.0, true);
    shortBlocks.runBlock (100, 3.0, true);
    const auto start = 3.0 + 100 * beatsPerSample;

    longBlocks.runBlock (2000, start, true);
    shortBlocks.runBlock (768, start, true);
    shortBlocks.runBlock (768, start + 768 * beatsPerSample, true);
    shortBlocks.runBlock (464, start + 1536 * beatsPerSample, true);

    auto& plain = longBlocks.source (ids[0]);
    EXPECT_EQ (plain.lastStepSizes (3), (std::vector<int> { 768, 768, 464 }));
    EXPECT_NEAR (plain.firstPositionAfterPrepare, start + 1536 * beatsPerSample, 1.0e-9);
    EXPECT_EQ (longBlocks.source (ids[1]).lastStepSizes (8), std::vector<int> (8, 58));

    for (const auto id : ids)
        EXPECT_EQ (longBlocks.matrix.getHistory (id, 2100), shortBlocks.matrix.getHistory (id, 2100)) << id;

    EXPECT_EQ (longBlocks.source (ids[2]).metaAmountsSeen, shortBlocks.source (ids[2]).metaAmountsSeen);
    EXPECT_EQ (longBlocks.matrix.getModulationOffset ("mix"), shortBlocks.matrix.getModulationOffset ("mix"));
    EXPECT_EQ (longBlocks.matrix.getModulationOffset ("drive"), shortBlocks.matrix.getModulationOffset ("drive"));

    // The published offset is the last chunk's average: 464 values of the 37-step ramp. The
    // publication that adopted the routing ran the first block's 100 samples, so the ramp is that
    // far on.
    double sum = 0.0;

    for (int i = 1536; i < 2000; ++i)
        sum += (float) ((100 + i) % 37) / 36.0f;

    EXPECT_NEAR (longBlocks.matrix.getModulationOffset ("mix"), (sum / 464.0 - 0.5) * 0.7, 1.0e-5);
}

TEST_F (MatrixEvaluation, TransportJumpsClearTheHistory)
{
    const auto id = addConstant (ModulatorType::wave, 0.7f);
    runBlock (512); // adopts; the new source runs that chunk at the adoption

    // 512 samples at 120 bpm and 48 kHz cover 0.0213 beats: 10.01 is within reach, 2 is a jump.
    matrix.evaluateSubBlock (512, sampleRate, bpm, 10.0, true);
    matrix.evaluateSubBlock (512, sampleRate, bpm, 10.01, true);
    auto history = matrix.getHistory (id, 1024);
    EXPECT_EQ (std::count (history.begin(), history.end(), 0.7f), 1024);

    matrix.evaluateSubBlock (512, sampleRate, bpm, 2.0, true);
    history = matrix.getHistory (id, 1024);
    EXPECT_EQ (std::count (history.begin(), history.begin() + 512, 0.0f), 512);
    EXPECT_EQ (std::count (history.begin() + 512, history.end(), 0.7f), 512);
}

TEST_F (MatrixEvaluation, StoppedTransportRunsOnFromWhereItStopped)
{
    const auto id = addConstant (ModulatorType::wave, 0.5f);
    runBlock (64);

    // 2400 samples are 0.1 beats: stopping continues at 8.1.
    matrix.evaluateSubBlock (2400, sampleRate, bpm, 8.0, true);
    EXPECT_NEAR (source (id).firstPositionAfterPrepare, 8.0, 1.0e-9);
    matrix.evaluateSubBlock (512, sampleRate, bpm, 123.0, false);
    EXPECT_NEAR (source (id).firstPositionAfterPrepare, 8.1, 1.0e-9);
    EXPECT_FALSE (matrix.isTransportPlaying());

    // Near the wrap: a stop at 4000.1 beats runs one chunk there, then wraps.
    matrix.evaluateSubBlock (4800, sampleRate, bpm, 3999.9, true);
    EXPECT_TRUE (matrix.isTransportPlaying());
    matrix.evaluateSubBlock (480, sampleRate, bpm, 0.0, false);
    EXPECT_NEAR (source (id).firstPositionAfterPrepare, 4000.1, 1.0e-9);
    matrix.evaluateSubBlock (480, sampleRate, bpm, 0.0, false);
    EXPECT_NEAR (source (id).firstPositionAfterPrepare, 0.1 + 0.02, 1.0e-9);

    // Every sample sees its own position.
    EXPECT_NEAR (source (id).lastPositionInBeats, 0.12 + 479.0 / 24000.0, 1.0e-9);

    matrix.reset();
    matrix.evaluateSubBlock (480, sampleRate, bpm, 50.0, false);
    EXPECT_NEAR (source (id).firstPositionAfterPrepare, 0.0, 1.0e-12);
}

TEST_F (MatrixEvaluation, SuspensionShowsUnmodulatedValuesButKeepsOffsets)
{
    const auto id = addConstant (ModulatorType::adhsr, 1.0f);
    ASSERT_TRUE (matrix.addTarget (id, "mix", 0.3f));
    setNormalised ("mix", 0.2f);
    runSettled();
    EXPECT_NEAR (modulatedNormalised ("mix"), 0.5f, 1.0e-6f);

    matrix.setSuspended (true);
    runBlock (512);
    EXPECT_FLOAT_EQ (modulatedNormalised ("mix"), 0.2f);
    EXPECT_NEAR (matrix.getModulationOffset ("mix"), 0.3f, 1.0e-6f);
    EXPECT_EQ (matrix.getHistory (id, 1).at (0), 1.0f); // sources keep running

    matrix.setSuspended (false);
    EXPECT_NEAR (modulatedNormalised ("mix"), 0.5f, 1.0e-6f);
}

TEST_F (MatrixEvaluation, ModulatedValueMapsThroughTheParameterRange)
{
    const auto id = addConstant (ModulatorType::envelope, 1.0f); // offset = depth
    ASSERT_TRUE (matrix.addTarget (id, "cutoffHz", 0.2f));
    ASSERT_TRUE (matrix.addTarget (id, "steps", 0.13f));
    setNormalised ("cutoffHz", 0.3f);
    setNormalised ("steps", 0.5f);
    runSettled();

    // The skewed range puts 1 kHz at the middle of the normalised range.
    EXPECT_NEAR (matrix.getModulatedValue ("cutoffHz"), 1000.0f, 0.05f);

    auto* cutoff = dynamic_cast<juce::RangedAudioParameter*> (host.store.getParameter ("cutoffHz"));
    EXPECT_NEAR (matrix.getModulatedValueByIndex (cutoff, matrix.getParameterIndex ("cutoffHz")), 1000.0f, 0.05f);
    EXPECT_NEAR (matrix.getModulatedValueByIndex (cutoff, -1), cutoff->convertFrom0to1 (0.3f), 1.0e-3f);
    EXPECT_EQ (matrix.getModulatedValueByIndex (nullptr, 2), 0.0f);

    // Integers snap: 0.63 of 0..10 is step 6.
    EXPECT_FLOAT_EQ (matrix.getModulatedValue ("steps"), 6.0f);

    // Clamped at the top of the range, not beyond.
    setNormalised ("cutoffHz", 0.95f);
    EXPECT_FLOAT_EQ (matrix.getModulatedValue ("cutoffHz"), 20000.0f);

    EXPECT_EQ (matrix.getModulatedValue ("volume"), 0.0f);
    EXPECT_EQ (matrix.getModulationOffset ("volume"), 0.0f);
}

TEST_F (MatrixEvaluation, PositionPairOffsetsTurnIntoTheGridDiagonal)
{
    const auto xSource = addConstant (ModulatorType::envelope, 1.0f);
    const auto ySource = addConstant (ModulatorType::adhsr, 1.0f);
    const float x = 0.3f, y = -0.1f;

    for (const auto* axis : { "group2Pos", "grid", "group5Pos" })
    {
        ASSERT_TRUE (matrix.addTarget (xSource, juce::String (axis) + "X", x));
        ASSERT_TRUE (matrix.addTarget (ySource, juce::String (axis) + "Y", y));
    }

    runSettled();
    const auto diagonal = std::sqrt (0.5f);

    EXPECT_NEAR (matrix.getModulationOffset ("group2PosX"), (x + y) * diagonal, 1.0e-6f);
    EXPECT_NEAR (matrix.getModulationOffset ("group2PosY"), (y - x) * diagonal, 1.0e-6f);
    EXPECT_NEAR (matrix.getModulationOffset ("gridX"), (x + y) * diagonal, 1.0e-6f);
    EXPECT_NEAR (matrix.getModulationOffset ("gridY"), (y - x) * diagonal, 1.0e-6f);

    // Only groups 1 to 4 form pairs; others read plainly.
    EXPECT_NEAR (matrix.getModulationOffset ("group5PosX"), x, 1.0e-6f);
    EXPECT_NEAR (matrix.getModulationOffset ("group5PosY"), y, 1.0e-6f);
}

TEST_F (MatrixEvaluation, HistoryReturnsTheNewestValuesOldestFirst)
{
    const auto id = addConstant (ModulatorType::wave, 0.0f);

    for (int i = 1; i <= 300; ++i)
        source (id).sequence.push_back ((float) i / 300.0f);

    runBlock (0);
    matrix.publishOffsets(); // adopt without evaluating
    runBlock (300);

    const auto history = matrix.getHistory (id, 1000);
    ASSERT_EQ (history.size(), 1000u);
    EXPECT_EQ (std::count (history.begin(), history.begin() + 700, 0.0f), 700);

    for (int i = 0; i < 300; ++i)
        EXPECT_FLOAT_EQ (history[(size_t) (700 + i)], (float) (i + 1) / 300.0f);

    EXPECT_EQ (matrix.getHistory (id, ModulationMatrix::historyLength + 5).size(), (size_t) ModulationMatrix::historyLength);
    EXPECT_TRUE (matrix.getHistory (id, 0).empty());
    EXPECT_TRUE (matrix.getHistory (42, 10).empty());
}

TEST_F (MatrixEvaluation, NonFiniteOutputContributesNothingThatChunk)
{
    const auto broken = addConstant (ModulatorType::wave, 0.9f);
    const auto driven = addConstant (ModulatorType::adhsr, 0.5f);
    const auto healthy = addConstant (ModulatorType::envelope, 1.0f);
    ASSERT_TRUE (matrix.addTarget (broken, "mix", 1.0f));
    ASSERT_TRUE (matrix.addTarget (healthy, "drive", 0.25f));
    ASSERT_TRUE (matrix.addMetaTarget (broken, driven, "decay", 1.0f));
    setNormalised ("mix", 0.5f);
    setNormalised ("drive", 0.5f);
    runSettled();
    ASSERT_NEAR (modulatedNormalised ("mix"), 0.9f, 1.0e-6f);

    for (const auto bad : { notANumber, infinity, -infinity })
    {
        source (broken).sequence = { 0.9f, bad, 0.9f };
        runBlock (512);

        EXPECT_FLOAT_EQ (modulatedNormalised ("mix"), 0.5f);
        EXPECT_EQ (source (driven).metaAmountsSeen[Modulation::MetaSlot::ADHSR::decay], 0.0f);
        EXPECT_NEAR (modulatedNormalised ("drive"), 0.75f, 1.0e-6f); // others unaffected

        const auto history = matrix.getHistory (broken, 512);
        EXPECT_TRUE (std::all_of (history.begin(), history.end(), [] (float v)
                                  { return std::isfinite (v); }));

        // The next clean chunk is back to normal.
        source (broken).sequence.clear();
        runBlock (512);
        EXPECT_NEAR (modulatedNormalised ("mix"), 0.9f, 1.0e-6f);
        runBlock (512);
        EXPECT_NEAR (source (driven).metaAmountsSeen[Modulation::MetaSlot::ADHSR::decay], 8.0f * 0.4f, 1.0e-5f);
    }

    // A depth that is not a number publishes nothing either.
    {
        const juce::ScopedLock sl (matrix.getLock());
        matrix.targets[healthy][0].depth = notANumber;
        matrix.rebuildRoutingSnapshot();
    }

    runSettled();
    EXPECT_FLOAT_EQ (modulatedNormalised ("drive"), 0.5f);
}

TEST_F (MatrixEvaluation, RemovedAndDisabledRowsDisappearAtTheNextPublications)
{
    const auto kept = addConstant (ModulatorType::envelope, 1.0f);
    const auto removed = addConstant (ModulatorType::envelope, 1.0f);
    ASSERT_TRUE (matrix.addTarget (kept, "mix", 0.1f));
    ASSERT_TRUE (matrix.addTarget (removed, "mix", 0.2f));
    setNormalised ("mix", 0.0f);
    runSettled();
    ASSERT_NEAR (modulatedNormalised ("mix"), 0.3f, 1.0e-6f);

    ASSERT_TRUE (matrix.removeModulator (removed));
    EXPECT_NEAR (modulatedNormalised ("mix"), 0.3f, 1.0e-6f); // editing never writes offsets

    runBlock (512);
    EXPECT_NEAR (modulatedNormalised ("mix"), 0.1f, 1.0e-6f);
    runBlock (512);
    EXPECT_NEAR (modulatedNormalised ("mix"), 0.1f, 1.0e-6f);

    source (kept).enabled = false;
    runBlock (512);
    EXPECT_FLOAT_EQ (modulatedNormalised ("mix"), 0.0f);
    runBlock (512);
    EXPECT_FLOAT_EQ (modulatedNormalised ("mix"), 0.0f);
}

TEST_F (MatrixEvaluation, AudioThreadAdoptsTheNewestOfSeveralHandOvers)
{
    const auto id = addConstant (ModulatorType::envelope, 1.0f);
    ASSERT_TRUE (matrix.addTarget (id, "mix", 0.1f));
    setNormalised ("mix", 0.0f);
    runSettled();

    for (const auto depth : { 0.2f, 0.3f, 0.4f })
    {
        const juce::ScopedLock sl (matrix.getLock());
        matrix.targets[id][0].depth = depth;
        matrix.rebuildRoutingSnapshot();
    }

    runBlock (512);
    EXPECT_NEAR (modulatedNormalised ("mix"), 0.4f, 1.0e-6f);

    // Nothing new is waiting: further blocks keep it.
    runBlock (512);
    EXPECT_NEAR (modulatedNormalised ("mix"), 0.4f, 1.0e-6f);
}

// A loaded state hands over sources that have not run yet. Publishing their empty average (0)
// would pull every bipolar target down by half its depth for a chunk.
TEST (MatrixStateLoad, ALoadDuringAudioShowsNoJumpAtTheFirstChunk)
{
    ParameterHostProcessor host;
    ModulationMatrix matrix { host.store };
    matrix.prepareToPlay (MatrixRig::sampleRate, 512);
    matrix.reset();

    // A note source resting in the middle of its range (0.5) and a slow wave, both bipolar.
    const auto noteId = matrix.addModulator (ModulatorType::note);
    const auto waveId = matrix.addModulator (ModulatorType::wave);
    {
        const juce::ScopedLock sl (matrix.getLock());
        auto& note = static_cast<Modulation::NoteModulator&> (*matrix.getModulator (noteId));
        note.noteHighRange = 120;
        note.pitchTarget = note.mapNoteToRange (note.currentNote);
        static_cast<Modulation::WaveModulator&> (*matrix.getModulator (waveId)).rateHz = 0.5f;
    }
    ASSERT_TRUE (matrix.addTarget (noteId, "mix", 0.8f));
    ASSERT_TRUE (matrix.addTarget (waveId, "drive", 0.8f));

    juce::ValueTree saved ("Parameters");
    matrix.saveToValueTree (saved);

    const auto offsets = [&]
    { return std::pair { matrix.getModulationOffset ("mix"), matrix.getModulationOffset ("drive") }; };
    double ppq = 0.0;
    const auto runChunk = [&]
    {
        matrix.evaluateSubBlock (256, MatrixRig::sampleRate, MatrixRig::bpm, ppq, true);
        matrix.publishOffsets();
        ppq += 256.0 * MatrixRig::bpm / 60.0 / MatrixRig::sampleRate;
    };

    for (int chunk = 0; chunk < 8; ++chunk)
        runChunk();

    auto before = offsets();
    EXPECT_NEAR (before.first, 0.0f, 1.0e-4f);

    // Loaded between two chunks, as the host's state thread may; the routing is adopted at the
    // next publication. Every chunk from then on stays where the modulation was.
    matrix.loadFromValueTree (saved);

    for (int chunk = 0; chunk < 4; ++chunk)
    {
        runChunk();
        const auto after = offsets();
        EXPECT_NEAR (after.first, 0.0f, 1.0e-4f) << "chunk " << chunk;
        EXPECT_NEAR (after.second, before.second, 0.02f) << "chunk " << chunk;
        before = after;
    }
}
