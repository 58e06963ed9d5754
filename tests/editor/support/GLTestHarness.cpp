/*
 * Reads GL frame buffers back as top-down RGBA, writes them as screenshots, and runs test GL work
 * on JUCE's GL thread in a small desktop window's 3.2 context. GLTestHarness builds a Window that
 * attaches the context; once the context exists, the renderer callback pins the driver and
 * installs GLDebugErrors, then sets ready, which the constructor waits for by pumping messages.
 * run and runCollectingErrors queue work through a shared job and pump until it is done, then take
 * the errors the debug callback gathered under a lock. GLTestFrameBuffer adds a depth-stencil
 * renderbuffer to JUCE's colour-only frame buffer and lives wholly on the GL thread.
 */
#include "editor/support/GLTestHarness.h"

#include "editor/support/MessagePump.h"
#include "editor/support/Screenshots.h"

#include <gtest/gtest.h>

#include <atomic>

#if JUCE_LINUX
    #include <dlfcn.h>
    #include <link.h>
#endif

using namespace juce::gl;

namespace NuvexTest
{
std::array<float, 4> GLPixels::at (int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {};
    // Row-major with 4 bytes per pixel: in a 4-wide frame, pixel (1, 2) starts at byte (2 * 4 + 1)
    // * 4 = 36.
    const auto* pixel = rgba.data() + ((size_t) y * (size_t) width + (size_t) x) * 4;
    return { pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f, pixel[3] / 255.0f };
}

juce::Image GLPixels::toImage() const
{
    // jmax keeps the image at least 1 x 1 when the pixels are empty; the loops then copy nothing
    // and the image stays cleared.
    juce::Image image (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto* pixel = rgba.data() + ((size_t) y * (size_t) width + (size_t) x) * 4;
            // A colour made from three bytes is opaque, so the alpha byte is dropped here.
            image.setPixelAt (x, y, juce::Colour (pixel[0], pixel[1], pixel[2]));
        }
    return image;
}

bool writeScreenshot (const GLPixels& pixels, const juce::String& name, int magnification)
{
    auto image = pixels.toImage();
    // A magnification of 1 or less writes the frame at its own size; 4 turns a 4 x 4 frame into 16
    // x 16.
    if (magnification > 1)
        image = image.rescaled (image.getWidth() * magnification, image.getHeight() * magnification, juce::Graphics::lowResamplingQuality);
    return writeScreenshot (image, name);
}

//==============================================================================
GLTestFrameBuffer::GLTestFrameBuffer (juce::OpenGLContext& context, int frameWidth, int frameHeight)
    : width (frameWidth), height (frameHeight)
{
    // On failure depthStencil stays 0, so isValid reports false and the destructor deletes
    // nothing.
    if (! frameBuffer.initialise (context, width, height))
        return;

    // JUCE's frame buffer has colour only; the stencil passes need a depth-stencil attachment.
    frameBuffer.makeCurrentRenderingTarget();
    glGenRenderbuffers (1, &depthStencil);
    glBindRenderbuffer (GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage (GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    // Attaches to the frame buffer bound by makeCurrentRenderingTarget above, which is why that
    // call comes first.
    glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    glBindRenderbuffer (GL_RENDERBUFFER, 0);
    frameBuffer.releaseAsRenderingTarget();
}

GLTestFrameBuffer::~GLTestFrameBuffer()
{
    // Runs GL calls, so the object must be destroyed on the GL thread with its context current.
    if (depthStencil != 0)
        glDeleteRenderbuffers (1, &depthStencil);
}

bool GLTestFrameBuffer::isValid() const
{
    // Valid only when both the colour buffer and the depth-stencil attachment were made.
    return frameBuffer.getFrameBufferID() != 0 && depthStencil != 0;
}

void GLTestFrameBuffer::bind()
{
    frameBuffer.makeCurrentRenderingTarget();
    // The viewport is reset to this frame's size, as the previous target may have had another
    // size.
    glViewport (0, 0, width, height);
}

void GLTestFrameBuffer::unbind()
{
    frameBuffer.releaseAsRenderingTarget();
}

void GLTestFrameBuffer::clear (float r, float g, float b, float a)
{
    // Binds first so the clear lands in this frame even when bind was not called; the frame stays
    // bound afterwards.
    frameBuffer.makeCurrentRenderingTarget();
    glClearColor (r, g, b, a);
    glClearStencil (0);
    glClearDepth (1.0);
    glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

GLPixels GLTestFrameBuffer::readPixels()
{
    // Without a frame buffer the result is empty, with width and height 0.
    if (frameBuffer.getFrameBufferID() == 0)
        return {};
    // Bound again so readBoundFrameBuffer reads this frame and not whatever is bound now.
    frameBuffer.makeCurrentRenderingTarget();
    return readBoundFrameBuffer (width, height);
}

GLPixels readBoundFrameBuffer (int width, int height)
{
    GLPixels pixels;
    // A zero or negative size gives empty pixels with width and height 0.
    if (width <= 0 || height <= 0)
        return pixels;

    pixels.width = width;
    pixels.height = height;
    std::vector<juce::uint8> bottomUp ((size_t) width * (size_t) height * 4);
    // Packs rows with no padding, so each GL row is exactly rowBytes long, as the copy below
    // assumes.
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());

    // GL counts rows from the bottom; pictures and tests count from the top.
    const auto rowBytes = (size_t) width * 4;
    pixels.rgba.resize (bottomUp.size());
    // Flips the rows: with height 4, output row 0 takes GL row 3 and output row 3 takes GL row 0.
    for (int row = 0; row < height; ++row)
        std::copy_n (bottomUp.data() + (size_t) (height - 1 - row) * rowBytes, rowBytes, pixels.rgba.data() + (size_t) row * rowBytes);
    return pixels;
}

//==============================================================================
bool GLDebugErrors::install()
{
    // Release builds make a context without the debug flag; the driver still reports once asked
    // to, and synchronously so each message comes from the call that caused it.
    if (glDebugMessageCallback == nullptr)
        return false;
    glEnable (GL_DEBUG_OUTPUT);
    glEnable (GL_DEBUG_OUTPUT_SYNCHRONOUS);
    // GL_TRUE for every source, type and severity, so no message is filtered before collect sees
    // it.
    glDebugMessageControl (GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    // this becomes userParam, which collect casts back to reach the object.
    glDebugMessageCallback (&GLDebugErrors::collect, this);
    // Drains any error flags already set so the context starts with none pending.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    return true;
}

void GLDebugErrors::uninstall()
{
    // A null callback stops the driver from calling collect with this object.
    if (glDebugMessageCallback != nullptr)
        glDebugMessageCallback (nullptr, nullptr);
}

juce::StringArray GLDebugErrors::take()
{
    const juce::ScopedLock sl (lock);
    // Copied and cleared under the lock, so a message added by the GL thread meanwhile is neither
    // lost nor taken twice.
    auto taken = errors;
    errors.clear();
    return taken;
}

void GLDebugErrors::expectNone (const juce::String& when)
{
    for (const auto& message : take())
        ADD_FAILURE() << "GL debug error " << when << ": " << message;
}

void GLDebugErrors::collect (GLenum source, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message, const void* userParam)
{
    // A text that does not compile is reported by the compiler as an error message too; that is
    // the shader's log, not a failed GL call.
    if (type != GL_DEBUG_TYPE_ERROR || source == GL_DEBUG_SOURCE_SHADER_COMPILER || userParam == nullptr)
        return;
    // userParam is the pointer install passed; the callback runs on the GL thread while take runs
    // on the test thread, hence the lock.
    auto* self = static_cast<GLDebugErrors*> (const_cast<void*> (userParam));
    const juce::ScopedLock sl (self->lock);
    self->errors.add (juce::String::fromUTF8 (message));
}

//==============================================================================
// Mesa unloads its driver when the last display closes, and the leak checker then finds the
// blocks the driver's globals still pointed at. Pinning the loaded driver keeps them reachable.
void keepGLDriverLoaded()
{
#if JUCE_LINUX
    // Walks every loaded object; RTLD_NOLOAD only fetches a handle to one already loaded, and
    // RTLD_NODELETE keeps it from unloading when closed. Returning 0 continues the walk.
    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void*)
                     {
                         const auto name = juce::String::fromUTF8 (info->dlpi_name);
                         if (name.endsWith ("_dri.so") || name.contains ("libgallium"))
                             dlopen (info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                         return 0; },
                     nullptr);
#endif
}

class GLTestHarness::Window : public juce::Component, private juce::OpenGLRenderer
{
public:
    Window()
    {
        setSize (64, 64);
        setOpaque (true);
        context.setRenderer (this);
        context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
        // 8 bits per colour channel, 8 alpha, 24 depth and 8 stencil bits.
        context.setPixelFormat (juce::OpenGLPixelFormat (8, 8, 24, 8));
        context.setComponentPaintingEnabled (false);
        context.setContinuousRepainting (false);
        addToDesktop (0);
        setVisible (true);
        // Attached only after the window is on the desktop and visible.
        context.attachTo (*this);
        context.triggerRepaint();
    }

    ~Window() override
    {
        // The callback stays installed while the context closes, so errors raised then are still
        // caught and reported.
        context.detach();
        debugErrors.expectNone ("while the context closed");
    }

    void paint (juce::Graphics&) override {}

    GLDebugErrors debugErrors;
    juce::OpenGLContext context;
    // Atomic since it is written on the GL thread and read on the test thread.
    std::atomic<bool> ready { false };

private:
    void newOpenGLContextCreated() override
    {
        keepGLDriverLoaded();
        // Ready only when debug output could be installed; otherwise the constructor waits its 30
        // s and isReady stays false.
        ready = debugErrors.install();
    }
    void renderOpenGL() override {}
    void openGLContextClosing() override {}
};

GLTestHarness::GLTestHarness()
    : window (std::make_unique<Window>())
{
    pumpMessagesUntil ([this]
                       { return window->ready.load(); },
                       30000);
}

// Defaulted here, where Window is a complete type for the unique_ptr.
GLTestHarness::~GLTestHarness() = default;

bool GLTestHarness::isReady() const
{
    return window->ready.load();
}

juce::OpenGLContext& GLTestHarness::getContext()
{
    return window->context;
}

namespace
{
    // Shared between the test thread and the queued lambda, so the job outlives a call that gave
    // up waiting.
    struct GLJob
    {
        std::function<void (juce::OpenGLContext&)> work;
        std::atomic<bool> done { false };
        std::atomic<bool> abandoned { false };
    };
} // namespace

juce::StringArray GLTestHarness::runCollectingErrors (std::function<void (juce::OpenGLContext&)> work, int timeoutMs)
{
    // Errors raised between runs fail the test here instead of being counted against this run.
    window->debugErrors.expectNone ("between runs");
    if (! isReady())
    {
        ADD_FAILURE() << "the GL context did not come up";
        return {};
    }

    auto job = std::make_shared<GLJob>();
    job->work = std::move (work);
    // Not blocking (false): the test thread pumps messages while it waits, rather than stalling
    // inside the call.
    window->context.executeOnGLThread ([job] (juce::OpenGLContext& context)
                                       {
                                           // A job reached after the timeout skips its work but
                                           // still marks itself done.
                                           if (! job->abandoned)
                                               job->work (context);
                                           job->done = true; },
                                       false);

    if (! pumpMessagesUntil ([&job]
                             { return job->done.load(); },
                             timeoutMs))
    {
        job->abandoned = true;
        ADD_FAILURE() << "the GL work did not run within " << timeoutMs << " ms";
    }
    // The messages are returned even after a timeout.
    return window->debugErrors.take();
}

bool GLTestHarness::run (std::function<void (juce::OpenGLContext&)> work, int timeoutMs)
{
    bool ran = false;
    const auto errors = runCollectingErrors ([&ran, &work] (juce::OpenGLContext& context)
                                             {
                                                 work (context);
                                                 // ran becomes true only when the work returns.
                                                 ran = true; },
                                             timeoutMs);
    for (const auto& message : errors)
        ADD_FAILURE() << "GL debug error during the run: " << message;
    // Work that ran but raised one debug error returns false with one failure added.
    return ran && errors.isEmpty();
}
} // namespace NuvexTest
