#pragma once

#include "editor/EditorLayout.h"
#include "editor/NuvexAudioProcessorEditor.h"
#include "editor/support/GLTestHarness.h"
#include "editor/support/MessagePump.h"
#include "editor/support/Screenshots.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/UiScale.h"

#include <atomic>
#include <memory>

namespace NuvexTest
{
/** A real processor with its real editor shown as a window on the test display, in a chosen
    layout mode and size. The editor is made by `createEditor` as a host would; the layout mode is
    reached through the editor's own shelf-button cycle and the size set as a host resizes.

        NuvexTest::EditorRig rig (EditorLayout::tall, { 500, 900 });
        rig.showTab (TabManager::modTab);
        rig.screenshot ("EditorShell_tallMod");

    Message thread only; pump messages (`pump`) to let timers, repaints and GL frames run. */
class EditorRig
{
public:
    /** The design size of a layout mode at a scale: what the editor shows at that scale. */
    static juce::Point<int> sizeAtScale (int layoutMode, float scale)
    {
        const auto design = layoutMode == EditorLayout::tall   ? juce::Point<float> (800.0f, 1440.0f)
                            : layoutMode == EditorLayout::wide ? juce::Point<float> (1600.0f, 800.0f)
                                                               : juce::Point<float> (800.0f, 800.0f);
        return { juce::roundToInt (design.x * scale), juce::roundToInt (design.y * scale) };
    }

    /** A prepared processor and its editor in the layout mode at the size (the mode's default
        size when the size is empty). */
    explicit EditorRig (int layoutMode = EditorLayout::tall, juce::Point<int> size = {})
    {
        processorObject = std::make_unique<NuvexAudioProcessor>();
        processorObject->prepareToPlay (48000.0, 512);
        openEditor (layoutMode, size);
    }

    ~EditorRig()
    {
        closeEditor();
        processorObject->releaseResources();
    }

    /** Closes the editor as a host does (the processor stays). */
    void closeEditor()
    {
        if (editorObject == nullptr)
            return;
        editorObject->removeFromDesktop();
        editorObject.reset();
    }

    /** Opens a new editor on the same processor, in the layout mode at the size. */
    void openEditor (int layoutMode, juce::Point<int> size = {})
    {
        closeEditor();
        editorObject.reset (dynamic_cast<NuvexAudioProcessorEditor*> (processorObject->createEditorIfNeeded()));
        jassert (editorObject != nullptr);
        for (int i = 0; i < 3 && editorObject->getLayoutMode() != layoutMode; ++i)
            editorObject->cycleLayoutMode();
        const auto wanted = size.x > 0 && size.y > 0 ? size : EditorLayout::defaultSizeFor (layoutMode);
        editorObject->setSize (wanted.x, wanted.y);
        editorObject->setTopLeftPosition (0, 0);
        editorObject->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editorObject->setVisible (true);
        // The leak checker of a checking build must still see the GL driver's blocks at exit.
        editorObject->getGridView()->openGLContext.executeOnGLThread ([] (juce::OpenGLContext&)
                                                                      { keepGLDriverLoaded(); },
                                                                      false);
        pump (50);
    }

    NuvexAudioProcessor& processor() { return *processorObject; }
    NuvexAudioProcessorEditor& editor() { return *editorObject; }
    NanoVGVectorScopeComponent& gridView() { return *editorObject->getGridView(); }
    Nuvex::BottomShelfComponent& shelf() { return editorObject->getBottomShelf(); }
    bool hasEditor() const { return editorObject != nullptr; }

    /** Switches the page as the tab bar does, then lets the change settle. */
    void showTab (int tabId)
    {
        editorObject->getTabManager().setCurrentTab (tabId);
        pump (20);
    }

    /** Dispatches messages for a while (timers, async calls, repaints). */
    static void pump (int ms) { pumpMessages (ms); }

    /** Dispatches messages until the predicate holds; false after the timeout. */
    static bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 5000) { return pumpMessagesUntil (done, timeoutMs); }

    /** A fresh GL frame of the grid view, read back at its end (logical size; black where the
        view drew nothing). Invalid when no frame came in time. */
    juce::Image viewFrame (int timeoutMs = 5000)
    {
        auto& view = gridView();
        std::atomic<bool> done { false };
        GLPixels pixels;
        view.testHooks.frameRendered = [&view, &pixels, &done]
        {
            const auto scale = view.openGLContext.getRenderingScale();
            pixels = readBoundFrameBuffer ((int) (scale * view.getWidth()), (int) (scale * view.getHeight()));
            done = true;
        };
        view.openGLContext.triggerRepaint();
        pumpUntil ([&done]
                   { return done.load(); },
                   timeoutMs);
        view.testHooks.frameRendered = nullptr; // frames run under the message lock: none is running now
        if (! done)
            return {};
        return pixels.toImage().rescaled (view.getWidth(), view.getHeight());
    }

    /** The editor as it draws itself: the grid view's GL frame read back, with the components
        inside it drawn over it, written to build/screenshots/<name>.png. Not read from the
        display: tests running side by side share it, and their windows overlap. */
    juce::Image screenshot (const juce::String& name)
    {
        waitForFreshFrame();

        auto image = componentsOverBlack();
        writeScreenshot (image, name);
        return image;
    }

    /** Asks the view for a frame and waits until its GL thread has gone round once more (the
        context made first, when it is new); false after the timeout. */
    bool waitForFreshFrame (int timeoutMs = 10000)
    {
        auto& context = gridView().openGLContext;
        if (! context.isAttached())
            return false;
        auto done = std::make_shared<std::atomic<bool>> (false);
        context.triggerRepaint();
        context.executeOnGLThread ([done] (juce::OpenGLContext&)
                                   { done->store (true); },
                                   false);
        const bool ran = pumpUntil ([done]
                                    { return done->load(); },
                                    timeoutMs);
        context.triggerRepaint();
        pump (60);
        return ran;
    }

    /** The components inside the grid view (tab bar, shelf, pages, an open menu) drawn over black
        where the view is: the view draws only through OpenGL, and its attached context stands in
        for its children in a software snapshot, so each child is drawn on its own. */
    juce::Image componentsOverBlack()
    {
        auto& view = gridView();
        const auto frame = viewFrame();
        juce::Image image (juce::Image::ARGB, editorObject->getWidth(), editorObject->getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        const auto viewOrigin = view.getBoundsInParent().getPosition();
        if (frame.isValid())
            g.drawImageAt (frame, viewOrigin.x, viewOrigin.y);
        for (auto* child : view.getChildren())
            if (child->isVisible() && child->getWidth() > 0 && child->getHeight() > 0)
                g.drawImageAt (snapshotOf (*child), viewOrigin.x + child->getBoundsInParent().getX(), viewOrigin.y + child->getBoundsInParent().getY());
        return image;
    }

private:
    std::unique_ptr<NuvexAudioProcessor> processorObject;
    std::unique_ptr<NuvexAudioProcessorEditor> editorObject;
};
} // namespace NuvexTest
