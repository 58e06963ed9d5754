#include "editor/NuvexAudioProcessorEditor.h"
#include "editor/support/GLTestHarness.h"
#include "editor/support/HeapInUse.h"
#include "editor/support/MessagePump.h"
#include "editor/support/ToneThread.h"
#include "processor/NuvexAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// An editor opened and closed the way a host does, closed before its GL context is made and while
// the frame that makes it still runs, with audio running through the processor on another thread.
// (Editors that live through their first frames are opened and closed by the shell tests.)

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool heapFiguresMeaningful = false; // the sanitizer's allocator answers for malloc
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer)
constexpr bool heapFiguresMeaningful = false;
    #else
constexpr bool heapFiguresMeaningful = true;
    #endif
#else
constexpr bool heapFiguresMeaningful = true;
#endif

enum class CloseMoment
{
    beforeTheContext, // no message dispatched after showing it
    duringTheFirstFrame // the GL thread is still inside the frame that made the context
};

/** What the grid view's GL thread and the closing message thread tell each other. */
struct FrameHandshake
{
    std::atomic<bool> contextMade { false }, closing { false };
};

/** Makes the editor, shows it in a window of its own, and takes the window away and deletes the
    editor at the moment asked for. */
void openAndClose (NuvexAudioProcessor& processor, CloseMoment moment)
{
    std::unique_ptr<NuvexAudioProcessorEditor> editor (dynamic_cast<NuvexAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    auto& view = *editor->getGridView();
    auto handshake = std::make_shared<FrameHandshake>();
    // Set before the window shows: no GL thread runs for the view yet.
    view.onContextCreated = [original = view.onContextCreated, handshake, moment]
    {
        if (original)
            original();
        handshake->contextMade = true;
        if (moment != CloseMoment::duringTheFirstFrame)
            return;
        // Holds the first frame until the close has begun, so that the close cuts it short.
        for (int i = 0; i < 5000 && ! handshake->closing; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    };

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    if (moment == CloseMoment::duringTheFirstFrame)
    {
        EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&handshake]
                                                   { return handshake->contextMade.load(); },
                                                   10000));
    }

    handshake->closing = true;
    editor->removeFromDesktop();
    editor.reset();
}
} // namespace

TEST (EditorQuickClose, ClosedAroundItsFirstFrameTheEditorKeepsNoMemory)
{
    NuvexAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    NuvexTest::ToneThread audio (processor);

    const CloseMoment moments[] = { CloseMoment::beforeTheContext, CloseMoment::duringTheFirstFrame };
    const auto openAndCloseEach = [&processor, &moments]
    {
        for (const auto moment : moments)
        {
            openAndClose (processor, moment);
            EXPECT_FALSE (processor.editorVisible.load()) << "closing moment " << (int) moment;
        }
    };

    openAndCloseEach(); // fonts, image caches and the GL driver settle first
    NuvexTest::keepGLDriverLoaded();
    const auto before = NuvexTest::heapInUse();
    constexpr int rounds = 2;
    for (int round = 0; round < rounds; ++round)
        openAndCloseEach();
    const auto growth = NuvexTest::heapInUse() - before;

    EXPECT_GT (audio.blocksPlayed(), 0);
    if (heapFiguresMeaningful)
    {
        // An editor that kept its context's window buffers would keep megabytes each time.
        constexpr long long tolerance = 4 * 1024 * 1024;
        EXPECT_LT (growth, tolerance) << "the heap grew by " << growth / 1024 << " KiB over "
                                      << rounds * std::size (moments) << " openings";
    }
}
