#include "fonts/TypefaceCache.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
// JUCE sets up Xlib for threads and its X error handlers only when an application factory is
// registered; the benchmarks never run the application.
juce::JUCEApplicationBase* createNoApplication() { return nullptr; }
} // namespace

// The editor benchmarks' main: JUCE's windowing started once, Mesa's software GL unless the
// environment says otherwise (the figures are llvmpipe's).
int main (int argc, char** argv)
{
    ::benchmark::Initialize (&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

#if ! JUCE_WINDOWS
    ::setenv ("LIBGL_ALWAYS_SOFTWARE", "1", 0);
#endif

    juce::JUCEApplicationBase::createInstance = &createNoApplication;
    {
        juce::ScopedJuceInitialiser_GUI juceEnvironment;
        ::benchmark::RunSpecifiedBenchmarks();
        ::benchmark::Shutdown();
        Nuvex::TypefaceCache::release();
    }
    juce::JUCEApplicationBase::createInstance = nullptr;
    return 0;
}
