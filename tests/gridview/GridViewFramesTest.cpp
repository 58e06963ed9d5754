/*
 * Drives a standalone NanoVGVectorScopeComponent in its own desktop window and reads back the GL
 * framebuffer after each frame through the view's frameRendered hook. FrameRig builds a bare view
 * laid out at scale 0.4 with nothing drawing. Each test switches on one feature, such as nodes,
 * the blend diamond, scope traces, textures, button pictures, the label, or solo lights and
 * contours. It then calls show() to wait for a context and frame() to get the pixels of a freshly
 * requested frame. Colours are compared with fixed values, or in the solo test with
 * ShaderReference's CPU version of the same shader maths.
 */
#include "editor/support/GLTestHarness.h"
#include "editor/support/MessagePump.h"
#include "gridview/GridViewMapping.h"
#include "gridview/NanoVGVectorScopeComponent.h"
#include "gridview/ShaderReference.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

// Whole frames of a real grid view on the Xvfb display, read back at the end of each frame.

namespace
{
// The window, the view and the read-back all use this size, so readBoundFrameBuffer reads exactly
// the view's pixels.
constexpr int viewWidth = 320;
constexpr int viewHeight = 576; // the tall layout at 0.4
// Per-channel tolerance of expectColour on the 0 to 1 scale, about 20 of 255.
constexpr float tolerance = 0.08f;

using Rgb = std::array<float, 3>;
using P = juce::Point<float>;

/** A grid view in a window of its own, laid out as the editor lays it out at scale 0.4, with
    everything that draws switched off; each test switches on what it looks at. */
struct FrameRig
{
    // Everything is set up before the view becomes visible. No context exists until show() makes
    // it visible and waits for onContextCreated.
    FrameRig()
    {
        // The image cache keys decoded data by its address: a strip freed by an earlier test may
        // share the address of a new one.
        juce::ImageCache::releaseUnusedImages();
        auto& v = *view;
        // Runs for every context the view creates, including the new one after a detach and
        // attach. contexts counts them so waitForContext (2) can wait for the second. debugOutput
        // records whether the driver's debug output could be installed.
        v.onContextCreated = [this]
        {
            NuvexTest::keepGLDriverLoaded();
            debugOutput = debugErrors.install();
            ++contexts;
        };
        // Runs after each rendered frame, on the thread that drew it. pixelLock guards lastFrame
        // and lastFrameTime against frame() and frameTime() reading them from the message thread.
        v.testHooks.frameRendered = [this]
        {
            auto pixels = NuvexTest::readBoundFrameBuffer (viewWidth, viewHeight);
            const juce::ScopedLock sl (pixelLock);
            lastFrame = std::move (pixels);
            lastFrameTime = view->animationTime;
            ++frames;
        };

        // The grid frame is centred in the 800-unit design square and rotated a quarter pi, so it
        // shows as a diamond. scopeMode 2 is the setting the scope test expects to draw no trace.
        v.viewScale = 0.4f;
        v.frameCentre = { 400.0f, 400.0f };
        v.frameSize = 506.84f;
        v.frameRotation = juce::MathConstants<float>::pi / 4.0f;
        v.frameValid = true;
        v.showContours = false;
        v.showPoints = false;
        v.shelfOn = false;
        v.scopeMode = 2;
        v.layoutKnobs (0.4f);

        window.setSize (viewWidth, viewHeight);
        window.addChildComponent (v);
        v.setBounds (window.getLocalBounds());
        // windowIsTemporary keeps the test window out of the taskbar.
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    // The view is destroyed first, so its context closes while the window is still on the desktop.
    // Any GL debug error raised during that close fails the test.
    ~FrameRig()
    {
        view.reset();
        debugErrors.expectNone ("while the context closed");
        window.removeFromDesktop();
    }

    // Only the first context is waited for. The test that re-attaches waits for the second through
    // waitForContext.
    bool show()
    {
        view->setVisible (true);
        return waitForContext (1);
    }

    // Pumps messages for up to 10 seconds until at least count contexts have been created,
    // returning false on timeout.
    bool waitForContext (int count)
    {
        return NuvexTest::pumpMessagesUntil ([this, count]
                                             { return contexts.load() >= count; },
                                             10000);
    }

    /** Asks for a frame and waits for its read-back. */
    NuvexTest::GLPixels frame (const juce::String& screenshotName = {})
    {
        // The counter is read before the repaint is triggered, so only a frame finished after this
        // request ends the wait. On a 10-second timeout the expectation fails and the pixels of
        // the last kept frame are returned.
        const auto before = frames.load();
        view->openGLContext.triggerRepaint();
        const auto drawn = NuvexTest::pumpMessagesUntil ([this, before]
                                                         { return frames.load() > before; },
                                                         10000);
        EXPECT_TRUE (drawn) << "no frame came";
        debugErrors.expectNone ("while drawing " + screenshotName);

        // A copy is taken under the lock, so the drawing thread can replace lastFrame while the
        // test reads its copy.
        NuvexTest::GLPixels pixels;
        {
            const juce::ScopedLock sl (pixelLock);
            pixels = lastFrame;
        }
        if (screenshotName.isNotEmpty())
            NuvexTest::writeScreenshot (pixels, "GridViewFrames_" + screenshotName);
        return pixels;
    }

    /** The animation time the last frame was drawn at, seconds. */
    float frameTime()
    {
        const juce::ScopedLock sl (pixelLock);
        return lastFrameTime;
    }

    // Maps a point of the unit square through the view's current frame to view pixels, rounded to
    // the nearest pixel.
    juce::Point<int> framePixel (juce::Point<float> unitPoint) const
    {
        return GridView::framePoint (view->getFrame(), unitPoint).roundToInt();
    }

    juce::Component window;
    NuvexTest::GLDebugErrors debugErrors;
    std::atomic<bool> debugOutput { false };
    // Held by unique_ptr so the destructor can destroy the view before checking for debug errors.
    std::unique_ptr<NanoVGVectorScopeComponent> view = std::make_unique<NanoVGVectorScopeComponent>();
    std::atomic<int> contexts { 0 };
    std::atomic<int> frames { 0 };
    juce::CriticalSection pixelLock;
    NuvexTest::GLPixels lastFrame;
    float lastFrameTime = 0.0f;
};

Rgb rgbAt (const NuvexTest::GLPixels& pixels, juce::Point<int> p)
{
    const auto c = pixels.at (p.x, p.y);
    return { c[0], c[1], c[2] };
}

void expectColour (const NuvexTest::GLPixels& pixels, juce::Point<int> p, Rgb expected, const std::string& what)
{
    const auto actual = rgbAt (pixels, p);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << what << " at " << p.x << ", " << p.y << ", channel " << i;
}

// A pixel counts as lit when its three channels sum above 0.05, so a black frame gives 0. The
// scope cases that expect nothing drawn need exactly 0.
int litPixels (const NuvexTest::GLPixels& pixels)
{
    int count = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto c = pixels.at (x, y);
            if (c[0] + c[1] + c[2] > 0.05f)
                ++count;
        }
    return count;
}

/** A PNG of the given picture, as the embedded resources are stored. */
juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** A knob strip of 101 opaque frames of 10 x 10 pixels, 11 a row, all in one colour. */
juce::MemoryBlock solidStrip (juce::Colour colour)
{
    // 11 columns by 10 rows of 10 x 10 cells give 110 cells for 101 frames. Frame 100 falls at
    // column 1 of row 9 (100 % 11 = 1, 100 / 11 = 9), so the last nine cells stay transparent.
    juce::Image strip (juce::Image::ARGB, 110, 100, true);
    juce::Graphics g (strip);
    g.setColour (colour);
    for (int frame = 0; frame < 101; ++frame)
        g.fillRect ((frame % 11) * 10, (frame / 11) * 10, 10, 10);
    return pngOf (strip);
}

juce::Point<int> centreOf (juce::Rectangle<float> r)
{
    // Rounds the centre of a knob's or button's bounds to the pixel whose colour is checked.
    return r.getCentre().roundToInt();
}
} // namespace

