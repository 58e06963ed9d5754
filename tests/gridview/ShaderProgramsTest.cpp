/*
 * Checks each GLSL program in GridViewShaders against the matching C++ function in ShaderReference
 * on a 4 x 4 frame buffer. Each drawing test builds one program, binds a 4 x 4 texture of fixed
 * texels where needed, sets the uniforms and draws a quad or the program's own frame geometry. It
 * then releases the program and reads the frame back. expectPixelsMatch compares each pixel with
 * the reference result, clamped to 0..1, to within about one 8-bit step. Two further tests check
 * that every program and uniform handle is found and freed, and that broken shader texts produce
 * no program.
 */
#include "editor/support/GLTestHarness.h"
#include "gridview/GridViewShaders.h"
#include "gridview/ShaderReference.h"

#include <gtest/gtest.h>

using namespace juce::gl;
using ShaderReference::Rgba;

// Each grid view program drawn on a 4 x 4 frame with fixed inputs (blending off, so the frame
// holds the program's own output) and compared pixel by pixel with its C++ reference.
namespace
{
constexpr int frameSize = 4;
// One 8-bit step, 1/255, plus a little slack for float rounding.
constexpr float tolerance = 1.0f / 255.0f + 1.0e-4f;

// Four 8-bit channels and no padding, so texels.data() can be uploaded directly as GL_RGBA
// GL_UNSIGNED_BYTE rows.
struct Texel
{
    juce::uint8 r, g, b, a;
};

// Premultiplied texels, the top row first: saturated and grey colours, half-transparent ones and
// alphas on both sides of the 0.01 guards.
const std::array<Texel, 16> texels { {
    { 255, 0, 0, 255 },
    { 128, 128, 128, 255 },
    { 0, 0, 0, 255 },
    { 255, 255, 255, 255 },
    { 0, 200, 100, 255 },
    { 40, 60, 220, 255 },
    { 200, 180, 20, 255 },
    { 3, 1, 0, 3 },
    { 2, 0, 0, 2 },
    { 64, 32, 16, 128 },
    { 100, 100, 100, 200 },
    { 0, 0, 0, 0 },
    { 180, 90, 200, 255 },
    { 10, 250, 240, 255 },
    { 120, 20, 60, 160 },
    { 255, 128, 0, 255 },
} };

// Returns texel (x, y), read row by row from the top, as the same 0..1 floats the frame returns;
// for example, 128 becomes 128 / 255, about 0.502.
Rgba texelAt (int x, int y)
{
    const auto& t = texels[(size_t) (y * frameSize + x)];
    return { t.r / 255.0f, t.g / 255.0f, t.b / 255.0f, t.a / 255.0f };
}

// Fragments are shaded at pixel centres, so the reference is evaluated at (x + 0.5, y + 0.5) in
// frame pixels.
ShaderReference::Point pixelCentre (int x, int y)
{
    return { (float) x + 0.5f, (float) y + 0.5f };
}

// Frame pixels (y down) of the 4 x 4 frame to clip space, column-major.
const std::array<float, 16> frameTransform { 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 1.0f };

// Makes a 4 x 4 RGBA8 texture from the texels on unit 0 and leaves it bound there. Nearest
// filtering and clamping make pixel (x, y) of a full-frame draw read exactly texel (x, y). The
// caller deletes the name.
GLuint makeTexture()
{
    GLuint texture = 0;
    glGenTextures (1, &texture);
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, texture);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    // Row 0 (the top row) at t = 0, as the view uploads its pictures.
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, frameSize, frameSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texture;
}

/** A triangle strip of four (x, y, u, v) vertices at locations 0 and 1. */
struct Quad
{
    // Attribute 0 reads x, y and attribute 1 reads u, v from the same 16-byte stride, at offsets 0
    // and 8 bytes. The vertex array keeps that setup, so the array buffer can be unbound straight
    // away.
    explicit Quad (const std::array<float, 16>& vertices)
    {
        glGenVertexArrays (1, &vertexArray);
        glGenBuffers (1, &buffer);
        glBindVertexArray (vertexArray);
        glBindBuffer (GL_ARRAY_BUFFER, buffer);
        glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (sizeof (float) * vertices.size()), vertices.data(), GL_STATIC_DRAW);
        glVertexAttribPointer (0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof (float), nullptr);
        glEnableVertexAttribArray (0);
        glVertexAttribPointer (1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof (float), reinterpret_cast<const void*> (2 * sizeof (float)));
        glEnableVertexAttribArray (1);
        glBindBuffer (GL_ARRAY_BUFFER, 0);
    }

    // Deletes both names, so a Quad must be destroyed while its context is current; each test
    // keeps it inside the drawing lambda.
    ~Quad()
    {
        glBindVertexArray (0);
        glDeleteVertexArrays (1, &vertexArray);
        glDeleteBuffers (1, &buffer);
    }

    void draw() const
    {
        glBindVertexArray (vertexArray);
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray (0);
    }

    GLuint vertexArray = 0, buffer = 0;
};

