/*
 * Tests for how the modulation matrix is edited: adding and removing sources, targets and meta
 * targets, the limits and refusals on those edits, and the loop check that keeps meta and depth
 * links orderable. Each test works on the fixture's matrix and the host's parameter store. Edits
 * that write a target's depth fields directly take the matrix lock and then call
 * rebuildRoutingSnapshot, which is the editor's order. The loop tests apply the same links to a
 * fresh LoopRig and to closesLoop, an independent reachability check, and compare their verdicts.
 */
#include "MatrixTestFixture.h"

#include <random>

using namespace NuvexTests;
namespace ModulatorType = Modulation::ModulatorType;

using MatrixEditing = MatrixTest;

// Ids start at 0 and count up. The numbers used here imply maxSources is 16: the failed add on a
// full matrix uses no id, so the next source after a removal gets 16.
TEST_F (MatrixEditing, SourceLimitAndIdNumbering)
{
    std::vector<int> ids;

    // The modulo cycles through every modulator type, so the limit is reached with a mix of kinds.
    for (int i = 0; i < ModulationMatrix::maxSources; ++i)
        ids.push_back (matrix.addModulator (i % ModulatorType::numTypes));

    for (int i = 0; i < (int) ids.size(); ++i)
        EXPECT_EQ (ids[(size_t) i], i);

    EXPECT_EQ (matrix.addModulator (ModulatorType::wave), -1);
    EXPECT_EQ (matrix.getModulatorIds(), ids);

    ASSERT_TRUE (matrix.removeModulator (4));
    EXPECT_FALSE (matrix.removeModulator (4));
    EXPECT_EQ (matrix.addModulator (ModulatorType::noise), 16); // ids are never reused

    // An unknown type fails but uses up an id.
    ASSERT_TRUE (matrix.removeModulator (0));
    // Both unknown types fail yet use up ids 17 and 18, which is why the wave that follows gets
    // 19.
    EXPECT_EQ (matrix.addModulator (7), -1);
    EXPECT_EQ (matrix.addModulator (-1), -1);
    EXPECT_EQ (matrix.addModulator (ModulatorType::wave), 19);
    // One source removed and one added, twice, so the count is back at the limit.
    EXPECT_EQ ((int) matrix.getModulatorIds().size(), ModulationMatrix::maxSources);
}