TEST (GridViewFrames, EnabledNodeIsDrawnAtItsCentreAndDisabledOneIsNot)
{
    FrameRig rig;
    auto& v = *rig.view;
    v.showGroupNodes = true;
    v.showPoints = true;
    // Only group 0 is enabled, at a quarter of the unit square. Group 1 sits at three quarters
    // with full glow but disabled, so its centre must stay black.
    v.groups[0] = { true, 0.25f, 0.25f, juce::Colours::red, 0.0f }; // no glow: the node alone
    v.groups[1] = { false, 0.75f, 0.75f, juce::Colours::lime, 1.0f };
    v.groupPositions = { { { 0.25f, 0.25f }, { 0.75f, 0.75f }, {}, {} } };
    ASSERT_TRUE (rig.show());
    // Without driver debug output, the debugErrors checks in frame() and in the destructor would
    // have nothing to report.
    ASSERT_TRUE (rig.debugOutput.load()) << "the driver has no debug output";

    const auto pixels = rig.frame ("NodeEnabledAndDisabled");
    // The node's alpha of 200 over a black frame leaves red at 200 / 255 ≈ 0.78.
    expectColour (pixels, rig.framePixel ({ 0.25f, 0.25f }), { 200.0f / 255.0f, 0.0f, 0.0f }, "the enabled node, alpha 200");
    expectColour (pixels, rig.framePixel ({ 0.75f, 0.75f }), { 0.0f, 0.0f, 0.0f }, "nothing for the disabled node");
    // Guards against a frame that is black everywhere, which would also meet the disabled node's
    // expectation.
    EXPECT_EQ (litPixels (pixels) > 0, true);
}