// Positions 0..1 with matching u, v; the quad programs place it through their bounds and uv
// uniforms.
const std::array<float, 16> unitQuad { 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1 };
// The whole frame in clip space, its top row sampling t = 0.
const std::array<float, 16> fullScreenQuad { -1, 1, 0, 0, 1, 1, 1, 0, -1, -1, 0, 1, 1, -1, 1, 1 };
// Frame pixels 0..4 with u, v 0..1, so through frameTransform pixel (x, y) samples texel (x, y).
const std::array<float, 16> framePixelsQuad { 0, 0, 0, 0, 4, 0, 1, 0, 0, 4, 0, 1, 4, 4, 1, 1 };

/** Fills a frame-space program's own buffer and draws it as a triangle strip (or fan). */
void drawFrameGeometry (const GridViewShaders::FrameGeometry& geometry, const std::vector<float>& vertices, int floatsPerVertex, GLenum mode)
{
    // Uploads into the geometry's own buffer, then draws through its vertex array, which already
    // points at that buffer. The vertex count is the float count over floatsPerVertex, so 8 floats
    // at 2 per vertex draw 4 vertices.
    glBindBuffer (GL_ARRAY_BUFFER, geometry.vertexBuffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (sizeof (float) * vertices.size()), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (geometry.vertexArray);
    glDrawArrays (mode, 0, (GLsizei) vertices.size() / floatsPerVertex);
    glBindVertexArray (0);
}

// The whole frame as a four-vertex strip in frame pixels, two floats per vertex.
const std::vector<float> frameSquare { 0, 0, 4, 0, 0, 4, 4, 4 };

// The frame stores 0..1 values, so a reference result outside that range is clamped before the
// compare.
Rgba clamped (Rgba c)
{
    const auto unit = [] (float v)
    { return juce::jlimit (0.0f, 1.0f, v); };
    return { unit (c.r), unit (c.g), unit (c.b), unit (c.a) };
}

// Every channel of all 16 pixels is checked. Each mismatch is counted, but only the first 8 are
// reported in detail; the closing check fails if any were found.
void expectPixelsMatch (const NuvexTest::GLPixels& pixels, const std::function<Rgba (int, int)>& expected, const juce::String& name)
{
    ASSERT_EQ (pixels.width, frameSize);
    ASSERT_EQ (pixels.height, frameSize);
    // Writes a screenshot scaled up 32 times before comparing.
    NuvexTest::writeScreenshot (pixels, name, 32);

    int mismatches = 0;
    for (int y = 0; y < frameSize; ++y)
        for (int x = 0; x < frameSize; ++x)
        {
            const auto want = clamped (expected (x, y));
            const auto got = pixels.at (x, y);
            const std::array<float, 4> wanted { want.r, want.g, want.b, want.a };
            for (size_t c = 0; c < 4; ++c)
                if (std::abs (got[c] - wanted[c]) > tolerance && ++mismatches <= 8)
                    ADD_FAILURE() << name << ": pixel (" << x << ", " << y << ") channel " << c
                                  << " is " << got[c] << ", the reference gives " << wanted[c];
        }
    EXPECT_EQ (mismatches, 0) << name;
}

// One GL harness is shared by the whole suite, and SetUp stops each test when the harness has no
// usable context.
class ShaderPrograms : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { harness = std::make_unique<NuvexTest::GLTestHarness>(); }
    static void TearDownTestSuite() { harness.reset(); }

    void SetUp() override { ASSERT_TRUE (harness->isReady()); }

    /** Runs the drawing on a cleared 4 x 4 frame (blending off) and reads it back. */
    static NuvexTest::GLPixels drawOnFrame (const std::function<void (juce::OpenGLContext&)>& draw)
    {
        NuvexTest::GLPixels pixels;
        EXPECT_TRUE (harness->run ([&] (juce::OpenGLContext& context)
                                   {
                                       NuvexTest::GLTestFrameBuffer frame (context, frameSize, frameSize);
                                       ASSERT_TRUE (frame.isValid());
                                       frame.bind();
                                       frame.clear();
                                       glDisable (GL_BLEND);
                                       draw (context);
                                       // Leaves no program in use before the frame is read back
                                       // and freed.
                                       glUseProgram (0);
                                       pixels = frame.readPixels();
                                       frame.unbind(); }));
        return pixels;
    }

    static std::unique_ptr<NuvexTest::GLTestHarness> harness;
};

