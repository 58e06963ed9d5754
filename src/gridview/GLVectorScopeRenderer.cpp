#include "gridview/GLVectorScopeRenderer.h"

GLVectorScopeRenderer::GLVectorScopeRenderer()
    : GLScopeRenderer (1, initialBufferBytes, reservedFloats)
{
}

GLVectorScopeRenderer::~GLVectorScopeRenderer() = default;

void GLVectorScopeRenderer::initialise()
{
    initialiseProgramsAndTraces();
}

void GLVectorScopeRenderer::release()
{
    releaseProgramsAndTraces();
}

void GLVectorScopeRenderer::render (float centreX, float centreY, float radius, float viewportWidth, float viewportHeight, float scale)
{
    drawTraces (centreX, centreY, radius, viewportWidth, viewportHeight, scale, subdivisions, &ScopeTraceGeometry::vectorscopeGroupPoint, &ScopeTraceGeometry::vectorscopeBlendPoint);
}

void GLVectorScopeRenderer::updateSamples (const float* left, const float* right, int count)
{
    ScopeTraceGeometry::buildVectorscopeStrip (left, right, count, trace (0).vertices);
    traceVerticesChanged();
}
