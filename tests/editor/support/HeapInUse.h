#pragma once

#if defined(__GLIBC__)
    #include <malloc.h>
#endif

namespace NuvexTest
{
/** The heap's bytes in use after free pages went back to the system (glibc; 0 elsewhere). */
inline long long heapInUse()
{
#if defined(__GLIBC__)
    ::malloc_trim (0);
    return (long long) ::mallinfo2().uordblks;
#else
    return 0;
#endif
}
} // namespace NuvexTest
