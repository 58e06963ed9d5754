/*
 * Holds the GLSL texts of the grid view's nine programs and hands them out as ProgramSources pairs
 * of a vertex text and a fragment text. There are four vertex texts: a pass-through one for the
 * hue shift, a quad one that places a unit quad into quad-space bounds, and two frame ones that
 * apply a transform matrix and pass frame-space positions on. Each accessor builds its pair once
 * in a function-local static. The returned reference and its text pointers therefore stay valid
 * for the whole run.
 */
#include "gridview/GridViewShaders.h"

// The GLSL texts of the grid view's programs. Every stage begins "#version 330 core".
namespace GridViewShaders
{
namespace
{
    // Positions arrive already in clip space and pass through untouched; only the texture
    // coordinate goes on to the fragment stage.
    const char* const hueShiftVertex = R"(#version 330 core
layout (location = 0) in vec2 aPosition;
layout (location = 1) in vec2 aTexCoord;
out vec2 vTexCoord;

void main()
{
    vTexCoord = aTexCoord;
    gl_Position = vec4 (aPosition, 0.0, 1.0);
}
)";

    // Turns the hue of each texel while keeping its lightness; saturation is damped to 70 %
    // so turned colours stay in gamut. The colour is written as computed, alpha passes through.
    const char* const hueShiftFragment = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform float uHueShift;
uniform bool uEnabled;
out vec4 fragColor;

void main()
{
    vec4 c = texture (uTexture, vTexCoord);
    if (! uEnabled || c.a <= 0.01)
    {
        fragColor = c;
        return;
    }

    float largest = max (c.r, max (c.g, c.b));
    float smallest = min (c.r, min (c.g, c.b));
    float d = largest - smallest;
    float lightness = (largest + smallest) * 0.5;
    float t = 1.0 - abs (2.0 * lightness - 1.0);
    float saturation = (d > 0.00001 && t > 0.00001) ? clamp (d / t, 0.0, 1.0) : 0.0;

    float hue = 0.0;
    if (d > 0.00001)
    {
        if (c.r == largest)
            hue = (c.g - c.b) / d / 6.0;
        else if (c.g == largest)
            hue = (c.b - c.r) / d / 6.0 + 1.0 / 3.0;
        else
            hue = (c.r - c.g) / d / 6.0 + 2.0 / 3.0;
        hue = fract (hue);
    }

    float angle = 6.283185307 * fract (hue + uHueShift);
    float s = 0.70 * saturation;
    float w = 1.0 - abs (2.0 * lightness - 1.0);
    float offset = s * w * cos (angle) / 3.0;
    fragColor = vec4 (clamp (s * w * sin (angle) - offset + lightness, 0.0, 1.0),
                      clamp (s * w * cos (angle) - offset + lightness, 0.0, 1.0),
                      clamp (-s * w * sin (angle) - offset + lightness, 0.0, 1.0),
                      c.a);
}
)";

    // Shared by the three quad programs: the unit quad placed into a quad-space rectangle, with the
    // rectangle's top edge sampling uUV.y (the picture's top row).
    const char* const quadVertex = R"(#version 330 core
layout (location = 0) in vec2 aPosition;
layout (location = 1) in vec2 aTexCoord;
uniform vec4 uBounds;
uniform vec4 uUV;
out vec2 vTexCoord;

void main()
{
    vec2 p = vec2 (aPosition.x * uBounds.z + uBounds.x, aPosition.y * uBounds.w + uBounds.y);
    gl_Position = vec4 (2.0 * p.x - 1.0, 1.0 - 2.0 * p.y, 0.0, 1.0);
    vTexCoord = vec2 (uUV.x + (uUV.z - uUV.x) * aTexCoord.x, uUV.y + (uUV.w - uUV.y) * aTexCoord.y);
}
)";

    // Copies the texel as sampled; the placement and window come entirely from uBounds and uUV in
    // the quad vertex text.
    const char* const texturedQuadFragment = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 fragColor;

void main()
{
    fragColor = texture (uTexture, vTexCoord);
}
)";

    // Multiplies every channel, alpha included, by uColor, so a uColor alpha of 0.5 halves
    // coverage as well as colour.
    const char* const tintedAtlasFragment = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;

void main()
{
    fragColor = texture (uTexture, vTexCoord) * uColor;
}
)";

    // Recolours a picture to one hue and saturation, keeping the lightness of each texel.
    const char* const hueTargetAtlasFragment = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform float uTargetHue;
uniform float uTargetSat;
uniform float uLumMult;
out vec4 fragColor;

float hueChannel (float p, float q, float x)
{
    if (x < 0.0)
        x += 1.0;
    if (x > 1.0)
        x -= 1.0;
    if (x < 1.0 / 6.0)
        return p + (q - p) * 6.0 * x;
    if (x < 1.0 / 2.0)
        return q;
    if (x < 2.0 / 3.0)
        return p + (q - p) * (2.0 / 3.0 - x) * 6.0;
    return p;
}

