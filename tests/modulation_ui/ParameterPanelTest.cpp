/*
 * Checks the parameter panel against real modulation sources of each kind. settingsOf flattens
 * every value a source's rows can write, plus values derived from them, so a test can compare a
 * source before and after the panel touches it; kindCases gives each kind in-range starting
 * values. The tests show that building rows writes nothing back unless a value lies outside what
 * the controls can show, and that each kind gets its own labelled rows. They also show that
 * controls left from a replaced or removed source stop writing, that NaN slider values are
 * dropped, and how focus and combo colours behave.
 */
#include "editor/support/SyntheticMouse.h"
#include "modulation/ADHSRModulator.h"
#include "modulation/EnvelopeModulator.h"
#include "modulation/NoiseModulator.h"
#include "modulation/NoteModulator.h"
#include "modulation/WaveModulator.h"
#include "modulation_ui/ParameterPanelFixture.h"

#include <functional>

namespace
{
using namespace Modulation;

/** Every setting the panel can write, as numbers, with derived values the handlers recompute. */
std::vector<double> settingsOf (ModulationSource& source)
{
    if (auto* wave = dynamic_cast<WaveModulator*> (&source))
        return { (double) wave->waveform, wave->rateHz, (double) wave->tempoSync, (double) wave->tempoMultiplier, wave->phaseOffset, (double) wave->retriggerMode, wave->tension, wave->skew };
    if (auto* noise = dynamic_cast<NoiseModulator*> (&source))
    {
        // The 256 permutation entries are appended so a reseed, which rebuilds the table, shows as
        // a change even when the seed field is unchanged.
        std::vector<double> values { (double) noise->noiseType, noise->rateHz, noise->phaseOffset, (double) noise->octaves, noise->lacunarity, (double) noise->seed, noise->tension };
        for (int i = 0; i < 256; ++i)
            values.push_back (noise->getPermutationEntry (i));
        return values;
    }
    // The coefficients are included because the handlers recompute them from the times; a
    // recompute at another sample rate would change them.
    if (auto* follower = dynamic_cast<EnvelopeModulator*> (&source))
        return { (double) follower->source, follower->attackMs, follower->releaseMs, follower->gainDb, follower->getAttackCoefficient(), follower->getReleaseCoefficient() };
    if (auto* adhsr = dynamic_cast<ADHSRModulator*> (&source))
        return { (double) adhsr->triggerSource, adhsr->attackMs, adhsr->decayMs, adhsr->sustainLevel, adhsr->releaseMs, adhsr->audioThreshold };
    if (auto* note = dynamic_cast<NoteModulator*> (&source))
        return { (double) note->outputMode, (double) note->noteLowRange, (double) note->noteHighRange, note->glideTimeMs, note->pitchTarget, note->getGlideCoefficient() };
    // An unknown kind gives an empty list, which compares equal before and after.
    return {};
}

struct KindCase
{
    const char* name;
    int type;
    std::function<void (ModulationSource&)> setUp; // values inside the rows' ranges
};

const KindCase kindCases[] = {
    { "wave", ModulatorType::wave, [] (ModulationSource& s)
      {
          auto& wave = dynamic_cast<WaveModulator&> (s);
          wave.waveform = 2;
          wave.rateHz = 3.7f;
          wave.tempoSync = true;
          wave.tempoMultiplier = 22;
          wave.phaseOffset = 0.3f;
          wave.retriggerMode = 1;
          wave.tension = -0.4f;
          wave.skew = 0.55f;
      } },
    { "noise", ModulatorType::noise, [] (ModulationSource& s)
      {
          auto& noise = dynamic_cast<NoiseModulator&> (s);
          noise.noiseType = 2;
          noise.rateHz = 0.2f;
          noise.phaseOffset = 0.75f;
          noise.octaves = 6;
          noise.lacunarity = 2.5f;
          noise.seed = 321;
          noise.reseed();
          // A seed the table was not built from: a reseed by the first notification would show.
          noise.seed = 322;
          noise.tension = 0.2f;
      } },
    { "envelope", ModulatorType::envelope, [] (ModulationSource& s)
      {
          auto& follower = dynamic_cast<EnvelopeModulator&> (s);
          follower.source = 0;
          // The sample rate and the coefficients are set to the same 48000 Hz, so the stored
          // coefficients agree with the stored times at that rate.
          follower.sampleRate = 48000.0;
          follower.attackMs = 35.0f;
          follower.releaseMs = 1200.0f;
          follower.gainDb = -18.5f;
          follower.updateCoefficients (48000.0);
      } },
    { "adhsr", ModulatorType::adhsr, [] (ModulationSource& s)
      {
          auto& adhsr = dynamic_cast<ADHSRModulator&> (s);
          adhsr.triggerSource = 1;
          adhsr.attackMs = 0.5f;
          adhsr.decayMs = 450.0f;
          adhsr.sustainLevel = 0.3f;
          adhsr.releaseMs = 8000.0f;
          adhsr.audioThreshold = 0.25f;
      } },
    { "note", ModulatorType::note, [] (ModulationSource& s)
      {
          auto& note = dynamic_cast<NoteModulator&> (s);
          note.outputMode = 1;
          // Low is above high here; the first test expects the panel to keep both as set.
          note.noteLowRange = 72;
          note.noteHighRange = 48;
          note.glideTimeMs = 150.0f;
          // The glide coefficient and pitchTarget are derived from the values above, so the
          // snapshot is consistent before the panel is shown.
          note.updateGlideCoefficient (44100.0);
          note.pitchTarget = note.mapNoteToRange (note.currentNote);
      } },
};

using ParameterPanelTest = NuvexTest::ParameterPanelFixture;
} // namespace

