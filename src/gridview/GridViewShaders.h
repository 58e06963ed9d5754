#pragma once

#include <juce_opengl/juce_opengl.h>

#include <memory>

/** The grid view's nine GPU programs: their GLSL texts and the builders that turn them into
    programs with their uniform locations. Builders and releases run on the GL thread with the
    view's context current. A stage that does not compile or a program that does not link leaves
    that program out (name 0, or no hue-shift program) without a word; the passes that need it
    are skipped.

    Quad space: (x, y, width, height) in fractions of the view, origin top left, y down.
    Frame space: physical pixels of the square frame viewport, origin top left, y down; the
    `transform` uniform takes it to clip space and the fragment stages see the untransformed
    point, so their distances are in pixels. Textures hold premultiplied colour. */
namespace GridViewShaders
{

/** The two stage texts of one program. */
struct ProgramSources
{
    const char* vertex = nullptr;
    const char* fragment = nullptr;
};

const ProgramSources& hueShiftSources();
const ProgramSources& texturedQuadSources();
const ProgramSources& tintedAtlasSources();
const ProgramSources& hueTargetAtlasSources();
const ProgramSources& frameMaskSources();
const ProgramSources& glowsSources();
const ProgramSources& texturedFalloffSources();
const ProgramSources& flatColourSources();
const ProgramSources& contoursSources();

/** Most glows the glow program sums in one draw. */
constexpr int maxGlows = 5;
constexpr int numGroups = 4;

/** The vertex array and buffer a frame-space program draws from: two floats at location 0
    (stride 8), or for the textured falloff x, y at location 0 and u, v at location 1 (stride 16).
    The passes fill the buffer. */
struct FrameGeometry
{
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
};

/** Composite of the offscreen picture with its hue turned; attributes aPosition (0) and
    aTexCoord (1). */
struct HueShiftProgram
{
    std::unique_ptr<juce::OpenGLShaderProgram> program;
    GLint texture = -1, hueShift = -1, enabled = -1;
};

/** Pictures drawn on the unit quad into a quad-space rectangle; attributes aPosition (0) and
    aTexCoord (1). */
struct TexturedQuadProgram
{
    GLuint program = 0;
    GLint bounds = -1, uv = -1, texture = -1;
};

struct TintedAtlasProgram
{
    GLuint program = 0;
    GLint bounds = -1, uv = -1, texture = -1, color = -1;
};

struct HueTargetAtlasProgram
{
    GLuint program = 0;
    GLint bounds = -1, uv = -1, texture = -1, targetHue = -1, targetSat = -1, lumMult = -1;
};

/** Writes only the stencil (colour writes off); its colour output is never seen. */
struct FrameMaskProgram
{
    GLuint program = 0;
    GLint transform = -1;
    FrameGeometry geometry;
};

struct GlowsProgram
{
    GLuint program = 0;
    GLint transform = -1, numGlows = -1, centers = -1, radii = -1, colors = -1, falloffSpeed = -1;
    FrameGeometry geometry;
};

struct TexturedFalloffProgram
{
    GLuint program = 0;
    GLint transform = -1, texture = -1, falloffCenter = -1, falloffRadius = -1, falloffSpeed = -1,
          tintColor = -1, intensity = -1;
    FrameGeometry geometry;
};

struct FlatColourProgram
{
    GLuint program = 0;
    GLint transform = -1, color = -1;
    FrameGeometry geometry;
};

/** Arrays are set through their base name's location with the element count. */
struct ContoursProgram
{
    GLuint program = 0;
    GLint transform = -1, groupPositions = -1, groupColors = -1, groupEnabled = -1, groupOpacity = -1,
          groupReactiveLevels = -1, mainControlPoint = -1, mainControlColor = -1, mainControlEnabled = -1,
          contourDensity = -1, minDist = -1, opacity = -1, time = -1;
    FrameGeometry geometry;
};

HueShiftProgram buildHueShiftProgram (juce::OpenGLContext& context, const ProgramSources& sources = hueShiftSources());
TexturedQuadProgram buildTexturedQuadProgram (const ProgramSources& sources = texturedQuadSources());
TintedAtlasProgram buildTintedAtlasProgram (const ProgramSources& sources = tintedAtlasSources());
HueTargetAtlasProgram buildHueTargetAtlasProgram (const ProgramSources& sources = hueTargetAtlasSources());
FrameMaskProgram buildFrameMaskProgram (const ProgramSources& sources = frameMaskSources());
GlowsProgram buildGlowsProgram (const ProgramSources& sources = glowsSources());
TexturedFalloffProgram buildTexturedFalloffProgram (const ProgramSources& sources = texturedFalloffSources());
FlatColourProgram buildFlatColourProgram (const ProgramSources& sources = flatColourSources());
ContoursProgram buildContoursProgram (const ProgramSources& sources = contoursSources());

/** Compiles and links a vertex and a fragment text: the program name, or 0 when a stage does
    not compile or the program does not link (everything made on the way is deleted). */
GLuint buildProgram (const ProgramSources& sources);

/** Deletes what a builder made (program, and the vertex array and buffer of the frame-space
    programs) and puts every handle back to 0 or -1. Harmless on a program that was never built. */
void release (HueShiftProgram&);
void release (TexturedQuadProgram&);
void release (TintedAtlasProgram&);
void release (HueTargetAtlasProgram&);
void release (FrameMaskProgram&);
void release (GlowsProgram&);
void release (TexturedFalloffProgram&);
void release (FlatColourProgram&);
void release (ContoursProgram&);
} // namespace GridViewShaders