void main()
{
    vec4 s = texture (uTexture, vTexCoord);
    if (s.a < 0.01)
    {
        fragColor = vec4 (0.0);
        return;
    }

    vec3 c = s.rgb / s.a;
    float lightness = (max (c.r, max (c.g, c.b)) + min (c.r, min (c.g, c.b))) * 0.5;
    lightness = clamp (lightness * uLumMult, 0.0, 1.0);

    vec3 rgb = vec3 (lightness);
    if (uTargetSat >= 0.00001)
    {
        float q = lightness < 0.5 ? lightness * (1.0 + uTargetSat)
                                  : lightness + uTargetSat - lightness * uTargetSat;
        float p = 2.0 * lightness - q;
        rgb = vec3 (hueChannel (p, q, uTargetHue + 1.0 / 3.0),
                    hueChannel (p, q, uTargetHue),
                    hueChannel (p, q, uTargetHue - 1.0 / 3.0));
    }
    fragColor = vec4 (rgb * s.a, s.a);
}
)";

    // Keeps the untransformed position as vFramePos, so fragment stages measure distances in
    // frame-space pixels, the space lightEntries produces its centres and radii in. Meanwhile,
    // transform places the vertex in clip space.
    const char* const frameVertex = R"(#version 330 core
layout (location = 0) in vec2 aPos;
uniform mat4 transform;
out vec2 vFramePos;

void main()
{
    vFramePos = aPos;
    gl_Position = transform * vec4 (aPos, 0.0, 1.0);
}
)";

    // Adds a per-vertex texture coordinate, read from interleaved x, y, u, v vertices. The falloff
    // that uses it matches the glows: f = (1 - s²)² / (1 + speed·s²), where s is distance over
    // radius clamped to 1. At s = 0.5 and speed 3, f = 0.5625 / 1.75 ≈ 0.32, and f is 0 at the
    // radius and beyond.
    const char* const frameTexturedVertex = R"(#version 330 core
layout (location = 0) in vec2 aPos;
layout (location = 1) in vec2 aTexCoord;
uniform mat4 transform;
out vec2 vFramePos;
out vec2 vTexCoord;

void main()
{
    vFramePos = aPos;
    vTexCoord = aTexCoord;
    gl_Position = transform * vec4 (aPos, 0.0, 1.0);
}
)";

    // Only the stencil is written by the mask pass.
    const char* const frameMaskFragment = R"(#version 330 core
out vec4 fragColor;

void main()
{
    fragColor = vec4 (1.0);
}
)";

    // All glows summed in one draw; the pass adds the result onto the frame.
    const char* const glowsFragment = R"(#version 330 core
in vec2 vFramePos;
uniform int numGlows;
uniform vec2 centers[5];
uniform float radii[5];
uniform vec4 colors[5];
uniform float falloffSpeed;
out vec4 fragColor;

void main()
{
    vec3 total = vec3 (0.0);
    for (int i = 0; i < numGlows && i < 5; ++i)
    {
        float r = radii[i];
        if (r < 0.001)
            continue;
        float s = clamp (distance (vFramePos, centers[i]) / r, 0.0, 1.0);
        float edge = 1.0 - s * s;
        float f = edge * edge / (1.0 + falloffSpeed * s * s);
        total += colors[i].rgb * colors[i].a * f;
    }
    fragColor = vec4 (total, 1.0);
}
)";

    // A picture's brightness faded by distance from a centre, in a tint; screen-blended by the pass.
    const char* const texturedFalloffFragment = R"(#version 330 core
in vec2 vFramePos;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform vec2 uFalloffCenter;
uniform float uFalloffRadius;
uniform float uFalloffSpeed;
uniform vec3 uTintColor;
uniform float uIntensity;
out vec4 fragColor;

void main()
{
    vec4 c = texture (uTexture, vTexCoord);
    float mask = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    if (uFalloffRadius < 0.001)
    {
        fragColor = vec4 (0.0);
        return;
    }

    float s = clamp (distance (vFramePos, uFalloffCenter) / uFalloffRadius, 0.0, 1.0);
    float edge = 1.0 - s * s;
    float f = edge * edge / (1.0 + uFalloffSpeed * s * s);
    float k = mask * f * uIntensity;
    fragColor = vec4 (uTintColor * k, k);
}
)";

    // Writes the uniform colour unchanged; neither a texture nor the frame position is read.
    const char* const flatColourFragment = R"(#version 330 core
uniform vec4 color;
out vec4 fragColor;

void main()
{
    fragColor = color;
}
)";

    // Field lines of the group dipoles and the main control point. The main point counts as a
    // full-opacity source in the dimming sum only while no enabled group is faded: during a solo
    // its lines dim with the rest of it.
    const char* const contoursFragment = R"(#version 330 core
in vec2 vFramePos;
uniform vec2 groupPositions[4];
uniform vec3 groupColors[4];
uniform int groupEnabled[4];
uniform float groupOpacity[4];
uniform float groupReactiveLevels[4];
uniform vec2 mainControlPoint;
uniform vec3 mainControlColor;
uniform bool mainControlEnabled;
uniform float contourDensity;
uniform float minDist;
uniform float opacity;
uniform float time;
out vec4 fragColor;

