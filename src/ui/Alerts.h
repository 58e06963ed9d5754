#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** Every failure the editor reports to the user goes through here: an asynchronous alert window
    with one OK button, made by the look-and-feel of the component it belongs to
    (`createAlertWindow`, so a look-and-feel can style its alerts). Tests replace the window with
    a sink. Message thread only. */
namespace Nuvex::Alerts
{
struct Alert
{
    juce::MessageBoxIconType icon;
    juce::String title;
    juce::String message;
};

using Sink = std::function<void (const Alert&)>;

void show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message, juce::Component* associatedComponent = nullptr);

void showWarning (const juce::String& title, const juce::String& message, juce::Component* associatedComponent = nullptr);

/** Sends alerts to `sink` instead of a window (an empty sink restores the window); returns the
    sink it replaced. */
Sink setSink (Sink sink);

/** Collects the alerts shown during its life and puts the previous sink back afterwards. */
class ScopedCapture
{
public:
    ScopedCapture();
    ~ScopedCapture();

    const std::vector<Alert>& getAlerts() const noexcept { return alerts; }

    ScopedCapture (const ScopedCapture&) = delete;
    ScopedCapture& operator= (const ScopedCapture&) = delete;

private:
    std::vector<Alert> alerts;
    Sink previous;
};
} // namespace Nuvex::Alerts
