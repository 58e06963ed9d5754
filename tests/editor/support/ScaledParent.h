#pragma once

#include "ui/UiScale.h"

namespace NuvexTest
{
/** A plain parent that gives what it holds a UI scale, as an editor gives its children: a
    component under test placed in it draws, lays out and hit-tests at that scale.

        NuvexTest::ScaledParent parent (1.5f, slider);

    Message thread only. */
class ScaledParent : public juce::Component,
                     public Nuvex::UiScaleSource
{
public:
    explicit ScaledParent (float scaleToGive = 1.0f)
        : scale (scaleToGive) {}

    /** Holds `child` (made visible) at the scale. */
    ScaledParent (float scaleToGive, juce::Component& child)
        : scale (scaleToGive)
    {
        addAndMakeVisible (child);
    }

    float getUiScale() const noexcept override { return scale; }

    /** Changes the scale; the caller lays out again what depends on it. */
    void setUiScale (float newScale) noexcept { scale = newScale; }

private:
    float scale;
};
} // namespace NuvexTest
