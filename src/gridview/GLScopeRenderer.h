#pragma once

#include "gridview/ScopeTraceGeometry.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <vector>

/** Base of the grid view's two scope line renderers. Each keeps its newest trace in vertex
    buffers, smooths it on the GPU into Catmull-Rom curves (a geometry shader over a line strip
    with adjacency) and colours it with one flat colour or by inverse-distance weighting of the
    group colours. Only the grid view's OpenGL render thread uses a renderer, inside the
    context's callbacks: `initialise` when the context is created, an update and `render` per
    frame, `release` when the context closes. No GL call happens before `initialise`, so the
    vertex building works without a context. */
class GLScopeRenderer
{
public:
    /** One program's GL names, 0 for none. */
    struct ShaderProgram
    {
        GLuint program = 0;
        GLuint vertexShader = 0;
        GLuint fragmentShader = 0;
        GLuint geometryShader = 0;
    };

    /** The three stage texts of one program. */
    struct ProgramSources
    {
        const char* vertex = nullptr;
        const char* geometry = nullptr;
        const char* fragment = nullptr;
    };

    virtual ~GLScopeRenderer();

    /** Builds programs and buffers once; stays uninitialised (and tries again next time) when the
        line program does not build. Without the IDW program the trace is drawn flat. */
    void initialise();
    /** Deletes every GL object made by `initialise`. */
    void release();
    /** Draws the trace into the circle of the given centre and radius (frame pixels, y down) in a
        square viewport of side viewportWidth at the top of a frame viewportWidth x viewportHeight;
        scale is the display scale (lines are 2 x scale wide). Draws nothing when uninitialised or
        empty. Leaves blending on. */
    void render (float centreX, float centreY, float radius, float viewportWidth, float viewportHeight, float scale);

    /** Compiles vertex, geometry and fragment stages and links them; on any failure deletes what
        was made and returns false, silently. */
    static bool compileProgram (ShaderProgram& program, const char* vertexSource, const char* geometrySource, const char* fragmentSource);
    /** Detaches and deletes whatever of the program exists; every name becomes 0. */
    static void deleteProgram (ShaderProgram& program);

    static const ProgramSources& lineProgramSources();
    static const ProgramSources& idwProgramSources();

    bool isInitialised() const noexcept { return initialised; }
    bool hasIdwProgram() const noexcept { return idwProgram.program != 0; }

    // View state the grid view writes before each render.
    float rotation = 0.0f; // radians
    bool rotate = false;
    juce::Colour lineColour { (juce::uint8) 0x34, (juce::uint8) 0x18, (juce::uint8) 0xca }; // its alpha is not used
    bool idwEnabled = false; // group-colour mode
    std::array<juce::Point<float>, 4> groupPositions {}; // unit square
    std::array<juce::Colour, 4> groupColours {};
    std::array<bool, 4> groupEnabled {};
    juce::Point<float> blendPosition; // unit square
    juce::Colour blendColour;
    bool blendEnabled = false;
    float fadeAlpha = 1.0f;
    /** Curve points per segment drawn by the geometry stage. */
    int subdivisions = 8;

    /** Test hook: the texts the next `initialise` compiles instead of the built-in ones (null
        for the built-in ones). */
    void setProgramSourcesForTesting (const ProgramSources* line, const ProgramSources* idw);

    /** Every GL name the renderer holds now, for checking that `release` deleted them. */
    struct GLNames
    {
        std::vector<GLuint> programs, shaders, vertexArrays, buffers;
    };
    GLNames getGLNames() const;

protected:
    /** One uploaded strip: its vertex array and buffer and the CPU copy (interleaved x, y). */
    struct Trace
    {
        GLuint vertexArray = 0;
        GLuint vertexBuffer = 0;
        size_t capacityBytes = 0;
        std::vector<float> vertices;
        int vertexCount = 0;
    };

    /** Where a grid point of the unit square lies in trace space, for the colour weighting. */
    using PointMapping = juce::Point<float> (*) (juce::Point<float>);

    GLScopeRenderer (int numTraces, size_t initialCapacityBytes, size_t reservedFloatsPerTrace, PointMapping groupMapping, PointMapping blendMapping);

    /** Vertex counts from the CPU copies, then each non-empty copy uploaded (buffers only grow). */
    void traceVerticesChanged();

    Trace& trace (int index) noexcept { return traces[(size_t) index]; }
    const Trace& trace (int index) const noexcept { return traces[(size_t) index]; }

private:
    struct LineUniforms
    {
        GLint transform = -1, color = -1, subdivisions = -1, fadeAlpha = -1;
    };

    struct IdwUniforms
    {
        GLint transform = -1, subdivisions = -1, groupPositions = -1, groupColors = -1, groupEnabled = -1,
              blendPosition = -1, blendColor = -1, blendEnabled = -1, minDist = -1, fadeAlpha = -1;
    };

    void upload (Trace& target);
    void setIdwUniforms (const std::array<float, 16>& matrix);
    void setLineUniforms (const std::array<float, 16>& matrix);

    const int numTraces;
    const size_t initialCapacityBytes;
    const PointMapping groupMapping, blendMapping;
    std::array<Trace, 2> traces;

    bool initialised = false;
    ShaderProgram lineProgram, idwProgram;
    LineUniforms lineUniforms;
    IdwUniforms idwUniforms;
    const ProgramSources* lineSourcesOverride = nullptr;
    const ProgramSources* idwSourcesOverride = nullptr;

    JUCE_DECLARE_NON_COPYABLE (GLScopeRenderer)
};
