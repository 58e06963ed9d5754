// Leaks of the GL stack the suite cannot free, known to LeakSanitizer in checking builds:
// JUCE 7.0.5's X11 GL context never frees the visual list that XGetVisualInfo returns, and Mesa's
// software driver keeps the storage of the frame buffer JUCE paints components into (a context
// with component painting on, as the grid view's) after the context that owned it is gone.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:XGetVisualInfo\n"
           "leak:swrast_dri.so\n";
}