TEST_F (ParameterPanelTest, FirstNotificationKeepsValues)
{
    // All kinds go into the same matrix in turn; each pass selects the new id, so the panel
    // rebuilds for a different kind each time.
    for (const auto& kind : kindCases)
    {
        SCOPED_TRACE (kind.name);
        const auto id = matrix().addModulator (kind.type);
        auto source = matrix().getModulator (id);
        ASSERT_NE (source, nullptr);
        kind.setUp (*source);
        // Taken before any rows exist; after the rebuild and settle, every entry must still match.
        const auto before = settingsOf (*source);

        panel->selectedModulatorId = id;
        panel->rebuildParameters();
        EXPECT_GT (panel->getNumRows(), 0);
        settle();

        const auto after = settingsOf (*source);
        ASSERT_EQ (after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_FLOAT_EQ ((float) after[i], (float) before[i]) << "setting " << i;
    }
}

TEST_F (ParameterPanelTest, FirstNotificationStoresWhatTheControlsShow)
{
    // Values the loader lets through without a range: the first handler call stores what the
    // controls can show, which proves that call happens.
    auto wave = addSource<WaveModulator> (ModulatorType::wave);
    // 7 is outside the waveform combo; the first handler call stores -1, the value for selected id
    // 0, and the tooltip stays empty.
    wave->waveform = 7;
    wave->tempoMultiplier = 30;
    showSource (*wave);
    EXPECT_EQ (combo ("Waveform").getSelectedId(), 0);
    EXPECT_EQ (combo ("Waveform").getTooltip(), "");
    EXPECT_EQ ((int) wave->waveform, -1);
    EXPECT_EQ ((int) wave->tempoMultiplier, 24); // Timescale 8, Triplet kept

    auto follower = addSource<EnvelopeModulator> (ModulatorType::envelope);
    // -120 dB is below the gain row's range; the first handler call stores -96, where the control
    // holds it.
    follower->gainDb = -120.0f;
    showSource (*follower);
    EXPECT_FLOAT_EQ (follower->gainDb, -96.0f);
}

TEST_F (ParameterPanelTest, RowsPerKindAndEmptySelections)
{
    const struct
    {
        int type;
        std::vector<const char*> labels;
    } expected[] = {
        { ModulatorType::wave, { "Waveform", "Tempo Sync", "Rate (Hz)", "Timescale", "Sync", "Phase", "Tension", "Skew", "MIDI Retrigger" } },
        { ModulatorType::noise, { "Noise Type", "Rate", "Phase Offset", "Levels", "Lacunarity", "Seed", "Tension" } },
        { ModulatorType::envelope, { "Source", "Attack (ms)", "Release (ms)", "Gain (dB)" } },
        { ModulatorType::adhsr, { "Trigger", "Attack (ms)", "Decay (ms)", "Sustain (%)", "Release (ms)", "Threshold" } },
        { ModulatorType::note, { "Output", "Low Note", "High Note", "Glide (ms)" } },
    };

    for (const auto& kind : expected)
    {
        SCOPED_TRACE (kind.type);
        // Each kind is added and shown in turn; its rows must match the labels exactly and in
        // order.
        showSource (*matrix().getModulator (matrix().addModulator (kind.type)));
        ASSERT_EQ (panel->getNumRows(), (int) kind.labels.size());
        for (int i = 0; i < panel->getNumRows(); ++i)
        {
            EXPECT_EQ (panel->getRowLabel (i)->getText(), kind.labels[(size_t) i]);
            EXPECT_EQ (panel->getRowLabel (i)->getParentComponent(), panel.get());
            EXPECT_EQ (panel->getRowControl (i)->getParentComponent(), panel.get());
            // Labels let presses through to the panel.
            bool clicks = true, childClicks = true;
            // Both flags are filled in, but only the first is checked: the label itself ignores
            // presses.
            panel->getRowLabel (i)->getInterceptsMouseClicks (clicks, childClicks);
            EXPECT_FALSE (clicks);
        }
    }

    // Nothing selected, or an id the matrix does not have: no rows.
    for (const int id : { -1, 99 })
    {
        // -1 selects nothing and 99 was never added; either way rebuildParameters leaves the panel
        // with no children at all.
        panel->selectedModulatorId = id;
        panel->rebuildParameters();
        EXPECT_EQ (panel->getNumRows(), 0);
        EXPECT_EQ (panel->getNumChildComponents(), 0);
    }
}

TEST_F (ParameterPanelTest, SourceReplaced)
{
    auto shown = addSource<WaveModulator> (ModulatorType::wave);
    shown->rateHz = 2.0f;
    showSource (*shown);
    // References to the wave rows are kept so they can still be driven after the state changes
    // under them.
    auto& rateBefore = slider ("Rate (Hz)");
    auto& waveformBefore = combo ("Waveform");

    // Another state puts a noise source under the same id.
    NuvexAudioProcessor other;
    // A fresh processor's first id equals the shown one, as the assert checks, so loading its
    // state puts a noise source under the same id.
    const auto otherId = other.modulationMatrix.addModulator (ModulatorType::noise);
    ASSERT_EQ (otherId, shown->id);
    const auto otherNoise = std::dynamic_pointer_cast<NoiseModulator> (other.modulationMatrix.getModulator (otherId));
    ASSERT_NE (otherNoise, nullptr);
    otherNoise->rateHz = 5.0f;
    juce::MemoryBlock state;
    other.getStateInformation (state);
    // Loading replaces what the matrix holds; the wave source object is still reachable through
    // shown but no longer sits under the id.
    processor.setStateInformation (state.getData(), (int) state.getSize());

    auto replacement = std::dynamic_pointer_cast<NoiseModulator> (matrix().getModulator (shown->id));
    ASSERT_NE (replacement, nullptr);
    const auto replacementBefore = settingsOf (*replacement);

    // Edits through the stale wave controls must reach neither the old wave nor the new noise
    // source.
    moveSlider (rateBefore, 7.0);
    choose (waveformBefore, 4);

    EXPECT_FLOAT_EQ (shown->rateHz, 2.0f);
    EXPECT_EQ ((int) shown->waveform, 0);
    EXPECT_EQ (settingsOf (*replacement), replacementBefore);

    // The panel rebuilds itself for what now runs under the id.
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([this]
                                               { return panel->findRow ("Noise Type") >= 0; },
                                               2000));
    // After the rebuild, the new rows' first notifications run; they must show 5 Hz and leave the
    // replacement unchanged.
    settle();
    EXPECT_FLOAT_EQ ((float) slider ("Rate").getValue(), 5.0f);
    EXPECT_EQ (settingsOf (*replacement), replacementBefore);

    // A row from the rebuilt panel does write to the replacement.
    moveSlider (slider ("Rate"), 9.0);
    EXPECT_FLOAT_EQ (replacement->rateHz, 9.0f);

    // A source removed while shown: the edit is dropped and the panel empties.
    matrix().removeModulator (replacement->id);
    // replacement still holds the removed source, so the next check can show the edit never
    // reached it.
    moveSlider (slider ("Rate"), 3.0);
    EXPECT_FLOAT_EQ (replacement->rateHz, 9.0f);
    // The panel empties through the message loop, so messages are pumped for up to 2000 ms.
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([this]
                                               { return panel->getNumRows() == 0; },
                                               2000));
}

