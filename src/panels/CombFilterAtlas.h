#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Nuvex
{
/** The comb filter's pre-drawn curves ("CombFilterAtlas.png", 800 x 40400), shared by every
    filter view through a juce::SharedResourcePointer so it goes with the last view rather than
    outliving JUCE when a host unloads the plug-in. Only the alpha channel carries the drawing,
    so one 8-bit channel is kept (about 32 MB instead of 129 MB). Message thread. */
class CombFilterAtlas
{
public:
    CombFilterAtlas();

    /** The decoded atlas, decoding it on the first call; an invalid image when it cannot be
        decoded, in which case the next call tries again. */
    const juce::Image& getImage();

    /** Replaces the PNG data to decode (the embedded resource by default) and drops what was
        decoded; the data must outlive this object. */
    void setEncodedData (const void* data, size_t size);

private:
    const void* encodedData = nullptr;
    size_t encodedSize = 0;
    juce::Image alphaImage;

    JUCE_DECLARE_NON_COPYABLE (CombFilterAtlas)
};
} // namespace Nuvex
