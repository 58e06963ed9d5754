#include "fuzz/FuzzEntryPoints.h"
#include <juce_events/juce_events.h>

// The system's code expects a live JUCE environment (message manager, typefaces), as in the test
// programs. libFuzzer calls this once before the first input. The environment is never shut down:
// libFuzzer leaves through exit(), where JUCE's own statics may already be gone.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static auto* environment = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (environment);
    return 0;
}
