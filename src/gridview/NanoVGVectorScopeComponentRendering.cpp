/*
 * Draws the grid view with OpenGL and owns its GL objects. newOpenGLContextCreated builds the
 * shader programs and quads. renderOpenGL draws one frame by wrapping the view's state in a
 * GridViewFramePasses and running its passes in a fixed order, later passes drawing over earlier
 * ones. openGLContextClosing deletes every GL object but keeps the pictures, so a later context
 * can upload them again. Each pass wraps its GL changes in a SavedGLState, so blend, scissor,
 * stencil and binding changes end with the pass.
 */
#include "gridview/GridViewRenderMath.h"
#include "gridview/NanoVGVectorScopeComponent.h"
#include "ui/NuvexLookAndFeel.h"

#include <cmath>

// The grid view's GL life: objects made when a context comes up, one frame as a fixed order of
// passes, everything deleted when the context goes. GL thread only.

using namespace juce::gl;

namespace
{
// For example, frameSize 400 at physical scale 2 gives an extent of 800 and a scope radius of 800
// × 0.4656 ≈ 372.5 physical pixels.
constexpr float frameMarginFactor = 0.97f * 0.48f; // scope circle radius over the frame extent
// pointsPass multiplies design units by the physical scale q. At q 2 the blend diamond's half size
// is 20, and 24 while dragged.
constexpr float blendHalfSize = 10.0f; // blend diamond, design units
constexpr float nodeRadius = 7.5f; // design units

/** Saves the GL state a pass may change and puts it back when it goes out of scope. */
class SavedGLState
{
public:
    // Reads every saved value at construction. Placed at the top of a pass, its destructor puts
    // them back whenever the pass returns, early returns included. The framebuffer binding is not
    // among them, so passes that rebind it restore it themselves.
    SavedGLState()
    {
        glGetIntegerv (GL_CURRENT_PROGRAM, &program);
        glGetIntegerv (GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv (GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv (GL_ACTIVE_TEXTURE, &activeTexture);
        glGetIntegerv (GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv (GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv (GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv (GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv (GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv (GL_VIEWPORT, viewport);
        glGetIntegerv (GL_SCISSOR_BOX, scissor);
        glGetIntegerv (GL_STENCIL_WRITEMASK, &stencilWriteMask);
        glGetBooleanv (GL_COLOR_WRITEMASK, colourMask);
        blend = glIsEnabled (GL_BLEND);
        depthTest = glIsEnabled (GL_DEPTH_TEST);
        scissorTest = glIsEnabled (GL_SCISSOR_TEST);
        stencilTest = glIsEnabled (GL_STENCIL_TEST);
        multisample = glIsEnabled (GL_MULTISAMPLE);
    }

    ~SavedGLState()
    {
        glUseProgram ((GLuint) program);
        glBindVertexArray ((GLuint) vertexArray);
        glBindBuffer (GL_ARRAY_BUFFER, (GLuint) arrayBuffer);
        glActiveTexture ((GLenum) activeTexture);
        glBindTexture (GL_TEXTURE_2D, (GLuint) texture);
        glBlendFuncSeparate ((GLenum) blendSrcRgb, (GLenum) blendDstRgb, (GLenum) blendSrcAlpha, (GLenum) blendDstAlpha);
        glViewport (viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor (scissor[0], scissor[1], scissor[2], scissor[3]);
        glStencilMask ((GLuint) stencilWriteMask);
        glColorMask (colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
        setEnabled (GL_BLEND, blend);
        setEnabled (GL_DEPTH_TEST, depthTest);
        setEnabled (GL_SCISSOR_TEST, scissorTest);
        setEnabled (GL_STENCIL_TEST, stencilTest);
        setEnabled (GL_MULTISAMPLE, multisample);
    }

private:
    // GL reports an enable state as a GLboolean, so this helper turns it back into glEnable or
    // glDisable.
    static void setEnabled (GLenum capability, GLboolean on)
    {
        if (on)
            glEnable (capability);
        else
            glDisable (capability);
    }

    // The defaults are GL's initial values; the constructor overwrites every one of them.
    GLint program = 0, vertexArray = 0, arrayBuffer = 0, activeTexture = GL_TEXTURE0, texture = 0;
    GLint blendSrcRgb = GL_ONE, blendDstRgb = GL_ZERO, blendSrcAlpha = GL_ONE, blendDstAlpha = GL_ZERO;
    GLint viewport[4] {}, scissor[4] {};
    GLint stencilWriteMask = 0xff;
    GLboolean colourMask[4] { GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE };
    GLboolean blend = GL_FALSE, depthTest = GL_FALSE, scissorTest = GL_FALSE, stencilTest = GL_FALSE, multisample = GL_FALSE;

    JUCE_DECLARE_NON_COPYABLE (SavedGLState)
};

enum class TextureKind
{
    mipmapped, // knob strips and panels
    mask, // falloff: alpha from luminance when the picture has none
    plain // background and label: linear, no mipmaps
};

/** Uploads a picture into the texture (made when 0), rows top first, bytes reordered to RGBA.
    Every picture goes through ARGB first: a picture without alpha has three bytes a pixel. */
void uploadPicture (GLuint& texture, const juce::Image& source, TextureKind kind)
{
    // An invalid picture leaves the texture untouched, id included, so it never creates a texture.
    if (! source.isValid())
        return;

    const auto hadAlpha = source.hasAlphaChannel();
    // hadAlpha is read before the conversion, because the ARGB result always has an alpha channel.
    const auto image = source.convertedToFormat (juce::Image::ARGB);
    const auto width = image.getWidth();
    const auto height = image.getHeight();

    std::vector<juce::uint8> rgba ((size_t) width * (size_t) height * 4);
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        auto* out = rgba.data();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, out += 4)
            {
                // juce's PixelARGB stores premultiplied components, and they are copied unchanged.
                // This is why the passes drawing these textures blend with GL_ONE for the source.
                const auto* pixel = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
                out[0] = pixel->getRed();
                out[1] = pixel->getGreen();
                out[2] = pixel->getBlue();
                out[3] = pixel->getAlpha();
                // Mask pictures without alpha take their alpha from Rec. 601 luminance. For
                // example, pure red (255, 0, 0) gives 0.299 × 255 ≈ 76.
                if (kind == TextureKind::mask && ! hadAlpha)
                    out[3] = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (0.299f * out[0] + 0.587f * out[1] + 0.114f * out[2]));
            }
    }

    // The caller's texture binding and unpack alignment are saved and restored, so an upload in
    // the middle of a pass leaves that pass's bindings alone. Alignment 1 matches the tightly
    // packed byte buffer.
    GLint previous = 0, previousAlignment = 4;
    glGetIntegerv (GL_TEXTURE_BINDING_2D, &previous);
    glGetIntegerv (GL_UNPACK_ALIGNMENT, &previousAlignment);
    // An existing id is reused; glTexImage2D replaces its storage with the new size and pixels.
    if (texture == 0)
        glGenTextures (1, &texture);
    glBindTexture (GL_TEXTURE_2D, texture);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (kind == TextureKind::plain)
    {
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    else
    {
        // Mipmapped and mask textures get trilinear minification, and their mipmaps are rebuilt on
        // every upload.
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glGenerateMipmap (GL_TEXTURE_2D);
    }
    glBindTexture (GL_TEXTURE_2D, (GLuint) previous);
    glPixelStorei (GL_UNPACK_ALIGNMENT, previousAlignment);
}

// Zeroing the id lets the "== 0" checks elsewhere create the texture again on the next upload.
void deleteTexture (GLuint& texture)
{
    if (texture != 0)
        glDeleteTextures (1, &texture);
    texture = 0;
}

void deleteQuad (GLuint& vertexArray, GLuint& buffer)
{
    if (vertexArray != 0)
        glDeleteVertexArrays (1, &vertexArray);
    if (buffer != 0)
        glDeleteBuffers (1, &buffer);
    vertexArray = buffer = 0;
}

/** A quad of four (x, y, u, v) vertices: attribute 0 position, 1 texture coordinates. */
void makeQuad (GLuint& vertexArray, GLuint& buffer, const std::array<float, 16>& vertices)
{
    // Each vertex is 16 bytes, with position at offset 0 and texture coordinates at offset 8. The
    // 16 floats give four corners, drawn as a triangle strip.
    glGenVertexArrays (1, &vertexArray);
    glGenBuffers (1, &buffer);
    glBindVertexArray (vertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, buffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) sizeof (vertices), vertices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer (0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray (0);
    glVertexAttribPointer (1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*> (8));
    glEnableVertexAttribArray (1);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);
}

/** Uploads vertices into a frame-space program's buffer and draws them. */
void drawFrameShape (const GridViewShaders::FrameGeometry& geometry, const std::vector<float>& vertices, GLenum mode, int floatsPerVertex = 2)
{
    // Skips drawing when the program's geometry was never built or there are no vertices. The
    // buffer is refilled with GL_DYNAMIC_DRAW on every call. The vertex count is the float count
    // divided by floatsPerVertex, so 16 floats at 4 per vertex draw 4 vertices.
    if (geometry.vertexArray == 0 || vertices.empty())
        return;
    glBindVertexArray (geometry.vertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, geometry.vertexBuffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (vertices.size() * sizeof (float)), vertices.data(), GL_DYNAMIC_DRAW);
    glDrawArrays (mode, 0, (GLsizei) (vertices.size() / (size_t) floatsPerVertex));
}

void setColour (GLint location, juce::Colour colour, float alpha)
{
    // The alpha argument replaces the colour's own alpha.
    glUniform4f (location, colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), alpha);
}

juce::Colour scaled (juce::Colour colour, float factor)
{
    // Multiplies each channel by factor and makes the result opaque: 0.6 turns (1, 0.5, 0) into
    // (0.6, 0.3, 0).
    return juce::Colour::fromFloatRGBA (colour.getFloatRed() * factor, colour.getFloatGreen() * factor, colour.getFloatBlue() * factor, 1.0f);
}

/** The sizes one frame is drawn at. */
struct FrameSizes
{
    // pw and ph are k times w and h, truncated: w 301 at k 1.5 gives pw 451.
    float w = 0.0f, h = 0.0f; // logical pixels
    float k = 1.0f; // rendering scale
    int pw = 0, ph = 0; // physical pixels
    // The frame in physical pixels; its scale is the q that design units are multiplied by.
    GridView::Frame physical;
};

//==============================================================================
/** The passes of one frame, working on the view's state. */
struct GridViewFramePasses
{
    // Built afresh in every renderOpenGL call and holding references only, so the view, its GL
    // objects and the sizes must outlive the frame.
    NanoVGVectorScopeComponent& v;
    GridView::GLObjects& gl;
    const FrameSizes& f;

    void useFrameSpace (GLuint program, GLint transformLocation) const
    {
        // A pw-by-pw square pinned to the top of the window, because GL's origin is at the bottom
        // left. With pw 600 and ph 800 it starts at y 200.
        glViewport (0, f.ph - f.pw, f.pw, f.pw);
        glDisable (GL_DEPTH_TEST);
        glUseProgram (program);
        const auto transform = GridView::frameTransform ((float) f.pw);
        glUniformMatrix4fv (transformLocation, 1, GL_FALSE, transform.data());
    }

    /** Fills the stencil with the frame's shape and leaves drawing limited to it. False (and the
        stencil off) without the mask program. The viewport is the frame's square afterwards. */
    bool maskToFrame() const
    {
        if (gl.frameMask.program == 0)
        {
            glDisable (GL_STENCIL_TEST);
            return false;
        }
        useFrameSpace (gl.frameMask.program, gl.frameMask.transform);
        glDisable (GL_SCISSOR_TEST);
        glEnable (GL_STENCIL_TEST);
        // Stencil writes are enabled only while the frame shape is drawn, with colour writes off,
        // and every covered pixel becomes 1. After that, draws pass only where the stencil equals
        // 1, and write mask 0 keeps them from changing it.
        glStencilMask (0xff);
        glClearStencil (0);
        glClear (GL_STENCIL_BUFFER_BIT);
        glStencilFunc (GL_ALWAYS, 1, 0xff);
        glStencilOp (GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask (GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        drawFrameShape (gl.frameMask.geometry, GridView::frameMaskFan (f.physical), GL_TRIANGLE_FAN);
        glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc (GL_EQUAL, 1, 0xff);
        glStencilOp (GL_KEEP, GL_KEEP, GL_KEEP);
        glStencilMask (0);
        return true;
    }

    void drawUnitQuad() const
    {
        glBindVertexArray (gl.unitQuadArray);
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    }

    void uploadPendingPictures()
    {
        // uploadsPending is set by newOpenGLContextCreated, so firstFrame is true exactly once per
        // context.
        const auto firstFrame = std::exchange (gl.uploadsPending, false);

        for (auto& slot : v.textureSlots)
            if (slot.textureId == 0 && slot.image.isValid())
                uploadPicture (slot.textureId, slot.image, TextureKind::mipmapped);

        // A texture is stale when its picture exists but was never uploaded, or when the picture
        // is no longer the one last uploaded (juce::Image equality compares the shared pixel
        // data). Any single stale texture re-uploads all three.
        const auto stale = [] (GLuint texture, const juce::Image& image, const juce::Image& uploaded)
        { return (texture == 0 && image.isValid()) || uploaded != image; };
        if (stale (v.buttonsOnTexture, v.buttonsOnImage, gl.uploadedOnImage)
            || stale (v.groupButtonsOnTexture, v.groupButtonsOnImage, gl.uploadedGroupOnImage)
            || stale (v.buttonsHalfTexture, v.buttonsHalfImage, gl.uploadedHalfImage))
            v.uploadButtonTextures();

        // exchange clears the pending flag whether or not the picture is valid.
        if (v.backgroundUploadPending.exchange (false) || firstFrame)
            uploadBackground();

        if (firstFrame)
        {
            // Turned on from the GL thread at the first frame of each context.
            v.vectorScope.idwEnabled = true;
            v.oscilloscope.idwEnabled = true;
        }
    }

    void uploadBackground()
    {
        const auto& image = v.backgroundImage;
        if (! image.isValid())
            return;
        // A size change deletes the texture so a new one is made; at the same size, the existing
        // texture is re-specified in place.
        if (gl.backgroundTexture != 0 && (image.getWidth() != gl.backgroundWidth || image.getHeight() != gl.backgroundHeight))
            deleteTexture (gl.backgroundTexture);
        uploadPicture (gl.backgroundTexture, image, TextureKind::plain);
        gl.backgroundWidth = image.getWidth();
        gl.backgroundHeight = image.getHeight();
    }

    void backgroundPass() const
    {
        // Blending is off, so the background overwrites the cleared frame. Bounds 0, 0, 1, 1 cover
        // the whole window, and backgroundWindow picks the part of the picture shown, according to
        // coverCrop.
        if (gl.backgroundTexture == 0 || gl.texturedQuad.program == 0 || gl.unitQuadArray == 0 || ! v.backgroundImage.isValid())
            return;

        SavedGLState saved;
        glDisable (GL_BLEND);
        glDisable (GL_DEPTH_TEST);
        glUseProgram (gl.texturedQuad.program);
        glUniform4f (gl.texturedQuad.bounds, 0.0f, 0.0f, 1.0f, 1.0f);
        const auto uv = GridView::backgroundWindow (gl.backgroundWidth, gl.backgroundHeight, f.w, f.h, v.coverCrop);
        glUniform4f (gl.texturedQuad.uv, uv[0], uv[1], uv[2], uv[3]);
        glUniform1i (gl.texturedQuad.texture, 0);
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, gl.backgroundTexture);
        drawUnitQuad();
    }

    /** Picks the atlas program the knobs and highlights draw with; false when it is missing. */
    bool useAtlasProgram (GLint& bounds, GLint& uv) const
    {
        // With useTargetColor on, the hue-target program is given targetHue and targetSaturation.
        // Otherwise the tinted program draws with a white tint. In both cases the bounds and uv
        // locations are handed back for the caller's per-quad uniforms.
        if (v.useTargetColor && gl.hueTargetAtlas.program != 0)
        {
            glUseProgram (gl.hueTargetAtlas.program);
            glUniform1f (gl.hueTargetAtlas.targetHue, v.targetHue);
            glUniform1f (gl.hueTargetAtlas.targetSat, v.targetSaturation);
            glUniform1f (gl.hueTargetAtlas.lumMult, 1.0f);
            glUniform1i (gl.hueTargetAtlas.texture, 0);
            bounds = gl.hueTargetAtlas.bounds;
            uv = gl.hueTargetAtlas.uv;
            return true;
        }
        if (gl.tintedAtlas.program == 0)
            return false;
        glUseProgram (gl.tintedAtlas.program);
        glUniform4f (gl.tintedAtlas.color, 1.0f, 1.0f, 1.0f, 1.0f);
        glUniform1i (gl.tintedAtlas.texture, 0);
        bounds = gl.tintedAtlas.bounds;
        uv = gl.tintedAtlas.uv;
        return true;
    }

    void knobPass() const
    {
        if (gl.unitQuadArray == 0)
            return;
        SavedGLState saved;
        GLint bounds = -1, uv = -1;
        if (! useAtlasProgram (bounds, uv))
            return;
        glEnable (GL_BLEND);
        glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable (GL_DEPTH_TEST);
        glActiveTexture (GL_TEXTURE0);

        // A knob is skipped when its slot index is out of range, its strip has no texture yet, or
        // knobFrame finds no frame for it. Each remaining knob draws the unit quad placed by
        // quadBounds, using the strip's uv window.
        for (const auto& knob : v.knobs)
        {
            if (! juce::isPositiveAndBelow (knob.textureSlot, (int) v.textureSlots.size()))
                continue;
            const auto& strip = v.textureSlots[(size_t) knob.textureSlot];
            const auto frame = GridView::knobFrame (knob, strip);
            if (strip.textureId == 0 || ! frame.has_value())
                continue;

            const auto quad = GridView::quadBounds (knob.bounds, f.w, f.h);
            glUniform4f (bounds, quad[0], quad[1], quad[2], quad[3]);
            glUniform4f (uv, frame->uv[0], frame->uv[1], frame->uv[2], frame->uv[3]);
            glBindTexture (GL_TEXTURE_2D, strip.textureId);
            drawUnitQuad();
        }
    }

    /** Draws the unit quad once per listed button, each clipped to the button's square. */
    void drawClippedToButtons (const std::array<juce::Rectangle<float>, GridView::numPanelButtons>& buttons, int index) const
    {
        // Reads the current viewport height so the scissor box fits whichever target is bound: the
        // window or the offscreen buffer.
        GLint viewport[4] {};
        glGetIntegerv (GL_VIEWPORT, viewport);
        const auto box = GridView::scissorBox (buttons[(size_t) index], f.h, viewport[3]);
        glScissor (box.getX(), box.getY(), box.getWidth(), box.getHeight());
        drawUnitQuad();
    }

    void viewButtonHighlightPass() const
    {
        if (v.buttonsOnTexture == 0 || ! (v.viewButtonPanel.getWidth() > 0.0f) || gl.unitQuadArray == 0)
            return;

        // Returns before any GL work when no button is active.
        bool anyActive = false;
        for (int i = 0; i < GridView::numPanelButtons; ++i)
            anyActive = anyActive || GridView::viewButtonActive (i, v.scopeMode, v.showContours, v.showPoints, v.shelfOn);
        if (! anyActive)
            return;

        SavedGLState saved;
        GLint bounds = -1, uv = -1;
        if (! useAtlasProgram (bounds, uv))
            return;
        // The whole on-state panel picture is placed over the panel once for each active button,
        // clipped each time to that button, so only active buttons appear lit.
        const auto quad = GridView::quadBounds (v.viewButtonPanel, f.w, f.h);
        glUniform4f (bounds, quad[0], quad[1], quad[2], quad[3]);
        glUniform4f (uv, 0.0f, 0.0f, 1.0f, 1.0f);
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, v.buttonsOnTexture);
        glEnable (GL_BLEND);
        glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable (GL_SCISSOR_TEST);

        for (int i = 0; i < GridView::numPanelButtons; ++i)
            if (GridView::viewButtonActive (i, v.scopeMode, v.showContours, v.showPoints, v.shelfOn))
                drawClippedToButtons (v.viewButtons, i);
    }

    /** The frame buffer for this size, made when missing or resized; null when it cannot be. */
    juce::OpenGLFrameBuffer* frameBufferForSize()
    {
        // A new size releases the old buffer and clears frameBufferFailed, so creation is retried
        // once per size. A failed creation at an unchanged size is not retried.
        if (gl.frameBufferWidth != f.pw || gl.frameBufferHeight != f.ph)
        {
            if (gl.frameBuffer != nullptr)
                gl.frameBuffer->release();
            gl.frameBuffer.reset();
            gl.frameBufferWidth = f.pw;
            gl.frameBufferHeight = f.ph;
            gl.frameBufferFailed = false;
        }
        if (gl.frameBuffer == nullptr && ! gl.frameBufferFailed)
        {
            GLint bound = 0;
            glGetIntegerv (GL_FRAMEBUFFER_BINDING, &bound);
            auto made = std::make_unique<juce::OpenGLFrameBuffer>();
            if (made->initialise (v.openGLContext, f.pw, f.ph))
                gl.frameBuffer = std::move (made);
            else
                gl.frameBufferFailed = true;
            // initialise may leave the new buffer bound, so the previous binding is put back.
            glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) bound);
        }
        return gl.frameBuffer.get();
    }

    void offscreenPass (juce::OpenGLFrameBuffer& frameBuffer) const
    {
        GLint bound = 0;
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &bound);
        GLint viewport[4] {};
        glGetIntegerv (GL_VIEWPORT, viewport);

        frameBuffer.makeCurrentRenderingTarget();
        glViewport (0, 0, f.pw, f.ph);
        glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
        glClear (GL_COLOR_BUFFER_BIT);
        // With useTargetColor on, the buffer stays empty; renderOpenGL draws the knobs and
        // highlights directly after the composite, without the hue shift.
        if (! v.useTargetColor)
        {
            knobPass();
            viewButtonHighlightPass();
        }

        // The binding and viewport are restored here by hand, because this pass keeps no
        // SavedGLState of its own.
        glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) bound);
        glViewport (viewport[0], viewport[1], viewport[2], viewport[3]);
    }

    void compositePass (juce::OpenGLFrameBuffer& frameBuffer) const
    {
        // Draws the offscreen buffer over the window through the hue-shift program, using the
        // clip-space full-screen quad. The shift uniform and the enabled flag are both 0 when hue
        // shifting is off.
        if (gl.hueShift.program == nullptr || gl.fullScreenArray == 0)
            return;

        SavedGLState saved;
        gl.hueShift.program->use();
        glUniform1i (gl.hueShift.texture, 0);
        glUniform1f (gl.hueShift.hueShift, v.hueShiftEnabled ? GridView::hueShiftUniform (v.hue) : 0.0f);
        glUniform1i (gl.hueShift.enabled, v.hueShiftEnabled ? 1 : 0);
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, frameBuffer.getTextureID());
        glEnable (GL_BLEND);
        glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray (gl.fullScreenArray);
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    }

