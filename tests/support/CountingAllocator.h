#pragma once
// Counts every heap allocation of the program that includes this header: C++ operator new and,
// once a program hands CountedAlloc and CountedFree to a library's allocator hook (Bullet's
// btAlignedAllocSetCustom), the library's own. Include it in exactly one file of a program (a
// benchmark is one file; a test folder is one program) and read AllocationCount around the
// code to measure.
#include <atomic>
#include <cstdlib>
#include <new>

// The malloc/free pairs below are deliberate; inlined at call sites they look mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace testsupport {

inline std::atomic<long long> g_allocations{0};
// While set, and with ALLOC_TRAP in the environment, the next allocation stops the program:
// run it under a debugger to see where the allocation comes from.
inline std::atomic<bool> g_allocationTrap{false};

inline void* CountedAlloc(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_allocationTrap.load(std::memory_order_relaxed) && std::getenv("ALLOC_TRAP")) __builtin_trap();
    return std::malloc(n ? n : 1);
}
inline void CountedFree(void* p) {
    std::free(p);
}

// The allocations made since it was created (or last restarted).
class AllocationCount {
public:
    AllocationCount() { Restart(); }
    void Restart() { start_ = g_allocations.load(std::memory_order_relaxed); }
    long long count() const { return g_allocations.load(std::memory_order_relaxed) - start_; }

private:
    long long start_ = 0;
};

}  // namespace testsupport

void* operator new(std::size_t n) {
    if (void* p = testsupport::CountedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = testsupport::CountedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return testsupport::CountedAlloc(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return testsupport::CountedAlloc(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
