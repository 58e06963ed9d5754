#include "ui/ModulationSliderUpdateBroadcaster.h"

#include "ui/ModulatedSlider.h"

#include <algorithm>
#include <atomic>

namespace Nuvex
{
namespace
{
    // Outside the instance and trivially destructible, so a slider destroyed after the instance at
    // program exit still reads a valid flag (false) and leaves the dead instance alone.
    std::atomic<bool> broadcasterAlive { true };
} // namespace

ModulationSliderUpdateBroadcaster& ModulationSliderUpdateBroadcaster::getInstance()
{
    static ModulationSliderUpdateBroadcaster instance;
    return instance;
}

bool ModulationSliderUpdateBroadcaster::isAlive() noexcept
{
    return broadcasterAlive.load();
}

ModulationSliderUpdateBroadcaster::~ModulationSliderUpdateBroadcaster()
{
    broadcasterAlive.store (false);
    timer.reset();
}

void ModulationSliderUpdateBroadcaster::addSlider (ModulatedSlider* slider)
{
    broadcasterAlive.store (true);
    if (timer == nullptr)
        timer = std::make_unique<InternalTimer> (*this);

    if (slider == nullptr || isRegistered (slider))
        return;

    sliders.push_back (slider);
    if (! timer->isTimerRunning())
        timer->startTimer (pollIntervalMs);
}

void ModulationSliderUpdateBroadcaster::removeSlider (ModulatedSlider* slider)
{
    if (! isAlive())
        return;

    sliders.erase (std::remove (sliders.begin(), sliders.end(), slider), sliders.end());
    if (sliders.empty() && timer != nullptr)
        timer->stopTimer();
}

void ModulationSliderUpdateBroadcaster::shutdown()
{
    timer.reset();
    sliders.clear();
    broadcasterAlive.store (false);
}

void ModulationSliderUpdateBroadcaster::editorOpened()
{
    ++openEditorCount;
}

void ModulationSliderUpdateBroadcaster::editorClosed()
{
    openEditorCount = juce::jmax (0, openEditorCount - 1);
    if (openEditorCount == 0)
        shutdown();
}

int ModulationSliderUpdateBroadcaster::pollSliders()
{
    int repainted = 0;
    // By index: a poll only reads values and schedules repaints, so the list cannot change here.
    for (size_t index = 0; index < sliders.size(); ++index)
        if (sliders[index]->pollModulatedValue())
            ++repainted;
    return repainted;
}

bool ModulationSliderUpdateBroadcaster::isRegistered (const ModulatedSlider* slider) const
{
    return std::find (sliders.begin(), sliders.end(), slider) != sliders.end();
}

bool ModulationSliderUpdateBroadcaster::isTimerRunning() const
{
    return timer != nullptr && timer->isTimerRunning();
}
} // namespace Nuvex
