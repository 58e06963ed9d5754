#pragma once

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace NuvexTest
{
/** RGBA bytes read back from a frame buffer, rows from the top. */
struct GLPixels
{
    int width = 0;
    int height = 0;
    std::vector<juce::uint8> rgba;

    /** Channels 0..1 of a pixel (x from the left, y from the top); zeros outside. */
    std::array<float, 4> at (int x, int y) const;
    /** The picture as written to PNG: the colour channels over black (opaque), which is what
        premultiplied output looks like on an empty frame. */
    juce::Image toImage() const;
};

/** Keeps the loaded GL driver in memory to the end of the program, so the leak checker of a
    checking build still sees what the driver holds. Call it from a context's GL thread once the
    context exists (the harness does; a view's own context in a test needs it too). */
void keepGLDriverLoaded();

/** Reads the frame buffer bound now (GL thread, context current), rows from the top; for a
    view's own frame, e.g. from its end-of-frame test hook. */
GLPixels readBoundFrameBuffer (int width, int height);

/** Writes the read-back as <screenshot folder>/<name>.png, each pixel magnified so that even a
    4 x 4 frame can be looked at. */
bool writeScreenshot (const GLPixels& pixels, const juce::String& name, int magnification = 1);

/** An offscreen frame buffer with colour (RGBA8), depth and stencil. Made, used and destroyed on
    the GL thread (inside GLTestHarness::run). */
class GLTestFrameBuffer
{
public:
    GLTestFrameBuffer (juce::OpenGLContext& context, int width, int height);
    ~GLTestFrameBuffer();

    bool isValid() const;
    /** Makes it the drawing target with a viewport over all of it. */
    void bind();
    void unbind();
    /** Clears colour (to the given premultiplied RGBA), depth and stencil. */
    void clear (float r = 0.0f, float g = 0.0f, float b = 0.0f, float a = 0.0f);
    GLPixels readPixels();

    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    juce::OpenGLFrameBuffer frameBuffer;
    GLuint depthStencil = 0;
    int width, height;

    JUCE_DECLARE_NON_COPYABLE (GLTestFrameBuffer)
};

/** Collects the GL_DEBUG_TYPE_ERROR messages of the context it is installed in (API errors; the
    shader compiler's logs do not count). For a context the harness does not own, e.g. a view's:
    install it from that context's GL thread before the work to be checked, and take the errors
    afterwards on the test thread. */
class GLDebugErrors
{
public:
    /** GL thread, context current: turns on synchronous debug output routed here. False when the
        driver has no debug output. */
    bool install();
    /** GL thread: routes the context's debug output nowhere again. */
    void uninstall();
    /** The messages collected since the last call. */
    juce::StringArray take();
    /** Fails the current test once per message collected since the last take. */
    void expectNone (const juce::String& when);

private:
    static void collect (GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length, const GLchar* message, const void* userParam);

    juce::CriticalSection lock;
    juce::StringArray errors;
};

/** A GL context of its own for tests: a small window on the X display with a 3.2 core context
    as the editor asks for, and GL work run on JUCE's GL thread while the test waits (pumping
    messages). The driver's debug output is on (synchronous), so each GL_DEBUG_TYPE_ERROR
    message points at the call that made it; every such message raised during `run`, or while
    the context closes, fails the current test. The shader compiler's own messages (a text that
    does not compile) are logs, not failed calls, and do not count.

        NuvexTest::GLTestHarness gl;
        ASSERT_TRUE (gl.isReady());
        gl.run ([&] (juce::OpenGLContext& context)
        {
            NuvexTest::GLTestFrameBuffer frame (context, 4, 4);
            frame.bind();
            frame.clear();
            ... draw ...
            pixels = frame.readPixels();
        });
*/
class GLTestHarness
{
public:
    GLTestHarness();
    ~GLTestHarness();

    /** True once the context exists with debug output on; false after a timeout. */
    bool isReady() const;

    /** Runs the work on the GL thread with the context current and waits for it. Returns false
        (and fails the test) when it did not run in time or raised GL debug errors. */
    bool run (std::function<void (juce::OpenGLContext&)> work, int timeoutMs = 30000);

    /** As run, but hands back the debug error messages instead of failing on them. */
    juce::StringArray runCollectingErrors (std::function<void (juce::OpenGLContext&)> work, int timeoutMs = 30000);

    juce::OpenGLContext& getContext();

private:
    class Window;
    std::unique_ptr<Window> window;
};
} // namespace NuvexTest
