/*
 * Sets up a grid view with every overlay switched on, places it in a desktop window, waits for its
 * GL context, then times back-to-back renders on the GL thread. The GridFrameScene constructor
 * fills the view's fields and lays out its knobs and buttons for the window's scale. It then pumps
 * messages until onContextCreated sets contextUp. timeFrames posts a job to the GL thread and
 * pumps messages until that job sets done, so the message thread keeps running while it waits.
 * gridViewFrame skips the case when no context came up and reports manual time per frame.
 */
#include "gridview/NanoVGVectorScopeComponent.h"
#include "support/MessagePump.h"

#include <BinaryData.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

// Milliseconds of one grid-view frame (every pass, the GPU finished) at the editor's three
// layouts. JUCE holds the message lock for the whole frame, so this is also how long the
// message thread stands still each frame.

namespace
{
using namespace juce::gl;

/** A fully dressed grid view in a window of the given size, its context up. */
struct GridFrameScene
{
    GridFrameScene (int width, int height)
    {
        auto& v = *view;
        // Scale is taken against an 800-unit square, using the shorter side: 500 x 900 gives 500 /
        // 800 = 0.625, and 1600 x 800 gives 1.0.
        const auto scale = juce::jmin ((float) width, (float) height) / 800.0f;
        v.viewScale = scale;
        v.frameCentre = { 400.0f, 400.0f };
        v.frameSize = 506.84f;
        v.frameRotation = juce::MathConstants<float>::pi / 4.0f;
        v.frameValid = true;

        // Only a landscape window picks the wide background; the 800 x 800 and 500 x 900 cases use
        // the plain one.
        const auto wide = width > height;
        v.setBackgroundImage (juce::ImageCache::getFromMemory (wide ? BinaryData::UI_BGFull_Wide_png : BinaryData::UI_BGFull_png,
                                                               wide ? BinaryData::UI_BGFull_Wide_pngSize : BinaryData::UI_BGFull_pngSize));
        v.addTexture (BinaryData::Slider_TL_png, (size_t) BinaryData::Slider_TL_pngSize, 185, 185, "TL");
        v.addTexture (BinaryData::Slider_BL_png, (size_t) BinaryData::Slider_BL_pngSize, 185, 185, "BL");
        v.addTexture (BinaryData::Slider_ML_png, (size_t) BinaryData::Slider_ML_pngSize, 340, 340, "ML");
        v.buttonsOnImage = juce::ImageCache::getFromMemory (BinaryData::Nuvex_UI_Buttons_On_png, BinaryData::Nuvex_UI_Buttons_On_pngSize);
        v.buttonsHalfImage = juce::ImageCache::getFromMemory (BinaryData::Nuvex_UI_Buttons_Half_png, BinaryData::Nuvex_UI_Buttons_Half_pngSize);
        v.layoutKnobs (scale);
        for (size_t k = 0; k < 4; ++k)
        {
            // Knobs 0 and 1 take texture slot 0, knobs 2 and 3 take slot 1.
            v.knobs[k].textureSlot = k < 2 ? 0 : 1;
            // The values 0.3, 0.4, 0.5 and 0.6 draw each knob at a different setting.
            v.knobs[k].value = 0.3f + 0.1f * (float) k;
        }
        v.layoutViewButtons (10.0f * scale, 10.0f * scale, 175.0f * scale, 195.0f * scale);
        // The group buttons start 185 units in from the right edge of the 800-unit frame, at 615 x
        // scale.
        v.layoutGroupButtons ((800.0f - 185.0f) * scale, 10.0f * scale, 175.0f * scale, 195.0f * scale);

        const juce::Colour colours[] = { juce::Colours::orange, juce::Colours::lime, juce::Colours::deepskyblue, juce::Colours::violet };
        const juce::Point<float> positions[] = { { 0.2f, 0.2f }, { 0.8f, 0.2f }, { 0.2f, 0.8f }, { 0.8f, 0.8f } };
        for (size_t i = 0; i < 4; ++i)
        {
            // The aggregate's fields follow the group type's declaration order; the same position
            // is also written to groupPositions.
            v.groups[i] = { true, positions[i].x, positions[i].y, colours[i], 0.7f };
            v.groupPositions[i] = positions[i];
            v.reactiveLevels[i] = 0.5f;
        }
        v.showGroupNodes = v.showBlendPoint = v.showControlPoint = true;
        v.showContours = v.showPoints = true;
        v.hueShiftEnabled = true;
        v.hue = 0.1f;
        v.labelVisible = true;
        v.labelText = "Group 1 | Shift: Solo";
        v.labelAnchor = { 200.0f * scale, 200.0f * scale };
        // Fills all 1024 scope points with two sines of different rates, so the left and right
        // traces differ.
        for (int i = 0; i < 1024; ++i)
        {
            v.oscilloscopeLeft[i] = 0.7f * std::sin (0.05f * (float) i);
            v.oscilloscopeRight[i] = 0.7f * std::cos (0.03f * (float) i);
        }
        v.oscilloscopeCount = 1024;
        v.scopeMode = 0;
        // Called once every field above is set, before the window and the context exist.
        v.syncRendererState();
        // Sets the atomic flag that the pump below waits on.
        v.onContextCreated = [this]
        { contextUp = true; };

        window.setSize (width, height);
        window.addAndMakeVisible (v);
        v.setBounds (window.getLocalBounds());
        // windowIsTemporary makes the window a temporary popup with no taskbar entry.
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        // If the 20000 limit runs out first, contextUp stays false and gridViewFrame skips the
        // case.
        NuvexTest::pumpMessagesUntil ([this]
                                      { return contextUp.load(); },
                                      20000);
        // One real frame uploads the pictures and makes the frame buffer.
        v.openGLContext.triggerRepaint();
        // Pumps further so the repaint triggered above can complete before any timing starts.
        NuvexTest::pumpMessages (300);
    }