    void scopePass() const
    {
        GLScopeRenderer* renderer = nullptr;
        // Mode 0 is the oscilloscope and mode 1 the vectorscope. Any other mode, such as 2, draws
        // no scope, and fewer than two samples also draw nothing.
        if (v.scopeMode == 0)
        {
            if (v.oscilloscopeCount < 2)
                return;
            renderer = &v.oscilloscope;
        }
        else if (v.scopeMode == 1)
        {
            if (v.vectorscopeCount < 2)
                return;
            renderer = &v.vectorScope;
        }
        if (renderer == nullptr || ! renderer->isInitialised() || ! v.frameValid)
            return;

        SavedGLState saved;
        GLint bound = 0;
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &bound);
        glEnable (GL_MULTISAMPLE);

        if (v.scopeMode == 1)
        {
            v.vectorScope.lineColour = v.vectorscopeColor;
            v.vectorScope.rotation = 0.0f;
            v.vectorScope.rotate = false;
            // Sample counts are capped at each buffer's capacity.
            v.vectorScope.updateSamples (v.vectorscopeLeft, v.vectorscopeRight, juce::jmin (v.vectorscopeCount, NanoVGVectorScopeComponent::vectorscopeCapacity));
        }
        else
        {
            v.oscilloscope.lineColour = v.blendColor;
            // The oscilloscope is drawn turned by a quarter of pi, which is 45 degrees.
            v.oscilloscope.rotation = juce::MathConstants<float>::pi / 4.0f;
            v.oscilloscope.rotate = true;
            v.oscilloscope.updateWaveform (v.oscilloscopeLeft, v.oscilloscopeRight, juce::jmin (v.oscilloscopeCount, NanoVGVectorScopeComponent::oscilloscopeCapacity));
        }

