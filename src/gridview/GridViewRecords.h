#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <array>

/** The grid view's plain records: the knob strips, the on-canvas knobs and the group nodes.
    They live in the view and are filled by its owner, its layout and its pointer handling; the
    layout and hit-test functions take them without a window. */
namespace GridView
{
/** One image strip of knob frames, laid out row by row (imageWidth / frameWidth per row). */
struct TextureSlot
{
    static constexpr int framesPerStrip = 101;

    GLuint textureId = 0; // 0 until uploaded on the GL thread
    int frameWidth = 0;
    int frameHeight = 0;
    int frameCount = framesPerStrip;
    int imageWidth = 0;
    int imageHeight = 0;
    juce::String name; // "TL", "BL" or "ML"
    juce::Image image;
};

/** Which shape a knob answers presses in. */
enum KnobHitShape
{
    boundsHitShape = 0,
    triangleHitShape = 1,
    quadrilateralHitShape = 2
};

/** One knob drawn on the canvas. Values are plain (parameter units). */
struct KnobSlot
{
    float value = 0.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    juce::Rectangle<float> bounds; // component pixels
    float angle = 0.0f; // drag direction, radians, screen axes (y down)
    int textureSlot = -1; // -1: not drawn
    bool reversed = false; // frame order and drag direction inverted
    bool mirrored = false; // frames drawn mirrored left-right
    float dragSensitivity = 1.0f;
    juce::String parameterID;
    juce::RangedAudioParameter* parameter = nullptr; // not owned
    int hitShape = boundsHitShape;
    std::array<juce::Point<float>, 3> hitTriangle {};
    std::array<juce::Point<float>, 4> hitQuad {};
};

/** One group's node on the grid frame. */
struct GroupNode
{
    bool enabled = false; // only enabled nodes are drawn and hit
    float x = 0.5f; // unit square of the frame (normalised "PosX")
    float y = 0.5f; // normalised "PosY"
    juce::Colour color = juce::Colours::white;
    float radius = 1.0f; // falloff radius 0..1
};
} // namespace GridView
