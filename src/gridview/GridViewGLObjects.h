#pragma once

#include "gridview/GridViewShaders.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>

namespace GridView
{
/** Everything the grid view creates on its GL thread: programs, quads, the offscreen frame
    buffer, the textures that are not per-slot, and the label cache. Zero (or empty) outside a
    living context. Only the GL thread touches it. */
struct GLObjects
{
    GridViewShaders::HueShiftProgram hueShift;
    GridViewShaders::TexturedQuadProgram texturedQuad;
    GridViewShaders::TintedAtlasProgram tintedAtlas;
    GridViewShaders::HueTargetAtlasProgram hueTargetAtlas;
    GridViewShaders::FrameMaskProgram frameMask;
    GridViewShaders::GlowsProgram glows;
    GridViewShaders::TexturedFalloffProgram falloff;
    GridViewShaders::FlatColourProgram flatColour;
    GridViewShaders::ContoursProgram contours;

    /** (x, y, u, v) quads: clip-space full screen for the composite, unit square for pictures. */
    GLuint fullScreenArray = 0, fullScreenBuffer = 0;
    GLuint unitQuadArray = 0, unitQuadBuffer = 0;

    std::unique_ptr<juce::OpenGLFrameBuffer> frameBuffer;
    bool frameBufferFailed = false; // for the size below: not tried again until the size changes
    int frameBufferWidth = 0, frameBufferHeight = 0;

    GLuint backgroundTexture = 0;
    int backgroundWidth = 0, backgroundHeight = 0;

    /** The panel pictures the ON, group ON and HALF textures hold, to see when the owner
        changed them. */
    juce::Image uploadedOnImage, uploadedGroupOnImage, uploadedHalfImage;

    GLuint labelTexture = 0;
    juce::String labelCachedText;
    int labelPixelWidth = 0, labelPixelHeight = 0;
    float labelPictureWidth = 0.0f, labelPictureHeight = 0.0f, labelBoxHeight = 0.0f;
    float labelCachedScale = 0.0f;

    /** Set when a context comes up: the pictures are uploaded by the first frame, which runs
        under the message lock, not by the context callback, which does not. */
    bool uploadsPending = false;
};
} // namespace GridView
