#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace NuvexTest
{
/** The pixels a desktop window shows right now, read back from the display server, so pictures
    drawn through OpenGL are in it too. An invalid image where the platform or the display gives
    none (only X11 is read). The component must be on the desktop and showing. */
juce::Image captureWindow (juce::Component& windowComponent);
} // namespace NuvexTest
