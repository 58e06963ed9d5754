/*
 * Counts and records allocations, releases and locks made on a thread marked as the audio thread.
 * It replaces the C allocator, every replaceable operator new and delete, the pthread lock
 * functions and, by linker wrapping, juce::SpinLock::enter. Each replacement calls note() and then
 * passes the call on to the C library or to the next definition of the symbol. note() does nothing
 * unless the calling thread's armed flag was set by ScopedAudioThread. When it does record, it
 * bumps a per-kind atomic counter and stores up to eight stack traces in fixed static storage.
 * describeViolations() names those frames afterwards, off the audio thread, and clear() resets the
 * counters between checks.
 */
#include "realtime/RealtimeGuard.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <new>
#include <pthread.h>
#include <string>
#include <time.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

// The C library's own allocator, which the replacements below pass every call on to.
extern "C"
{
    // The replacements call these directly; calling malloc or free would land back in the
    // replacements below.
    void* __libc_malloc (size_t);
    void __libc_free (void*);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
}

namespace
{
using RealtimeGuard::CallKind;

// Constant-initialised thread-locals of the executable: reading them never allocates.
thread_local bool armed = false;
// Set while note() walks the stack, so anything that walk allocates or locks is neither counted
// nor recorded.
thread_local bool recording = false;

// At most eight stacks are kept, each cut at 40 frames; calls beyond eight are only counted.
constexpr int maxRecordedCalls = 8;
constexpr int maxFrames = 40;

struct RecordedCall
{
    const char* function = nullptr;
    int numFrames = 0;
    void* frames[maxFrames] {};
};

// Static, fixed-size storage, so recording a call never allocates.
RecordedCall recordedCalls[maxRecordedCalls];
// Counts every attempt to record, so it can exceed maxRecordedCalls; the excess shows as "... and
// N more".
std::atomic<int> numRecordedCalls { 0 };
// One counter per kind, indexed by (int) kind; totalCount() sums the three.
std::atomic<int> callCounts[3] {};
// When false, locks are still counted but keep no stack, leaving the eight slots to allocations
// and releases.
std::atomic<bool> lockStacksKept { true };

void note (CallKind kind, const char* function) noexcept
{
    // Calls on unarmed threads, and calls made by note()'s own stack walk, are ignored.
    if (! armed || recording)
        return;

    // The stack walk may itself allocate or lock; those calls are not the caller's.
    recording = true;
    // Counted before the lock test, so lock counts stay complete even when their stacks are
    // skipped.
    callCounts[(int) kind].fetch_add (1);
    if (kind == CallKind::lock && ! lockStacksKept.load())
    {
        recording = false;
        return;
    }
    // fetch_add gives each concurrent caller its own slot; from the ninth on, nothing is stored.
    if (const int slot = numRecordedCalls.fetch_add (1); slot < maxRecordedCalls)
    {
        recordedCalls[slot].function = function;
        recordedCalls[slot].numFrames = backtrace (recordedCalls[slot].frames, maxFrames);
    }
    recording = false;
}

// The C library's locking functions, looked up past this executable's replacements.
struct NextLockFunctions
{
    int (*mutexLock) (pthread_mutex_t*) = nullptr;
    int (*mutexTryLock) (pthread_mutex_t*) = nullptr;
    int (*mutexTimedLock) (pthread_mutex_t*, const timespec*) = nullptr;
    int (*mutexClockLock) (pthread_mutex_t*, clockid_t, const timespec*) = nullptr;
    int (*rwlockRead) (pthread_rwlock_t*) = nullptr;
    int (*rwlockWrite) (pthread_rwlock_t*) = nullptr;
    int (*rwlockTryRead) (pthread_rwlock_t*) = nullptr;
    int (*rwlockTryWrite) (pthread_rwlock_t*) = nullptr;
    int (*spinLock) (pthread_spinlock_t*) = nullptr;
    int (*spinTryLock) (pthread_spinlock_t*) = nullptr;
};

// RTLD_NEXT finds the definition after this executable's, the C library's, so the lock
// replacements below can forward without calling themselves.
NextLockFunctions lookUpNextLockFunctions() noexcept
{
    NextLockFunctions next;
    auto find = [] (auto& function, const char* name)
    { function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (dlsym (RTLD_NEXT, name)); };
    find (next.mutexLock, "pthread_mutex_lock");
    find (next.mutexTryLock, "pthread_mutex_trylock");
    find (next.mutexTimedLock, "pthread_mutex_timedlock");
    find (next.mutexClockLock, "pthread_mutex_clocklock");
    find (next.rwlockRead, "pthread_rwlock_rdlock");
    find (next.rwlockWrite, "pthread_rwlock_wrlock");
    find (next.rwlockTryRead, "pthread_rwlock_tryrdlock");
    find (next.rwlockTryWrite, "pthread_rwlock_trywrlock");
    find (next.spinLock, "pthread_spin_lock");
    find (next.spinTryLock, "pthread_spin_trylock");
    return next;
}

// Looked up on first use, which can come before static initialisation (the loader and the C++
// runtime lock mutexes early). The lookup takes the loader's own lock, not these functions.
const NextLockFunctions& next() noexcept
{
    static std::atomic<bool> ready { false };
    static NextLockFunctions functions;
    // The acquire load pairs with the release store, so a thread that sees ready also sees the
    // filled function pointers.
    if (! ready.load (std::memory_order_acquire))
    {
        functions = lookUpNextLockFunctions();
        ready.store (true, std::memory_order_release);
    }
    return functions;
}

// Every aligned form goes through here to the C library's memalign.
void* allocateAligned (size_t alignment, size_t size) noexcept
{
    return __libc_memalign (alignment, size);
}

// The first stack walk loads the unwinder, which allocates: do it before any thread is armed.
[[maybe_unused]] const bool unwinderLoaded = []
{
    // Runs during static initialisation; it also does the lock lookup early, so neither allocates
    // later on an armed thread.
    void* frames[2];
    backtrace (frames, 2);
    next();
    return true;
}();

// Function names of return addresses, by addr2line on the program or the shared object (a loaded
// plug-in) each one lies in: their functions are neither exported nor visible, so the C
// library's backtrace_symbols cannot name them.
std::vector<std::string> nameFrames (void* const* frames, int numFrames)
{
    Dl_info self {};
    // The address of this function places the executable itself, so frames can be split between
    // the program and shared objects.
    dladdr (reinterpret_cast<void*> (&nameFrames), &self);

    // Frame indices by the file that holds them.
    std::map<std::string, std::vector<int>> framesByFile;
    std::vector<uintptr_t> offsets ((size_t) numFrames, 0);
    for (int i = 0; i < numFrames; ++i)
    {
        Dl_info frame {};
        if (dladdr (frames[i], &frame) == 0 || frame.dli_fname == nullptr)
            continue;
        const bool inProgram = frame.dli_fbase == self.dli_fbase;
        // Program frames are resolved through /proc/<pid>/exe, and frames in a shared object
        // through that object's path.
        const std::string file = inProgram ? "/proc/" + std::to_string (getpid()) + "/exe" : std::string (frame.dli_fname);
        // The offset is taken from the load base, minus one so it points into the call instruction
        // rather than just after it: a return address at base + 0x1235 becomes 0x1234.
        offsets[(size_t) i] = (uintptr_t) frames[i] - (uintptr_t) frame.dli_fbase - 1;
        framesByFile[file].push_back (i);
    }

    std::vector<std::string> names ((size_t) numFrames, "??");
    for (const auto& [file, indices] : framesByFile)
    {
        // One addr2line run per file, with all of that file's offsets: -f prints function names,
        // -C demangles and -p puts each on one line.
        std::string command = "addr2line -f -C -p -e '" + file + "'";
        for (const int i : indices)
        {
            char text[32];
            std::snprintf (text, sizeof (text), " 0x%llx", (unsigned long long) offsets[(size_t) i]);
            command += text;
        }

        if (FILE* pipe = popen (command.c_str(), "r"))
        {
            char line[4096];
            // Answers come back in the order the offsets were passed; reading stops at the last
            // index or at end of output.
            for (size_t n = 0; n < indices.size() && fgets (line, sizeof (line), pipe) != nullptr; ++n)
                names[(size_t) indices[n]].assign (line, std::strcspn (line, "\n"));
            pclose (pipe);
        }
    }
    return names;
}
} // namespace

