/*
 * Tests drive the parameter panel's sliders and combo boxes for the envelope follower, ADHSR and
 * note modulators, then check the values stored on each modulator. Each test is table-driven. A
 * case shows its source only when another one is selected, may run a snapshot step, moves one
 * control, then checks the result. In Rows the three modulators are shared by every case and the
 * cases run in order, so each case sees what earlier cases left behind. For example, the low-note
 * case runs after both glide cases, and two cases overwrite the same saved attack coefficient.
 */
#include "modulation/ADHSRModulator.h"
#include "modulation/EnvelopeModulator.h"
#include "modulation/NoteModulator.h"
#include "modulation_ui/ParameterPanelFixture.h"

#include <functional>

namespace
{
using namespace Modulation;

using EnvelopePanelsTest = NuvexTest::ParameterPanelFixture;
} // namespace

TEST_F (EnvelopePanelsTest, Rows)
{
    // The three sources are added once and shared by every case below, so edits carry over from
    // case to case.
    auto follower = addSource<EnvelopeModulator> (ModulatorType::envelope);
    auto adhsr = addSource<ADHSRModulator> (ModulatorType::adhsr);
    auto note = addSource<NoteModulator> (ModulatorType::note);
    // A known rate and freshly computed coefficients let the release case compare its result
    // against getOnePoleCoefficient (5000, 48000).
    follower->sampleRate = 48000.0;
    follower->updateCoefficients (48000.0);
    // With a stored level of 0.25, the first case's snapshot step expects the percent slider to
    // read 25 before it is moved.
    adhsr->sustainLevel = 0.25f;

    // One edit per case: the kind shown, the row, the value moved to, and what must hold after.
    struct Case
    {
        const char* name;
        ModulationSource* source;
        const char* label;
        double moveTo;
        // Runs after the source is shown and before the slider moves, so it can read the panel's
        // initial state or record values to compare afterwards.
        std::function<void()> before; // snapshot of derived values, when the case needs one
        std::function<void()> check;
    };

    // The before lambdas write these by reference and the check lambdas read them. The attack
    // value is reused by two cases, and each of those cases overwrites it first.
    float releaseCoefficientBefore = 0.0f;
    float attackCoefficientBefore = 0.0f;

    const Case cases[] = {
        { "sustain shows percent", adhsr.get(), "Sustain (%)", 50.0, [&]
          { EXPECT_DOUBLE_EQ (slider ("Sustain (%)").getValue(), 25.0); },
          [&]
          { EXPECT_FLOAT_EQ (adhsr->sustainLevel, 0.5f); } },
        { "gain below its range", follower.get(), "Gain (dB)", -120.0, nullptr, [&]
          {
              // A move to -120 lands on -96, so the stored gain is held at that lower bound.
              EXPECT_FLOAT_EQ (follower->gainDb, -96.0f);
              EXPECT_EQ (slider ("Gain (dB)").getTextValueSuffix(), " dB");
              EXPECT_EQ (slider ("Gain (dB)").getName(), "gain");
          } },
        { "release above its range", follower.get(), "Release (ms)", 7000.0, [&]
          { releaseCoefficientBefore = follower->getReleaseCoefficient(); },
          [&]
          {
              EXPECT_FLOAT_EQ (follower->releaseMs, 5000.0f);
              // The follower recomputes its release coefficient as soon as the time changes, and
              // the new value equals the one-pole coefficient for the clamped 5000 ms at 48 kHz.
              EXPECT_NE (follower->getReleaseCoefficient(), releaseCoefficientBefore);
              EXPECT_FLOAT_EQ (follower->getReleaseCoefficient(), EnvelopeModulator::getOnePoleCoefficient (5000.0f, 48000.0));
          } },
        { "follower attack recomputes", follower.get(), "Attack (ms)", 200.0, [&]
          { attackCoefficientBefore = follower->getAttackCoefficient(); },
          [&]
          {
              EXPECT_FLOAT_EQ (follower->attackMs, 200.0f);
              EXPECT_NE (follower->getAttackCoefficient(), attackCoefficientBefore);
          } },
        { "adhsr time waits for a trigger", adhsr.get(), "Attack (ms)", 2500.0, [&]
          { attackCoefficientBefore = adhsr->getAttackCoefficient(); },
          [&]
          {
              EXPECT_FLOAT_EQ (adhsr->attackMs, 2500.0f);
              // Unlike the follower, the ADHSR keeps its old attack coefficient after the edit;
              // only noteOn picks up the new time.
              EXPECT_EQ (adhsr->getAttackCoefficient(), attackCoefficientBefore);
              adhsr->noteOn();
              EXPECT_NE (adhsr->getAttackCoefficient(), attackCoefficientBefore);
          } },
        { "adhsr release upper limit", adhsr.get(), "Release (ms)", 20000.0, nullptr, [&]
          { EXPECT_FLOAT_EQ (adhsr->releaseMs, 10000.0f); } },
        { "adhsr attack lower limit", adhsr.get(), "Attack (ms)", 0.0, nullptr, [&]
          { EXPECT_FLOAT_EQ (adhsr->attackMs, 0.1f); } },
        { "threshold", adhsr.get(), "Threshold", 0.6, nullptr, [&]
          { EXPECT_FLOAT_EQ (adhsr->audioThreshold, 0.6f); } },
        { "glide on", note.get(), "Glide (ms)", 300.0, nullptr, [&]
          {
              EXPECT_FLOAT_EQ (note->glideTimeMs, 300.0f);
              // Any non-zero glide gives a coefficient below 1, so the pitch approaches its target
              // gradually.
              EXPECT_LT (note->getGlideCoefficient(), 1.0f);
          } },
        { "glide 0 turns it off", note.get(), "Glide (ms)", 0.0, nullptr, [&]
          {
              EXPECT_FLOAT_EQ (note->glideTimeMs, 0.0f);
              // A zero glide time gives a coefficient of exactly 1, so the pitch reaches its
              // target at once.
              EXPECT_FLOAT_EQ (note->getGlideCoefficient(), 1.0f);
          } },
        { "low note above high note", note.get(), "Low Note", 72.0, [&]
          { moveSlider (slider ("High Note"), 48.0); },
          [&]
          {
              // The before step set High Note to 48, then Low Note moved to 72. Both are stored as
              // given, with no swap or clamp. The pitch target is remapped from the current note
              // using the inverted range.
              EXPECT_EQ ((int) note->noteLowRange, 72);
              EXPECT_EQ ((int) note->noteHighRange, 48);
              EXPECT_FLOAT_EQ (note->pitchTarget, note->mapNoteToRange (note->currentNote));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The source is only re-shown when the panel has another one selected, so consecutive
        // cases on one source work through the same displayed controls.
        if (panel->selectedModulatorId != c.source->id)
            showSource (*c.source);
        if (c.before)
            c.before();
        // The move goes through the fixture's slider helper, the same route a user edit would
        // take.
        moveSlider (slider (c.label), c.moveTo);
        c.check();
    }
}

TEST_F (EnvelopePanelsTest, NoteRangeMovesTheHeldPitch)
{
    auto note = addSource<NoteModulator> (ModulatorType::note);
    note->currentNote = 60;
    showSource (*note);
    // Showing the source already maps the held note 60 into the current range.
    EXPECT_FLOAT_EQ (note->pitchTarget, note->mapNoteToRange (60));

    moveSlider (slider ("High Note"), 60.0);
    EXPECT_EQ ((int) note->noteHighRange, 60);
    // With 60 at the top of the range, the held note maps to the maximum of 1.0.
    EXPECT_FLOAT_EQ (note->pitchTarget, 1.0f);
    moveSlider (slider ("Low Note"), 60.0);
    EXPECT_FLOAT_EQ (note->pitchTarget, 0.5f); // a range of one note
}

TEST_F (EnvelopePanelsTest, CombosStoreTheItemAndDescribeIt)
{
    auto follower = addSource<EnvelopeModulator> (ModulatorType::envelope);
    auto adhsr = addSource<ADHSRModulator> (ModulatorType::adhsr);
    auto note = addSource<NoteModulator> (ModulatorType::note);

    const struct
    {
        ModulationSource* source;
        const char* label;
        int itemId;
        std::function<int()> stored;
        const char* tooltip;
    } cases[] = {
        { follower.get(), "Source", 1, [&]
          { return (int) follower->source; },
          "Follows external sidechain input amplitude" },
        { follower.get(), "Source", 2, [&]
          { return (int) follower->source; },
          "Follows pre-distortion dry signal amplitude" },
        { adhsr.get(), "Trigger", 2, [&]
          { return (int) adhsr->triggerSource; },
          "Triggers envelope when audio crosses threshold level" },
        { note.get(), "Output", 3, [&]
          { return (int) note->outputMode; },
          "Outputs 1.0 while note held, 0.0 when released" },
        { note.get(), "Output", 1, [&]
          { return (int) note->outputMode; },
          "Maps MIDI note number to modulation (C-2 to G8)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.label) + " " + juce::String (c.itemId));
        if (panel->selectedModulatorId != c.source->id)
            showSource (*c.source);
        choose (combo (c.label), c.itemId);
        // Combo item ids are 1-based and the stored enums are 0-based. For example, choosing item
        // 2 stores 1.
        EXPECT_EQ (c.stored(), c.itemId - 1);
        // The tooltip follows the chosen item, not just the combo box.
        EXPECT_EQ (combo (c.label).getTooltip(), c.tooltip);
    }
}