TEST (GridViewFrames, BlendDiamondInItsColourAtTheMirroredCursor)
{
    FrameRig rig;
    auto& v = *rig.view;
    v.showBlendPoint = true;
    v.showPoints = true;
    v.blendColor = juce::Colours::yellow;
    v.blendPoint = { 0.3f, 0.6f };
    v.modulatedBlendPoint = v.blendPoint;
    ASSERT_TRUE (rig.show());

    const auto pixels = rig.frame ("BlendDiamond");
    // The diamond is looked for where blendDiamondUnitPoint puts the blend point, not at the blend
    // point itself.
    const auto at = rig.framePixel (GridView::blendDiamondUnitPoint (v.blendPoint));
    const auto c = rgbAt (pixels, at);
    EXPECT_GT (c[0], 0.8f) << "yellow diamond over its own glow";
    EXPECT_GT (c[1], 0.8f);
    EXPECT_LT (c[2], 0.35f);
    // The glow fades out: far from the cursor, inside the frame, the frame stays dark.
    const auto far = rgbAt (pixels, rig.framePixel ({ 0.95f, 0.05f }));
    // The far pixel must be darker than the diamond's red plus green, so the glow has faded well
    // below the diamond's own colour.
    EXPECT_LT (far[0] + far[1] + far[2], c[0] + c[1]);
}

TEST (GridViewFrames, SoloDimsTheOtherNodesToHalfAlpha)
{
    FrameRig rig;
    auto& v = *rig.view;
    v.showGroupNodes = true;
    v.showPoints = true;
    // soloGroup counts from 0, so the third group is soloed. The white nodes have no glow, so each
    // centre reads the node alpha alone: 200 for the soloed node and half of it for the others.
    v.soloGroup = 2;
    const P positions[] = { { 0.2f, 0.2f }, { 0.8f, 0.2f }, { 0.2f, 0.8f }, { 0.8f, 0.8f } };
    for (size_t i = 0; i < 4; ++i)
    {
        v.groups[i] = { true, positions[i].x, positions[i].y, juce::Colours::white, 0.0f };
        v.groupPositions[i] = positions[i];
    }
    ASSERT_TRUE (rig.show());

    const auto pixels = rig.frame ("SoloGroup3");
    for (size_t i = 0; i < 4; ++i)
    {
        const auto alpha = (i == 2 ? 200.0f : 100.0f) / 255.0f;
        expectColour (pixels, rig.framePixel (positions[i]), { alpha, alpha, alpha }, "node " + std::to_string (i));
    }
}

TEST (GridViewFrames, ScopeTraceOnlyWithAModeAndTwoSamples)
{
    FrameRig rig;
    auto& v = *rig.view;
    // Four periods over 1024 samples at amplitude 0.8. The vectorscope's right channel is halved,
    // so its Lissajous trace is an ellipse rather than a circle.
    for (int i = 0; i < 1024; ++i)
    {
        const auto phase = juce::MathConstants<float>::twoPi * 4.0f * (float) i / 1024.0f;
        v.oscilloscopeLeft[i] = 0.8f * std::sin (phase);
        v.oscilloscopeRight[i] = 0.8f * std::cos (phase);
        v.vectorscopeLeft[i] = v.oscilloscopeLeft[i];
        v.vectorscopeRight[i] = 0.5f * v.oscilloscopeRight[i];
    }
    v.blendColor = juce::Colours::orange;
    v.vectorscopeColor = juce::Colours::cyan;
    // The traces take the group colours; the group itself is not drawn (nodes are off).
    v.groups[0] = { true, 0.5f, 0.5f, juce::Colours::lime, 1.0f };
    v.groupPositions[0] = { 0.5f, 0.5f };
    v.syncRendererState();
    ASSERT_TRUE (rig.show());

    // A trace is drawn only for mode 0 or 1 with at least two samples. Mode 2 with full buffers,
    // zero samples and one sample must leave every pixel black. That works because nodes, points
    // and contours are all off in the rig.
    const struct
    {
        int mode, count;
        bool drawn;
        const char* name;
    } cases[] = {
        { 0, 1024, true, "Oscilloscope" },
        { 1, 1024, true, "Vectorscope" },
        { 2, 1024, false, "NoScopeMode" },
        { 0, 0, false, "NoSamples" },
        { 0, 1, false, "OneSample" },
        { 1, 1, false, "OneVectorSample" },
    };
    for (const auto& c : cases)
    {
        v.scopeMode = c.mode;
        // Both counts are set in every case, so the mode alone decides which buffer is read.
        v.oscilloscopeCount = c.count;
        v.vectorscopeCount = c.count;
        const auto pixels = rig.frame (juce::String ("Scope") + c.name);
        if (c.drawn)
            EXPECT_GT (litPixels (pixels), 50) << c.name;
        else
            EXPECT_EQ (litPixels (pixels), 0) << c.name;
    }
}

