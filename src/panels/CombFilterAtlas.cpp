/*
 * Decodes the embedded comb-filter atlas lazily and caches it as a single-channel image. getImage
 * decodes only while the cache is invalid; setEncodedData swaps the source and empties the cache
 * so the next getImage decodes the new data.
 */
#include "panels/CombFilterAtlas.h"

#include "panels/FilterResponse.h"

#include <BinaryData.h>

namespace Nuvex
{
CombFilterAtlas::CombFilterAtlas()
    : encodedData (BinaryData::CombFilterAtlas_png), encodedSize ((size_t) BinaryData::CombFilterAtlas_pngSize)
{
}

const juce::Image& CombFilterAtlas::getImage()
{
    if (! alphaImage.isValid() && encodedData != nullptr)
    {
        const auto decoded = juce::ImageFileFormat::loadFrom (encodedData, encodedSize);
        // Any size other than 800 x 40400 (101 frames of 400) is rejected, so frame offsets
        // computed from CombAtlasLayout stay inside the image.
        const bool expectedSize = decoded.getWidth() == CombAtlasLayout::width
                                  && decoded.getHeight() == CombAtlasLayout::frameHeight * CombAtlasLayout::frameCount;
        if (expectedSize)
            alphaImage = decoded.convertedToFormat (juce::Image::SingleChannel);
    }
    return alphaImage;
}

void CombFilterAtlas::setEncodedData (const void* data, size_t size)
{
    encodedData = data;
    encodedSize = size;
    alphaImage = {};
}
} // namespace Nuvex
