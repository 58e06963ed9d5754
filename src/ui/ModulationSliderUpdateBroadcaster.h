#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace Nuvex
{
class ModulatedSlider;

/**
    The one process-wide poll of live modulation: a 16 ms timer asks each registered slider for
    its modulated value and repaints it only when the value moved by more than 0.001, so still
    modulation costs no repainting.

    Sliders register on construction and leave on destruction. Editors announce themselves with
    `editorOpened` / `editorClosed`; when the last one closes the broadcaster shuts down, and
    sliders that die after that leave it alone. Message thread only.
*/
class ModulationSliderUpdateBroadcaster
{
public:
    static constexpr int pollIntervalMs = 16;

    /** A slider repaints when its modulated value moved by more than this. */
    static constexpr float repaintThreshold = 0.001f;

    /** Made on first call, destroyed at program exit. */
    static ModulationSliderUpdateBroadcaster& getInstance();

    /** False after `shutdown` and once the instance has been destroyed at exit; safe to ask at
        any time, also after that destruction. */
    static bool isAlive() noexcept;

    /** Registers a slider once and starts the timer; revives a shut-down broadcaster. */
    void addSlider (ModulatedSlider* slider);

    /** Unregisters a slider (nothing while not alive); stops the timer when none is left. */
    void removeSlider (ModulatedSlider* slider);

    /** Deletes the timer, forgets every slider and clears the alive flag. */
    void shutdown();

    /** Count of open editors: an editor calls `editorOpened` when it is built and `editorClosed`
        from its destructor; closing the last one shuts the broadcaster down, so one editor closing
        never stops the sliders of another. */
    void editorOpened();
    void editorClosed();
    int getOpenEditorCount() const noexcept { return openEditorCount; }

    /** One poll of every registered slider, as the timer runs it; returns how many repainted. */
    int pollSliders();

    bool isRegistered (const ModulatedSlider* slider) const;
    int getNumSliders() const noexcept { return (int) sliders.size(); }
    bool isTimerRunning() const;

    ~ModulationSliderUpdateBroadcaster();

private:
    ModulationSliderUpdateBroadcaster() = default;

    class InternalTimer : public juce::Timer
    {
    public:
        explicit InternalTimer (ModulationSliderUpdateBroadcaster& ownerToPoll)
            : owner (ownerToPoll) {}
        void timerCallback() override { owner.pollSliders(); }

    private:
        ModulationSliderUpdateBroadcaster& owner;
    };

    std::unique_ptr<InternalTimer> timer;
    std::vector<ModulatedSlider*> sliders;
    int openEditorCount = 0;

    JUCE_DECLARE_NON_COPYABLE (ModulationSliderUpdateBroadcaster)
};
} // namespace Nuvex
