/*
 * Checks the audio-thread guard from outside. Every listed kind of allocation, release and lock
 * must be counted while the calling thread is armed. Work done before arming, or on another thread
 * while this one is armed, must not be counted. A recorded call must come back in the description
 * with its name and stack. The guard's counts are process-wide and shared by all tests, so each
 * test clears them before it reads anything.
 */
#include "realtime/RealtimeGuard.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

// The audio-thread check is only as good as its interception: each kind of call the processor
// could make must be seen, and calls of other threads must not be.

namespace
{
using RealtimeGuard::CallKind;

// Keeps the compiler from removing an allocation whose result is never used.
template <typename T>
void keep (T* pointer)
{
    // The empty asm takes the pointer as an input operand and declares a memory clobber. The
    // compiler must then assume the pointer escapes, so it cannot fold away a malloc/free or
    // new/delete pair that would otherwise make a case count zero.
    asm volatile(""
                 :
                 : "g"(pointer)
                 : "memory");
}

// One row of the table: a label for the failure message, the kind the call must raise, and the
// call itself, which may capture objects from the test body.
struct Case
{
    const char* what;
    CallKind kind;
    std::function<void()> call;
};

// Clears first so calls made before arming are not counted, arms only around call(), and reads the
// one kind after the guard is gone. It clears again so stacks recorded here do not carry into the
// next case.
int countWhileArmed (const std::function<void()>& call, CallKind kind)
{
    RealtimeGuard::clear();
    {
        RealtimeGuard::ScopedAudioThread armed;
        call();
    }
    const int seen = RealtimeGuard::count (kind);
    RealtimeGuard::clear();
    return seen;
}
} // namespace

TEST (RealtimeGuard, SeesEveryKindOfAllocationAndLock)
{
    std::mutex standardMutex;
    std::shared_mutex sharedMutex;
    juce::CriticalSection criticalSection;
    juce::SpinLock spinLock;
    // Both start empty, so the first push_back and the first assignment must reach the heap.
    juce::String number;
    std::vector<float> growing;
    // Allocated before any case arms, so only the later release is seen. The free and delete cases
    // each release one of these, so each of those two cases can run only once.
    void* preallocated = std::malloc (16);
    int* preallocatedInt = new int (1);

    const std::vector<Case> cases {
        { "malloc", CallKind::allocation, []
          { void* p = std::malloc (64); keep (p); std::free (p); } },
        { "calloc", CallKind::allocation, []
          { void* p = std::calloc (8, 8); keep (p); std::free (p); } },
        { "realloc", CallKind::allocation, []
          { void* p = std::realloc (nullptr, 64); keep (p); std::free (p); } },
        { "aligned_alloc", CallKind::allocation, []
          { void* p = std::aligned_alloc (64, 128); keep (p); std::free (p); } },
        { "posix_memalign", CallKind::allocation, []
          { void* p = nullptr; if (posix_memalign (&p, 64, 128) == 0) keep (p); std::free (p); } },
        { "new", CallKind::allocation, []
          { auto* p = new double (1.0); keep (p); delete p; } },
        { "new[]", CallKind::allocation, []
          { auto* p = new float[32]; keep (p); delete[] p; } },
        { "aligned new", CallKind::allocation, []
          { struct alignas (64) Wide { float v[16]; }; auto* p = new Wide(); keep (p); delete p; } },
        { "vector growth", CallKind::allocation, [&]
          { growing.push_back (1.0f); } },
        { "juce::String", CallKind::allocation, [&]
          { number = juce::String (123456.789); } },
        { "juce::HeapBlock", CallKind::allocation, []
          { juce::HeapBlock<float> block (256); keep (block.get()); } },
        { "free", CallKind::release, [&]
          { std::free (preallocated); } },
        { "delete", CallKind::release, [&]
          { delete preallocatedInt; } },
        { "std::mutex", CallKind::lock, [&]
          { const std::lock_guard<std::mutex> hold (standardMutex); } },
        { "std::shared_mutex", CallKind::lock, [&]
          { const std::shared_lock<std::shared_mutex> hold (sharedMutex); } },
        { "juce::CriticalSection", CallKind::lock, [&]
          { const juce::ScopedLock hold (criticalSection); } },
        { "juce::SpinLock", CallKind::lock, [&]
          { const juce::SpinLock::ScopedLockType hold (spinLock); } },
    };

    // The expectation is at least one, not exactly one, because library code such as vector growth
    // or juce::String may make several calls. std::realloc with a null pointer acts as malloc, so
    // it counts as an allocation.
    for (const auto& c : cases)
        EXPECT_GE (countWhileArmed (c.call, c.kind), 1) << c.what;
}

TEST (RealtimeGuard, IgnoresOtherThreadsAndTheUnarmedThread)
{
    RealtimeGuard::clear();

    // Calls before arming, and calls of another thread while this one is armed, are not counted.
    auto* before = new int (3);
    delete before;

    // armedHere holds the other thread back until this one is armed. otherDone keeps this thread
    // armed until the other has finished, so all of the other thread's work falls inside the armed
    // window.
    std::atomic<bool> armedHere { false }, otherDone { false };
    std::thread other ([&]
                       {
        while (! armedHere.load())
            std::this_thread::yield();
        // Each of the 100 iterations allocates and releases on the other thread, and then it takes
        // a mutex there. A guard that did not tell threads apart would count all of it.
        for (int i = 0; i < 100; ++i)
        {
            auto block = std::make_unique<float[]> (1024);
            keep (block.get());
        }
        std::mutex mutex;
        const std::lock_guard<std::mutex> hold (mutex);
        otherDone.store (true); });

    {
        RealtimeGuard::ScopedAudioThread armed;
        armedHere.store (true);
        // This thread is armed while it spins, so the yield loop itself must make no counted call,
        // or the total would not be zero.
        while (! otherDone.load())
            std::this_thread::yield();
    }
    other.join();

    // describeViolations runs only after the guard is destroyed and the other thread is joined, so
    // no thread is armed, as the header requires.
    EXPECT_EQ (RealtimeGuard::totalCount(), 0) << RealtimeGuard::describeViolations();
}

TEST (RealtimeGuard, DescribesWhereTheCallCameFrom)
{
    RealtimeGuard::clear();
    {
        RealtimeGuard::ScopedAudioThread armed;
        // The text is long so that the string needs a heap block. keep takes its address so the
        // construction cannot be optimised away.
        juce::String text ("a string long enough to need the heap, whatever its storage");
        keep (&text);
    }
    const auto description = RealtimeGuard::describeViolations();
    RealtimeGuard::clear();

    // Both phrases must appear: the call is reported as made on the audio thread, and a captured
    // frame names juce::String, which proves a stack was kept.
    EXPECT_NE (description.find ("on the audio thread"), std::string::npos);
    EXPECT_NE (description.find ("juce::String"), std::string::npos) << description;
}
