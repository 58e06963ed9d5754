#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nuvex
{
/** Implemented by the component that owns a UI scale: the editor, whose layout sets it to its
    width / 800 (height / 800 in the wide layout). Each editor has its own, so two editors open
    at different sizes draw and hit-test at their own sizes. Message thread only. */
class UiScaleSource
{
public:
    virtual ~UiScaleSource() = default;

    /** Pixels per design unit of the 800-unit frame. */
    virtual float getUiScale() const noexcept = 0;
};

/** The scale of the nearest scale source among the component and its parents; `fallback` when
    there is none (a component outside any editor, or one in a desktop window of its own such as
    an alert, whose look-and-feel passes its own scale). */
float uiScaleOf (const juce::Component& component, float fallback = 1.0f) noexcept;

/** Design-unit rectangle to pixels, rounding each edge (not the size) so neighbours share edges. */
juce::Rectangle<int> scaledBounds (float scale, float x, float y, float w, float h);

/** Bounds at the origin with the given (truncated) size, placed by a translation so a
    fractional position survives. */
void setBoundsAsTranslation (juce::Component& component, juce::Rectangle<float> area);

/** Border thickness of frames, outlines and popup menus: round(3 x scale) kept in 1..8. */
int borderThickness (float scale);

/** A corner radius of the given design units in pixels, never below 1 pixel. */
float scaledCornerRadius (float scale, float designUnits);
} // namespace Nuvex
