/*
 * Checks the OpenGL test harness that the editor's GL tests build on. It must give a core-profile
 * context with GLSL 3.30 or later, pass GL errors to its debug callback, and read framebuffers
 * back with the top row first and an 8-bit stencil. Each test makes its own harness and asserts
 * isReady. It then does its GL work inside the lambdas handed to run or runCollectingErrors, which
 * must have the context current for the GL calls in them to work.
 */
#include "editor/support/GLTestHarness.h"

#include <gtest/gtest.h>

using namespace juce::gl;

// The harness's promises: a core context that takes GLSL 3.30, GL errors reaching the debug
// callback, and read-backs with the top row first.
TEST (GLTestHarness, CoreContextWithGlsl330)
{
    NuvexTest::GLTestHarness gl;
    ASSERT_TRUE (gl.isReady());

    GLint profileMask = 0, major = 0, minor = 0;
    juce::String languageVersion;
    EXPECT_TRUE (gl.run ([&] (juce::OpenGLContext&)
                         {
                             glGetIntegerv (GL_CONTEXT_PROFILE_MASK, &profileMask);
                             glGetIntegerv (GL_MAJOR_VERSION, &major);
                             glGetIntegerv (GL_MINOR_VERSION, &minor);
                             languageVersion = juce::String::fromUTF8 ((const char*) glGetString (GL_SHADING_LANGUAGE_VERSION)); }));

    // The core profile bit must be set in the context's profile mask.
    EXPECT_NE (profileMask & (GLint) GL_CONTEXT_CORE_PROFILE_BIT, 0);
    // Folds the version into one number: 3.3 gives 33 and 4.1 gives 41. This holds while minor is
    // below 10.
    EXPECT_GE (major * 10 + minor, 33);
    // getDoubleValue reads the leading number of a string such as "3.30 ...".
    EXPECT_GE (languageVersion.getDoubleValue(), 3.3) << languageVersion;
}

TEST (GLTestHarness, DeliberateGLErrorReachesTheDebugCallback)
{
    NuvexTest::GLTestHarness gl;
    ASSERT_TRUE (gl.isReady());

    // GL_TEXTURE_2D is not a valid enable in a core context, so the call raises exactly one error.
    const auto errors = gl.runCollectingErrors ([] (juce::OpenGLContext&)
                                                { glEnable (GL_TEXTURE_2D); }); // not a capability of a core context
    ASSERT_EQ (errors.size(), 1) << errors.joinIntoString ("\n");

    // Valid calls must report nothing, so the error above cannot come from noise in the callback.
    const auto clean = gl.runCollectingErrors ([] (juce::OpenGLContext&)
                                               { glEnable (GL_BLEND);
                                                 glDisable (GL_BLEND); });
    EXPECT_TRUE (clean.isEmpty()) << clean.joinIntoString ("\n");
}

TEST (GLTestHarness, ReadBackHasTheTopRowFirstAndAStencil)
{
    NuvexTest::GLTestHarness gl;
    ASSERT_TRUE (gl.isReady());

    NuvexTest::GLPixels pixels;
    GLint stencilBits = 0;
    EXPECT_TRUE (gl.run ([&] (juce::OpenGLContext& context)
                         {
                             // A 4 × 4 framebuffer keeps every pixel easy to check by hand.
                             NuvexTest::GLTestFrameBuffer frame (context, 4, 4);
                             ASSERT_TRUE (frame.isValid());
                             frame.bind();
                             frame.clear (0.0f, 0.0f, 1.0f, 1.0f);
                             glGetFramebufferAttachmentParameteriv (GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                                                    GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
                             // GL's origin is the bottom left: rows 2 and 3 are the top half.
                             glEnable (GL_SCISSOR_TEST);
                             // x 0, y 2, width 2, height 2 covers columns 0–1 of GL rows 2–3, the
                             // top-left quarter.
                             glScissor (0, 2, 2, 2);
                             glClearColor (1.0f, 0.0f, 0.0f, 1.0f);
                             glClear (GL_COLOR_BUFFER_BIT);
                             glDisable (GL_SCISSOR_TEST);
                             pixels = frame.readPixels();
                             frame.unbind(); }));

    // The framebuffer must carry an 8-bit stencil attachment.
    EXPECT_EQ (stencilBits, 8);
    ASSERT_EQ (pixels.width, 4);
    ASSERT_EQ (pixels.height, 4);
    // Two probes fall inside the red quarter and two outside it. If rows came back bottom first,
    // the red would appear in the bottom half and these checks would fail.
    EXPECT_EQ (pixels.at (0, 0), (std::array<float, 4> { 1.0f, 0.0f, 0.0f, 1.0f }));
    EXPECT_EQ (pixels.at (1, 1), (std::array<float, 4> { 1.0f, 0.0f, 0.0f, 1.0f }));
    EXPECT_EQ (pixels.at (2, 0), (std::array<float, 4> { 0.0f, 0.0f, 1.0f, 1.0f }));
    EXPECT_EQ (pixels.at (0, 3), (std::array<float, 4> { 0.0f, 0.0f, 1.0f, 1.0f }));
    EXPECT_TRUE (NuvexTest::writeScreenshot (pixels, "GLTestHarness_topLeftQuarterRed", 32));
}
