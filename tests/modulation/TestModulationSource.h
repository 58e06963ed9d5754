#pragma once

#include "modulation/ModulationSource.h"

#include <vector>

namespace NuvexTests
{
/** A modulation source whose output the test sets directly: a constant, or a sequence played
        in a loop. It claims any type code, so it stands in for every kind's polarity and meta
        settings. It records what the matrix asked of it. */
class TestModulationSource : public Modulation::ModulationSource
{
public:
    TestModulationSource (int sourceId, int typeCode)
        : ModulationSource (sourceId), type (typeCode) {}

    float getNextValue (double, double, double positionInBeats) override
    {
        if (awaitingFirstSample)
            firstPositionAfterPrepare = positionInBeats;

        awaitingFirstSample = false;
        lastPositionInBeats = positionInBeats;
        ++samplesProduced;

        if (! isEnabled())
            return 0.0f;

        float value = output;

        if (! sequence.empty())
            value = sequence[sequencePosition++ % sequence.size()];

        storeLastValue (value);
        return value;
    }

    void reset() override
    {
        sequencePosition = 0;
        ++resetCount;
    }

    int getType() const override { return type; }

    void prepareBlock (double, double) override
    {
        if (prepareCount < (int) samplesAtPrepare.size())
            samplesAtPrepare[(size_t) prepareCount] = samplesProduced;

        ++prepareCount;
        awaitingFirstSample = true;

        for (int slot = 0; slot < maxMetaSettingsPerKind; ++slot)
            metaAmountsSeen[(size_t) slot] = getMetaAmount (slot);
    }

    void saveState (juce::ValueTree& element) const override { saveFloatSetting (element, "Output", output); }
    void loadState (const juce::ValueTree& element) override { output = loadFloatSetting (element, "Output", 0.5f, 0.0f, 1.0f); }

    /** Samples produced after each of the last `count` preparations (sub-step sizes). */
    std::vector<int> lastStepSizes (int count) const
    {
        std::vector<int> sizes;

        for (int i = prepareCount - count; i < prepareCount; ++i)
        {
            const auto end = i + 1 < prepareCount ? samplesAtPrepare[(size_t) i + 1] : samplesProduced;
            sizes.push_back (end - samplesAtPrepare[(size_t) i]);
        }

        return sizes;
    }

    float metaAmount (int slot) const { return getMetaAmount (slot); }
    float metaModulated (int slot, float setting) const { return getMetaModulatedSetting (slot, setting); }

    int type;
    float output = 0.5f;
    std::vector<float> sequence;
    size_t sequencePosition = 0;

    double lastPositionInBeats = -1.0;
    double firstPositionAfterPrepare = -1.0;
    bool awaitingFirstSample = false;
    std::array<int, 4096> samplesAtPrepare {};
    int samplesProduced = 0;
    int prepareCount = 0;
    int resetCount = 0;
    std::array<float, maxMetaSettingsPerKind> metaAmountsSeen {};
};
} // namespace NuvexTests