        GLint viewport[4] {};
        glGetIntegerv (GL_VIEWPORT, viewport);
        // maskToFrame switches to the frame's square viewport, so the saved viewport is restored
        // before the renderer draws; the stencil still limits the scope to the frame shape.
        maskToFrame();
        glViewport (viewport[0], viewport[1], viewport[2], viewport[3]);

        const auto q = f.physical.scale;
        const auto extent = q * v.frameSize;
        renderer->fadeAlpha = v.scopeFade;
        // Centre and radius are in physical pixels: the frame centre times q, and frameSize × q ×
        // frameMarginFactor. The target size is k times the logical size.
        renderer->render (q * v.frameCentre.x, q * v.frameCentre.y, extent * frameMarginFactor, f.k * f.w, f.k * f.h, q);
        glDisable (GL_STENCIL_TEST);
        glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) bound);
    }

    std::vector<GridView::LightEntry> lights() const
    {
        return GridView::lightEntries (f.physical, v.groups, v.groupPositions, v.showGroupNodes, v.modulatedBlendPoint, v.blendColor, v.showBlendPoint, v.soloGroup);
    }

    void glowPass() const
    {
        if (gl.glows.program == 0)
            return;
        const auto entries = lights();
        if (entries.empty())
            return;

        SavedGLState saved;
        maskToFrame();
        useFrameSpace (gl.glows.program, gl.glows.transform);

        std::vector<float> centres, radii, colours;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const auto& light = entries[i];
            // The last entry is taken as the blend point's light when showBlendPoint is on. Lights
            // not at full weight get half intensity: 0.3 or 0.15 for groups, 0.25 or 0.125 for the
            // blend point.
            const auto blendLight = v.showBlendPoint && i == entries.size() - 1;
            const auto intensity = blendLight ? (light.fullWeight ? 0.25f : 0.125f) : (light.fullWeight ? 0.3f : 0.15f);
            centres.insert (centres.end(), { light.centre.x, light.centre.y });
            radii.push_back (light.radius);
            colours.insert (colours.end(), { light.colour.getFloatRed(), light.colour.getFloatGreen(), light.colour.getFloatBlue(), intensity });
        }
        const auto count = (GLsizei) entries.size();
        glUniform1i (gl.glows.numGlows, count);
        glUniform2fv (gl.glows.centers, count, centres.data());
        glUniform1fv (gl.glows.radii, count, radii.data());
        glUniform4fv (gl.glows.colors, count, colours.data());
        // falloffSpeed scales with the rendering scale, giving 8 at k 2; the falloff pass uses a
        // fixed 4.
        glUniform1f (gl.glows.falloffSpeed, 4.0f * f.k);
        glEnable (GL_BLEND);
        // Additive blending, so overlapping glows add up.
        glBlendFunc (GL_ONE, GL_ONE);

        const auto pw = (float) f.pw, ph = (float) f.ph;
        // Two triangles cover the whole physical rectangle; the shader and the stencil decide
        // where light shows.
        drawFrameShape (gl.glows.geometry, { 0.0f, 0.0f, pw, 0.0f, 0.0f, ph, pw, 0.0f, pw, ph, 0.0f, ph }, GL_TRIANGLES);
        glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    void falloffPass() const
    {
        if (gl.falloff.program == 0 || v.falloffTexture == 0)
            return;
        const auto entries = lights();
        if (entries.empty())
            return;

        SavedGLState saved;
        useFrameSpace (gl.falloff.program, gl.falloff.transform);
        glUniform1i (gl.falloff.texture, 0);
        glUniform1f (gl.falloff.falloffSpeed, 4.0f);
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, v.falloffTexture);
        glEnable (GL_BLEND);
        // Gives src + dst × (1 − src), a screen blend, so stacked lights brighten toward 1 without
        // passing it.
        glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_COLOR);

        const auto quad = GridView::falloffQuad (f.physical, v.falloffTextureWidth, v.falloffTextureHeight);
        for (const auto& light : entries)
        {
            glUniform2f (gl.falloff.falloffCenter, light.centre.x, light.centre.y);
            glUniform1f (gl.falloff.falloffRadius, light.radius);
            glUniform3f (gl.falloff.tintColor, light.colour.getFloatRed(), light.colour.getFloatGreen(), light.colour.getFloatBlue());
            // Every light reuses the same quad, with its centre, radius, tint and intensity set
            // per draw. Full-weight lights get 3.0 and the others 1.5.
            glUniform1f (gl.falloff.intensity, light.fullWeight ? 3.0f : 1.5f);
            drawFrameShape (gl.falloff.geometry, quad, GL_TRIANGLE_STRIP, 4);
        }
        glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Runs only when contours are on, the frame is valid and the contour program exists; this pass
    // does not check the program itself.
    void contourPass() const
    {
        SavedGLState saved;
        maskToFrame();
        useFrameSpace (gl.contours.program, gl.contours.transform);

        std::array<float, 8> positions {};
        std::array<float, 12> colours {};
        std::array<GLint, 4> enabled {};
        std::array<float, 4> opacity {};
        // Always four groups, filling uniform arrays of four. A group's opacity is 1 at full
        // weight and 0.5 otherwise.
        for (size_t i = 0; i < 4; ++i)
        {
            const auto p = GridView::framePoint (f.physical, v.groupPositions[i]);
            positions[i * 2] = p.x;
            positions[i * 2 + 1] = p.y;
            const auto c = v.groups[i].color;
            colours[i * 3] = c.getFloatRed();
            colours[i * 3 + 1] = c.getFloatGreen();
            colours[i * 3 + 2] = c.getFloatBlue();
            enabled[i] = v.groups[i].enabled ? 1 : 0;
            opacity[i] = GridView::atFullWeight ((int) i, v.soloGroup) ? 1.0f : 0.5f;
        }
        // The main control point is taken from modulatedBlendPoint, the same point the lights use.
        const auto control = GridView::framePoint (f.physical, GridView::blendDiamondUnitPoint (v.modulatedBlendPoint));

        glUniform2fv (gl.contours.groupPositions, 4, positions.data());
        glUniform3fv (gl.contours.groupColors, 4, colours.data());
        glUniform1iv (gl.contours.groupEnabled, 4, enabled.data());
        glUniform1fv (gl.contours.groupOpacity, 4, opacity.data());
        glUniform1fv (gl.contours.groupReactiveLevels, 4, v.reactiveLevels);
        glUniform2f (gl.contours.mainControlPoint, control.x, control.y);
        glUniform3f (gl.contours.mainControlColor, v.blendColor.getFloatRed(), v.blendColor.getFloatGreen(), v.blendColor.getFloatBlue());
        glUniform1i (gl.contours.mainControlEnabled, 1);
        glUniform1f (gl.contours.contourDensity, 50.0f);
        glUniform1f (gl.contours.minDist, 10.0f);
        glUniform1f (gl.contours.opacity, 2.4f);
        glUniform1f (gl.contours.time, v.animationTime);
        glEnable (GL_BLEND);
        glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        drawFrameShape (gl.contours.geometry, GridView::contourDiamond (f.physical), GL_TRIANGLES);
    }

    void pointsPass() const
    {
        if (gl.flatColour.program == 0)
            return;

        SavedGLState saved;
        maskToFrame();
        useFrameSpace (gl.flatColour.program, gl.flatColour.transform);
        glEnable (GL_BLEND);
        glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const auto colour = gl.flatColour.color;
        const auto& geometry = gl.flatColour.geometry;
        const auto q = f.physical.scale;
        const auto r = v.frameRotation;

        if (v.showGroupNodes)
        {
            // Drawn from group 3 down to group 0, so group 0 ends up on top where discs overlap.
            // Disabled groups are not drawn.
            for (int i = 3; i >= 0; --i)
            {
                const auto& group = v.groups[(size_t) i];
                if (! group.enabled)
                    continue;
                const auto dragged = v.draggedNode == i;
                const auto centre = GridView::framePoint (f.physical, { group.x, group.y });
                // Each node is an outline disc 1.5 px larger (2.5 px while dragged), black or a
                // darkened group colour, with the group-colour disc on top. At q 2 the radius is
                // 15 with a 16.5 outline, or 18 with a 20.5 outline while dragged. Alpha is
                // 200/255, or 240/255 while dragged, halved when the group is not at full weight.
                const auto radius = nodeRadius * q * (dragged ? 1.2f : 1.0f);
                auto alpha = dragged ? 240.0f / 255.0f : 200.0f / 255.0f;
                if (! GridView::atFullWeight (i, v.soloGroup))
                    alpha *= 0.5f;

                if (dragged)
                    setColour (colour, scaled (group.color, 0.6f), alpha * 200.0f / 255.0f);
                else
                    setColour (colour, juce::Colours::black, alpha * 150.0f / 255.0f);
                drawFrameShape (geometry, GridView::discFan (centre, radius + (dragged ? 2.5f : 1.5f)), GL_TRIANGLE_FAN);
                setColour (colour, group.color, alpha);
                drawFrameShape (geometry, GridView::discFan (centre, radius), GL_TRIANGLE_FAN);
            }
        }

        if (v.showControlPoint)
        {
            const auto drive = v.drivePoints[(size_t) v.selectedGroupIndex()];
            // The drawn position comes from drivePoints, offset from frameCentre by
            // diamondHalfDiagonal per unit and scaled by q.
            const juce::Point<float> centre { q * (v.frameCentre.x + GridView::diamondHalfDiagonal * drive.x),
                                              q * (v.frameCentre.y + GridView::diamondHalfDiagonal * drive.y) };
            const auto dragging = v.controlPointDragging;
            const auto half = v.controlPointSize * (dragging ? 1.2f : 1.0f);
            setColour (colour, scaled (v.selectedGroupColor, 0.4f), (dragging ? 180.0f : 150.0f) / 255.0f);
            drawFrameShape (geometry, GridView::turnedSquareStrip (centre, half + (dragging ? 2.5f : 1.5f), r), GL_TRIANGLE_STRIP);
            setColour (colour, v.selectedGroupColor, (dragging ? 220.0f : 180.0f) / 255.0f);
            drawFrameShape (geometry, GridView::turnedSquareStrip (centre, half, r), GL_TRIANGLE_STRIP);
        }

        if (v.showBlendPoint)
        {
            // The diamond is drawn at blendPoint, which follows the drag, while glows and contours
            // use modulatedBlendPoint.
            const auto centre = GridView::framePoint (f.physical, GridView::blendDiamondUnitPoint (v.blendPoint));
            const auto dragging = v.blendDragging;
            const auto half = blendHalfSize * q * (dragging ? 1.2f : 1.0f);
            auto alpha = dragging ? 240.0f / 255.0f : 220.0f / 255.0f;
            // Any soloed group halves the blend point's alpha.
            if (v.soloGroup != -1)
                alpha *= 0.5f;
            if (dragging)
                setColour (colour, scaled (v.blendColor, 0.6f), alpha * 180.0f / 255.0f);
            else
                setColour (colour, juce::Colours::black, alpha * 150.0f / 255.0f);
            drawFrameShape (geometry, GridView::turnedSquareStrip (centre, half + (dragging ? 2.5f : 1.5f), r), GL_TRIANGLE_STRIP);
            setColour (colour, v.blendColor, alpha);
            drawFrameShape (geometry, GridView::turnedSquareStrip (centre, half, r), GL_TRIANGLE_STRIP);
        }
    }

    void groupButtonPass() const
    {
        if (gl.hueTargetAtlas.program == 0 || gl.unitQuadArray == 0)
            return;

        SavedGLState saved;
        glUseProgram (gl.hueTargetAtlas.program);
        const auto quad = GridView::quadBounds (v.groupButtonPanel, f.w, f.h);
        glUniform4f (gl.hueTargetAtlas.bounds, quad[0], quad[1], quad[2], quad[3]);
        glUniform4f (gl.hueTargetAtlas.uv, 1.0f, 0.0f, 0.0f, 1.0f); // the panel picture mirrored
        glUniform1i (gl.hueTargetAtlas.texture, 0);
        glActiveTexture (GL_TEXTURE0);
        glEnable (GL_BLEND);
        glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable (GL_SCISSOR_TEST);

        // Buttons past index 3 borrow group 3's data. groupButtonLook picks the hue, saturation,
        // luminance factor and whether the on or the half picture is used; a button whose picture
        // has no texture is skipped.
        for (int i = 0; i < GridView::numPanelButtons; ++i)
        {
            const auto& group = v.groups[(size_t) juce::jmin (i, 3)];
            const auto look = GridView::groupButtonLook (i, group, v.soloGroup, v.shownGroup, v.blendColor);
            const auto texture = look.onTexture ? v.groupButtonsOnTexture : v.buttonsHalfTexture;
            if (texture == 0)
                continue;
            glUniform1f (gl.hueTargetAtlas.targetHue, look.hue);
            glUniform1f (gl.hueTargetAtlas.targetSat, look.saturation);
            glUniform1f (gl.hueTargetAtlas.lumMult, look.lumMult);
            glBindTexture (GL_TEXTURE_2D, texture);
            drawClippedToButtons (v.groupButtons, i);
        }
    }

    void rebuildLabelIfNeeded()
    {
        // The cached label is reused while the text is unchanged and the rendering scale has moved
        // by less than 0.001.
        if (gl.labelTexture != 0 && gl.labelCachedText == v.labelText && std::abs (gl.labelCachedScale - f.k) < 0.001f)
            return;

        const auto typeface = NuvexLookAndFeel::getInterSemiBoldTypeface();
        const auto font = typeface != nullptr ? juce::Font (typeface).withHeight (15.0f) : juce::Font (15.0f, juce::Font::bold);
        const auto textWidth = font.getStringWidthFloat (v.labelText);
        const auto fontHeight = font.getAscent() + font.getDescent();
        // The box is the text width plus 16 by the font height plus 10, and the picture adds 6 and
        // 8 more. Text 84 wide and a font 18 high give a 100×28 box, a 106×36 picture, and 212×72
        // pixels at k 2.
        const auto boxWidth = textWidth + 16.0f;
        const auto boxHeight = fontHeight + 10.0f;
        const auto pictureWidth = boxWidth + 6.0f;
        const auto pictureHeight = boxHeight + 8.0f;

        // jmax keeps at least one pixel in each direction, even for tiny pictures.
        const auto pixelWidth = juce::jmax (1, (int) (f.k * pictureWidth));
        const auto pixelHeight = juce::jmax (1, (int) (f.k * pictureHeight));
        juce::Image picture (juce::Image::ARGB, pixelWidth, pixelHeight, true);
        {
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale (f.k));
            NuvexLookAndFeel::drawTooltipBox (g, boxWidth, boxHeight);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText (v.labelText, 8, 5, (int) (textWidth + 4.0f), (int) fontHeight, juce::Justification::centredLeft, false);
        }

        // Deleting first gives a fresh texture at the new pixel size.
        deleteTexture (gl.labelTexture);
        uploadPicture (gl.labelTexture, picture, TextureKind::plain);
        gl.labelCachedText = v.labelText;
        gl.labelPixelWidth = pixelWidth;
        gl.labelPixelHeight = pixelHeight;
        gl.labelPictureWidth = pictureWidth;
        gl.labelPictureHeight = pictureHeight;
        gl.labelBoxHeight = boxHeight;
        gl.labelCachedScale = f.k;
    }

    void labelPass()
    {
        if (gl.tintedAtlas.program == 0 || gl.unitQuadArray == 0)
            return;
        rebuildLabelIfNeeded();
        if (gl.labelTexture == 0)
            return;

        SavedGLState saved;
        const auto at = GridView::labelPosition (v.labelAnchor, gl.labelBoxHeight, gl.labelPictureWidth, gl.labelPictureHeight, f.w, f.h);
        glUseProgram (gl.tintedAtlas.program);
        glUniform4f (gl.tintedAtlas.color, 1.0f, 1.0f, 1.0f, 1.0f);
        // Position and size become fractions of the logical view size; a 106-wide picture in a
        // 530-wide view is 0.2 wide.
        glUniform4f (gl.tintedAtlas.bounds, at.x / f.w, at.y / f.h, gl.labelPictureWidth / f.w, gl.labelPictureHeight / f.h);
        glUniform4f (gl.tintedAtlas.uv, 0.0f, 0.0f, 1.0f, 1.0f);
        glUniform1i (gl.tintedAtlas.texture, 0);
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, gl.labelTexture);
        glEnable (GL_BLEND);
        glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        drawUnitQuad();
    }
};
} // namespace

