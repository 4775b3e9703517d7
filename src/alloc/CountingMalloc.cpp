// Counts every heap allocation of the process by interposing the C library's allocator:
// malloc, calloc, realloc and the aligned forms (operator new goes through malloc as well), so
// allocations of the C libraries below us are seen too. Linked only into the programs that
// measure (the benchmarks and the binary's --stats build), never into a sanitizer build, whose
// runtime owns these functions. The counts are read through engine::AllocationCounter.
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
// Plain counters: the process total is only read for reports, where a lost increment from a
// second thread does not matter; the per-thread count is exact.
long long g_total = 0;
thread_local long long t_count __attribute__((tls_model("initial-exec"))) = 0;

inline void Count() {
    __atomic_fetch_add(&g_total, 1, __ATOMIC_RELAXED);
    ++t_count;
}
}  // namespace

extern "C" {
long long liftoff_allocations_total() {
    return __atomic_load_n(&g_total, __ATOMIC_RELAXED);
}
long long liftoff_allocations_this_thread() {
    return t_count;
}

void* malloc(std::size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    // realloc(nullptr, n) is a malloc; a resize may move the block, which costs as much.
    if (n) Count();
    return __libc_realloc(p, n);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count();
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
