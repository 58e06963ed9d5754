/*
 * Checks the two scope renderers in two layers. Without GL, it checks the vertex strips the
 * oscilloscope and vectorscope build from sample buffers, and the ScopeTraceGeometry maps from
 * trace space and grid points into clip space. With a suite-wide GL harness, it checks the pixels
 * they draw into a 64 x 96 frame buffer and the GL names they create, keep and delete. The GL
 * tests follow the order of calls the renderers need: set sources, initialise, update samples,
 * render and release, all inside one harness run so the same context stays current.
 */
#include "editor/support/GLTestHarness.h"
#include "gridview/GLOscilloscopeRenderer.h"
#include "gridview/GLVectorScopeRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace juce::gl;

namespace
{
// Reads vertex index from a strip of interleaved x, y floats.
juce::Point<float> pointAt (const std::vector<float>& strip, int index)
{
    return { strip[(size_t) index * 2], strip[(size_t) index * 2 + 1] };
}

// Spreads count samples evenly from `from` to `to`, both ends included. The step divides by count
// - 1, and every caller here passes 16 or more.
std::vector<float> ramp (int count, float from, float to)
{
    std::vector<float> samples ((size_t) count);
    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = from + (to - from) * (float) i / (float) (count - 1);
    return samples;
}

// Applies a column-major 4 x 4 matrix to (p.x, p.y, 0, 1) and keeps clip x and y. m[12] and m[13]
// hold the translation.
juce::Point<float> applied (const std::array<float, 16>& m, juce::Point<float> p)
{
    return { m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13] };
}
} // namespace

// Without a GL context: the renderers only build their vertices.
TEST (ScopeRenderers, ThousandSamplesGiveStripsWithRepeatedEnds)
{
    const auto a = ramp (1024, -1.0f, 1.0f);
    const auto b = ramp (1024, 0.5f, -0.5f);

    GLOscilloscopeRenderer oscilloscope;
    oscilloscope.updateWaveform (a.data(), b.data(), 1024);
    // 1024 samples give 1026 vertices, because the first and last vertices are repeated at the
    // ends of the strip.
    ASSERT_EQ (oscilloscope.traceAVertexCount(), 1026);
    ASSERT_EQ (oscilloscope.traceBVertexCount(), 1026);
    const auto& traceA = oscilloscope.traceAVertices();
    const auto& traceB = oscilloscope.traceBVertices();
    // Trace A runs along x with the sample scaled onto y, so a[0] = -1 gives (-1, -0.252).
    EXPECT_EQ (pointAt (traceA, 0), juce::Point<float> (-1.0f, -0.252f));
    EXPECT_EQ (pointAt (traceA, 1), pointAt (traceA, 0));
    EXPECT_EQ (pointAt (traceA, 1025), juce::Point<float> (1.0f, 0.252f));
    EXPECT_NEAR (pointAt (traceA, 1024).x, 1.0f, 1.0e-6f);
    EXPECT_EQ (pointAt (traceA, 1024).y, pointAt (traceA, 1025).y);
    // Vertex 512 holds sample 511 because vertex 0 is the repeat, so x = 511 / 1023 * 2 - 1.
    EXPECT_NEAR (pointAt (traceA, 512).x, 511.0f / 1023.0f * 2.0f - 1.0f, 1.0e-6f) << "x spreads evenly over -1..1";
    // Trace B swaps the axes: its position runs along y from -1 to 1, and b[0] = 0.5 is scaled
    // onto x as 0.5 * 0.252 = 0.126.
    EXPECT_EQ (pointAt (traceB, 0), juce::Point<float> (0.126f, -1.0f));
    EXPECT_EQ (pointAt (traceB, 1), pointAt (traceB, 0));
    EXPECT_EQ (pointAt (traceB, 1025), juce::Point<float> (-0.126f, 1.0f));
    EXPECT_EQ (oscilloscope.traceABufferBytes(), 0u) << "no GL before initialise";

    GLVectorScopeRenderer vectorscope;
    vectorscope.updateSamples (a.data(), b.data(), 1024);
    ASSERT_EQ (vectorscope.stripVertexCount(), 1026);
    const auto& strip = vectorscope.stripVertices();
    // The vectorscope strip repeats its ends in the same way as the oscilloscope traces.
    EXPECT_EQ (pointAt (strip, 0), pointAt (strip, 1));
    EXPECT_EQ (pointAt (strip, 1025), pointAt (strip, 1024));
    // Side is (right - left) / 2 and mid is (left + right) / 2, so (0.5 - -1) / 2 = 0.75 and (-1 +
    // 0.5) / 2 = -0.25.
    EXPECT_EQ (pointAt (strip, 1), juce::Point<float> (0.75f, -0.25f)) << "(side, mid) of (-1, 0.5)";
}

