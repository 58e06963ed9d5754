#include "editor/support/Screenshots.h"
#include "ui/ModulatedSliderRig.h"
#include "ui/ModulationSliderUpdateBroadcaster.h"

#include <gtest/gtest.h>

using namespace NuvexTest;
using Nuvex::ModulationSliderUpdateBroadcaster;

namespace
{
ModulationSliderUpdateBroadcaster& broadcaster()
{
    return ModulationSliderUpdateBroadcaster::getInstance();
}

/** An editor as far as the broadcaster is concerned: counted while it lives, holding sliders
    that die after its destructor's body, as members do. */
struct FakeEditor
{
    FakeEditor() { broadcaster().editorOpened(); }
    ~FakeEditor() { broadcaster().editorClosed(); }

    // Declared after nothing that matters: destroyed after the destructor's body.
    std::vector<std::unique_ptr<Nuvex::ModulatedSlider>> sliders;

    Nuvex::ModulatedSlider& addSlider (std::function<float()> provider)
    {
        sliders.push_back (std::make_unique<Nuvex::ModulatedSlider>());
        sliders.back()->modulatedValueProvider = std::move (provider);
        return *sliders.back();
    }
};

/** Polls as the timer would, `count` times, and counts the slider's repaints. */
int repaintsOver (ModulatedSliderRig& rig, int count, double audioMsPerPoll)
{
    int repaints = 0;
    for (int i = 0; i < count; ++i)
    {
        rig.runModulation (audioMsPerPoll);
        if (rig.slider->pollModulatedValue())
            ++repaints;
    }
    return repaints;
}
} // namespace

// A parameter under a running LFO repaints every poll; once the LFO is disabled the value
// settles and repainting stops.
TEST (Broadcaster, ModulatedSliderRepaintsUntilItsLfoStops)
{
    ModulatedSliderRig rig ("group1FoldAmount");
    auto& matrix = rig.processor.modulationMatrix;
    rig.parameter->setValueNotifyingHost (0.5f);
    const auto lfo = matrix.addModulator (Modulation::ModulatorType::wave);
    ASSERT_TRUE (matrix.addTarget (lfo, "group1FoldAmount", 0.5f));
    EXPECT_TRUE (broadcaster().isRegistered (rig.slider.get()));

    EXPECT_GE (repaintsOver (rig, 30, 16.0), 28) << "a 1 Hz LFO moves the value every 16 ms";
    EXPECT_NE (rig.slider->getCurrentModulatedValue(), 0.5f);
    writeScreenshot (rig.window->snapshot(), "Broadcaster_lfoOverlay");

    matrix.getModulator (lfo)->enabled = false;
    repaintsOver (rig, 3, 16.0); // the last moving values
    EXPECT_EQ (repaintsOver (rig, 30, 16.0), 0);
    EXPECT_NEAR (rig.slider->getCurrentModulatedValue(), 0.5f, 0.001f);

    rig.slider->showModulation = false;
    matrix.getModulator (lfo)->enabled = true;
    EXPECT_EQ (repaintsOver (rig, 10, 16.0), 0) << "a slider that hides modulation is not polled";
}

// The timer runs the same poll: the slider's value follows the LFO while messages run.
TEST (Broadcaster, TimerPollsRegisteredSliders)
{
    FakeEditor editor;
    float providerValue = 0.0f;
    auto& slider = editor.addSlider ([&providerValue]
                                     { return providerValue; });
    ASSERT_TRUE (broadcaster().isTimerRunning());

    providerValue = 0.5f;
    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return slider.getCurrentModulatedValue() == 0.5f; },
                                    1000));

    providerValue = 0.5005f; // below the threshold: no repaint, value kept
    pumpMessages (60);
    EXPECT_EQ (slider.getCurrentModulatedValue(), 0.5f);
}

// Of two open editors, closing one must not stop the other's sliders; the last one closing
// shuts the poll down, and sliders that die afterwards leave it alone.
TEST (Broadcaster, ClosingOneOfTwoEditorsKeepsTheOtherPolling)
{
    float value = 0.0f;
    const auto provider = [&value]
    { return value; };

    auto first = std::make_unique<FakeEditor>();
    auto second = std::make_unique<FakeEditor>();
    const auto baseCount = broadcaster().getOpenEditorCount();
    auto& kept = second->addSlider (provider);
    first->addSlider (provider);
    first->addSlider (provider);

    first.reset();
    EXPECT_EQ (broadcaster().getOpenEditorCount(), baseCount - 1);
    EXPECT_TRUE (ModulationSliderUpdateBroadcaster::isAlive());
    EXPECT_TRUE (broadcaster().isRegistered (&kept));
    EXPECT_EQ (broadcaster().getNumSliders(), 1) << "the closed editor's sliders left";
    EXPECT_TRUE (broadcaster().isTimerRunning());
    value = 0.25f;
    EXPECT_EQ (broadcaster().pollSliders(), 1);

    // The last editor: its destructor shuts the poll down before its sliders die.
    second.reset();
    EXPECT_EQ (broadcaster().getOpenEditorCount(), 0);
    EXPECT_FALSE (ModulationSliderUpdateBroadcaster::isAlive());
    EXPECT_FALSE (broadcaster().isTimerRunning());
    EXPECT_EQ (broadcaster().getNumSliders(), 0);

    // A new slider brings it back.
    Nuvex::ModulatedSlider revived;
    EXPECT_TRUE (ModulationSliderUpdateBroadcaster::isAlive());
    EXPECT_TRUE (broadcaster().isTimerRunning());
    EXPECT_TRUE (broadcaster().isRegistered (&revived));
}

TEST (Broadcaster, SliderDyingAfterShutdownLeavesTheList)
{
    auto early = std::make_unique<Nuvex::ModulatedSlider>();
    broadcaster().shutdown();
    EXPECT_EQ (broadcaster().getNumSliders(), 0);

    Nuvex::ModulatedSlider late; // revives the broadcaster
    early.reset(); // dies after the shutdown: was forgotten then, and is not in the list now
    EXPECT_EQ (broadcaster().getNumSliders(), 1);
    EXPECT_TRUE (broadcaster().isRegistered (&late));
}

TEST (Broadcaster, TimerStopsWhenTheLastSliderLeaves)
{
    {
        Nuvex::ModulatedSlider a, b;
        EXPECT_TRUE (broadcaster().isTimerRunning());
        broadcaster().addSlider (&a); // once only
        EXPECT_EQ (broadcaster().getNumSliders(), 2);
    }
    EXPECT_EQ (broadcaster().getNumSliders(), 0);
    EXPECT_FALSE (broadcaster().isTimerRunning());
}
