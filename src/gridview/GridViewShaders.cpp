/*
 * Turns ProgramSources into linked GL programs, looks up each program's uniform locations by name,
 * and gives the frame programs a vertex array and buffer whose layout is recorded up front. If a
 * stage fails to compile or link, a build function returns its struct with program 0 (or no juce
 * program) and skips the lookups and geometry. The release overloads delete whichever GL names are
 * non-zero and reset the struct, so a failed or already released struct can be released again.
 * Every call needs the GL context current on the calling thread.
 */
#include "gridview/GridViewShaders.h"

#include "gridview/GLShaderBuild.h"

#include <utility>

using namespace juce::gl;

namespace GridViewShaders
{
namespace
{
    // Frame vertices are x, y pairs; textured ones interleave x, y, u, v, the layout falloffQuad
    // produces.
    constexpr GLsizei frameVertexStride = 2 * sizeof (float);
    constexpr GLsizei texturedFrameVertexStride = 4 * sizeof (float);

    GLint uniform (GLuint program, const char* name)
    {
        return GLShaderBuild::uniformLocation (program, name);
    }

    // The vertex array records the layout; the passes upload the vertices.
    FrameGeometry makeFrameGeometry (bool withTexCoords)
    {
        FrameGeometry geometry;
        glGenVertexArrays (1, &geometry.vertexArray);
        glGenBuffers (1, &geometry.vertexBuffer);
        glBindVertexArray (geometry.vertexArray);
        glBindBuffer (GL_ARRAY_BUFFER, geometry.vertexBuffer);

        const auto stride = withTexCoords ? texturedFrameVertexStride : frameVertexStride;
        // glVertexAttribPointer records, in the vertex array, the buffer bound at this moment, so
        // the buffer is bound first. The buffer has no storage yet; each pass fills it.
        glVertexAttribPointer (0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray (0);
        if (withTexCoords)
        {
            // Texture coordinates start two floats into each 16-byte vertex.
            glVertexAttribPointer (1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*> (2 * sizeof (float)));
            glEnableVertexAttribArray (1);
        }

        // Unbinding keeps the vertex array's recorded buffer and stops later buffer or attribute
        // calls from editing this vertex array.
        glBindBuffer (GL_ARRAY_BUFFER, 0);
        glBindVertexArray (0);
        return geometry;
    }

    void releaseGeometry (FrameGeometry& geometry)
    {
        // Zero names are skipped, and the reset afterwards makes a second release do nothing.
        if (geometry.vertexArray != 0)
            glDeleteVertexArrays (1, &geometry.vertexArray);
        if (geometry.vertexBuffer != 0)
            glDeleteBuffers (1, &geometry.vertexBuffer);
        geometry = {};
    }

    void releaseProgram (GLuint& program)
    {
        if (program != 0)
            glDeleteProgram (program);
        program = 0;
    }
} // namespace

GLuint buildProgram (const ProgramSources& sources)
{
    const GLuint vertexShader = GLShaderBuild::compileStage (GL_VERTEX_SHADER, sources.vertex);
    // A failed vertex stage returns before any other GL object is created.
    if (vertexShader == 0)
        return 0;

    const GLuint fragmentShader = GLShaderBuild::compileStage (GL_FRAGMENT_SHADER, sources.fragment);
    if (fragmentShader == 0)
    {
        // Deletes the already compiled vertex stage so a fragment failure leaves nothing behind.
        glDeleteShader (vertexShader);
        return 0;
    }

    GLuint program = glCreateProgram();
    if (program != 0)
    {
        glAttachShader (program, vertexShader);
        glAttachShader (program, fragmentShader);
        // A failed link deletes the program and reports 0, the same result as a failed compile.
        if (! GLShaderBuild::linkProgram (program))
        {
            glDeleteProgram (program);
            program = 0;
        }
    }

    // A linked program keeps what it needs; the shaders go either way.
    glDeleteShader (vertexShader);
    glDeleteShader (fragmentShader);
    return program;
}

HueShiftProgram buildHueShiftProgram (juce::OpenGLContext& context, const ProgramSources& sources)
{
    HueShiftProgram built;

    // juce::OpenGLShaderProgram::addShader keeps the shader of a text that does not compile, so
    // each text is tried on its own first.
    for (const auto& [type, text] : { std::pair<GLenum, const char*> { GL_VERTEX_SHADER, sources.vertex },
                                      std::pair<GLenum, const char*> { GL_FRAGMENT_SHADER, sources.fragment } })
    {
        // Each trial shader is deleted at once; the juce program is built only after both texts
        // compile.
        const GLuint trial = GLShaderBuild::compileStage (type, text);
        if (trial == 0)
            return built;
        glDeleteShader (trial);
    }

    auto program = std::make_unique<juce::OpenGLShaderProgram> (context);
    // On any failure the default struct is returned, and the partly built juce program is
    // destroyed with its unique_ptr.
    if (! program->addShader (juce::String::fromUTF8 (sources.vertex), GL_VERTEX_SHADER)
        || ! program->addShader (juce::String::fromUTF8 (sources.fragment), GL_FRAGMENT_SHADER)
        || ! program->link())
        return built;

    // Uniforms are looked up on the linked program's GL name before the struct takes ownership of
    // the juce program.
    const auto name = program->getProgramID();
    built.texture = uniform (name, "uTexture");
    built.hueShift = uniform (name, "uHueShift");
    built.enabled = uniform (name, "uEnabled");
    built.program = std::move (program);
    return built;
}

TexturedQuadProgram buildTexturedQuadProgram (const ProgramSources& sources)
{
    TexturedQuadProgram built;
    built.program = buildProgram (sources);
    // On failure the uniforms keep their defaults and no geometry is made, so release finds
    // nothing to delete.
    if (built.program == 0)
        return built;

    built.bounds = uniform (built.program, "uBounds");
    built.uv = uniform (built.program, "uUV");
    built.texture = uniform (built.program, "uTexture");
    return built;
}

TintedAtlasProgram buildTintedAtlasProgram (const ProgramSources& sources)
{
    TintedAtlasProgram built;
    built.program = buildProgram (sources);
    if (built.program == 0)
        return built;

    built.bounds = uniform (built.program, "uBounds");
    built.uv = uniform (built.program, "uUV");
    built.texture = uniform (built.program, "uTexture");
    built.color = uniform (built.program, "uColor");
    return built;
}

HueTargetAtlasProgram buildHueTargetAtlasProgram (const ProgramSources& sources)
{
    HueTargetAtlasProgram built;
    built.program = buildProgram (sources);
    if (built.program == 0)
        return built;

    built.bounds = uniform (built.program, "uBounds");
    built.uv = uniform (built.program, "uUV");
    built.texture = uniform (built.program, "uTexture");
    built.targetHue = uniform (built.program, "uTargetHue");
    built.targetSat = uniform (built.program, "uTargetSat");
    built.lumMult = uniform (built.program, "uLumMult");
    return built;
}

FrameMaskProgram buildFrameMaskProgram (const ProgramSources& sources)
{
    FrameMaskProgram built;
    built.program = buildProgram (sources);
    if (built.program == 0)
        return built;

    built.transform = uniform (built.program, "transform");
    // Frame programs get geometry with a position-only layout.
    built.geometry = makeFrameGeometry (false);
    return built;
}

GlowsProgram buildGlowsProgram (const ProgramSources& sources)
{
    GlowsProgram built;
    built.program = buildProgram (sources);
    if (built.program == 0)
        return built;

    built.transform = uniform (built.program, "transform");
    built.numGlows = uniform (built.program, "numGlows");
    // Array uniforms are looked up by their base name; the location refers to element 0.
    built.centers = uniform (built.program, "centers");
    built.radii = uniform (built.program, "radii");
    built.colors = uniform (built.program, "colors");
    built.falloffSpeed = uniform (built.program, "falloffSpeed");
    built.geometry = makeFrameGeometry (false);
    return built;
}

TexturedFalloffProgram buildTexturedFalloffProgram (const ProgramSources& sources)
{
    TexturedFalloffProgram built;
    built.program = buildProgram (sources);
    if (built.program == 0)
        return built;

    built.transform = uniform (built.program, "transform");
    built.texture = uniform (built.program, "uTexture");
    built.falloffCenter = uniform (built.program, "uFalloffCenter");
    built.falloffRadius = uniform (built.program, "uFalloffRadius");
    built.falloffSpeed = uniform (built.program, "uFalloffSpeed");
    built.tintColor = uniform (built.program, "uTintColor");
    built.intensity = uniform (built.program, "uIntensity");
    // Only the falloff program gets the interleaved x, y, u, v layout.
    built.geometry = makeFrameGeometry (true);
    return built;
}

FlatColourProgram buildFlatColourProgram (const ProgramSources& sources)
{
    FlatColourProgram built;
    built.program = buildProgram (sources);
    if (built.program == 0)
        return built;

    built.transform = uniform (built.program, "transform");
    built.color = uniform (built.program, "color");
    built.geometry = makeFrameGeometry (false);
    return built;
}

ContoursProgram buildContoursProgram (const ProgramSources& sources)
{
    ContoursProgram built;
    built.program = buildProgram (sources);
    if (built.program == 0)
        return built;

    built.transform = uniform (built.program, "transform");
    built.groupPositions = uniform (built.program, "groupPositions");
    built.groupColors = uniform (built.program, "groupColors");
    built.groupEnabled = uniform (built.program, "groupEnabled");
    built.groupOpacity = uniform (built.program, "groupOpacity");
    built.groupReactiveLevels = uniform (built.program, "groupReactiveLevels");
    built.mainControlPoint = uniform (built.program, "mainControlPoint");
    built.mainControlColor = uniform (built.program, "mainControlColor");
    built.mainControlEnabled = uniform (built.program, "mainControlEnabled");
    built.contourDensity = uniform (built.program, "contourDensity");
    built.minDist = uniform (built.program, "minDist");
    built.opacity = uniform (built.program, "opacity");
    built.time = uniform (built.program, "time");
    built.geometry = makeFrameGeometry (false);
    return built;
}

void release (HueShiftProgram& built)
{
    // Resetting the struct destroys the owned juce::OpenGLShaderProgram; no GL name is deleted
    // here directly.
    built = {};
}

void release (TexturedQuadProgram& built)
{
    // releaseProgram zeroes the name, and the assignment then clears the uniform locations too.
    releaseProgram (built.program);
    built = {};
}

void release (TintedAtlasProgram& built)
{
    releaseProgram (built.program);
    built = {};
}

void release (HueTargetAtlasProgram& built)
{
    releaseProgram (built.program);
    built = {};
}

void release (FrameMaskProgram& built)
{
    releaseProgram (built.program);
    // Frame programs also free their vertex array and buffer.
    releaseGeometry (built.geometry);
    built = {};
}

void release (GlowsProgram& built)
{
    releaseProgram (built.program);
    releaseGeometry (built.geometry);
    built = {};
}

void release (TexturedFalloffProgram& built)
{
    releaseProgram (built.program);
    releaseGeometry (built.geometry);
    built = {};
}

void release (FlatColourProgram& built)
{
    releaseProgram (built.program);
    releaseGeometry (built.geometry);
    built = {};
}

void release (ContoursProgram& built)
{
    releaseProgram (built.program);
    releaseGeometry (built.geometry);
    built = {};
}
} // namespace GridViewShaders