TEST (ScopeRenderers, VectorscopePointsAreSideAndMid)
{
    struct Case
    {
        float left, right;
        juce::Point<float> expected;
    };
    // Opposite samples give pure side, equal samples give pure mid, and (0, 1) gives 0.5 on both
    // axes.
    for (const auto& c : { Case { 0.5f, -0.5f, { -0.5f, 0.0f } }, Case { 0.3f, 0.3f, { 0.0f, 0.3f } }, Case { 0.0f, 1.0f, { 0.5f, 0.5f } } })
    {
        GLVectorScopeRenderer vectorscope;
        vectorscope.updateSamples (&c.left, &c.right, 1);
        ASSERT_EQ (vectorscope.stripVertexCount(), 3) << "one sample and its two repeats";
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (pointAt (vectorscope.stripVertices(), i), c.expected) << c.left << ", " << c.right;
    }
}

TEST (ScopeRenderers, BadInputEmptiesTheTrace)
{
    const auto samples = ramp (16, -0.5f, 0.5f);
    struct Case
    {
        const char* name;
        const float* first;
        const float* second;
        int count;
        int oscilloscopeVertices, vectorscopeVertices;
    };
    for (const auto& c : { Case { "null first", nullptr, samples.data(), 16, 0, 0 },
                           Case { "null second", samples.data(), nullptr, 16, 0, 0 },
                           Case { "no samples", samples.data(), samples.data(), 0, 0, 0 },
                           Case { "negative count", samples.data(), samples.data(), -3, 0, 0 },
                           // One sample has no span to spread over in the oscilloscope.
                           Case { "one sample", samples.data(), samples.data(), 1, 0, 3 } })
    {
        GLOscilloscopeRenderer oscilloscope;
        GLVectorScopeRenderer vectorscope;
        // Both renderers are filled with 16 samples (18 vertices) first. Bad input that was
        // ignored instead of clearing the trace would leave 18 vertices and fail the counts.
        oscilloscope.updateWaveform (samples.data(), samples.data(), 16);
        vectorscope.updateSamples (samples.data(), samples.data(), 16);

        oscilloscope.updateWaveform (c.first, c.second, c.count);
        vectorscope.updateSamples (c.first, c.second, c.count);
        EXPECT_EQ (oscilloscope.traceAVertexCount(), c.oscilloscopeVertices) << c.name;
        EXPECT_EQ (oscilloscope.traceBVertexCount(), c.oscilloscopeVertices) << c.name;
        EXPECT_EQ (vectorscope.stripVertexCount(), c.vectorscopeVertices) << c.name;
        // Whatever floats the oscilloscope keeps after bad input must be finite.
        for (const auto value : oscilloscope.traceAVertices())
            EXPECT_TRUE (std::isfinite (value)) << c.name;
    }
}

TEST (ScopeRenderers, TransformPutsTheTraceIntoTheCircle)
{
    // Circle of radius 100 about (200, 150) in a 400-pixel square: centre at clip (0, 0.25),
    // radius 0.5 in clip units.
    const auto flat = ScopeTraceGeometry::transform (200.0f, 150.0f, 100.0f, 400.0f, juce::MathConstants<float>::pi / 4.0f, false);
    // The centre is x = 200 / 400 * 2 - 1 = 0 and y = 1 - 150 / 400 * 2 = 0.25, with y flipped
    // because frame y runs downward.
    EXPECT_EQ (applied (flat, { 0.0f, 0.0f }), juce::Point<float> (0.0f, 0.25f));
    EXPECT_EQ (applied (flat, { 1.0f, 0.0f }), juce::Point<float> (0.5f, 0.25f)) << "rotation off ignores the angle";
    EXPECT_EQ (applied (flat, { 0.0f, -1.0f }), juce::Point<float> (0.0f, -0.25f)) << "trace y up is frame y up";
    // The matrix keeps 1 on the z and w diagonal entries.
    EXPECT_EQ (flat[10], 1.0f);
    EXPECT_EQ (flat[15], 1.0f);

    const auto turned = ScopeTraceGeometry::transform (200.0f, 150.0f, 100.0f, 400.0f, juce::MathConstants<float>::pi / 4.0f, true);
    const auto end = applied (turned, { 1.0f, 0.0f });
    // With the 45-degree turn, trace (1, 0) lands 0.5 times (cos 45, sin 45) from the centre, and
    // trace (0, 1) lands 0.5 times (-sin 45, cos 45) from it.
    EXPECT_NEAR (end.x, 0.5f * std::sqrt (0.5f), 1.0e-6f) << "trace A turns onto the diagonal";
    EXPECT_NEAR (end.y, 0.25f + 0.5f * std::sqrt (0.5f), 1.0e-6f);
    const auto top = applied (turned, { 0.0f, 1.0f });
    EXPECT_NEAR (top.x, -0.5f * std::sqrt (0.5f), 1.0e-6f) << "trace B onto the other diagonal";
    EXPECT_NEAR (top.y, 0.25f + 0.5f * std::sqrt (0.5f), 1.0e-6f);
}

