#pragma once

#include "gridview/GLScopeRenderer.h"

/** The vectorscope trace: one strip of (side, mid) points, mono signals upright. GL thread only. */
class GLVectorScopeRenderer : public GLScopeRenderer
{
public:
    /** Room for 4096 samples plus the two repeated ends, before any growth. */
    static constexpr size_t initialBufferBytes = 32784;
    static constexpr size_t reservedFloats = 8192;

    GLVectorScopeRenderer();

    /** New stereo samples. Null arrays or count <= 0 empty the trace. */
    void updateSamples (const float* left, const float* right, int count);

    const std::vector<float>& stripVertices() const noexcept { return trace (0).vertices; }
    int stripVertexCount() const noexcept { return trace (0).vertexCount; }
    size_t stripBufferBytes() const noexcept { return trace (0).capacityBytes; }
};
