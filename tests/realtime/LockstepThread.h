#pragma once

#include "realtime/RealtimeGuard.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// A thread of its own that plays the host's audio thread: it runs one job at a time when asked and
// is armed by the guard only while the job runs. The asking thread waits, so the test's own thread
// can play the host and the message thread between jobs without racing them (first uses of
// thread-locals on a fresh thread are still seen).
class LockstepThread
{
public:
    LockstepThread()
        : thread ([this]
                  { loop(); })
    {
    }

    ~LockstepThread()
    {
        {
            const std::lock_guard<std::mutex> hold (mutex);
            quitting = true;
        }
        wake.notify_all();
        thread.join();
    }

    LockstepThread (const LockstepThread&) = delete;
    LockstepThread& operator= (const LockstepThread&) = delete;

    // Runs job() on the thread, armed, and returns when it is done. Handing the job over takes
    // no allocation on either side.
    template <typename Job>
    void run (Job& job)
    {
        std::unique_lock<std::mutex> hold (mutex);
        pendingJob = &job;
        pendingCall = [] (void* j)
        { (*static_cast<Job*> (j))(); };
        wake.notify_all();
        wake.wait (hold, [this]
                   { return pendingJob == nullptr; });
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> hold (mutex);
        for (;;)
        {
            wake.wait (hold, [this]
                       { return quitting || pendingJob != nullptr; });
            if (quitting)
                return;

            {
                RealtimeGuard::ScopedAudioThread armed;
                pendingCall (pendingJob);
            }
            pendingJob = nullptr;
            wake.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    void* pendingJob = nullptr;
    void (*pendingCall) (void*) = nullptr;
    bool quitting = false;
    std::thread thread;
};
