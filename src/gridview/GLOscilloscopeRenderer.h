#pragma once

#include "gridview/GLScopeRenderer.h"

/** The oscilloscope trace: two strips, A along the x axis and B along the y axis (the grid view
    turns both by pi/4 onto the diagonals). GL thread only. */
class GLOscilloscopeRenderer : public GLScopeRenderer
{
public:
    /** Room for 2048 samples per strip plus the two repeated ends, before any growth. */
    static constexpr size_t initialBufferBytes = 16400;
    static constexpr size_t reservedFloats = 8196;

    GLOscilloscopeRenderer();

    /** New samples for traces A and B. Null arrays or fewer than two samples empty the trace. */
    void updateWaveform (const float* a, const float* b, int count);

    const std::vector<float>& traceAVertices() const noexcept { return trace (0).vertices; }
    const std::vector<float>& traceBVertices() const noexcept { return trace (1).vertices; }
    int traceAVertexCount() const noexcept { return trace (0).vertexCount; }
    int traceBVertexCount() const noexcept { return trace (1).vertexCount; }
    size_t traceABufferBytes() const noexcept { return trace (0).capacityBytes; }
    size_t traceBBufferBytes() const noexcept { return trace (1).capacityBytes; }
};
