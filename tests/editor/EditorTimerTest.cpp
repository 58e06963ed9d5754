/*
 * Tests the editor's periodic tick and the pure helpers it exposes for width compensation, auto
 * gain, activity, group levels and peaks. Each tick test builds an EditorRig and hides the editor
 * so that only its own timerCallback calls run. It then feeds audio through the processor or sets
 * parameters, ticks, and reads what the grid view or the colour manager received. Expected values
 * are worked out from the same formulas as the pure helper tests, so a change to a coefficient
 * shows up in both places. Hue tests count colour notifications, which shows that the tick, not
 * the parameter listener, is what tells the pages.
 */
#include "editor/EditorTimer.h"
#include "editor/support/EditorRig.h"
#include "panels/support/GroupPageRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using NuvexTest::EditorRig;

/** Counts the colour notifications the editor's timer delivers. */
struct ColourNotificationCounter : ColorManager::Listener
{
    // Registers on construction and removes itself in the destructor; each test declares it after
    // the rig, so it is removed before the manager it points at goes away.
    explicit ColourNotificationCounter (ColorManager& manager)
        : colours (manager)
    {
        colours.listeners.add (this);
    }
    ~ColourNotificationCounter() override { colours.listeners.remove (this); }
    // Each call adds one; tests reset count to 0 by hand to drop notifications from earlier ticks.
    void colorsChanged() override { ++count; }

    ColorManager& colours;
    int count = 0;
};

/** Runs blocks of a sine of the given peak through the processor (scope feed included). */
void playSine (NuvexAudioProcessor& processor, float peak, int blocks)
{
    // Only channels 0 and 1 get the sine; the other four stay silent after each clear.
    juce::AudioBuffer<float> buffer (6, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, peak * std::sin ((float) (block * 512 + i) * 0.0626f));
        // processBlock also fills the scope ring that readScopeSamples reads back later.
        processor.processBlock (buffer, midi);
    }
}
} // namespace