TEST (GridViewFrames, BackgroundKnobsAndLitViewButtons)
{
    FrameRig rig;
    auto& v = *rig.view;

    // A background without alpha decodes as three bytes a pixel; it must still show its colour.
    juce::Image background (juce::Image::RGB, 800, 1440, false);
    background.clear (background.getBounds(), juce::Colour (0xff203080));
    const auto png = pngOf (background);
    const auto decoded = juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
    // Confirms that the PNG round trip yields the three-bytes-a-pixel format under test.
    ASSERT_EQ (decoded.getFormat(), juce::Image::RGB);
    v.setBackgroundImage (decoded);

    const auto strip = solidStrip (juce::Colours::white);
    // addTexture returns the slot it filled: 0 for the first strip, which knob 0 then uses. value
    // 0.5 picks a middle frame, all of them white here.
    ASSERT_EQ (v.addTexture (strip.getData(), strip.getSize(), 10, 10, "TL"), 0);
    v.knobs[0].textureSlot = 0;
    v.knobs[0].value = 0.5f;

    juce::Image on (juce::Image::ARGB, 200, 200, true);
    on.clear (on.getBounds(), juce::Colours::orange);
    // A uniformly orange picture makes any lit button's face pure orange, 0xa5 green.
    v.buttonsOnImage = on;
    v.layoutViewButtons (220.0f, 10.0f, 90.0f, 90.0f);
    v.scopeMode = 2;
    v.showContours = true; // button 2 lit
    v.showPoints = false;
    v.shelfOn = false;
    ASSERT_TRUE (rig.show());

    auto pixels = rig.frame ("BackgroundKnobAndButtons");
    const Rgb backgroundColour { 0x20 / 255.0f, 0x30 / 255.0f, 0x80 / 255.0f };
    // A pixel the test expects to be covered by no knob, button or frame line, so it shows the
    // background.
    expectColour (pixels, { 160, 500 }, backgroundColour, "the background");
    expectColour (pixels, centreOf (v.knobs[0].bounds), { 1.0f, 1.0f, 1.0f }, "knob 0's frame");
    expectColour (pixels, centreOf (v.viewButtons[2]), { 1.0f, 0xa5 / 255.0f, 0.0f }, "the lit Contours button");
    expectColour (pixels, centreOf (v.viewButtons[0]), backgroundColour, "the unlit Oscilloscope button");

    // The recoloured route draws them straight to the screen, in the target colour.
    v.useTargetColor = true;
    v.targetHue = 0.0f;
    v.targetSaturation = 1.0f;
    pixels = rig.frame ("KnobAndButtonsInTargetColour");
    const auto knob = rgbAt (pixels, centreOf (v.knobs[0].bounds));
    const auto button = rgbAt (pixels, centreOf (v.viewButtons[2]));
    EXPECT_GT (knob[0] + knob[1] + knob[2], 1.5f) << "white keeps its lightness";
    EXPECT_GT (button[0], button[2] + 0.3f) << "orange recoloured to red";
    expectColour (pixels, centreOf (v.viewButtons[0]), backgroundColour, "still unlit");
}

TEST (GridViewFrames, StripsAddedBeforeAndAfterTheContextBothDraw)
{
    FrameRig rig;
    auto& v = *rig.view;
    const auto red = solidStrip (juce::Colours::red);
    const auto blue = solidStrip (juce::Colours::blue);
    // The first strip is added before show(), while no context exists.
    ASSERT_EQ (v.addTexture (red.getData(), red.getSize(), 10, 10, "TL"), 0);
    v.knobs[0].textureSlot = 0;
    ASSERT_TRUE (rig.show());
    rig.frame();

    // The second strip is added once the context is running and a frame has been drawn. It gets
    // slot 1, and mirrored knob 3 uses it.
    ASSERT_EQ (v.addTexture (blue.getData(), blue.getSize(), 10, 10, "BL"), 1);
    v.knobs[3].textureSlot = 1;
    v.knobs[3].mirrored = true;
    const auto pixels = rig.frame ("StripsBeforeAndAfterContext");
    expectColour (pixels, centreOf (v.knobs[0].bounds), { 1.0f, 0.0f, 0.0f }, "strip added before");
    expectColour (pixels, centreOf (v.knobs[3].bounds), { 0.0f, 0.0f, 1.0f }, "strip added after");
    // Knob 1 was given no strip, so nothing is drawn at its centre.
    expectColour (pixels, centreOf (v.knobs[1].bounds), { 0.0f, 0.0f, 0.0f }, "a knob without a strip");
}

