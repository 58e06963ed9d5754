/*
 * Routes user alerts either to a replaceable sink function or, when no sink is set, to an
 * asynchronous one-button alert window. The sink is a single function-local static: setSink swaps
 * it and returns the old one. ScopedCapture installs a collecting sink in its constructor and puts
 * the previous one back in its destructor, so nested captures unwind correctly when destroyed in
 * reverse order.
 */
#include "ui/Alerts.h"

namespace Nuvex::Alerts
{
namespace
{
    // Made on first call, so the sink exists whenever any caller first reaches it.
    Sink& currentSink()
    {
        static Sink sink;
        return sink;
    }
} // namespace

void show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message, juce::Component* associatedComponent)
{
    // An empty std::function tests false, so an unset or emptied sink falls through to the window.
    if (const auto& sink = currentSink())
    {
        sink ({ icon, title, message });
        return;
    }

    // No modal loops in a plug-in: the window runs asynchronously and deletes itself.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (icon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton ("OK")
                                      .withAssociatedComponent (associatedComponent),
                                  nullptr);
}

void showWarning (const juce::String& title, const juce::String& message, juce::Component* associatedComponent)
{
    show (juce::MessageBoxIconType::WarningIcon, title, message, associatedComponent);
}

Sink setSink (Sink sink)
{
    // The moved-from static is overwritten on the next line before anyone can read it.
    auto previous = std::move (currentSink());
    currentSink() = std::move (sink);
    return previous;
}

// The lambda holds this, so the object must not move while its sink is installed; copying is
// deleted for that reason.
ScopedCapture::ScopedCapture()
    : previous (setSink ([this] (const Alert& alert)
                         { alerts.push_back (alert); }))
{
}

ScopedCapture::~ScopedCapture() { setSink (std::move (previous)); }
} // namespace Nuvex::Alerts