TEST (EditorTimer, WidthCompensationUndoesTheStereoWidth)
{
    struct Case
    {
        float width, scale;
    };
    // Widths below 1 scale up but no further than 4, so 0.1, 0.25 and 0 all give 4. Width 1 gives
    // 1. Above 1 the scale is 1 / width (1.5 gives 0.6667), with a floor of 0.5 that 2 and 3 both
    // reach. Width 0 must give 4, not an unbounded scale.
    const Case cases[] = { { 0.1f, 4.0f }, { 0.25f, 4.0f }, { 1.0f, 1.0f }, { 1.5f, 0.6667f }, { 2.0f, 0.5f }, { 3.0f, 0.5f }, { 0.0f, 4.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (EditorTimer::widthCompensation (c.width), c.scale, 1.0e-4f) << "width " << c.width;
}

TEST (EditorTimer, AutoGainRisesSlowlyFallsFastAndRestsAtUnityInSilence)
{
    // Rising towards 0.5 / 0.05 = 10 keeps 85 % of the old gain each tick.
    EXPECT_NEAR (EditorTimer::nextAutoGain (1.0f, 0.05f), 10.0f * 0.15f + 1.0f * 0.85f, 1.0e-5f);
    // A sudden full-scale peak pulls towards 0.5, keeping 30 %.
    EXPECT_NEAR (EditorTimer::nextAutoGain (10.0f, 1.0f), 0.5f * 0.7f + 10.0f * 0.3f, 1.0e-5f);
    // Very quiet and very loud targets stay within 0.1..10.
    EXPECT_NEAR (EditorTimer::nextAutoGain (10.0f, 0.002f), 10.0f, 1.0e-5f);
    // The target 0.5 / 100 = 0.005 is clamped up to 0.1, which equals the current gain, so the
    // gain stays at 0.1.
    EXPECT_NEAR (EditorTimer::nextAutoGain (0.1f, 100.0f), 0.1f, 1.0e-5f);

    // Silence drifts to 1, not to 10.
    float gain = 10.0f;
    // Sixty silent ticks must end within 0.001 of 1. A zero peak is not read as a very quiet
    // signal, which would push the target to the 10 clamp.
    for (int tick = 0; tick < 60; ++tick)
        gain = EditorTimer::nextAutoGain (gain, 0.0f);
    EXPECT_NEAR (gain, 1.0f, 1.0e-3f);
}

TEST (EditorTimer, ATickScalesTheScopeForTheViewAndTheEditorKeepsTheGain)
{
    EditorRig rig;
    auto& processor = rig.processor();
    auto& editor = rig.editor();
    auto& view = rig.gridView();
    // editorVisible is stored by hand below because the hidden editor does not report itself as
    // shown.
    editor.setVisible (false); // only the ticks this test runs
    processor.editorVisible.store (true);

    // Width 0.1 makes the compensation scale by 4, as in the table of the first test.
    NuvexTest::setParameter (processor, "msWidth", 0.1f);
    playSine (processor, 0.05f, 8);
    std::vector<float> left (NuvexAudioProcessorEditor::scopeSampleCount), right (left.size());
    // The read must succeed and fill scopeSampleCount samples per channel before a peak means
    // anything.
    ASSERT_TRUE (processor.readScopeSamples (left.data(), right.data(), (int) left.size()));
    // The peak is taken before compensation, so the tick's input peak is 4 × rawPeak.
    const float rawPeak = EditorTimer::peakOf (left.data(), right.data(), (int) left.size());
    ASSERT_GT (rawPeak, 0.001f);

    editor.timerCallback();

    // Width 0.1 scales by 4; the gain then moves from 1 towards 0.5 / peak, keeping 85 %.
    const float widened = 4.0f * rawPeak;
    // Example: were rawPeak 0.05, widened would be 0.2 and the target 0.5 / 0.2 = 2.5, inside the
    // 0.1..10 clamp.
    const float target = juce::jlimit (0.1f, 10.0f, 0.5f / widened);
    // The gain starts at 1. A target above it rises, keeping 85 % (2.5 gives 2.5 × 0.15 + 0.85 =
    // 1.225). A target below it falls, keeping 30 %.
    const float expectedGain = target > 1.0f ? target * 0.15f + 0.85f : target * 0.7f + 0.3f;
    EXPECT_NEAR (editor.getScopeAutoGain(), expectedGain, 1.0e-4f);
    // Both the vectorscope and the oscilloscope receive the full ring, not a slice of it.
    EXPECT_EQ (view.vectorscopeCount, NuvexAudioProcessorEditor::scopeSampleCount);
    EXPECT_EQ (view.oscilloscopeCount, NuvexAudioProcessorEditor::scopeSampleCount);
    // The view's samples are the ring scaled first by width compensation and then by the gain, so
    // their peak is widened × gain.
    EXPECT_NEAR (EditorTimer::peakOf (view.vectorscopeLeft, view.vectorscopeRight, view.vectorscopeCount), widened * expectedGain, 1.0e-3f);
    EXPECT_NEAR (EditorTimer::peakOf (view.oscilloscopeLeft, view.oscilloscopeRight, view.oscilloscopeCount), widened * expectedGain, 1.0e-3f);

    // No new samples between ticks: the same ring is read again, the gain keeps moving.
    editor.timerCallback();
    // The same samples give the same target. The gain has not reached that target yet, so the
    // second tick moves it again.
    EXPECT_NE (editor.getScopeAutoGain(), expectedGain);
}

TEST (EditorTimer, ActivityFollowsThePeakUntilTheTransportHasChanged)
{
    struct Case
    {
        const char* name;
        bool transportChanged, playing;
        float peak;
        bool active;
    };
    // Before any transport change the peak decides, with a threshold somewhere between 0.00005 and
    // 0.01. After a change only the play state counts and the peak is ignored.
    const Case cases[] = {
        { "no transport change, audible", false, false, 0.01f, true },
        { "no transport change, silent", false, true, 0.00005f, false },
        { "after a change, stopped though audible", true, false, 0.5f, false },
        { "after a change, playing though silent", true, true, 0.0f, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (EditorTimer::isScopeActive (c.transportChanged, c.playing, c.peak), c.active) << c.name;

    // Falling keeps 97 % of the value; rising covers 85 % of the distance to 1.
    EXPECT_NEAR (EditorTimer::nextActivity (1.0f, false), 0.97f, 1.0e-6f) << "falls by 3 % of the distance";
    EXPECT_NEAR (EditorTimer::nextActivity (0.0f, true), 0.85f, 1.0e-6f) << "rises by 85 %";

    // Through the editor: audible audio with a stopped transport fades the trace once the host
    // transport has changed state.
    EditorRig rig;
    auto& processor = rig.processor();
    auto& editor = rig.editor();
    editor.setVisible (false);
    processor.editorVisible.store (true);
    playSine (processor, 0.3f, 4);
    const float before = editor.getSignalActivity();
    editor.timerCallback();
    // Example: from 0 the activity rises to 0.85.
    const float risen = before + (1.0f - before) * 0.85f;
    EXPECT_NEAR (editor.getSignalActivity(), risen, 1.0e-5f);

    // Audio is still in the ring, but a changed transport that is stopped marks the scope
    // inactive, so activity falls by 3 %.
    processor.transportChanged.store (true);
    processor.isPlaying.store (false);
    editor.timerCallback();
    EXPECT_NEAR (editor.getSignalActivity(), risen * 0.97f, 1.0e-5f);
    // The view's scopeFade must carry the same value as the editor's activity.
    EXPECT_NEAR (rig.gridView().scopeFade, risen * 0.97f, 1.0e-5f);
}

TEST (EditorTimer, TwoHueChangesBetweenTicksGiveOneNotification)
{
    EditorRig rig;
    auto& processor = rig.processor();
    auto& editor = rig.editor();
    editor.setVisible (false);
    ColourNotificationCounter counter (processor.colorManager);
    // This tick flushes any colour change left over from construction before the count is reset.
    editor.timerCallback();
    counter.count = 0;

    // Hue IDs are numbered from 1, so group3Hue shows up as getGroupHue (2).
    NuvexTest::setParameter (processor, "globalHue", 40.0f);
    NuvexTest::setParameter (processor, "group3Hue", 120.0f);
    EXPECT_EQ (counter.count, 0) << "nothing is told from the parameter listener";
    editor.timerCallback();
    // Two hue changes between ticks coalesce into one notification, and the following tick with no
    // change adds none.
    EXPECT_EQ (counter.count, 1);
    editor.timerCallback();
    EXPECT_EQ (counter.count, 1);
    EXPECT_NEAR (processor.colorManager.getGlobalHue(), 40.0f, 0.01f);
    EXPECT_NEAR (processor.colorManager.getGroupHue (2), 120.0f, 0.01f);
}

TEST (EditorTimer, HueIDsOutsideTheFourGroupsChangeNothing)
{
    EditorRig rig;
    auto& colours = rig.processor().colorManager;
    rig.editor().timerCallback();
    // takeChangeFlag reads and clears, so the loop below starts with the flag down.
    colours.takeChangeFlag();
    const auto before = colours.getGroupHue (0);

    // These IDs cover a group past four, a non-digit, group 0, two digits and a missing number;
    // none may touch any group's hue.
    for (const char* id : { "group5Hue", "groupXHue", "group0Hue", "group12Hue", "groupHue" })
        rig.editor().parameterChanged (id, 200.0f);
    EXPECT_FALSE (colours.takeChangeFlag());
    EXPECT_FLOAT_EQ (colours.getGroupHue (0), before);

    // group1Hue maps to index 0, so the same call form does reach a group when the ID is valid.
    rig.editor().parameterChanged ("group1Hue", 200.0f);
    EXPECT_TRUE (colours.takeChangeFlag());
    EXPECT_NEAR (colours.getGroupHue (0), 200.0f, 0.01f);
}

TEST (EditorTimer, AReleasedKnobIsLeftAloneForOneTick)
{
    EditorRig rig;
    auto& editor = rig.editor();
    auto& view = rig.gridView();
    editor.setVisible (false);
    auto& knob = view.knobs[1];
    view.knobValueProvider = [] (int)
    { return 0.25f; };

    knob.value = 0.9f;
    // knobJustReleased holds the index of the released knob; -1 means none.
    view.knobJustReleased = 1;
    // The tick skips the marked knob, so it keeps its dragged value for this tick, and it clears
    // the mark.
    editor.timerCallback();
    EXPECT_FLOAT_EQ (knob.value, 0.9f);
    EXPECT_EQ (view.knobJustReleased, -1);
    EXPECT_FLOAT_EQ (view.knobs[0].value, 0.25f) << "the others follow the provider";

    // Once the mark is gone, the knob follows the provider like the others.
    editor.timerCallback();
    EXPECT_FLOAT_EQ (knob.value, 0.25f);
}

TEST (EditorTimer, GroupLevelsAreAskedForOnlyWhileTheViewShowsThem)
{
    // A level of 0.25 gives a target of 0.5, and from 0 the level covers 71.65 % of the way
    // towards it in one step.
    EXPECT_NEAR (EditorTimer::nextGroupLevel (0.0f, 0.25f), 0.5f * 0.7165f, 1.0e-6f);
    // Falling from 1 towards 0 drops by 0.154 in one step.
    EXPECT_NEAR (EditorTimer::nextGroupLevel (1.0f, 0.0f), 1.0f - 0.154f, 1.0e-6f);
    EXPECT_NEAR (EditorTimer::nextGroupLevel (0.0f, 2.0f), 0.7165f, 1.0e-6f) << "target clamped to 1";

    EditorRig rig;
    auto& processor = rig.processor();
    auto& editor = rig.editor();
    auto& view = rig.gridView();
    editor.setVisible (false);

    // The view's wish is passed on to processor.levelsWanted on the tick; groupLevels[2] feeds
    // reactiveLevels[2].
    view.reactiveLevelsWanted = true;
    processor.groupLevels[2].store (0.25f);
    editor.timerCallback();
    EXPECT_TRUE (processor.levelsWanted.load());
    EXPECT_NEAR (view.reactiveLevels[2], 0.5f * 0.7165f, 1.0e-5f);

    view.reactiveLevelsWanted = false;
    editor.timerCallback();
    // Once the view stops showing levels, the tick withdraws the request from the processor.
    EXPECT_FALSE (processor.levelsWanted.load());
}

namespace
{
/** Plays blocks until the matrix has published an offset for the parameter of at least the
    given size (false when it never does). Audible, since silence puts modulation to sleep. */
bool runUntilModulated (NuvexAudioProcessor& processor, const juce::String& parameterID, float minimumOffset)
{
    // The offset is checked before each block, so the loop returns at once if it is already large
    // enough. Giving up after 400 blocks keeps a broken matrix from hanging the test.
    for (int block = 0; block < 400; ++block)
    {
        if (std::abs (processor.modulationMatrix.getModulationOffset (parameterID)) >= minimumOffset)
            return true;
        playSine (processor, 0.3f, 1);
    }
    return false;
}
} // namespace

TEST (EditorTimer, AHueWhoseModulationEndsGoesBackToItsParameterOnTheNextTick)
{
    struct Case
    {
        const char* name;
        const char* hueID;
        int group; // -1 for the global hue
        bool removeRoute; // else the source is switched off
    };
    const Case cases[] = {
        { "global hue, route removed", "globalHue", -1, true },
        { "group 2 hue, source switched off", "group2Hue", 1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorRig rig;
        auto& processor = rig.processor();
        auto& editor = rig.editor();
        auto& colours = processor.colorManager;
        auto& matrix = processor.modulationMatrix;
        editor.setVisible (false); // only the ticks this test runs
        const auto shownHue = [&]
        { return c.group < 0 ? colours.getGlobalHue() : colours.getGroupHue (c.group); };
        const auto shownColour = [&]
        { return c.group < 0 ? colours.getGlobalColor() : colours.getGroupColor (c.group); };

        NuvexTest::setParameter (processor, c.hueID, 100.0f);
        // A wave modulator routed at depth 0.5 moves the hue away from its parameter value of 100.
        const auto lfo = matrix.addModulator (Modulation::ModulatorType::wave);
        ASSERT_TRUE (matrix.addTarget (lfo, c.hueID, 0.5f));
        ASSERT_TRUE (runUntilModulated (processor, c.hueID, 0.06f));
        editor.timerCallback();
        // The modulated hue has to be visibly away from 100 first; otherwise the return to 100
        // below would prove nothing.
        ASSERT_GT (std::abs (shownHue() - 100.0f), 20.0f) << "the modulated hue is shown";

        // The route is the modulator's only one, so removing index 0 ends all of its modulation.
        if (c.removeRoute)
            ASSERT_TRUE (matrix.removeTarget (lfo, 0));
        else
            matrix.getModulator (lfo)->enabled = false;
        // The counter is made after the modulated tick, so it counts only the tick on which
        // modulation ends.
        ColourNotificationCounter counter (colours);
        editor.timerCallback();
        EXPECT_NEAR (shownHue(), 100.0f, 0.01f);
        // The colour is recomputed from the restored hue, not only the hue value.
        EXPECT_EQ (shownColour(), ColorManager::colorForHue (100.0f));
        EXPECT_EQ (counter.count, 1) << "the pages hear of the colour";

        // From then on the hue is the parameter's again, moved only by the parameter.
        NuvexTest::setParameter (processor, c.hueID, 150.0f);
        // Two ticks, then the hue must be exactly the new parameter value, with no modulated
        // remainder.
        editor.timerCallback();
        editor.timerCallback();
        EXPECT_NEAR (shownHue(), 150.0f, 0.01f);
    }
}

TEST (EditorTimer, ATickShowsDrivePointsSoloShownGroupAndTheModulatedCursor)
{
    EditorRig rig;
    auto& processor = rig.processor();
    auto& editor = rig.editor();
    auto& view = rig.gridView();
    editor.setVisible (false); // only the ticks this test runs

    // Drive points: with a = (1 - 2 fold) / 2 and b = (1 - 2 clip) / 2 the point is (a - b, a + b),
    // that is (clip - fold, 1 - fold - clip). Drawn only while the control point is shown.
    const juce::Point<float> amounts[] { { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 0.25f, 0.75f }, { 0.9f, 0.3f } }; // fold, clip
    // Parameter names count groups from 1; amounts[g] feeds group g + 1.
    for (int g = 0; g < 4; ++g)
    {
        NuvexTest::setParameter (processor, "group" + juce::String (g + 1) + "FoldAmount", amounts[g].x);
        NuvexTest::setParameter (processor, "group" + juce::String (g + 1) + "ClipAmount", amounts[g].y);
    }
    const juce::Point<float> untouched { 9.0f, 9.0f };
    // 9, 9 lies outside any computed point, so any write by the tick shows.
    view.drivePoints.fill (untouched);
    view.showControlPoint = false;
    // With the control point hidden, the tick must leave drivePoints untouched.
    editor.timerCallback();
    EXPECT_EQ (view.drivePoints[2], untouched);
    view.showControlPoint = true;
    editor.timerCallback();
    for (int g = 0; g < 4; ++g)
    {
        SCOPED_TRACE (g);
        const float fold = amounts[g].x, clip = amounts[g].y;
        // Example: fold 0.25 and clip 0.75 give a = 0.25 and b = -0.25, so the point is (0.5, 0).
        EXPECT_NEAR (view.drivePoints[(size_t) g].x, clip - fold, 1.0e-5f);
        EXPECT_NEAR (view.drivePoints[(size_t) g].y, 1.0f - fold - clip, 1.0e-5f);
    }

    // Solo index, whoever set it.
    for (const int solo : { 2, -1, 0, 3 })
    {
        // -1 stands for no solo and passes through unchanged.
        NuvexTest::setParameter (processor, "groupSoloIndex", (float) solo);
        editor.timerCallback();
        EXPECT_EQ (view.soloGroup, solo);
    }

    // Shown group: the GRID page's tab while GRID is the shown tab, else the Morph page.
    struct ShownCase
    {
        int tab, gridPageTab, shown;
    };
    // Each case is tab, GRID page tab and expected group. Off the GRID tab, the shown group is 4
    // whatever page the GRID page holds.
    const ShownCase shownCases[] { { TabManager::gridTab, 2, 2 }, { TabManager::gridTab, 4, 4 }, { TabManager::modTab, 1, 4 }, { TabManager::presetsTab, 0, 4 }, { TabManager::gridTab, 0, 0 } };
    for (const auto& c : shownCases)
    {
        // The GRID page's tab is selected while GRID is current, and only then is the case's tab
        // shown.
        rig.editor().getTabManager().setCurrentTab (TabManager::gridTab);
        rig.shelf().gridContent.selectTab (c.gridPageTab);
        rig.editor().getTabManager().setCurrentTab (c.tab);
        editor.timerCallback();
        EXPECT_EQ (view.shownGroup, c.shown) << "tab " << c.tab << ", GRID page tab " << c.gridPageTab;
    }

    // The XY point: the cursor's parameters, and beside them the same point moved by its modulation.
    NuvexTest::setParameter (processor, "gridX", 0.3f);
    NuvexTest::setParameter (processor, "gridY", 0.6f);
    auto& matrix = processor.modulationMatrix;
    // Only gridX is routed, so gridY's offset stays 0 and the modulated y equals the parameter.
    ASSERT_TRUE (matrix.addTarget (matrix.addModulator (Modulation::ModulatorType::wave), "gridX", 0.5f));
    ASSERT_TRUE (runUntilModulated (processor, "gridX", 0.02f));
    editor.timerCallback();
    EXPECT_NEAR (view.blendPoint.x, 0.3f, 1.0e-4f);
    EXPECT_NEAR (view.blendPoint.y, 0.6f, 1.0e-4f);
    EXPECT_NEAR (view.modulatedBlendPoint.x, 0.3f + matrix.getModulationOffset ("gridX"), 1.0e-4f);
    EXPECT_NEAR (view.modulatedBlendPoint.y, 0.6f + matrix.getModulationOffset ("gridY"), 1.0e-4f);
    // The modulated point has to differ from the plain one, so the view really draws two points.
    EXPECT_GT (view.modulatedBlendPoint.getDistanceFrom (view.blendPoint), 0.01f);
}
