#pragma once

#include "panels/CombFilterAtlas.h"
#include "panels/FilterResponse.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ColorManager;

namespace Nuvex
{
/** The group page's filter display: the magnitude response of the chosen filter type, cutoff
    and resonance, drawn from the view's own analytic curves, and the comb filter from its
    pre-drawn atlas. Display only. Message thread. */
class FilterVisualizer : public juce::Component
{
public:
    static constexpr float minCutoffHz = 1.0f;
    static constexpr float maxCutoffHz = 20000.0f;
    static constexpr float cutoffTolerance = 0.01f; // smaller changes are not redrawn
    static constexpr float resonanceTolerance = 0.001f;

    FilterVisualizer() = default;

    /** 0..13 (the filter combo's item id - 1); other values are clamped. */
    void setFilterType (int type);
    /** Hz, kept within 1..20000; non-finite values are ignored. */
    void setCutoff (float cutoffHz);
    /** 0..1; non-finite values are ignored. */
    void setResonance (float resonance);
    /** 0..3 picks the curve colour; other indexes are ignored. */
    void setGroupIndex (int index);

    int getFilterType() const noexcept { return filterType; }
    float getCutoff() const noexcept { return cutoffHz; }
    float getResonance() const noexcept { return resonance; }
    int getGroupIndex() const noexcept { return groupIndex; }
    /** True from a setting change until the next paint recomputes the curve. */
    bool isResponseStale() const noexcept { return responseStale; }
    const FilterResponse& getResponse() const noexcept { return response; }

    /** The processor's colour model, set by the group page; null draws the default blue. */
    ColorManager* colorSource = nullptr;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

private:
    void markStale();
    bool drawCombAtlas (juce::Graphics& g, float width, float plotHeight, float scale);
    void drawCurve (juce::Graphics& g, float width, float plotHeight, float scale, juce::Colour colour);

    int filterType = 0;
    float cutoffHz = 1000.0f;
    float resonance = 0.5f;
    int groupIndex = 0;
    FilterResponse response {};
    bool responseStale = true;
    juce::SharedResourcePointer<CombFilterAtlas> combAtlas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterVisualizer)
};
} // namespace Nuvex
