/*
 * Two-trace scope. Each waveform update rebuilds both traces' CPU vertices, then recounts and
 * uploads them through the base class.
 */
#include "gridview/GLOscilloscopeRenderer.h"

GLOscilloscopeRenderer::GLOscilloscopeRenderer()
    : GLScopeRenderer (2, initialBufferBytes, reservedFloats, &ScopeTraceGeometry::oscilloscopeGroupPoint, &ScopeTraceGeometry::oscilloscopeBlendPoint)
{
}

void GLOscilloscopeRenderer::updateWaveform (const float* a, const float* b, int count)
{
    ScopeTraceGeometry::buildOscilloscopeTraces (a, b, count, trace (0).vertices, trace (1).vertices);
    traceVerticesChanged();
}