TEST (GridViewFrames, DetachAndAttachDrawTheSameFrameAgain)
{
    FrameRig rig;
    auto& v = *rig.view;
    const auto strip = solidStrip (juce::Colours::magenta);
    v.addTexture (strip.getData(), strip.getSize(), 10, 10, "TL");
    v.knobs[2].textureSlot = 0;
    juce::Image background (juce::Image::ARGB, 800, 1440, false);
    background.clear (background.getBounds(), juce::Colour (0xff304020));
    v.setBackgroundImage (background);
    v.showGroupNodes = true;
    v.showBlendPoint = true;
    v.showPoints = true;
    v.groups[1] = { true, 0.7f, 0.3f, juce::Colours::cyan, 0.6f };
    v.groupPositions[1] = { 0.7f, 0.3f };
    // The three button panels: lit view buttons, a lit group button and half-lit ones.
    const auto panel = [] (juce::Colour colour)
    {
        juce::Image picture (juce::Image::ARGB, 200, 200, true);
        picture.clear (picture.getBounds(), colour);
        return picture;
    };
    v.buttonsOnImage = panel (juce::Colours::orange);
    v.groupButtonsOnImage = panel (juce::Colours::yellow);
    v.buttonsHalfImage = panel (juce::Colours::grey);
    v.layoutViewButtons (220.0f, 10.0f, 90.0f, 90.0f);
    v.layoutGroupButtons (10.0f, 10.0f, 90.0f, 90.0f);
    // shownGroup 1 lights group button 1, so the frame uses all three button pictures at once.
    v.shownGroup = 1; // lit, beside the view's lit Points button
    ASSERT_TRUE (rig.show());
    const auto before = rig.frame ("BeforeDetach");

    // Detaching must release every GL object without debug errors. Texture ids go back to 0 while
    // the images stay on the view, so attaching can upload them again.
    v.openGLContext.detach();
    rig.debugErrors.expectNone ("while the context closed");
    EXPECT_EQ (v.textureSlots[0].textureId, 0u) << "names dropped, picture kept";
    EXPECT_EQ (v.buttonsOnTexture, 0u);
    EXPECT_EQ (v.groupButtonsOnTexture, 0u);
    EXPECT_EQ (v.buttonsHalfTexture, 0u);
    v.openGLContext.attachTo (v);
    // The re-attach creates a second context, counted by onContextCreated.
    ASSERT_TRUE (rig.waitForContext (2));
    const auto after = rig.frame ("AfterAttach");

    ASSERT_EQ (after.rgba.size(), before.rgba.size());
    int differing = 0;
    // Bytes are compared across all RGBA channels, and any difference over 2 of 255 counts.
    for (size_t i = 0; i < before.rgba.size(); ++i)
        if (std::abs ((int) before.rgba[i] - (int) after.rgba[i]) > 2)
            ++differing;
    EXPECT_EQ (differing, 0);
    // More than half the pixels must be lit, so two identical frames that were both blank would
    // still fail.
    EXPECT_GT (litPixels (after), viewWidth * viewHeight / 2) << "the background came back";
}

