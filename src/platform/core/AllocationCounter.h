#pragma once

namespace engine {

// Heap allocations counted by the interposing allocator, when the program links it (the
// benchmarks and the binary's measuring build); otherwise available() is false and the counts
// read 0.
class AllocationCounter {
public:
    static bool available();
    static long long total();       // every thread, since the process started
    static long long thisThread();  // the calling thread
};

}  // namespace engine