TEST (ScopeRenderers, GridPointsMapIntoTraceSpace)
{
    using namespace ScopeTraceGeometry;
    struct Case
    {
        juce::Point<float> unit, oscilloscopeGroup, oscilloscopeBlend, vectorscopeGroup, vectorscopeBlend;
    };
    const float r2 = 1.4142135f;
    // The oscilloscope group point is (1 - 2 v, 1 - 2 u) and the blend point is its negation, so
    // (0.25, 1) gives (-1, 0.5) and (1, -0.5). The vectorscope group point is the oscilloscope one
    // turned by -45 degrees, ((a + b) / sqrt 2, (b - a) / sqrt 2), so (-1, 0.5) becomes (-0.25,
    // 0.75) times sqrt 2. The unit centre maps to the origin in all four.
    for (const auto& c : { Case { { 0.0f, 0.0f }, { 1.0f, 1.0f }, { -1.0f, -1.0f }, { r2, 0.0f }, { 0.0f, -r2 } },
                           Case { { 0.5f, 0.5f }, { 0.0f, 0.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f } },
                           Case { { 1.0f, 0.0f }, { 1.0f, -1.0f }, { -1.0f, 1.0f }, { 0.0f, -r2 }, { -r2, 0.0f } },
                           Case { { 0.25f, 1.0f }, { -1.0f, 0.5f }, { 1.0f, -0.5f }, { -0.25f * r2, 0.75f * r2 }, { 0.75f * r2, 0.25f * r2 } } })
    {
        EXPECT_EQ (oscilloscopeGroupPoint (c.unit), c.oscilloscopeGroup) << c.unit.toString();
        EXPECT_EQ (oscilloscopeBlendPoint (c.unit), c.oscilloscopeBlend) << c.unit.toString();
        EXPECT_NEAR (vectorscopeGroupPoint (c.unit).x, c.vectorscopeGroup.x, 1.0e-6f) << c.unit.toString();
        EXPECT_NEAR (vectorscopeGroupPoint (c.unit).y, c.vectorscopeGroup.y, 1.0e-6f) << c.unit.toString();
        EXPECT_NEAR (vectorscopeBlendPoint (c.unit).x, c.vectorscopeBlend.x, 1.0e-6f) << c.unit.toString();
        EXPECT_NEAR (vectorscopeBlendPoint (c.unit).y, c.vectorscopeBlend.y, 1.0e-6f) << c.unit.toString();
    }
}