TEST (GridViewFrames, GroupButtonsTakeTheirGroupsColoursAndTheLabelShows)
{
    FrameRig rig;
    auto& v = *rig.view;
    juce::Image groupOn (juce::Image::ARGB, 200, 200, true);
    groupOn.clear (groupOn.getBounds(), juce::Colours::orange);
    juce::Image half (juce::Image::ARGB, 200, 200, true);
    half.clear (half.getBounds(), juce::Colour (0xff808080));
    // The view buttons' lit picture is left clear: the group buttons have a lit one of their own.
    v.buttonsOnImage = juce::Image (juce::Image::ARGB, 200, 200, true);
    v.groupButtonsOnImage = groupOn;
    v.buttonsHalfImage = half;
    v.layoutGroupButtons (200.0f, 10.0f, 110.0f, 110.0f);
    // Group 0 is pure green (hue one third) and shown, so it lights from the group ON picture in
    // green. Group 1 is disabled red and must come out a dimmed red. Group 2 is enabled blue and
    // uses the HALF picture.
    v.groups[0] = { true, 0.5f, 0.5f, juce::Colour::fromHSV (1.0f / 3.0f, 1.0f, 1.0f, 1.0f), 1.0f };
    v.groups[1] = { false, 0.5f, 0.5f, juce::Colours::red, 1.0f };
    v.groups[2] = { true, 0.5f, 0.5f, juce::Colours::blue, 1.0f };
    v.shownGroup = 0;
    v.labelVisible = true;
    v.labelText = "Group 1 | Shift: Solo";
    v.labelAnchor = { 40.0f, 300.0f };
    ASSERT_TRUE (rig.show());

    const auto pixels = rig.frame ("GroupButtonsAndLabel");
    const auto shown = rgbAt (pixels, centreOf (v.groupButtons[0]));
    EXPECT_GT (shown[1], 0.8f) << "the shown group lit (group ON picture) in its green";
    EXPECT_LT (shown[0] + shown[2], 0.3f);
    const auto disabled = rgbAt (pixels, centreOf (v.groupButtons[1]));
    EXPECT_GT (disabled[0], disabled[1] + 0.05f) << "a disabled group keeps a dull red";
    EXPECT_LT (disabled[0], shown[1] * 0.6f) << "dimmed";
    const auto other = rgbAt (pixels, centreOf (v.groupButtons[2]));
    EXPECT_GT (other[2], other[0] + 0.3f) << "an enabled group in its blue (HALF picture)";

    // The label box is 0xff1a1a1a with white text in it.
    expectColour (pixels, { 43, 300 }, { 0x1a / 255.0f, 0x1a / 255.0f, 0x1a / 255.0f }, "the label box");
    int textPixels = 0;
    // The label box's 0x1a is about 0.1 in red, so red above 0.7 can only come from the white
    // text.
    for (int y = 290; y < 310; ++y)
        for (int x = 45; x < 200; ++x)
            if (pixels.at (x, y)[0] > 0.7f)
                ++textPixels;
    EXPECT_GT (textPixels, 30) << "the text is drawn";
}

namespace
{
float clamp01 (float x) { return juce::jlimit (0.0f, 1.0f, x); }

Rgb rgbOf (juce::Colour c) { return { c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue() }; }

ShaderReference::Point pixelCentre (juce::Point<int> pixel) { return { (float) pixel.x + 0.5f, (float) pixel.y + 0.5f }; }

/** One light of the glow and falloff passes, with the strengths a solo gives it. */
struct Light
{
    P centre;
    float radius;
    Rgb colour;
    float glowIntensity, falloffIntensity;
};

/** A pixel after the glow and falloff passes over a black frame, from the programs' reference:
    all glows in one additive draw, then each light's falloff screened over it, each draw clamped
    by the 8-bit target. The falloff picture has one brightness everywhere. */
Rgb lightsAt (const std::vector<Light>& lights, juce::Point<int> pixel, float falloffBrightness)
{
    const auto at = pixelCentre (pixel);
    std::vector<ShaderReference::Glow> glows;
    for (const auto& light : lights)
        glows.push_back ({ { light.centre.x, light.centre.y }, light.radius, { light.colour[0], light.colour[1], light.colour[2], light.glowIntensity } });
    const auto glow = ShaderReference::glows (at, glows.data(), (int) glows.size(), 4.0f);

    Rgb result { clamp01 (glow.r), clamp01 (glow.g), clamp01 (glow.b) };
    const ShaderReference::Rgba texel { falloffBrightness, falloffBrightness, falloffBrightness, 1.0f };
    for (const auto& light : lights)
    {
        const auto k = ShaderReference::texturedFalloff (texel, at, { light.centre.x, light.centre.y }, light.radius, 4.0f, { light.colour[0], light.colour[1], light.colour[2] }, light.falloffIntensity);
        const float source[] { clamp01 (k.r), clamp01 (k.g), clamp01 (k.b) };
        for (size_t c = 0; c < 3; ++c)
            result[c] = source[c] + result[c] * (1.0f - source[c]);
    }
    return result;
}

/** A pixel of the contour pass over a black frame, from the reference, with the level's
    derivatives taken across the GPU's 2 x 2 pixel quads. */
struct ContourProbe
{
    juce::Point<int> pixel;
    float coverage = 0.0f;
    float alpha = 0.0f; // before the target clamps it
    Rgb expected {};
};

// Emulates the GPU's coarse derivatives. x | 1 and x & ~1 are the odd and even column of the
// pixel's 2 x 2 quad, so both pixels of a pair share one difference. For example, x = 6 and x = 7
// both use level (7) − level (6); rows work the same way.
ContourProbe contourAt (const ShaderReference::ContourInputs& in, juce::Point<int> pixel)
{
    const auto level = [&in] (int x, int y)
    { return ShaderReference::contourField (in, pixelCentre ({ x, y })).level; };
    const auto x = pixel.x, y = pixel.y;
    const auto dx = level (x | 1, y) - level (x & ~1, y);
    const auto dy = level (x, y | 1) - level (x, y & ~1);
    const auto field = ShaderReference::contourField (in, pixelCentre (pixel));
    const auto coverage = ShaderReference::contourCoverage (field.level, std::hypot (dx, dy));
    const auto out = ShaderReference::contourOutput (field, coverage, in.opacity);
    // alpha is kept unclamped so the solo checks can compare line strengths above 1; only the
    // colour is clamped to the target's range.
    return { pixel, coverage, out.a, { clamp01 (out.r), clamp01 (out.g), clamp01 (out.b) } };
}

/** The pixel nearest the middle of a contour line 15 to 40 pixels from a source, well inside
    the frame's diamond. */
ContourProbe lineBeside (const ShaderReference::ContourInputs& in, P source, P frameCentre, float halfDiagonal)
{
    ContourProbe best;
    for (int y = (int) source.y - 40; y <= (int) source.y + 40; ++y)
        for (int x = (int) source.x - 40; x <= (int) source.x + 40; ++x)
        {
            const P centre { (float) x + 0.5f, (float) y + 0.5f };
            const auto distance = centre.getDistanceFrom (source);
            if (distance < 15.0f || distance > 40.0f
                || std::abs (centre.x - frameCentre.x) + std::abs (centre.y - frameCentre.y) > 0.85f * halfDiagonal)
                continue;
            const auto probe = contourAt (in, { x, y });
            if (probe.coverage > best.coverage)
                best = probe;
        }
    return best;
}
} // namespace

