#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nuvex
{
/** A blurred mask of a path, rebuilt only when the path's shape (its outline relative to its
    bounds) changes: moving the same shape reuses it. Message thread (painting). */
class ShadowMask
{
public:
    enum class Kind
    {
        outside, ///< the path's area, grown by the spread: a drop shadow
        inside ///< everything outside the path, grown inwards by the spread: an inner shadow
    };

    ShadowMask (Kind kind, int radius, int spread);

    /** The mask for this path and where its top-left pixel sits relative to the path's bounds. */
    const juce::Image& maskFor (const juce::Path& path, juce::Point<int>& originFromBounds);

    /** How often a mask was drawn and blurred; the rest were reused. */
    int getBuildCount() const noexcept { return buildCount; }

private:
    void build (const juce::Path& shapeAtOrigin);

    Kind kind;
    int radius;
    int spread;
    int padding;
    juce::Path cachedShape;
    juce::Image mask;
    int buildCount = 0;
};

/** A soft shadow under a path: colour, blur radius in pixels, offset and spread (how far the
    shape grows before blurring). */
class DropShadow
{
public:
    DropShadow (juce::Colour colour, int radius, juce::Point<int> offset = {}, int spread = 0);

    void render (juce::Graphics& g, const juce::Path& path);

    int getMaskBuildCount() const noexcept { return mask.getBuildCount(); }

private:
    juce::Colour colour;
    juce::Point<int> offset;
    ShadowMask mask;
};

/** A soft shadow inside a path along its edges, as if the area were sunk: the light comes from
    the side opposite the offset. */
class InnerShadow
{
public:
    InnerShadow (juce::Colour colour, int radius, juce::Point<int> offset = {}, int spread = 0);

    void render (juce::Graphics& g, const juce::Path& path);

    int getMaskBuildCount() const noexcept { return mask.getBuildCount(); }

private:
    juce::Colour colour;
    juce::Point<int> offset;
    ShadowMask mask;
};
} // namespace Nuvex
