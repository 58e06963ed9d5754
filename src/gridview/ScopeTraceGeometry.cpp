/*
 * Builds the vertex data and matrix for the oscilloscope and vectorscope line renderers, and maps
 * grid positions into their trace space. The two strip builders fill caller-owned vectors with
 * interleaved x, y floats: one point per sample, plus a copy of the first and last point at each
 * end. transform returns the column-major matrix that scales, turns and moves a -1..1 trace into
 * the scope circle. The four point mappings take unit-square grid positions into each scope's
 * -1..1 trace space.
 */
#include "gridview/ScopeTraceGeometry.h"

#include <cmath>

namespace ScopeTraceGeometry
{
namespace
{
    // Point index occupies floats 2 * index and 2 * index + 1, so the caller must have resized the
    // strip to at least 2 * (index + 1) floats.
    void setPoint (std::vector<float>& strip, int index, float x, float y)
    {
        strip[(size_t) index * 2] = x;
        strip[(size_t) index * 2 + 1] = y;
    }
} // namespace

void buildOscilloscopeTraces (const float* a, const float* b, int count, std::vector<float>& traceA, std::vector<float>& traceB)
{
    traceA.clear();
    traceB.clear();
    if (a == nullptr || b == nullptr || count < 2)
        return;

    // Samples fill points 1..count, and points 0 and count + 1 repeat the first and last sample.
    // For count = 3 the strip holds five points.
    const int points = count + 2;
    traceA.resize ((size_t) points * 2);
    traceB.resize ((size_t) points * 2);

    // Spreads the samples evenly across -1..1. For count = 3 the step is 1, giving x positions -1,
    // 0 and 1, which is why count must be at least 2.
    const float step = 2.0f / (float) (count - 1);
    for (int i = 0; i < count; ++i)
    {
        const float along = (float) i * step - 1.0f;
        setPoint (traceA, i + 1, along, oscilloscopeGain * a[i]);
        setPoint (traceB, i + 1, oscilloscopeGain * b[i], along);
    }

    setPoint (traceA, 0, -1.0f, oscilloscopeGain * a[0]);
    setPoint (traceA, points - 1, 1.0f, oscilloscopeGain * a[count - 1]);
    setPoint (traceB, 0, oscilloscopeGain * b[0], -1.0f);
    setPoint (traceB, points - 1, oscilloscopeGain * b[count - 1], 1.0f);
}

void buildVectorscopeStrip (const float* left, const float* right, int count, std::vector<float>& strip)
{
    strip.clear();
    if (left == nullptr || right == nullptr || count <= 0)
        return;

    const int points = count + 2;
    strip.resize ((size_t) points * 2);
    for (int i = 0; i < count; ++i)
        setPoint (strip, i + 1, (right[i] - left[i]) * 0.5f, (left[i] + right[i]) * 0.5f);

    // strip[2] and strip[3] are point 1, the first sample. Offset count * 2 is point count, the
    // last sample. With count = 1, both end points copy the single sample.
    setPoint (strip, 0, strip[2], strip[3]);
    setPoint (strip, points - 1, strip[(size_t) count * 2], strip[(size_t) count * 2 + 1]);
}

std::array<float, 16> transform (float centreX, float centreY, float radius, float viewportWidth, float rotation, bool rotate)
{
    // Clip space spans 2 units over viewportWidth pixels, so a radius of 100 in a 400-pixel
    // viewport gives k = 0.5. A centre of (200, 200) gives tx = ty = 0, and ty flips because pixel
    // y runs down.
    const float k = 2.0f * radius / viewportWidth;
    const float cosine = rotate ? std::cos (rotation) : 1.0f;
    const float sine = rotate ? std::sin (rotation) : 0.0f;
    const float tx = (centreX - viewportWidth / 2.0f) * 2.0f / viewportWidth;
    const float ty = (viewportWidth / 2.0f - centreY) * 2.0f / viewportWidth;

    return { k * cosine, k * sine, 0.0f, 0.0f, -k * sine, k * cosine, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, tx, ty, 0.0f, 1.0f };
}

juce::Point<float> oscilloscopeGroupPoint (juce::Point<float> p)
{
    // Swaps the axes and flips them: grid (0, 0) goes to (1, 1), and (1, 1) goes to (-1, -1).
    return { 1.0f - 2.0f * p.y, 1.0f - 2.0f * p.x };
}

juce::Point<float> oscilloscopeBlendPoint (juce::Point<float> p)
{
    return { 2.0f * p.y - 1.0f, 2.0f * p.x - 1.0f };
}

juce::Point<float> vectorscopeGroupPoint (juce::Point<float> p)
{
    // Rotates the square by 45 degrees onto its diagonal. Grid (0.5, 0.5) goes to (0, 0), and (0,
    // 0) goes to (about 1.414, 0).
    return { (1.0f - p.x - p.y) * vectorscopeDiagonal, (p.y - p.x) * vectorscopeDiagonal };
}

juce::Point<float> vectorscopeBlendPoint (juce::Point<float> p)
{
    return { (p.y - p.x) * vectorscopeDiagonal, (p.x + p.y - 1.0f) * vectorscopeDiagonal };
}
} // namespace ScopeTraceGeometry
