/*
 * Each 16 ms tick copies into the grid view what the processor has published since the last one:
 * scope samples, group levels, modulated values and the solo. It requests a frame where something
 * changed. Modulated hues go into the colour model before notifyListenersIfChanged, so
 * colorsChanged sees this tick's hues. Knob values are read last, through the view's
 * knobValueProvider.
 */
#include "editor/EditorTimer.h"
#include "editor/NuvexAudioProcessorEditor.h"

#include <utility>

// The editor's 16 ms refresh: everything the grid view shows that changes without the user.

namespace
{
// Takes a 1-based number, unlike the grid wiring's helper: groupID (1, "Hue") gives "group1Hue".
juce::String groupID (int groupNumber, const char* suffix)
{
    return "group" + juce::String (groupNumber) + suffix;
}
} // namespace

void NuvexAudioProcessorEditor::timerCallback()
{
    nuvexProcessor.runPendingOversamplingChange();

    // Conditioning runs only when readScopeSamples returns true; otherwise the view keeps its last
    // samples and fade.
    if (nuvexProcessor.readScopeSamples (scopeLeft, scopeRight, scopeSampleCount))
        conditionScopeSamples();

    if (gridView.showControlPoint)
        refreshDrivePoints();

    // Skipped mid-drag, so the tick does not move the point under the mouse.
    if (! gridView.controlPointDragging)
        gridView.refreshModulatedControlPoint();

    if (gridView.showGroupNodes)
        refreshGroupPositions();

    if (auto* solo = parameter ("groupSoloIndex"))
        gridView.soloGroup = (int) solo->convertFrom0to1 (solo->getValue());
    else
        gridView.soloGroup = -1;

    // Off the GRID page the view is told 4, the same as Morph; the page's selected tab is clamped
    // into 0..4.
    gridView.shownGroup = tabManager.currentTab == TabManager::gridTab
                              ? juce::jlimit (0, 4, bottomShelf.gridContent.selectedTab)
                              : 4;

    refreshGroupLevels();
    refreshCursor();

    if (parameter ("contoursEnabled") != nullptr)
    {
        const bool contours = plainValue ("contoursEnabled", 0.0f) > 0.5f;
        // A frame is requested only when the setting flips, not on every tick.
        if (contours != contoursSeen)
        {
            contoursSeen = contours;
            requestViewFrame();
        }
    }

    refreshModulatedHues();
    nuvexProcessor.colorManager.notifyListenersIfChanged();
    refreshKnobValues();
}

void NuvexAudioProcessorEditor::conditionScopeSamples()
{
    if (parameter ("msWidth") != nullptr)
        EditorTimer::applyGain (scopeLeft, scopeRight, scopeSampleCount, EditorTimer::widthCompensation (plainValue ("msWidth", 1.0f)));

    const auto peak = EditorTimer::peakOf (scopeLeft, scopeRight, scopeSampleCount);
    scopeAutoGain = EditorTimer::nextAutoGain (scopeAutoGain, peak);
    EditorTimer::applyGain (scopeLeft, scopeRight, scopeSampleCount, scopeAutoGain);

    const bool active = EditorTimer::isScopeActive (nuvexProcessor.transportChanged.load (std::memory_order_relaxed),
                                                    nuvexProcessor.isPlaying.load (std::memory_order_relaxed),
                                                    peak);
    signalActivity = EditorTimer::nextActivity (signalActivity, active);
    gridView.scopeFade = signalActivity;

    // The same conditioned block feeds both the vectorscope and the oscilloscope.
    std::copy (scopeLeft, scopeLeft + scopeSampleCount, gridView.vectorscopeLeft);
    std::copy (scopeRight, scopeRight + scopeSampleCount, gridView.vectorscopeRight);
    gridView.vectorscopeCount = scopeSampleCount;
    std::copy (scopeLeft, scopeLeft + scopeSampleCount, gridView.oscilloscopeLeft);
    std::copy (scopeRight, scopeRight + scopeSampleCount, gridView.oscilloscopeRight);
    gridView.oscilloscopeCount = scopeSampleCount;
}

void NuvexAudioProcessorEditor::refreshDrivePoints()
{
    auto& matrix = nuvexProcessor.modulationMatrix;
    for (int number = 1; number <= 4; ++number)
    {
        const auto fold = matrix.getModulatedValue (groupID (number, "FoldAmount"));
        const auto clip = matrix.getModulatedValue (groupID (number, "ClipAmount"));
        // Group numbers 1..4 fill drivePoints 0..3 from the modulated Fold and Clip.
        gridView.drivePoints[(size_t) number - 1] = EditorTimer::drivePointFor (fold, clip);
        requestViewFrame();
    }
}

void NuvexAudioProcessorEditor::refreshGroupPositions()
{
    refreshModulatedNodePositions();
}

void NuvexAudioProcessorEditor::refreshGroupLevels()
{
    const bool wanted = gridView.reactiveLevelsWanted;
    // The processor learns on every tick whether the view wants levels; when it does not, the
    // shown levels stay as they were.
    nuvexProcessor.levelsWanted.store (wanted, std::memory_order_relaxed);
    if (! wanted)
        return;
    for (size_t group = 0; group < 4; ++group)
        gridView.reactiveLevels[group] = EditorTimer::nextGroupLevel (gridView.reactiveLevels[group],
                                                                      nuvexProcessor.groupLevels[group].load (std::memory_order_relaxed));
}

void NuvexAudioProcessorEditor::refreshModulatedHues()
{
    auto& matrix = nuvexProcessor.modulationMatrix;
    auto& colours = nuvexProcessor.colorManager;
    for (int slot = 0; slot < (int) huesModulated.size(); ++slot)
    {
        // Slot 0 is "globalHue"; slots 1..4 are "group1Hue".."group4Hue", which set group hues
        // 0..3.
        const auto id = slot == 0 ? juce::String ("globalHue") : groupID (slot, "Hue");
        const bool modulated = matrix.isParameterModulated (id);
        const bool wasModulated = std::exchange (huesModulated[(size_t) slot], modulated);
        // An unmodulated hue is the parameter listener's, except on the tick its modulation
        // ends (route removed, source off): nothing else would put the parameter's hue back.
        if ((! modulated && ! wasModulated) || parameter (id) == nullptr)
            continue;
        // Clamped to 0..360 degrees. On the tick modulation ends, the plain parameter value is
        // written once.
        const auto hue = juce::jlimit (0.0f, 360.0f, modulated ? matrix.getModulatedValue (id) : plainValue (id, 0.0f));
        if (slot == 0)
            colours.setGlobalHue (hue);
        else
            colours.setGroupHue (slot - 1, hue);
    }
}

void NuvexAudioProcessorEditor::refreshKnobValues()
{
    for (int slot = 0; slot < NanoVGVectorScopeComponent::numKnobs; ++slot)
    {
        auto& knob = gridView.knobs[(size_t) slot];
        // The knob released this tick keeps the value the user left for one tick; clearing the
        // flag lets the next tick read it again.
        if (slot == gridView.knobJustReleased)
        {
            gridView.knobJustReleased = -1;
            continue;
        }
        const float value = gridView.knobValueProvider ? gridView.knobValueProvider (slot) : 0.0f;
        // With no provider the value is 0, then clamped into the knob's own range.
        knob.value = juce::jlimit (knob.minimum, knob.maximum, value);
    }
}
