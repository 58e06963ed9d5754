#include "editor/EditorLayout.h"
#include "editor/NuvexAudioProcessorEditor.h"
#include "processor/NuvexAudioProcessor.h"
#include "support/HeapInUse.h"
#include "support/MessagePump.h"
#include "support/ToneThread.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <memory>

// The editor as a user runs it, shown in a window: the message thread's busy time per second of
// wall time while the editor refreshes at 60 frames per second in each layout (a tone running
// through the processor on another thread), and the process's memory after opening and closing
// the editor 50 times. Part of EditorBench (run on a display: xvfb-run -a ./EditorBench).

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setNormalised (NuvexAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.parameters.getParameter (id))
        parameter->setValueNotifyingHost (value);
}

std::unique_ptr<NuvexAudioProcessorEditor> showEditor (NuvexAudioProcessor& processor, int mode)
{
    std::unique_ptr<NuvexAudioProcessorEditor> editor (dynamic_cast<NuvexAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    for (int i = 0; i < 3 && editor->getLayoutMode() != mode; ++i)
        editor->cycleLayoutMode();
    const auto size = EditorLayout::defaultSizeFor (mode);
    editor->setSize (size.x, size.y);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    return editor;
}

void closeEditor (std::unique_ptr<NuvexAudioProcessorEditor>& editor)
{
    editor->removeFromDesktop();
    editor.reset();
}

/** Dispatches messages for the wall time and returns how long the dispatching itself took. */
double busySecondsDuring (double wallSeconds)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto end = start + wallSeconds * 1000.0;
    double busyMs = 0.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        const auto before = juce::Time::getMillisecondCounterHiRes();
        const bool dispatched = juce::dispatchNextMessageOnSystemQueue (true);
        const auto after = juce::Time::getMillisecondCounterHiRes();
        if (dispatched)
            busyMs += after - before;
        else
            juce::Thread::sleep (1);
    }
    return busyMs / 1000.0;
}

/** The process's resident memory, KiB (Linux; 0 elsewhere). */
long residentKiB()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    if (! (statm >> pages >> resident))
        return 0;
    return resident * 4;
}

void EditorMessageThreadPerSecondAt60Fps (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    NuvexAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    setNormalised (processor, "gridEnabled", 1.0f);
    for (int group = 1; group <= 4; ++group)
        setNormalised (processor, "group" + juce::String (group) + "Enabled", 1.0f);
    NuvexTest::ToneThread tone (processor);
    auto editor = showEditor (processor, mode);
    busySecondsDuring (1.0); // the GL context comes up and the first frames are drawn

    double busy = 0.0;
    for (auto _ : state)
    {
        const auto seconds = busySecondsDuring (1.0);
        busy += seconds;
        state.SetIterationTime (seconds);
    }
    state.counters["busyMsPerSecond"] = benchmark::Counter (1000.0 * busy / (double) state.iterations());
    state.SetLabel (mode == EditorLayout::square ? "square" : (mode == EditorLayout::tall ? "tall" : "wide"));
    closeEditor (editor);
    busySecondsDuring (0.2);
}
BENCHMARK (EditorMessageThreadPerSecondAt60Fps)
    ->Arg (EditorLayout::square)
    ->Arg (EditorLayout::tall)
    ->Arg (EditorLayout::wide)
    ->Iterations (3)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);

void EditorMemoryAfterFiftyOpenings (benchmark::State& state)
{
    NuvexAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    NuvexTest::ToneThread tone (processor);

    const auto openAndClose = [&processor] (int times)
    {
        for (int i = 0; i < times; ++i)
        {
            auto editor = showEditor (processor, EditorLayout::tall);
            busySecondsDuring (0.1);
            closeEditor (editor);
            busySecondsDuring (0.02);
        }
    };

    long long before = 0, after = 0, heapBefore = 0, heapAfter = 0;
    for (auto _ : state)
    {
        openAndClose (5); // caches, fonts and the GL driver settle first
        heapBefore = NuvexTest::heapInUse() / 1024;
        before = residentKiB();
        openAndClose (50);
        heapAfter = NuvexTest::heapInUse() / 1024;
        after = residentKiB();
    }
    state.counters["residentBeforeKiB"] = benchmark::Counter ((double) before);
    state.counters["residentAfterKiB"] = benchmark::Counter ((double) after);
    state.counters["growthKiB"] = benchmark::Counter ((double) (after - before));
    state.counters["heapGrowthKiB"] = benchmark::Counter ((double) (heapAfter - heapBefore));
}
BENCHMARK (EditorMemoryAfterFiftyOpenings)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace
