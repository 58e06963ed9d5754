/*
 * Keeps each hue and the colour computed from it in one 64-bit atomic word, with the float's bits
 * in the high half and the ARGB value in the low half, so a reader never pairs a hue with another
 * hue's colour. Setters check and clamp a hue, skip changes too small to matter, publish the new
 * word and then raise the change flag. notifyListenersIfChanged takes that flag on the message
 * thread and calls the listeners.
 */
#include "processor/ColorManager.h"

#include <cmath>
#include <cstring>

ColorManager::ColorManager()
    : globalEntry (pack (startingGlobalHue))
{
    // Each group word is filled from startingGroupHues at the same index.
    for (size_t index = 0; index < groupEntries.size(); ++index)
        groupEntries[index].store (pack (startingGroupHues[index]), std::memory_order_relaxed);
}

juce::Colour ColorManager::colorForHue (float hueDegrees) noexcept
{
    // Float arithmetic on purpose: the constants are the ones the colours were tuned with.
    const float angle = hueDegrees / 360.0f * 6.2831855f;
    const float sine = std::sin (angle);
    // For hue 0: sine is 0, k is 0.7 and d is about 0.2333, so red and blue are about 0.2667 and
    // green is about 0.9667.
    const float k = 0.7f * std::cos (angle);
    const float d = k / 3.0f;
    const float red = 0.7f * sine - d + 0.5f;
    const float green = k - d + 0.5f;
    const float blue = -0.7f * sine - d + 0.5f;
    return juce::Colour::fromFloatRGBA (red, green, blue, 1.0f);
}

std::uint64_t ColorManager::pack (float hueDegrees) noexcept
{
    std::uint32_t hueBits = 0;
    // Copying the bytes keeps the float's exact bit pattern, which unpack turns back into the same
    // value.
    std::memcpy (&hueBits, &hueDegrees, sizeof (hueBits));
    return ((std::uint64_t) hueBits << 32) | (std::uint64_t) colorForHue (hueDegrees).getARGB();
}

ColorManager::HueColor ColorManager::unpack (std::uint64_t entry) noexcept
{
    const auto hueBits = (std::uint32_t) (entry >> 32);
    float hueDegrees = 0.0f;
    std::memcpy (&hueDegrees, &hueBits, sizeof (hueDegrees));
    return { hueDegrees, juce::Colour ((juce::uint32) (entry & 0xffffffffu)) };
}

bool ColorManager::storeHue (std::atomic<std::uint64_t>& entry, float degrees) noexcept
{
    if (! std::isfinite (degrees))
        return false;

    // Clamping sends 400 to 360 and -5 to 0. The comparison uses the clamped value, so a hue
    // within hueTolerance of the stored one raises no flag.
    const float hue = juce::jlimit (0.0f, 360.0f, degrees);
    if (std::abs (hue - unpack (entry.load (std::memory_order_relaxed)).hueDegrees) < hueTolerance)
        return false;

    publish (entry, hue);
    return true;
}

void ColorManager::publish (std::atomic<std::uint64_t>& entry, float hueDegrees) noexcept
{
    // An exchange rather than a store: clang at -O1 split the store of the packed word into its two
    // halves, so a reader could meet one setter's hue with another setter's colour. Release pairs
    // with the acquire of the getters.
    entry.exchange (pack (hueDegrees), std::memory_order_acq_rel);
}

void ColorManager::setGlobalHue (float degrees) noexcept
{
    if (storeHue (globalEntry, degrees))
        changed.store (true, std::memory_order_release);
}

void ColorManager::setGroupHue (int index, float degrees) noexcept
{
    if (index < 0 || index >= numGroups)
        return;
    if (storeHue (groupEntries[(size_t) index], degrees))
        changed.store (true, std::memory_order_release);
}

void ColorManager::updateGlobalColor() noexcept
{
    publish (globalEntry, getGlobalHue());
}

void ColorManager::updateGroupColor (int index) noexcept
{
    if (index < 0 || index >= numGroups)
        return;
    publish (groupEntries[(size_t) index], getGroupHue (index));
}

ColorManager::HueColor ColorManager::getGroupHueColor (int index) const noexcept
{
    if (index < 0 || index >= numGroups)
        return { 0.0f, juce::Colour (0xffffffff) };
    return unpack (groupEntries[(size_t) index].load (std::memory_order_acquire));
}

bool ColorManager::notifyListenersIfChanged()
{
    // The flag is lowered as it is read, so a hue change made while the listeners run raises it
    // again for the next call.
    if (! takeChangeFlag())
        return false;
    listeners.call ([] (Listener& listener)
                    { listener.colorsChanged(); });
    return true;
}
