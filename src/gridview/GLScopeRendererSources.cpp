#include "gridview/GLScopeRenderer.h"

// The scope renderers' GLSL texts. Both programs share the vertex and geometry stages.
namespace
{
const char* const traceVertex = R"(#version 330 core
layout (location = 0) in vec2 position;

void main()
{
    gl_Position = vec4 (position, 0.0, 1.0);
}
)";

// One Catmull-Rom segment from P1 to P2 per input segment, subdivisions + 1 points. The count
// is kept to what max_vertices allows and never 0. The point in trace space goes on for the
// colour weighting; the flat line's fragment stage leaves it unread.
const char* const curveGeometry = R"(#version 330 core
layout (lines_adjacency) in;
layout (line_strip, max_vertices = 64) out;
uniform mat4 transform;
uniform int subdivisions;
out vec2 fragPos;

void main()
{
    vec2 p0 = gl_in[0].gl_Position.xy;
    vec2 p1 = gl_in[1].gl_Position.xy;
    vec2 p2 = gl_in[2].gl_Position.xy;
    vec2 p3 = gl_in[3].gl_Position.xy;
    vec2 a = -0.5 * p0 + 1.5 * p1 - 1.5 * p2 + 0.5 * p3;
    vec2 b = p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3;
    vec2 c = -0.5 * p0 + 0.5 * p2;
    vec2 d = p1;

    int steps = clamp (subdivisions, 1, 63);
    for (int i = 0; i <= steps; ++i)
    {
        float t = float (i) / float (steps);
        vec2 p = ((a * t + b) * t + c) * t + d;
        fragPos = p;
        gl_Position = transform * vec4 (p, 0.0, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
)";

const char* const lineFragment = R"(#version 330 core
uniform vec4 color;
uniform float fadeAlpha;
out vec4 fragColor;

void main()
{
    float a = color.a * fadeAlpha;
    fragColor = vec4 (color.rgb * a, a);
}
)";

// The trace takes the colour of the nearest grid points; white when none counts.
const char* const idwFragment = R"(#version 330 core
in vec2 fragPos;
uniform vec2 groupPositions[4];
uniform vec3 groupColors[4];
uniform int groupEnabled[4];
uniform vec2 blendPosition;
uniform vec3 blendColor;
uniform int blendEnabled;
uniform float minDist;
uniform float fadeAlpha;
out vec4 fragColor;

void main()
{
    vec3 colourSum = vec3 (0.0);
    float weightSum = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        if (groupEnabled[i] == 0)
            continue;
        float w = 1.0 / max (distance (fragPos, groupPositions[i]), minDist);
        colourSum += w * groupColors[i];
        weightSum += w;
    }
    if (blendEnabled == 1)
    {
        float w = 1.0 / max (distance (fragPos, blendPosition), minDist);
        colourSum += w * blendColor;
        weightSum += w;
    }

    vec3 colour = weightSum > 0.0 ? colourSum / weightSum : vec3 (1.0);
    fragColor = vec4 (colour * fadeAlpha, fadeAlpha);
}
)";
} // namespace

const GLScopeRenderer::ProgramSources& GLScopeRenderer::lineProgramSources()
{
    static const ProgramSources sources { traceVertex, curveGeometry, lineFragment };
    return sources;
}

const GLScopeRenderer::ProgramSources& GLScopeRenderer::idwProgramSources()
{
    static const ProgramSources sources { traceVertex, curveGeometry, idwFragment };
    return sources;
}