TEST_F (MatrixEditing, RefusalTable)
{
    const auto wave = matrix.addModulator (ModulatorType::wave);
    const auto noise = matrix.addModulator (ModulatorType::noise);
    const auto note = matrix.addModulator (ModulatorType::note);
    const auto adhsr = matrix.addModulator (ModulatorType::adhsr);
    const auto unknownId = 99;

    // Alternating "mix" and "drive" fills wave to its target limit. The "33rd target" row then
    // checks that one more is refused.
    for (int i = 0; i < ModulationMatrix::maxTargetsPerSource; ++i)
        ASSERT_TRUE (matrix.addTarget (wave, i % 2 == 0 ? "mix" : "drive", 0.1f));

    // This wave -> noise link is the one the "back along a link" row would close into a loop by
    // adding noise -> wave.
    ASSERT_TRUE (matrix.addMetaTarget (wave, noise, "rate", 0.5f));

    // The rows run in order against one matrix, so every accepted row changes what later rows see.
    // For example, noise gathers three targets (mix 0.2, mix -0.7, drive 3.0), which makes index 3
    // out of range for removeTarget.
    struct Case
    {
        const char* what;
        std::function<bool()> attempt;
        bool expected;
    };

    const Case cases[] = {
        { "33rd target", [&]
          { return matrix.addTarget (wave, "mix", 0.2f); },
          false },
        { "other source still takes targets", [&]
          { return matrix.addTarget (noise, "mix", 0.2f); },
          true },
        { "target on unknown source", [&]
          { return matrix.addTarget (unknownId, "mix", 0.2f); },
          false },
        { "target on unknown parameter", [&]
          { return matrix.addTarget (noise, "volume", 0.2f); },
          false },
        { "same parameter twice", [&]
          { return matrix.addTarget (noise, "mix", -0.7f); },
          true },
        { "depth beyond 1 stored as is", [&]
          { return matrix.addTarget (noise, "drive", 3.0f); },
          true },
        { "meta target to itself", [&]
          { return matrix.addMetaTarget (noise, noise, "rate", 0.5f); },
          false },
        { "meta target on a note source", [&]
          { return matrix.addMetaTarget (wave, note, "rate", 0.5f); },
          false },
        { "meta target back along a link", [&]
          { return matrix.addMetaTarget (noise, wave, "rate", 0.5f); },
          false },
        { "meta setting the kind lacks", [&]
          { return matrix.addMetaTarget (wave, noise, "phase", 0.5f); },
          false },
        { "meta setting in the wrong case", [&]
          { return matrix.addMetaTarget (wave, adhsr, "Attack", 0.5f); },
          false },
        { "meta target from unknown source", [&]
          { return matrix.addMetaTarget (unknownId, noise, "rate", 0.5f); },
          false },
        { "meta target to unknown source", [&]
          { return matrix.addMetaTarget (wave, unknownId, "rate", 0.5f); },
          false },
        { "meta target alongside", [&]
          { return matrix.addMetaTarget (wave, adhsr, "sustain", 0.5f); },
          true },
        { "remove target out of range", [&]
          { return matrix.removeTarget (noise, 3); },
          false },
        { "remove target negative", [&]
          { return matrix.removeTarget (noise, -1); },
          false },
        { "remove target of unknown source", [&]
          { return matrix.removeTarget (unknownId, 0); },
          false },
        { "remove meta target of source without", [&]
          { return matrix.removeMetaTarget (note, 0); },
          false },
        { "remove meta target out of range", [&]
          { return matrix.removeMetaTarget (wave, 2); },
          false },
        { "remove unknown source", [&]
          { return matrix.removeModulator (unknownId); },
          false },
    };

    // The label is streamed into the failure message so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ (c.attempt(), c.expected) << c.what;

    EXPECT_EQ (matrix.getTargets (wave).size(), (size_t) ModulationMatrix::maxTargetsPerSource);
    EXPECT_EQ (matrix.getTargets (noise).size(), 3u);
    // The third noise target, added with depth 3.0, is stored without clamping.
    EXPECT_FLOAT_EQ (matrix.getTargets (noise)[2].depth, 3.0f);
    EXPECT_TRUE (matrix.getTargets (unknownId).empty());
}

// A note source may drive others even though it cannot itself be driven by a meta target.
TEST_F (MatrixEditing, MetaTargetsAreCappedAtEveryDistinctSettingOfEveryOtherSource)
{
    const auto driver = matrix.addModulator (ModulatorType::note);

    // Sources 1 to 15 alternate adhsr (odd i) and wave (even i), so id 1 is an adhsr and has a
    // "sustain" setting.
    for (int i = 1; i < ModulationMatrix::maxSources; ++i)
        matrix.addModulator (i % 2 == 0 ? ModulatorType::wave : ModulatorType::adhsr);

    // Every distinct setting of the 15 others: 4 each here, the most any kind has.
    int accepted = 0;

    for (const auto id : matrix.getModulatorIds())
    {
        if (id == driver)
            continue;

        for (const auto& name : matrix.getModulator (id)->getModulatableParameters())
            accepted += matrix.addMetaTarget (driver, id, name, 0.1f) ? 1 : 0;
    }

    // Every setting of the 15 others is offered, and the test expects exactly the cap to be
    // accepted.
    EXPECT_EQ (accepted, ModulationMatrix::maxMetaTargetsPerSource);
    // Refused because the cap is full, not because it is a duplicate. After one meta target is
    // removed, the same add succeeds.
    EXPECT_FALSE (matrix.addMetaTarget (driver, 1, "sustain", 0.2f));

    ASSERT_TRUE (matrix.removeMetaTarget (driver, 0));
    EXPECT_TRUE (matrix.addMetaTarget (driver, 1, "sustain", 0.2f));
}

