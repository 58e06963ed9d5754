#include "editor/EditorLayout.h"
#include "editor/NuvexAudioProcessorEditor.h"
#include "processor/NuvexAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>

// The editor's 16 ms refresh, one tick at a time, in each layout mode, with the scope ring full
// of a stereo tone and the grid set up with four groups. The editor is never shown, so only the
// ticks the benchmark runs happen; the GL frames they ask for are not drawn.
//
// Then the processor's price for an open editor: 512-sample blocks of the four-group grid with
// the editor-visible flag and the group-level request off and on.
//
// EditorBench is built from every bench/EditorBench*.cpp (its main is EditorBenchMain.cpp). Run it on a
// display (xvfb-run -a ./EditorBench).

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setNormalised (NuvexAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.parameters.getParameter (id))
        parameter->setValueNotifyingHost (value);
}

void setUpGrid (NuvexAudioProcessor& processor)
{
    setNormalised (processor, "gridEnabled", 1.0f);
    for (int group = 1; group <= 4; ++group)
        setNormalised (processor, "group" + juce::String (group) + "Enabled", 1.0f);
    setNormalised (processor, "gridX", 0.4f);
    setNormalised (processor, "gridY", 0.6f);
}

void render (NuvexAudioProcessor& processor, juce::AudioBuffer<float>& buffer, long long& sampleIndex)
{
    juce::MidiBuffer midi;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, 0.4f * (float) std::sin (0.0575 * (double) (sampleIndex + i) + ch));
    sampleIndex += blockSize;
    processor.processBlock (buffer, midi);
}

void EditorTimerTick (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    NuvexAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    setUpGrid (processor);

    std::unique_ptr<NuvexAudioProcessorEditor> editor (dynamic_cast<NuvexAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    for (int i = 0; i < 3 && editor->getLayoutMode() != mode; ++i)
        editor->cycleLayoutMode();

    juce::AudioBuffer<float> buffer (6, blockSize);
    long long sampleIndex = 0;
    processor.editorVisible.store (true);
    for (int block = 0; block < 16; ++block)
        render (processor, buffer, sampleIndex);

    for (auto _ : state)
        editor->timerCallback();

    state.SetLabel (mode == EditorLayout::square ? "square" : (mode == EditorLayout::tall ? "tall" : "wide"));
}
BENCHMARK (EditorTimerTick)->Arg (EditorLayout::square)->Arg (EditorLayout::tall)->Arg (EditorLayout::wide)->Unit (benchmark::kMillisecond);

void ProcessorBlockWithEditor (benchmark::State& state)
{
    const bool editorVisible = state.range (0) != 0;
    const bool levelsWanted = state.range (1) != 0;
    NuvexAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    setUpGrid (processor);
    processor.editorVisible.store (editorVisible);
    processor.levelsWanted.store (levelsWanted);

    juce::AudioBuffer<float> buffer (6, blockSize);
    long long sampleIndex = 0;
    for (int block = 0; block < 32; ++block)
        render (processor, buffer, sampleIndex);

    for (auto _ : state)
        render (processor, buffer, sampleIndex);

    const auto label = juce::String ("editor ") + (editorVisible ? "visible" : "closed") + ", levels " + (levelsWanted ? "on" : "off");
    state.SetLabel (label.toStdString());
}
BENCHMARK (ProcessorBlockWithEditor)->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 1, 1 })->Unit (benchmark::kMicrosecond);
} // namespace
