#include "fonts/TypefaceCache.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cstring>

namespace
{
// JUCE installs its X error handlers, and sets up Xlib for threads, only for a standalone
// application, which it recognises by a registered application factory. The suite never runs
// the application; the factory only has to exist.
juce::JUCEApplicationBase* createNoApplication() { return nullptr; }

// Sets an environment variable unless it is set already.
void setDefaultEnvironment (const char* name, const char* value)
{
    if (std::getenv (name) != nullptr)
        return;
#if JUCE_WINDOWS
    _putenv_s (name, value);
#else
    ::setenv (name, value, 0);
#endif
}

bool isOnlyListing (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp (argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}
} // namespace

// The editor suite's main: JUCE's windowing is started once for every test, with Mesa's software
// GL and the screenshots written into the build tree unless the environment says otherwise.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    if (isOnlyListing (argc, argv))
        return RUN_ALL_TESTS();

    setDefaultEnvironment ("LIBGL_ALWAYS_SOFTWARE", "1");
    setDefaultEnvironment ("NUVEX_SCREENSHOT_DIR", NUVEX_DEFAULT_SCREENSHOT_DIR);

    juce::JUCEApplicationBase::createInstance = &createNoApplication;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceEnvironment;
        result = RUN_ALL_TESTS();
        // As a host unloading the plug-in would: no typeface outlives JUCE.
        Nuvex::TypefaceCache::release();
    }
    juce::JUCEApplicationBase::createInstance = nullptr;
    return result;
}
