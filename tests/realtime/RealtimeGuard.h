#pragma once

#include <cstddef>
#include <string>

// Watches one thread for calls that have no place on an audio thread: every allocation and release
// (malloc and its relatives, operator new and delete in all their forms) and every lock or wait
// (pthread mutexes, read-write locks, spin locks, condition variables, semaphores, and
// juce::SpinLock). The test binary replaces those functions; they count a call only while the
// calling thread is armed, and pass everything through to the C library.
//
// Not for sanitizer builds: their runtimes replace the same functions.
namespace RealtimeGuard
{
enum class CallKind
{
    allocation,
    release,
    lock
};

// Arms the calling thread until the guard is destroyed (not reentrant).
class ScopedAudioThread
{
public:
    ScopedAudioThread() noexcept;
    ~ScopedAudioThread();

    ScopedAudioThread (const ScopedAudioThread&) = delete;
    ScopedAudioThread& operator= (const ScopedAudioThread&) = delete;
};

// Whether locks keep their stacks (they are counted either way; on by default). Off where some
// locks are expected, so the few stacks kept go to the calls that are faults.
void keepLockStacks (bool keep) noexcept;

// Calls counted since the last clear(), over every thread.
int count (CallKind kind) noexcept;
int totalCount() noexcept;

// Forgets every counted call and recorded stack.
void clear() noexcept;

// The name of each call kept (the first few) with its stack, one frame a line, for a failure
// message. Call only while no thread is armed.
std::string describeViolations();
} // namespace RealtimeGuard