TEST_F (MatrixEditing, TargetsKnowTheirParameterAndSlot)
{
    const auto id = matrix.addModulator (ModulatorType::wave);
    ASSERT_TRUE (matrix.addTarget (id, "cutoffHz", -0.25f));

    const auto target = matrix.getTargets (id).at (0);
    EXPECT_EQ (target.parameterId, "cutoffHz");
    EXPECT_FLOAT_EQ (target.depth, -0.25f);
    // The target keeps a pointer to the host's parameter object as well as its id string.
    EXPECT_EQ (target.parameter, host.store.getParameter ("cutoffHz"));
    EXPECT_EQ (target.parameterIndex, 2); // the host's order: mix, drive, cutoffHz
    // A new target has no depth modulator (-1) and a depth mod amount of 1.
    EXPECT_EQ (target.depthModulatorId, -1);
    EXPECT_FLOAT_EQ (target.depthModAmount, 1.0f);

    EXPECT_EQ (matrix.getParameterIndex ("mix"), 0);
    EXPECT_EQ (matrix.getParameterIndex ("group5PosY"), 9);
    EXPECT_EQ (matrix.getParameterIndex ("volume"), -1);
}

TEST_F (MatrixEditing, RemovalKeepsEverythingElseIntact)
{
    const auto first = matrix.addModulator (ModulatorType::wave);
    const auto middle = matrix.addModulator (ModulatorType::noise);
    const auto last = matrix.addModulator (ModulatorType::adhsr);

    ASSERT_TRUE (matrix.addTarget (first, "mix", 0.3f));
    ASSERT_TRUE (matrix.addTarget (middle, "drive", 0.4f));
    ASSERT_TRUE (matrix.addTarget (last, "cutoffHz", 0.5f));
    ASSERT_TRUE (matrix.addMetaTarget (first, last, "decay", 0.6f));
    ASSERT_TRUE (matrix.addMetaTarget (middle, last, "attack", 0.7f));
    ASSERT_TRUE (matrix.addMetaTarget (first, middle, "rate", 0.2f));
    matrix.setModulatorName (first, "Slow wobble");
    matrix.setModulatorName (middle, "Dust");

    {
        // The editor's way: write a depth in place under the lock, then rebuild.
        const juce::ScopedLock sl (matrix.getLock());
        // Writes straight into the targets map. The rebuild that follows is what lets the change
        // reach a routing snapshot.
        matrix.targets[last][0].depthModulatorId = middle;
        matrix.rebuildRoutingSnapshot();
    }

    // A weak_ptr watches the source's lifetime without keeping it alive.
    std::weak_ptr<Modulation::ModulationSource> removedSource = matrix.getModulator (middle);
    ASSERT_TRUE (matrix.removeModulator (middle));

    EXPECT_EQ (matrix.getModulatorIds(), (std::vector<int> { first, last }));
    EXPECT_EQ (matrix.getModulator (middle), nullptr);
    // The snapshot rebuilt above still holds a shared reference, so removing the source does not
    // destroy it yet.
    EXPECT_FALSE (removedSource.expired()); // a routing snapshot still names it
    EXPECT_EQ (matrix.getModulatorName (first), "Slow wobble");
    EXPECT_EQ (matrix.getModulatorName (middle), "");
    EXPECT_TRUE (matrix.getHistory (middle, 10).empty());
    EXPECT_EQ (matrix.getHistory (first, 10).size(), 10u);

    EXPECT_EQ (matrix.getTargets (first).at (0).parameterId, "mix");
    EXPECT_EQ (matrix.getTargets (last).at (0).parameterId, "cutoffHz");
    // References to the removed id in other sources' targets and meta targets are left in place.
    // They no longer match any source.
    EXPECT_EQ (matrix.getTargets (last).at (0).depthModulatorId, middle); // stays, resolves to nothing
    EXPECT_TRUE (matrix.getTargets (middle).empty());

    const juce::ScopedLock sl (matrix.getLock());
    EXPECT_EQ (matrix.metaTargets.count (middle), 0u);
    ASSERT_EQ (matrix.metaTargets[first].size(), 2u);
    EXPECT_EQ (matrix.metaTargets[first][0].targetModulatorId, last);
    EXPECT_EQ (matrix.metaTargets[first][1].targetModulatorId, middle); // stays, resolves to nothing

    // The editing side drops the last snapshot that named it, so it dies here, not on the
    // audio thread.
    matrix.rebuildRoutingSnapshot();
    // The rebuild replaces the snapshot that held the last reference, so the source dies on this
    // thread.
    EXPECT_TRUE (removedSource.expired());

    // Removing the last meta target of a source drops its entry.
    ASSERT_TRUE (matrix.removeMetaTarget (first, 1));
    ASSERT_TRUE (matrix.removeMetaTarget (first, 0));
    EXPECT_EQ (matrix.metaTargets.count (first), 0u);

    // Removing every target leaves an empty list, not a missing one.
    ASSERT_TRUE (matrix.removeTarget (first, 0));
    // The map entry for first survives with an empty list, unlike metaTargets, whose entry is
    // erased.
    EXPECT_EQ (matrix.targets.count (first), 1u);
}