//==============================================================================
void NanoVGVectorScopeComponent::newOpenGLContextCreated()
{
    // Swap interval 1 ties buffer swaps to the display refresh; it is set only when a native
    // context exists.
    if (openGLContext.getRawContext() != nullptr)
        openGLContext.setSwapInterval (1);

    // No message lock here: the pictures, slots and renderer flags are left to the first frame.
    gl.uploadsPending = true;

    vectorScope.initialise();
    oscilloscope.initialise();

    gl.hueShift = GridViewShaders::buildHueShiftProgram (openGLContext);
    gl.hueTargetAtlas = GridViewShaders::buildHueTargetAtlasProgram();
    // Clip-space corners from −1 to 1 with uv from 0 to 1, made once and kept until the context
    // closes.
    if (gl.fullScreenArray == 0)
        makeQuad (gl.fullScreenArray, gl.fullScreenBuffer, { -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f });
    gl.frameMask = GridViewShaders::buildFrameMaskProgram();
    gl.glows = GridViewShaders::buildGlowsProgram();
    // The falloff picture is the view's own, fixed at construction: safe to read here.
    if (falloffImage.isValid() && falloffTexture == 0)
    {
        uploadPicture (falloffTexture, falloffImage, TextureKind::mask);
        falloffTextureWidth = falloffImage.getWidth();
        falloffTextureHeight = falloffImage.getHeight();
    }
    gl.falloff = GridViewShaders::buildTexturedFalloffProgram();
    gl.contours = GridViewShaders::buildContoursProgram();
    gl.flatColour = GridViewShaders::buildFlatColourProgram();
    gl.texturedQuad = GridViewShaders::buildTexturedQuadProgram();
    // Spans 0 to 1 in both position and uv, and the bounds uniforms place it. It is made only when
    // the textured-quad program built, and every pass that uses it checks for 0.
    if (gl.texturedQuad.program != 0 && gl.unitQuadArray == 0)
        makeQuad (gl.unitQuadArray, gl.unitQuadBuffer, { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f });
    gl.tintedAtlas = GridViewShaders::buildTintedAtlasProgram();

    if (onContextCreated)
        onContextCreated();

    // JUCE leaves the new context current when the frame that made it stops early (the view
    // being detached meanwhile), and never releases it there: the render thread then ends with
    // it current, and the context with its window's buffers is never freed. Each frame makes
    // the context current again itself.
    juce::OpenGLContext::deactivateCurrentContext();
}

