/*
 * Owns the GL side of one or two scope traces. initialise compiles a flat-line program, and if it
 * can also an inverse-distance-weighted colour program, then creates a vertex array and buffer per
 * trace. Subclasses fill each trace's CPU vertices and call traceVerticesChanged to upload them.
 * render picks a program, sets its uniforms from the public view state and draws each trace as a
 * line strip with adjacency. The initialised flag gates render and release, and it makes
 * initialise retry after a failed line-program build.
 */
#include "gridview/GLScopeRenderer.h"

#include "gridview/GLShaderBuild.h"

#include <cmath>

using namespace juce::gl;

namespace
{
// Trace-space distance under which a grid point's weight stops growing.
constexpr float idwMinDistance = 0.05f;

// Sends only red, green and blue to a vec3 uniform; the colour's alpha is dropped.
void setColourUniform (GLint location, juce::Colour colour)
{
    glUniform3f (location, colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue());
}
} // namespace

// The trace count is clamped to 1..2 because traces holds two slots, so a count of 3 yields 2.
// Reserving CPU vertex storage makes no GL call.
GLScopeRenderer::GLScopeRenderer (int traceCount, size_t capacityBytes, size_t reservedFloatsPerTrace, PointMapping groupPointMapping, PointMapping blendPointMapping)
    : numTraces (juce::jlimit (1, 2, traceCount)), initialCapacityBytes (capacityBytes), groupMapping (groupPointMapping), blendMapping (blendPointMapping)
{
    for (int i = 0; i < numTraces; ++i)
        trace (i).vertices.reserve (reservedFloatsPerTrace);
}

// release returns at once when never initialised, so a renderer that never had a context makes no
// GL call here.
GLScopeRenderer::~GLScopeRenderer()
{
    // Presumes the context is current, as the renderer's owner arranges.
    release();
}

bool GLScopeRenderer::compileProgram (ShaderProgram& program, const char* vertexSource, const char* geometrySource, const char* fragmentSource)
{
    program.vertexShader = GLShaderBuild::compileStage (GL_VERTEX_SHADER, vertexSource);
    // Each stage is built only if the previous one succeeded, so program.program stays 0 after any
    // failure and one check covers all of them. This expects an empty ShaderProgram, which
    // initialise always passes.
    if (program.vertexShader != 0)
        program.geometryShader = GLShaderBuild::compileStage (GL_GEOMETRY_SHADER, geometrySource);
    if (program.geometryShader != 0)
        program.fragmentShader = GLShaderBuild::compileStage (GL_FRAGMENT_SHADER, fragmentSource);
    if (program.fragmentShader != 0)
        program.program = glCreateProgram();

    if (program.program == 0)
    {
        // deleteProgram frees whichever stages did compile, for example a vertex shader when the
        // geometry stage failed.
        deleteProgram (program);
        return false;
    }

    glAttachShader (program.program, program.vertexShader);
    glAttachShader (program.program, program.geometryShader);
    glAttachShader (program.program, program.fragmentShader);
    if (GLShaderBuild::linkProgram (program.program))
        return true;

    deleteProgram (program);
    return false;
}

void GLScopeRenderer::deleteProgram (ShaderProgram& program)
{
    // Shaders are detached only from an existing program, but they are deleted either way so
    // partial builds are freed.
    if (program.program != 0)
    {
        for (const auto shader : { program.vertexShader, program.geometryShader, program.fragmentShader })
            if (shader != 0)
                glDetachShader (program.program, shader);
        glDeleteProgram (program.program);
    }

    for (const auto shader : { program.vertexShader, program.geometryShader, program.fragmentShader })
        if (shader != 0)
            glDeleteShader (shader);

    // Zeroing every name makes a second delete a no-op and makes hasIdwProgram report false.
    program = {};
}

void GLScopeRenderer::setProgramSourcesForTesting (const ProgramSources* line, const ProgramSources* idw)
{
    lineSourcesOverride = line;
    idwSourcesOverride = idw;
}

