/*
 * Holds one lazily made typeface per Face in process-wide slots behind a single mutex. obtain runs
 * a slot's maker once; release empties every slot so the next obtain makes that face again.
 */
#include "fonts/TypefaceCache.h"

#include <array>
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
        static std::mutex mutex;
        return mutex;
    }

    std::array<CachedTypeface, 3>& slots()
    {
        static std::array<CachedTypeface, 3> cached;
        return cached;
    }
} // namespace

juce::Typeface::Ptr TypefaceCache::obtain (Face face, Maker make)
{
    const std::lock_guard<std::mutex> lock (typefaceMutex());
    auto& slot = slots()[(size_t) face];
    // The flag, not the pointer, marks a filled slot, so a maker that returns null is not called
    // again before release.
    if (! slot.made)
    {
        slot.made = true;
        slot.typeface = make();
    }
    return slot.typeface;
}

void TypefaceCache::release()
{
    const std::lock_guard<std::mutex> lock (typefaceMutex());
    for (auto& slot : slots())
    {
        slot.typeface = nullptr;
        slot.made = false;
    }
}
} // namespace Nuvex
