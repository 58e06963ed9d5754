/*
 * Checks the grid view's OpenGL lifetime inside a real desktop window. ViewWindow puts the view in
 * hidden, counts context-created callbacks in an atomic so the test thread can poll them, and on
 * destruction destroys the view before taking the window off the desktop. The tests check that the
 * context attaches only on the first showing, that destroying a live view runs its context-closing
 * hook while renderer data and cursor state can still be read, and that a view never shown runs no
 * closing.
 */
#include "editor/support/GLTestHarness.h"
#include "editor/support/MessagePump.h"
#include "gridview/NanoVGVectorScopeComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
/** A window on the display holding a grid view that starts hidden. */
struct ViewWindow
{
    ViewWindow()
    {
        window.setSize (320, 320);
        // Each creation raises the count, so waitForContext can wait for the first context or for
        // a later one.
        view->onContextCreated = [this]
        {
            NuvexTest::keepGLDriverLoaded();
            ++contextsCreated;
        };
        // addChildComponent leaves the view invisible, so nothing attaches until a test calls
        // setVisible (true).
        window.addChildComponent (*view);
        view->setBounds (window.getLocalBounds());
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~ViewWindow()
    {
        // The view is destroyed while the window is still on the desktop.
        view.reset();
        window.removeFromDesktop();
    }

    // Pumps messages for up to 10 seconds until count creations have been seen; false on timeout.
    bool waitForContext (int count = 1)
    {
        return NuvexTest::pumpMessagesUntil ([this, count]
                                             { return contextsCreated.load() >= count; },
                                             10000);
    }

    juce::Component window;
    std::unique_ptr<NanoVGVectorScopeComponent> view = std::make_unique<NanoVGVectorScopeComponent>();
    std::atomic<int> contextsCreated { 0 };
};
} // namespace

TEST (GridViewLifecycle, AttachesOnFirstVisibilityOnly)
{
    ViewWindow shown;
    auto& view = *shown.view;
    // 100 ms of messages give any early attachment the chance to show before it is checked.
    NuvexTest::pumpMessages (100);
    EXPECT_FALSE (view.contextAttached);
    EXPECT_FALSE (view.openGLContext.isAttached());
    EXPECT_EQ (shown.contextsCreated.load(), 0) << "no context for a hidden view";

    view.setVisible (true);
    EXPECT_TRUE (view.contextAttached);
    EXPECT_TRUE (view.openGLContext.isAttached());
    ASSERT_TRUE (shown.waitForContext()) << "the context came up and called back";

    // Hiding and showing again is JUCE's attachment's business; the view attaches nothing new.
    view.setVisible (false);
    view.setVisible (true);
    EXPECT_TRUE (view.openGLContext.isAttached());
    EXPECT_EQ (view.openGLContext.getTargetComponent(), &view);

    // After a manual detach, showing again must not attach a second time: attaching belongs to the
    // first showing alone.
    view.openGLContext.detach();
    view.setVisible (false);
    view.setVisible (true);
    EXPECT_FALSE (view.openGLContext.isAttached()) << "only the first showing attaches";
}

TEST (GridViewLifecycle, DestroyedLiveItClosesTheContextBeforeItsRenderersGo)
{
    ViewWindow shown;
    auto* view = shown.view.get();
    view->setVisible (true);
    ASSERT_TRUE (shown.waitForContext());

    // Vertex data on the heap that only the living renderer owns: reading it after the
    // renderer's destructor would be a use after free.
    const float left[] = { 0.1f, 0.2f, 0.3f };
    const float right[] = { 0.5f, 0.4f, 0.3f };
    view->vectorScope.updateSamples (left, right, 3);

    int closings = 0;
    float sideSeen = 0.0f;
    juce::Point<float> cursorSeen;
    view->blendPoint = { 0.25f, 0.75f };
    // The hook reads renderer-owned vertex data and the cursor while the view is being destroyed,
    // so the values checked below come out right only if it runs before the renderer is gone.
    view->testHooks.contextClosing = [&closings, &sideSeen, &cursorSeen, view]
    {
        ++closings;
        // Index 2 holds the first sample's side value: (0.5 - 0.1) / 2 = 0.2.
        sideSeen = view->vectorScope.stripVertices().at (2);
        cursorSeen = view->blendPoint;
    };

    // Resetting the owner destroys the view while its context is live.
    shown.view.reset();
    EXPECT_EQ (closings, 1);
    EXPECT_FLOAT_EQ (sideSeen, 0.2f) << "(0.5 - 0.1) / 2, read while the renderer lived";
    EXPECT_EQ (cursorSeen, juce::Point<float> (0.25f, 0.75f));
}

TEST (GridViewLifecycle, NeverShownViewGoesQuietly)
{
    int closings = 0;
    {
        // Never shown, so no context is ever created for it.
        NanoVGVectorScopeComponent view;
        view.testHooks.contextClosing = [&closings]
        { ++closings; };
    }
    EXPECT_EQ (closings, 0) << "no context was made, so none closes";
}