namespace RealtimeGuard
{
ScopedAudioThread::ScopedAudioThread() noexcept { armed = true; }
ScopedAudioThread::~ScopedAudioThread() { armed = false; }

// Read by note() on every lock it counts.
void keepLockStacks (bool keep) noexcept { lockStacksKept.store (keep); }

int count (CallKind kind) noexcept { return callCounts[(int) kind].load(); }

int totalCount() noexcept
{
    return count (CallKind::allocation) + count (CallKind::release) + count (CallKind::lock);
}

// Recorded stacks are not wiped; resetting the counter hides them and lets new calls overwrite
// them.
void clear() noexcept
{
    for (auto& callCount : callCounts)
        callCount.store (0);
    numRecordedCalls.store (0);
}

std::string describeViolations()
{
    std::string text;
    // Only the first maxRecordedCalls calls have stacks, however many were counted.
    const int kept = std::min (numRecordedCalls.load(), maxRecordedCalls);
    for (int i = 0; i < kept; ++i)
    {
        const auto& call = recordedCalls[i];
        text += std::string (call.function) + " on the audio thread:\n";
        // Frame 0 is note(), frame 1 the replaced function.
        const auto names = nameFrames (call.frames, call.numFrames);
        char** symbols = backtrace_symbols (call.frames, call.numFrames);
        for (int frame = 2; frame < call.numFrames; ++frame)
        {
            const bool named = (size_t) frame < names.size() && names[(size_t) frame].rfind ("??", 0) != 0
                               && names[(size_t) frame].rfind ("0x0", 0) != 0;
            text += "    " + (named ? names[(size_t) frame] : std::string (symbols != nullptr ? symbols[frame] : "?")) + "\n";
        }
        // backtrace_symbols returns one malloc'd block for all the strings.
        std::free (symbols);
    }
    if (numRecordedCalls.load() > kept)
        text += "... and " + std::to_string (numRecordedCalls.load() - kept) + " more\n";
    return text;
}
} // namespace RealtimeGuard

