/*
 * Writes new stereo samples into the renderer's single trace. The strip builder rewrites the
 * vertices of trace 0, and then traceVerticesChanged reports the change to the base class.
 */
#include "gridview/GLVectorScopeRenderer.h"

GLVectorScopeRenderer::GLVectorScopeRenderer()
    : GLScopeRenderer (1, initialBufferBytes, reservedFloats, &ScopeTraceGeometry::vectorscopeGroupPoint, &ScopeTraceGeometry::vectorscopeBlendPoint)
{
}

void GLVectorScopeRenderer::updateSamples (const float* left, const float* right, int count)
{
    ScopeTraceGeometry::buildVectorscopeStrip (left, right, count, trace (0).vertices);
    traceVerticesChanged();
}