GLScopeRenderer::GLNames GLScopeRenderer::getGLNames() const
{
    GLNames names;
    // After release all four lists are empty; any name left shows a leak.
    for (const auto* program : { &lineProgram, &idwProgram })
    {
        if (program->program != 0)
            names.programs.push_back (program->program);
        for (const auto shader : { program->vertexShader, program->geometryShader, program->fragmentShader })
            if (shader != 0)
                names.shaders.push_back (shader);
    }

    for (int i = 0; i < numTraces; ++i)
    {
        if (trace (i).vertexArray != 0)
            names.vertexArrays.push_back (trace (i).vertexArray);
        if (trace (i).vertexBuffer != 0)
            names.buffers.push_back (trace (i).vertexBuffer);
    }
    return names;
}

void GLScopeRenderer::initialise()
{
    // A second call after success does nothing.
    if (initialised)
        return;

    const auto& line = lineSourcesOverride != nullptr ? *lineSourcesOverride : lineProgramSources();
    // Without the line program nothing else is made and initialised stays false, so the next call
    // retries from the start.
    if (! compileProgram (lineProgram, line.vertex, line.geometry, line.fragment))
        return;

    lineUniforms.transform = GLShaderBuild::uniformLocation (lineProgram.program, "transform");
    lineUniforms.color = GLShaderBuild::uniformLocation (lineProgram.program, "color");
    lineUniforms.subdivisions = GLShaderBuild::uniformLocation (lineProgram.program, "subdivisions");
    lineUniforms.fadeAlpha = GLShaderBuild::uniformLocation (lineProgram.program, "fadeAlpha");

    const auto& idw = idwSourcesOverride != nullptr ? *idwSourcesOverride : idwProgramSources();
    // An IDW build failure leaves only idwProgram at 0; render then falls back to the flat line.
    if (compileProgram (idwProgram, idw.vertex, idw.geometry, idw.fragment))
    {
        const auto program = idwProgram.program;
        idwUniforms.transform = GLShaderBuild::uniformLocation (program, "transform");
        idwUniforms.subdivisions = GLShaderBuild::uniformLocation (program, "subdivisions");
        idwUniforms.groupPositions = GLShaderBuild::uniformLocation (program, "groupPositions");
        idwUniforms.groupColors = GLShaderBuild::uniformLocation (program, "groupColors");
        idwUniforms.groupEnabled = GLShaderBuild::uniformLocation (program, "groupEnabled");
        idwUniforms.blendPosition = GLShaderBuild::uniformLocation (program, "blendPosition");
        idwUniforms.blendColor = GLShaderBuild::uniformLocation (program, "blendColor");
        idwUniforms.blendEnabled = GLShaderBuild::uniformLocation (program, "blendEnabled");
        idwUniforms.minDist = GLShaderBuild::uniformLocation (program, "minDist");
        idwUniforms.fadeAlpha = GLShaderBuild::uniformLocation (program, "fadeAlpha");
    }

    for (int i = 0; i < numTraces; ++i)
    {
        auto& target = trace (i);
        glGenVertexArrays (1, &target.vertexArray);
        glGenBuffers (1, &target.vertexBuffer);
        glBindVertexArray (target.vertexArray);
        glBindBuffer (GL_ARRAY_BUFFER, target.vertexBuffer);
        // Allocates initialCapacityBytes of uninitialised storage that upload later overwrites or
        // regrows.
        glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) initialCapacityBytes, nullptr, GL_DYNAMIC_DRAW);
        target.capacityBytes = initialCapacityBytes;
        // Attribute 0 is the vertex stage's position input: two tightly packed floats per vertex,
        // matching the interleaved x, y of vertices.
        glVertexAttribPointer (0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof (float), nullptr);
        glEnableVertexAttribArray (0);
    }
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);

    // A trace set before the buffers existed would otherwise be drawn from empty storage.
    for (int i = 0; i < numTraces; ++i)
        upload (trace (i));

    // Set last, after buffers and uploads exist, because render and release rely on it meaning
    // everything above was made.
    initialised = true;
}

