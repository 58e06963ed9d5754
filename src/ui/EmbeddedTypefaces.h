#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Nuvex
{
/** The two Inter faces and the JetBrains Mono face embedded in the plug-in, made on first use and shared by every font of
    the editor. The processor's destructor releases them: a typeface still alive when the module
    unloads would be destroyed after JUCE has shut down. Fonts in use keep their own reference;
    the next call after a release makes the face again. Message thread (and the processor's
    destructor); a mutex covers the rare overlap of the two. */
struct EmbeddedTypefaces
{
    static juce::Typeface::Ptr interRegular();
    static juce::Typeface::Ptr interSemiBold();
    static juce::Typeface::Ptr jetBrainsMono();
    static void release();

    /** The face in the font data; when the data gives none (missing, cut short, not a font) the
        system's face of the fallback font, so text is still drawn. Never null. */
    static juce::Typeface::Ptr createOrFallBack (const void* data, size_t size, const juce::Font& fallback);
};
} // namespace Nuvex