std::unique_ptr<NuvexTest::GLTestHarness> ShaderPrograms::harness;
} // namespace

TEST_F (ShaderPrograms, EveryProgramBuildsWithEveryUniformItsPassesSet)
{
    ASSERT_TRUE (harness->run ([] (juce::OpenGLContext& context)
                               {
        using namespace GridViewShaders;
        // Only the hue-shift program takes the context and returns a JUCE shader program object.
        // The other builders return raw GL names and uniform locations.
        auto hueShift = buildHueShiftProgram (context);
        auto texturedQuad = buildTexturedQuadProgram();
        auto tintedAtlas = buildTintedAtlasProgram();
        auto hueTarget = buildHueTargetAtlasProgram();
        auto frameMask = buildFrameMaskProgram();
        auto glows = buildGlowsProgram();
        auto falloff = buildTexturedFalloffProgram();
        auto flat = buildFlatColourProgram();
        auto contours = buildContoursProgram();

        ASSERT_NE (hueShift.program, nullptr);
        // The first handle in each entry is a program name and must be nonzero. The rest are
        // uniform locations or GL names, where -1 means a uniform the linker did not keep.
        const std::vector<std::pair<const char*, std::vector<GLint>>> built {
            { "hue shift", { (GLint) hueShift.program->getProgramID(), hueShift.texture, hueShift.hueShift, hueShift.enabled } },
            { "textured quad", { (GLint) texturedQuad.program, texturedQuad.bounds, texturedQuad.uv, texturedQuad.texture } },
            { "tinted atlas", { (GLint) tintedAtlas.program, tintedAtlas.bounds, tintedAtlas.uv, tintedAtlas.texture, tintedAtlas.color } },
            { "hue-target atlas", { (GLint) hueTarget.program, hueTarget.bounds, hueTarget.uv, hueTarget.texture, hueTarget.targetHue, hueTarget.targetSat, hueTarget.lumMult } },
            { "frame mask", { (GLint) frameMask.program, frameMask.transform, (GLint) frameMask.geometry.vertexArray, (GLint) frameMask.geometry.vertexBuffer } },
            { "glows", { (GLint) glows.program, glows.transform, glows.numGlows, glows.centers, glows.radii, glows.colors, glows.falloffSpeed, (GLint) glows.geometry.vertexArray } },
            { "textured falloff", { (GLint) falloff.program, falloff.transform, falloff.texture, falloff.falloffCenter, falloff.falloffRadius, falloff.falloffSpeed, falloff.tintColor, falloff.intensity, (GLint) falloff.geometry.vertexArray } },
            { "flat colour", { (GLint) flat.program, flat.transform, flat.color, (GLint) flat.geometry.vertexArray } },
            // mainControlEnabled is declared for the pass but the main point always counts, so
            // the linker may drop it.
            { "contours", { (GLint) contours.program, contours.transform, contours.groupPositions, contours.groupColors, contours.groupEnabled, contours.groupOpacity, contours.groupReactiveLevels, contours.mainControlPoint, contours.mainControlColor, contours.contourDensity, contours.minDist, contours.opacity, contours.time, (GLint) contours.geometry.vertexArray } },
        };
        for (const auto& [name, handles] : built)
        {
            EXPECT_NE (handles[0], 0) << name << " did not build";
            for (size_t i = 1; i < handles.size(); ++i)
                EXPECT_GT (handles[i], -1) << name << ": handle " << i << " missing";
        }

        const std::vector<GLuint> programs { texturedQuad.program, tintedAtlas.program, hueTarget.program, frameMask.program,
                                             glows.program, falloff.program, flat.program, contours.program };
        const std::vector<GLuint> vertexArrays { frameMask.geometry.vertexArray, glows.geometry.vertexArray,
                                                 falloff.geometry.vertexArray, flat.geometry.vertexArray, contours.geometry.vertexArray };
        // Names are saved before release because release resets the fields, as the contours checks
        // at the end show.
        const auto hueShiftName = hueShift.program->getProgramID();

        release (hueShift);
        release (texturedQuad);
        release (tintedAtlas);
        release (hueTarget);
        release (frameMask);
        release (glows);
        release (falloff);
        release (flat);
        release (contours);

        // glIsProgram and glIsVertexArray return GL_FALSE once a name has been deleted.
        EXPECT_EQ (glIsProgram (hueShiftName), GL_FALSE);
        for (auto program : programs)
            EXPECT_EQ (glIsProgram (program), GL_FALSE);
        for (auto vertexArray : vertexArrays)
            EXPECT_EQ (glIsVertexArray (vertexArray), GL_FALSE);
        // Release also resets the handles, setting the program name to 0 and each uniform location
        // to -1.
        EXPECT_EQ (contours.program, 0u);
        EXPECT_EQ (contours.time, -1); }));
}

