#pragma once
// Heap allocations of the calling thread, counted by the interposing allocator that every
// benchmark program links (malloc, calloc, realloc and the aligned forms; operator new goes
// through malloc). Read it around the code to measure.
#include <cstdio>
#include <cstdlib>

#include "platform/core/AllocationCounter.h"

inline long long CountedAllocations() {
    if (!engine::AllocationCounter::available()) {
        // A sanitizer build has no counter; a figure of 0 would be a lie.
        static const bool warned = (std::fputs("no allocation counter linked\n", stderr), true);
        (void)warned;
    }
    return engine::AllocationCounter::thisThread();
}
