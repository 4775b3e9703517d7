#include "platform/core/AllocationCounter.h"

// Defined by the interposing allocator; weak, so a program without it links and reads nothing.
extern "C" long long liftoff_allocations_total() __attribute__((weak));
extern "C" long long liftoff_allocations_this_thread() __attribute__((weak));

namespace engine {

bool AllocationCounter::available() {
    return liftoff_allocations_total != nullptr;
}

long long AllocationCounter::total() {
    return liftoff_allocations_total ? liftoff_allocations_total() : 0;
}

long long AllocationCounter::thisThread() {
    return liftoff_allocations_this_thread ? liftoff_allocations_this_thread() : 0;
}

}  // namespace engine