//==============================================================================
namespace
{
// A frame 64 wide and 96 tall: the scope square is its top 64 rows. The circle is centred at
// (32, 20) with radius 24, so trace A (flat samples) lies across rows 19 and 20 (2 pixels wide).
constexpr int frameWidth = 64, frameHeight = 96;
constexpr float centreX = 32.0f, centreY = 20.0f, radius = 24.0f;

// Frame pixels are compared as premultiplied colour: each channel is multiplied by alpha, followed
// by alpha itself.
std::array<float, 4> premultiplied (juce::Colour colour, float alpha)
{
    return { colour.getFloatRed() * alpha, colour.getFloatGreen() * alpha, colour.getFloatBlue() * alpha, alpha };
}

// Allows two 8-bit steps per channel.
void expectPixel (const NuvexTest::GLPixels& pixels, int x, int y, std::array<float, 4> expected, const std::string& what)
{
    const auto got = pixels.at (x, y);
    for (size_t c = 0; c < 4; ++c)
        EXPECT_NEAR (got[c], expected[c], 2.0f / 255.0f) << what << " at (" << x << ", " << y << ") channel " << c;
}

// A cleared pixel reads all zeros, including alpha.
void expectDark (const NuvexTest::GLPixels& pixels, int x, int y, const std::string& what)
{
    expectPixel (pixels, x, y, { 0.0f, 0.0f, 0.0f, 0.0f }, what);
}

// One GL harness is shared by the whole suite, and SetUp stops each test early when the harness
// has no usable context.
class ScopeRenderersOnGL : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { harness = std::make_unique<NuvexTest::GLTestHarness>(); }
    static void TearDownTestSuite() { harness.reset(); }

    void SetUp() override { ASSERT_TRUE (harness->isReady()); }

    /** Runs the work with a cleared 64 x 96 frame bound and reads the frame back. */
    static NuvexTest::GLPixels onFrame (const std::function<void()>& work)
    {
        NuvexTest::GLPixels pixels;
        // An ASSERT_TRUE inside the lambda leaves only the lambda, not the test.
        EXPECT_TRUE (harness->run ([&] (juce::OpenGLContext& context)
                                   {
                                       NuvexTest::GLTestFrameBuffer frame (context, frameWidth, frameHeight);
                                       ASSERT_TRUE (frame.isValid());
                                       frame.bind();
                                       frame.clear();
                                       // With blending off, a lit pixel holds exactly the
                                       // renderer's output rather than a mix with the cleared
                                       // background.
                                       glDisable (GL_BLEND);
                                       work();
                                       pixels = frame.readPixels();
                                       frame.unbind(); }));
        return pixels;
    }

    // With silent input both oscilloscope traces are flat, which draws one horizontal and one
    // vertical line through the circle centre.
    static void renderFlatCross (GLScopeRenderer& renderer)
    {
        renderer.render (centreX, centreY, radius, (float) frameWidth, (float) frameHeight, 1.0f);
    }

    static std::unique_ptr<NuvexTest::GLTestHarness> harness;
};

// The harness lives from SetUpTestSuite to TearDownTestSuite.
std::unique_ptr<NuvexTest::GLTestHarness> ScopeRenderersOnGL::harness;

// 64 zero samples, the flat input shared by the GL tests.
const std::vector<float> silence (64, 0.0f);
} // namespace

