#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace NuvexTest
{
/** Mouse and key input delivered through a window's peer, the path the windowing system's own
    events take: JUCE finds the component under the pointer, tracks drags and counts clicks.
    Positions are in the window's coordinates. Each press is stamped 600 ms after the previous
    event, so separate clicks are never taken as a double click unless asked for.

        NuvexTest::PeerInput input (rig.editor());
        input.click ({ 40.0f, 30.0f });
        input.drag ({ 400.0f, 400.0f }, { 420.0f, 380.0f });

    A window that has gone away takes no more input.

    Message thread only. */
class PeerInput
{
public:
    explicit PeerInput (juce::Component& windowToUse)
        : window (&windowToUse) {}

    /** The window input goes to; null once it has been deleted. */
    juce::Component* getWindow() const { return window.getComponent(); }

    void moveTo (juce::Point<float> position) { send (position, {}); }

    void press (juce::Point<float> position, juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        clock += 600;
        send (position, {});
        send (position, buttons);
        heldButtons = buttons;
    }

    void dragTo (juce::Point<float> position, int steps = 8)
    {
        const auto from = last;
        for (int i = 1; i <= steps; ++i)
            send (from + (position - from) * ((float) i / (float) steps), heldButtons);
    }

    void release()
    {
        send (last, {});
        heldButtons = {};
    }

    void click (juce::Point<float> position, juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        press (position, buttons);
        release();
    }

    void doubleClick (juce::Point<float> position)
    {
        click (position);
        clock -= 550; // the second press 50 ms after the first
        click (position);
    }

    void drag (juce::Point<float> from, juce::Point<float> to, int steps = 8)
    {
        press (from);
        dragTo (to, steps);
        release();
    }

    void wheel (juce::Point<float> position, float deltaY)
    {
        if (auto* peer = currentPeer())
        {
            juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
            peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, tick(), details);
        }
    }

    /** Lets go of Shift, Ctrl, Alt and Command, as a user lifts the keys after a modified click:
        until then the next events carry them, as they would while the keys are held. */
    void releaseModifierKeys()
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutFlags (juce::ModifierKeys::allKeyboardModifiers);
    }

    /** A key press, delivered to the window's focused component as the windowing system would. */
    bool key (const juce::KeyPress& keyPress)
    {
        auto* peer = currentPeer();
        return peer != nullptr && peer->handleKeyPress (keyPress);
    }

    /** Types the text, one key a character. */
    void type (const juce::String& text)
    {
        for (auto c : text)
            key (juce::KeyPress (0, juce::ModifierKeys(), c));
    }

private:
    juce::int64 tick() { return clock += 10; }

    juce::ComponentPeer* currentPeer() const { return window != nullptr ? window->getPeer() : nullptr; }

    void send (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        auto* peer = currentPeer();
        if (peer == nullptr)
            return;
        last = position;
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons.getRawFlags());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, tick());
    }

    juce::Component::SafePointer<juce::Component> window;
    juce::Point<float> last;
    juce::ModifierKeys heldButtons;
    juce::int64 clock = juce::Time::currentTimeMillis();
};
} // namespace NuvexTest