TEST_F (ShaderPrograms, BrokenSourcesLeaveNoProgramAndNoGLError)
{
    // Fails to compile because the vertex stage uses an undeclared name.
    const char* const badVertex = "#version 330 core\nvoid main() { gl_Position = undeclared; }\n";
    // Fails to compile because a vec3 is assigned to a vec4 output.
    const char* const badFragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec3 (1.0); }\n";
    // Compiles, but a stage without main cannot be linked.
    const char* const unlinkableFragment = "#version 330 core\nout vec4 c;\nvoid notMain() { c = vec4 (1.0); }\n";
    // Each bad stage is paired with a stock flat-colour stage, so only one stage is broken per
    // case.
    const auto& good = GridViewShaders::flatColourSources();

    EXPECT_TRUE (harness->run ([&] (juce::OpenGLContext& context)
                               {
        using namespace GridViewShaders;
        for (const auto& sources : { ProgramSources { badVertex, good.fragment },
                                     ProgramSources { good.vertex, badFragment },
                                     ProgramSources { good.vertex, unlinkableFragment } })
        {
            // Each build helper must return its empty result: program 0, uniform location -1, no
            // geometry, or a null hue-shift program.
            EXPECT_EQ (buildProgram (sources), 0u);
            const auto flat = buildFlatColourProgram (sources);
            EXPECT_EQ (flat.program, 0u);
            EXPECT_EQ (flat.color, -1);
            EXPECT_EQ (flat.geometry.vertexArray, 0u) << "no geometry is made for a program that is absent";
            EXPECT_EQ (buildHueShiftProgram (context, sources).program, nullptr);
            EXPECT_EQ (buildTexturedQuadProgram (sources).program, 0u);
        }
        // The good texts still build afterwards.
        auto flat = buildFlatColourProgram();
        EXPECT_NE (flat.program, 0u);
        release (flat); }));
}

TEST_F (ShaderPrograms, HueShiftMatchesItsReference)
{
    struct Case
    {
        const char* name;
        float shift;
        bool enabled;
    };
    // The last case sets a nonzero shift with the program disabled, so the frame is compared with
    // the reference called with enabled set to false.
    for (const auto& c : { Case { "shift0", 0.0f, true }, Case { "shiftQuarter", 0.25f, true }, Case { "shiftTwoThirds", 0.6667f, true }, Case { "disabled", 0.4f, false } })
    {
        const auto pixels = drawOnFrame ([&] (juce::OpenGLContext& context)
                                         {
            auto built = GridViewShaders::buildHueShiftProgram (context);
            ASSERT_NE (built.program, nullptr);
            const GLuint texture = makeTexture();
            // fullScreenQuad is already in clip space, so the hue-shift program is given no bounds
            // or transform.
            Quad quad (fullScreenQuad);
            built.program->use();
            // The sampler uses texture unit 0, where makeTexture bound the picture.
            glUniform1i (built.texture, 0);
            glUniform1f (built.hueShift, c.shift);
            glUniform1i (built.enabled, c.enabled ? 1 : 0);
            quad.draw();
            glDeleteTextures (1, &texture);
            GridViewShaders::release (built); });

        expectPixelsMatch (
            pixels, [&] (int x, int y)
            { return ShaderReference::hueShift (texelAt (x, y), c.shift, c.enabled); },
            juce::String ("ShaderPrograms_hueShift_") + c.name);
    }
}