//==============================================================================
// The C allocator.

extern "C" void* malloc (size_t size)
{
    // The caller is noted first; the allocation itself is unchanged.
    note (CallKind::allocation, "malloc");
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    note (CallKind::allocation, "calloc");
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* pointer, size_t size)
{
    note (CallKind::allocation, "realloc");
    return __libc_realloc (pointer, size);
}

extern "C" void free (void* pointer)
{
    // free (nullptr) does nothing: not a fault.
    if (pointer != nullptr)
        note (CallKind::release, "free");
    // Null still goes through, where the C library ignores it.
    __libc_free (pointer);
}

extern "C" void* memalign (size_t alignment, size_t size)
{
    note (CallKind::allocation, "memalign");
    return allocateAligned (alignment, size);
}

extern "C" void* aligned_alloc (size_t alignment, size_t size)
{
    note (CallKind::allocation, "aligned_alloc");
    return allocateAligned (alignment, size);
}

extern "C" int posix_memalign (void** result, size_t alignment, size_t size)
{
    note (CallKind::allocation, "posix_memalign");
    // Alignments below pointer size or not powers of two are refused: 24 gives 24 & 23 = 16, so
    // EINVAL.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* pointer = allocateAligned (alignment, size);
    // On failure *result is left as it was.
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

//==============================================================================
// The C++ allocator, every replaceable form.

namespace
{
void* newOrThrow (size_t size, const char* function)
{
    note (CallKind::allocation, function);
    // A zero-size request becomes one byte, so new returns a distinct non-null pointer.
    if (void* pointer = __libc_malloc (size == 0 ? 1 : size))
        return pointer;
    // The throwing forms report exhaustion as std::bad_alloc; the nothrow forms below return null.
    throw std::bad_alloc();
}

void* newAlignedOrThrow (size_t size, std::align_val_t alignment, const char* function)
{
    note (CallKind::allocation, function);
    if (void* pointer = allocateAligned ((size_t) alignment, size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

// A null delete is not counted, matching free().
void deleteNoted (void* pointer, const char* function) noexcept
{
    if (pointer != nullptr)
        note (CallKind::release, function);
    __libc_free (pointer);
}
} // namespace

// Plain and array forms share one path and differ only in the name recorded.
void* operator new (size_t size) { return newOrThrow (size, "operator new"); }
void* operator new[] (size_t size) { return newOrThrow (size, "operator new[]"); }
void* operator new (size_t size, std::align_val_t alignment) { return newAlignedOrThrow (size, alignment, "operator new (aligned)"); }
void* operator new[] (size_t size, std::align_val_t alignment) { return newAlignedOrThrow (size, alignment, "operator new[] (aligned)"); }

// Same as the throwing form, except a failure returns null.
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    note (CallKind::allocation, "operator new (nothrow)");
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    note (CallKind::allocation, "operator new[] (nothrow)");
    return __libc_malloc (size == 0 ? 1 : size);
}

// Aligned nothrow forms go through the same memalign path as the throwing ones.
void* operator new (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    note (CallKind::allocation, "operator new (aligned, nothrow)");
    return allocateAligned ((size_t) alignment, size == 0 ? 1 : size);
}

void* operator new[] (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    note (CallKind::allocation, "operator new[] (aligned, nothrow)");
    return allocateAligned ((size_t) alignment, size == 0 ? 1 : size);
}

// Every delete form, aligned or sized, releases through __libc_free; the size and alignment
// arguments are ignored.
void operator delete (void* pointer) noexcept { deleteNoted (pointer, "operator delete"); }
void operator delete[] (void* pointer) noexcept { deleteNoted (pointer, "operator delete[]"); }
void operator delete (void* pointer, size_t) noexcept { deleteNoted (pointer, "operator delete (sized)"); }
void operator delete[] (void* pointer, size_t) noexcept { deleteNoted (pointer, "operator delete[] (sized)"); }
void operator delete (void* pointer, std::align_val_t) noexcept { deleteNoted (pointer, "operator delete (aligned)"); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { deleteNoted (pointer, "operator delete[] (aligned)"); }
void operator delete (void* pointer, size_t, std::align_val_t) noexcept { deleteNoted (pointer, "operator delete (sized, aligned)"); }
void operator delete[] (void* pointer, size_t, std::align_val_t) noexcept { deleteNoted (pointer, "operator delete[] (sized, aligned)"); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept { deleteNoted (pointer, "operator delete (nothrow)"); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { deleteNoted (pointer, "operator delete[] (nothrow)"); }
void operator delete (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { deleteNoted (pointer, "operator delete (aligned, nothrow)"); }
void operator delete[] (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { deleteNoted (pointer, "operator delete[] (aligned, nothrow)"); }

//==============================================================================
// Locks. juce::CriticalSection and std::mutex reach pthread_mutex_lock; std::shared_mutex the
// read-write lock; juce::SpinLock never calls the C library, so the linker routes its enter()
// here (--wrap).

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // Noted before the lock is taken, so a lock that then blocks is still counted.
    note (CallKind::lock, "pthread_mutex_lock");
    // The first use may trigger the lookup in next().
    return next().mutexLock (mutex);
}

// Try-locks count even when they fail to acquire, since the call itself is what is noted.
extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    note (CallKind::lock, "pthread_mutex_trylock");
    return next().mutexTryLock (mutex);
}

extern "C" int pthread_mutex_timedlock (pthread_mutex_t* mutex, const timespec* deadline)
{
    note (CallKind::lock, "pthread_mutex_timedlock");
    return next().mutexTimedLock (mutex, deadline);
}

extern "C" int pthread_mutex_clocklock (pthread_mutex_t* mutex, clockid_t clock, const timespec* deadline)
{
    note (CallKind::lock, "pthread_mutex_clocklock");
    return next().mutexClockLock (mutex, clock, deadline);
}

extern "C" int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    note (CallKind::lock, "pthread_rwlock_rdlock");
    return next().rwlockRead (lock);
}

extern "C" int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    note (CallKind::lock, "pthread_rwlock_wrlock");
    return next().rwlockWrite (lock);
}

extern "C" int pthread_rwlock_tryrdlock (pthread_rwlock_t* lock)
{
    note (CallKind::lock, "pthread_rwlock_tryrdlock");
    return next().rwlockTryRead (lock);
}

extern "C" int pthread_rwlock_trywrlock (pthread_rwlock_t* lock)
{
    note (CallKind::lock, "pthread_rwlock_trywrlock");
    return next().rwlockTryWrite (lock);
}

// Spin locks on pthread spinlocks go through here; juce::SpinLock is reached by the wrapper below.
extern "C" int pthread_spin_lock (pthread_spinlock_t* lock)
{
    note (CallKind::lock, "pthread_spin_lock");
    return next().spinLock (lock);
}

extern "C" int pthread_spin_trylock (pthread_spinlock_t* lock)
{
    note (CallKind::lock, "pthread_spin_trylock");
    return next().spinTryLock (lock);
}

// juce::SpinLock::enter() const
extern "C" void __real__ZNK4juce8SpinLock5enterEv (const void* spinLock);
// The linker sends calls to the wrapped symbol here, and the __real_ symbol is the original
// enter().
extern "C" void __wrap__ZNK4juce8SpinLock5enterEv (const void* spinLock)
{
    note (CallKind::lock, "juce::SpinLock::enter");
    __real__ZNK4juce8SpinLock5enterEv (spinLock);
}