TEST_F (ScopeRenderersOnGL, FlatTracesLightTheExpectedPixels)
{
    const auto colour = juce::Colour (0xffff8000);
    GLint viewportAfter[4] = {};
    const auto oscilloscopePixels = onFrame ([&]
                                             {
        GLOscilloscopeRenderer oscilloscope;
        oscilloscope.initialise();
        ASSERT_TRUE (oscilloscope.isInitialised());
        oscilloscope.lineColour = colour;
        oscilloscope.updateWaveform (silence.data(), silence.data(), (int) silence.size());
        // The viewport is set to odd values before render and read back afterwards, to show that
        // render puts back the caller's viewport.
        glViewport (1, 2, 3, 4);
        renderFlatCross (oscilloscope);
        glGetIntegerv (GL_VIEWPORT, viewportAfter);
        // Release runs in the same harness run as initialise, while that context is still current.
        oscilloscope.release(); });
    NuvexTest::writeScreenshot (oscilloscopePixels, "ScopeRenderers_oscilloscopeFlatCross", 4);

    EXPECT_EQ (viewportAfter[0], 1) << "the viewport is put back";
    EXPECT_EQ (viewportAfter[3], 4);
    const auto lit = premultiplied (colour, 1.0f);
    // Trace A spans centreX ± radius, columns 8 to 56, so these columns lie on it. Rows 17 and 22
    // each lie two rows away from the two lit rows.
    for (const int x : { 12, 20, 44, 52 })
    {
        expectPixel (oscilloscopePixels, x, 19, lit, "trace A");
        expectPixel (oscilloscopePixels, x, 20, lit, "trace A");
        expectDark (oscilloscopePixels, x, 17, "above trace A");
        expectDark (oscilloscopePixels, x, 22, "below trace A");
    }
    // Trace B runs down columns 31 and 32 from centreY - radius to centreY + radius, rows -4 to
    // 44, clipped at the top. Column 28 lies beside it.
    for (const int y : { 2, 10, 30, 40 })
    {
        expectPixel (oscilloscopePixels, 31, y, lit, "trace B");
        expectPixel (oscilloscopePixels, 32, y, lit, "trace B");
        expectDark (oscilloscopePixels, 28, y, "beside trace B");
    }
    // These points lie outside the circle. The point at y = 80 is also outside the top 64 rows
    // that form the scope square.
    expectDark (oscilloscopePixels, 4, 20, "left of the circle");
    expectDark (oscilloscopePixels, 60, 20, "right of the circle");
    expectDark (oscilloscopePixels, 32, 50, "below the circle");
    expectDark (oscilloscopePixels, 32, 80, "below the scope square");

    // Vectorscope: left = t, right = -t gives pure side from 0.5 to -0.5 along trace x.
    const auto left = ramp (64, -0.5f, 0.5f);
    // Side = (right - left) / 2 runs from 0.5 to -0.5 while mid stays 0. The line therefore covers
    // half the radius, 32 ± 12, which is columns 20 to 44 on row 19.
    const auto right = ramp (64, 0.5f, -0.5f);
    const auto vectorscopePixels = onFrame ([&]
                                            {
        GLVectorScopeRenderer vectorscope;
        vectorscope.initialise();
        vectorscope.lineColour = colour;
        vectorscope.updateSamples (left.data(), right.data(), 64);
        renderFlatCross (vectorscope);
        vectorscope.release(); });
    NuvexTest::writeScreenshot (vectorscopePixels, "ScopeRenderers_vectorscopeSideLine", 4);

    for (const int x : { 24, 32, 40 })
        expectPixel (vectorscopePixels, x, 19, lit, "side line");
    expectDark (vectorscopePixels, 14, 19, "beyond half the radius");
    expectDark (vectorscopePixels, 50, 19, "beyond half the radius");
    expectDark (vectorscopePixels, 32, 10, "no mid");
}

TEST_F (ScopeRenderersOnGL, GroupColourModeWeighsTheGroupColours)
{
    // Shared drawing for both cases: group colour mode on with fade alpha 0.5, flat input, and
    // release before the frame is read back.
    const auto draw = [] (GLOscilloscopeRenderer& oscilloscope)
    {
        oscilloscope.initialise();
        ASSERT_TRUE (oscilloscope.hasIdwProgram());
        oscilloscope.idwEnabled = true;
        oscilloscope.fadeAlpha = 0.5f;
        oscilloscope.updateWaveform (silence.data(), silence.data(), (int) silence.size());
        renderFlatCross (oscilloscope);
        oscilloscope.release();
    };

    const auto noPoints = onFrame ([&]
                                   {
        GLOscilloscopeRenderer oscilloscope;
        draw (oscilloscope); });
    NuvexTest::writeScreenshot (noPoints, "ScopeRenderers_groupColoursNoPoints", 4);
    // With no enabled group the trace is white, so at fade alpha 0.5 each premultiplied channel
    // reads 0.5.
    expectPixel (noPoints, 12, 19, { 0.5f, 0.5f, 0.5f, 0.5f }, "white at the fade alpha");

    // One enabled group: the trace takes its colour whatever the distance.
    const auto oneGroup = onFrame ([&]
                                   {
        GLOscilloscopeRenderer oscilloscope;
        oscilloscope.groupEnabled[2] = true;
        oscilloscope.groupColours[2] = juce::Colour (0xff20c040);
        oscilloscope.groupPositions[2] = { 0.9f, 0.1f };
        oscilloscope.groupColours[0] = juce::Colours::red; // disabled: no weight
        draw (oscilloscope); });
    // Only group 2 carries weight, so its colour, premultiplied by the fade alpha, fills the
    // trace.
    expectPixel (oneGroup, 12, 19, premultiplied (juce::Colour (0xff20c040), 0.5f), "one group's colour");
}