TEST_F (MatrixEditing, ModulatedFlagFollowsEnabledSources)
{
    const auto id = matrix.addModulator (ModulatorType::wave);
    EXPECT_FALSE (matrix.isParameterModulated ("mix"));

    ASSERT_TRUE (matrix.addTarget (id, "mix", 0.5f));
    EXPECT_TRUE (matrix.isParameterModulated ("mix"));
    EXPECT_FALSE (matrix.isParameterModulated ("drive"));

    // The fixture's source accessor flips the enabled flag directly. isParameterModulated then
    // reports false without any routing edit.
    source (id).enabled = false;
    EXPECT_FALSE (matrix.isParameterModulated ("mix"));
}

//==============================================================================
// Loops: a meta target is refused exactly when it would close a loop of "runs before" links
// (source -> the source it drives, depth modulator -> the owner of the target it scales).

namespace
{
// Both kinds are a directed "runs before" edge from -> to, so loop checking treats them alike.
struct Link
{
    enum Kind
    {
        meta,
        depth
    };

    Kind kind;
    int from; // the driver, or the depth modulator
    int to; // the driven source, or the target's owner
};

/** Independent check: does adding from -> to close a loop, by reachability over all links. */
bool closesLoop (const std::vector<Link>& links, int from, int to, int numSources)
{
    // An n x n reachability matrix, seeded with every existing link plus the candidate. Both
    // endpoints must lie in [0, numSources).
    std::vector<std::vector<bool>> reach ((size_t) numSources, std::vector<bool> ((size_t) numSources, false));

    for (const auto& link : links)
        reach[(size_t) link.from][(size_t) link.to] = true;

    reach[(size_t) from][(size_t) to] = true;

    // Transitive closure with k as the intermediate: i reaches j whenever i reaches k and k
    // reaches j. For example, with 0->1 and the candidate 1->0, k = 0 marks 1->1.
    for (int k = 0; k < numSources; ++k)
        for (int i = 0; i < numSources; ++i)
            for (int j = 0; j < numSources; ++j)
                if (reach[(size_t) i][(size_t) k] && reach[(size_t) k][(size_t) j])
                    reach[(size_t) i][(size_t) j] = true;

    // Any source that reaches itself lies on a cycle. A self link such as 0 -> 0 is caught here
    // directly.
    for (int i = 0; i < numSources; ++i)
        if (reach[(size_t) i][(size_t) i])
            return true;

    return false;
}
} // namespace

// Creates numSources wave sources and expects ids 0..n-1, so link endpoints serve as both matrix
// ids and closesLoop indices.
struct LoopRig : MatrixRig
{
    explicit LoopRig (int numSources)
    {
        for (int i = 0; i < numSources; ++i)
            EXPECT_EQ (matrix.addModulator (ModulatorType::wave), i);
    }

    void apply (const Link& link)
    {
        if (link.kind == Link::meta)
        {
            // Wave sources have a "rate" setting, so a meta link only fails here if the loop check
            // refuses it.
            EXPECT_TRUE (matrix.addMetaTarget (link.from, link.to, "rate", 0.1f));
            return;
        }

        // Depth modulators are set the editor's way: in place, under the lock.
        EXPECT_TRUE (matrix.addTarget (link.to, "mix", 0.1f));
        const juce::ScopedLock sl (matrix.getLock());
        // back() is the "mix" target just added. A second "mix" target on the same source is
        // allowed, so repeated depth links each get their own target.
        matrix.targets[link.to].back().depthModulatorId = link.from;
        matrix.rebuildRoutingSnapshot();
    }
};

