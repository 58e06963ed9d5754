// A leak of the GL stack the suite cannot free, known to LeakSanitizer in checking builds:
// JUCE 7.0.5's X11 GL context never frees the visual list that XGetVisualInfo returns.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:XGetVisualInfo\n";
}