TEST_F (ScopeRenderersOnGL, BrokenIdwProgramFallsBackToTheFlatColour)
{
    // Keeps the stock vertex and geometry stages but uses a fragment stage that refers to an
    // undeclared name, so only the group-colour program fails to build.
    const GLScopeRenderer::ProgramSources brokenIdw { GLScopeRenderer::idwProgramSources().vertex,
                                                      GLScopeRenderer::idwProgramSources().geometry,
                                                      "#version 330 core\nout vec4 c;\nvoid main() { c = missing; }\n" };
    const auto colour = juce::Colour (0xff3060ff);
    bool initialised = false, hasIdw = true;
    const auto pixels = onFrame ([&]
                                 {
        GLOscilloscopeRenderer oscilloscope;
        // A null first argument keeps the stock line program, and the second argument replaces the
        // group-colour sources.
        oscilloscope.setProgramSourcesForTesting (nullptr, &brokenIdw);
        oscilloscope.initialise();
        initialised = oscilloscope.isInitialised();
        hasIdw = oscilloscope.hasIdwProgram();
        // idwEnabled is set even though that program is missing, and the pixel check shows the
        // trace drawn in lineColour instead.
        oscilloscope.idwEnabled = true;
        oscilloscope.lineColour = colour;
        oscilloscope.updateWaveform (silence.data(), silence.data(), (int) silence.size());
        renderFlatCross (oscilloscope);
        oscilloscope.release(); });

    EXPECT_TRUE (initialised);
    EXPECT_FALSE (hasIdw);
    expectPixel (pixels, 12, 19, premultiplied (colour, 1.0f), "flat colour");
}

TEST_F (ScopeRenderersOnGL, BrokenLineProgramLeavesTheRendererUninitialisedUntilTheNextTry)
{
    // The geometry stage has a syntax error, so the line program fails to build and initialise
    // reports failure.
    const GLScopeRenderer::ProgramSources brokenLine { GLScopeRenderer::lineProgramSources().vertex,
                                                       "#version 330 core\nlayout (lines_adjacency) in;\nvoid main() { EmitVertex(); oops }\n",
                                                       GLScopeRenderer::lineProgramSources().fragment };
    bool firstTry = true, secondTry = false;
    size_t namesAfterFailure = 1;
    const auto pixels = onFrame ([&]
                                 {
        GLVectorScopeRenderer vectorscope;
        vectorscope.setProgramSourcesForTesting (&brokenLine, nullptr);
        vectorscope.initialise();
        firstTry = vectorscope.isInitialised();
        const auto names = vectorscope.getGLNames();
        // Sums every GL name the renderer still holds. After a failed build the sum must be zero.
        namesAfterFailure = names.programs.size() + names.shaders.size() + names.buffers.size() + names.vertexArrays.size();

        const auto left = ramp (64, -0.5f, 0.5f);
        vectorscope.updateSamples (left.data(), left.data(), 64);
        renderFlatCross (vectorscope); // draws nothing

        // Passing null for both restores the stock sources, so a second initialise on the same
        // renderer succeeds.
        vectorscope.setProgramSourcesForTesting (nullptr, nullptr);
        vectorscope.initialise();
        secondTry = vectorscope.isInitialised();
        vectorscope.release(); });

    EXPECT_FALSE (firstTry);
    EXPECT_EQ (namesAfterFailure, 0u) << "nothing is left over from the failed build";
    EXPECT_TRUE (secondTry);
    // Samples every third pixel in each direction over the whole frame.
    for (int y = 0; y < frameHeight; y += 3)
        for (int x = 0; x < frameWidth; x += 3)
            expectDark (pixels, x, y, "uninitialised renderer");
}

