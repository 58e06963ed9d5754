#include "gridview/GLOscilloscopeRenderer.h"

GLOscilloscopeRenderer::GLOscilloscopeRenderer()
    : GLScopeRenderer (2, initialBufferBytes, reservedFloats)
{
}

GLOscilloscopeRenderer::~GLOscilloscopeRenderer() = default;

void GLOscilloscopeRenderer::initialise()
{
    initialiseProgramsAndTraces();
}

void GLOscilloscopeRenderer::release()
{
    releaseProgramsAndTraces();
}

void GLOscilloscopeRenderer::render (float centreX, float centreY, float radius, float viewportWidth, float viewportHeight, float scale)
{
    drawTraces (centreX, centreY, radius, viewportWidth, viewportHeight, scale, subdivisions, &ScopeTraceGeometry::oscilloscopeGroupPoint, &ScopeTraceGeometry::oscilloscopeBlendPoint);
}

void GLOscilloscopeRenderer::updateWaveform (const float* a, const float* b, int count)
{
    ScopeTraceGeometry::buildOscilloscopeTraces (a, b, count, trace (0).vertices, trace (1).vertices);
    traceVerticesChanged();
}
