/*
 * Helpers for tests that read and write processor parameters by ID in the parameters' own units,
 * as a host would. They also take a snapshot of every normalised value and count the value changes
 * a single parameter reports. setParameter and parameterValue convert through each parameter's
 * range on the way in and out. ValueChangeRecorder listens from its construction until its
 * destruction, so it must not outlive the parameter it watches.
 */
#pragma once

#include "editor/support/MessagePump.h"
#include "panels/GroupPanel.h"
#include "processor/NuvexAudioProcessor.h"

#include <map>

namespace NuvexTest
{
// Callers must pass an ID the processor has.
inline juce::RangedAudioParameter& parameterOf (NuvexAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.parameters.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

/** Sets a parameter in its own units as a host would. */
inline void setParameter (NuvexAudioProcessor& processor, const juce::String& id, float value)
{
    auto& parameter = parameterOf (processor, id);
    // Maps the value into 0..1 through the parameter's range, so the value read back through
    // parameterValue is the real one, up to rounding.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

inline float parameterValue (NuvexAudioProcessor& processor, const juce::String& id)
{
    auto& parameter = parameterOf (processor, id);
    return parameter.convertFrom0to1 (parameter.getValue());
}

/** Every parameter's normalised value, by ID. */
inline std::map<juce::String, float> allParameterValues (NuvexAudioProcessor& processor)
{
    // The map is keyed and ordered by ID, so two snapshots compare equal exactly when every ranged
    // parameter holds the same normalised value; parameters that are not ranged are left out.
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = ranged->getValue();
    return values;
}

/** Counts the value changes a parameter reports to its listeners (the host among them). */
class ValueChangeRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ValueChangeRecorder (juce::AudioProcessorParameter& parameterToWatch)
        : watched (parameterToWatch)
    {
        watched.addListener (this);
    }

    // Removing the listener here keeps the parameter from calling a destroyed recorder.
    ~ValueChangeRecorder() override { watched.removeListener (this); }

    int changes = 0;

private:
    void parameterValueChanged (int, float) override { ++changes; }
    // Gesture begin and end are not value changes, so they are not counted.
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& watched;
};
} // namespace NuvexTest