TEST_F (ShaderPrograms, QuadProgramsPlaceSampleAndTintThePicture)
{
    // The picture's top-left quarter into the frame's top-right quarter.
    const float bounds[4] { 0.5f, 0.0f, 0.5f, 0.5f };
    // bounds and uv are (x, y, width, height), in units of the frame and of the picture
    // respectively, with y running down from the top.
    const float uv[4] { 0.0f, 0.0f, 0.5f, 0.5f };
    // A frame pixel (x, y) in the top-right quarter shows texel (x - 2, y), so pixel (3, 1) shows
    // texel (1, 1). Pixels outside that quarter stay cleared.
    const auto quarterTexel = [] (int x, int y)
    { return (x >= 2 && y < 2) ? texelAt (x - 2, y) : Rgba {}; };

    const auto textured = drawOnFrame ([&] (juce::OpenGLContext&)
                                       {
        auto built = GridViewShaders::buildTexturedQuadProgram();
        ASSERT_NE (built.program, 0u);
        const GLuint texture = makeTexture();
        Quad quad (unitQuad);
        glUseProgram (built.program);
        glUniform4fv (built.bounds, 1, bounds);
        glUniform4fv (built.uv, 1, uv);
        glUniform1i (built.texture, 0);
        quad.draw();
        glDeleteTextures (1, &texture);
        GridViewShaders::release (built); });
    expectPixelsMatch (textured, quarterTexel, "ShaderPrograms_texturedQuad_quarter");

    // The tint multiplies each premultiplied channel, alpha included, so the expected value is a
    // plain per-channel product.
    const float tint[4] { 0.5f, 1.0f, 0.25f, 0.8f };
    const auto tinted = drawOnFrame ([&] (juce::OpenGLContext&)
                                     {
        auto built = GridViewShaders::buildTintedAtlasProgram();
        ASSERT_NE (built.program, 0u);
        const GLuint texture = makeTexture();
        Quad quad (unitQuad);
        // The whole frame and the whole picture, so pixel (x, y) shows texel (x, y) tinted.
        const float whole[4] { 0.0f, 0.0f, 1.0f, 1.0f };
        glUseProgram (built.program);
        glUniform4fv (built.bounds, 1, whole);
        glUniform4fv (built.uv, 1, whole);
        glUniform1i (built.texture, 0);
        glUniform4fv (built.color, 1, tint);
        quad.draw();
        glDeleteTextures (1, &texture);
        GridViewShaders::release (built); });
    expectPixelsMatch (
        tinted, [&] (int x, int y)
        {
                           const auto t = texelAt (x, y);
                           return Rgba { t.r * tint[0], t.g * tint[1], t.b * tint[2], t.a * tint[3] }; },
        "ShaderPrograms_tintedAtlas");
}

TEST_F (ShaderPrograms, HueTargetAtlasMatchesItsReference)
{
    struct Case
    {
        const char* name;
        float hue, saturation, lumMult;
    };
    // Three targets: a mid hue with a gain above 1, hue 0 at full saturation, and saturation 0.
    for (const auto& c : { Case { "blueish", 0.6f, 0.8f, 1.2f }, Case { "red", 0.0f, 1.0f, 1.0f }, Case { "grey", 0.3f, 0.0f, 0.9f } })
    {
        const auto pixels = drawOnFrame ([&] (juce::OpenGLContext&)
                                         {
            auto built = GridViewShaders::buildHueTargetAtlasProgram();
            ASSERT_NE (built.program, 0u);
            const GLuint texture = makeTexture();
            Quad quad (unitQuad);
            const float whole[4] { 0.0f, 0.0f, 1.0f, 1.0f };
            glUseProgram (built.program);
            glUniform4fv (built.bounds, 1, whole);
            glUniform4fv (built.uv, 1, whole);
            glUniform1i (built.texture, 0);
            glUniform1f (built.targetHue, c.hue);
            glUniform1f (built.targetSat, c.saturation);
            glUniform1f (built.lumMult, c.lumMult);
            quad.draw();
            glDeleteTextures (1, &texture);
            GridViewShaders::release (built); });

        expectPixelsMatch (
            pixels, [&] (int x, int y)
            { return ShaderReference::hueTarget (texelAt (x, y), c.hue, c.saturation, c.lumMult); },
            juce::String ("ShaderPrograms_hueTargetAtlas_") + c.name);
    }
}