void GLScopeRenderer::release()
{
    // With this guard, calling release twice or before initialise is harmless.
    if (! initialised)
        return;

    for (int i = 0; i < numTraces; ++i)
    {
        auto& target = trace (i);
        if (target.vertexArray != 0)
            glDeleteVertexArrays (1, &target.vertexArray);
        if (target.vertexBuffer != 0)
            glDeleteBuffers (1, &target.vertexBuffer);
        // Names are zeroed so upload and render skip the trace. The CPU vertices and counts
        // survive, so the next initialise re-uploads the last trace.
        target.vertexArray = 0;
        target.vertexBuffer = 0;
        target.capacityBytes = 0;
    }

    deleteProgram (lineProgram);
    deleteProgram (idwProgram);
    lineUniforms = {};
    idwUniforms = {};
    initialised = false;
}

void GLScopeRenderer::traceVerticesChanged()
{
    for (int i = 0; i < numTraces; ++i)
    {
        auto& target = trace (i);
        // Two floats per vertex: 4100 floats give 2050 vertices, and an odd trailing float is
        // dropped. An empty copy gives count 0, so render skips the trace even though upload
        // leaves the old buffer data.
        target.vertexCount = (int) (target.vertices.size() / 2);
        upload (target);
    }
}

void GLScopeRenderer::upload (Trace& target)
{
    // Before initialise there is no buffer; the vertices wait in the CPU copy until initialise
    // uploads them.
    if (target.vertexBuffer == 0 || target.vertices.empty())
        return;

    const auto bytes = target.vertices.size() * sizeof (float);
    glBindBuffer (GL_ARRAY_BUFFER, target.vertexBuffer);
    // Buffers only grow. The oscilloscope's 16400-byte start fits 4100 floats exactly, while 4102
    // floats (16408 bytes) reallocate with the data. Otherwise the start is overwritten and stale
    // bytes beyond it stay outside vertexCount.
    if (bytes > target.capacityBytes)
    {
        glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) bytes, target.vertices.data(), GL_DYNAMIC_DRAW);
        target.capacityBytes = bytes;
    }
    else
    {
        glBufferSubData (GL_ARRAY_BUFFER, 0, (GLsizeiptr) bytes, target.vertices.data());
    }
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void GLScopeRenderer::render (float centreX, float centreY, float radius, float viewportWidth, float viewportHeight, float scale)
{
    // The negated comparison also rejects a NaN width.
    if (! initialised || ! (viewportWidth > 0.0f))
        return;

    bool anyTrace = false;
    for (int i = 0; i < numTraces; ++i)
        anyTrace = anyTrace || (trace (i).vertexArray != 0 && trace (i).vertexCount > 0);
    if (! anyTrace)
        return;

    GLint savedViewport[4] = {};
    glGetIntegerv (GL_VIEWPORT, savedViewport);
    // GL's origin is bottom-left, so y = height - width puts the square at the top. A 400 x 600
    // frame gives the viewport (0, 200, 400, 400).
    glViewport (0, (GLint) (viewportHeight - viewportWidth), (GLsizei) viewportWidth, (GLsizei) viewportWidth);

    // The colour program is used only when it is enabled and it built; otherwise the flat line is
    // drawn.
    const bool useIdw = idwEnabled && idwProgram.program != 0;
    const GLuint program = useIdw ? idwProgram.program : lineProgram.program;
    if (program == 0)
    {
        // The saved viewport is restored on this early exit too.
        glViewport (savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
        return;
    }

    glUseProgram (program);
    const auto matrix = ScopeTraceGeometry::transform (centreX, centreY, radius, viewportWidth, rotation, rotate);
    if (useIdw)
        setIdwUniforms (matrix);
    else
        setLineUniforms (matrix);

    glEnable (GL_BLEND);
    glBlendEquation (GL_FUNC_ADD);
    // Both fragment stages output colour already multiplied by alpha, so the source factor is one.
    glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied
    glEnable (GL_MULTISAMPLE);
    // At scale 1.5 lines are 3 pixels wide. A zero, negative or NaN scale leaves the previous
    // width in place.
    if (const float lineWidth = 2.0f * scale; lineWidth > 0.0f)
        glLineWidth (lineWidth);

    for (int i = 0; i < numTraces; ++i)
    {
        const auto& target = trace (i);
        if (target.vertexArray == 0 || target.vertexCount <= 0)
            continue;
        glBindVertexArray (target.vertexArray);
        // Each window of four consecutive vertices becomes one geometry-shader segment from the
        // second to the third, so n vertices draw n - 3 curve segments.
        glDrawArrays (GL_LINE_STRIP_ADJACENCY, 0, target.vertexCount);
    }

    glBindVertexArray (0);
    glUseProgram (0);
    glViewport (savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
}

void GLScopeRenderer::setIdwUniforms (const std::array<float, 16>& matrix)
{
    // The arrays are laid out flat to match the uniforms vec2[4], vec3[4] and int[4]. Group 2, for
    // example, fills positions[4..5] and colours[6..8].
    std::array<float, 8> positions {};
    std::array<float, 12> colours {};
    std::array<GLint, 4> enabled {};
    for (size_t i = 0; i < 4; ++i)
    {
        // The mapping moves unit-square grid points into trace space, where the fragment stage
        // measures distances.
        const auto position = groupMapping (groupPositions[i]);
        positions[i * 2] = position.x;
        positions[i * 2 + 1] = position.y;
        colours[i * 3] = groupColours[i].getFloatRed();
        colours[i * 3 + 1] = groupColours[i].getFloatGreen();
        colours[i * 3 + 2] = groupColours[i].getFloatBlue();
        enabled[i] = groupEnabled[i] ? 1 : 0;
    }
    const auto blend = blendMapping (blendPosition);

    // The geometry stage clamps subdivisions to 1..63 to stay within its 64 output vertices.
    glUniform1i (idwUniforms.subdivisions, subdivisions);
    glUniformMatrix4fv (idwUniforms.transform, 1, GL_FALSE, matrix.data());
    glUniform2fv (idwUniforms.groupPositions, 4, positions.data());
    glUniform3fv (idwUniforms.groupColors, 4, colours.data());
    glUniform1iv (idwUniforms.groupEnabled, 4, enabled.data());
    glUniform2f (idwUniforms.blendPosition, blend.x, blend.y);
    setColourUniform (idwUniforms.blendColor, blendColour);
    glUniform1i (idwUniforms.blendEnabled, blendEnabled ? 1 : 0);
    // A fragment nearer than 0.05 gets weight 1 / 0.05 = 20, so a point on the trace never divides
    // by zero.
    glUniform1f (idwUniforms.minDist, idwMinDistance);
    // The call is skipped when the linked program has no fadeAlpha uniform.
    if (idwUniforms.fadeAlpha != -1)
        glUniform1f (idwUniforms.fadeAlpha, fadeAlpha);
}

void GLScopeRenderer::setLineUniforms (const std::array<float, 16>& matrix)
{
    glUniform1i (lineUniforms.subdivisions, subdivisions);
    glUniformMatrix4fv (lineUniforms.transform, 1, GL_FALSE, matrix.data());
    // Alpha is forced to 1, so only fadeAlpha fades the line. At fadeAlpha 0.5 the fragment
    // outputs half the rgb with alpha 0.5.
    glUniform4f (lineUniforms.color, lineColour.getFloatRed(), lineColour.getFloatGreen(), lineColour.getFloatBlue(), 1.0f);
    if (lineUniforms.fadeAlpha != -1)
        glUniform1f (lineUniforms.fadeAlpha, fadeAlpha);
}
