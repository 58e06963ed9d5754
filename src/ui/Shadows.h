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

/** What both shadows hold: the colour, the offset and the mask of the path's shape, with blur
    radius in pixels and spread (how far the shape grows before blurring). */
class PathShadow
{
public:
    int getMaskBuildCount() const noexcept { return mask.getBuildCount(); }

protected:
    PathShadow (ShadowMask::Kind kind, juce::Colour colour, int radius, juce::Point<int> offset, int spread);

    /** The mask for a non-empty path and the rectangle it covers, offset included. */
    const juce::Image& placedMaskFor (const juce::Path& path, juce::Rectangle<float>& placed);

    juce::Colour colour;

private:
    juce::Point<int> offset;
    ShadowMask mask;
};

/** A soft shadow under a path. */
class DropShadow : public PathShadow
{
public:
    DropShadow (juce::Colour colour, int radius, juce::Point<int> offset = {}, int spread = 0);

    void render (juce::Graphics& g, const juce::Path& path);
};

/** A soft shadow inside a path along its edges, as if the area were sunk: the light comes from
    the side opposite the offset. */
class InnerShadow : public PathShadow
{
public:
    InnerShadow (juce::Colour colour, int radius, juce::Point<int> offset = {}, int spread = 0);

    void render (juce::Graphics& g, const juce::Path& path);
};
} // namespace Nuvex
