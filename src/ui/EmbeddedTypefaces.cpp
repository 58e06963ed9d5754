#include "ui/EmbeddedTypefaces.h"

#include "fonts/TypefaceCache.h"

#include <BinaryData.h>

namespace Nuvex
{
namespace
{
    // JUCE 7.0.5 on Linux dereferences the face FreeType refused to make, so only data whose
    // sfnt header and table directory lie wholly inside it is handed over.
    bool holdsWholeFontTables (const void* data, size_t size)
    {
        constexpr size_t headerBytes = 12, recordBytes = 16;
        if (data == nullptr || size < headerBytes)
            return false;
        const auto* bytes = static_cast<const juce::uint8*> (data);
        const auto version = juce::ByteOrder::bigEndianInt (bytes);
        constexpr juce::uint32 trueType = 0x00010000, openTypeCff = 0x4f54544f /* OTTO */, appleTrueType = 0x74727565 /* true */;
        if (version != trueType && version != openTypeCff && version != appleTrueType)
            return false;
        const size_t tableCount = juce::ByteOrder::bigEndianShort (bytes + 4);
        if (tableCount == 0 || headerBytes + tableCount * recordBytes > size)
            return false;
        for (size_t table = 0; table < tableCount; ++table)
        {
            const auto* record = bytes + headerBytes + table * recordBytes;
            const auto offset = (juce::uint64) juce::ByteOrder::bigEndianInt (record + 8);
            const auto length = (juce::uint64) juce::ByteOrder::bigEndianInt (record + 12);
            if (offset + length > size)
                return false;
        }
        return true;
    }

    // The system fonts that stand in for a face the embedded data cannot give.
    juce::Font sansSerif() { return juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain); }
    juce::Font boldSansSerif() { return juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::bold); }
    juce::Font monospaced() { return juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain); }
} // namespace

juce::Typeface::Ptr EmbeddedTypefaces::createOrFallBack (const void* data, size_t size, const juce::Font& fallback)
{
    // Other systems may answer unreadable data with a face that has no name and no glyphs.
    if (holdsWholeFontTables (data, size))
        if (auto made = juce::Typeface::createSystemTypefaceFor (data, size); made != nullptr && made->getName().isNotEmpty())
            return made;
    // Resolved here, not through a look-and-feel, which might ask these faces again.
    return juce::Font::getDefaultTypefaceForFont (fallback);
}

juce::Typeface::Ptr EmbeddedTypefaces::interRegular()
{
    return TypefaceCache::obtain (TypefaceCache::Face::interRegular, []
                                  { return createOrFallBack (BinaryData::InterRegular_otf, (size_t) juce::jmax (0, BinaryData::InterRegular_otfSize), sansSerif()); });
}

juce::Typeface::Ptr EmbeddedTypefaces::interSemiBold()
{
    return TypefaceCache::obtain (TypefaceCache::Face::interSemiBold, []
                                  { return createOrFallBack (BinaryData::InterSemiBold_otf, (size_t) juce::jmax (0, BinaryData::InterSemiBold_otfSize), boldSansSerif()); });
}

juce::Typeface::Ptr EmbeddedTypefaces::jetBrainsMono()
{
    return TypefaceCache::obtain (TypefaceCache::Face::jetBrainsMono, []
                                  { return createOrFallBack (BinaryData::JetBrainsMonoRegular_ttf, (size_t) juce::jmax (0, BinaryData::JetBrainsMonoRegular_ttfSize), monospaced()); });
}
} // namespace Nuvex
