#include "editor/EditorLayout.h"
#include "editor/NuvexAudioProcessorEditor.h"
#include "processor/NuvexAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <memory>
#include <thread>

#if defined(__GLIBC__)
    #include <malloc.h>
#endif

namespace juce
{
// Defined in JUCE's platform messaging code, declared only inside its own sources.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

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

/** 512-sample blocks of a stereo tone at the pace of real time, on a thread of its own. */
class ToneThread
{
public:
    explicit ToneThread (NuvexAudioProcessor& p)
        : processor (p), thread ([this]
                                 { run(); }) {}
    ~ToneThread()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;
        long long index = 0;
        const auto blockMs = 1000.0 * blockSize / sampleRate;
        auto next = juce::Time::getMillisecondCounterHiRes();
        while (running)
        {
            buffer.clear();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.4f * (float) std::sin (0.0575 * (double) (index + i) + ch));
            index += blockSize;
            processor.processBlock (buffer, midi);
            next += blockMs;
            const auto wait = next - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0)
                std::this_thread::sleep_for (std::chrono::microseconds ((long long) (wait * 1000.0)));
        }
    }

    NuvexAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};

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

/** The heap's bytes in use, KiB, after giving free pages back (glibc; 0 elsewhere). */
long heapInUseKiB()
{
#if defined(__GLIBC__)
    ::malloc_trim (0);
    return (long) (::mallinfo2().uordblks / 1024);
#else
    return 0;
#endif
}

void EditorMessageThreadPerSecondAt60Fps (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    NuvexAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    setNormalised (processor, "gridEnabled", 1.0f);
    for (int group = 1; group <= 4; ++group)
        setNormalised (processor, "group" + juce::String (group) + "Enabled", 1.0f);
    ToneThread tone (processor);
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
    ToneThread tone (processor);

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

    long before = 0, after = 0, heapBefore = 0, heapAfter = 0;
    for (auto _ : state)
    {
        openAndClose (5); // caches, fonts and the GL driver settle first
        heapBefore = heapInUseKiB();
        before = residentKiB();
        openAndClose (50);
        heapAfter = heapInUseKiB();
        after = residentKiB();
    }
    state.counters["residentBeforeKiB"] = benchmark::Counter ((double) before);
    state.counters["residentAfterKiB"] = benchmark::Counter ((double) after);
    state.counters["growthKiB"] = benchmark::Counter ((double) (after - before));
    state.counters["heapGrowthKiB"] = benchmark::Counter ((double) (heapAfter - heapBefore));
}
BENCHMARK (EditorMemoryAfterFiftyOpenings)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace
