/*
 * Call gathers two Buses, two ParameterChanges sets, an EventList and a ProcessContext, and its
 * data() points one reused ProcessData at them for a block of the given length. Between blocks the
 * test calls clear(), then adds parameter points and notes; clear() only resets counts, so old
 * contents stay in memory until they are overwritten. ParameterChanges hands out ParameterQueue
 * slots, one per parameter ID. A full store turns an addition away with kOutOfMemory or a null
 * queue instead of growing. Reference counting does nothing, so every object must outlive the
 * plug-in's use of it within the call.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#ifndef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
    // The #ifndef keeps any value the build already defined instead of redefining it.
    #define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#endif
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <array>
#include <vector>

// What a VST3 host hands the plug-in's process call: audio buses, parameter-change queues, events
// and the transport, all of fixed capacity, so filling and reading them allocates nothing on either
// side and every allocation seen during the call is the plug-in's.
namespace Vst3ProcessCall
{
namespace Vst = Steinberg::Vst;
using Steinberg::int32;
using Steinberg::tresult;

// The host owns these for as long as the call: they are not reference-counted.
template <typename Interface>
class HostOwned : public Interface
{
public:
    // Always reports no interface and nulls the out pointer, so a plug-in cannot reach any other
    // interface through these objects.
    tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    // Fixed counts: release never deletes, because the enclosing Call owns the storage.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

class ParameterQueue : public HostOwned<Vst::IParamValueQueue>
{
public:
    static constexpr int capacity = 16;

    // Reuses a slot for another parameter: only the count drops to zero, and the old points are
    // overwritten as new ones arrive.
    void reset (Vst::ParamID newId)
    {
        id = newId;
        numPoints = 0;
    }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return numPoints; }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= numPoints)
            return Steinberg::kInvalidArgument;
        sampleOffset = points[(size_t) index].offset;
        value = points[(size_t) index].value;
        return Steinberg::kResultTrue;
    }

    // Points are kept in the order they are added, with no sorting or duplicate check, so getPoint
    // returns them in that same order.
    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        // When the queue is full, index is left untouched and the point is refused.
        if (numPoints == capacity)
            return Steinberg::kOutOfMemory;
        index = numPoints++;
        points[(size_t) index] = { sampleOffset, value };
        return Steinberg::kResultTrue;
    }

private:
    struct Point
    {
        int32 offset = 0;
        Vst::ParamValue value = 0.0;
    };

    Vst::ParamID id = 0;
    int32 numPoints = 0;
    std::array<Point, capacity> points {};
};

class ParameterChanges : public HostOwned<Vst::IParameterChanges>
{
public:
    static constexpr int capacity = 256;

    void clear() { numQueues = 0; }

    int32 PLUGIN_API getParameterCount() override { return numQueues; }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < numQueues ? &queues[(size_t) index] : nullptr;
    }

    // A linear search means a repeated ID reuses its queue: adding ID 5 twice gives one queue with
    // two points. With 256 distinct IDs already present it returns nullptr, with index left at
    // 256.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        for (index = 0; index < numQueues; ++index)
            if (queues[(size_t) index].getParameterId() == id)
                return &queues[(size_t) index];

        if (numQueues == capacity)
            return nullptr;
        index = numQueues++;
        queues[(size_t) index].reset (id);
        return &queues[(size_t) index];
    }

    // A value reaching the parameter at a sample offset inside the block.
    void add (Vst::ParamID id, int32 offset, double value)
    {
        // Both failures are ignored, so a value is silently dropped when the queue table or that
        // parameter's queue is full.
        int32 index = 0, pointIndex = 0;
        if (auto* queue = addParameterData (id, index))
            queue->addPoint (offset, value, pointIndex);
    }

private:
    int32 numQueues = 0;
    std::array<ParameterQueue, capacity> queues {};
};

class EventList : public HostOwned<Vst::IEventList>
{
public:
    static constexpr int capacity = 512;

    void clear() { numEvents = 0; }

    int32 PLUGIN_API getEventCount() override { return numEvents; }

    tresult PLUGIN_API getEvent (int32 index, Vst::Event& event) override
    {
        if (index < 0 || index >= numEvents)
            return Steinberg::kInvalidArgument;
        event = events[(size_t) index];
        return Steinberg::kResultTrue;
    }

    tresult PLUGIN_API addEvent (Vst::Event& event) override
    {
        if (numEvents == capacity)
            return Steinberg::kOutOfMemory;
        events[(size_t) numEvents++] = event;
        return Steinberg::kResultTrue;
    }

    // Note events go to bus 0 on channel 0, with no tuning and note ID -1; a note-off carries the
    // velocity as its release velocity.
    void addNote (bool on, int32 offset, Steinberg::int16 pitch, float velocity)
    {
        Vst::Event event {};
        event.busIndex = 0;
        event.sampleOffset = offset;
        event.type = on ? Vst::Event::kNoteOnEvent : Vst::Event::kNoteOffEvent;
        if (on)
            event.noteOn = { 0, pitch, 0.0f, velocity, 0, -1 };
        else
            event.noteOff = { 0, pitch, velocity, -1, 0.0f };
        // The result is ignored, so a note added to a full list is lost.
        addEvent (event);
    }

private:
    int32 numEvents = 0;
    std::array<Vst::Event, capacity> events {};
};

// Audio buses with their own sample storage, sized once for the largest block.
class Buses
{
public:
    // Each channel gets its own zeroed buffer of maxBlockSize floats. pointers holds those
    // buffers' addresses and buses points into pointers, so none of these vectors may be resized
    // after construction.
    Buses (const std::vector<int>& channelsPerBus, int maxBlockSize)
        : storage (channelsPerBus.size()), pointers (channelsPerBus.size()), buses (channelsPerBus.size())
    {
        for (size_t b = 0; b < channelsPerBus.size(); ++b)
        {
            // For channelsPerBus {2, 1} and maxBlockSize 512, bus 0 gets two 512-float channels
            // and bus 1 gets one.
            storage[b].assign ((size_t) channelsPerBus[b], std::vector<float> ((size_t) maxBlockSize, 0.0f));
            for (auto& channel : storage[b])
                pointers[b].push_back (channel.data());
            buses[b].numChannels = channelsPerBus[b];
            buses[b].channelBuffers32 = pointers[b].data();
        }
    }

    int numBuses() const { return (int) buses.size(); }
    int numChannels (int bus) const { return (int) storage[(size_t) bus].size(); }
    float* channel (int bus, int index) { return storage[(size_t) bus][(size_t) index].data(); }
    Vst::AudioBusBuffers* data() { return buses.data(); }

private:
    std::vector<std::vector<std::vector<float>>> storage;
    std::vector<std::vector<float*>> pointers;
    std::vector<Vst::AudioBusBuffers> buses;
};

// Everything one process call carries; the host fills it between calls.
struct Call
{
    Call (const std::vector<int>& inputChannels, const std::vector<int>& outputChannels, int maxBlockSize)
        : inputs (inputChannels, maxBlockSize), outputs (outputChannels, maxBlockSize)
    {
    }

    // Empties the queues and events for the next block.
    void clear()
    {
        parameterChanges.clear();
        outputParameterChanges.clear();
        events.clear();
    }

    // numSamples must not exceed the maxBlockSize given at construction, because every channel
    // buffer is only that long. The fields are rewritten on each call; outputEvents stays null, so
    // the plug-in gets no output event list.
    Vst::ProcessData& data (int numSamples)
    {
        processData.processMode = Vst::kRealtime;
        processData.symbolicSampleSize = Vst::kSample32;
        processData.numSamples = numSamples;
        processData.numInputs = inputs.numBuses();
        processData.numOutputs = outputs.numBuses();
        processData.inputs = inputs.data();
        processData.outputs = outputs.data();
        processData.inputParameterChanges = &parameterChanges;
        processData.outputParameterChanges = &outputParameterChanges;
        processData.inputEvents = &events;
        processData.outputEvents = nullptr;
        processData.processContext = &context;
        return processData;
    }

    Buses inputs, outputs;
    ParameterChanges parameterChanges, outputParameterChanges;
    EventList events;
    Vst::ProcessContext context {};
    Vst::ProcessData processData;
};
} // namespace Vst3ProcessCall