// Runs from uploadPendingPictures on the GL thread. Records the pictures just uploaded, so the
// next frame's stale check compares against them; an invalid picture keeps its old texture.
void NanoVGVectorScopeComponent::uploadButtonTextures()
{
    if (buttonsOnImage.isValid())
        uploadPicture (buttonsOnTexture, buttonsOnImage, TextureKind::mipmapped);
    if (groupButtonsOnImage.isValid())
        uploadPicture (groupButtonsOnTexture, groupButtonsOnImage, TextureKind::mipmapped);
    if (buttonsHalfImage.isValid())
        uploadPicture (buttonsHalfTexture, buttonsHalfImage, TextureKind::mipmapped);
    gl.uploadedOnImage = buttonsOnImage;
    gl.uploadedGroupOnImage = groupButtonsOnImage;
    gl.uploadedHalfImage = buttonsHalfImage;
}

void NanoVGVectorScopeComponent::renderOpenGL()
{
    // Clearing first means every early return below still shows a transparent frame.
    juce::OpenGLHelpers::clear (juce::Colours::transparentBlack);

    FrameSizes sizes;
    sizes.w = (float) getWidth();
    sizes.h = (float) getHeight();
    // A view not laid out yet: the quad bounds and scissor factors divide by its size.
    if (! (sizes.w > 0.0f) || ! (sizes.h > 0.0f))
        return;
    sizes.k = (float) openGLContext.getRenderingScale();
    sizes.pw = (int) (sizes.k * sizes.w);
    sizes.ph = (int) (sizes.k * sizes.h);
    sizes.physical = GridView::physicalFrame (getFrame(), sizes.k);
    if (sizes.pw <= 0 || sizes.ph <= 0)
        return;

    const auto now = (juce::int64) juce::Time::getMillisecondCounterHiRes();
    // animationTime advances by frameTimeStep between the previous and current times, and
    // contourPass passes it to the shader as its time.
    animationTime += GridView::frameTimeStep (lastFrameMilliseconds, now);
    lastFrameMilliseconds = now;

    GridViewFramePasses passes { *this, gl, sizes };
    passes.uploadPendingPictures();
    passes.backgroundPass();

    // Without a frame buffer, the knobs and highlights are drawn straight to the window without
    // the hue shift.
    if (auto* frameBuffer = passes.frameBufferForSize())
    {
        passes.offscreenPass (*frameBuffer);
        passes.compositePass (*frameBuffer);
        if (useTargetColor)
        {
            passes.knobPass();
            passes.viewButtonHighlightPass();
        }
    }
    else
    {
        passes.knobPass();
        passes.viewButtonHighlightPass();
    }

    // Drawn after the knobs, so the scope appears over them.
    passes.scopePass();

    // From here the passes run bottom to top: glows and falloff, contours, points, group buttons,
    // then the label.
    if (showGroupNodes || showBlendPoint)
    {
        passes.glowPass();
        passes.falloffPass();
    }
    if (showContours && frameValid && gl.contours.program != 0)
        passes.contourPass();
    if (showPoints && (showGroupNodes || showControlPoint || showBlendPoint))
        passes.pointsPass();
    if (groupButtonPanel.getWidth() > 0.0f && (groupButtonsOnTexture != 0 || buttonsHalfTexture != 0))
        passes.groupButtonPass();
    if (labelVisible && labelText.isNotEmpty())
        passes.labelPass();

    if (testHooks.frameRendered)
        testHooks.frameRendered();
}