TEST_F (ParameterPanelTest, NonFiniteValuesAreIgnored)
{
    auto wave = addSource<WaveModulator> (ModulatorType::wave);
    wave->rateHz = 2.5f;
    showSource (*wave);

    // The slider is told a NaN directly: its handler must not pass it on.
    auto& rate = slider ("Rate (Hz)");
    rate.setValue (std::numeric_limits<double>::quiet_NaN(), juce::sendNotificationSync);
    // The handler leaves the stored rate at its earlier 2.5.
    EXPECT_FLOAT_EQ (wave->rateHz, 2.5f);
}

TEST_F (ParameterPanelTest, FocusAndColour)
{
    auto wave = addSource<WaveModulator> (ModulatorType::wave);
    showSource (*wave);

    // Keyboard focus needs a desktop window, so the panel gets a temporary one; it is removed
    // again before the colour checks.
    panel->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    panel->setVisible (true);

    auto& rate = slider ("Rate (Hz)");
    const auto openPopupEditor = [&]
    {
        // A right-button press opens the slider's text popup, and only when none is open yet.
        if (rate.getPopupEditor() == nullptr)
            NuvexTest::pressAt (rate, rate.getLocalBounds().getCentre().toFloat(), NuvexTest::rightButton());
        // The window may not take the focus before it is mapped: ask again until it does.
        return NuvexTest::pumpMessagesUntil ([&rate]
                                             {
            auto* popup = rate.getPopupEditor();
            if (popup == nullptr)
                return false;
            if (! popup->hasKeyboardFocus (false))
                popup->grabKeyboardFocus();
            return popup->hasKeyboardFocus (false); },
                                             2000);
    };
    const auto popupHasFocus = [&]
    {
        auto* popup = rate.getPopupEditor();
        return popup != nullptr && popup->hasKeyboardFocus (false);
    };
    // Presses go to the panel in its own coordinates, the same space as centreOf and labelBounds.
    const auto pressPanel = [&] (juce::Point<int> at)
    { NuvexTest::pressAt (*panel, at.toFloat()); };
    const auto centreOf = [&] (const juce::String& labelText)
    { return panel->getRowControl (panel->findRow (labelText))->getBoundsInParent().getCentre(); };

    // On failure the message shows whether a popup exists at all, which tells an unopened popup
    // from one that never got focus.
    ASSERT_TRUE (openPopupEditor()) << (rate.getPopupEditor() != nullptr);

    // Presses over controls leave the text entry alone.
    for (const auto* labelText : { "Rate (Hz)", "Waveform", "Tempo Sync", "Phase" })
    {
        SCOPED_TRACE (labelText);
        // Each press lands on the centre of a control's bounds.
        pressPanel (centreOf (labelText));
        EXPECT_TRUE (popupHasFocus());
    }

    // A press on a row label ends it.
    pressPanel (labelBounds ("Phase").getCentre());
    // Labels ignore presses, so this one lands on the panel itself, and the popup loses focus.
    EXPECT_FALSE (popupHasFocus());

    // So does one on empty panel area.
    ASSERT_TRUE (openPopupEditor());
    // 10 pixels in and 5 above the bottom edge, a point the expectations treat as empty panel
    // area.
    pressPanel ({ 10, panel->getHeight() - 5 });
    EXPECT_FALSE (popupHasFocus());

    panel->removeFromDesktop();

    // Colours: combo boxes are built with white text and the accent's arrows, then follow it.
    const juce::Colour accent (0xff40e070);
    // Existing combos follow the new accent: text and arrows take it, while the background stays
    // transparent.
    panel->setAccentColor (accent);
    EXPECT_EQ (panel->getAccentColour(), accent);
    EXPECT_EQ (panel->getControlLookAndFeel().accentColour, accent);
    for (const auto* labelText : { "Waveform", "Sync" })
    {
        SCOPED_TRACE (labelText);
        EXPECT_EQ (combo (labelText).findColour (juce::ComboBox::arrowColourId), accent);
        EXPECT_EQ (combo (labelText).findColour (juce::ComboBox::textColourId), accent);
        EXPECT_EQ (combo (labelText).findColour (juce::ComboBox::backgroundColourId), juce::Colours::transparentBlack);
    }
    // Sliders share the panel's control look-and-feel, whose accent follows setAccentColor as
    // checked above.
    EXPECT_EQ (&rate.getLookAndFeel(), &panel->getControlLookAndFeel());

    // A rebuild gives new boxes white text and the accent's arrows.
    panel->rebuildParameters();
    // Newly built combos start with white text; only their arrows take the accent.
    EXPECT_EQ (combo ("Waveform").findColour (juce::ComboBox::textColourId), juce::Colours::white);
    EXPECT_EQ (combo ("Waveform").findColour (juce::ComboBox::arrowColourId), accent);
}