void main()
{
    vec2 potential = vec2 (0.0);
    vec3 colourSum = vec3 (0.0);
    float weightSum = 0.0;
    float fullWeightSum = 0.0;
    bool anyFaded = false;

    for (int i = 0; i < 4; ++i)
    {
        if (groupEnabled[i] == 0)
            continue;
        vec2 r = vFramePos - groupPositions[i];
        float rho = length (r);
        float moment = 0.8 + (1.25 - 0.8) * groupReactiveLevels[i];
        potential += moment * vec2 (-r.y, r.x) / (rho * rho + 0.001);
        float w = 1.0 / max (rho, minDist);
        colourSum += groupColors[i] * w;
        weightSum += w;
        if (groupOpacity[i] > 0.99)
            fullWeightSum += w;
        else
            anyFaded = true;
    }

    vec2 r = vFramePos - mainControlPoint;
    float rho = length (r);
    potential += -2.0 * vec2 (-r.y, r.x) / (rho * rho + 0.001);
    float w = 1.0 / max (rho, minDist);
    colourSum += mainControlColor * w;
    weightSum += w;
    if (! anyFaded)
        fullWeightSum += w;

    vec3 colour = colourSum / weightSum;
    float dimming = 1.0;
    if (fullWeightSum < 0.99 * weightSum)
        dimming = 0.15 + (1.0 - 0.15) * fullWeightSum / weightSum;

    float level = (length (potential) + time * -0.01) * contourDensity;
    float slope = max (length (vec2 (dFdx (level), dFdy (level))), 0.0001);
    float distanceToLine = abs (fract (level) - 0.5) / slope;
    float coverage = 1.0 - smoothstep (0.5 - 1.0, 0.5 + 1.0, distanceToLine);
    float alpha = coverage * opacity * dimming;
    fragColor = vec4 (colour * alpha, alpha);
}
)";
} // namespace

// The texel's hue plus uHueShift is folded by fract, so a shift of -0.25 and one of 0.75 turn a
// colour alike. The value hueShiftUniform computes is meant for this uniform.
const ProgramSources& hueShiftSources()
{
    static const ProgramSources sources { hueShiftVertex, hueShiftFragment };
    return sources;
}

// The three quad pairs share quadVertex, which maps quad space (0..1, y down) to clip space with
// 2p - 1 for x and 1 - 2p for y, so bounds (0, 0, 1, 1) fill the view.
const ProgramSources& texturedQuadSources()
{
    static const ProgramSources sources { quadVertex, texturedQuadFragment };
    return sources;
}

const ProgramSources& tintedAtlasSources()
{
    static const ProgramSources sources { quadVertex, tintedAtlasFragment };
    return sources;
}

// The hue-target text unpremultiplies each texel, scales its lightness by uLumMult and clamps the
// result to 1 (lightness 0.6 at 1.3 gives 0.78). It then rebuilds the colour by HSL from
// uTargetHue and uTargetSat and premultiplies again. Texels with alpha under 0.01 become fully
// transparent, and a saturation under 0.00001 gives plain grey.
const ProgramSources& hueTargetAtlasSources()
{
    static const ProgramSources sources { quadVertex, hueTargetAtlasFragment };
    return sources;
}

// The mask fragment writes a constant, so the fan's shape alone decides which pixels are marked.
const ProgramSources& frameMaskSources()
{
    static const ProgramSources sources { frameVertex, frameMaskFragment };
    return sources;
}

// The glows text loops over at most five lights even if numGlows is larger, and skips radii under
// 0.001. It weights each colour by its alpha before summing, and always outputs alpha 1.
const ProgramSources& glowsSources()
{
    static const ProgramSources sources { frameVertex, glowsFragment };
    return sources;
}

// The falloff text takes its mask from the texel's weighted luminance, so black texels add
// nothing. A radius under 0.001 gives transparent black, and the output colour is premultiplied by
// k.
const ProgramSources& texturedFalloffSources()
{
    static const ProgramSources sources { frameTexturedVertex, texturedFalloffFragment };
    return sources;
}

// Flat colour is paired with the position-only frame vertex text.
const ProgramSources& flatColourSources()
{
    static const ProgramSources sources { frameVertex, flatColourFragment };
    return sources;
}

// The contours text sums a swirl field r⊥ / (|r|² + 0.001) for each enabled group and for the main
// point. Each group's moment runs from 0.8 to 1.25 with its reactive level, and the main point's
// is -2. A line is drawn wherever the field's magnitude times contourDensity crosses a half level,
// about a pixel wide through dFdx and dFdy, and time slides the levels. Colour is an
// inverse-distance blend. When full-weight sources carry half the weight, dimming is 0.15 + 0.85 ×
// 0.5 = 0.575.
const ProgramSources& contoursSources()
{
    static const ProgramSources sources { frameVertex, contoursFragment };
    return sources;
}
} // namespace GridViewShaders
