#pragma once
// Heap allocations of the calling thread, counted by the interposing allocator that the
// benchmarks, the test programs and the binary link (malloc, calloc, realloc and the aligned
// forms; operator new and Bullet's allocator go through malloc). A sanitizer build brings its
// own allocator and has no counter: tests of what must not allocate skip there, and the
// benchmarks say so instead of reporting 0.
#include <cstdio>

#include "platform/core/AllocationCounter.h"

namespace testsupport {

inline long long CountedAllocations() {
    if (!engine::AllocationCounter::available()) {
        static const bool warned = (std::fputs("no allocation counter linked\n", stderr), true);
        (void)warned;
    }
    return engine::AllocationCounter::thisThread();
}

// The allocations made since it was created (or last restarted).
class AllocationCount {
public:
    AllocationCount() { Restart(); }
    void Restart() { start_ = CountedAllocations(); }
    long long count() const { return CountedAllocations() - start_; }

private:
    long long start_ = 0;
};

}  // namespace testsupport
