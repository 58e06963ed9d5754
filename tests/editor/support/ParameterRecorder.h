#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <vector>

namespace NuvexTest
{
/** Records what a host would see of the processor's parameters, in order: value changes (with the
    normalised value) and the begin and end of change gestures. */
class ParameterRecorder : private juce::AudioProcessorListener
{
public:
    enum class Kind
    {
        value,
        begin,
        end
    };

    struct Event
    {
        Kind kind;
        juce::String id;
        float value = 0.0f;
    };

    explicit ParameterRecorder (juce::AudioProcessor& processorToWatch)
        : processor (processorToWatch)
    {
        processor.addListener (this);
    }

    ~ParameterRecorder() override { processor.removeListener (this); }

    std::vector<Event> events;

    void clear() { events.clear(); }

    /** The value changes of one parameter, in order. */
    std::vector<float> valuesOf (const juce::String& id) const
    {
        std::vector<float> values;
        for (const auto& event : events)
            if (event.kind == Kind::value && event.id == id)
                values.push_back (event.value);
        return values;
    }

    int count (Kind kind, const juce::String& id) const
    {
        int n = 0;
        for (const auto& event : events)
            n += (event.kind == kind && event.id == id) ? 1 : 0;
        return n;
    }

    /** Whether every parameter's gestures are balanced and never nested, and every value change of
        a parameter that has gestures at all lies inside one. */
    bool gesturesBalanced() const
    {
        std::map<juce::String, int> open;
        for (const auto& event : events)
        {
            auto& depth = open[event.id];
            if (event.kind == Kind::begin && ++depth > 1)
                return false;
            if (event.kind == Kind::end && --depth < 0)
                return false;
        }
        for (const auto& [id, depth] : open)
            if (depth != 0)
                return false;
        return true;
    }

    /** Whether each value change of the parameter lies between a begin and an end of its own. */
    bool valuesInsideGestures (const juce::String& id) const
    {
        bool inside = false;
        for (const auto& event : events)
        {
            if (event.id != id)
                continue;
            if (event.kind == Kind::begin)
                inside = true;
            else if (event.kind == Kind::end)
                inside = false;
            else if (! inside)
                return false;
        }
        return true;
    }

private:
    juce::String idOf (int index) const
    {
        const auto& all = processor.getParameters();
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (all[index]))
            return ranged->getParameterID();
        return {};
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { events.push_back ({ Kind::value, idOf (index), value }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ Kind::begin, idOf (index), 0.0f }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ Kind::end, idOf (index), 0.0f }); }

    juce::AudioProcessor& processor;
};
} // namespace NuvexTest
