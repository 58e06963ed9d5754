#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <cstdint>

// The colour model of the interface: a global hue and one hue per group (degrees, 0..360), each
// turned into a colour by one fixed formula. A hue change raises a flag; the editor's timer takes
// the flag on the message thread and tells the listeners, so listeners never run elsewhere.
//
// Hue setters may run on any thread (a host automating a hue parameter calls them on the audio
// thread): each hue is stored together with its colour in one atomic word, so every reader gets a
// hue with its own colour, and the change flag is raised after that word is stored.
class ColorManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void colorsChanged() = 0;
    };

    struct HueColor
    {
        float hueDegrees;
        juce::Colour color;
    };

    static constexpr int numGroups = 4;
    static constexpr float startingGlobalHue = 195.0f;
    static constexpr std::array<float, numGroups> startingGroupHues { 260.0f, 300.0f, 350.0f, 20.0f };
    static constexpr float hueTolerance = 0.001f; // smaller changes are not worth a repaint

    ColorManager();

    // any thread; no allocation, no lock. Non-finite values are ignored.
    void setGlobalHue (float degrees) noexcept;
    void setGroupHue (int index, float degrees) noexcept;

    // Recompute a colour from its stored hue (raises no flag).
    void updateGlobalColor() noexcept;
    void updateGroupColor (int index) noexcept;

    float getGlobalHue() const noexcept { return getGlobalHueColor().hueDegrees; }
    juce::Colour getGlobalColor() const noexcept { return getGlobalHueColor().color; }
    HueColor getGlobalHueColor() const noexcept { return unpack (globalEntry.load (std::memory_order_acquire)); }

    // Index 0..3; any other index gives hue 0 and opaque white.
    float getGroupHue (int index) const noexcept { return getGroupHueColor (index).hueDegrees; }
    juce::Colour getGroupColor (int index) const noexcept { return getGroupHueColor (index).color; }
    HueColor getGroupHueColor (int index) const noexcept;

    // message thread: true when a hue changed since the flag was last taken (and lowers it).
    bool takeChangeFlag() noexcept { return changed.exchange (false, std::memory_order_acq_rel); }

    // message thread: takes the flag and, when it was raised, calls every listener once.
    bool notifyListenersIfChanged();

    // The one formula from hue (degrees) to colour.
    static juce::Colour colorForHue (float hueDegrees) noexcept;

    // Listeners add and remove themselves, on the message thread.
    juce::ListenerList<Listener> listeners;

private:
    static std::uint64_t pack (float hueDegrees) noexcept;
    static HueColor unpack (std::uint64_t entry) noexcept;
    static bool storeHue (std::atomic<std::uint64_t>& entry, float degrees) noexcept;
    static void publish (std::atomic<std::uint64_t>& entry, float hueDegrees) noexcept;

    std::atomic<bool> changed { false };
    std::atomic<std::uint64_t> globalEntry;
    std::array<std::atomic<std::uint64_t>, numGroups> groupEntries;

    JUCE_DECLARE_NON_COPYABLE (ColorManager)
};
