#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Nuvex
{
/** The two Inter faces and the JetBrains Mono face embedded in the plug-in, made from the font
    data on first use and kept in the process-wide TypefaceCache, which the processor's destructor
    releases. Message thread. */
struct EmbeddedTypefaces
{
    static juce::Typeface::Ptr interRegular();
    static juce::Typeface::Ptr interSemiBold();
    static juce::Typeface::Ptr jetBrainsMono();

    /** The face in the font data; when the data gives none (missing, cut short, not a font) the
        system's face of the fallback font, so text is still drawn. Never null. */
    static juce::Typeface::Ptr createOrFallBack (const void* data, size_t size, const juce::Font& fallback);
};
} // namespace Nuvex
