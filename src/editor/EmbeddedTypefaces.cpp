/*
 * Builds each of the three embedded fonts from binary data on its first request and then hands out
 * that same reference-counted typeface. One mutex guards every slot, so concurrent first requests
 * create a font once. release clears all slots, and the next request builds the font again.
 */
#include "editor/EmbeddedTypefaces.h"

#include <BinaryData.h>

#include <mutex>

namespace Nuvex
{
namespace
{
    struct CachedTypeface
    {
        juce::Typeface::Ptr typeface;
        bool made = false;
    };

    std::mutex& typefaceMutex()
    {
        // Function-local statics are built on first use, so the mutex and slots exist before any
        // caller reaches them, whatever the static initialisation order.
        static std::mutex mutex;
        return mutex;
    }

    CachedTypeface& regularSlot()
    {
        static CachedTypeface slot;
        return slot;
    }

    CachedTypeface& semiBoldSlot()
    {
        static CachedTypeface slot;
        return slot;
    }

    CachedTypeface& monoSlot()
    {
        static CachedTypeface slot;
        return slot;
    }

    juce::Typeface::Ptr obtain (CachedTypeface& slot, const char* data, int size)
    {
        const std::lock_guard<std::mutex> lock (typefaceMutex());
        if (! slot.made)
        {
            // made is set before creation is attempted. If creation yields null, that null is
            // returned on later calls without retrying, until release resets the slot.
            slot.made = true;
            if (slot.typeface == nullptr)
                slot.typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        }
        return slot.typeface;
    }
} // namespace

juce::Typeface::Ptr EmbeddedTypefaces::interRegular()
{
    return obtain (regularSlot(), BinaryData::InterRegular_otf, BinaryData::InterRegular_otfSize);
}

juce::Typeface::Ptr EmbeddedTypefaces::interSemiBold()
{
    return obtain (semiBoldSlot(), BinaryData::InterSemiBold_otf, BinaryData::InterSemiBold_otfSize);
}

juce::Typeface::Ptr EmbeddedTypefaces::jetBrainsMono()
{
    return obtain (monoSlot(), BinaryData::JetBrainsMonoRegular_ttf, BinaryData::JetBrainsMonoRegular_ttfSize);
}

void EmbeddedTypefaces::release()
{
    const std::lock_guard<std::mutex> lock (typefaceMutex());
    // Clearing the pointers drops the cache's references only; callers that still hold a Ptr keep
    // their typeface alive.
    for (auto* slot : { &regularSlot(), &semiBoldSlot(), &monoSlot() })
    {
        slot->typeface = nullptr;
        slot->made = false;
    }
}
} // namespace Nuvex