void NanoVGVectorScopeComponent::openGLContextClosing()
{
    if (testHooks.contextClosing)
        testHooks.contextClosing();

    vectorScope.release();
    oscilloscope.release();
    GridViewShaders::release (gl.hueShift);
    // release frees the buffer's GL objects while this context is still current; reset then drops
    // the wrapper.
    if (gl.frameBuffer != nullptr)
        gl.frameBuffer->release();
    gl.frameBuffer.reset();

    GridViewShaders::release (gl.texturedQuad);
    GridViewShaders::release (gl.tintedAtlas);
    GridViewShaders::release (gl.hueTargetAtlas);
    GridViewShaders::release (gl.frameMask);
    GridViewShaders::release (gl.glows);
    GridViewShaders::release (gl.falloff);
    GridViewShaders::release (gl.flatColour);
    GridViewShaders::release (gl.contours);
    deleteQuad (gl.fullScreenArray, gl.fullScreenBuffer);
    deleteQuad (gl.unitQuadArray, gl.unitQuadBuffer);

    // The pictures stay, so that a new context uploads them again.
    for (auto& slot : textureSlots)
        deleteTexture (slot.textureId);
    deleteTexture (buttonsOnTexture);
    deleteTexture (groupButtonsOnTexture);
    deleteTexture (buttonsHalfTexture);
    deleteTexture (falloffTexture);
    deleteTexture (gl.backgroundTexture);
    deleteTexture (gl.labelTexture);

    // Resetting gl clears the cached sizes, the label cache and frameBufferFailed, so a new
    // context starts from nothing; newOpenGLContextCreated then sets uploadsPending again.
    gl = {};
}