// During a solo every other group's glow and falloff, and the grid cursor's, are drawn at half
// strength, and the contour lines fade everywhere but around the soloed group, the cursor's lines
// included. Each probe is compared with the programs' reference.
TEST (GridViewFrames, SoloLookOfGlowsFalloffAndContours)
{
    FrameRig rig;
    auto& v = *rig.view;
    // A falloff picture of one brightness makes what the falloff adds exact at every pixel.
    const auto falloffBrightness = 51.0f / 255.0f;
    juce::Image falloff (juce::Image::RGB, 671, 671, false);
    falloff.clear (falloff.getBounds(), juce::Colour ((juce::uint8) 51, (juce::uint8) 51, (juce::uint8) 51));
    v.falloffImage = falloff;

    const P positions[] { { 0.2f, 0.2f }, { 0.8f, 0.2f }, { 0.2f, 0.8f }, { 0.8f, 0.8f } };
    const juce::Colour colours[] { juce::Colour (0xffe64d33), juce::Colour (0xff33cc4d), juce::Colour (0xff4059e6), juce::Colour (0xffccb31a) };
    for (size_t i = 0; i < 4; ++i)
    {
        v.groups[i] = { true, positions[i].x, positions[i].y, colours[i], 0.5f };
        v.groupPositions[i] = positions[i];
    }
    v.blendColor = juce::Colour (0xff4d8099);
    v.modulatedBlendPoint = { 0.35f, 0.5f };
    v.blendPoint = v.modulatedBlendPoint;
    ASSERT_TRUE (rig.show());
    // At rendering scale 1, component coordinates and framebuffer pixels coincide, so reference
    // positions can be used as pixel indices.
    ASSERT_EQ (v.openGLContext.getRenderingScale(), 1.0) << "probes are in physical pixels";

    const auto frame = v.getFrame();
    // 0.4 × 506.84 × 0.9372 ≈ 190 pixels.
    const auto side = 0.4f * 506.84f * 0.9372f; // the unit square in pixels
    const auto frameCentre = GridView::framePoint (frame, { 0.5f, 0.5f });
    const auto blendCentre = GridView::framePoint (frame, GridView::blendDiamondUnitPoint (v.modulatedBlendPoint));
    std::vector<P> sources;
    for (const auto& position : positions)
        sources.push_back (GridView::framePoint (frame, position));
    sources.push_back (blendCentre);
    // Index 4: the cursor is the last of the five sources.
    const auto cursor = sources.size() - 1;

    constexpr int soloed = 2;
    std::map<int, std::vector<Rgb>> lightProbes;
    std::map<int, std::vector<float>> lineAlphas;
    // Draws every probe first with no solo (−1), then with group index 2 soloed. Results are
    // stored by solo value so the checks after the loop can pair them.
    for (const auto solo : { -1, soloed })
    {
        SCOPED_TRACE ("solo " + std::to_string (solo));
        v.soloGroup = solo;
        const auto name = juce::String (solo < 0 ? "none" : "group3");

        // Glows and falloff.
        std::vector<Light> lights;
        for (size_t i = 0; i < 4; ++i)
        {
            const auto full = solo == -1 || solo == (int) i;
            // Each group light has radius side × 0.1125 ≈ 21 pixels. Outside a solo, or for the
            // soloed group, it gets glow 0.3 and falloff 3. Any other group gets half of each.
            lights.push_back ({ sources[i], side * 0.225f * 0.5f, rgbOf (colours[i]), full ? 0.3f : 0.15f, full ? 3.0f : 1.5f });
        }
        const auto fullCursor = solo == -1;
        // The cursor's light has radius 0.4 × 300 = 120 pixels. It is not a group, so any solo
        // halves it.
        lights.push_back ({ blendCentre, 0.4f * 300.0f, rgbOf (v.blendColor), fullCursor ? 0.25f : 0.125f, fullCursor ? 3.0f : 1.5f });

        v.showGroupNodes = true;
        v.showBlendPoint = true;
        v.showContours = false;
        auto pixels = rig.frame ("SoloLights_" + name);
        for (size_t i = 0; i < sources.size(); ++i)
        {
            const auto probe = sources[i].toInt();
            const auto expected = lightsAt (lights, probe, falloffBrightness);
            const auto actual = rgbAt (pixels, probe);
            for (size_t c = 0; c < 3; ++c)
                EXPECT_NEAR (actual[c], expected[c], 0.03f) << "light " << i << " at " << probe.x << ", " << probe.y << ", channel " << c;
            // The reference value, not the frame's, is stored. Each was just matched to the frame
            // within 0.03.
            lightProbes[solo].push_back (expected);
        }

        // Contours alone.
        v.showGroupNodes = false;
        v.showBlendPoint = false;
        v.showContours = true;
        pixels = rig.frame ("SoloContours_" + name);
        ShaderReference::ContourInputs in;
        for (size_t i = 0; i < 4; ++i)
        {
            in.groupPositions[i] = { sources[i].x, sources[i].y };
            in.groupColours[i] = { colours[i].getFloatRed(), colours[i].getFloatGreen(), colours[i].getFloatBlue() };
            in.groupEnabled[i] = true;
            // Groups other than the soloed one enter the contour reference at opacity 0.5, the
            // rest at 1.
            in.groupOpacity[i] = solo == -1 || solo == (int) i ? 1.0f : 0.5f;
            in.groupReactiveLevels[i] = 0.0f;
        }
        in.mainControlPoint = { blendCentre.x, blendCentre.y };
        in.mainControlColour = { v.blendColor.getFloatRed(), v.blendColor.getFloatGreen(), v.blendColor.getFloatBlue() };
        in.contourDensity = 50.0f;
        in.minDist = 10.0f;
        in.opacity = 2.4f;
        // Uses the animation time of the frame just drawn, so any time-dependent term in the
        // reference matches that frame.
        in.time = rig.frameTime();
        for (size_t i = 0; i < sources.size(); ++i)
        {
            // side / √2 ≈ 134 pixels is the frame centre's distance to its corners, the L1 radius
            // of the diamond.
            const auto probe = lineBeside (in, sources[i], frameCentre, side / std::sqrt (2.0f));
            ASSERT_GT (probe.coverage, 0.8f) << "no line beside source " << i;
            const auto actual = rgbAt (pixels, probe.pixel);
            for (size_t c = 0; c < 3; ++c)
                EXPECT_NEAR (actual[c], probe.expected[c], 0.1f) << "line beside source " << i << " at " << probe.pixel.x << ", " << probe.pixel.y << ", channel " << c;
            lineAlphas[solo].push_back (probe.alpha);
        }
    }

    // What the probes show: every light but the soloed group's is weaker in the solo...
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const auto& before = lightProbes[-1][i];
        const auto& during = lightProbes[soloed][i];
        // A drop is the fall in summed RGB between the unsoloed and soloed reference values at the
        // same source.
        const auto drop = (before[0] + before[1] + before[2]) - (during[0] + during[1] + during[2]);
        if (i == (size_t) soloed)
        {
            EXPECT_NEAR (drop, 0.0f, 0.02f) << "the soloed group's light";
        }
        else
        {
            EXPECT_GT (drop, 0.15f) << "light " << i;
        }
    }
    // ...and the lines beside the cursor and the faded groups fade with them.
    for (size_t i = 0; i < sources.size(); ++i)
    {
        // Without a solo, each line's unclamped alpha reaches at least 1. With the solo, every
        // line except the soloed group's, the cursor's included, must fall below 0.7.
        EXPECT_GE (lineAlphas[-1][i], 1.0f) << "full lines without a solo, source " << i;
        if (i != (size_t) soloed)
        {
            EXPECT_LT (lineAlphas[soloed][i], 0.7f) << (i == cursor ? "the cursor's lines" : "a faded group's lines");
        }
    }
}