TEST_F (ShaderPrograms, FrameMaskLimitsTheFlatColourThroughTheStencil)
{
    const float colour[4] { 0.2f, 0.6f, 1.0f, 1.0f };
    const auto pixels = drawOnFrame ([&] (juce::OpenGLContext&)
                                     {
        auto mask = GridViewShaders::buildFrameMaskProgram();
        auto flat = GridViewShaders::buildFlatColourProgram();
        ASSERT_NE (mask.program, 0u);
        ASSERT_NE (flat.program, 0u);

        // Pass one writes only the stencil: colour writes are off and every covered pixel gets
        // stencil value 1.
        glEnable (GL_STENCIL_TEST);
        glColorMask (GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc (GL_ALWAYS, 1, 0xff);
        glStencilOp (GL_KEEP, GL_KEEP, GL_REPLACE);
        glUseProgram (mask.program);
        // frameTransform maps frame pixels to clip space as x * 0.5 - 1 and 1 - y * 0.5, so pixel
        // 0 lands on the left or top edge and 4 on the right or bottom edge.
        glUniformMatrix4fv (mask.transform, 1, GL_FALSE, frameTransform.data());
        // A triangle over the top-left corner; no pixel centre lies on its edge.
        drawFrameGeometry (mask.geometry, { 0.0f, 0.0f, 3.2f, 0.0f, 0.0f, 3.2f }, 2, GL_TRIANGLE_FAN);

        // Pass two draws the flat colour over the whole frame, but only where the stencil holds 1,
        // and leaves the stencil unchanged.
        glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc (GL_EQUAL, 1, 0xff);
        glStencilOp (GL_KEEP, GL_KEEP, GL_KEEP);
        glUseProgram (flat.program);
        glUniformMatrix4fv (flat.transform, 1, GL_FALSE, frameTransform.data());
        glUniform4fv (flat.color, 1, colour);
        drawFrameGeometry (flat.geometry, frameSquare, 2, GL_TRIANGLE_STRIP);
        glDisable (GL_STENCIL_TEST);

        GridViewShaders::release (mask);
        GridViewShaders::release (flat); });

    // A pixel is inside when its centre sum (x + 0.5) + (y + 0.5) is below 3.2, that is x + y
    // below 2.2, so x + y <= 2. For example, (1, 1) sums to 3.0 and is lit, while (2, 1) sums to
    // 4.0 and stays clear.
    expectPixelsMatch (
        pixels, [&] (int x, int y)
        { return x + y <= 2 ? Rgba { colour[0], colour[1], colour[2], colour[3] } : Rgba {}; },
        "ShaderPrograms_frameMaskAndFlatColour");
}

TEST_F (ShaderPrograms, GlowsMatchTheirReference)
{
    // Centres and radii are in frame pixels, the same space as pixelCentre.
    const std::array<ShaderReference::Glow, 6> glows { {
        { { 1.0f, 1.0f }, 3.0f, { 1.0f, 0.3f, 0.1f, 0.8f } },
        { { 3.5f, 2.0f }, 2.0f, { 0.1f, 0.5f, 1.0f, 1.0f } },
        { { 0.0f, 4.0f }, 0.0005f, { 1.0f, 1.0f, 1.0f, 1.0f } }, // below the radius guard
        { { 2.0f, 3.0f }, 5.0f, { 0.2f, 0.9f, 0.2f, 0.5f } },
        { { 4.0f, 0.0f }, 3.0f, { 0.6f, 0.0f, 0.6f, 0.4f } },
        { { 2.0f, 2.0f }, 9.0f, { 1.0f, 1.0f, 1.0f, 1.0f } }, // sixth: never summed
    } };

    // A count of 6 asks for more than the five glows uploaded, 2 uses the first two, and 0 uses
    // none. The reference gets the same count.
    for (const int numGlows : { 6, 2, 0 })
    {
        const float speed = 4.0f;
        const auto pixels = drawOnFrame ([&] (juce::OpenGLContext&)
                                         {
            auto built = GridViewShaders::buildGlowsProgram();
            ASSERT_NE (built.program, 0u);
            // The uniform arrays take five entries, so only glows 0 to 4 are packed, with two
            // floats per centre and four per colour.
            float centers[10], radii[5], colors[20];
            for (size_t i = 0; i < 5; ++i)
            {
                centers[i * 2] = glows[i].centre.x;
                centers[i * 2 + 1] = glows[i].centre.y;
                radii[i] = glows[i].radius;
                colors[i * 4] = glows[i].colour.r;
                colors[i * 4 + 1] = glows[i].colour.g;
                colors[i * 4 + 2] = glows[i].colour.b;
                colors[i * 4 + 3] = glows[i].colour.a;
            }
            glUseProgram (built.program);
            glUniformMatrix4fv (built.transform, 1, GL_FALSE, frameTransform.data());
            glUniform1i (built.numGlows, numGlows);
            // The counts of 5 match the packed arrays whatever numGlows is.
            glUniform2fv (built.centers, 5, centers);
            glUniform1fv (built.radii, 5, radii);
            glUniform4fv (built.colors, 5, colors);
            glUniform1f (built.falloffSpeed, speed);
            drawFrameGeometry (built.geometry, frameSquare, 2, GL_TRIANGLE_STRIP);
            GridViewShaders::release (built); });

        expectPixelsMatch (
            pixels, [&] (int x, int y)
            { return ShaderReference::glows (pixelCentre (x, y), glows.data(), numGlows, speed); },
            "ShaderPrograms_glows_" + juce::String (numGlows));
    }
}

TEST_F (ShaderPrograms, TexturedFalloffMatchesItsReference)
{
    // The falloff centre and radius are in frame pixels, the same space as pixelCentre.
    const ShaderReference::Point centre { 1.5f, 2.0f };
    const float radius = 3.0f, speed = 2.0f, intensity = 0.9f;
    const ShaderReference::Rgb tint { 1.0f, 0.6f, 0.2f };

    const auto pixels = drawOnFrame ([&] (juce::OpenGLContext&)
                                     {
        auto built = GridViewShaders::buildTexturedFalloffProgram();
        ASSERT_NE (built.program, 0u);
        const GLuint texture = makeTexture();
        glUseProgram (built.program);
        glUniformMatrix4fv (built.transform, 1, GL_FALSE, frameTransform.data());
        glUniform1i (built.texture, 0);
        glUniform2f (built.falloffCenter, centre.x, centre.y);
        glUniform1f (built.falloffRadius, radius);
        glUniform1f (built.falloffSpeed, speed);
        glUniform3f (built.tintColor, tint.r, tint.g, tint.b);
        glUniform1f (built.intensity, intensity);
        // framePixelsQuad also carries u, v, four floats per vertex, so texel (x, y) lands on
        // pixel (x, y), as texelAt(x, y) in the reference expects.
        drawFrameGeometry (built.geometry, std::vector<float> (framePixelsQuad.begin(), framePixelsQuad.end()), 4, GL_TRIANGLE_STRIP);
        glDeleteTextures (1, &texture);
        GridViewShaders::release (built); });

    expectPixelsMatch (
        pixels, [&] (int x, int y)
        { return ShaderReference::texturedFalloff (texelAt (x, y), pixelCentre (x, y), centre, radius, speed, tint, intensity); },
        "ShaderPrograms_texturedFalloff");
}

TEST_F (ShaderPrograms, ContoursMatchTheirReference)
{
    ShaderReference::ContourInputs withGroups;
    // Group positions are in frame pixels. Three of the four lie outside the 4 x 4 frame; group 2
    // lies inside it but is disabled.
    withGroups.groupPositions = { { { -6.0f, 1.0f }, { 11.0f, -4.0f }, { 2.0f, 2.0f }, { 3.0f, 13.0f } } };
    withGroups.groupColours = { { { 1.0f, 0.2f, 0.2f }, { 0.2f, 0.4f, 1.0f }, { 1.0f, 1.0f, 1.0f }, { 0.1f, 1.0f, 0.3f } } };
    withGroups.groupEnabled = { true, true, false, true };
    withGroups.groupOpacity = { 1.0f, 0.5f, 1.0f, 1.0f };
    withGroups.groupReactiveLevels = { 0.5f, 0.0f, 0.0f, 1.0f };
    withGroups.mainControlPoint = { 12.0f, 9.0f };
    withGroups.mainControlColour = { 0.9f, 0.9f, 0.5f };
    withGroups.contourDensity = 20.0f;
    withGroups.minDist = 1.0f;
    withGroups.opacity = 0.9f;
    withGroups.time = 0.7f;

    auto mainPointOnly = withGroups;
    // Every group is disabled and the main point is moved, so the main control point is the only
    // input left.
    mainPointOnly.groupEnabled = { false, false, false, false };
    mainPointOnly.mainControlPoint = { -4.0f, 1.5f };

    struct Case
    {
        const char* name;
        ShaderReference::ContourInputs inputs;
    };
    for (const auto& testCase : { Case { "groups", withGroups }, Case { "mainPointOnly", mainPointOnly } })
    {
        const char* const name = testCase.name;
        const auto& inputs = testCase.inputs;
        const auto pixels = drawOnFrame ([&, &in = inputs] (juce::OpenGLContext&)
                                         {
            auto built = GridViewShaders::buildContoursProgram();
            ASSERT_NE (built.program, 0u);
            // The four groups are packed flat: two floats per position, three per colour and one
            // int per enabled flag.
            float positions[8], colours[12], opacity[4], reactive[4];
            GLint enabled[4];
            for (size_t i = 0; i < 4; ++i)
            {
                positions[i * 2] = in.groupPositions[i].x;
                positions[i * 2 + 1] = in.groupPositions[i].y;
                colours[i * 3] = in.groupColours[i].r;
                colours[i * 3 + 1] = in.groupColours[i].g;
                colours[i * 3 + 2] = in.groupColours[i].b;
                enabled[i] = in.groupEnabled[i] ? 1 : 0;
                opacity[i] = in.groupOpacity[i];
                reactive[i] = in.groupReactiveLevels[i];
            }
            glUseProgram (built.program);
            glUniformMatrix4fv (built.transform, 1, GL_FALSE, frameTransform.data());
            glUniform2fv (built.groupPositions, 4, positions);
            glUniform3fv (built.groupColors, 4, colours);
            glUniform1iv (built.groupEnabled, 4, enabled);
            glUniform1fv (built.groupOpacity, 4, opacity);
            glUniform1fv (built.groupReactiveLevels, 4, reactive);
            glUniform2f (built.mainControlPoint, in.mainControlPoint.x, in.mainControlPoint.y);
            glUniform3f (built.mainControlColor, in.mainControlColour.r, in.mainControlColour.g, in.mainControlColour.b);
            // Its location may be -1 if the linker dropped it, and GL ignores a uniform call at
            // location -1 without raising an error.
            glUniform1i (built.mainControlEnabled, 1);
            glUniform1f (built.contourDensity, in.contourDensity);
            glUniform1f (built.minDist, in.minDist);
            glUniform1f (built.opacity, in.opacity);
            glUniform1f (built.time, in.time);
            drawFrameGeometry (built.geometry, frameSquare, 2, GL_TRIANGLE_STRIP);
            GridViewShaders::release (built); });

        // The GPU takes the level's derivatives across each 2 x 2 pixel quad.
        const auto levelAt = [&in = inputs] (int x, int y)
        { return ShaderReference::contourField (in, pixelCentre (x, y)).level; };
        expectPixelsMatch (
            pixels, [&] (int x, int y)
            {
                               // x | 1 and x & ~1 are the right and left columns of the 2 x 2 quad
                               // that holds x. For x = 2 or 3 they give 3 and 2, so both pixels of
                               // a quad share one difference.
                               const float dx = levelAt (x | 1, y) - levelAt (x & ~1, y);
                               const float dy = levelAt (x, y | 1) - levelAt (x, y & ~1);
                               const auto field = ShaderReference::contourField (inputs, pixelCentre (x, y));
                               // Coverage comes from the level at this pixel and the gradient
                               // length hypot(dx, dy).
                               const float coverage = ShaderReference::contourCoverage (field.level, std::hypot (dx, dy));
                               return ShaderReference::contourOutput (field, coverage, inputs.opacity); },
            juce::String ("ShaderPrograms_contours_") + name);
    }
}