TEST_F (ScopeRenderersOnGL, ReleaseDeletesEveryNameAndNothingIsDrawnOutsideInitialisedLife)
{
    std::vector<GLboolean> stillThere;
    size_t namesHeld = 0;
    const auto pixels = onFrame ([&]
                                 {
        GLOscilloscopeRenderer oscilloscope;
        GLVectorScopeRenderer vectorscope;
        oscilloscope.updateWaveform (silence.data(), silence.data(), (int) silence.size());
        vectorscope.updateSamples (silence.data(), silence.data(), (int) silence.size());
        // Rendering before initialise must draw nothing, as the frame check at the end shows.
        renderFlatCross (oscilloscope); // before initialise
        renderFlatCross (vectorscope);

        std::vector<GLScopeRenderer::GLNames> names;
        // Both renderers go through the same base-class calls. A second initialise must not add a
        // second set of names, and render after release must draw nothing.
        for (GLScopeRenderer* renderer : { (GLScopeRenderer*) &oscilloscope, (GLScopeRenderer*) &vectorscope })
        {
            renderer->initialise();
            renderer->initialise(); // once only
            // Names are taken after initialise and before release, so the glIs checks below test
            // names that did exist.
            names.push_back (renderer->getGLNames());
            renderer->release();
            renderer->render (centreX, centreY, radius, (float) frameWidth, (float) frameHeight, 1.0f); // after release
        }

        for (const auto& held : names)
        {
            namesHeld += held.programs.size() + held.shaders.size() + held.buffers.size() + held.vertexArrays.size();
            for (auto name : held.programs)
                stillThere.push_back (glIsProgram (name));
            for (auto name : held.shaders)
                stillThere.push_back (glIsShader (name));
            for (auto name : held.buffers)
                stillThere.push_back (glIsBuffer (name));
            for (auto name : held.vertexArrays)
                stillThere.push_back (glIsVertexArray (name));
        } });

    // Two programs of three shaders each per renderer, two strips and one.
    EXPECT_EQ (namesHeld, 2u * 8u + 4u + 2u);
    // There is one glIs result per held name, so both counts must agree before the loop indexes
    // the results.
    ASSERT_EQ (stillThere.size(), namesHeld);
    for (size_t i = 0; i < stillThere.size(); ++i)
        EXPECT_EQ (stillThere[i], GL_FALSE) << "name " << i << " survived release";
    for (int y = 0; y < frameHeight; y += 3)
        for (int x = 0; x < frameWidth; x += 3)
            expectDark (pixels, x, y, "nothing drawn");
}

TEST_F (ScopeRenderersOnGL, BuffersGrowForLongerTracesAndNeverShrink)
{
    size_t oscilloscopeStart = 0, oscilloscopeGrown = 0, oscilloscopeAfterShort = 0;
    size_t vectorscopeStart = 0, vectorscopeGrown = 0;
    const auto longTrace = ramp (4096, -0.5f, 0.5f);
    const auto longStereo = ramp (8192, -0.5f, 0.5f);
    const auto pixels = onFrame ([&]
                                 {
        GLOscilloscopeRenderer oscilloscope;
        GLVectorScopeRenderer vectorscope;
        oscilloscope.initialise();
        vectorscope.initialise();
        oscilloscopeStart = oscilloscope.traceABufferBytes();
        vectorscopeStart = vectorscope.stripBufferBytes();

        oscilloscope.updateWaveform (longTrace.data(), longTrace.data(), 4096);
        oscilloscopeGrown = oscilloscope.traceABufferBytes();
        oscilloscope.updateWaveform (silence.data(), silence.data(), (int) silence.size());
        // Trace B is read after the short update to show that its buffer kept the 4096-sample size
        // rather than shrinking.
        oscilloscopeAfterShort = oscilloscope.traceBBufferBytes();
        // Back to the long ramp, so the screenshot and the centre pixel come from the grown
        // buffer.
        oscilloscope.updateWaveform (longTrace.data(), longTrace.data(), 4096);
        renderFlatCross (oscilloscope);

        // 8192 samples need 8194 vertices at 8 bytes each, 65552 bytes, which is more than the
        // 32784-byte start.
        vectorscope.updateSamples (longStereo.data(), longStereo.data(), 8192);
        vectorscopeGrown = vectorscope.stripBufferBytes();

        oscilloscope.release();
        vectorscope.release(); });
    NuvexTest::writeScreenshot (pixels, "ScopeRenderers_oscilloscopeLongRamp", 4);

    // The starting oscilloscope buffer is 16400 = 2050 * 8 bytes, room for 2048 samples plus the
    // two repeats at two 4-byte floats each. The vectorscope starts at 32784 = 4098 * 8 bytes.
    EXPECT_EQ (oscilloscopeStart, 16400u);
    EXPECT_EQ (vectorscopeStart, 32784u);
    // 4096 samples give 4098 vertices of two 4-byte floats each.
    EXPECT_EQ (oscilloscopeGrown, 4098u * 8u);
    EXPECT_EQ (oscilloscopeAfterShort, 4098u * 8u);
    EXPECT_EQ (vectorscopeGrown, 8194u * 8u);
    // The ramp runs from the circle's lower left to its upper right: its middle is at the centre.
    expectPixel (pixels, 32, 20, premultiplied (GLOscilloscopeRenderer().lineColour, 1.0f), "grown buffer drawn");
}