    ~GridFrameScene()
    {
        // The view goes first, while the window is still on the desktop; members are destroyed in
        // reverse order anyway, so view would also precede window.
        view.reset();
        window.removeFromDesktop();
    }

    /** Seconds for the given number of frames drawn back to back on the GL thread. */
    double timeFrames (int count)
    {
        // done is atomic because the GL-thread job writes it while the message thread polls it;
        // seconds is read only once done is seen true.
        std::atomic<bool> done { false };
        double seconds = 0.0;
        // Posted without blocking (the last argument is false), so the message thread stays free
        // to pump messages while the GL thread renders.
        view->openGLContext.executeOnGLThread ([&] (juce::OpenGLContext&)
                                               {
                                                   const auto start = std::chrono::steady_clock::now();
                                                   for (int i = 0; i < count; ++i)
                                                   {
                                                       view->renderOpenGL();
                                                       // glFinish waits for the GPU, so each frame's time
                                                       // includes the drawing and not only its submission.
                                                       glFinish();
                                                   }
                                                   seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
                                                   done = true; },
                                               false);
        NuvexTest::pumpMessagesUntil ([&done]
                                      { return done.load(); },
                                      60000);
        return seconds;
    }

    juce::Component window;
    // Created by its default initialiser before the constructor body runs, which dereferences it
    // first thing.
    std::unique_ptr<NanoVGVectorScopeComponent> view = std::make_unique<NanoVGVectorScopeComponent>();
    // Written by the onContextCreated callback, then read by the pump and by gridViewFrame.
    std::atomic<bool> contextUp { false };
};

void gridViewFrame (benchmark::State& state)
{
    GridFrameScene scene ((int) state.range (0), (int) state.range (1));
    if (! scene.contextUp)
    {
        state.SkipWithError ("no GL context");
        return;
    }

    // Five frames per timed call spread the cost of posting the job and pumping messages over
    // several frames.
    constexpr int framesPerIteration = 5;
    // Manual time counts only the GL-thread span divided back to one frame: 12 ms for five frames
    // records 2.4 ms.
    for (auto _ : state)
        state.SetIterationTime (scene.timeFrames (framesPerIteration) / framesPerIteration);
    state.SetLabel (std::to_string (state.range (0)) + " x " + std::to_string (state.range (1)));
}
} // namespace

// Square, tall and wide windows; UseManualTime makes SetIterationTime the reported figure, over a
// fixed 20 iterations of five real frames each.
BENCHMARK (gridViewFrame)->Args ({ 800, 800 })->Args ({ 500, 900 })->Args ({ 1600, 800 })->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);
