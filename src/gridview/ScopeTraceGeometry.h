#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** The arithmetic of the scope line renderers, without GL: the strips they upload, the matrix
    that puts a trace into the scope circle and the mappings of the grid's points into trace
    space (both -1..1 squares). */
namespace ScopeTraceGeometry
{
/** Oscilloscope samples are drawn at this fraction of the circle's radius. */
constexpr float oscilloscopeGain = 0.252f;
/** The vectorscope's trace space is the grid square turned by 45 degrees. */
constexpr float vectorscopeDiagonal = 1.4142135f;

/** Traces A and B of the oscilloscope as interleaved x, y with the first and last points
    repeated (the adjacency strip's first and last segments): A along x with y = 0.252 a,
    B along y with x = 0.252 b, count + 2 points each. Null input or fewer than two samples
    leave both empty (one sample has no span to spread over). Storage is reused. */
void buildOscilloscopeTraces (const float* a, const float* b, int count, std::vector<float>& traceA, std::vector<float>& traceB);

/** The vectorscope strip of (side, mid) = ((right - left) / 2, (left + right) / 2) points, first
    and last repeated: count + 2 points; empty for null input or count <= 0. */
void buildVectorscopeStrip (const float* left, const float* right, int count, std::vector<float>& strip);

/** Column-major 4 x 4 matrix taking a trace point (-1..1) into the circle of the given centre and
    radius (frame pixels, y down) inside the square viewport of side viewportWidth, turned by
    rotation radians when rotate is set. */
std::array<float, 16> transform (float centreX, float centreY, float radius, float viewportWidth, float rotation, bool rotate);

/** Grid points (unit square) in the oscilloscope's trace space. */
juce::Point<float> oscilloscopeGroupPoint (juce::Point<float> unitPosition);
juce::Point<float> oscilloscopeBlendPoint (juce::Point<float> unitPosition);

/** Grid points (unit square) in the vectorscope's trace space. */
juce::Point<float> vectorscopeGroupPoint (juce::Point<float> unitPosition);
juce::Point<float> vectorscopeBlendPoint (juce::Point<float> unitPosition);
} // namespace ScopeTraceGeometry
