#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Nuvex
{
/** The process-wide slots of the faces the editor embeds, each made on first use and shared by
    every font of the editor. The processor's destructor releases them: a typeface still alive when
    the module unloads would be destroyed after JUCE has shut down. Fonts in use keep their own
    reference; the next call after a release makes the face again. Message thread (and the
    processor's destructor); a mutex covers the rare overlap of the two. */
struct TypefaceCache
{
    enum class Face
    {
        interRegular,
        interSemiBold,
        jetBrainsMono
    };

    using Maker = juce::Typeface::Ptr (*)();

    /** The face in its slot; `make` fills the slot on the first call after a release. */
    static juce::Typeface::Ptr obtain (Face face, Maker make);
    static void release();
};
} // namespace Nuvex