TEST (MatrixLoops, RefusalTable)
{
    struct Case
    {
        const char* what;
        std::vector<Link> existing;
        int from;
        int to;
        bool refused;
    };

    // "loop through a depth link" closes 1 -> 2 -> 3 -> 1. In "depth link the other way", a meta 3
    // -> 2 only runs parallel to the depth edge 3 -> 2, so no loop forms.
    const Case cases[] = {
        { "self", {}, 0, 0, true },
        { "direct reverse of a meta link", { { Link::meta, 0, 1 } }, 1, 0, true },
        { "long chain closed", { { Link::meta, 0, 1 }, { Link::meta, 1, 2 }, { Link::meta, 2, 3 } }, 3, 0, true },
        { "chain extended", { { Link::meta, 0, 1 }, { Link::meta, 1, 2 } }, 2, 3, false },
        { "parallel link", { { Link::meta, 0, 1 } }, 0, 1, false },
        { "shortcut along the chain", { { Link::meta, 0, 1 }, { Link::meta, 1, 2 } }, 0, 2, false },
        { "diamond", { { Link::meta, 0, 1 }, { Link::meta, 0, 2 }, { Link::meta, 1, 3 } }, 2, 3, false },
        // Source 0 scales the depth of a target of source 1, so 0 runs before 1.
        { "driving the depth modulator from the owner", { { Link::depth, 0, 1 } }, 1, 0, true },
        { "depth modulator driving the owner", { { Link::depth, 0, 1 } }, 0, 1, false },
        { "loop through a depth link", { { Link::meta, 1, 2 }, { Link::depth, 2, 3 } }, 3, 1, true },
        { "same sources, no loop", { { Link::meta, 1, 2 }, { Link::depth, 2, 3 } }, 1, 3, false },
        { "depth link the other way", { { Link::depth, 3, 2 } }, 3, 2, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh rig per row keeps the rows independent.
        LoopRig fresh (4);

        for (const auto& link : c.existing)
            fresh.apply (link);

        // Checks the expectation against closesLoop first, so a wrong row is reported as the
        // table's error rather than the matrix's.
        EXPECT_EQ (closesLoop (c.existing, c.from, c.to, 4), c.refused) << "the table itself is wrong";

        const juce::ScopedLock sl (fresh.matrix.getLock());
        // wouldCreateCycle is called with the lock held, as the other direct reads of matrix
        // internals in this document are.
        EXPECT_EQ (fresh.matrix.wouldCreateCycle (c.from, c.to), c.refused);
        EXPECT_EQ (fresh.matrix.addMetaTarget (c.from, c.to, "rate", 0.1f), ! c.refused);
    }
}

TEST (MatrixLoops, RandomRoutingsAcceptExactlyTheLoopFreeLinks)
{
    constexpr int numSources = 6;
    // A fixed seed makes every trial reproducible.
    std::mt19937 random (1234);

    for (int trial = 0; trial < 20; ++trial)
    {
        LoopRig fresh (numSources);
        std::vector<Link> links;

        for (int attempt = 0; attempt < 14; ++attempt)
        {
            const auto from = (int) (random() % numSources);
            const auto to = (int) (random() % numSources);

            // About one attempt in four is a depth link, which apply writes in place without going
            // through addMetaTarget's refusal.
            if (random() % 4 == 0)
            {
                // A depth link only enters when it keeps the graph loop-free, as any loaded or
                // edited set-up might.
                if (from != to && ! closesLoop (links, from, to, numSources))
                {
                    fresh.apply ({ Link::depth, from, to });
                    links.push_back ({ Link::depth, from, to });
                }

                continue;
            }

            // Meta attempts include self links (from == to), which closesLoop marks as refused.
            const auto expectedRefused = closesLoop (links, from, to, numSources);
            const auto accepted = fresh.matrix.addMetaTarget (from, to, "rate", 0.1f);
            ASSERT_EQ (accepted, ! expectedRefused) << "trial " << trial << ": " << from << " -> " << to;

            if (accepted)
                links.push_back ({ Link::meta, from, to });
        }

        // Whatever was accepted can be ordered: every source after those that drive it.
        const juce::ScopedLock sl (fresh.matrix.getLock());
        const auto order = fresh.matrix.computeProcessingOrder();
        ASSERT_EQ ((int) order.size(), numSources);
        // place is the inverse of order: the position of each source id.
        std::vector<int> place ((size_t) numSources);

        for (int i = 0; i < numSources; ++i)
            place[(size_t) order[(size_t) i]] = i;

        // Every accepted link, meta or depth, must put its from source strictly before its to
        // source.
        for (const auto& link : links)
            EXPECT_LT (place[(size_t) link.from], place[(size_t) link.to]);
    }
}
